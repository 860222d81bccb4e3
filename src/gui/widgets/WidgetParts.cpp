/*
 * Helpers for widgets that draw text: cutting a string into line spans, finding the background
 * colour behind it, and keeping one mesh handle per line. The spans are byte offsets into the
 * caller's string, so they must be cut again when it changes.
 */
#include "gui/widgets/WidgetParts.h"

#include "base/Utf8.h"
#include "gui/Container.h"
#include "gui/skin/SkinnedObject.h"
#include "render/fonts/FreetypeFont.h"

void ClickText::ApplyEnableQuery(Component& component) {
    if (useEnableQuery) component.SetEnabled(enableQuery());
}

void WrapTextLines(TFreetypeFont* font, const std::string& text, int32_t available, bool wordWrap,
                   std::vector<TextSpan>& lines) {
    lines.clear();
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    const char* start = begin;
    while (start != end) {
        const char* p = start;
        const char* lastBreak = nullptr;
        const char* lastMeasured = nullptr;
        int32_t width = 0;
        while (*p != '\n' && p != end) {
            if (wordWrap) {
                // Tested before each character, so a line may fill the width exactly. At 10 pixels
                // a character and 50 available, "ab cd ef" gives spans {0,6} and {6,2}; the space
                // at the break stays with the first line.
                if (width > available) break;
                if (*p == ' ' || *p == '\t') lastBreak = p;
                size_t length = UTF8SequenceLength(static_cast<unsigned char>(*p));
                if (length == 0 || p + length > end) length = 1;
                if (font) width += font->GetRangeWidth(p, p + length);
                lastMeasured = p;
                p += length;
            } else {
                ++p;
            }
        }
        if (wordWrap && width > available)
            p = (lastBreak && lastBreak > start) ? lastBreak : (lastMeasured ? lastMeasured : start);
        // Stepping past p takes at least one byte per line, so the loop ends even when available
        // is negative.
        const char* next = (p == end) ? end : p + 1;
        lines.push_back({uint64_t(start - begin), uint64_t(next - start)});
        start = next;
        if (lines.size() >= kMaxWrappedLines) break;
    }
    // A final newline opens an empty last line: "a\n" gives {0,2} and {1,0}.
    if (!text.empty() && text.back() == '\n') lines.push_back({uint64_t(text.size() - 1), 0});
}

void ApplyInheritedTextBackground(Component* component, TFreetypeFont* font, int32_t level) {
    // Starting at level 1, five ancestors at most are tried; if none has a colour, the font keeps
    // its previous background.
    for (; level != 6 && component; ++level, component = component->GetParent()) {
        auto* styled = dynamic_cast<CssSkinnedObject*>(component);
        if (styled && styled->effectiveBackgroundColour != kUnsetColour) {
            if (font) font->lcdBackground = styled->effectiveBackgroundColour & 0xFFFFFF;
            return;
        }
    }
}

void ApplyParentBackground(Component& widget, TFreetypeFont* font) {
    Container* parent = widget.GetParent();
    auto* styled = dynamic_cast<CssSkinnedObject*>(static_cast<Component*>(parent));
    if (styled && styled->effectiveBackgroundColour != kUnsetColour) {
        if (font) font->lcdBackground = styled->effectiveBackgroundColour & 0xFFFFFF;
        return;
    }
    ApplyInheritedTextBackground(parent ? parent->GetParent() : nullptr, font, 1);
}

// Grows but never shrinks, so spare handles remain for longer texts.
void EnsureTextCaches(std::vector<std::unique_ptr<TextCache>>& caches, size_t count) {
    while (caches.size() < count) caches.push_back(std::make_unique<TextCache>());
}

void InvalidateTextCaches(std::vector<std::unique_ptr<TextCache>>& caches) {
    for (auto& cache : caches) cache->valid = 0;
}
