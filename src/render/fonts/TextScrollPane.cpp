/*
 * Lays out, draws and scrolls a column of text entries with optional pictures and a scrollbar.
 * AddText collects the entries, Layout wraps each with its font and keeps the lines, and
 * GetContentHeight, Measure and Draw work from those lines. HandleMouse changes scrollPosition and
 * passes it through ClampScroll, which wraps first so that the limit rests on real lines. Draw and
 * HandleMouse both take the bar's geometry from Measure. The text lookup and the show and destroy
 * callbacks are shared by all panes and can be replaced.
 */
#include "render/fonts/TextScrollPane.h"

#include <algorithm>

#include "base/Path.h"
#include "data/game/GameNames.h"
#include "data/game/GameSchema.h"
#include "render/Renderer.h"
#include "render/fonts/GameFont.h"

namespace {

// The text in the current language, as the game's text lookup gives it.
std::wstring FirstLanguageText(const TQulObjRef& text) { return GetCurrentLanguageText(text); }

// The function-local static is created on first use, so it can be set or read at any time during
// start-up.
std::function<std::wstring(const TQulObjRef&)>& TextSource() {
    static std::function<std::wstring(const TQulObjRef&)> source = FirstLanguageText;
    return source;
}

TMatrix3 Identity() {
    TMatrix3 m;
    m.SetIdentity();
    return m;
}

// The search goes on after the inserted text, so a replacement that contains the searched string
// is not replaced again. The searched string must not be empty, as an empty one is found at every
// position and the loop would not end.
void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to) {
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

TScrollPaneHost& Host() {
    static TScrollPaneHost host;
    return host;
}

}  // namespace

void SetScrollPaneHost(TScrollPaneHost host) { Host() = std::move(host); }

// Does nothing until a host with a show callback has been set.
void TextScrollPane::Show() {
    if (Host().show) Host().show(*this);
}

void TextScrollPane::Destroy() {
    // The host is called first, while the pane still has its entries and pictures.
    if (Host().destroy) Host().destroy(*this);
    entries.clear();
    for (TPictureIO* picture : {&scroll, &bg, &scrollDown, &scrollUp, &scrollHover, &scrollDownHover, &scrollUpHover})
        picture->CopyFrom(TSprite());
    button = TQulObjRef();
    dragging = thumbHover = upHover = downHover = false;
}

// An empty function brings back the default lookup. Lines that are already wrapped keep their
// text, since Layout skips them.
void SetScrollPaneTextSource(std::function<std::wstring(const TQulObjRef& text)> source) {
    TextSource() = source ? std::move(source) : FirstLanguageText;
}

// Cuts the picture into nine parts: corners keep their size, edges stretch along one axis and the
// centre along both. The insets are four border widths, with x, y, width and height read as left,
// top, right and bottom.
void DrawNineRect(TPictureIO& picture, const TRect& insets, const TRect& d) {
    if (!picture.Prepare(0) || !picture.GetSpriteHandle()) return;
    TPictureRenderer* renderer = GetPictureRenderer();
    if (!renderer) return;
    const int32_t W = int32_t(picture.GetWidth()), H = int32_t(picture.GetHeight());
    const int32_t l = insets.x, t = insets.y, r = insets.width, b = insets.height;
    // Each pair is a start and a size. A picture 30 wide with insets 10 and 8 gives columns at 0,
    // 10 and 22 with sizes 10, 12 and 8.
    const int32_t sourceColumns[3][2] = {{0, l}, {l, W - l - r}, {W - r, r}};
    const int32_t sourceRows[3][2] = {{0, t}, {t, H - t - b}, {H - b, b}};
    // On a target 100 wide those insets leave 82 for the middle. On a target narrower than both
    // borders the middle is 0 and the borders keep their size, so they reach past the target.
    const int32_t middleWidth = std::max(0, d.width - (l + r)), middleHeight = std::max(0, d.height - (t + b));
    const int32_t destColumns[3][2] = {{d.x, l}, {d.x + l, middleWidth}, {d.x + l + middleWidth, r}};
    const int32_t destRows[3][2] = {{d.y, t}, {d.y + t, middleHeight}, {d.y + t + middleHeight, b}};
    const TMatrix3 identity = Identity();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const TRect source(sourceColumns[column][0], sourceRows[row][0], sourceColumns[column][1],
                               sourceRows[row][1]);
            // Insets of zero, or insets that use up the picture, leave parts with no source area
            // to draw.
            if (source.width <= 0 || source.height <= 0) continue;
            renderer->DrawSprite(*picture.GetSpriteHandle(), identity, source, float(destColumns[column][0]),
                                 float(destRows[row][0]), float(destColumns[column][1]), float(destRows[row][1]), 1.0f,
                                 false, 0x00FFFFFFu, nullptr, false);
        }
}

