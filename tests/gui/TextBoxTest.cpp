// The text box on a font that is not open: every character is 8 pixels wide
// and a line 16 high, so layout, hit tests and editing have exact expected
// values whichever fonts other tests of the process have opened.
#include <SDL.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "gui/GuiTestSupport.h"
#include "gui/widgets/TextBox.h"
#include "render/fonts/FreetypeFont.h"

namespace {

// A range of bytes in the text. The defaulted comparison lets EXPECT_EQ compare whole vectors of
// spans.
struct Span {
    uint64_t start, length;
    bool operator==(const Span&) const = default;
};

// Display lines are the rows after wrapping, so one logical line may yield several spans.
std::vector<Span> DisplaySpans(const TextBox& box) {
    std::vector<Span> out;
    for (const DisplayLine& line : box.displayLines) out.push_back({line.start, line.length});
    return out;
}

// Logical lines end only at a newline, and that newline counts towards the length: "ab\ncd" gives
// 3 and 2.
std::vector<Span> LogicalSpans(const TextBox& box) {
    std::vector<Span> out;
    for (const TextLine& line : box.lines) out.push_back({line.start, line.length});
    return out;
}

// GoogleTest finds this operator through the type of its argument, so a failed comparison shows
// "[0+5]" instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Span& span) {
    return out << "[" << span.start << "+" << span.length << "]";
}

// One step of a key sequence: a key code, or a character when text is set.
struct Step {
    // character decides the kind of step: when it is 0 the key counts, otherwise key is ignored.
    int32_t key = 0;
    bool control = false, shift = false;
    wchar_t character = 0;
};
Step Key(int32_t key, bool control = false, bool shift = false) { return {key, control, shift, 0}; }
// Control can't be set here. The one case that needs a character with Control spells out the Step
// itself.
Step Char(wchar_t character, bool shift = false) { return {0, false, shift, character}; }

// A text event carries its character in the key field. The event goes straight to the box, so the
// editing tests work without giving it the focus.
void Send(TextBox& box, const Step& step) {
    Event e(step.character ? kEventText : kEventKeyDown, nullptr);
    e.key = step.character ? int32_t(step.character) : step.key;
    e.control = step.control;
    e.shift = step.shift;
    box.DispatchEvent(e);
}

class TextBoxTest : public GuiTest {
protected:
    static void SetUpTestSuite() {
        // SDL reads the driver name while the video subsystem starts, so the variable has to be
        // set before that. The clipboard calls further down need the subsystem, and the offscreen
        // driver provides it without a display.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    void SetUp() override {
        GuiTest::SetUp();
        root = std::make_unique<BaseContainer>();
        root->Resize(800, 600);
        box = new TextBox();
        // With the closed font this is room for 50 characters across and 10 lines down.
        box->SetRect({0, 0, 400, 160});
        root->AddChild(box);
        // The style resolves once; the font it chose is replaced for good.
        box->CssSkinnedObject::ApplyStyle();
        // The box keeps just the address of the font. This has to follow ApplyStyle, which would
        // otherwise put the font from the style in its place.
        box->font = &closedFont;
    }
    void TearDown() override {
        // The tree goes first, while the state set up by the base fixture still exists; SetUp
        // built them in the opposite order.
        root.reset();
        GuiTest::TearDown();
    }
    // The caret is written after SetText, because SetText itself moves carets that no longer fit
    // the new text. The defaults leave an empty selection at 0, wherever the caret is, and the
    // editing table relies on that to tell whether a key touched the selection.
    void Place(const std::string& text, uint64_t caret, uint64_t start = 0, uint64_t end = 0) {
        box->SetText(text);
        box->carets[0] = {caret, start, end, 0};
    }

    // Declared before root so that it is destroyed after it: the box in the tree points to this
    // font.
    TFreetypeFont closedFont;
    std::unique_ptr<BaseContainer> root;
    TextBox* box = nullptr;
};

