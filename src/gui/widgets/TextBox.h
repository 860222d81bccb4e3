#pragma once
// The toolkit's editable text: one UTF-8 string laid out into logical lines
// (split at newlines) and display lines (logical lines wrapped at the box
// width), one caret with a selection, keyboard and mouse editing, the SDL
// clipboard, and notifications of every edit, text change and caret move.
// Positions are byte offsets into the string.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Thread.h"
#include "gui/Container.h"
#include "gui/skin/SkinnedObject.h"
#include "gui/widgets/ItemStyle.h"

struct CaretState {
    uint64_t caret = 0, selectionStart = 0, selectionEnd = 0;
    // The character column kept for Up and Down; 0 = not set.
    uint64_t column = 0;
};

struct TextLine {
    uint64_t start = 0, length = 0;
    uint32_t markColour = 0;
    bool marked = false;
};

struct DisplayLine {
    uint64_t start = 0, length = 0;
    int32_t line = 0;
};

struct RangeMark {
    uint64_t start = 0, end = 0;
    uint32_t colour = 0;
    int32_t tag = -1;
    uint64_t extra = 0;
};

struct TextEdit {
    bool removed = false;
    int32_t position = 0;
    int32_t delta = 0;
    std::string text;
};

// The layout stops cutting display lines past this count.
inline constexpr size_t kMaxDisplayLines = 100000;

// Bytes of the character a lead byte starts (1 for an invalid lead).
int32_t GuiUTF8SequenceLength(const char* lead);
// The start of the character that holds offset (offset itself when it is on
// a boundary or inside no whole character), never past the end of the text.
uint64_t CharStartAt(const std::string& text, uint64_t offset);
// Length of the character that ends at offset (1 when no lead byte fits).
int32_t PrevCharLength(const std::string& text, uint64_t offset);
uint64_t FindWordStart(const std::string& text, uint64_t offset, bool skipBlanks);
uint64_t FindWordEnd(const std::string& text, uint64_t offset, bool skipBlanks);
// Bytes spanned by up to count characters from offset; stops at a NUL byte
// and never runs past the end of the text.
uint64_t CountCharBytes(const std::string& text, uint64_t offset, uint64_t count);
// Characters whose lead bytes lie in [offset, offset + length).
uint64_t CountChars(const std::string& text, uint64_t offset, uint64_t length);

class TextBox : public CssSkinnedObject, public Container {
public:
    TextBox();
    ~TextBox() override;

    // Called after an insertion and before a removal.
    virtual void OnTextEdit(int32_t position, int32_t delta);
    virtual void Relayout();

    bool DispatchEvent(Event& event) override;
    void Draw() override;
    void ApplyStyle() override;
    void ReloadStyle() override;
    void UpdateMinSize() override;
    const char* GetClassName() const override { return "TextBox"; }
    bool PassesFocusOnPress() const override { return false; }

    void SetText(const std::string& value);
    const std::string& GetText() const { return text; }
    bool IsEmpty() const { return text.empty(); }
    void SetHintText(const std::string& value) { hintText = value; }
    void SetSingleLine() { singleLine = true; }
    void SetWidthHint(int32_t width);
    void EnableWrap();

    size_t LineOfPosition(uint64_t offset) const;
    size_t VisualLineOfPosition(uint64_t offset) const;
    int32_t DisplayLineOfLine(size_t line) const;
    int32_t CaretDisplayLine() const;
    uint64_t PositionAt(int32_t px, int32_t py);
    void EnsureLineVisible(int32_t line);
    void CenterLine(int32_t line);
    void ScrollToCaret();
    void SetLineMark(size_t line, uint32_t colour);
    void ClearLineMarks();
    void MarkWordOccurrences(const std::string& word);

    // The display line holding offset, or -1 past the laid-out text.
    int32_t FindDisplayLine(uint64_t offset) const;
    int32_t LineHeightPixels() const;
    // Width of a byte range in the box's font; without an open font every
    // character is 8 pixels wide, so layout works headless.
    int32_t MeasureRange(const char* begin, const char* end) const;

    std::vector<std::function<void(const TextEdit&)>> editListeners;
    std::vector<std::function<void()>> textChangedCallbacks;
    std::vector<std::function<void()>> caretMovedCallbacks;
    std::function<bool()> enableCondition;
    bool hasEnableCondition = false;
    std::vector<std::function<void()>> afterDrawHooks;
    int32_t widthHint = 10000;
    std::string text;
    std::string hintText;
    int32_t textLeft = 0;
    // Pixels the text is shifted left while the box has the focus, so that a
    // box outside a scroll pane (a search field) keeps its caret in view.
    int32_t scrollLeft = 0;
    // Copied from the "selection" style whenever the box's style is applied;
    // these stand while the style sets neither.
    ItemStyle selectionStyle{"selection"};
    uint32_t selectionColour = 0xFF9933;
    float selectionOpacity = 0.5f;
    std::vector<CaretState> carets;
    std::vector<TextLine> lines;
    std::vector<DisplayLine> displayLines;
    // Logical line index to the display line at which it ends.
    std::vector<int32_t> lineMap;
    std::vector<RangeMark> rangeMarks;
    bool wrap = false;
    bool ignorePadding = false;
    bool singleLine = false;
    TStopWatch blinkWatch;

protected:
    void CaretMoved();
    void Edited();
    // Every caret and selection end inside the text and on a character's
    // first byte.
    void KeepCaretsInText();
    // The editing of one event, once the handlers have let it through.
    bool HandleEvent(Event& event);
    void TextChanged();
    void RestartBlink() { blinkWatch.Restart(); }
    // Removes the normalised selection of the first caret, reporting it.
    void EraseSelection();
    void Insert(uint64_t at, const std::string& bytes);
    // The selection removed, bytes inserted at the caret, the caret after them.
    void ReplaceSelection(const std::string& bytes);
    void CopySelection();
    void HandleCharacter(Event& event, wchar_t unit);
    void ContentOrigin(float& ox, float& oy) const;
    // The carets (blinking) and the selections, lines starting at baseY.
    void DrawCaretsAndSelection(float baseX, float baseY, uint32_t caretColour);
    void FollowCaretAcross(bool focused);
    void ApplySelectionStyle();
    // Byte offset in [start, start + length) under x pixels from the line's
    // left edge; past the last character the end of the line's text.
    uint64_t OffsetAtX(const DisplayLine& line, int32_t px) const;
};