TextScrollPane::TextScrollPane(TFontManager* fonts) : fFonts(fonts) {
    // These are the three pictures that Draw hands to DrawNineRect, where insets are counted from
    // the picture's outer edges.
    bg.keepBorders = true;
    scroll.keepBorders = true;
    scrollHover.keepBorders = true;
}

void TextScrollPane::SetPicture(TPictureIO& picture, const std::wstring& path) {
    std::wstring normalised = path;
    const std::wstring prefix = L"qulpath:";
    // The prefix is removed only at the very start, and before the path is normalised.
    if (normalised.compare(0, prefix.size(), prefix) == 0) normalised.erase(0, prefix.size());
    NormalizePath(normalised);
    TSprite sprite;
    sprite.SetPath(TCountedString::FromWide(normalised));
    picture.CopyFrom(sprite);
}

void TextScrollPane::AddText(const TQulObjRef& text, const TQulObjRef& font, int32_t colour, int32_t indent,
                             int32_t spaceAbove, const std::wstring& picturePath, TPoint pictureOffset,
                             int32_t alignment) {
    TextScrollPaneEntry entry;
    entry.text = text;
    entry.font = font;
    entry.colour = colour;
    entry.indent = indent;
    entry.spaceAbove = spaceAbove;
    entry.pictureOffset = pictureOffset;
    entry.alignment = alignment;
    // The picture object is created even without a path; users test IsPathEmpty before they
    // prepare it. The lines stay empty, which is what makes the next Layout wrap this entry.
    entry.picture = std::make_unique<TPictureIO>();
    if (!picturePath.empty()) SetPicture(*entry.picture, picturePath);
    entries.push_back(std::move(entry));
}

// A picture without a path, or one that fails to prepare, counts as 0, so a missing arrow or thumb
// takes no room in the layout.
int32_t TextScrollPane::Width(TPictureIO& picture) {
    return !picture.IsPathEmpty() && picture.Prepare(0) ? int32_t(picture.GetWidth()) : 0;
}

int32_t TextScrollPane::Height(TPictureIO& picture) {
    return !picture.IsPathEmpty() && picture.Prepare(0) ? int32_t(picture.GetHeight()) : 0;
}

// The distance from one line to the next, or 0 without a font.
int32_t TextScrollPane::Step(const TextScrollPaneEntry& entry) {
    TCFont* font = fFonts ? fFonts->FindFont(entry.font) : nullptr;
    if (!font) return 0;
    return font->GetObject().GetInt(NameId::VerticalLetterSpacing) + font->GetLineHeight();
}

int32_t TextScrollPane::GetLineHeight(int32_t index) {
    if (index < 0 || size_t(index) >= entries.size()) return 0;
    return Step(entries[size_t(index)]);
}

void TextScrollPane::Layout() {
    for (TextScrollPaneEntry& entry : entries) {
        TCFont* font = fFonts ? fFonts->FindFont(entry.font) : nullptr;
        // An entry is wrapped once. A later change of rect, padding or text has no effect on it
        // until its lines are emptied.
        if (!font || !entry.lines.empty()) continue;
        std::wstring text = TextSource()(entry.text);
        ReplaceAll(text, L"<br/>", L"\n");
        // Room for the bar is taken off even when no bar is shown. A pane 300 wide with padding
        // 10, indent 20 and a bar of 16 wraps at 244.
        const int32_t width = rect.width - 2 * padding - entry.indent - Width(scroll);
        font->WrapTextEx(text, entry.lines, width, false);
        // The widths run parallel to the lines, and Draw uses them for centring and right
        // alignment.
        entry.widths.clear();
        for (const std::wstring& line : entry.lines) {
            int32_t w = 0, h = 0;
            font->MeasureText(line, w, h);
            entry.widths.push_back(w);
        }
    }
}

// Counts only lines that are already wrapped, so Layout has to run first. Three lines with a step
// of 20 and 5 above them make 65.
int32_t TextScrollPane::GetContentHeight() {
    int32_t height = 0;
    for (const TextScrollPaneEntry& entry : entries) {
        // Draw skips entries without a font as well, so their spaceAbove must not count here.
        if (!fFonts || !fFonts->FindFont(entry.font)) continue;
        height += entry.spaceAbove + Step(entry) * int32_t(entry.lines.size());
    }
    return height;
}