TEST_F(TextBoxTest, LaysOutLogicalAndDisplayLines) {
    struct Case {
        const char* name;
        std::string text;
        bool wrap;
        float width;
        std::vector<Span> display, logical;
    };
    // A newline at the end opens one more, empty line: "abc\n" gives a line of 4 bytes and one of
    // 0 at offset 4. When not even one character fits, as with width zero or below, each display
    // line still takes one, otherwise the layout would make no progress.
    const std::vector<Case> cases = {
        {"empty", "", false, 400, {{0, 0}}, {{0, 0}}},
        {"newline at end", "abc\n", false, 400, {{0, 4}, {4, 0}}, {{0, 4}, {4, 0}}},
        {"two lines", "ab\ncd", false, 400, {{0, 3}, {3, 2}}, {{0, 3}, {3, 2}}},
        {"empty line between", "a\n\nb", false, 400, {{0, 2}, {2, 1}, {3, 1}}, {{0, 2}, {2, 1}, {3, 1}}},
        // "aaaa " is 40 pixels, the whole text 72: the break falls after the blank.
        {"wrap at blank", "aaaa bbbb", true, 50, {{0, 5}, {5, 4}}, {{0, 9}}},
        {"no wrap ignores width", "aaaa bbbb", false, 50, {{0, 9}}, {{0, 9}}},
        // A word wider than the box breaks before the character that overflows.
        {"long word", "abcdefg", true, 20, {{0, 2}, {2, 2}, {4, 2}, {6, 1}}, {{0, 7}}},
        {"width zero", "abc", true, 0, {{0, 1}, {1, 1}, {2, 1}}, {{0, 3}}},
        {"negative width", "ab", true, -30, {{0, 1}, {1, 1}}, {{0, 2}}},
        {"wrap keeps newlines", "ab cd\nef", true, 24, {{0, 3}, {3, 3}, {6, 2}}, {{0, 6}, {6, 2}}},
    };
    for (const Case& c : cases) {
        // A new box for each case, since a wrap switched on for one must not reach the next.
        TextBox fresh;
        // Set before the text, so that the layout measures with 8 pixels per character.
        fresh.font = &closedFont;
        fresh.SetRect({0, 0, c.width, 100});
        if (c.wrap) fresh.EnableWrap();
        fresh.SetText(c.text);
        EXPECT_EQ(DisplaySpans(fresh), c.display) << c.name;
        EXPECT_EQ(LogicalSpans(fresh), c.logical) << c.name;
        // Every display line names its logical line and the line map points
        // at the display line that ends it.
        for (size_t i = 0; i < fresh.lines.size(); ++i) {
            const DisplayLine& last = fresh.displayLines[size_t(fresh.DisplayLineOfLine(i))];
            EXPECT_EQ(last.line, int32_t(i)) << c.name;
            EXPECT_EQ(last.start + last.length, fresh.lines[i].start + fresh.lines[i].length) << c.name;
        }
    }
}

TEST_F(TextBoxTest, LayoutStopsAfterTheDisplayLineCap) {
    // Every line is a single newline, so an offset and the number of its line are equal as far as
    // the layout goes.
    box->SetText(std::string(150000, '\n'));
    EXPECT_EQ(box->displayLines.size(), kMaxDisplayLines + 1);
    ASSERT_EQ(box->lines.size(), kMaxDisplayLines + 1);
    // The last logical line ends after the one newline of the last display line and doesn't take
    // in the rest of the text.
    EXPECT_EQ(box->lines.back().start + box->lines.back().length, box->displayLines.back().start + 1);
    // Offsets beyond the laid-out lines fall back to the last one.
    EXPECT_EQ(box->VisualLineOfPosition(140000), kMaxDisplayLines);
    EXPECT_EQ(box->LineOfPosition(140000), kMaxDisplayLines);
    // FindDisplayLine reports an offset without a line as -1, unlike the two lookups above, which
    // settle on the last line.
    EXPECT_EQ(box->FindDisplayLine(140000), -1);
    EXPECT_EQ(box->FindDisplayLine(99999), 99999);
}

TEST_F(TextBoxTest, LineLookupsAndScrolling) {
    // Lines start at 0, 3, 6 and 9. The one at 9 is empty and also answers for offsets past the
    // end, such as 500.
    box->SetText("ab\ncd\nef\n");
    EXPECT_EQ(box->LineOfPosition(4), 1u);
    EXPECT_EQ(box->LineOfPosition(9), 3u);
    EXPECT_EQ(box->LineOfPosition(500), 3u);
    box->carets[0].caret = 9;
    EXPECT_EQ(box->CaretDisplayLine(), 0);  // the end of the text has no entry
    // 160 / 16 = 10 lines fit: line 12 comes to rest two above the bottom.
    box->EnsureLineVisible(12);
    EXPECT_EQ(box->scrollY, (10 - 12 - 2) * 16);
    box->EnsureLineVisible(0);
    EXPECT_EQ(box->scrollY, 0);
    box->CenterLine(20);
    EXPECT_EQ(box->scrollY, 16 * (-20 + 5));
    box->CenterLine(1);
    EXPECT_EQ(box->scrollY, 0);
}

TEST_F(TextBoxTest, WordBoundaries) {
    const std::string text = "foo  bar(baz)";
    struct Case {
        uint64_t offset;
        bool skip;
        uint64_t start, end;
    };
    // A word's end takes in the blanks behind it, so from 0 it is 5, where bar begins. With skip
    // set, a start asked for at the beginning of a word goes back to the one before: 5 gives 0.
    // Parentheses separate words: from 7 the end is 8, and from 9 with skip the start is the
    // opening parenthesis at 8.
    for (const Case& c : std::vector<Case>{{0, true, 0, 5},
                                           {2, false, 0, 5},
                                           {5, true, 0, 8},
                                           {7, false, 5, 8},
                                           {9, true, 8, 12},
                                           {13, true, 12, 13},
                                           {12, false, 9, 13}}) {
        EXPECT_EQ(FindWordStart(text, c.offset, c.skip), c.start) << c.offset;
        EXPECT_EQ(FindWordEnd(text, c.offset, c.skip), c.end) << c.offset;
    }
    // Offsets are bytes. PrevCharLength gives the size of the character that ends at the offset,
    // here the two bytes before 3.
    EXPECT_EQ(PrevCharLength("a\xC3\xA9", 3), 2);
    EXPECT_EQ(PrevCharLength("\xE2\x82\xAC", 3), 3);
    EXPECT_EQ(PrevCharLength("\xF0\x9F\x98\x80", 4), 4);
    // The two counts are each other's inverse: bytes 0 to 4 hold three characters, and the first
    // two characters take 1 + 2 = 3 bytes.
    EXPECT_EQ(CountChars("a\xC3\xA9z", 0, 4), 3u);
    EXPECT_EQ(CountCharBytes("a\xC3\xA9z", 0, 2), 3u);
    // Counting stops at a zero byte. The explicit length of 5 is needed because the string would
    // otherwise be built only up to that byte.
    EXPECT_EQ(CountCharBytes(std::string("ab\0cd", 5), 0, 5), 2u);
}

