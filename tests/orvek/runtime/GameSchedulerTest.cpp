// Delayed calls and tweens of compiled code on the game control's own lists:
// stepped by the game control, run through the runtime's invoke operation,
// released once done; a call that stops the script is dropped; a coroutine
// waiting with Delay or NextFrame is resumed from there.
#include <gtest/gtest.h>

#include "game/control/GameControl.h"
#include "game/control/Tweens.h"
#include "orvek/runtime/EngineObjects.h"
#include "orvek/runtime/GameScheduler.h"
#include "orvek/runtime/OrvekGameHost.h"
#include "orvek/runtime/RuntimeTestSupport.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/ScriptObject.h"

namespace {

// Runs compiled scripts against a real game control whose lists the tests step by hand, so script
// time passes only through Step. The script object hooks let those lists count references on the
// callbacks they keep, which the tests observe through the destructor counts.
class GameScheduler : public orvektest::PreludeRuntime {
protected:
    void SetUp() override {
        PreludeRuntime::SetUp();
        orvekrt::InstallScriptObjectHooks();
        fControl.SetScriptObjectHost(&orvekrt::OrvekScriptObjectHost());
        orvekrt::SetScriptScheduler(&fScheduler);
    }
    // Clear has to come while the hooks are still in place: once RemoveScriptObjectHooks has run,
    // a callback left in a list would not get its reference released. The scheduler is unset first
    // so that the runtime no longer points at fScheduler while the rest is taken down.
    void TearDown() override {
        orvekrt::SetScriptScheduler(nullptr);
        fControl.Tweens().Clear();
        fControl.SetScriptObjectHost(nullptr);
        orvekrt::RemoveScriptObjectHooks();
        PreludeRuntime::TearDown();
    }
    TGameControl fControl;
    // Takes fControl by reference, so it must stay declared after it: members are constructed in
    // declaration order and destroyed in reverse.
    orvekrt::TGameScheduler fScheduler{fControl};
};

// A tween's length is in seconds, while delays and steps are in milliseconds, so 0.1 lasts 100.
// After Step(20) the tween is at 20/100 of the way from 0 to 10, hence the value 2; the call at 0
// has run and the one at 30 still waits until the clock reaches 40.
TEST_F(GameScheduler, DelayedCallsAndTweensRunFromTheGameControlsListsAndAreFreed) {
    ASSERT_TRUE(Compile(R"(
class Held {
    static int gone;
    ~Held { gone++; }
}
class D {
    static int runs;
    static int values;
    static float last;
    static void Bump(Held h) { runs++; }
    static void Seen(Held h, float v) { values++; last = v; }
    static void Fail(Held h) { Held none = null; runs += none.Refcount; }
    static void Plan() {
        Held h = new Held();
        Qul.SetDelay(30.0, [h] () => Bump(h));
        Qul.SetDelay(0.0, [h] () => Fail(h));
        Qul.Tween(0.1, 0.0, 10.0, Ease.LinearInOut, [h] (float v) => Seen(h, v));
    }
    static int Runs() { return runs; }
    static int Values() { return values; }
    static float Last() { return last; }
    static int Gone() { return Held.gone; }
})"));
    auto plan = Entry<void (*)()>("D", "Plan");
    auto runs = Entry<int (*)()>("D", "Runs");
    auto values = Entry<int (*)()>("D", "Values");
    auto last = Entry<float (*)()>("D", "Last");
    auto gone = Entry<int (*)()>("D", "Gone");
    ASSERT_TRUE(plan && runs && values && last && gone);
    orvektest::RunScript(plan);
    TTweenRunner& lists = fControl.Tweens();
    ASSERT_EQ(lists.GetScriptDelays().size(), 2u);
    ASSERT_EQ(lists.GetScriptTweens().size(), 1u);
    // Plan's own reference to h ended with its return, so from here the three callbacks' captures
    // alone keep the object alive.
    EXPECT_EQ(gone(), 0);

    orvektest::RuntimeLog log;
    // The counter is compared with its value before the step, so errors counted earlier do not
    // matter.
    const uint64_t errors = orvekrt::RuntimeErrorCount();
    lists.Step(20);
    // The call due at once stopped the script: logged, dropped, released.
    EXPECT_EQ(orvekrt::RuntimeErrorCount(), errors + 1);
    EXPECT_NE(log.Text().find("a delayed script call failed: nullcheck fail"), std::string::npos) << log.Text();
    EXPECT_EQ(lists.GetScriptDelays().size(), 1u);
    EXPECT_EQ(runs(), 0);
    EXPECT_EQ(values(), 1);
    EXPECT_FLOAT_EQ(last(), 2.0f);

    lists.Step(20);
    EXPECT_EQ(runs(), 1);
    EXPECT_TRUE(lists.GetScriptDelays().empty());
    EXPECT_EQ(gone(), 0);  // the tween's callback still holds it

    // The clock goes from 40 to 140, past the tween's end at 100. The last call gets the end value
    // 10, not an overshoot of 14, and dropping the tween releases the last capture.
    lists.Step(100);
    EXPECT_EQ(values(), 3);
    EXPECT_FLOAT_EQ(last(), 10.0f);
    EXPECT_TRUE(lists.GetScriptTweens().empty());
    EXPECT_EQ(gone(), 1);
}

TEST_F(GameScheduler, ClearingTheListsLetsGoOfWhatTheyHold) {
    ASSERT_TRUE(Compile(R"(
class Held {
    static int gone;
    ~Held { gone++; }
}
class D {
    static void Touch(Held h) { }
    static void Plan() {
        Held h = new Held();
        Qul.SetDelay(1000.0, [h] () => Touch(h));
        Qul.Tween(5.0, 0.0, 1.0, Ease.QuadIn, [h] (float v) => Touch(h));
    }
    static int Gone() { return Held.gone; }
})"));
    auto plan = Entry<void (*)()>("D", "Plan");
    auto gone = Entry<int (*)()>("D", "Gone");
    ASSERT_TRUE(plan && gone);
    orvektest::RunScript(plan);
    fControl.Tweens().Step(10);
    EXPECT_EQ(gone(), 0);
    // At 10 ms neither the call at 1000 nor the 5 second tween is done, so only Clear can release
    // them. Both captured the same object, which is why its destructor runs once, not twice.
    fControl.Tweens().Clear();
    EXPECT_EQ(gone(), 1);
}

TEST_F(GameScheduler, WithoutCountingHooksADelayedCallStillRuns) {
    ASSERT_TRUE(Compile(R"(
class D {
    static int runs;
    static void Bump(int n) { runs += n; }
    static void Plan() {
        int one = 1;
        Qul.SetDelay(10.0, [one] () => Bump(one));
    }
    static int Runs() { return runs; }
})"));
    auto plan = Entry<void (*)()>("D", "Plan");
    auto runs = Entry<int (*)()>("D", "Runs");
    ASSERT_TRUE(plan && runs);
    // Compiling still needs no change; the hooks go just before Plan, so the list takes in and
    // drops its entry without touching the count.
    orvekrt::RemoveScriptObjectHooks();
    orvektest::RunScript(plan);
    ASSERT_EQ(fControl.Tweens().GetScriptDelays().size(), 1u);
    // The pointer is taken before the step because the entry leaves the list once its call has
    // run.
    TScriptObject* held = fControl.Tweens().GetScriptDelays()[0].object;
    fControl.Tweens().Step(20);
    EXPECT_EQ(runs(), 1);
    // The reference it was handed is still there: nothing counted for the list.
    EXPECT_EQ(static_cast<ScriptObjectHeader*>(static_cast<void*>(held))->count, 1u);
    // Gives back the one remaining reference by hand, since the list did not release it.
    ScriptObjectRelease(held);
}

// Start's Resume runs Walk up to Delay(50), leaving one entry in the delay list. The steps bring
// the clock to 30, too early, then to 60, which resumes it as far as NextFrame; that wait is an
// entry in the same list.
TEST_F(GameScheduler, ACoroutineWaitingWithDelayAndNextFrameIsResumedByTheGameControl) {
    ASSERT_TRUE(Compile(R"(
class W {
    static int steps;
    static CoroutineVoid Walk() {
        steps++;
        Delay(50);
        steps++;
        NextFrame();
        steps++;
    }
    static void Start() { CoroutineVoid c = Walk(); c.Resume(); }
    static int Steps() { return steps; }
})"));
    auto start = Entry<void (*)()>("W", "Start");
    auto steps = Entry<int (*)()>("W", "Steps");
    ASSERT_TRUE(start && steps);
    orvektest::RunScript(start);
    EXPECT_EQ(steps(), 1);
    TTweenRunner& lists = fControl.Tweens();
    ASSERT_EQ(lists.GetScriptDelays().size(), 1u);
    lists.Step(30);
    EXPECT_EQ(steps(), 1);
    lists.Step(30);
    EXPECT_EQ(steps(), 2);
    // Waiting for the next frame: due at the next step.
    ASSERT_EQ(lists.GetScriptDelays().size(), 1u);
    lists.Step(16);
    EXPECT_EQ(steps(), 3);
    EXPECT_TRUE(lists.GetScriptDelays().empty());
}

}  // namespace
