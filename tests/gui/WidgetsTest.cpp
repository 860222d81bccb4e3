// Shared widget parts (line breaking, text caches, tooltips) and the basic
// widgets, drawn through the recording painter.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Utf8.h"
#include "gui/GuiTestSupport.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/TextCache.h"
#include "gui/widgets/Tooltip.h"
#include "gui/widgets/WidgetParts.h"
#include "render/fonts/FreetypeFont.h"

namespace fs = std::filesystem;

// Failing span lists print readably (found by argument lookup, so beside
// the type's own namespace, not in this file's unnamed one).
static void PrintTo(const TextSpan& span, std::ostream* out) {
    *out << "[" << span.offset << "+" << span.length << "]";
}

namespace {

const char* kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// Every character of a monospaced face has the same advance, so wrapping
// widths are counted in characters.
class MonoFont {
public:
    MonoFont() {
        // If the face cannot be opened, open stays false and advance stays 0. Tests therefore
        // assert open before they use any width derived from advance.
        open = font.Open(UTF8ToWide(kMono), 16, 0xFFFFFF, false, 0, 0, false, TPoint{0, 0}, 0);
        if (open) advance = font.GetTextWidth("a");
    }
    TFreetypeFont font;
    bool open = false;
    int32_t advance = 0;
};

// MakeEvent is used here with a kind and a position; a key event needs its key code set, so it is
// built by hand.
Event Key(int32_t kind, int32_t key) {
    Event e(kind, nullptr);
    e.key = key;
    return e;
}

}  // namespace

TEST(WrapTextLinesTest, BreaksAtNewlinesBlanksAndTheCharacterThatOverflows) {
    MonoFont mono;
    ASSERT_TRUE(mono.open);
    ASSERT_GT(mono.advance, 0);
    const int32_t a = mono.advance;
    struct Case {
        const char* text;
        int32_t availableChars;  // in advances; the line may hold one more before it overflows
        bool wrap;
        std::vector<TextSpan> expected;
    };
    // Spans are offset and length in the text. A newline counts as part of the line it ends, so
    // "ab\n" gives 0+3, and the empty line after it is reported at offset 2, the newline's own
    // position. In "ab cdefgh" at 4, "ab cd" is five characters and crosses the width, so the line
    // falls back to the blank: 0+3. Then "cdefg" crosses without a blank and is kept whole as 3+5,
    // which leaves "h" as 8+1.
    const std::vector<Case> cases = {
        {"ab\n", 100, true, {{0, 3}, {2, 0}}},
        {"ab\ncd", 100, false, {{0, 3}, {3, 2}}},
        {"", 100, true, {}},
        // No blank: the line ends after the character that crossed the width.
        {"abcdefgh", 3, true, {{0, 4}, {4, 4}}},
        // A blank: the line ends after the last blank, which stays on it.
        {"ab cdefgh", 4, true, {{0, 3}, {3, 5}, {8, 1}}},
        // Wrap off measures nothing.
        {"abcdefgh", 3, false, {{0, 8}}},
    };
    for (const Case& c : cases) {
        // Starts with a junk span, so a call that only appended, or returned early for the empty
        // text without clearing, would fail the comparison.
        std::vector<TextSpan> lines{{99, 99}};
        WrapTextLines(&mono.font, c.text, c.availableChars * a, c.wrap, lines);
        EXPECT_EQ(lines, c.expected) << '"' << c.text << "\" at " << c.availableChars;
    }
}

TEST(WrapTextLinesTest, KeepsAtMost101LinesAndNeverLoopsOnANegativeWidth) {
    std::string text;
    for (int i = 0; i < 150; ++i) text += "line\n";
    std::vector<TextSpan> lines;
    // With wrapping off nothing is measured, which is why a null font will do here.
    WrapTextLines(nullptr, text, 100, false, lines);
    // 101 from the scan and one for the final newline.
    EXPECT_EQ(lines.size(), kMaxWrappedLines + 1);

    MonoFont mono;
    ASSERT_TRUE(mono.open);
    // Every character crosses a width of -5, yet each line still takes the character that crossed.
    // That one character of progress per line is what ends the loop.
    WrapTextLines(&mono.font, "abc", -5, true, lines);
    EXPECT_EQ(lines, (std::vector<TextSpan>{{0, 1}, {1, 1}, {2, 1}}));
}

class TextCacheSkinTest : public GuiTest {};

