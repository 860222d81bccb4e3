// Dialogs in a root without a device: title height from the style, edge and
// title dragging with their clamps, the close button and Escape.
#include <memory>
#include <string>
#include <vector>

#include "gui/GuiTestSupport.h"
#include "gui/Sizer.h"
#include "gui/widgets/CssContainer.h"
#include "gui/widgets/Dialog.h"

namespace {

// Checks a dialog's layout, dragging and closing by handing it made-up events directly, so no
// window or renderer takes part. Each test starts from a dialog at 100,100 of 600 x 400 that the
// root holds as a popup. Send builds and dispatches one event, Drag strings four of them into a
// gesture, and the tests then compare the dialog's rectangle, its callback's results and the
// root's popup list. Event positions are in the dialog's own coordinates, while its rectangle is
// in the root's.
constexpr const char* kSheet = "dialog { padding: 4px; } dialogtitle { height: 24px; } "
                               "close { right: 4px; top: 4px; width: 16px; height: 16px; }";

class DialogTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        UseSheet(kSheet);
        root = std::make_unique<BaseContainer>();
        root->Resize(1600, 1200);
        dialog = new Dialog();
        dialog->SetRect({100, 100, 600, 400});
        root->AddPopup(dialog);
        // Sets the rectangle once more so that the tests start from it whatever AddPopup did to
        // the position or size.
        dialog->SetRect({100, 100, 600, 400});
        dialog->ApplyStyle();
    }
    void TearDown() override {
        root.reset();
        GuiTest::TearDown();
    }
    bool Send(int32_t kind, int32_t px, int32_t py, int32_t key = 0) {
        Event e = MakeEvent(kind, px, py);
        e.key = key;
        // Each mouse move reports the left button as held, even the first one in Drag that comes
        // before the press; other kinds leave it false.
        e.left = kind == kEventMouseMove;
        return dialog->DispatchEvent(e);
    }
    void Drag(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
        Send(kEventMouseMove, fromX, fromY);
        Send(kEventLeftDown, fromX, fromY);
        Send(kEventMouseMove, toX, toY);
        Send(kEventLeftUp, toX, toY);
    }

    std::unique_ptr<BaseContainer> root;
    Dialog* dialog = nullptr;
};

TEST_F(DialogTest, TitleHeightComesFromTheTitleStyle) {
    EXPECT_EQ(dialog->titleHeight, 24);
    EXPECT_EQ(dialog->GetTitle(), "Dialog");
    // The content sits below the title inside the padding.
    dialog->SetContentSizer(new AlignSizer(0));
    dialog->ApplyStyle();
    // 4 of left padding; 24 of title plus 4 of padding give y 28. The width is 600 - 2 * 4 = 592
    // and the height 400 - 24 - 2 * 4 = 368.
    EXPECT_EQ(dialog->GetContent()->GetRect(), (GuiRect{4, 28, 592, 368}));

    UseSheet("dialog { padding: 4px; }");
    Dialog* plain = new Dialog();
    root->AddPopup(plain);
    plain->ApplyStyle();
    EXPECT_EQ(plain->titleHeight, 0);
}

TEST_F(DialogTest, DraggingEdgesAndTitleClamps) {
    struct Case {
        const char* name;
        int32_t fromX, fromY, toX, toY;
        GuiRect want;
    };
    // A dragged edge lands on the pointer itself: the bottom edge grabbed at 398 and dropped at
    // 500 gives a height of 500, not 502. The top edge keeps the bottom at 500, so dropping it at
    // 390 stops at y 200 with the minimum height of 300. The title moves by the pointer's travel,
    // here 10 and 20.
    const std::vector<Case> cases = {
        {"bottom edge to 120", 300, 398, 300, 120, {100, 100, 600, 300}},
        {"bottom edge grows", 300, 398, 300, 500, {100, 100, 600, 500}},
        // 80 wide becomes 100 with the right edge kept, then 300 by the
        // common minimum: the right edge moves out by 200.
        {"left edge to 80", 1, 200, 520, 200, {600, 100, 300, 400}},
        {"left edge", 1, 200, 50, 200, {150, 100, 550, 400}},
        {"right edge", 598, 200, 150, 200, {100, 100, 300, 400}},
        {"top edge", 300, 1, 300, 50, {100, 150, 600, 350}},
        {"top edge past the minimum", 300, 1, 300, 390, {100, 200, 600, 300}},
        {"title moves", 300, 10, 310, 30, {110, 120, 600, 400}},
    };
    for (const Case& c : cases) {
        // The rows share one dialog, so each has to undo the rectangle left by the row before.
        dialog->SetRect({100, 100, 600, 400});
        Drag(c.fromX, c.fromY, c.toX, c.toY);
        EXPECT_EQ(dialog->GetRect(), c.want) << c.name;
        EXPECT_EQ(dialog->dragMode, Dialog::kDragNone) << c.name;
    }
}

