/*
 * Edits UTF-8 text held in one string, with carets, selections and lines all expressed as byte
 * offsets into it. Relayout cuts the string into logical lines and into the rows shown on screen,
 * and drawing, hit testing and caret movement read those tables, so a change to the text must be
 * followed by a new layout before they are used. Events pass through DispatchEvent, which moves
 * the carets onto character starts before and after handling. Keyboard and clipboard edits act on
 * the first caret, report the bytes to the edit listeners, and then refresh the layout and notify
 * the other callbacks. Vertical scrolling is stored as zero or a negative offset, horizontal
 * scrolling as zero or a positive one.
 */
#include "gui/widgets/TextBox.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "base/Geometry.h"
#include "base/Utf8.h"
#include "gui/GuiPainter.h"
#include "render/fonts/FreetypeFont.h"

namespace {

// Characters not listed, such as a hyphen or a slash, count as parts of words. So do all bytes of
// non-ASCII characters, which keeps word searches from stopping inside one.
bool IsWordDelimiter(char c) {
    switch (c) {
    case '\t':
    case '\n':
    case ' ':
    case '"':
    case '(':
    case ')':
    case ',':
    case '.':
    case '[':
    case ']':
    case '{':
    case '}': return true;
    default: return false;
    }
}

// Callers may leave empty entries in the lists; they are passed over.
template <typename List, typename... Args> void CallEach(const List& list, Args&... args) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]) list[i](args...);
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Bytes of the character at offset, never past the end of the text. A lead
// byte whose continuation bytes are missing is a character of its own, so
// stepping never lands inside the next character.
uint64_t CharBytesAt(const std::string& text, uint64_t offset) {
    // Zero at the end of the text means that a loop stepping by this value needs its own end test.
    // The bytes C3 A9 count as one character of 2, but C3 followed by a plain letter counts as 1.
    if (offset >= text.size()) return 0;
    const uint64_t length =
        std::min<uint64_t>(uint64_t(GuiUTF8SequenceLength(text.data() + offset)), text.size() - offset);
    for (uint64_t i = 1; i < length; ++i)
        if (!IsContinuation(text[offset + i])) return 1;
    return length;
}

}  // namespace

// ---- text helpers -----------------------------------------------------------

uint64_t CharStartAt(const std::string& text, uint64_t offset) {
    offset = std::min<uint64_t>(offset, text.size());
    if (offset == text.size() || !IsContinuation(text[offset])) return offset;
    // A UTF-8 character has at most four bytes, so its lead is at most three back. In E2 82 AC,
    // offset 2 finds the lead at 0, whose length 3 reaches past it, and returns 0. A stray
    // continuation byte that no lead covers is its own start.
    for (uint64_t back = 1; back <= 3 && back <= offset; ++back) {
        const uint64_t lead = offset - back;
        if (IsContinuation(text[lead])) continue;
        return CharBytesAt(text, lead) > back ? lead : offset;
    }
    return offset;
}

int32_t GuiUTF8SequenceLength(const char* lead) { return UTF8SequenceLength(static_cast<unsigned char>(*lead)); }

int32_t PrevCharLength(const std::string& text, uint64_t offset) {
    offset = std::min<uint64_t>(offset, text.size());
    // Returns 1 even at the start of the text, so callers test for a caret above 0 before
    // subtracting.
    if (offset == 0) return 1;
    const uint64_t start = CharStartAt(text, offset - 1);
    // The character found must end exactly at the offset; otherwise the step is a single byte.
    return start + CharBytesAt(text, start) == offset ? int32_t(offset - start) : 1;
}

// In "foo bar", offset 7 gives 4, the start of "bar". From offset 4 the blank itself is the first
// byte looked at, so the result is 3 and only the blank is taken; with skipBlanks the blank is
// passed over and the result is 0.
uint64_t FindWordStart(const std::string& text, uint64_t offset, bool skipBlanks) {
    offset = std::min<uint64_t>(offset, text.size());
    if (offset == 0) return 0;
    uint64_t s = offset - 1;
    if (skipBlanks)
        while (s > 0 && text[s] == ' ') --s;
    for (uint64_t d = s; d > 0; --d)
        if (IsWordDelimiter(text[d])) return d == s ? d : d + 1;
    return 0;
}

// The end includes the blanks after the word, so in "foo bar" offset 0 gives 4, where the next
// word starts.
uint64_t FindWordEnd(const std::string& text, uint64_t offset, bool skipBlanks) {
    const uint64_t size = text.size();
    if (offset >= size) return std::min(offset, size);
    uint64_t i = offset;
    if (skipBlanks && text[i] == ' ') {
        while (i < size && text[i] == ' ') ++i;
        if (i == size) return size;
    }
    const uint64_t start = i;
    while (i < size && !IsWordDelimiter(text[i])) ++i;
    if (i == size) return size;
    // Standing on a delimiter, step over it, or the caret would never advance: in "a, b" offset 1
    // passes the comma and the blank and gives 3.
    if (i == start) ++i;
    while (i < size && text[i] == ' ') ++i;
    return i;
}