TEST_F(TextBoxTest, EditingKeySequences) {
    struct Case {
        const char* name;
        std::string text;
        uint64_t caret, start, end;
        std::vector<Step> steps;
        std::string wantText;
        // After an edit both selection ends are expected at the caret, whereas a plain move leaves
        // them at 0. That is why "type" wants 2, 2, 2 and "left right" wants 2, 0, 0.
        uint64_t wantCaret, wantStart, wantEnd;
    };
    // Letter keys count up from kKeyA in alphabetical order, so X is kKeyA + 23.
    const int32_t kC = kKeyA + 2, kX = kKeyA + 23;
    (void)kC;
    (void)kX;
    // A selection may be given backwards: 4 to 1 removes the same bytes as 1 to 4. Moving down
    // remembers the column across a shorter line: from column 3 of "abcd" through "xy" the caret
    // reaches 8 + 3 = 11. Indenting two lines adds 4 bytes before the selection's end, 4 to 8,
    // while its start stays at 1. Unindenting takes two blanks from one line and a tab from the
    // other, 3 bytes, so the end goes from 7 to 4.
    const std::vector<Case> cases = {
        {"type", "", 0, 0, 0, {Char('h'), Char('i')}, "hi", 2, 2, 2},
        {"type replaces selection", "hello", 5, 1, 4, {Char('X')}, "hXo", 2, 2, 2},
        {"type multibyte",
         "ab",
         1,
         0,
         0,
         {Char(0x20AC)},
         "a\xE2\x82\xAC"
         "b",
         4,
         4,
         4},
        {"return inserts newline", "ab", 1, 0, 0, {Char(13)}, "a\nb", 2, 2, 2},
        {"escape inserts nothing", "ab", 1, 0, 0, {Char(27)}, "ab", 1, 0, 0},
        {"ctrl char ignored", "ab", 1, 0, 0, {{0, true, false, 'q'}}, "ab", 1, 0, 0},
        {"tab is two blanks", "ab", 1, 0, 0, {Key(kKeyTab)}, "a  b", 3, 3, 3},
        {"backspace", "abc", 2, 0, 0, {Key(kKeyBackspace)}, "ac", 1, 1, 1},
        {"backspace multibyte", "a\xC3\xA9", 3, 0, 0, {Key(kKeyBackspace)}, "a", 1, 1, 1},
        {"backspace at start", "abc", 0, 0, 0, {Key(kKeyBackspace)}, "abc", 0, 0, 0},
        {"ctrl backspace word", "foo bar", 7, 0, 0, {Key(kKeyBackspace, true)}, "foo ", 4, 4, 4},
        {"backspace selection", "abcdef", 4, 4, 1, {Key(kKeyBackspace)}, "aef", 1, 1, 1},
        {"delete", "abc", 1, 0, 0, {Key(kKeyDelete)}, "ac", 1, 1, 1},
        {"delete at end", "abc", 3, 0, 0, {Key(kKeyDelete)}, "abc", 3, 0, 0},
        {"delete multibyte", "\xC3\xA9x", 0, 0, 0, {Key(kKeyDelete)}, "x", 0, 0, 0},
        {"left right", "abc", 1, 0, 0, {Key(kKeyRight), Key(kKeyRight), Key(kKeyLeft)}, "abc", 2, 0, 0},
        {"right over multibyte", "\xC3\xA9x", 0, 0, 0, {Key(kKeyRight)}, "\xC3\xA9x", 2, 0, 0},
        {"ctrl right", "foo bar", 0, 0, 0, {Key(kKeyRight, true)}, "foo bar", 4, 0, 0},
        {"ctrl left", "foo bar", 7, 0, 0, {Key(kKeyLeft, true)}, "foo bar", 4, 0, 0},
        {"left clears selection", "abc", 2, 0, 2, {Key(kKeyLeft)}, "abc", 1, 0, 0},
        {"shift right twice",
         "abcd",
         1,
         0,
         0,
         {Key(kKeyRight, false, true), Key(kKeyRight, false, true)},
         "abcd",
         3,
         1,
         3},
        {"shift left twice",
         "abcd",
         3,
         0,
         0,
         {Key(kKeyLeft, false, true), Key(kKeyLeft, false, true)},
         "abcd",
         1,
         1,
         3},
        {"shift left then right",
         "abcd",
         3,
         0,
         0,
         {Key(kKeyLeft, false, true), Key(kKeyRight, false, true)},
         "abcd",
         3,
         3,
         3},
        {"home end", "ab\ncde\nf", 4, 0, 0, {Key(kKeyEnd)}, "ab\ncde\nf", 6, 0, 0},
        {"home", "ab\ncde\nf", 5, 0, 0, {Key(kKeyHome)}, "ab\ncde\nf", 3, 0, 0},
        {"end of last line", "ab\ncd", 3, 0, 0, {Key(kKeyEnd)}, "ab\ncd", 5, 0, 0},
        {"shift end selects", "ab\ncde", 3, 0, 0, {Key(kKeyEnd, false, true)}, "ab\ncde", 6, 3, 6},
        {"down keeps column",
         "abcd\nxy\nlmnop",
         3,
         0,
         0,
         {Key(kKeyArrowDown), Key(kKeyArrowDown)},
         "abcd\nxy\nlmnop",
         11,
         0,
         0},
        {"down to shorter line", "abcd\nxy", 3, 0, 0, {Key(kKeyArrowDown)}, "abcd\nxy", 6, 0, 0},
        {"up", "abcd\nxyz", 7, 0, 0, {Key(kKeyArrowUp)}, "abcd\nxyz", 2, 0, 0},
        {"up on first line", "abcd\nxyz", 2, 0, 0, {Key(kKeyArrowUp)}, "abcd\nxyz", 2, 0, 0},
        {"select all", "abc", 1, 0, 0, {Key(kKeyA, true)}, "abc", 3, 0, 3},
        {"select all then type", "abc", 1, 0, 0, {Key(kKeyA, true), Char('z')}, "z", 1, 1, 1},
        {"cut", "abcdef", 4, 1, 4, {Key(kX, true)}, "aef", 1, 1, 1},
        {"block indent", "ab\ncd\nef", 1, 1, 4, {Key(kKeyTab)}, "  ab\n  cd\nef", 1, 1, 8},
        {"block unindent", "  ab\n\tcd\nef", 1, 1, 7, {Key(kKeyTab, false, true)}, "ab\ncd\nef", 1, 1, 4},
        {"unindent leaves other lines", "ab\n  cd", 0, 0, 6, {Key(kKeyTab, false, true)}, "ab\ncd", 0, 0, 4},
    };
    for (const Case& c : cases) {
        // One box serves all cases. Text, caret and selection are overwritten each time, so the
        // order of the table doesn't matter.
        Place(c.text, c.caret, c.start, c.end);
        for (const Step& step : c.steps) Send(*box, step);
        // Only the state after the last step is compared; positions in between aren't checked.
        const CaretState& got = box->carets[0];
        EXPECT_EQ(box->GetText(), c.wantText) << c.name;
        EXPECT_EQ(got.caret, c.wantCaret) << c.name;
        EXPECT_EQ(got.selectionStart, c.wantStart) << c.name;
        EXPECT_EQ(got.selectionEnd, c.wantEnd) << c.name;
    }
}

