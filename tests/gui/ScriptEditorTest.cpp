// The script editor without a device: the function list, the gutter, zoom
// limits, spans following edits, gutter icons, highlight rules and the
// function list's selection. Without an open font every character is 8
// pixels wide and a line 16 pixels high.
#include <gtest/gtest.h>

#include <stdexcept>

#include "gui/Container.h"
#include "gui/skin/CssSkin.h"
#include "gui/widgets/ScriptEditor.h"

namespace {

// A service that records what the editor asks of it.
class RecordingService : public LangInterface {
public:
    explicit RecordingService(std::vector<std::string>* calls) : calls(calls) {}
    std::string InspectAt(int64_t position) override {
        calls->push_back("inspect " + std::to_string(position));
        return "symbol";
    }
    void Reset() override { calls->push_back("reset"); }
    void ParseAndHighlight() override { calls->push_back("parse"); }
    void OnHotkey() override { calls->push_back("hotkey"); }
    void OnMouseReleased() override { calls->push_back("released"); }
    void Autocomplete(int32_t character) override { calls->push_back("complete " + std::to_string(character)); }
    void SetContext(void*) override {}
    void UpdateCursorInfo() override { calls->push_back("cursor"); }
    bool ListsLuaFunctions() const override { return true; }
    std::vector<std::string>* calls;
};

class ScriptEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentSkin(&skin);
        root = std::make_unique<BaseContainer>();
        root->Resize(400, 300);
        editor = new ScriptEditor();
        editor->SetRect({0, 0, 400, 300});
        root->AddChild(editor);
    }
    void TearDown() override {
        root.reset();
        SetCurrentSkin(nullptr);
    }
    bool Send(int32_t kind, int32_t key = 0, bool control = false) {
        Event e(kind, nullptr);
        e.key = key;
        e.control = control;
        return editor->DispatchEvent(e);
    }

    CssSkin skin;
    std::unique_ptr<BaseContainer> root;
    ScriptEditor* editor = nullptr;
};

struct FunctionCase {
    const char* text;
    std::vector<std::pair<std::string, int32_t>> rows;
};

