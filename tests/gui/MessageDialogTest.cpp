// Message and option dialogs answering through their callbacks and going
// away once, and the progress and status bars' drawing and texts.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gui/GuiTestSupport.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/MessageDialog.h"

namespace {

class MessageDialogTest : public RootedGuiTest {
protected:
    void TearDown() override {
        // The texts are static and shared by every dialog in the process, so they are emptied for
        // the next test, one of which expects a new dialog's button to be blank.
        MessageDialog::SetButtonTexts("", "", "");
        RootedGuiTest::TearDown();
    }
    // Sends a release straight to the button, past the root, with no press before it: the buttons
    // act on the release.
    static void Click(Button* button) {
        Event up = MakeEvent(kEventLeftUp);
        button->DispatchEvent(up);
    }
    // Any event of a kind other than 0, 1 and 18 runs the deferred deletions.
    void Tick() {
        Event move = MakeEvent(kEventMouseMove, 1, 1);
        root->DispatchEvent(move);
    }
};

TEST_F(MessageDialogTest, YesAnswersOneAndTheDialogIsDeletedOnceLater) {
    MessageDialog::SetButtonTexts("OK", "Yes", "No");
    auto* dialog = new MessageDialog("Really?", "Question", true);
    std::vector<bool> results;
    ShowDialogSmall(dialog, root.get(), [&results](bool result) { results.push_back(result); });
    EXPECT_TRUE(root->IsPopup(dialog));
    EXPECT_TRUE(root->HasModalPopup());
    EXPECT_EQ(dialog->GetName(), "messagedialog");
    EXPECT_EQ(dialog->GetTitle(), "Question");
    EXPECT_EQ(dialog->GetSize(), std::make_pair(400.0f, 200.0f));
    // (800 - 400) / 2 = 200, from the root's width and the dialog's.
    EXPECT_EQ(dialog->x, 200);  // centred
    EXPECT_EQ(dialog->message->GetText(), "Really?");
    EXPECT_TRUE(dialog->message->wordWrap);
    ASSERT_EQ(dialog->buttons.size(), 2u);
    EXPECT_EQ(dialog->buttons[0]->GetText(), "Yes");
    EXPECT_EQ(dialog->buttons[1]->GetText(), "No");

    Click(dialog->buttons[0]);
    EXPECT_EQ(results, std::vector<bool>{true});
    // The dialog leaves the popups at once but is not yet deleted, as its own button is still
    // handling the event at that moment. That is also why it can be closed again below.
    EXPECT_FALSE(root->IsPopup(dialog));
    // A second close (the button twice, or Escape after it) changes nothing.
    dialog->Close(false);
    EXPECT_EQ(results, std::vector<bool>{true});
    // One entry exactly: a second would delete the dialog twice. After the tick the pointer must
    // not be used.
    EXPECT_EQ(std::count(root->pendingDeletions.begin(), root->pendingDeletions.end(), dialog), 1);
    Tick();
    EXPECT_TRUE(root->pendingDeletions.empty());
}

TEST_F(MessageDialogTest, ButtonTextsAreReadWhenADialogIsBuilt) {
    // Passing false builds a dialog with a single button instead of the Yes and No pair. Its text
    // is copied at construction, so setting the texts later leaves it blank.
    auto before = std::make_unique<MessageDialog>("m", "t", false);
    ASSERT_EQ(before->buttons.size(), 1u);
    EXPECT_EQ(before->buttons[0]->GetText(), "");
    MessageDialog::SetButtonTexts("OK", "Yes", "No");
    EXPECT_EQ(before->buttons[0]->GetText(), "");
    MessageDialog after("m", "t", false);
    EXPECT_EQ(after.buttons[0]->GetText(), "OK");
    // Edges do not resize a message dialog.
    Event press = MakeEvent(kEventLeftDown, 1, 300);
    after.DispatchEvent(press);
    EXPECT_EQ(after.dragMode, Dialog::kDragNone);
}

TEST_F(MessageDialogTest, AnOptionDialogSkipsEmptyOptionsAndReportsTheChoice) {
    auto* dialog = new OptionDialog("Pick", "Options", "A", "", "C", "D");
    ASSERT_EQ(dialog->buttons.size(), 3u);
    EXPECT_EQ(dialog->buttons[1]->GetText(), "C");
    // A value the dialog does not start with, so a callback that never ran cannot pass for one
    // that saw -1.
    int32_t seenChoice = -5;
    bool seenResult = false;
    ShowDialogLarge(dialog, root.get(), [&, dialog](bool result) {
        // Reads the choice from the dialog itself, so the dialog has to store it before it runs
        // the callback.
        seenChoice = dialog->choice;
        seenResult = result;
    });
    EXPECT_EQ(dialog->GetSize(), std::make_pair(600.0f, 600.0f));
    EXPECT_EQ(dialog->choice, -1);
    Click(dialog->buttons[1]);
    // The choice counts the options as they were passed, empty ones included. The buttons are A, C
    // and D, so button 1 is C, which was option 2.
    EXPECT_EQ(seenChoice, 2);
    EXPECT_TRUE(seenResult);
    Tick();
}

TEST_F(MessageDialogTest, AProgressBarFillsItsShareOfTheWidth) {
    ProgressBar bar;
    bar.width = 200;
    EXPECT_EQ(bar.minHeight, 20);
    EXPECT_TRUE(bar.minSizeFixed);
    struct Case {
        int32_t maximum, value;
        float filled;
    };
    // 10 of 50 fills 200 * 10 / 50 = 40. Values outside the range are clamped, so 60 fills the
    // whole width and -5 nothing. A maximum of 0 must not be divided by: any value above 0 counts
    // as full and 0 as empty.
    for (const Case& c : {Case{50, 10, 40}, Case{50, 60, 200}, Case{50, -5, 0}, Case{0, 3, 200}, Case{0, 0, 0}}) {
        bar.SetMaximum(c.maximum);
        bar.SetValue(c.value);
        EXPECT_FLOAT_EQ(bar.FilledWidth(), c.filled) << c.maximum << " " << c.value;
    }
}

TEST_F(MessageDialogTest, AStatusBarCutsLongTextsAndGrowsItsFields) {
    StatusBar bar;
    EXPECT_EQ(bar.minHeight, 20);
    EXPECT_EQ(bar.colour, -1);
    // Exactly at the limit of 300 bytes, so it is kept whole; one more byte brings the cut and the
    // dots.
    const std::string exact(300, 'x');
    bar.SetText(exact);
    EXPECT_EQ(bar.GetText(), exact);
    bar.SetText(exact + "y");
    EXPECT_EQ(bar.GetText(), exact + "...");
    // A character across the limit is left out whole.
    bar.SetText(std::string(299, 'x') + "\xC3\xA9");
    // The last character takes two bytes in UTF-8, numbers 300 and 301. Cutting at 300 would split
    // it, so the cut moves back to 299.
    EXPECT_EQ(bar.GetText(), std::string(299, 'x') + "...");

    bar.SetFieldText(3, "four");
    ASSERT_EQ(bar.fieldTexts.size(), 4u);
    EXPECT_EQ(bar.fieldTexts[0], "");
    EXPECT_EQ(bar.fieldTexts[3], "four");
    EXPECT_EQ(bar.fieldCaches.size(), 4u);
    bar.ClearFields();
    EXPECT_TRUE(bar.fieldTexts.empty());
    // Clearing drops the texts but keeps the caches, so the two vectors may differ in length
    // afterwards.
    EXPECT_EQ(bar.fieldCaches.size(), 4u);

    bar.SetColor(0x336699);
    bar.SetRect({0, 0, 100.7f, 20});
    GuiDrawOrigin = {10.5f, 5};
    bar.Draw();
    GuiDrawOrigin = {0, 0};
    const auto fills = painter.Of("fill");
    ASSERT_EQ(fills.size(), 1u);
    // Fractions are cut off, not rounded: 10.5 becomes 10 and 100.7 becomes 100.
    EXPECT_EQ(fills[0].x, 10);
    EXPECT_EQ(fills[0].w, 100);
    EXPECT_EQ(fills[0].colour, 0x336699u);
}

}  // namespace
