// The widget demo window drawn on the headless Mesa context and driven by
// SDL events pushed onto SDL's queue: a tooltip on its frame, a message
// dialog answering through its callback and going away later, the wheel and
// a dragged thumb scrolling a pane, read back from the frames' pixels.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "gui/Container.h"
#include "gui/SdlInput.h"
#include "gui/GuiDrawSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/skin/CssSkin.h"
#include "gui/widgets/CssContainer.h"
#include "gui/widgets/DemoWindow.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/ListBox.h"
#include "gui/widgets/MessageDialog.h"
#include "gui/widgets/Notebook.h"
#include "gui/widgets/ScrollBar.h"
#include "gui/widgets/ScrollPane.h"
#include "gui/widgets/SimpleComponents.h"
#include "render/RenderTestSupport.h"
#include "render/pictures/Picture.h"
#include "render/pictures/PictureRenderer.h"

namespace {

// Plays a user at the demo window: helpers push SDL events, deliver them to the root at once, and
// the tests check both the widgets' state and the drawn pixels. Input changes state straight away,
// but pixels change only with the next Frame, so a test draws between acting and reading.
// Positions are worked out from the widgets through At and Centre, which keeps most clicks
// independent of the exact layout. The fixture builds a new window for each test on the root and
// skin that the base class sets up.
constexpr int32_t kWidth = 640, kHeight = 480;

class GuiDemoTest : public SkinnedRendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        // A failed ASSERT in a called function leaves only that function, so SetUp has to check
        // and stop by itself before it uses what was not created.
        if (HasFatalFailure()) return;
        StartGui(kWidth, kHeight);
        if (HasFatalFailure()) return;
        demo = BuildGuiDemoWindow(root.get(), skin.GetFolder(), kWidth, kHeight);
        // Drops whatever SDL queued during start-up; otherwise the first Deliver would pass it to
        // the root along with the test's own event.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // The demo object goes while the root and the skin still exist; the base class takes those
        // down afterwards.
        demo.reset();
        MessageDialog::SetButtonTexts("", "", "");
        SkinnedRendererTest::TearDown();
    }
    // Draws a frame; the pixels stay readable in the render target until the
    // next one.
    void Frame() {
        // Ends the previous frame's scene rather than its own, so the new scene is still open when
        // a test reads its pixels.
        renderer->EndScene(false, true);
        renderer->BeginScene(true, 0);
        root->Draw();
    }
    RGBA Pixel(int32_t x, int32_t y) { return PixelAt(x, y, kHeight); }

    // ---- pushed SDL events, then delivered to the root
    void Deliver() { DeliverSdlEvents(*root); }
    void Move(int32_t x, int32_t y, bool leftHeld = false) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        // A pushed event does not change SDL's own mouse state, so the held button has to be
        // written into the motion event; the moves of a drag pass leftHeld for this.
        e.motion.state = leftHeld ? SDL_BUTTON_LMASK : 0;
        SDL_PushEvent(&e);
        Deliver();
    }
    void Button(bool down, int32_t x, int32_t y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        // SDL counts quick repeated clicks in this field; 1 makes each press a single click
        // however fast the test runs.
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
        Deliver();
    }
    void Click(int32_t x, int32_t y) {
        // The pointer arrives first, so the widget below it is known before the press comes.
        Move(x, y);
        Button(true, x, y);
        Button(false, x, y);
    }
    void Wheel(int32_t amount, int32_t x, int32_t y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        // In SDL a negative amount turns the wheel towards the user, which scrolls the content
        // down.
        e.wheel.y = amount;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        e.wheel.mouseX = x;
        e.wheel.mouseY = y;
        SDL_PushEvent(&e);
        Deliver();
    }
    // The window position of a point of a component.
    static std::pair<int32_t, int32_t> At(Component* component, int32_t x, int32_t y) {
        // Changes x and y in place. They are this function's own copies, so the caller's values
        // stay as they were.
        component->LocalToGlobal(x, y);
        return {x, y};
    }
    static std::pair<int32_t, int32_t> Centre(Component* component) {
        return At(component, int32_t(component->width / 2), int32_t(component->height / 2));
    }

    std::unique_ptr<GuiDemoWindow> demo;
};