int32_t TextScrollPane::ClampScroll() {
    Layout();
    // With padding 10, content 500 and height 200 the limit is 320. Content that fits gives a
    // negative limit, which is why the check against zero comes second.
    const int32_t maximum = 2 * padding + GetContentHeight() - rect.height;
    scrollPosition = std::min(scrollPosition, maximum);
    if (scrollPosition <= 0) scrollPosition = 0;
    return scrollPosition;
}

TextScrollPane::Geometry TextScrollPane::Measure() {
    Geometry g;
    g.inner = TRect(rect.x + padding, rect.y + padding, rect.width - 2 * padding, rect.height - 2 * padding);
    g.content = GetContentHeight();
    g.track = g.inner.height - Height(scrollDown) - Height(scrollUp);
    // Without content the thumb fills the track.
    if (g.content <= 0) {
        g.thumbLength = g.track;
        g.thumbOffset = 0;
        return g;
    }
    // The thumb takes the share of the track that the visible part has of the content. With 180
    // visible of 500 and a track of 140 it is 50 long, and at scroll position 250 its offset is
    // 70. The division is done in doubles, as integers would give 0. For content shorter than the
    // pane the length exceeds the track.
    g.thumbLength = int32_t(double(g.inner.height) / double(g.content) * double(g.track));
    g.thumbOffset = std::min(g.track - g.thumbLength, int32_t(double(scrollPosition) / double(g.content) * g.track));
    return g;
}

void TextScrollPane::Draw() {
    // Drawn before the scissor is set, because the background covers the whole rect and the
    // scissor only the part inside the padding.
    DrawNineRect(bg, bg9R, rect);
    Layout();
    const Geometry g = Measure();
    const TRect& inner = g.inner;
    TRenderer* renderer = GetRenderer();
    TGraphicsSubSystem* device = renderer ? renderer->GetDevice() : nullptr;
    if (renderer) renderer->SetViewOffset(0, 0);
    if (device)
        device->EnableScissor(inner.x, renderer->GetRenderSize().y - inner.height - inner.y, inner.width, inner.height);
    const TMatrix3 identity = Identity();
    const int32_t bar = Width(scroll);
    int32_t y = inner.y - scrollPosition;
    for (TextScrollPaneEntry& entry : entries) {
        TCFont* font = fFonts ? fFonts->FindFont(entry.font) : nullptr;
        if (!font) continue;
        const int32_t step = Step(entry);
        y += entry.spaceAbove;
        if (entry.picture && !entry.picture->IsPathEmpty() && entry.picture->Prepare(0)) {
            // The picture's right edge meets the text's left edge, so it hangs in the indent: with
            // inner.x 10, indent 40 and a width of 16 it starts at 34, before its offset is added.
            entry.picture->SetPosition(
                TPoint{inner.x + entry.indent - int32_t(entry.picture->GetWidth()) + entry.pictureOffset.x,
                       y + entry.pictureOffset.y});
            entry.picture->Draw(identity, 1.0f, 0x00FFFFFFu, 1.0f, nullptr);
        }
        for (size_t i = 0; i < entry.lines.size(); ++i, y += step) {
            // Lines wholly above the pane are not drawn, but the loop's own step still moves y
            // past them.
            if (y + step < inner.y) continue;
            const int32_t width = i < entry.widths.size() ? entry.widths[i] : 0;
            int32_t x = inner.x + entry.indent;
            // Both alignments leave the bar free. With inner.x 10, inner width 280, indent 20, bar
            // 16 and a line of 100, centred text starts at 102 and right-aligned text at 174.
            if (entry.alignment == 1)
                x += (inner.width - entry.indent - bar) / 2 - width / 2;
            else if (entry.alignment == 2)
                x += inner.width - entry.indent - width - bar;
            font->DrawText(identity, entry.lines[i], eAlignLeft, TPoint{x, y}, 1.0f, entry.colour, false);
            // Lines below the inner rectangle are not drawn.
            if (y > inner.y + inner.height) {
                y += step * int32_t(entry.lines.size() - i - 1);
                break;
            }
        }
    }
    // Has to come before the return below, or the scissor would stay on for whatever is drawn
    // next.
    if (device) device->DisableScissor();
    if (g.content <= inner.height && !alwaysShowScrollbar) return;
    TPictureRenderer* pictures = GetPictureRenderer();
    const int32_t right = inner.x + inner.width;
    auto drawAt = [&](TPictureIO& picture, int32_t x, int32_t top) {
        if (!pictures || picture.IsPathEmpty() || !picture.Prepare(0) || !picture.GetSpriteHandle()) return;
        const int32_t w = int32_t(picture.GetWidth()), h = int32_t(picture.GetHeight());
        pictures->DrawSprite(*picture.GetSpriteHandle(), identity, TRect(0, 0, w, h), float(x), float(top), float(w),
                             float(h), 1.0f, false, 0x00FFFFFFu, nullptr, false);
    };
    TPictureIO& up = upHover ? scrollUpHover : scrollUp;
    TPictureIO& down = downHover ? scrollDownHover : scrollDown;
    drawAt(up, right - Width(up), inner.y);
    drawAt(down, right - Width(down), inner.y + inner.height - Height(down));
    // Measure's length can exceed the track when the content is short, which makes its offset
    // negative. The offset is therefore worked out again from the capped length.
    const int32_t length = std::min(g.thumbLength, g.track);
    const int32_t offset =
        g.content > 0 ? std::min(g.track - length, int32_t(double(scrollPosition) / double(g.content) * g.track)) : 0;
    // The thumb's top is based on scrollUp even while the hover arrow shows, so hovering does not
    // shift it, and HandleMouse tests the same place.
    DrawNineRect(thumbHover ? scrollHover : scroll, scroll9R,
                 TRect(right - bar, inner.y + Height(scrollUp) + offset, bar, length));
}