TEST_F(TextCacheSkinTest, RegistersWhileAliveAndASkinLoadInvalidatesEveryHandle) {
    // Counts are compared with this baseline and not with zero, so caches that are already alive
    // do not disturb the test.
    const size_t before = LiveTextCacheCount();
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/qm_widgets_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // sheet before the skin reads it.
    std::ofstream(folder + "/skin.css") << "label { color: #fff; }\n";
    {
        // The inner block ends the lives of both caches before the last count, which must be back
        // at the baseline.
        TextCache first, second;
        EXPECT_EQ(LiveTextCacheCount(), before + 2);
        ASSERT_NE(first.Prepare(), nullptr);
        second.Prepare();
        EXPECT_EQ(first.valid, 1);
        CssSkin skin;
        skin.SetFolder(folder + "/");
        // Neither cache is handed to the skin, yet loading it has to reset valid on both;
        // otherwise they would go on using text drawn for the old style.
        skin.Load();
        EXPECT_EQ(first.valid, 0);
        EXPECT_EQ(second.valid, 0);
    }
    EXPECT_EQ(LiveTextCacheCount(), before);
    fs::remove_all(folder);
}

// Widgets in a root of 800 x 600, styled by a small sheet with paddings.
class WidgetTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The sheet is in place before the root and the widgets exist, so whatever they look up
        // finds these paddings.
        UseSheet("label { padding: 3px; }\n"
                 "button { padding: 2px; }\n"
                 "tooltip { padding: 4px; }\n");
        root = std::make_unique<BaseContainer>();
        root->Resize(800, 600);
    }
    void TearDown() override {
        // The root goes first, so its widgets are destroyed while the base fixture is still set
        // up.
        root.reset();
        GuiTest::TearDown();
    }
    // Takes a widget made with new and returns it with its own type. Tests do not delete it while
    // it is a child; one that calls RemoveChild deletes it itself.
    template <class T> T* Add(T* widget, GuiRect rect) {
        widget->SetRect(rect);
        root->AddChild(widget);
        return widget;
    }
    // Compares addresses only, so it can also be asked about a tooltip that was never added.
    bool IsPopup(Component* component) {
        auto& popups = root->popups;
        return std::find(popups.begin(), popups.end(), component) != popups.end();
    }

    std::unique_ptr<BaseContainer> root;
};

TEST_F(WidgetTest, TooltipShowsOnThe31stRestingFrameAndHidesWhenThePointerLeaves) {
    Label* label = Add(new Label("text", "help", "label"), {100, 50, 100, 20});
    Event enter = MakeEvent(kEventMouseEnter, 10, 5);
    label->DispatchEvent(enter);
    Event move = MakeEvent(kEventMouseMove, 10, 5);
    label->DispatchEvent(move);
    // Each Draw counts as one resting frame: 30 leave the tooltip hidden and the next one shows
    // it.
    for (int i = 0; i < 30; ++i) label->Draw();
    EXPECT_FALSE(label->shown);
    label->Draw();
    ASSERT_TRUE(label->shown);
    EXPECT_TRUE(IsPopup(&label->tooltip));
    // In root coordinates; the tooltip stays 0 by 0 so hit tests never find it.
    EXPECT_EQ(label->tooltip.GetRect(), (GuiRect{110, 55, 0, 0}));
    // One unit right of and below the tooltip's corner, which is the label's 100, 50 plus the
    // pointer's 10, 5. The hit must still be the label, or the tooltip would take the pointer away
    // from its own holder.
    EXPECT_EQ(root->ComponentAt(111, 56), label);

    Event leave = MakeEvent(kEventMouseLeave, 0, 0);
    label->DispatchEvent(leave);
    EXPECT_FALSE(label->shown);
    EXPECT_FALSE(IsPopup(&label->tooltip));
}

TEST_F(WidgetTest, PointerMovesOfFourUnitsKeepTheRestCountAndFiveRestartIt) {
    Label* label = Add(new Label("text", "help", "label"), {0, 0, 100, 20});
    Event enter = MakeEvent(kEventMouseEnter);
    label->DispatchEvent(enter);
    for (int i = 0; i < 20; ++i) label->Draw();
    // Four units on both axes count as resting, so the 20 frames gathered so far survive.
    Event small = MakeEvent(kEventMouseMove, 4, 4);
    label->DispatchEvent(small);
    EXPECT_EQ(label->restCount, 20);
    // From 4, 4 to 9, 4 is five units on one axis, enough to start again from 0.
    Event large = MakeEvent(kEventMouseMove, 9, 4);
    label->DispatchEvent(large);
    EXPECT_EQ(label->restCount, 0);
    // Had the earlier 20 frames been kept, the 11th of these draws would have been the 31st and
    // shown the tooltip.
    for (int i = 0; i < 30; ++i) label->Draw();
    EXPECT_FALSE(label->shown);
}

