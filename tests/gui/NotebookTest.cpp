// Tab buttons, tab bars and notebooks: icon hit zones, handler choice, the
// bar's minimum size, and how a notebook sizes, draws and routes to its pages.
#include <memory>
#include <string>
#include <vector>

#include "gui/GuiTestSupport.h"
#include "gui/Sizer.h"
#include "gui/widgets/Notebook.h"

namespace {

class NotebookTest : public RootedGuiTest {
protected:
};

TEST_F(NotebookTest, IconZonesOfATabButtonChooseWhichHandlersRun) {
    std::vector<std::string> ran;
    TabButton button(
        "Tab", "tab", [&ran] { ran.push_back("click"); }, 0);
    button.SetRect({0, 0, 200, 20});
    button.ShowPinButton();
    button.ShowCloseButton();
    button.pinHandlers.push_back([&ran] { ran.push_back("pin"); });
    button.closeHandlers.push_back([&ran] { ran.push_back("close"); });
    // This handler is expected to stay silent in every case below: the button's own click callback
    // and the icon handlers take the press instead.
    button.AddHandler(kEventLeftDown, [&ran](Event&) {
        ran.push_back("registered");
        return true;
    });
    struct Case {
        int32_t x;
        bool pin, close;
        const char* ran;
    };
    // The points probe the edges of the zones on a button 200 wide. The close icon answers from
    // 188 to the right edge at 199 and the pin from 177 to 186. Pixel 187 between them belongs to
    // neither and counts as the tab itself.
    for (const Case& c :
         {Case{188, false, true, "close"}, Case{199, false, true, "close"}, Case{177, true, false, "pin"},
          Case{186, true, false, "pin"}, Case{187, false, false, "click"}, Case{10, false, false, "click"}}) {
        ran.clear();
        // The move comes first because it sets the hover flags, which are checked before the
        // press.
        Event move = MakeEvent(kEventMouseMove, c.x, 5);
        EXPECT_TRUE(button.DispatchEvent(move));
        EXPECT_EQ(button.pinHovered, c.pin) << c.x;
        EXPECT_EQ(button.closeHovered, c.close) << c.x;
        Event press = MakeEvent(kEventLeftDown, c.x, 5);
        button.DispatchEvent(press);
        EXPECT_EQ(ran, std::vector<std::string>{c.ran}) << c.x;
    }
    Event leave = MakeEvent(kEventMouseLeave);
    button.DispatchEvent(leave);
    EXPECT_FALSE(button.closeHovered);
}

TEST_F(NotebookTest, AVerticalBarIsAsWideAsItsWidestButtonPlusTheFirstButtonsMargins) {
    TabBar bar(1, "sidebar", "sidetab");
    EXPECT_EQ(bar.minWidth, 23);
    int32_t clicked = -1;
    const std::vector<float> widths = {40, 70, 50};
    // The width is captured by value, so every button reports its own when clicked.
    for (float w : widths)
        bar.AddTabButton(new TabButton(
            "x", "sidetab", [&clicked, w] { clicked = int32_t(w); }, 0));
    // Laying out measures the buttons; the widths stand for their texts.
    for (size_t i = 0; i < widths.size(); ++i) bar.GetChildren()[i]->minWidth = widths[i];
    auto* first = static_cast<TabButton*>(bar.GetChildren()[0]);
    first->marginLeft = 2;
    first->marginRight = 3;
    bar.UpdateMinSize();
    // The widest button gives 70, and the first button's margins add 2 + 3, wherever the widest
    // one stands. The height stays unset because a vertical bar fixes just its width.
    EXPECT_EQ(bar.minWidth, 75);
    EXPECT_EQ(bar.minHeight, kUnsetSize);
    // A minimum its owner fixed (the tools' side bar) stands.
    TabBar fixed(1, "sidebar", "sidetab");
    // A minimum set by hand wins over the measured one, so the button of 70 does not shrink the
    // bar to its own width.
    fixed.SetMinSize(300, 10000);
    fixed.AddTabButton(new TabButton("x", "sidetab", nullptr, 0));
    fixed.GetChildren()[0]->minWidth = 70;
    fixed.UpdateMinSize();
    EXPECT_EQ(fixed.minWidth, 300);
    Event press = MakeEvent(kEventLeftDown);
    bar.GetChildren()[2]->DispatchEvent(press);
    EXPECT_EQ(bar.selectedIndex, 2);
    // One press does both jobs: the bar records index 2, and the third button's own callback runs
    // and stores its width of 50.
    EXPECT_EQ(clicked, 50);
}

TEST_F(NotebookTest, PagesSitBelowTheBarAndOnlyAValidSelectionIsDrawnAndRouted) {
    std::vector<std::string> log;
    auto* notebook = new Notebook();
    notebook->SetRect({50, 40, 300, 200});
    root->AddChild(notebook);
    auto* p = new ProbeContainer("P", &log);
    auto* q = new ProbeContainer("Q", &log);
    auto* inner = new Probe("inner", &log, 10, 10, 20, 20);
    p->AddChild(inner);
    notebook->AddTab("P", p, true);
    notebook->AddTab("Q", q, true);
    notebook->ApplyStyle();
    // The bar takes 25 of the notebook's height of 200 and the page gets the remaining 175 at full
    // width.
    EXPECT_EQ(p->GetSize(), std::make_pair(300.0f, 175.0f));
    EXPECT_EQ(notebook->tabBar.GetSize(), std::make_pair(300.0f, 25.0f));
    ASSERT_EQ(notebook->tabBar.GetChildren().size(), 2u);

    // A pointer 25 below the notebook's top is at the page's top, and the
    // page's points reach the window the same way.
    Event move = MakeEvent(kEventMouseMove, 65, 40 + 25 + 15);
    root->DispatchEvent(move);
    // Window point 65,80 loses the notebook's 50,40, the bar's 25 and the probe's own 10,10, which
    // leaves 5,5. Containers log before they route, so the innermost component is the last entry.
    EXPECT_EQ(log.back(), "inner:13@5,5");
    int32_t gx = 5, gy = 5;
    // Changes both arguments in place and runs the same sums backwards: 5 + 10 + 50 = 65 and 5 +
    // 10 + 25 + 40 = 80.
    inner->LocalToGlobal(gx, gy);
    EXPECT_EQ(gx, 65);
    EXPECT_EQ(gy, 80);

    // Drawing: the page 25 lower, the origin as before afterwards.
    GuiDrawOrigin = {0, 0};
    // Copies the global draw origin while it is being drawn, the one moment at which the page's
    // shift can be seen from outside.
    struct Spy : Component {
        explicit Spy(GuiPoint* seen) : Component("spy"), seen(seen) {}
        void Draw() override { *seen = GuiDrawOrigin; }
        GuiPoint* seen;
    };
    GuiPoint seen{-1, -1};
    auto* spy = new Spy(&seen);
    spy->SetRect({0, 0, 5, 5});
    p->AddChild(spy);
    // The caller moves the origin to the notebook's position before Draw; the notebook adds the
    // bar's height for its page and takes it off again.
    GuiDrawOrigin = {50, 40};
    notebook->Draw();
    EXPECT_EQ(seen.x, 50);
    EXPECT_EQ(seen.y, 65);
    EXPECT_EQ(GuiDrawOrigin.y, 40);

    // The second tab selects the second page.
    Event press = MakeEvent(kEventLeftDown, 5, 5);
    notebook->tabBar.GetChildren()[1]->DispatchEvent(press);
    EXPECT_EQ(notebook->GetSelection(), 1);
    EXPECT_EQ(notebook->tabBar.selectedIndex, 1);

    // Out of range: neither drawn nor routed.
    notebook->SetSelection(2);
    // Back to a value no draw would give, so a page drawn by mistake would show.
    seen = {-1, -1};
    notebook->Draw();
    EXPECT_EQ(seen.x, -1);
    log.clear();
    // The same window point reached the inner probe earlier, so an empty log comes from the
    // selection and not from a missed position.
    Event again = MakeEvent(kEventMouseMove, 65, 80);
    EXPECT_FALSE(notebook->DispatchEvent(again));
    EXPECT_TRUE(log.empty());
}

TEST_F(NotebookTest, ACallersPageOutlivesTheNotebookWithoutReachingBack) {
    auto page = std::make_unique<Container>("tab");
    {
        Notebook notebook;
        // The page stays with the caller, whose pointer deletes it after the notebook is gone. The
        // notebook must therefore clear the page's parent as it goes, or the page would keep a
        // pointer to a destroyed object.
        notebook.AddTab("T", page.get());
        EXPECT_EQ(page->GetParent(), &notebook);
    }
    EXPECT_EQ(page->GetParent(), nullptr);
}

}  // namespace