TEST_F(GuiDemoTest, TheWindowIsBuiltFromItsDescription) {
    ASSERT_NE(demo->notebook, nullptr);
    EXPECT_EQ(demo->notebook->GetPageCount(), 2);
    EXPECT_EQ(demo->notebook->tabBar.GetChildren().size(), 2u);
    const std::vector<Component*> widgets = {demo->title,   demo->askButton, demo->soundBox,
                                             demo->quality, demo->picture,   demo->progress};
    for (Component* widget : widgets) {
        EXPECT_GT(widget->width, 0) << widget->GetName();
        EXPECT_GT(widget->height, 0) << widget->GetName();
    }
    EXPECT_GT(demo->picture->GetWidth(), 0) << "the skin's picture loads";
    EXPECT_EQ(demo->status->y + demo->status->height, float(kHeight)) << "the status bar ends the window";
    Frame();
    // The status bar's own face at the window's bottom.
    EXPECT_TRUE(Near(Pixel(kWidth / 2, int32_t(demo->status->y) + 10), RGBA{0x26, 0x28, 0x2b, 255}, 2));
    // The progress bar at 50 of 100: its done glyph over the left half only.
    ProgressBar* bar = demo->progress;
    // At 50 of 100 the done part ends at half the width, so a quarter and three quarters lie well
    // inside the two parts, away from the border between them.
    const auto [doneX, doneY] = At(bar, int32_t(bar->width / 4), int32_t(bar->height / 2));
    const auto [openX, openY] = At(bar, int32_t(bar->width * 3 / 4), int32_t(bar->height / 2));
    const RGBA done = Pixel(doneX, doneY);
    EXPECT_GT(done.b, 0xb0) << "the blue gradient";
    EXPECT_TRUE(Near(Pixel(openX, openY), RGBA{0x1e, 0x1f, 0x22, 255}, 2));
}

TEST_F(GuiDemoTest, ATooltipAppearsOnTheThirtyFirstFrameOfRest) {
    const auto [x, y] = Centre(demo->askButton);
    Move(x, y);
    const RGBA tooltipFace{0x3c, 0x3f, 0x44, 255};
    // No event comes in between, so the pointer rests for 30 frames. Checking after the 30th and
    // again after the 31st pins the delay from both sides.
    for (int frame = 1; frame <= 30; ++frame) Frame();
    EXPECT_FALSE(root->IsPopup(&demo->askButton->tooltip));
    const Tooltip& tip = demo->askButton->tooltip;
    Frame();
    ASSERT_TRUE(root->IsPopup(&demo->askButton->tooltip));
    // The pixel below is taken 2 in from the box's left and bottom, so the box must be large
    // enough to contain it.
    ASSERT_GT(tip.boxWidth, 8);
    // Inside the box's padding, away from the text.
    const int32_t px = int32_t(tip.x) + 2, py = int32_t(tip.y) + tip.boxHeight - 2;
    EXPECT_TRUE(Near(Pixel(px, py), tooltipFace, 2));
    Move(2, kHeight - 2);
    Frame();
    EXPECT_FALSE(root->IsPopup(&demo->askButton->tooltip));
    EXPECT_FALSE(Near(Pixel(px, py), tooltipFace, 2)) << "gone once the pointer left";
}

TEST_F(GuiDemoTest, YesAnswersOneAndTheDialogIsDeletedLater) {
    const auto [x, y] = Centre(demo->askButton);
    Click(x, y);
    // Keeps the pointer, because demo->question is null again once the answer has been given.
    MessageDialog* dialog = demo->question;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(root->IsPopup(dialog));
    Frame();
    ASSERT_EQ(dialog->buttons.size(), 2u);
    EXPECT_EQ(dialog->buttons[0]->GetText(), "Yes");
    const auto [yx, yy] = Centre(dialog->buttons[0]);
    // The modal dialog takes the pointer: the window below gets nothing.
    Click(yx, yy);
    EXPECT_EQ(demo->answers, std::vector<int32_t>{1});
    EXPECT_EQ(demo->question, nullptr);
    EXPECT_EQ(demo->status->GetText(), "Settings kept");
    EXPECT_FALSE(root->IsPopup(dialog));
    // The dialog has left the popups but is still alive here, queued exactly once.
    EXPECT_EQ(std::count(root->pendingDeletions.begin(), root->pendingDeletions.end(), dialog), 1);
    // The next event empties the list, so dialog must not be dereferenced from here on.
    Move(yx + 1, yy);
    EXPECT_TRUE(root->pendingDeletions.empty());
    // Draws once more after the deletion, so that anything still pointing at the dialog would be
    // used.
    Frame();
}