TEST_F(WidgetTest, TooltipNearTheRightAndBottomEdgesEndsAtThem) {
    MonoFont mono;
    ASSERT_TRUE(mono.open);
    Tooltip tip;
    root->AddPopup(&tip);
    // The qualified call runs the base version and bypasses any override. The font is assigned
    // after it, so the style cannot replace the one the widths are computed from.
    tip.CssSkinnedObject::ApplyStyle();
    tip.font = &mono.font;
    tip.SetRect({790, 595, 0, 0});
    tip.SetText("tip");
    tip.Layout();
    // Three characters plus the sheet's 4px padding on both sides.
    const int32_t expectedWidth = 3 * mono.advance + 8;
    EXPECT_EQ(tip.boxWidth, expectedWidth);
    EXPECT_EQ(tip.boxHeight, mono.font.lineHeight + tip.lineHeight + 8);
    // The requested corner 790, 595 leaves no room for the box, so Layout moves it back until its
    // right and bottom edges lie on 800 and 600.
    EXPECT_EQ(tip.x, float(800 - tip.boxWidth));
    EXPECT_EQ(tip.y, float(600 - tip.boxHeight));
    // The tooltip lives on the stack and ends before TearDown destroys the root, so the root must
    // drop its pointer to it first.
    root->ForgetComponent(&tip);
}

TEST_F(WidgetTest, DestroyingAHolderWithAShownTooltipTakesItOffTheRoot) {
    Label* label = Add(new Label("text", "help", "label"), {0, 0, 100, 20});
    // Shows the tooltip at once, without the wait for resting frames.
    label->ShowNow();
    ASSERT_TRUE(IsPopup(&label->tooltip));
    // The label leaves the root before it is deleted, but its tooltip is still listed as a popup.
    // Taking it off that list is left to the label's destruction.
    root->RemoveChild(label);
    delete label;
    EXPECT_TRUE(root->popups.empty());
    // The root keeps working without the tooltip.
    root->Draw();
}