TEST_F(TextBoxTest, SingleLineAndDisabledBoxes) {
    box->SetSingleLine();
    Place("ab", 1);
    // Both codes for a line end are sent, as a single-line box has to refuse either.
    Send(*box, Char(13));
    Send(*box, Char(10));
    EXPECT_EQ(box->GetText(), "ab");

    box->Disable();
    // None of the three edits may move the caret from 1, because the selection checked below
    // starts there.
    Send(*box, Char('x'));
    Send(*box, Key(kKeyBackspace));
    Send(*box, Key(kKeyDelete));
    EXPECT_EQ(box->GetText(), "ab");
    // Navigation and selection still act.
    Send(*box, Key(kKeyRight, false, true));
    EXPECT_EQ(box->carets[0].caret, 2u);
    EXPECT_EQ(box->carets[0].selectionStart, 1u);
    EXPECT_EQ(box->carets[0].selectionEnd, 2u);
}

TEST_F(TextBoxTest, InvalidUtf8NeverMovesTheCaretOutOfTheText) {
    // A truncated three-byte sequence at the end, lone continuation bytes,
    // a four-byte lead with one byte after it.
    for (const std::string& text : {std::string("ab\xE2"), std::string("\x80\x80"), std::string("x\xF0\x9F"),
                                    std::string("\xC3"), std::string("a\n\xE2\x82")}) {
        // Each sequence ends in or repeats a step that would leave the text if the length of a
        // broken character were taken from its lead byte alone, such as a Right or Delete near the
        // end.
        const std::vector<std::vector<Step>> sequences = {
            {Key(kKeyRight), Key(kKeyRight), Key(kKeyRight), Key(kKeyRight)},
            {Key(kKeyEnd), Key(kKeyLeft), Key(kKeyLeft), Key(kKeyLeft)},
            {Key(kKeyArrowDown), Key(kKeyArrowDown), Key(kKeyArrowUp)},
            {Key(kKeyRight, true), Key(kKeyRight, true), Key(kKeyLeft, true)},
            {Key(kKeyDelete), Key(kKeyDelete), Key(kKeyDelete)},
            {Key(kKeyEnd), Key(kKeyBackspace), Key(kKeyBackspace)},
            {Key(kKeyRight, false, true), Key(kKeyRight, false, true), Key(kKeyDelete)},
        };
        for (size_t s = 0; s < sequences.size(); ++s) {
            // Every byte offset is a starting point, the end and the middle of a sequence
            // included.
            for (uint64_t start = 0; start <= text.size(); ++start) {
                Place(text, start);
                for (const Step& step : sequences[s]) {
                    Send(*box, step);
                    const CaretState& c = box->carets[0];
                    // The size is read again after each step, since Delete and Backspace shorten
                    // the text.
                    ASSERT_LE(c.caret, box->GetText().size()) << "sequence " << s << " from " << start;
                    ASSERT_LE(c.selectionStart, box->GetText().size()) << "sequence " << s;
                    ASSERT_LE(c.selectionEnd, box->GetText().size()) << "sequence " << s;
                }
            }
        }
    }
    // A caret left past the end by SetText is clamped by the next event.
    Place("abcdef", 6, 2, 6);
    box->SetText("ab");
    // The caret counts from the new end, 2, so Shift+Left moves it to 1 and selects from 1 to 2.
    Send(*box, Key(kKeyLeft, false, true));
    EXPECT_EQ(box->carets[0].caret, 1u);
    EXPECT_EQ(box->carets[0].selectionStart, 1u);
    EXPECT_EQ(box->carets[0].selectionEnd, 2u);
}