TEST(ScriptEditorFunctions, RowsForDefinitions) {
    const FunctionCase cases[] = {
        {"function a.b:c(x, y) end", {{"c(x, y)", 13}}},
        {"M.draw = function(self) end", {{"M.draw(self)", 0}}},
        {"local function update(a) end", {{"update(a)", 15}}},
        {"run(function(self) end)", {}},
        {"function f(a,\n  b) end", {{"f(a,\n  b)", 9}}},
        // All rows of the first pattern come before those of the second.
        {"t.g = function() end\nfunction h() end", {{"h()", 30}, {"t.g()", 0}}},
        {"", {}},
    };
    for (const FunctionCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::pair<std::string, int32_t>> rows;
        for (const FunctionEntry& entry : FindLuaFunctions(c.text)) rows.push_back({entry.label, entry.position});
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(ScriptEditorTest, FunctionListFollowsTheTextWithALuaService) {
    std::vector<std::string> calls;
    editor->SetText("function a() end");
    EXPECT_EQ(editor->GetFunctionList()->GetCount(), 0) << "no service, no list";
    editor->SetLangInterface(new RecordingService(&calls));
    editor->SetText("function a() end\nfunction b(x) end");
    FunctionDataProvider* list = editor->GetFunctionList();
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_STREQ(list->GetItemText(1), "b(x)");
    EXPECT_THROW(list->GetItemText(2), std::out_of_range);
    EXPECT_EQ(calls, (std::vector<std::string>{"reset", "parse"}));
}

TEST_F(ScriptEditorTest, SelectingOneFunctionMovesTheCaret) {
    std::vector<std::string> calls;
    editor->SetLangInterface(new RecordingService(&calls));
    std::string text;
    for (int i = 0; i < 60; ++i) text += "x = 1\n";
    text += "function late() end\n";
    editor->SetText(text);
    FunctionDataProvider* list = editor->GetFunctionList();
    ASSERT_EQ(list->GetCount(), 1);
    calls.clear();
    list->OnSelectionChanged({0});
    EXPECT_EQ(editor->carets.size(), 1u);
    EXPECT_EQ(editor->carets[0].caret, 60u * 6 + 9);
    EXPECT_EQ(editor->carets[0].selectionStart, editor->carets[0].caret);
    EXPECT_LT(editor->scrollY, 0) << "the line is centred";
    EXPECT_TRUE(editor->IsFocused());
    EXPECT_EQ(calls, std::vector<std::string>{"cursor"});
    list->OnSelectionChanged({0, 0});
    list->OnSelectionChanged({});
    EXPECT_EQ(calls.size(), 1u) << "no or several rows change nothing";
    editor->carets[0].caret = 3;
    EXPECT_THROW(list->OnSelectionChanged({5}), std::out_of_range);
    EXPECT_EQ(editor->carets[0].caret, 3u);
}

TEST(ScriptEditorGutter, MeasuringDigits) {
    const std::pair<size_t, const char*> cases[] = {{1, "00"},     {10, "00"},     {11, "000"},    {100, "000"},
                                                    {101, "0000"}, {1000, "0000"}, {1001, "00000"}};
    for (const auto& [lines, digits] : cases) EXPECT_EQ(GutterMeasureText(lines), digits) << lines;
}

TEST_F(ScriptEditorTest, GutterWidthFollowsTheLineCount) {
    editor->SetText("1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    EXPECT_EQ(editor->lines.size(), 10u);
    EXPECT_EQ(editor->textLeft, 2 * 8 + 30);
    editor->SetText("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11");
    EXPECT_EQ(editor->textLeft, 3 * 8 + 30);
}

TEST_F(ScriptEditorTest, ZoomStaysWithinItsLimits) {
    std::vector<int32_t> sizes;
    editor->fontSizeCallback = [&](int32_t size) { sizes.push_back(size); };
    EXPECT_FALSE(Send(kEventWheelUp)) << "a plain wheel goes to the pane";
    EXPECT_FALSE(Send(kEventWheelDown));
    EXPECT_TRUE(Send(kEventWheelUp, 0, true));
    EXPECT_EQ(editor->GetFontSize(), 17);
    EXPECT_TRUE(Send(kEventWheelDown, 0, true));
    EXPECT_EQ(editor->GetFontSize(), 16);
    editor->fontSize = ScriptEditor::kMaxFontSize;
    EXPECT_FALSE(Send(kEventWheelUp, 0, true));
    EXPECT_EQ(editor->GetFontSize(), 100);
    editor->fontSize = ScriptEditor::kMinFontSize;
    EXPECT_FALSE(Send(kEventWheelDown, 0, true));
    EXPECT_EQ(editor->GetFontSize(), 6);
    EXPECT_EQ(sizes, (std::vector<int32_t>{17, 16}));
}

TEST_F(ScriptEditorTest, SpansFollowEdits) {
    editor->SetText("abc def");
    editor->colourSpans = {{0, 3, 1, -1, 0}, {4, 7, 2, -1, 0}};
    editor->annotationSpans = {{4, 7, 3, 1, "late"}};
    editor->carets[0] = {2, 2, 2, 0};
    Send(kEventText, 'x');
    EXPECT_EQ(editor->GetText(), "abxc def");
    EXPECT_EQ(editor->colourSpans[0].end, 4u) << "an insertion inside a span widens it";
    EXPECT_EQ(editor->colourSpans[1].start, 5u);
    EXPECT_EQ(editor->annotationSpans[0].start, 5u);
    EXPECT_EQ(editor->annotationSpans[0].end, 8u);
    // A removal that swallows a span's start pulls it to the removal's start.
    editor->carets[0] = {6, 3, 6, 0};
    Send(kEventKeyDown, kKeyBackspace);
    EXPECT_EQ(editor->GetText(), "abxef");
    EXPECT_EQ(editor->colourSpans[1].start, 3u);
    EXPECT_EQ(editor->colourSpans[1].end, 5u);
    EXPECT_EQ(editor->colourSpans[0].start, 0u);
    EXPECT_EQ(editor->colourSpans[0].end, 3u);
}

TEST_F(ScriptEditorTest, LineIconsStaySortedAndShareEntries) {
    editor->SetLineIcon(5, "a");
    editor->SetLineIcon(2, "b");
    editor->SetLineIcon(5, "c");
    editor->SetLineIcon(5, "d");
    ASSERT_EQ(editor->lineIcons.size(), 3u);
    EXPECT_EQ(editor->lineIcons[0].line, 2);
    EXPECT_EQ(editor->lineIcons[1].first + editor->lineIcons[1].second, "ac");
    EXPECT_EQ(editor->lineIcons[2].first, "d");
    editor->RemoveLineIcon("a");
    editor->SetLineIcon(5, "e");
    EXPECT_EQ(editor->lineIcons[1].first + editor->lineIcons[1].second, "ec") << "a freed slot is reused";
    editor->RemoveLineIcon("d");
    EXPECT_EQ(editor->lineIcons.size(), 2u) << "an entry with both slots free goes";
    editor->RemoveLineIcon("");
    EXPECT_TRUE(editor->lineIcons.empty());
}

TEST_F(ScriptEditorTest, HighlightRulesColourMatchesWithoutOverlaps) {
    skin.SetValue("kw", 0x0000FF);
    skin.SetValue("word", 0x00FF00);
    editor->highlightRules = {{"\\bif\\b", "kw"}, {"[a-z]+", "word"}, {"(", "word"}, {"x*", "missing"}};
    editor->SetText("if ab");
    // "x*" matches empty everywhere: one empty span per character, dropped as overlaps.
    ASSERT_GE(editor->colourSpans.size(), 2u);
    EXPECT_EQ(editor->colourSpans[0].start, 0u);
    EXPECT_EQ(editor->colourSpans[0].colour, 0x0000FFu);
    const ColorSpan& last = editor->colourSpans.back();
    EXPECT_EQ(last.start, 3u);
    EXPECT_EQ(last.end, 5u);
    EXPECT_EQ(last.colour, 0x00FF00u);
}

TEST(ScriptEditorMatching, BadPatternsAndBadTextEndQuietly) {
    int matches = 0;
    CollectRegexMatches("(unclosed", "text", [&](const int*, int) { ++matches; });
    EXPECT_EQ(matches, 0);
    CollectRegexMatches("", "abc", [&](const int*, int) { ++matches; });
    EXPECT_EQ(matches, 3) << "an empty match moves on by one character";
    // Invalid UTF-8 around a match: offsets are those of the original bytes.
    std::vector<int> starts;
    CollectRegexMatches("é", "\xff\xc3\xa9\xc3", [&](const int* v, int) { starts.push_back(v[0]); });
    EXPECT_EQ(starts, std::vector<int>{1});
    std::vector<ColorSpan> spans = {{0, 5, 1, -1, 0}, {5, 6, 2, -1, 0}, {6, 9, 3, -1, 0}, {3, 4, 4, -1, 0}};
    RemoveOverlappingSpans(spans);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[1].colour, 3u);
}

TEST_F(ScriptEditorTest, ServiceCallsAndAnnotations) {
    std::vector<std::string> calls;
    editor->SetLangInterface(new RecordingService(&calls));
    editor->SetText("ab");
    calls.clear();
    editor->Focus();
    editor->carets[0] = {2, 2, 2, 0};
    Send(kEventText, 'c');
    EXPECT_EQ(calls, (std::vector<std::string>{"parse", "cursor", "complete 99"}));
    calls.clear();
    // Enter comes as the window sends it: the key, which types nothing, then
    // its carriage return.
    Send(kEventKeyDown, kKeyReturn);
    EXPECT_EQ(editor->GetText(), "abc");
    Send(kEventText, 13);
    EXPECT_EQ(editor->GetText(), "abc\n");
    EXPECT_EQ(calls.back(), "complete 13") << "Enter reaches the service as a carriage return";
    calls.clear();
    Send(kEventKeyUp, kKeyF1 + 10);
    Send(kEventLeftUp);
    EXPECT_EQ(calls, (std::vector<std::string>{"hotkey", "released"}));
    int hooked = 0;
    editor->keyHook = [&](Event&) { return ++hooked > 1; };
    EXPECT_TRUE(Send(kEventText, 'z'));
    EXPECT_EQ(editor->GetText(), "abc\n") << "the key hook consumed it";
    editor->keyHook = nullptr;
    editor->eventFilter = [](Event& e) { return e.kind != kEventText; };
    EXPECT_FALSE(Send(kEventText, 'z'));
    EXPECT_EQ(editor->GetText(), "abc\n");
    editor->eventFilter = nullptr;

    editor->annotationSpans = {{0, 2, 1, 1, "first"}, {2, 3, 1, 1, "second"}};
    EXPECT_EQ(editor->GetAnnotationAt(46 + 8, 4), "first");
    EXPECT_EQ(editor->GetAnnotationAt(46 + 2 * 8 + 1, 4), "second");
    EXPECT_EQ(editor->QueryAt(46, 4), "symbol");
}

TEST_F(ScriptEditorTest, InvalidUtf8IsEditedAndDrawnSafely) {
    std::vector<std::string> calls;
    editor->SetLangInterface(new RecordingService(&calls));
    editor->highlightRules = {{"[a-z]+", "word"}};
    editor->SetText(std::string("a\xff\xc3 function f(\xe2\x82) end\xf0"));
    ASSERT_EQ(editor->GetFunctionList()->GetCount(), 1);
    EXPECT_EQ(std::string(editor->GetFunctionList()->GetItemText(0)), "f(\xe2\x82)");
    editor->colourSpans.push_back({0, 100, 1, -1, 0});
    editor->annotationSpans.push_back({50, 120, 1, 1, "past the end"});
    editor->carets[0] = {editor->GetText().size(), 0, 0, 0};
    for (int i = 0; i < 5; ++i) Send(kEventKeyDown, kKeyBackspace);
    Send(kEventText, 0xE9);
    EXPECT_EQ(editor->GetText(), std::string("a\xff\xc3 function f(\xe2\x82)\xc3\xa9"));
    EXPECT_EQ(editor->GetFunctionList()->GetCount(), 1);
    EXPECT_LE(editor->carets[0].caret, editor->GetText().size());
    // Spans left past the end by the edits are drawn clipped to the text.
    editor->Draw();
    EXPECT_EQ(root->GetClipStack().size(), 0u);
}

}  // namespace
