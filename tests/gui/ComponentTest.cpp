// Components, events and the GUI event queue.
#include <functional>
#include <memory>
#include <thread>

#include "gui/GuiTestSupport.h"

namespace {

using ComponentTest = GuiTest;

TEST_F(ComponentTest, HandlersRunInOrderUntilOneReturnsTrue) {
    struct Case {
        bool firstResult;
        std::vector<std::string> ran;
        bool result;
    };
    for (const Case& c : {Case{false, {"5", "all"}, false}, Case{true, {"5"}, true}}) {
        Component component("c");
        std::vector<std::string> ran;
        component.AddHandler(5, [&](Event&) {
            ran.push_back("5");
            return c.firstResult;
        });
        component.AddHandler(6, [&](Event&) {
            ran.push_back("6");
            return true;
        });
        component.AddHandler(-1, [&](Event&) {
            ran.push_back("all");
            return false;
        });
        Event e(5, nullptr);
        EXPECT_EQ(component.OnEvent(e), c.result);
        EXPECT_EQ(ran, c.ran);
    }
}

TEST_F(ComponentTest, EveryKindHandlerSeesEnterLeaveAndResize) {
    Component component("c");
    std::vector<int32_t> kinds;
    component.AddHandler(-1, [&](Event& e) {
        kinds.push_back(e.kind);
        return false;
    });
    for (int32_t kind : {14, 15, 18}) {
        Event e(kind, nullptr);
        component.OnEvent(e);
    }
    EXPECT_EQ(kinds, (std::vector<int32_t>{14, 15, 18}));
}

TEST_F(ComponentTest, AnEmptyHandlerIsSkippedAndDoesNotTakeDownTheFrame) {
    BaseContainer root;
    auto* component = new Component("c");
    root.AddChild(component);
    component->AddHandler(7, EventHandlerFunction());
    int later = 0;
    component->AddHandler(-1, [&](Event&) { return ++later == 2; });
    root.SetOverlayCallback(component, std::function<void()>());
    root.CallAfterDraw(std::function<void()>());
    for (int i = 0; i < 2; ++i) {
        Event seven(7, nullptr);
        EXPECT_NO_THROW(component->OnEvent(seven));
    }
    EXPECT_EQ(later, 2) << "the handlers after the empty one still run";
    EXPECT_NO_THROW(root.Draw());
    EXPECT_TRUE(root.afterDrawCalls.empty());
}

TEST_F(ComponentTest, AddHandlerMoveLeavesTheCallersHandlerEmpty) {
    Component component("c");
    EventHandlerFunction handler = [](Event&) { return true; };
    component.AddHandlerMove(5, handler);
    EXPECT_FALSE(handler);
    Event e(5, nullptr);
    EXPECT_TRUE(component.OnEvent(e));
}

TEST_F(ComponentTest, FocusSendsKindZeroUpOnlyWhenTheParentHasAnotherFocus) {
    std::vector<std::string> log;
    ProbeContainer parent("parent", &log);
    auto* child = new Probe("child", &log);
    parent.AddChild(child);
    child->Focus();
    EXPECT_EQ(log, (std::vector<std::string>{"parent:0@0,0", "child:0@0,0"}));
    EXPECT_TRUE(child->IsFocused());
    log.clear();
    child->Focus();
    EXPECT_EQ(log, (std::vector<std::string>{"child:0@0,0"}));
}

TEST_F(ComponentTest, WithoutAParentOnlyTheComponentIsInvolved) {
    std::vector<std::string> log;
    Probe lone("lone", &log);
    lone.Focus();
    lone.CaptureMouse();
    lone.ReleaseMouse();
    EXPECT_EQ(log, (std::vector<std::string>{"lone:0@0,0"}));
    int32_t x = 3, y = 4;
    lone.SetRect({10, 20, 5, 5});
    lone.LocalToGlobal(x, y);
    EXPECT_EQ(x, 13);
    EXPECT_EQ(y, 24);
    EXPECT_EQ(lone.GetRoot(), nullptr);
    BaseContainer root;
    EXPECT_EQ(lone.GetRoot(), &root);
}

TEST_F(ComponentTest, LocalToGlobalTruncatesAtEveryStep) {
    BaseContainer root;
    auto* box = new Container("box");
    box->SetRect({100, 50, 300, 300});
    root.AddChild(box);
    auto* child = new Component("child");
    child->SetRect({10.7f, 20.2f, 5, 5});
    box->AddChild(child);
    int32_t x = 3, y = 4;
    child->LocalToGlobal(x, y);
    EXPECT_EQ(x, 113);
    EXPECT_EQ(y, 74);
}

TEST_F(ComponentTest, MinimumAndPreferredSizesScaleExceptTheUnsetMarker) {
    CssSkin skin;
    skin.SetScale(2);
    SetCurrentSkin(&skin);
    Component c("c");
    EXPECT_FALSE(c.minSizeFixed);
    c.SetMinSize(10000, 20);
    EXPECT_EQ(c.GetMinSize(), std::make_pair(10000.0f, 40.0f));
    EXPECT_TRUE(c.minSizeFixed);
    c.SetPreferredSize(15, 10000);
    EXPECT_EQ(c.preferredWidth, 30);
    EXPECT_EQ(c.preferredHeight, 10000);
}

TEST_F(ComponentTest, EnabledDependsOnEveryAncestor) {
    Container parent("parent");
    auto* child = new Component("child");
    parent.AddChild(child);
    parent.Disable();
    child->SetEnabled(true);
    EXPECT_FALSE(child->IsEnabled());
    parent.SetEnabled(true);
    EXPECT_TRUE(child->IsEnabled());
}

TEST_F(ComponentTest, CollectPathListsTheNamesFromTheRootDown) {
    BaseContainer root;
    auto* dialog = new Container("dialog");
    root.AddChild(dialog);
    auto* button = new Component("button");
    dialog->AddChild(button);
    std::vector<std::string> path;
    button->CollectPath(path);
    EXPECT_EQ(path, (std::vector<std::string>{"basecontainer", "dialog", "button"}));
}

// ---- the GUI event queue

class ProgressEvent : public Event {
public:
    ProgressEvent() : Event(kEventLoadSaveProgress, nullptr) {}
    Event* Clone() const override { return new ProgressEvent(*this); }
    std::string text = "ProgressLoad";
};

TEST_F(ComponentTest, QueuedEventsOfADestroyedHandlerAreDroppedOthersKeepTheirOrder) {
    std::vector<std::string> log;
    auto doomed = std::make_unique<Probe>("doomed", &log);
    Probe kept("kept", &log);
    Event first(100, nullptr), second(101, nullptr), third(102, nullptr);
    QueueGuiCall(doomed.get(), first);
    QueueGuiCall(&kept, second);
    QueueGuiCall(doomed.get(), first);
    QueueGuiCall(nullptr, first);
    QueueGuiCall(&kept, third);
    doomed.reset();
    RunQueuedGuiCalls();
    EXPECT_EQ(log, (std::vector<std::string>{"kept:101@0,0", "kept:102@0,0"}));
    EXPECT_EQ(QueuedGuiCallCount(), 0);
}

TEST_F(ComponentTest, AQueuedSubclassIsDeliveredAsACopyOfThatSubclass) {
    Component target("target");
    std::string seen;
    target.AddHandler(kEventLoadSaveProgress, [&](Event& e) {
        auto* progress = dynamic_cast<ProgressEvent*>(&e);
        seen = progress ? progress->text : "plain";
        return true;
    });
    {
        ProgressEvent event;
        QueueGuiCall(&target, event);
    }
    RunQueuedGuiCalls();
    EXPECT_EQ(seen, "ProgressLoad");
}

TEST_F(ComponentTest, HandlersMayPostAndDestroyDuringDelivery) {
    std::vector<std::string> log;
    auto* victim = new Probe("victim", &log);
    Component poster("poster");
    poster.AddHandler(-1, [&](Event& e) {
        // A new post waits for the next delivery; a deleted target is skipped.
        QueueGuiCall(&poster, e);
        delete victim;
        victim = nullptr;
        return true;
    });
    Event e(50, nullptr);
    QueueGuiCall(&poster, e);
    QueueGuiCall(victim, e);
    RunQueuedGuiCalls();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(QueuedGuiCallCount(), 1);
    poster.handlers.clear();
    RunQueuedGuiCalls();
    EXPECT_EQ(QueuedGuiCallCount(), 0);
}

TEST_F(ComponentTest, OtherThreadsMayPostWhileTheGuiThreadDelivers) {
    int delivered = 0;
    Component target("target");
    target.AddHandler(-1, [&](Event&) {
        ++delivered;
        return true;
    });
    std::thread poster([&] {
        for (int i = 0; i < 200; ++i) QueueGuiCall(&target, Event(60, nullptr));
    });
    for (int i = 0; i < 50; ++i) RunQueuedGuiCalls();
    poster.join();
    RunQueuedGuiCalls();
    EXPECT_EQ(delivered, 200);
}

}  // namespace