// Whole characters of valid UTF-8 only, and the offsets that start one.
bool ValidUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length of the character. Continuation bytes, C0, C1 and
        // everything above F4 can't start one and give 0.
        const size_t n = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
        // Stopping on 0 keeps the loop moving forward, and the size check comes before the
        // continuation bytes are read.
        if (n == 0 || i + n > text.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}
bool OnBoundary(const std::string& text, uint64_t offset) {
    // The end of the text counts as a boundary and is tested first, so no byte is read there.
    // Bytes whose top two bits are 10 continue a character, and an offset past the end gives
    // false.
    return offset == text.size() || (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80);
}

// Random walks of keys, typed characters, clicks, drags and replaced texts
// over texts of one- to four-byte characters, in a wide box and in one too
// narrow for a character: the text stays valid UTF-8, and the caret and both
// selection ends stay inside it on the first byte of a character.
TEST_F(TextBoxTest, RandomEditWalksKeepTheTextValidAndTheCaretOnACharacter) {
    // One- to four-byte characters plus return and tab. The four-byte one fits a single wchar_t
    // only where that type has 32 bits.
    const wchar_t characters[] = {L'a', L' ', L'(', L'\u00e9', L'\u20ac', L'\U0001F600', 13, 9, L'z', L'.'};
    // The last three are X, V and C, which together with Control cut, paste and copy. The
    // clipboard isn't reset, so a paste may insert what an earlier walk has copied.
    const int32_t keys[] = {kKeyLeft,   kKeyRight, kKeyArrowUp, kKeyArrowDown, kKeyHome,   kKeyEnd,  kKeyBackspace,
                            kKeyDelete, kKeyTab,   kKeyA,       kKeyA + 23,    kKeyA + 21, kKeyA + 2};
    const std::string texts[] = {"", "\xc3\xa9z",
                                 "a\xe2\x82\xac\nb\xf0\x9f\x98\x80"
                                 "c\n",
                                 "\xc3\xa9\xc3\xa9 \xc3\xa9"};
    // A fixed seed makes every run draw the same numbers.
    std::mt19937 random(102);
    // Gives 0 to n - 1, so n must not be 0.
    auto any = [&](size_t n) { return size_t(random() % uint32_t(n)); };
    for (int walk = 0; walk < 3000; ++walk) {
        // Every third walk gets 4 pixels of width, half a character, with wrapping on.
        const bool narrow = walk % 3 == 0;
        box->SetRect({0, 0, narrow ? 4.0f : 400.0f, 160});
        if (narrow) box->EnableWrap();
        Place(texts[any(std::size(texts))], 0);
        // Collects all steps since the walk began and goes into the failure message, so that a
        // failing walk can be followed key by key.
        std::string trail;
        for (int step = 0; step < 40; ++step) {
            // Of ten draws four are keys, three characters, one a click or double click, one a
            // drag and one a new text.
            const size_t what = any(10);
            Event e(kEventKeyDown, nullptr);
            e.control = any(4) == 0;
            e.shift = any(3) == 0;
            if (what < 4) {
                e.key = keys[any(std::size(keys))];
            } else if (what < 7) {
                e.kind = kEventText;
                // A character with Control held is ignored by the box, so the step would do
                // nothing.
                e.control = false;
                e.key = int32_t(characters[any(std::size(characters))]);
            } else if (what == 7) {
                e.kind = any(2) ? kEventLeftDown : kEventDoubleClick;
                // Points reach 119 across and 79 down: inside the wide box, but mostly beyond the
                // right edge of the narrow one.
                e.x = int32_t(any(120));
                e.y = int32_t(any(80));
            } else if (what == 8) {
                e.kind = kEventMouseMove;
                // The held button turns the move into a drag. It may come without a press before
                // it, which the box has to cope with too.
                e.left = true;
                e.x = int32_t(any(120));
                e.y = int32_t(any(80));
            } else {
                box->SetText(texts[any(std::size(texts))]);
                trail += " SetText";
                // Marks a step that has already been done by SetText and sends no event.
                e.kind = -1;
            }
            if (e.kind != -1) {
                trail += " " + std::to_string(e.kind) + ":" + std::to_string(e.key) + (e.shift ? "S" : "") +
                         (e.control ? "C" : "");
                box->DispatchEvent(e);
            }
            const std::string& text = box->GetText();
            const CaretState& c = box->carets[0];
            ASSERT_TRUE(ValidUtf8(text)) << "walk " << walk << ":" << trail;
            for (uint64_t offset : {c.caret, c.selectionStart, c.selectionEnd})
                ASSERT_TRUE(offset <= text.size() && OnBoundary(text, offset))
                    << "walk " << walk << ":" << trail << " offset " << offset << " of " << text.size();
        }
        // Without this the wide walks that follow would wrap as well.
        if (narrow) box->wrap = false;
    }
    box->Relayout();
    // A blank typed before "\u00e9z", Shift+Backspace, then x: the blank goes
    // and x comes before the whole \u00e9.
    Place("\xc3\xa9z", 0);
    Send(*box, Char(L' '));
    Send(*box, Key(kKeyBackspace, false, true));
    // If a selection were left over, the x typed next would replace it instead of being inserted.
    EXPECT_EQ(box->carets[0].selectionStart, box->carets[0].selectionEnd);
    Send(*box, Char(L'x'));
    EXPECT_EQ(box->GetText(), "x\xc3\xa9z");
    // SetText puts a caret past its new end back at the end.
    Place("abcdef", 6, 2, 6);
    box->SetText("a\xc3\xa9");
    EXPECT_EQ(box->carets[0].caret, 3u);
    EXPECT_EQ(box->carets[0].selectionStart, 1u);  // was inside the \u00e9
    EXPECT_EQ(box->carets[0].selectionEnd, 3u);
}