bool TextScrollPane::HandleMouse(int32_t kind, TPoint position) {
    const bool inside = position.x >= rect.x && position.y >= rect.y && position.x <= rect.x + rect.width &&
                        position.y <= rect.y + rect.height;
    // A drag goes on when the pointer leaves the pane. Otherwise leaving clears the highlights and
    // the event is not taken.
    if (!inside && !dragging) {
        thumbHover = upHover = downHover = false;
        return false;
    }
    const int32_t step = entries.empty() ? 0 : GetLineHeight(0);
    const Geometry g = Measure();
    const TRect& inner = g.inner;
    const int32_t right = inner.x + inner.width;
    const bool inBar = position.x >= inner.x && position.y >= inner.y && position.x <= right &&
                       position.y <= inner.y + inner.height && position.x > right - Width(scroll);
    const int32_t thumbTop = inner.y + Height(scrollUp) + g.thumbOffset;
    switch (kind) {
    case kPaneMouseMove:
        if (dragging) {
            if (g.track != 0)
                scrollPosition = int32_t(double(position.y - dragAnchor.y) / double(g.track) * double(g.content));
            ClampScroll();
            // Leaves before the highlights are reset, so thumbHover stays set for the whole drag.
            break;
        }
        thumbHover = upHover = downHover = false;
        if (inBar) {
            // The order settles shared edges: a thumb resting against the up arrow wins the pixel
            // where they meet.
            if (position.y >= inner.y + inner.height - Height(scrollDown))
                downHover = true;
            else if (position.y >= thumbTop && position.y <= thumbTop + g.thumbLength)
                thumbHover = true;
            else if (position.y <= inner.y + Height(scrollUp))
                upHover = true;
        }
        break;
    case kPaneDoubleClick:
        if (downHover) {
            scrollPosition += 3 * step;
            ClampScroll();
        }
        if (upHover) {
            scrollPosition -= 3 * step;
            ClampScroll();
        }
        break;
    case kPaneButtonDown:
        // Presses and clicks act on the highlights left by the last move, not on a fresh hit test
        // of the arrows and thumb.
        if (thumbHover) {
            dragAnchor = TPoint{position.x, position.y - g.thumbOffset};
            dragging = true;
        }
        break;
    case kPaneClick:
    case kPaneLongPressReleased:
        dragging = false;
        if (downHover) {
            scrollPosition += 3 * step;
        } else if (upHover) {
            scrollPosition -= 3 * step;
        } else if (!thumbHover && inBar && g.track != 0) {
            const double page = double(g.thumbLength) / double(g.track) * double(g.content);
            scrollPosition = position.y < thumbTop ? int32_t(scrollPosition - page) : int32_t(scrollPosition + page);
        }
        ClampScroll();
        break;
    case kPaneWheelUp:
        // The wheel moves three lines, measured by the first entry's font whatever fonts the
        // others use.
        scrollPosition -= 3 * step;
        ClampScroll();
        break;
    case kPaneWheelDown:
        scrollPosition += 3 * step;
        ClampScroll();
        break;
    default: return false;
    }
    return true;
}