// The count may run on across newlines, since it stops at the end of the text or a zero byte but
// not at a line's end. Callers limit the result to their row.
uint64_t CountCharBytes(const std::string& text, uint64_t offset, uint64_t count) {
    uint64_t i = offset;
    for (uint64_t n = 0; n < count && i < text.size() && text[i] != 0; ++n) i += CharBytesAt(text, i);
    return i - std::min<uint64_t>(offset, i);
}

// Counts the bytes that begin a character, so a range starting inside one leaves that character
// out. It is the counterpart of CountCharBytes, with a length in bytes and a result in characters.
uint64_t CountChars(const std::string& text, uint64_t offset, uint64_t length) {
    const uint64_t end = std::min<uint64_t>(offset + length, text.size());
    uint64_t count = 0;
    for (uint64_t i = offset; i < end; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
    return count;
}

// ---- the box ------------------------------------------------------------------

TextBox::TextBox() : Container("textbox"), carets(1), lines(1), displayLines(1), lineMap(1, 0) {
    // The initialisers already describe an empty text: one caret, one line and one row. The first
    // caret is used throughout without a check, so the caret list must never become empty.
    preferredWidth = 200;
    SetFocusable();
    SetCursor(kCursorText);
}

TextBox::~TextBox() = default;

// The affected bytes are copied out of the text itself, so a removal must be reported before the
// erase and an insertion after the insert. Position 3 with delta -2 reports bytes 3 and 4 as
// removed.
void TextBox::OnTextEdit(int32_t position, int32_t delta) {
    TextEdit edit;
    edit.removed = delta < 0;
    edit.position = position;
    edit.delta = delta;
    const uint64_t from = std::min<uint64_t>(uint64_t(std::max(position, 0)), text.size());
    const uint64_t count = std::min<uint64_t>(uint64_t(std::abs(int64_t(delta))), text.size() - from);
    edit.text.assign(text, from, count);
    CallEach(editListeners, edit);
}

int32_t TextBox::LineHeightPixels() const {
    const int32_t h = font && font->isOpen ? font->lineHeight : 16;
    // Callers divide by this value, so it must stay above zero.
    return std::max(h, 1);
}

// Without an open font each character counts as 8 pixels, so layout and caret placement still give
// usable numbers.
int32_t TextBox::MeasureRange(const char* begin, const char* end) const {
    if (begin >= end) return 0;
    if (font && font->isOpen) return font->MeasureShaped(begin, end);
    int32_t characters = 0;
    for (const char* p = begin; p < end; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++characters;
    return characters * 8;
}

// Builds two tables in one pass: logical lines, which end at newlines, and display rows, which may
// also end where the text wraps. The line records are created afresh, so marks set with
// SetLineMark are lost and must be set again.
void TextBox::Relayout() {
    lines.clear();
    displayLines.clear();
    lineMap.clear();
    const int32_t available = int32_t(width - paddingLeft - float(textLeft) - paddingRight);
    const char* t = text.c_str();
    const uint64_t size = text.size();
    uint64_t p = 0, logicalStart = 0;
    auto endLogical = [&](uint64_t next) {
        lines.push_back({logicalStart, next - logicalStart, 0, false});
        // Maps the logical line to its last row, so the row has to be pushed before this runs.
        lineMap.push_back(int32_t(displayLines.size() - 1));
        logicalStart = next;
    };
    while (p < size) {
        uint64_t q = p, lastBlank = p, lastChar = p;
        int32_t measured = 0;
        // A row that starts on a newline measures nothing; the newline is consumed further down
        // and forms the whole row.
        if (t[p] != '\n') {
            while (q < size) {
                if (t[q] == 0) break;
                // Stops once the row is full or one character too wide; the check after the loop
                // tells the two apart.
                if (wrap && measured >= available) break;
                if (t[q] == ' ' || t[q] == '\t') lastBlank = q;
                if (wrap) {
                    const uint64_t length = CharBytesAt(text, q);
                    measured += MeasureRange(t + q, t + q + length);
                    lastChar = q;
                    q += length;
                } else {
                    ++q;
                }
                if (q < size && t[q] == '\n') break;
            }
        }
        uint64_t b = q;
        // An overfull row is cut at its last blank, or before its last character if it has none.
        // With 44 pixels and 8 per character, "hi world" overflows at the "r" and is cut after "hi
        // ", while "abcdefgh" is cut after "abcde".
        if (wrap && measured > available) b = lastBlank > p ? lastBlank : lastChar;
        // Must be read before b steps over the newline. Reading at the end of the text is valid
        // because c_str() ends with a zero byte.
        const bool endsLogical = t[b] == '\n' || t[b] == 0;
        // The blank or newline at the cut belongs to the row it ends, so rows follow each other
        // without gaps, as the lookups by offset expect.
        if (b != size && (t[b] == ' ' || t[b] == '\t' || t[b] == '\n')) ++b;
        // A box too narrow for one character still steps by whole ones.
        const uint64_t next = b == p ? b + std::max<uint64_t>(CharBytesAt(text, b), 1) : b;
        displayLines.push_back({p, next - p, int32_t(lines.size())});
        if (endsLogical) endLogical(next);
        p = next;
        if (displayLines.size() > kMaxDisplayLines) break;
    }
    const bool capped = displayLines.size() > kMaxDisplayLines;
    // A narrow box cuts lines inside a character run without reaching a
    // newline: the text's last logical line still has to exist, or the line
    // lookups would have nothing to answer with.
    if (logicalStart < p) endLogical(p);
    // Gives the caret a row to stand on after a final newline: "a\n" yields a row at 0 of length 2
    // and an empty one at 2.
    auto appendEmpty = [&] {
        displayLines.push_back({size, 0, int32_t(lines.size())});
        logicalStart = size;
        endLogical(size);
    };
    // Past the cap the end of the text is not laid out, so it gets no line.
    if (!capped && !text.empty() && text.back() == '\n') appendEmpty();
    if (text.empty() || text[0] == 0) appendEmpty();
    if (displayLines.size() == 1 && lines.empty()) {
        logicalStart = size;
        endLogical(size);
    }
}

// A binary search that relies on rows being sorted by start. The end of the text lies in no row,
// not even in the empty last one, so it gives -1 and callers must handle that.
int32_t TextBox::FindDisplayLine(uint64_t offset) const {
    auto after = std::upper_bound(displayLines.begin(), displayLines.end(), offset,
                                  [](uint64_t value, const DisplayLine& line) { return value < line.start; });
    if (after == displayLines.begin()) return -1;
    const DisplayLine& line = *(after - 1);
    return offset < line.start + line.length ? int32_t(after - displayLines.begin() - 1) : -1;
}

// The end of the text counts as part of the last line. The result is 0 when there are no lines, so
// check for that before indexing.
size_t TextBox::LineOfPosition(uint64_t offset) const {
    auto after = std::upper_bound(lines.begin(), lines.end(), offset,
                                  [](uint64_t value, const TextLine& line) { return value < line.start; });
    if (after != lines.begin()) {
        const TextLine& line = *(after - 1);
        if (offset < line.start + line.length) return size_t(after - lines.begin() - 1);
    }
    return lines.empty() ? 0 : lines.size() - 1;
}

size_t TextBox::VisualLineOfPosition(uint64_t offset) const {
    const int32_t found = FindDisplayLine(offset);
    if (found >= 0) return size_t(found);
    return displayLines.empty() ? 0 : displayLines.size() - 1;
}

// For a wrapped line this is its last row, not its first; a line out of range gives 0.
int32_t TextBox::DisplayLineOfLine(size_t line) const { return line < lineMap.size() ? lineMap[line] : 0; }

int32_t TextBox::CaretDisplayLine() const { return std::max(FindDisplayLine(carets[0].caret), 0); }

void TextBox::ContentOrigin(float& ox, float& oy) const {
    ox = ignorePadding ? 0.0f : paddingLeft;
    oy = ignorePadding ? 0.0f : paddingTop;
}

// Takes px from the start of the row's text and returns the offset before the character under it.
// At 8 pixels a character, 10 falls on the second one and gives its start.
uint64_t TextBox::OffsetAtX(const DisplayLine& line, int32_t px) const {
    uint64_t end = std::min<uint64_t>(line.start + line.length, text.size());
    // Past the end of a line the caret stops before its newline, not on the
    // next line.
    if (end > line.start && text[end - 1] == '\n') --end;
    int32_t left = 0;
    for (uint64_t pos = line.start; pos < end;) {
        const uint64_t length = std::min(CharBytesAt(text, pos), end - pos);
        const int32_t w = MeasureRange(text.data() + pos, text.data() + pos + length);
        if (px < left + w) return pos;
        left += w;
        pos += length;
    }
    return end;
}

uint64_t TextBox::PositionAt(int32_t px, int32_t py) {
    if (displayLines.empty()) return 0;
    float ox, oy;
    ContentOrigin(ox, oy);
    // Subtracting scrollY adds the scrolled distance, because it is never positive: with rows of
    // 16, scrollY -32 and py 5, the sum is 37, which is row 2. Points above the first row or below
    // the last are taken to the nearest one.
    const int32_t below = std::max(0, py - scrollY - int32_t(oy));
    const size_t index = std::min(size_t(below / LineHeightPixels()), displayLines.size() - 1);
    return OffsetAtX(displayLines[index], px + scrollLeft - textLeft - int32_t(ox));
}

void TextBox::FollowCaretAcross(bool focused) {
    // A pane scrolls its own content; wrapped text always fits.
    if (!focused || wrap || GetScroller() || displayLines.empty()) {
        scrollLeft = 0;
        return;
    }
    const DisplayLine& line = displayLines[VisualLineOfPosition(carets[0].caret)];
    const uint64_t end = std::min<uint64_t>(line.start + line.length, text.size());
    const uint64_t caret = std::clamp<uint64_t>(carets[0].caret, line.start, end);
    const int32_t caretX = MeasureRange(text.data() + line.start, text.data() + caret);
    // Room for the caret's own pixel at the right edge.
    const int32_t available = int32_t(width - paddingLeft - float(textLeft) - paddingRight) - 2;
    if (available <= 0) return;
    // With 200 pixels available, a caret at 250 scrolls the view to 50; a caret left of the view
    // pulls it back to the caret itself.
    if (caretX - scrollLeft > available) scrollLeft = caretX - available;
    if (caretX < scrollLeft) scrollLeft = caretX;
    // Text erased at the end pulls the view back, so no room stays empty.
    const int32_t lineWidth = MeasureRange(text.data() + line.start, text.data() + end);
    scrollLeft = std::max(0, std::min(scrollLeft, lineWidth - available));
}

void TextBox::EnsureLineVisible(int32_t line) {
    const int32_t h = LineHeightPixels();
    const int32_t boxHeight = int32_t(height);
    const int32_t target = (boxHeight / h - line - 2) * h;
    int32_t offset = std::min(scrollY, target);
    offset = std::max(offset, -line * h);
    scrollY = std::min(offset, 0);
}

void TextBox::CenterLine(int32_t line) {
    const int32_t h = LineHeightPixels();
    const int32_t t = int32_t(height * -0.5f) / h;
    scrollY = std::min(h * (-line - t), 0);
}

void TextBox::ScrollToCaret() {
    // A caret at the end of the text belongs to no row and uses the last one. A caret in a part
    // that was not laid out leaves the scroll position alone.
    const int32_t line = FindDisplayLine(carets[0].caret);
    if (line >= 0)
        EnsureLineVisible(line);
    else if (carets[0].caret == text.size() && !displayLines.empty())
        EnsureLineVisible(int32_t(displayLines.size() - 1));
}

void TextBox::SetLineMark(size_t line, uint32_t colour) {
    if (line >= lines.size()) return;
    lines[line].markColour = colour;
    lines[line].marked = true;
}

void TextBox::ClearLineMarks() {
    for (TextLine& line : lines) {
        line.markColour = 0;
        line.marked = false;
    }
}

// Replaces every earlier range mark, and an empty word merely clears them. The search resumes one
// byte after each hit, so overlapping matches count: "aa" in "aaa" is marked at 0 and at 1.
void TextBox::MarkWordOccurrences(const std::string& word) {
    rangeMarks.clear();
    if (word.empty()) return;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        rangeMarks.push_back({at, at + word.size(), 0x00FF00, -1, 0});
}

void TextBox::SetText(const std::string& value) {
    // The box's own text may be passed in to lay it out again after a direct change. Neither the
    // edit listeners nor the change callbacks are called from here.
    if (&value != &text) text = value;
    // A caret left past the end (or inside a character) of the new text would
    // be drawn and read before the next event put it back.
    KeepCaretsInText();
    Relayout();
}

void TextBox::KeepCaretsInText() {
    for (CaretState& c : carets) {
        c.caret = CharStartAt(text, c.caret);
        c.selectionStart = CharStartAt(text, c.selectionStart);
        c.selectionEnd = CharStartAt(text, c.selectionEnd);
    }
}

// The hint is given in unscaled units and stored in scaled pixels.
void TextBox::SetWidthHint(int32_t w) { widthHint = int32_t(float(w) * GetGuiScale()); }

void TextBox::EnableWrap() {
    wrap = true;
    Relayout();
}

void TextBox::ApplySelectionStyle() {
    selectionStyle.ApplyUnder(this);
    if (!selectionStyle.IsStyled()) return;
    const FaceStyle& face = selectionStyle.componentFace;
    // The style's text colour serves as the selection colour, and Draw uses the same value for the
    // caret. The mask drops the top byte and keeps the colour bits.
    if (face.textColour != kUnsetColour) selectionColour = face.textColour & 0xFFFFFF;
    // The opacity is taken over only when the style names it, so a style that sets just a colour
    // keeps the current opacity.
    for (const StyleProperty* property : selectionStyle.styleSet->lists[kStyleNormal])
        if (property->id == kCssOpacity) selectionOpacity = face.opacity;
}

void TextBox::ApplyStyle() {
    CssSkinnedObject::ApplyStyle();
    ApplySelectionStyle();
    // A new style may change the font or the padding, which moves the wrap positions. Unwrapped
    // lines depend on newlines alone.
    if (wrap) Relayout();
}

void TextBox::ReloadStyle() { CssSkinnedObject::ReloadStyle(); }

void TextBox::UpdateMinSize() {
    // The style comes first because the font and the padding used below come from it, and it is
    // applied even when the size itself is fixed.
    CssSkinnedObject::ApplyStyle();
    ApplySelectionStyle();
    if (minSizeFixed) return;
    const int32_t h = LineHeightPixels();
    if (!wrap) {
        preferredWidth = minWidth = float(widthHint);
        preferredHeight = minHeight = std::max(float(h) + paddingTop + paddingBottom, float(minimumHeight));
    } else {
        minWidth = float(widthHint);
        // The height follows the rows of the latest layout, so a wrapped text must be laid out
        // before its size is asked for.
        minHeight = float(displayLines.size()) * float(h + lineHeight) + paddingTop + paddingBottom;
    }
}

// ---- drawing ------------------------------------------------------------------

void TextBox::Draw() {
    if (hasEnableCondition && enableCondition) SetEnabled(enableCondition());
    const bool focused = IsFocused();
    DrawFace(GuiDrawOrigin.x, GuiDrawOrigin.y, width, height, IsEnabled(), false, false, focused);
    ClipToSelf();
    GuiPainter& painter = GetGuiPainter();
    if (font) font->colour = uint32_t(GetTextColor());
    const int32_t h = LineHeightPixels();
    float ox, oy;
    ContentOrigin(ox, oy);
    // May change scrollLeft, so it has to run before the text and caret positions are worked out.
    FollowCaretAcross(focused);
    const float left = GuiDrawOrigin.x + paddingLeft + float(textLeft - scrollLeft);
    const float top = GuiDrawOrigin.y + paddingTop + float(scrollY) + 2;
    for (size_t i = 0; i < displayLines.size() && font; ++i) {
        const float y = top + float(i) * float(h);
        // Lines outside the box would be clipped away whole.
        if (y + float(h) < GuiDrawOrigin.y || y > GuiDrawOrigin.y + height) continue;
        const DisplayLine& line = displayLines[i];
        // At most the first 300 bytes of a row are drawn. Trailing newlines and zero bytes are
        // removed so they do not reach the painter.
        std::string run = text.substr(line.start, std::min<uint64_t>(line.length, 300));
        while (!run.empty() && (run.back() == '\n' || run.back() == 0)) run.pop_back();
        if (!run.empty()) painter.DrawText(*font, left, y, run.c_str(), 1.0f);
    }
    if (!focused && text.empty() && !hintText.empty() && font)
        painter.DrawText(*font, left, GuiDrawOrigin.y + paddingTop, hintText.c_str(), 1.0f);

    if (focused)
        DrawCaretsAndSelection(GuiDrawOrigin.x + ox + float(textLeft - scrollLeft),
                               GuiDrawOrigin.y + oy + float(scrollY), selectionColour);
    // Hooks run above the text and the selection but before the clip rectangle is popped, so their
    // drawing stays inside the box.
    CallEach(afterDrawHooks);
    if (BaseContainer* root = GetRoot()) root->PopClipRect();
}

void TextBox::DrawCaretsAndSelection(float baseX, float baseY, uint32_t caretColour) {
    if (displayLines.empty()) return;
    GuiPainter& painter = GetGuiPainter();
    const int32_t h = LineHeightPixels();
    auto xOf = [&](const DisplayLine& line, uint64_t offset) {
        // Limits the offset to the row and to the text, so a position beyond this row measures as
        // the row's end.
        const uint64_t end = std::min({offset, line.start + line.length, uint64_t(text.size())});
        return MeasureRange(text.data() + line.start, text.data() + std::max(end, line.start));
    };
    for (const CaretState& entry : carets) {
        const size_t d = VisualLineOfPosition(entry.caret);
        // One watch drives all carets: visible for the first 500 ms, hidden until it passes 1000
        // ms, then started again.
        if (blinkWatch.ElapsedMs() > 1000) blinkWatch.Restart();
        if (IsEnabled() && blinkWatch.ElapsedMs() < 500)
            painter.DrawRect(
                TRect(int32_t(baseX) + xOf(displayLines[d], entry.caret), int32_t(baseY) + int32_t(d) * h, 1, h),
                caretColour, 1.0f);
        const uint64_t lo = std::min(entry.selectionStart, entry.selectionEnd);
        const uint64_t hi = std::max(entry.selectionStart, entry.selectionEnd);
        if (lo == hi) continue;
        const size_t first = VisualLineOfPosition(lo), last = VisualLineOfPosition(hi);
        for (size_t i = first; i <= last; ++i) {
            const DisplayLine& line = displayLines[i];
            // A selection over several rows starts at its low end on the first row, covers the
            // middle rows from 0 to their ends, and stops at its high end on the last.
            const int32_t x1 = i == first ? xOf(line, lo) : 0;
            const int32_t x2 = i == last ? xOf(line, hi) : xOf(line, line.start + line.length);
            painter.FillRect(TRect(int32_t(baseX) + x1, int32_t(baseY) + int32_t(i) * h, x2 - x1, h), selectionColour,
                             selectionOpacity);
        }
    }
}

// ---- editing ------------------------------------------------------------------

void TextBox::TextChanged() { CallEach(textChangedCallbacks); }

void TextBox::CaretMoved() { CallEach(caretMovedCallbacks); }

// The layout is rebuilt before the callbacks run, so they see lines that match the text.
void TextBox::Edited() {
    Relayout();
    TextChanged();
    CaretMoved();
    ScrollToCaret();
}

// Leaves the selection ends in order and, if anything was removed, puts the caret where the text
// was cut. The layout is stale afterwards, so the caller has to follow with Edited.
void TextBox::EraseSelection() {
    CaretState& c = carets[0];
    const uint64_t start = std::min(c.selectionStart, c.selectionEnd);
    const uint64_t end = std::max(c.selectionStart, c.selectionEnd);
    c.selectionStart = start;
    c.selectionEnd = end;
    if (start == end) return;
    // Reported before the erase, while the bytes can still be copied; a selection from 3 to 8
    // gives a delta of -5.
    OnTextEdit(int32_t(start), int32_t(start) - int32_t(end));
    text.erase(start, end - start);
    c.caret = c.selectionEnd = start;
}

// The offset must not exceed the text's size, or std::string throws. Listeners are told even when
// no bytes are added.
void TextBox::Insert(uint64_t at, const std::string& bytes) {
    text.insert(at, bytes);
    OnTextEdit(int32_t(at), int32_t(bytes.size()));
}

void TextBox::ReplaceSelection(const std::string& bytes) {
    CaretState& c = carets[0];
    EraseSelection();
    // After an erase the caret stands at the cut, and without a selection it has not moved, so it
    // is the right place to insert in both cases.
    Insert(c.caret, bytes);
    c.caret += bytes.size();
    c.selectionStart = c.selectionEnd = c.caret;
}

void TextBox::CopySelection() {
    const CaretState& c = carets[0];
    const uint64_t start = std::min(c.selectionStart, c.selectionEnd);
    const uint64_t end = std::max(c.selectionStart, c.selectionEnd);
    SDL_SetClipboardText(text.substr(start, end - start).c_str());
}

void TextBox::HandleCharacter(Event& event, wchar_t unit) {
    CaretState& c = carets[0];
    // Control together with Alt is let through because AltGr, which types characters on many
    // keyboards, can arrive as that pair.
    if ((event.control && !event.alt) || !IsEnabled() || (singleLine && (unit == 10 || unit == 13))) return;
    if (unit == 27) return;
    char encoded[8] = {};
    const int n = EncodeUTF8(0, &unit, 1, encoded, int(sizeof encoded));
    std::string inserted(encoded, size_t(std::max(n, 0)));
    if (unit == 9) {
        const uint64_t lo = std::min(c.selectionStart, c.selectionEnd);
        const uint64_t hi = std::max(c.selectionStart, c.selectionEnd);
        c.selectionStart = lo;
        c.selectionEnd = hi;
        const size_t firstLine = LineOfPosition(lo), lastLine = LineOfPosition(hi);
        // Tab over several lines indents each by two blanks, and Shift removes two blanks or one
        // tab. The end of the selection moves with every change, so indenting three lines moves it
        // by 6. Line starts are read from the old layout, which is why Relayout waits until the
        // loop is done.
        if (lo != hi && firstLine != lastLine) {
            // From the last line back, so the starts of the lines still to
            // do stay where the layout put them.
            for (size_t line = lastLine + 1; line-- > firstLine;) {
                const uint64_t s = lines[line].start;
                if (!event.shift) {
                    Insert(s, "  ");
                    c.selectionEnd += 2;
                } else if (s + 1 < text.size() && text[s] == ' ' && text[s + 1] == ' ') {
                    OnTextEdit(int32_t(s), -2);
                    text.erase(s, 2);
                    c.selectionEnd -= 2;
                } else if (s < text.size() && text[s] == '\t') {
                    OnTextEdit(int32_t(s), -1);
                    text.erase(s, 1);
                    c.selectionEnd -= 1;
                }
            }
            Relayout();
            TextChanged();
            ScrollToCaret();
            return;
        }
        // Within one line a tab becomes two blanks, which replace any selected text.
        inserted = "  ";
    } else if (unit == 13) {
        // Enter arrives as a carriage return, but lines are split at newlines.
        inserted = "\n";
    }
    ReplaceSelection(inserted);
    Invalidate();
    Edited();
}

bool TextBox::DispatchEvent(Event& event) {
    if (Component::DispatchEvent(event)) return true;
    // Carets may be out of date when code outside an event has changed the text, and the handlers
    // index with them unchecked.
    KeepCaretsInText();
    const bool result = HandleEvent(event);
    // Byte-counted steps (a column capped at a line's length, a selection
    // end kept across an erase) may stop inside a character or past the end.
    KeepCaretsInText();
    return result;
}

bool TextBox::HandleEvent(Event& event) {
    const bool enabled = IsEnabled();
    CaretState& c = carets[0];
    auto clearSelection = [&] {
        // Equal ends mean no selection, wherever they lie, so zero does not move anything.
        if (!event.shift) c.selectionStart = c.selectionEnd = 0;
    };
    auto normalise = [&] {
        if (c.selectionStart > c.selectionEnd) std::swap(c.selectionStart, c.selectionEnd);
    };
    // Shifts the pointer right so that a press on the right part of a character lands after it. At
    // scale 1 with 8-pixel characters, a press at 2 counts as 7 and stays before the first, while
    // one at 4 counts as 9 and goes after it.
    const float pointerX = float(event.x) + 5.0f * GetGuiScale();

    switch (event.kind) {
    case kEventKeyDown:
    case kEventKeyDown2: {
        const uint64_t oldCaret = c.caret;
        const uint64_t oldLow = std::min(c.selectionStart, c.selectionEnd);
        // An erase moves the caret too, but Shift does not select after it:
        // the old caret may lie past the shortened text.
        bool erased = false;
        switch (event.key) {
        case kKeyBackspace:
            if (!enabled) break;
            erased = true;
            // With nothing selected, the previous character, or with Control the previous word, is
            // selected first, so one erase path serves both cases.
            if (c.selectionStart == c.selectionEnd && c.caret > 0) {
                c.selectionStart =
                    event.control ? FindWordStart(text, c.caret, false) : c.caret - PrevCharLength(text, c.caret);
                c.selectionEnd = c.caret;
            }
            EraseSelection();
            Edited();
            break;
        case kKeyDelete:
            if (!enabled) break;
            erased = true;
            if (c.selectionStart == c.selectionEnd) {
                // At the end of the text there is nothing to erase, so no callback runs and the
                // box is not redrawn.
                if (c.caret >= text.size()) return true;
                c.selectionStart = c.caret;
                c.selectionEnd = c.caret + CharBytesAt(text, c.caret);
            }
            EraseSelection();
            Edited();
            break;
        case kKeyHome:
            clearSelection();
            // Home and End work on the logical line, so in wrapped text they go to the ends of the
            // paragraph rather than of the row.
            c.caret = lines.empty() ? 0 : lines[LineOfPosition(c.caret)].start;
            CaretMoved();
            RestartBlink();
            break;
        case kKeyEnd:
            clearSelection();
            if (!lines.empty()) {
                const TextLine& line = lines[LineOfPosition(c.caret)];
                uint64_t end = std::min<uint64_t>(line.start + line.length, text.size());
                if (end > line.start && text[end - 1] == '\n') --end;
                c.caret = end;
            }
            CaretMoved();
            RestartBlink();
            break;
        case kKeyLeft:
            clearSelection();
            c.column = 0;
            if (c.caret > 0)
                c.caret = event.control ? FindWordStart(text, c.caret, true) : c.caret - PrevCharLength(text, c.caret);
            CaretMoved();
            ScrollToCaret();
            RestartBlink();
            break;
        case kKeyRight:
            clearSelection();
            c.column = 0;
            if (c.caret < text.size())
                c.caret = event.control ? FindWordEnd(text, c.caret, true) : c.caret + CharBytesAt(text, c.caret);
            CaretMoved();
            ScrollToCaret();
            RestartBlink();
            break;
        case kKeyArrowUp:
        case kKeyArrowDown: {
            if (displayLines.empty()) break;
            clearSelection();
            const bool up = event.key == kKeyArrowUp;
            const size_t d = VisualLineOfPosition(c.caret);
            if ((up && d == 0) || (!up && d + 1 >= displayLines.size())) {
                RestartBlink();
                break;
            }
            // Zero means no column is remembered. The column is kept from one vertical step to the
            // next, so passing through a short row does not lose it; Left, Right and a mouse press
            // reset it.
            if (c.column == 0)
                c.column = CountChars(text, displayLines[d].start, c.caret - std::min(c.caret, displayLines[d].start));
            const DisplayLine& target = displayLines[up ? d - 1 : d + 1];
            const uint64_t k = CountCharBytes(text, target.start, c.column);
            // Stays before the row's last byte: column 5 on the row "ab\n" of length 3 gives
            // min(5, 2), the place before the newline.
            c.caret = target.length == 0 ? target.start : target.start + std::min(k, target.length - 1);
            c.caret = std::min<uint64_t>(c.caret, text.size());
            CaretMoved();
            ScrollToCaret();
            RestartBlink();
            break;
        }
        default: break;
        }

        if (event.shift && !erased && c.caret != oldCaret) {
            // A new selection is anchored where the caret stood: caret 5 moved right with Shift
            // selects 5 to 6.
            if (c.selectionStart == c.selectionEnd) c.selectionStart = c.selectionEnd = oldCaret;
            const uint64_t lo = std::min(c.selectionStart, c.selectionEnd);
            const uint64_t hi = std::max(c.selectionStart, c.selectionEnd);
            // The end on which the caret stood moves with it and the other stays. The ends may
            // cross, so readers of the selection sort them first.
            if (oldCaret == oldLow) {
                c.selectionStart = c.caret;
                c.selectionEnd = hi;
            } else {
                c.selectionStart = lo;
                c.selectionEnd = c.caret;
            }
            // The move itself was reported before the selection changed, so listeners are called
            // again to see the new range.
            CaretMoved();
        }
        if (event.control) {
            normalise();
            // The letter keys are reached by their distance from kKeyA. Selecting all and copying
            // also work in a disabled box, while cutting and pasting need it enabled.
            if (event.key == kKeyA) {
                c.selectionStart = 0;
                c.caret = c.selectionEnd = text.size();
                CaretMoved();
            } else if (event.key == kKeyA + 2) {
                CopySelection();
            } else if (event.key == kKeyA + 23 && enabled) {
                CopySelection();
                EraseSelection();
                Edited();
            } else if (event.key == kKeyA + 21 && enabled) {
                std::string pasted;
                if (char* clip = SDL_GetClipboardText()) {
                    pasted = clip;
                    // SDL hands over a buffer of its own, which has to be released with SDL_free
                    // once it has been copied.
                    SDL_free(clip);
                }
                // Turns CR LF line ends into the plain newlines that the layout splits on.
                pasted.erase(std::remove(pasted.begin(), pasted.end(), '\r'), pasted.end());
                ReplaceSelection(pasted);
                Edited();
            }
        }
        Invalidate();
        if (event.key == kKeyTab) HandleCharacter(event, 9);
        return true;
    }
    case kEventText: HandleCharacter(event, wchar_t(event.key)); return true;
    case kEventLeftDown: {
        // With the pointer captured, a drag goes on selecting after it leaves the box; the release
        // or a double click ends the capture.
        CaptureMouse();
        Focus();
        normalise();
        const uint64_t p = PositionAt(int32_t(pointerX), event.y);
        if (!event.shift) {
            c.caret = c.selectionStart = c.selectionEnd = p;
        } else {
            if (c.caret == c.selectionEnd)
                c.selectionEnd = p;
            else
                c.selectionStart = p;
            c.caret = p;
            normalise();
        }
        c.column = 0;
        CaretMoved();
        RestartBlink();
        Invalidate();
        return true;
    }
    case kEventLeftUp: ReleaseMouse(); return true;
    case kEventDoubleClick:
        // The double click stands in for the release of the press that
        // captured the pointer.
        if (IsCaptured()) ReleaseMouse();
        if (!event.shift && !event.control) {
            // Works from the caret that the preceding press placed. In "foo bar" with the caret at
            // 1 it selects 0 to 4, the word with its trailing blank.
            c.selectionStart = FindWordStart(text, c.caret, false);
            c.selectionEnd = FindWordEnd(text, c.caret, false);
            c.caret = c.selectionEnd;
            CaretMoved();
        }
        return true;
    case kEventMouseMove:
        if (event.left) {
            const uint64_t p = PositionAt(int32_t(pointerX), event.y);
            // After a plain press the caret and both ends coincide, so the first move carries the
            // selection end along and the start remains the anchor, even when dragging backwards.
            if (c.caret == c.selectionEnd)
                c.selectionEnd = p;
            else
                c.selectionStart = p;
            c.caret = p;
            CaretMoved();
            ScrollToCaret();
            Invalidate();
            RestartBlink();
        }
        return true;
    case kEventWheelUp:
    // Reported as unhandled, so that a surrounding pane can scroll instead.
    case kEventWheelDown: return false;
    default: return true;
    }
}