TEST_F(TextBoxTest, ClipboardCopyCutAndPaste) {
    // C, X and V as distances from kKeyA.
    const int32_t kC = kKeyA + 2, kX = kKeyA + 23, kV = kKeyA + 21;
    Place("hello world", 5, 0, 5);
    Send(*box, Key(kC, true));
    char* clip = SDL_GetClipboardText();
    ASSERT_NE(clip, nullptr);
    EXPECT_STREQ(clip, "hello");
    // SDL returns a copy that the caller has to release with SDL_free.
    SDL_free(clip);
    EXPECT_EQ(box->GetText(), "hello world");

    // Copy works in a disabled box; cut and paste do not.
    box->Disable();
    Place("abc", 3, 1, 3);
    Send(*box, Key(kC, true));
    Send(*box, Key(kX, true));
    Send(*box, Key(kV, true));
    EXPECT_EQ(box->GetText(), "abc");
    box->SetEnabled(true);

    // Paste drops carriage returns and replaces the selection.
    ASSERT_EQ(SDL_SetClipboardText("x\r\ny"), 0);
    // The selected 234 gives way to three bytes, x, newline and y, so the caret lands at 1 + 3 =
    // 4.
    Place("12345", 4, 1, 4);
    Send(*box, Key(kV, true));
    EXPECT_EQ(box->GetText(), "1x\ny5");
    EXPECT_EQ(box->carets[0].caret, 4u);
    EXPECT_EQ(box->lines.size(), 2u);

    Place("abcdef", 2, 2, 5);
    Send(*box, Key(kX, true));
    EXPECT_EQ(box->GetText(), "abf");
    clip = SDL_GetClipboardText();
    EXPECT_STREQ(clip, "cde");
    SDL_free(clip);
}

TEST_F(TextBoxTest, PastesOneMegabyte) {
    std::string big;
    // Stops at the first line that reaches 1048576 bytes, after roughly 75,700 lines. That is
    // below the display line cap, which matters because the line counts below need the whole text
    // laid out.
    for (int i = 0; big.size() < (1u << 20); ++i) big += "line " + std::to_string(i) + " \xC3\xA9\n";
    ASSERT_EQ(SDL_SetClipboardText(big.c_str()), 0);
    Place("<>", 1);
    std::vector<TextEdit> edits;
    box->editListeners.push_back([&](const TextEdit& e) { edits.push_back(e); });
    Send(*box, Key(kKeyA + 21, true));
    EXPECT_EQ(box->GetText(), "<" + big + ">");
    EXPECT_EQ(box->carets[0].caret, big.size() + 1);
    // The paste arrives as one record, however long it is.
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].delta, int32_t(big.size()));
    // The closing > follows the last newline and makes up the extra line.
    EXPECT_EQ(box->lines.size(), size_t(std::count(big.begin(), big.end(), '\n')) + 1);
    // The caret's line is found after the paste.
    EXPECT_EQ(box->LineOfPosition(box->carets[0].caret), box->lines.size() - 1);
}

