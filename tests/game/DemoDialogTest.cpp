// The demo's conversation with Wren, played with the mouse: a click on her
// starts it, the options show in Quill's dialog area on their panel, the
// arrow under the mouse lights up and scrolls, and clicked options run
// their line and answer and go on in the next, the same or the upper
// dialog, or end it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "DemoPlayTest.h"
#include "base/Utf8.h"
#include "game/actions/DialogState.h"

namespace {

class DemoDialog : public DemoPlayTest {
public:
    static TDialogState& Options() { return *GameControl->GetDialogState(); }
    static std::string RunningDialog() {
        const TQulObjRef dialog = GameControl->GetGame()->GetGameObject().GetLink(NameId::GameDialog);
        return dialog.IsEmpty() ? std::string("-") : ToUTF8(dialog.GetName().ToWide());
    }
    static bool Used(const wchar_t* option) { return Find(option, eDialogParts).GetBool(NameId::DialogPartUsed); }
    // The middle of the first visible line of the option with that text.
    static TPoint OptionAt(const std::wstring& text) {
        TDialogState& options = Options();
        for (int32_t i = 0; i < options.GetLineCount(); ++i) {
            const TRect& r = options.GetLineRect(i);
            if (options.GetLineText(i) == text && r.y >= options.GetArea().y)
                return TPoint{r.x + r.width / 2, r.y + r.height / 2};
        }
        return TPoint{-1, -1};
    }
    // The average colour of a rectangle of the last frame.
    static std::vector<int> MeanColour(int x, int y, int width, int height) {
        const std::vector<uint8_t> rgba = FramePixels(x, y, width, height);
        std::vector<int> sum(3, 0);
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            for (int c = 0; c < 3; ++c) sum[c] += rgba[i + c];
        const int count = width * height;
        for (int& c : sum) c /= count > 0 ? count : 1;
        return sum;
    }
};

TEST_F(DemoDialog, TheMouseLeadsThroughWrensDialogAndItsScrollArrows) {
    ScopedEnv offscreen("SDL_VIDEODRIVER", "offscreen");
    // Wren stands right of the house; the lawn spot lies under the dialog's
    // panel, away from its lines.
    const TPoint wren{580, 290}, downArrow{620, 340}, lawn{480, 336};
    std::vector<std::string> dialogs;
    std::vector<std::wstring> shown;
    bool couldScrollDown = false, hovered = false, scrolledUpPossible = false;
    std::vector<int> arrowDim, arrowLit, panel, background;
    int32_t scrolled = -1, activeOption = -2;
    bool houseUsedUp = false, houseLineUsedBit = false, byeUsed = false, whoUsed = true, byeUsedAfterLoad = true;
    std::vector<std::wstring> reloaded;
    auto record = [&] { dialogs.push_back(RunningDialog()); };
    auto click = [](TPoint at) { DemoPlayTest::ClickDown(at.x, at.y); };
    auto release = [](TPoint at) { DemoPlayTest::ClickUp(at.x, at.y); };
    TPoint target;
    auto running = [](const char* name) { return [name] { return RunningDialog() == name; }; };
    auto always = [] { return true; };
    const std::vector<TDemoStep> steps = {
        // A click while the greeting stands would skip it, not reach Wren.
        {"garden shown, greeted",
         [] { return GameControl->GetCurrentScene() != nullptr && !GameControl->Texts().IsCurrentTextShown(); },
         [&] { background = MeanColour(lawn.x, lawn.y, 8, 8); }},
        {"click Wren", always, [&] { click(wren); }},
        {"release", always, [&] { release(wren); }},
        {"chat shown", running("Chat"),
         [&] {
             record();
             for (int32_t i = 0; i < Options().GetLineCount(); ++i) shown.push_back(Options().GetLineText(i));
             couldScrollDown = Options().CanScrollDown();
         }},
        {"chat drawn", always,
         [&] {
             arrowDim = MeanColour(614, 334, 8, 4);
             panel = MeanColour(lawn.x, lawn.y, 8, 8);
             MoveTo(downArrow);
             // A quick save in the middle of the conversation.
             Press(SDLK_F5);
         }},
        {"lit arrow drawn", always,
         [&] {
             hovered = Options().IsScrollDownHovered();
             arrowLit = MeanColour(614, 334, 8, 4);
             click(downArrow);
         }},
        {"scroll", always, [&] { release(downArrow); }},
        {"scrolled", always,
         [&] {
             scrolled = Options().GetDialogScrollPosition();
             scrolledUpPossible = Options().CanScrollUp();
             // The arrow is no longer under the mouse once it moves off.
             target = OptionAt(L"What about the house?");
             MoveTo(target);
         }},
        {"highlight", always,
         [&] {
             activeOption = Options().GetDialogActiveOption();
             click(target);
         }},
        {"choose the house", always, [&] { release(target); }},
        {"house shown", running("House"),
         [&] {
             record();
             target = OptionAt(L"Who lives there?");
             MoveTo(target);
             click(target);
         }},
        // Soon after the last click: this one comes as a double click.
        {"ask", always, [&] { release(target); }},
        {"answered", running("-"), [&] { record(); }},
        {"house again", running("House"),
         [&] {
             record();
             target = OptionAt(L"Let us talk about something else.");
             MoveTo(target);
             click(target);
         }},
        {"back up", always, [&] { release(target); }},
        {"chat again", running("Chat"),
         [&] {
             record();
             houseUsedUp = IsDialogPartUsedUp(Find(L"House", eDialogParts));
             for (int32_t i = 0; i < Options().GetLineCount(); ++i)
                 if (Options().GetLineText(i) == L"What about the house?") houseLineUsedBit = Options().IsLineUsed(i);
             // The list was built afresh: the last option is scrolled away.
             Options().SetActiveOption(3);
             target = OptionAt(L"Goodbye.");
             MoveTo(target);
             click(target);
         }},
        {"goodbye", always, [&] { release(target); }},
        {"answered", running("-"), [&] { record(); }},
        {"ended",
         [] {
             return GameControl->Actions().FindRunningAction(
                        GameControl->GetGame()->GetGameObject().GetLink(NameId::GameDialogAction)) == nullptr;
         },
         [&] {
             record();
             byeUsed = Used(L"Bye");
             whoUsed = Used(L"Who");
             Press(SDLK_F9);
         }},
        // The quick save brings the conversation back with its options.
        {"loaded", running("Chat"),
         [&] {
             record();
             for (int32_t i = 0; i < Options().GetLineCount(); ++i) reloaded.push_back(Options().GetLineText(i));
             byeUsedAfterLoad = Used(L"Bye");
         }},
    };
    std::string stuck;
    EXPECT_EQ(RunSteps({"-w"}, steps, stuck), kExitOk);
    const std::string log = Log();
    ASSERT_EQ(stuck, "") << "waited in vain for: " << stuck << "\n" << log;

    // Three of the four options fit; the arrow shows that more follow.
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"Who are you?", L"What about the house?",
                                                L"Is that your smoke over the roof?", L"Goodbye."}));
    EXPECT_TRUE(couldScrollDown);
    EXPECT_TRUE(hovered);
    EXPECT_EQ(scrolled, 1);
    EXPECT_TRUE(scrolledUpPossible);
    EXPECT_EQ(activeOption, 1);
    // The lit arrow is gold, the dim one grey; the panel darkens the lawn.
    ASSERT_EQ(arrowLit.size(), 3u);
    EXPECT_GT(arrowLit[0], 200) << arrowLit[0] << " " << arrowLit[1] << " " << arrowLit[2];
    EXPECT_LT(arrowLit[2], 140);
    ASSERT_EQ(arrowDim.size(), 3u);
    EXPECT_LT(std::abs(arrowDim[0] - 150), 20) << arrowDim[0] << " " << arrowDim[1] << " " << arrowDim[2];
    EXPECT_LT(std::abs(arrowDim[2] - 130), 20);
    ASSERT_EQ(panel.size(), 3u);
    EXPECT_LT(panel[1], background[1] - 40) << panel[1] << " vs the lawn's " << background[1];

    // Next dialog, the same again after an answer, the upper one, the end.
    EXPECT_EQ(dialogs, (std::vector<std::string>{"Chat", "House", "-", "House", "Chat", "-", "-", "Chat"})) << log;
    EXPECT_TRUE(houseUsedUp);
    EXPECT_TRUE(houseLineUsedBit);
    EXPECT_TRUE(byeUsed);
    EXPECT_FALSE(whoUsed);
    EXPECT_EQ(reloaded, shown);
    EXPECT_FALSE(byeUsedAfterLoad);
}

}  // namespace
