// Routing through containers and the root: hover, focus, capture, popups,
// deferred deletion, the clip stack and the pointer cursor.
#include "gui/GuiTestSupport.h"

namespace {

using ContainerTest = GuiTest;

using Log = std::vector<std::string>;

TEST_F(ContainerTest, PointerMovingFromOneChildToAnotherLeavesEntersAndTranslates) {
    Log log;
    BaseContainer root;
    root.Resize(800, 600);
    root.AddChild(new Probe("a", &log, 0, 0, 100, 100));
    root.AddChild(new Probe("b", &log, 200, 0, 100, 100));
    Event move = MakeEvent(kEventMouseMove, 10, 10);
    root.OnEvent(move);
    log.clear();
    move = MakeEvent(kEventMouseMove, 250, 30);
    root.OnEvent(move);
    EXPECT_EQ(log, (Log{"a:15@0,0", "b:14@0,0", "b:13@50,30"}));
    EXPECT_EQ(move.x, 250);
    log.clear();
    move = MakeEvent(kEventMouseMove, 500, 500);
    root.OnEvent(move);
    EXPECT_EQ(log, (Log{"b:15@0,0"}));
    EXPECT_EQ(root.GetHoveredChild(), nullptr);
}

TEST_F(ContainerTest, OverlappingChildrenHoverTheFirstButHitTestTheLast) {
    Log log;
    BaseContainer root;
    root.Resize(800, 600);
    auto* first = new Probe("first", &log, 0, 0, 100, 100);
    auto* second = new Probe("second", &log, 50, 50, 100, 100);
    root.AddChild(first);
    root.AddChild(second);
    Event move = MakeEvent(kEventMouseMove, 60, 60);
    root.OnEvent(move);
    EXPECT_EQ(root.GetHoveredChild(), first);
    EXPECT_EQ(root.ComponentAt(60, 60), second);
    EXPECT_EQ(root.ComponentAt(100, 100), second);  // edges included
    EXPECT_EQ(root.ComponentAt(700, 10), &root);
}

TEST_F(ContainerTest, LeftPressFocusesTheHoveredLeafNotAContainerWithChildren) {
    Log log;
    BaseContainer root;
    root.Resize(800, 600);
    auto* button = new Probe("button", &log, 0, 0, 50, 50);
    root.AddChild(button);
    auto* other = new Probe("other", &log, 0, 300, 10, 10);
    root.AddChild(other);
    other->Focus();
    log.clear();
    Event move = MakeEvent(kEventMouseMove, 10, 10);
    root.OnEvent(move);
    Event press = MakeEvent(kEventLeftDown, 10, 10);
    root.OnEvent(press);
    EXPECT_EQ(root.GetFocusedChild(), button);
    EXPECT_EQ(log, (Log{"button:14@0,0", "button:13@10,10", "other:1@0,0", "button:0@0,0", "button:5@10,10"}));

    // Pressed containers: one with children is not focused by its parent, an
    // empty one is.
    for (bool withChildren : {true, false}) {
        auto* panel = new Container("panel");
        panel->SetRect({100, 100, 200, 200});
        if (withChildren) {
            auto* inner = new Component("inner");
            inner->SetRect({0, 0, 20, 20});
            panel->AddChild(inner);
        }
        root.AddChild(panel);
        int selfFocus = 0;
        panel->AddHandler(kEventFocusGained, [&](Event& e) {
            selfFocus += e.source == panel;
            return false;
        });
        move = MakeEvent(kEventMouseMove, 105, 105);
        root.OnEvent(move);
        press = MakeEvent(kEventLeftDown, 105, 105);
        root.OnEvent(press);
        // The empty panel is focused by the root, then again by itself as the
        // press finds no child inside.
        EXPECT_EQ(selfFocus, withChildren ? 0 : 2);
        EXPECT_EQ(root.GetFocused(), withChildren ? panel->GetChildren()[0] : panel);
        root.RemoveChild(panel);
        delete panel;
    }
}

TEST_F(ContainerTest, PressWhereNoChildIsHoveredFocusesTheContainerItself) {
    BaseContainer root;
    root.Resize(800, 600);
    auto* panel = new Container("panel");
    panel->SetRect({0, 0, 100, 100});
    auto* button = new Component("button");
    button->SetRect({0, 0, 10, 10});
    panel->AddChild(button);
    root.AddChild(panel);
    auto* other = new Component("other");
    other->SetRect({200, 200, 10, 10});
    root.AddChild(other);
    other->Focus();
    ASSERT_EQ(root.GetFocused(), other);
    Event move = MakeEvent(kEventMouseMove, 50, 50);
    root.OnEvent(move);
    Event press = MakeEvent(kEventLeftDown, 50, 50);
    root.OnEvent(press);
    EXPECT_EQ(root.GetFocused(), panel);
    EXPECT_EQ(panel->GetFocusedChild(), nullptr);
}

TEST_F(ContainerTest, KeysFollowTheFocusPath) {
    Log log;
    BaseContainer root;
    auto* panel = new Container("panel");
    root.AddChild(panel);
    auto* field = new Probe("field", &log);
    panel->AddChild(field);
    root.AddChild(new Probe("bystander", &log));
    field->Focus();
    log.clear();
    Event key = MakeEvent(kEventKeyDown);
    key.key = kKeyA;
    root.OnEvent(key);
    Event text = MakeEvent(kEventText);
    root.OnEvent(text);
    EXPECT_EQ(log, (Log{"field:2@0,0", "field:22@0,0"}));
    // A focus loss travels down the whole path.
    log.clear();
    Event lost(kEventFocusLost, nullptr);
    root.OnEvent(lost);
    EXPECT_EQ(log, (Log{"field:1@0,0"}));
    EXPECT_EQ(panel->GetFocusedChild(), nullptr);
}

TEST_F(ContainerTest, CaptureWinsOverHoverAndPopupsUntilReleased) {
    Log log;
    BaseContainer root;
    root.Resize(800, 600);
    auto* panel = new Container("panel");
    panel->SetRect({100, 100, 200, 200});
    root.AddChild(panel);
    auto* slider = new Probe("slider", &log, 10, 10, 20, 20);
    panel->AddChild(slider);
    auto* popup = new Probe("popup", &log, 0, 0, 800, 600);
    slider->CaptureMouse();
    EXPECT_EQ(root.GetCapturedChild(), panel);
    root.AddPopup(popup);
    log.clear();
    for (int32_t kind : {kEventMouseMove, kEventLeftDown, kEventLeftUp}) {
        Event e = MakeEvent(kind, 700, 500);
        EXPECT_TRUE(root.OnEvent(e));
        EXPECT_EQ(e.x, 700) << "translated back";
    }
    EXPECT_EQ(log, (Log{"slider:13@590,390", "slider:5@590,390", "slider:6@590,390"}));
    slider->ReleaseMouse();
    EXPECT_EQ(root.GetCapturedChild(), nullptr);
    EXPECT_EQ(panel->GetCapturedChild(), nullptr);
    log.clear();
    Event move = MakeEvent(kEventMouseMove, 700, 500);
    root.OnEvent(move);
    // The popup took the hover when it was shown under the pointer.
    EXPECT_EQ(log, (Log{"popup:13@700,500"}));
}

TEST_F(ContainerTest, APopupAddedUnderThePointerIsHoveredAndGetsARelativeMove) {
    Log log;
    BaseContainer root;
    root.Resize(800, 600);
    auto* below = new Probe("below", &log, 0, 0, 800, 600);
    root.AddChild(below);
    Event move = MakeEvent(kEventMouseMove, 130, 140);
    root.OnEvent(move);
    log.clear();
    auto* popup = new Probe("popup", &log, 100, 100, 50, 50);
    root.AddPopup(popup);
    EXPECT_EQ(root.GetHoveredChild(), popup);
    EXPECT_TRUE(popup->IsHovered());
    EXPECT_EQ(log, (Log{"below:15@0,0", "popup:13@30,40"}));
    // A popup away from the pointer is not hovered.
    auto* far = new Probe("far", &log, 600, 400, 50, 50);
    root.AddPopup(far);
    EXPECT_EQ(root.GetHoveredChild(), popup);
}

TEST_F(ContainerTest, AddPopupMovesInsideTheRootButNeverRightOrDown) {
    struct Case {
        float x, y, wantX, wantY;
    };
    for (const Case& c : {Case{700, 550, 600, 500}, Case{-50, 0, -50, 0}, Case{10, 10, 10, 10}}) {
        BaseContainer root;
        root.Resize(800, 600);
        auto* popup = new Component("popup");
        popup->SetRect({c.x, c.y, 200, 100});
        root.AddPopup(popup);
        root.AddPopup(popup);
        EXPECT_EQ(popup->x, c.wantX);
        EXPECT_EQ(popup->y, c.wantY);
        EXPECT_EQ(root.popups.size(), 1u);
        EXPECT_EQ(popup->GetParent(), &root);
    }
}

TEST_F(ContainerTest, AModalPopupSwallowsClicksOutsideANonModalOneLetsThemThrough) {
    for (bool modal : {true, false}) {
        Log log;
        BaseContainer root;
        root.Resize(800, 600);
        root.AddChild(new Probe("below", &log, 0, 0, 800, 600));
        auto* lower = new Probe("lower", &log, 0, 0, 100, 100);
        root.AddPopup(lower);
        auto* popup = new Probe("popup", &log, 300, 300, 100, 100);
        if (modal)
            root.AddModalPopup(popup);
        else
            root.AddPopup(popup);
        EXPECT_EQ(root.HasModalPopup(), modal);
        log.clear();
        Event move = MakeEvent(kEventMouseMove, 700, 500);
        const bool moveResult = root.OnEvent(move);
        Event press = MakeEvent(kEventLeftDown, 700, 500);
        const bool pressResult = root.OnEvent(press);
        if (modal) {
            EXPECT_TRUE(moveResult);
            EXPECT_TRUE(pressResult);
            EXPECT_TRUE(log.empty()) << log.front();
        } else {
            EXPECT_NE(std::find(log.begin(), log.end(), "below:5@700,500"), log.end());
        }
    }
}

TEST_F(ContainerTest, KeysGoToTheRootsFocusPathWhichAModalPopupTakes) {
    Log log;
    BaseContainer root;
    root.Resize(800, 600);
    auto* field = new Probe("field", &log, 0, 0, 10, 10);
    root.AddChild(field);
    field->Focus();
    auto* dialog = new ProbeContainer("dialog", &log, 100, 100, 200, 200);
    auto* edit = new Probe("edit", &log, 0, 0, 10, 10);
    dialog->AddChild(edit);
    root.AddModalPopup(dialog);
    EXPECT_EQ(root.GetFocusedChild(), dialog);
    edit->Focus();
    log.clear();
    Event key = MakeEvent(kEventKeyDown);
    EXPECT_TRUE(root.OnEvent(key));
    EXPECT_EQ(log, (Log{"dialog:2@0,0", "edit:2@0,0"}));
}

TEST_F(ContainerTest, APopupShownOrHiddenDuringTheWalkEndsIt) {
    // A non-modal popup shown by a handler ends the walk: the event goes on to
    // the root's own routing instead of the popups below.
    Log log;
    BaseContainer root;
    root.Resize(800, 600);
    root.AddHandler(kEventWheelUp, [&](Event&) {
        log.push_back("root");
        return false;
    });
    // Nothing hovered: the root's own routing sends the wheel nowhere.
    Event away = MakeEvent(kEventMouseMove, 700, 500);
    root.OnEvent(away);
    auto* lower = new Probe("lower", &log, 0, 0, 10, 10);
    root.AddPopup(lower);
    auto* upper = new Probe("upper", &log, 0, 0, 10, 10);
    root.AddPopup(upper);
    auto* shown = new Probe("shown", nullptr, 500, 500, 10, 10);
    upper->AddHandler(kEventWheelUp, [&](Event&) {
        root.AddPopup(shown);
        return false;
    });
    Event wheel = MakeEvent(kEventWheelUp);
    root.OnEvent(wheel);
    EXPECT_EQ(log, (Log{"upper:16@0,0", "root"}));
    // A modal popup shown by a handler does not end it.
    log.clear();
    root.ForgetComponent(shown);
    delete shown;
    upper->handlers.clear();
    auto* modal = new Probe("modal", nullptr, 500, 500, 10, 10);
    upper->AddHandler(kEventWheelUp, [&](Event&) {
        if (!root.IsPopup(modal)) root.AddModalPopup(modal);
        return false;
    });
    Event again = MakeEvent(kEventWheelUp);
    root.OnEvent(again);
    EXPECT_EQ(log, (Log{"upper:16@0,0", "lower:16@0,0", "root"}));
}

TEST_F(ContainerTest, ForgetComponentHidesAPopupWithoutDeletingIt) {
    BaseContainer root;
    root.Resize(800, 600);
    Component popup("popup");
    popup.SetRect({0, 0, 10, 10});
    root.AddModalPopup(&popup);
    root.popupsChanged = false;
    root.ForgetComponent(&popup);
    EXPECT_FALSE(root.IsPopup(&popup));
    EXPECT_TRUE(root.popupsChanged);
    EXPECT_EQ(popup.GetParent(), nullptr);
    EXPECT_EQ(root.GetFocusedChild(), nullptr);
    EXPECT_TRUE(root.modalFlags.empty());
}

TEST_F(ContainerTest, DeferredDeletionHappensAtTheNextPointerEventAfterClearingHover) {
    Log log;
    BaseContainer root;
    root.Resize(800, 600);
    auto* doomed = new Probe("doomed", &log, 0, 0, 100, 100);
    root.AddChild(doomed);
    Event move = MakeEvent(kEventMouseMove, 10, 10);
    root.OnEvent(move);
    ASSERT_EQ(root.GetHoveredChild(), doomed);
    root.RemoveChild(doomed);
    EXPECT_EQ(root.GetHoveredChild(), nullptr);
    // Put it back as hovered to show the deletion clears the pointer itself.
    root.hoveredChild = doomed;
    DeleteComponentLater(doomed);
    Event resized(kEventResized, nullptr);
    root.OnEvent(resized);
    EXPECT_EQ(root.GetHoveredChild(), doomed) << "kinds 0, 1 and 18 do not delete";
    log.clear();
    Event again = MakeEvent(kEventMouseMove, 20, 20);
    root.OnEvent(again);
    EXPECT_EQ(root.GetHoveredChild(), nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(ContainerTest, DeleteLaterTakesEachComponentOnce) {
    BaseContainer root;
    auto* dialog = new Component("dialog");
    root.DeleteLater(dialog);
    root.DeleteLater(dialog);
    EXPECT_EQ(root.pendingDeletions.size(), 1u);
    Event e = MakeEvent(kEventMouseMove);
    root.OnEvent(e);
    EXPECT_TRUE(root.pendingDeletions.empty());
}

namespace {
class Counted : public Component {
public:
    explicit Counted(int* deleted) : Component("counted"), deleted(deleted) {}
    ~Counted() override { ++*deleted; }
    int* deleted;
};
}  // namespace

TEST_F(ContainerTest, AComponentHandedToDeferredDeletionTwiceIsDeletedOnce) {
    int deleted = 0;
    BaseContainer root;
    // Twice through the GUI-wide list, and once through both lists.
    auto* twice = new Counted(&deleted);
    DeleteComponentLater(twice);
    DeleteComponentLater(twice);
    auto* both = new Counted(&deleted);
    DeleteComponentLater(both);
    root.DeleteLater(both);
    Event e = MakeEvent(kEventMouseMove);
    root.OnEvent(e);
    EXPECT_EQ(deleted, 2);
    root.OnEvent(e);
    EXPECT_EQ(deleted, 2);
}

class CountedTooltip : public Component {
public:
    CountedTooltip(int* alive, bool tooltip) : Component("tooltip"), alive(alive), tooltip(tooltip) { ++*alive; }
    ~CountedTooltip() override { --*alive; }
    bool IsTooltip() const override { return tooltip; }
    int* alive;
    bool tooltip;
};

TEST_F(ContainerTest, DestroyingTheRootDeletesEverythingButShownTooltips) {
    int alive = 0;
    auto tooltip = std::make_unique<CountedTooltip>(&alive, true);
    {
        BaseContainer root;
        root.Resize(800, 600);
        root.AddPopup(tooltip.get());
        root.AddPopup(new CountedTooltip(&alive, false));
        root.DeleteLater(new CountedTooltip(&alive, false));
        DeleteComponentLater(new CountedTooltip(&alive, false));
        root.AddChild(new CountedTooltip(&alive, false));
        EXPECT_EQ(alive, 5);
    }
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(GetGuiRoot(), nullptr);
    // Its holder deletes it later: it must not reach back into the root.
    EXPECT_EQ(tooltip->GetParent(), nullptr);
}

TEST_F(ContainerTest, ClipStackIntersectsAndReachesTheScissor) {
    BaseContainer root;
    root.Resize(800, 600);
    root.PushClipRect({10, 10, 100, 50});
    ASSERT_EQ(root.GetClipStack().size(), 1u);
    EXPECT_EQ(root.GetClipStack().back(), (GuiRect{9, 9, 101, 52}));
    root.PushClipRect({20, 20, 200, 10});
    EXPECT_EQ(root.GetClipStack().back(), (GuiRect{20, 20, 90, 10}));
    EXPECT_EQ(root.GetClipRect(), TRect(20, 570, 90, 10));
    root.PopClipRect();
    EXPECT_EQ(root.GetClipStack().back(), (GuiRect{9, 9, 101, 52}));
    root.PushClipRect({500, 500, 10, 10});
    EXPECT_EQ(root.GetClipStack().back(), (GuiRect{500, 500, 0, 0}));
    root.PopClipRect();
    root.PopClipRect();
    root.PopClipRect();  // on an empty stack: the scissor just goes off
    std::vector<std::string> what;
    for (const PaintCall& call : painter.calls) what.push_back(call.what);
    EXPECT_EQ(what, (std::vector<std::string>{"scissor", "scissor", "scissor", "scissor", "scissor", "noscissor",
                                              "noscissor"}));
    const std::vector<PaintCall> scissors = painter.Of("scissor");
    EXPECT_EQ(scissors[0].x, 9);
    EXPECT_EQ(scissors[0].y, 600 - 61);
    EXPECT_EQ(scissors[0].w, 101);
    EXPECT_EQ(scissors[0].h, 52);
    EXPECT_EQ(scissors[2].y, 600 - 61) << "the pop restores the outer scissor";
    EXPECT_EQ(scissors[3].w, 0);
    EXPECT_EQ(scissors[4].w, 101);
}

TEST_F(ContainerTest, ClipToSelfCarriesTheRectangleUpInRootCoordinates) {
    BaseContainer root;
    root.Resize(800, 600);
    auto* panel = new Container("panel");
    panel->SetRect({100, 50, 300, 300});
    root.AddChild(panel);
    auto* child = new Component("child");
    child->SetRect({10, 20, 30, 40});
    panel->AddChild(child);
    child->ClipToSelf();
    EXPECT_EQ(root.GetClipStack().back(), (GuiRect{109, 69, 31, 42}));
    root.PopClipRect();
}

TEST_F(ContainerTest, DrawingMovesTheOriginAndRunsOverlaysThenAfterDrawCallsOnce) {
    Log order;
    class Spot : public Component {
    public:
        Spot(Log* log) : Component("spot"), log(log) {}
        void Draw() override {
            log->push_back(std::to_string(int(GuiDrawOrigin.x)) + "," + std::to_string(int(GuiDrawOrigin.y)));
        }
        Log* log;
    };
    BaseContainer root;
    root.Resize(800, 600);
    auto* panel = new Container("panel");
    panel->SetRect({100, 50, 300, 300});
    root.AddChild(panel);
    auto* spot = new Spot(&order);
    spot->SetRect({5, 6, 1, 1});
    panel->AddChild(spot);
    auto* hidden = new Spot(&order);
    hidden->Hide();
    panel->AddChild(hidden);
    auto* popup = new Spot(&order);
    popup->SetRect({300, 200, 10, 10});
    root.AddPopup(popup);
    root.SetOverlayCallback(panel, [&] { order.push_back("overlay-old"); });
    root.SetOverlayCallback(panel, [&] { order.push_back("overlay"); });
    root.CallAfterDraw([&] { order.push_back("after1"); });
    root.CallAfterDraw([&] { order.push_back("after2"); });
    root.Draw();
    root.Draw();
    EXPECT_EQ(order, (Log{"105,56", "300,200", "overlay", "after2", "after1", "105,56", "300,200", "overlay"}));
    EXPECT_FALSE(root.IsDirty());
    EXPECT_EQ(GuiDrawOrigin.x, 0);
}

TEST_F(ContainerTest, TheDeepestHoveredCursorWins) {
    BaseContainer root;
    root.Resize(800, 600);
    auto* editor = new Container("editor");
    editor->SetRect({0, 0, 400, 400});
    editor->SetCursor(kCursorText);
    root.AddChild(editor);
    auto* plain = new Component("plain");
    plain->SetRect({0, 0, 100, 100});
    editor->AddChild(plain);
    auto* hand = new Component("hand");
    hand->SetRect({200, 0, 100, 100});
    hand->SetCursor(kCursorHand);
    editor->AddChild(hand);
    Event move = MakeEvent(kEventMouseMove, 10, 10);
    root.OnEvent(move);
    root.Draw();
    EXPECT_EQ(root.shownCursorKind, kCursorText);
    move = MakeEvent(kEventMouseMove, 210, 10);
    root.OnEvent(move);
    root.Draw();
    EXPECT_EQ(root.shownCursorKind, kCursorHand);
    CursorPicture picture;
    plain->SetCustomCursor(&picture);
    move = MakeEvent(kEventMouseMove, 10, 10);
    root.OnEvent(move);
    root.Draw();
    root.Draw();
    move = MakeEvent(kEventMouseMove, 500, 500);
    root.OnEvent(move);
    root.Draw();
    std::vector<std::string> cursor;
    for (const PaintCall& call : painter.calls)
        if (call.what == "cursor" || call.what == "showcursor")
            cursor.push_back(call.what + std::to_string(int(call.x)));
    // Text beam, hand, the picture hides the system pointer, then the arrow.
    EXPECT_EQ(cursor, (std::vector<std::string>{"cursor2", "cursor12", "showcursor0", "showcursor1", "cursor0"}));
}

}  // namespace