TEST_F(TextBoxTest, EditRecordsAndNotificationsReachListeners) {
    std::vector<TextEdit> edits;
    std::vector<std::string> log;
    box->editListeners.push_back(nullptr);  // empty entries are skipped
    box->editListeners.push_back([&](const TextEdit& e) { edits.push_back(e); });
    box->textChangedCallbacks.push_back(nullptr);
    box->textChangedCallbacks.push_back([&] { log.push_back("text:" + box->GetText()); });
    box->caretMovedCallbacks.push_back(nullptr);
    box->caretMovedCallbacks.push_back([&] { log.push_back("caret:" + std::to_string(box->carets[0].caret)); });

    // The listeners are already attached at this point, yet neither the records nor the log below
    // hold an entry for the text set here.
    Place("abcd", 3, 1, 3);
    Send(*box, Char('Z'));
    Send(*box, Key(kKeyLeft));
    Send(*box, Key(kKeyBackspace));

    // Typing Z over the selection makes two records, first the removal of "bc" and then the
    // insertion. The Left key adds none and Backspace adds the third.
    ASSERT_EQ(edits.size(), 3u);
    EXPECT_TRUE(edits[0].removed);
    EXPECT_EQ(edits[0].position, 1);
    // delta is the change in bytes: negative for a removal, positive for an insertion.
    EXPECT_EQ(edits[0].delta, -2);
    EXPECT_EQ(edits[0].text, "bc");
    EXPECT_FALSE(edits[1].removed);
    EXPECT_EQ(edits[1].position, 1);
    EXPECT_EQ(edits[1].delta, 1);
    EXPECT_EQ(edits[1].text, "Z");
    EXPECT_TRUE(edits[2].removed);
    EXPECT_EQ(edits[2].position, 0);
    EXPECT_EQ(edits[2].text, "a");
    // Replacing the selection is two records but one notification, with the text reported before
    // the caret. Left reports the caret alone.
    EXPECT_EQ(log, (std::vector<std::string>{"text:aZd", "caret:2", "caret:1", "text:Zd", "caret:0"}));
}

TEST_F(TextBoxTest, MouseClickDragAndDoubleClick) {
    box->SetText("foo bar\nbaz qux");
    auto mouse = [&](int32_t kind, int32_t x, int32_t y, bool shift = false) {
        Event e = MakeEvent(kind, x, y);
        // A move counts as a drag only while the button is held.
        e.left = kind == kEventMouseMove;
        e.shift = shift;
        return box->DispatchEvent(e);
    };
    // The pointer counts 5 pixels to the right: x 20 + 5 lies in the fourth
    // character (24 to 32).
    EXPECT_TRUE(mouse(kEventLeftDown, 20, 3));
    EXPECT_TRUE(box->IsFocused());
    EXPECT_EQ(box->carets[0].caret, 3u);
    // y 20 lies in the second line (16 to 32) and x 6 + 5 = 11 in its second character, so the
    // caret goes to 8 + 1 = 9. The selection runs from the press at 3.
    mouse(kEventMouseMove, 6, 20);
    EXPECT_EQ(box->carets[0].caret, 9u);
    EXPECT_EQ(box->carets[0].selectionStart, 3u);
    EXPECT_EQ(box->carets[0].selectionEnd, 9u);
    mouse(kEventLeftUp, 6, 20);
    // Past the end of the first line the caret stops before its newline.
    mouse(kEventLeftDown, 300, 0);
    EXPECT_EQ(box->carets[0].caret, 7u);
    // With Shift the caret's old place stays as one end: x 3 + 5 = 8 is the second character, and
    // the selection becomes 1 to 7.
    mouse(kEventLeftDown, 3, 0, true);
    EXPECT_EQ(box->carets[0].selectionStart, 1u);
    EXPECT_EQ(box->carets[0].selectionEnd, 7u);
    // Below the last line: the last line.
    mouse(kEventLeftDown, 20, 500);
    EXPECT_EQ(box->carets[0].caret, 11u);
    // The point hits the blank at 11, which belongs to the word before it, so "baz " is selected
    // from 8 to 12.
    mouse(kEventDoubleClick, 20, 500);
    EXPECT_EQ(box->carets[0].selectionStart, 8u);
    EXPECT_EQ(box->carets[0].selectionEnd, 12u);
    // false tells the caller that the box has not used the event.
    EXPECT_FALSE(mouse(kEventWheelDown, 0, 0));
}

// A field outside a scroll pane, narrower than what is typed into it: the
// text moves left so that the caret stays inside, a click hits what is drawn
// under it, and Home brings the start back.
TEST_F(TextBoxTest, AFieldKeepsItsCaretInViewWhenTheTextIsWiderThanIt) {
    // Room for 15 characters, while 40 are typed, 320 pixels in all.
    box->SetRect({0, 0, 120, 30});
    // The caret is drawn only in the focused box, and the events sent below don't set the focus
    // themselves.
    root->focusedChild = box;
    for (int i = 0; i < 40; ++i) Send(*box, Char(wchar_t('a' + i % 26)));
    auto drawn = [&] {
        painter.calls.clear();
        // Starts the blink cycle anew, so that the caret is in its visible phase when the box is
        // drawn.
        box->blinkWatch.Restart();
        box->Draw();
        const std::vector<PaintCall> texts = painter.Of("text"), caret = painter.Of("rect");
        EXPECT_EQ(texts.size(), 1u);
        EXPECT_EQ(caret.size(), 1u);
        // The fallback values keep a missing paint call from indexing an empty vector; the EXPECTs
        // above have then already failed.
        return std::pair{texts.empty() ? 0.0f : texts[0].x, caret.empty() ? -1.0f : caret[0].x};
    };
    const auto [textX, caretX] = drawn();
    EXPECT_LT(textX, 0.0f) << "40 characters of 8 pixels in a box of 120";
    EXPECT_GT(caretX, 0.0f);
    EXPECT_LT(caretX, 120.0f);
    // Where the caret is drawn, a click puts it back at the end.
    Event click(kEventLeftDown, nullptr);
    // One pixel into the caret, plus the 5 the box adds, lies behind the last character, so the
    // hit is the end of the text.
    click.x = int32_t(caretX) + 1;
    click.y = 5;
    box->DispatchEvent(click);
    EXPECT_EQ(box->carets[0].caret, 40u);
    Send(*box, Key(kKeyHome));
    const auto [homeX, homeCaretX] = drawn();
    EXPECT_EQ(homeCaretX - homeX, 0.0f) << "the caret before the first character";
    EXPECT_GE(homeX, 0.0f);
    // Without the focus the field shows its start.
    Send(*box, Key(kKeyEnd));
    // Draws once with the caret at the end, so that the text has been moved left before the focus
    // goes.
    drawn();
    root->focusedChild = nullptr;
    painter.calls.clear();
    // Called directly because drawn() expects a caret, and an unfocused box paints none.
    box->Draw();
    ASSERT_EQ(painter.Of("text").size(), 1u);
    EXPECT_EQ(painter.Of("text")[0].x, homeX);
}