TEST_F(GuiDemoTest, TheWheelAndADraggedThumbScrollThePane) {
    // The second tab shows the pane of long content.
    const auto [tx, ty] = Centre(demo->notebook->tabBar.GetChildren()[1]);
    Click(tx, ty);
    ASSERT_EQ(demo->notebook->GetSelection(), 1);
    Frame();
    ScrollPane* pane = demo->textPane;
    ASSERT_TRUE(pane->IsVerticalBarShown());
    ScrollBar* bar = pane->verticalBar;
    // The bar stands in the pane's parent's coordinates, like the pane.
    const auto [barX, barTop] = At(pane, int32_t(bar->x - pane->x + bar->width / 2), 0);
    const RGBA thumb{0x4a, 0x4d, 0x52, 255}, track{0x23, 0x24, 0x27, 255};
    EXPECT_TRUE(Near(Pixel(barX, barTop + 10), thumb, 3));

    const auto [px, py] = Centre(pane);
    Move(px, py);
    Wheel(-1, px, py);
    // One notch moves the bar by 50, and the content's offset is the same number negated.
    EXPECT_EQ(bar->position, 50);
    EXPECT_EQ(pane->GetScrollOffset().second, -50);
    Frame();
    int32_t start = 0, length = 0;
    bar->ThumbGeometry(start, length);
    // Makes sure that 5 below the bar's top is now bare track, clear of the thumb.
    ASSERT_GT(start, 12);
    EXPECT_TRUE(Near(Pixel(barX, barTop + 5), track, 3)) << "the thumb moved down";
    EXPECT_TRUE(Near(Pixel(barX, barTop + start + 5), thumb, 3));

    // Drag the thumb 100 pixels down.
    const int32_t grabY = barTop + start + 10;
    // Grabs the thumb 10 below its top. The drag must keep that distance, so 100 of travel puts
    // the thumb's top at start + 100.
    Move(barX, grabY);
    Button(true, barX, grabY);
    EXPECT_TRUE(bar->dragging);
    Move(barX, grabY + 50, true);
    Move(barX, grabY + 100, true);
    Button(false, barX, grabY + 100);
    EXPECT_FALSE(bar->dragging);
    // Turns the thumb's top into a position: its share of the bar's height times the total, at
    // most total - page. With a height of 400, a total of 1000, a page of 400 and start at 20, 120
    // / 400 * 1000 = 300, below the limit of 600. It needs start from before the drag, so the
    // geometry is read again only afterwards.
    const int32_t expected =
        int32_t(std::min(double(bar->total - bar->page), double(start + 100) / double(bar->height) * bar->total));
    EXPECT_EQ(bar->position, expected);
    EXPECT_EQ(pane->GetScrollOffset().second, -expected);
    Frame();
    bar->ThumbGeometry(start, length);
    EXPECT_TRUE(Near(Pixel(barX, barTop + start - 5), track, 3)) << "the track above the thumb";
    EXPECT_TRUE(Near(Pixel(barX, barTop + start + 5), thumb, 3));
}

TEST_F(GuiDemoTest, KeysReachTheListThroughTheNotebookAndThePane) {
    const auto [tx, ty] = Centre(demo->notebook->tabBar.GetChildren()[1]);
    Click(tx, ty);
    Frame();
    ListBox* list = demo->list;
    const auto [rx, ry] = At(list, 20, list->RowTop(0) + list->RowHeight() / 2);
    Click(rx, ry);
    EXPECT_EQ(list->GetSelection(), 0);
    EXPECT_EQ(demo->status->GetText(), "Selected Row 1");
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_DOWN;
    SDL_PushEvent(&key);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "r");
    SDL_PushEvent(&text);
    // Both events wait in the queue and arrive in order in one delivery: Down moves the selection
    // from 0 to 1, then the typed r moves it on to 2. Indices count from 0 and the labels from 1,
    // hence Row 3.
    Deliver();
    EXPECT_EQ(list->GetSelection(), 2) << "Down, then the next row starting with r";
    EXPECT_EQ(demo->status->GetText(), "Selected Row 3");
    Frame();
}

}  // namespace
