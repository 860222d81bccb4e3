#pragma once
// What the text-drawing widgets share: the click-text fields, the text
// background they inherit from their parents, and line breaking.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/widgets/TextCache.h"

class Component;
class TFreetypeFont;

// The leading fields of the clickable text widgets.
struct ClickText {
    std::vector<std::function<void()>> clickHandlers;
    std::function<bool()> enableQuery;
    bool useEnableQuery = false;

    void RunClickHandlers() {
        for (auto& handler : clickHandlers) handler();
    }
    // Before each draw: the query decides the enabled flag (an empty query
    // throws std::bad_function_call).
    void ApplyEnableQuery(Component& component);
};

struct TextSpan {
    uint64_t offset = 0, length = 0;
    bool operator==(const TextSpan&) const = default;
};

// Wrapping stops after this many lines; the rest of the text is not shown.
inline constexpr size_t kMaxWrappedLines = 101;

// Breaks text into lines at newlines and, with word wrap, after the last
// blank or tab before the line grows wider than available (or after the
// character that made it too wide). A final newline adds an empty line.
void WrapTextLines(TFreetypeFont* font, const std::string& text, int32_t available, bool wordWrap,
                   std::vector<TextSpan>& lines);

// From component upwards, at most 6 - level of them: the first styled one
// with a background colour gives the font its text background.
void ApplyInheritedTextBackground(Component* component, TFreetypeFont* font, int32_t level);
// The parent's background colour when it has one, else the grandparent's
// ancestors'.
void ApplyParentBackground(Component& widget, TFreetypeFont* font);

// Grows caches to count handles (they are never shrunk).
void EnsureTextCaches(std::vector<std::unique_ptr<TextCache>>& caches, size_t count);
void InvalidateTextCaches(std::vector<std::unique_ptr<TextCache>>& caches);