TEST_F(TextBoxTest, DrawsLinesHintCaretAndSelection) {
    box->SetHintText("Search");
    box->Draw();
    ASSERT_EQ(painter.Of("text").size(), 1u);
    EXPECT_EQ(painter.Of("text")[0].text, "Search");
    EXPECT_TRUE(painter.Of("rect").empty());  // no caret without the focus

    painter.calls.clear();
    // The first line is 3200 pixels wide in a box of 400; of its 400 characters 300 are passed to
    // the painter. With its newline it takes 401 bytes, so "ab" spans 401 to 403.
    box->SetText(std::string(400, 'x') + "\nab");
    root->focusedChild = box;
    // Caret and selection lie in the second line only, hence one caret at y 16 and one selection
    // area.
    box->carets[0] = {401, 401, 403, 0};
    box->blinkWatch.Restart();
    box->Draw();
    const std::vector<PaintCall> texts = painter.Of("text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text.size(), 300u);
    EXPECT_EQ(texts[1].text, "ab");
    EXPECT_EQ(texts[1].y - texts[0].y, 16.0f);
    const std::vector<PaintCall> caret = painter.Of("rect");
    ASSERT_EQ(caret.size(), 1u);
    EXPECT_EQ(caret[0].y, 16.0f);
    EXPECT_EQ(caret[0].h, 16.0f);
    const std::vector<PaintCall> selection = painter.Of("fill");
    ASSERT_EQ(selection.size(), 1u);
    // Two selected characters of 8 pixels.
    EXPECT_EQ(selection[0].w, 16.0f);
    EXPECT_EQ(selection[0].alpha, box->selectionOpacity);
}

TEST_F(TextBoxTest, SelectionColourComesFromTheSelectionStyle) {
    UseSheet("textbox selection { color: #102030; opacity: 0.25; }");
    // A new box is needed, since the one from the fixture has already resolved its style.
    TextBox* styled = new TextBox();
    root->AddChild(styled);
    styled->ApplyStyle();
    // The colour is kept without its alpha byte; the opacity is a value of its own.
    EXPECT_EQ(styled->selectionColour, 0x302010u);
    EXPECT_EQ(styled->selectionOpacity, 0.25f);
    // A style without the two values keeps the defaults.
    UseSheet("textbox { padding: 2px; }");
    TextBox* plain = new TextBox();
    root->AddChild(plain);
    plain->ApplyStyle();
    // Compared with a newly built box, so the check holds whatever the default colour is.
    EXPECT_EQ(plain->selectionColour, TextBox().selectionColour);
    EXPECT_EQ(plain->selectionOpacity, 0.5f);
}

TEST_F(TextBoxTest, SizesAndMarks) {
    box->SetWidthHint(120);
    box->UpdateMinSize();
    // The width comes from the hint, the height from the number of lines: 16 for one, and 48 for
    // the three below.
    EXPECT_EQ(box->minWidth, 120.0f);
    EXPECT_EQ(box->minHeight, 16.0f);
    box->EnableWrap();
    box->SetText("a\nb\nc");
    box->UpdateMinSize();
    EXPECT_EQ(box->minHeight, 48.0f);

    box->SetLineMark(1, 0xFF);
    // The text has three lines, so index 7 names none.
    box->SetLineMark(7, 0xFF);  // ignored
    EXPECT_TRUE(box->lines[1].marked);
    box->ClearLineMarks();
    EXPECT_FALSE(box->lines[1].marked);

    box->SetText("aaa");
    box->MarkWordOccurrences("aa");
    // Occurrences may overlap: "aa" is found in "aaa" at 0 to 2 and again at 1 to 3.
    ASSERT_EQ(box->rangeMarks.size(), 2u);
    EXPECT_EQ(box->rangeMarks[1].start, 1u);
    EXPECT_EQ(box->rangeMarks[1].end, 3u);
    // An empty word matches nothing and removes the marks of the previous call.
    box->MarkWordOccurrences("");
    EXPECT_TRUE(box->rangeMarks.empty());
}

}  // namespace
