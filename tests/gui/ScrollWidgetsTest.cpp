// Scroll bars, spinners, resizer handles and the scroll pane, driven by
// events sent through a root of 800 x 600 without a skin.
#include <memory>
#include <string>
#include <vector>

#include "gui/GuiTestSupport.h"
#include "gui/widgets/ScrollBar.h"
#include "gui/widgets/ScrollPane.h"

namespace {

class ScrollWidgetTest : public RootedGuiTest {
protected:
    // Sends a root event at window coordinates.
    bool Send(int32_t kind, int32_t px, int32_t py, int32_t wheel = 0, bool alt = false) {
        Event e = MakeEvent(kind, px, py);
        e.wheel = wheel;
        e.alt = alt;
        return root->DispatchEvent(e);
    }
};

ScrollBar* VerticalBar(BaseContainer& root, int32_t* calls) {
    auto* bar = new ScrollBar(0);
    bar->SetRect({0, 0, 10, 200});
    bar->total = 1000;
    bar->page = 100;
    bar->position = 450;
    bar->changeHandlers.push_back([calls] { ++*calls; });
    root.AddChild(bar);
    return bar;
}

TEST_F(ScrollWidgetTest, AVerticalBarPagesOutsideItsThumbAndDragsFromItsGrip) {
    int32_t calls = 0;
    ScrollBar* bar = VerticalBar(*root, &calls);
    int32_t start = 0, length = 0;
    bar->ThumbGeometry(start, length);
    EXPECT_EQ(length, 50);  // the minimum
    EXPECT_EQ(start, 90);

    struct Case {
        int32_t y;
        int32_t position;
        bool dragging;
        int32_t calls;
    };
    for (const Case& c : {Case{10, 350, false, 1}, Case{180, 550, false, 1}, Case{95, 450, true, 0}}) {
        bar->position = 450;
        bar->dragging = false;
        calls = 0;
        Send(kEventMouseMove, 5, c.y);
        Send(kEventLeftDown, 5, c.y);
        EXPECT_EQ(bar->position, c.position) << c.y;
        EXPECT_EQ(bar->dragging, c.dragging) << c.y;
        EXPECT_EQ(calls, c.calls) << c.y;
        Send(kEventLeftUp, 5, c.y);
    }

    // A drag holds the capture: moves far outside still reach the bar.
    Send(kEventLeftDown, 5, 95);
    EXPECT_EQ(bar->dragOffset, 5);
    EXPECT_EQ(root->GetCapturedChild(), bar);
    Send(kEventMouseMove, 300, 205);  // y - offset = E
    EXPECT_EQ(bar->position, 900);
    Send(kEventMouseMove, 300, -40);
    EXPECT_EQ(bar->position, 0);
    Send(kEventMouseMove, 5, 105);  // (100 / 200) * 1000
    EXPECT_EQ(bar->position, 500);
    Send(kEventLeftUp, 5, 105);
    EXPECT_FALSE(bar->dragging);
    EXPECT_EQ(root->GetCapturedChild(), nullptr);
    EXPECT_EQ(bar->position, 500);
}

TEST_F(ScrollWidgetTest, AHorizontalThumbHasNoMinimumLengthAndTotalZeroStartsAtTheTop) {
    auto* bar = new ScrollBar(1);
    bar->SetRect({0, 0, 400, 10});
    bar->total = 1000;
    bar->page = 50;
    root->AddChild(bar);
    int32_t start = 0, length = 0;
    bar->ThumbGeometry(start, length);
    EXPECT_EQ(length, 20);
    // Total 0 must not give a wild start.
    bar->total = 0;
    bar->ThumbGeometry(start, length);
    EXPECT_EQ(start, 0);
}

TEST_F(ScrollWidgetTest, SpinnerStepsClampAndNotifyEvenAtItsBound) {
    auto* spinner = new Spinner(10, 0, 10);
    spinner->SetRect({0, 0, 100, 30});
    root->AddChild(spinner);
    EXPECT_EQ(spinner->maximum, 10);
    EXPECT_EQ(spinner->minimum, 0);
    EXPECT_EQ(spinner->GetText(), "10");
    std::vector<int32_t> seen;
    spinner->changeHandlers.push_back([&seen](int32_t v) { seen.push_back(v); });
    spinner->SetText("x");
    Event up = MakeEvent(kEventKeyDown);
    up.key = kKeyArrowUp;
    spinner->DispatchEvent(up);
    EXPECT_EQ(spinner->GetValue(), 10);
    EXPECT_EQ(spinner->GetText(), "10");
    Send(kEventMouseMove, 20, 10);
    Send(kEventWheelUp, 20, 10, 1);
    EXPECT_EQ(seen, (std::vector<int32_t>{10, 10}));
    Send(kEventWheelDown, 20, 10, -1);
    EXPECT_EQ(spinner->GetValue(), 9);
}

TEST_F(ScrollWidgetTest, SpinnerArrowClicksStepAndArrowDragsCountUnits) {
    auto* spinner = new Spinner(0, 100, 50);
    spinner->SetRect({0, 0, 100, 30});
    root->AddChild(spinner);
    struct Step {
        int32_t pressY, releaseY;
        std::vector<int32_t> moves;
        int32_t value;
    };
    const std::vector<Step> steps = {
        {10, 10, {}, 51},            // release in the upper half
        {20, 20, {}, 50},            // lower half
        {20, 17, {19, 18, 17}, 53},  // dragged three units up: no step on release
    };
    for (const Step& s : steps) {
        Send(kEventMouseMove, 90, s.pressY);
        Send(kEventLeftDown, 90, s.pressY);
        EXPECT_TRUE(spinner->dragging);
        for (int32_t y : s.moves) Send(kEventMouseMove, 90, y);
        Send(kEventLeftUp, 90, s.releaseY);
        EXPECT_EQ(spinner->GetValue(), s.value);
        EXPECT_FALSE(spinner->dragging);
    }
    // The text area keeps the beam, the arrows show the hand.
    Send(kEventMouseMove, 10, 10);
    EXPECT_EQ(spinner->cursorKind, kCursorText);
    Send(kEventMouseMove, 90, 10);
    EXPECT_EQ(spinner->cursorKind, kCursorHand);
}

TEST_F(ScrollWidgetTest, SpinnerParsesTypedTextAndKeepsItsValueOnAnythingElse) {
    struct Case {
        int32_t decimals;
        std::string text;
        int32_t value;  // from 7
    };
    const std::vector<Case> cases = {
        {1, "2.5", 25},
        {1, "2.", 7},   // not taken until more is typed
        {0, "abc", 7},  // no digits
        {0, "", 7},
        {0, "42", 42},
        {0, "99999999999999999999", 1000},  // huge: clamped, not wrapped
        {0, "-99999999999999999999", -1000},
        {2, "1e30", 1000},
        {0, "12abc", 12},
    };
    for (const Case& c : cases) {
        Spinner spinner(-1000, 1000, 7);
        spinner.SetDecimals(c.decimals);
        spinner.SetText(c.text);
        spinner.ParseText();
        EXPECT_EQ(spinner.GetValue(), c.value) << c.text;
    }
    Spinner spinner(0, 100000, 1234);
    spinner.SetDecimals(2);
    EXPECT_EQ(spinner.GetText(), "12.34");
}

TEST_F(ScrollWidgetTest, AReversedResizerLowersItsTargetButNotBelowThePreferredWidth) {
    Component* target = new Component("target");
    target->minWidth = 150;
    target->preferredWidth = 125;
    root->AddChild(target);
    auto* handle = new ResizerHandle(target, 0, true);
    handle->SetRect({300, 0, 3, 100});
    root->AddChild(handle);
    EXPECT_EQ(handle->cursorKind, kCursorSizeWE);
    std::vector<int32_t> widths;
    handle->resizeHandlers.push_back([&widths](int32_t w) { widths.push_back(w); });
    Send(kEventMouseMove, 301, 10);
    Send(kEventLeftDown, 301, 10);
    Send(kEventMouseMove, 310, 10);  // 10 units right of the handle
    EXPECT_EQ(target->minWidth, 140);
    Send(kEventLeftUp, 310, 10);
    EXPECT_EQ(target->minWidth, 130);
    EXPECT_EQ(widths, (std::vector<int32_t>{130}));
    Send(kEventLeftDown, 301, 10);
    Send(kEventMouseMove, 320, 10);
    Send(kEventLeftUp, 320, 10);
    EXPECT_EQ(target->minWidth, 125);
}

// A content of a fixed minimum size.
class Tall : public Container {
public:
    Tall(float w, float h) : Container("tall") {
        minWidth = w;
        minHeight = h;
        minSizeFixed = true;
    }
};

class ScrollPaneTest : public ScrollWidgetTest {
protected:
    ScrollPane* MakePane(Container* content, float w, float h) {
        auto* pane = new ScrollPane(content);
        pane->SetRect({100, 100, w, h});
        root->AddChild(pane);
        pane->ApplyStyle();
        return pane;
    }
};

TEST_F(ScrollPaneTest, ATallContentShowsOnlyTheVerticalBarAndTheWheelMovesIt) {
    auto* content = new Tall(300, 1000);
    ScrollPane* pane = MakePane(content, 400, 200);
    ASSERT_TRUE(pane->IsVerticalBarShown());
    EXPECT_FALSE(pane->IsHorizontalBarShown());
    EXPECT_EQ(pane->verticalBar->total, 1000);
    EXPECT_EQ(pane->verticalBar->page, 200);
    EXPECT_EQ(content->width, 390);
    EXPECT_EQ(pane->GetChildren().front(), pane->verticalBar);

    Send(kEventMouseMove, 150, 150);
    Send(kEventWheelUp, 150, 150, 1);
    EXPECT_EQ(pane->verticalBar->position, 0);
    Send(kEventWheelDown, 150, 150, -1);
    EXPECT_EQ(pane->verticalBar->position, 50);
    EXPECT_EQ(content->scrollY, -50);
    // alt with no horizontal bar still scrolls vertically
    Send(kEventWheelDown, 150, 150, -1, true);
    EXPECT_EQ(pane->verticalBar->position, 100);

    // A pointer over the bar reaches the bar, not the content.
    Send(kEventMouseMove, 495, 150);
    EXPECT_EQ(pane->GetHoveredChild(), pane->verticalBar);

    // Shrinking the content hides the bar and resets the offsets.
    content->minHeight = 150;
    Event layout(kEventResized, nullptr);
    pane->DispatchEvent(layout);
    EXPECT_FALSE(pane->IsVerticalBarShown());
    EXPECT_EQ(pane->verticalBar->position, 0);
    EXPECT_EQ(content->scrollY, 0);
}

TEST_F(ScrollPaneTest, APreferredWidthBeyondThePaneSetsTheHorizontalTotal) {
    auto* content = new Tall(300, 100);
    content->preferredWidth = 900;
    ScrollPane* pane = MakePane(content, 400, 200);
    EXPECT_TRUE(pane->IsHorizontalBarShown());
    EXPECT_EQ(pane->horizontalBar->total, 900);
    EXPECT_EQ(pane->horizontalBar->page, 400);
}

TEST_F(ScrollPaneTest, ScrollToKeepsInsideTheContentAndLocalToGlobalFollowsTheOffset) {
    auto* content = new Tall(300, 250);
    ScrollPane* pane = MakePane(content, 400, 200);
    pane->ScrollTo(-1, 120);
    EXPECT_EQ(pane->verticalBar->position, 50);
    EXPECT_EQ(pane->GetScrollOffset(), std::make_pair(0, -50));

    auto* inner = new Component("inner");
    inner->SetRect({10, 10, 20, 20});
    content->AddChild(inner);
    int32_t gx = 0, gy = 0;
    inner->LocalToGlobal(gx, gy);
    EXPECT_EQ(gx, 110);
    EXPECT_EQ(gy, 60);
}

// Consumes every wheel event it is sent.
class WheelEater : public Component {
public:
    WheelEater() : Component("eater") {}
    bool DispatchEvent(Event& event) override { return event.kind == kEventWheelUp || event.kind == kEventWheelDown; }
};

TEST_F(ScrollPaneTest, AWheelEventTheHoveredChildConsumesLeavesTheBarsAlone) {
    auto* content = new Tall(300, 1000);
    auto* eater = new WheelEater();
    eater->SetRect({0, 0, 100, 100});
    content->AddChild(eater);
    ScrollPane* pane = MakePane(content, 400, 200);
    Send(kEventMouseMove, 120, 120);
    Send(kEventWheelDown, 120, 120, -1);
    EXPECT_EQ(pane->verticalBar->position, 0);
    Send(kEventMouseMove, 300, 250);
    Send(kEventWheelDown, 300, 250, -1);
    EXPECT_EQ(pane->verticalBar->position, 50);
}

TEST_F(ScrollPaneTest, DrawingClipsToThePaneAndMovesTheContentByItsOffset) {
    auto* content = new Tall(300, 1000);
    auto* inner = new Probe("inner", nullptr, 0, 0, 10, 10);
    content->AddChild(inner);
    ScrollPane* pane = MakePane(content, 400, 200);
    pane->ScrollTo(-1, 100);
    const GuiPoint before = GuiDrawOrigin;
    GuiDrawOrigin = {100, 100};
    pane->Draw();
    EXPECT_EQ(GuiDrawOrigin.x, 100);
    EXPECT_EQ(GuiDrawOrigin.y, 100);
    GuiDrawOrigin = before;
    EXPECT_TRUE(root->GetClipStack().empty());
    ASSERT_FALSE(painter.Of("scissor").empty());
}

}  // namespace