TEST_F(WidgetTest, LabelWrapsWhenItGetsAWidthAndDrawsEachLineInsideItsPadding) {
    MonoFont mono;
    ASSERT_TRUE(mono.open);
    auto* label = new Label("");
    root->AddChild(label);
    label->CssSkinnedObject::ApplyStyle();
    label->font = &mono.font;
    label->EnableWordWrap();
    label->SetText("aaa bbb");
    // Width 0 keeps the lines it had (none).
    EXPECT_TRUE(label->lines.empty());
    // Four advances plus 3px padding on each side leave exactly four characters for text. "aaa b"
    // is the fifth character too many, so the line ends after the blank: 0+4, then "bbb" as 4+3.
    label->SetRect({10, 20, float(4 * mono.advance + 6), 40});
    label->ApplyStyle();
    ASSERT_EQ(label->lines, (std::vector<TextSpan>{{0, 4}, {4, 3}}));

    painter.calls.clear();
    // The label is drawn directly and not through the root, so the test sets the origin itself. It
    // is cleared afterwards so that later drawing is not shifted.
    GuiDrawOrigin = {10, 20};
    label->Draw();
    GuiDrawOrigin = {};
    const auto texts = painter.Of("text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "aaa ");
    EXPECT_EQ(texts[1].text, "bbb");
    // Origin 10, 20 plus the padding of 3 gives 13, 23; the second line starts one line step
    // lower.
    EXPECT_EQ(texts[0].x, 13);
    EXPECT_EQ(texts[0].y, 23);
    EXPECT_EQ(texts[1].y, 23 + float(mono.font.lineHeight + label->lineHeight));
    // One text cache per wrapped line.
    EXPECT_EQ(label->caches.size(), 2u);

    label->UpdateMinSize();
    // The minimum height follows the two wrapped lines, while the minimum width below is that of
    // the whole text, seven characters, as if it were not wrapped.
    EXPECT_EQ(label->minHeight, 2 * float(mono.font.lineHeight + label->lineHeight) + 6);
    EXPECT_EQ(label->minWidth, float(7 * mono.advance) + 6);
}

TEST_F(WidgetTest, LabelClicksRunHandlersAndLeavesTheWheelToItsParent) {
    Label* label = Add(new Label("x"), {0, 0, 50, 20});
    int clicks = 0;
    label->click.clickHandlers.push_back([&] { ++clicks; });
    bool ranRegistered = false;
    // The assignment sets the flag and also returns true, so a handler that ran would both leave a
    // trace and claim the event.
    label->AddHandler(-1, [&](Event&) { return ranRegistered = true; });
    label->Disable();
    Event up = MakeEvent(kEventLeftUp);
    EXPECT_TRUE(label->DispatchEvent(up));
    EXPECT_EQ(clicks, 1);  // even when disabled
    Event wheel = MakeEvent(kEventWheelDown);
    // False means not consumed, which lets the parent scroll.
    EXPECT_FALSE(label->DispatchEvent(wheel));
    EXPECT_FALSE(ranRegistered);
}

TEST_F(WidgetTest, LabelWithRightTextKeepsTheRightTextAtTheRightEdge) {
    MonoFont mono;
    ASSERT_TRUE(mono.open);
    auto* label = Add(new LabelWithRightText("Open", "Ctrl+O"), {0, 0, 200, 20});
    label->CssSkinnedObject::ApplyStyle();
    label->font = &mono.font;
    int clicks = 0;
    label->click.clickHandlers.push_back([&] { ++clicks; });
    Event up = MakeEvent(kEventLeftUp);
    Event wheel = MakeEvent(kEventWheelUp);
    EXPECT_TRUE(label->DispatchEvent(up));
    // Unlike a plain Label, this one consumes the wheel, but the wheel does not count as a click.
    EXPECT_TRUE(label->DispatchEvent(wheel));
    EXPECT_EQ(clicks, 1);

    painter.calls.clear();
    label->Draw();
    const auto texts = painter.Of("text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Open");
    EXPECT_EQ(texts[0].x, 3);
    EXPECT_EQ(texts[1].text, "Ctrl+O");
    EXPECT_EQ(texts[1].x, 200 - float(6 * mono.advance) - 3);
    label->UpdateMinSize();
    // The two texts have 4 and 6 characters. To these come a gap of 20 scaled units between them
    // and the padding of 3 on each side.
    EXPECT_EQ(label->minWidth, 20 * GetGuiScale() + float(10 * mono.advance) + 6);
}

TEST_F(WidgetTest, ButtonDropsAHotKeyMarkAndClicksOnlyWhenEnabled) {
    struct Case {
        const char* given;
        const char* stored;
    };
    // One leading & is dropped from "&OK", but the two-character "&a" keeps it. Of "&&x" only the
    // first is removed.
    for (const Case& c : std::vector<Case>{{"&OK", "OK"}, {"&a", "&a"}, {"Save", "Save"}, {"&&x", "&x"}}) {
        Button button(c.given);
        EXPECT_EQ(button.GetText(), c.stored) << c.given;
    }

    Button* button = Add(new Button("Go"), {0, 0, 80, 30});
    int clicks = 0;
    button->click.clickHandlers.push_back([&] { ++clicks; });
    std::vector<int32_t> registered;
    // Registered under -1, this handler receives the button events that the click logic did not
    // take; returning false leaves them unconsumed.
    button->AddHandler(-1, [&](Event& e) {
        registered.push_back(e.kind);
        return false;
    });
    Event up = MakeEvent(kEventLeftUp);
    EXPECT_TRUE(button->DispatchEvent(up));
    EXPECT_EQ(clicks, 1);
    Event down = MakeEvent(kEventLeftDown);
    button->DispatchEvent(down);
    // The enabled click above was consumed before the registered handlers, so only the press was
    // recorded.
    EXPECT_EQ(registered, std::vector<int32_t>{kEventLeftDown});

    // The enable query decides at each draw; a click then goes to the handlers.
    button->click.useEnableQuery = true;
    button->click.enableQuery = [] { return false; };
    // Draw is what runs the query and stores its answer; without it IsEnabled would still give the
    // earlier state.
    button->Draw();
    EXPECT_FALSE(button->IsEnabled());
    button->DispatchEvent(up);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(registered.back(), kEventLeftUp);

    // useEnableQuery is still true, so the draw calls an empty std::function, which throws.
    button->click.enableQuery = nullptr;
    EXPECT_THROW(button->Draw(), std::bad_function_call);
}

TEST_F(WidgetTest, ButtonCentresItsText) {
    MonoFont mono;
    ASSERT_TRUE(mono.open);
    Button* button = Add(new Button("Go"), {0, 0, 81, 31});
    button->CssSkinnedObject::ApplyStyle();
    button->font = &mono.font;
    painter.calls.clear();
    button->Draw();
    const auto texts = painter.Of("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Go");
    // The odd size makes the centre 40.5, 15.5, which shows that the halves are not rounded to
    // whole units.
    EXPECT_EQ(texts[0].x, 40.5f - float(2 * mono.advance / 2));
    EXPECT_EQ(texts[0].y, 15.5f - float(mono.font.lineHeight / 2));
}

TEST_F(WidgetTest, CheckBoxTogglesOnClicksOverItsTextAndOnTheSpaceBar) {
    MonoFont mono;
    ASSERT_TRUE(mono.open);
    CheckBox* box = Add(new CheckBox("ab"), {0, 0, 200, 20});
    box->CssSkinnedObject::ApplyStyle();
    box->font = &mono.font;
    std::vector<int32_t> changes;
    box->changeHandlers.push_back([&](int32_t state) { changes.push_back(state); });
    const int32_t textEnd = 2 * mono.advance;  // no padding for check boxes in this sheet

    // One unit inside the end of the text. The press only sets pressed; the release toggles the
    // state.
    Event down = MakeEvent(kEventLeftDown, textEnd - 1, 5);
    box->DispatchEvent(down);
    EXPECT_TRUE(box->pressed);
    Event up = MakeEvent(kEventLeftUp, textEnd - 1, 5);
    box->DispatchEvent(up);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_FALSE(box->pressed);
    // Beyond the text the box ignores the click.
    Event far = MakeEvent(kEventLeftUp, textEnd + 1, 5);
    box->DispatchEvent(far);
    EXPECT_TRUE(box->IsChecked());

    // The key event carries no position, so the text-width test for clicks does not apply to it.
    Event space = Key(kEventKeyUp, kKeySpace);
    EXPECT_TRUE(box->DispatchEvent(space));
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(changes, (std::vector<int32_t>{1, 0}));

    Event wheel = MakeEvent(kEventWheelUp);
    EXPECT_FALSE(box->DispatchEvent(wheel));
    box->SetChecked(true);
    EXPECT_EQ(changes.size(), 2u);  // setting the state alone notifies nobody
}

TEST_F(WidgetTest, RadioGroupSelectsByClickAndKeepsItsSelectionAcrossOptions) {
    auto* group = Add(new RadioButtonCollector(2), {0, 0, 300, 100});
    std::vector<int32_t> selections;
    group->selectionHandlers.push_back([&](int32_t index) { selections.push_back(index); });
    group->SetOptions("Pick", {L"one", L"two", L"three"});
    ASSERT_EQ(group->GetCount(), 3);
    EXPECT_EQ(group->GetChildren().size(), 4u);  // the title and three buttons
    EXPECT_EQ(group->title->GetText(), "Pick");
    EXPECT_EQ(group->buttons[2]->text, "three");

    Event up = MakeEvent(kEventLeftUp);
    // The release selects the button yet is reported as not consumed.
    EXPECT_FALSE(group->buttons[1]->DispatchEvent(up));
    EXPECT_EQ(group->GetSelection(), 1);
    EXPECT_EQ(selections, std::vector<int32_t>{1});
    EXPECT_TRUE(group->buttons[1]->IsChecked());
    EXPECT_FALSE(group->buttons[0]->IsChecked());

    // Moves the check mark like a click, but the selection handlers stay at one call.
    group->SetSelectionSilently(0);
    EXPECT_EQ(selections.size(), 1u);
    EXPECT_TRUE(group->buttons[0]->IsChecked());
    EXPECT_FALSE(group->buttons[1]->IsChecked());
}

TEST_F(WidgetTest, SettingOptionsTwiceLeavesNoDanglingChild) {
    auto* group = Add(new RadioButtonCollector(1), {0, 0, 300, 100});
    group->SetOptions("First", {L"a", L"b", L"c"});
    // Index 2 exists in both option lists, so the selection can carry over to a button newly made
    // by the second call.
    group->SetSelection(2);
    group->SetOptions("Second", {L"x", L"y", L"z", L"w"});
    // Only live buttons and one title stay children: routing, drawing and
    // the root's teardown walk them.
    std::vector<Component*> expected{group->title};
    expected.insert(expected.end(), group->buttons.begin(), group->buttons.end());
    // Order matters as well: the title first, then the buttons by index.
    EXPECT_EQ(group->GetChildren(), expected);
    EXPECT_EQ(group->GetSelection(), 2);
    EXPECT_TRUE(group->buttons[2]->IsChecked());
    Event move = MakeEvent(kEventMouseMove, 5, 5);
    // Routing and drawing visit the children, so a pointer left from the first set would be used
    // here.
    root->OnEvent(move);
    root->Draw();
}