TEST_F(DialogTest, FitToContentFollowsTheContentAndCannotBeResized) {
    dialog->SetFitToContent();
    dialog->ApplyStyle();
    // No content sizer: the title and the paddings only.
    EXPECT_EQ(dialog->height, 32.0f);
    dialog->SetRect({100, 100, 600, 32});
    // In a dialog 32 high, which is 24 of title and 4 + 4 of padding, y 31 lies on the bottom edge
    // that would otherwise start a resize.
    Drag(300, 31, 300, 300);
    EXPECT_EQ(dialog->height, 32.0f);
    Drag(1, 20, 200, 20);
    EXPECT_EQ(dialog->width, 600.0f);
}

TEST_F(DialogTest, CloseButtonCallsTheCallbackOnceAndRemovesTheDialog) {
    std::vector<bool> results;
    dialog->closeCallback = [&](bool result) { results.push_back(result); };
    // The close button: 16 x 16, 4 from the right and the top.
    const GuiRect button = dialog->CloseButtonRect();
    // 600 - 4 - 16 = 580 for the left side of the button.
    EXPECT_EQ(button, (GuiRect{580, 4, 16, 16}));
    Send(kEventMouseMove, 585, 10);
    EXPECT_TRUE(Send(kEventLeftDown, 585, 10));
    EXPECT_TRUE(results.empty());  // closing happens on release
    EXPECT_TRUE(Send(kEventLeftUp, 585, 10));
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(root->IsPopup(dialog));
    // Escape before the deletion does not call the owner again.
    dialog->Close(true);
    EXPECT_EQ(results, std::vector<bool>{false});
    // The dialog waits in this list as a live object, which is why Close could be called on it a
    // second time; that call must not queue it twice.
    EXPECT_EQ(root->pendingDeletions.size(), 1u);
}

TEST_F(DialogTest, EscapeClosesOnlyAClosableDialog) {
    int calls = 0;
    dialog->closeCallback = [&](bool) { ++calls; };
    dialog->SetClosable(false);
    dialog->SetContentSizer(new AlignSizer(0));
    dialog->ApplyStyle();
    int contentPresses = 0;
    // The comma expression counts the press and returns true.
    dialog->GetContent()->AddHandler(kEventLeftDown, [&](Event&) { return ++contentPresses, true; });
    Send(kEventKeyUp, 0, 0, kKeyEscape);
    // The close button does nothing; presses below the title reach the content.
    Send(kEventMouseMove, 585, 10);
    Send(kEventLeftDown, 585, 10);
    Send(kEventLeftUp, 585, 10);
    Send(kEventMouseMove, 585, 30);
    Send(kEventLeftDown, 585, 30);
    Send(kEventLeftUp, 585, 30);
    // Neither Escape nor the click at 585,10, inside the button's rectangle, got through. The
    // click at y 30 is below the 24 of title and the 4 of padding, so it is the one press the
    // content counts.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(contentPresses, 1);
    EXPECT_TRUE(root->IsPopup(dialog));

    dialog->SetClosable(true);
    EXPECT_TRUE(Send(kEventKeyUp, 0, 0, kKeyEscape));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(root->IsPopup(dialog));
}

TEST_F(DialogTest, AddCenteredAndShowModalCentre) {
    Dialog* centred = new Dialog();
    centred->SetRect({0, 0, 400, 200});
    // Centred in 1600 x 1200, a 400 x 200 dialog goes to (1600 - 400) / 2 = 600 and (1200 - 200) /
    // 2 = 500.
    AddCentered(root.get(), centred);
    EXPECT_EQ(centred->x, 600.0f);
    EXPECT_EQ(centred->y, 500.0f);
    Dialog* modal = new Dialog();
    bool closed = false;
    modal->ShowModal(root.get(), [&](bool result) { closed = result; });
    EXPECT_TRUE(root->HasModalPopup());
    // No rectangle was set for this one: x 500 in a root 1600 wide means that it is 600 wide by
    // itself.
    EXPECT_EQ(modal->x, 500.0f);
    modal->Close(true);
    EXPECT_TRUE(closed);
}

}  // namespace
