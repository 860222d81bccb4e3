/*
 * Checks the runner that moves values over time and calls scripts after a delay. Tweens and delays
 * are added to a TTweenRunner, and Step advances them by a number of milliseconds, handing the
 * results to a recording Lua host, to script objects or to fields of the data model. The tests
 * compare the recorded calls and also count references, since the runner must give back what it
 * holds exactly once, whether an entry finishes, fails or is cleared. The last test drives the
 * runner through the game control's tick.
 */
#include "game/control/Tweens.h"

#include <gtest/gtest.h>

#include <limits>

#include "GameHarness.h"
#include "data/DataTestSupport.h"

namespace {

using Calls = std::vector<std::string>;

// Linear easing keeps the expected values easy to work out: Linear(100, 200, 100) stands at 150
// after 50 milliseconds.
TTween Linear(double from, double to, double duration) {
    TTween t;
    t.Init(from, to, duration, EaseInOutLinear, false, false);
    return t;
}

// Script objects of the compiled-script runtime, as the tests see them.
struct TObj {
    int id;
    int refs = 1;  // the creator's reference
    bool fail = false;
};
// The runner sees a TObj only as an opaque TScriptObject pointer and may just pass it on. The
// hooks and the host below turn it back into the type it really has.
TScriptObject* AsScript(TObj& o) { return reinterpret_cast<TScriptObject*>(&o); }
TObj& FromScript(TScriptObject* o) { return *reinterpret_cast<TObj*>(o); }

// Counts references through the data model's hooks and records calls; an
// object marked fail raises the runtime's error.
class TCountingObjects : public TScriptObjectHost, public IScriptObjectHooks {
public:
    std::vector<std::string> calls;
    std::function<void()> onCall;

    // The hooks are global, so the previous ones are remembered here and put back by the
    // destructor; otherwise later tests would call into a destroyed object.
    TCountingObjects() { fPrevious = SetScriptObjectHooks(this); }
    ~TCountingObjects() override { SetScriptObjectHooks(fPrevious); }

    void AddRef(TScriptObject* o) override { ++FromScript(o).refs; }
    void Release(TScriptObject* o) override { --FromScript(o).refs; }
    void CallChangeHandler(TScriptObject*, int32_t, TQuillmoranObject*) override {}
    void CallDelayed(TScriptObject* o) override { Called("delayed " + Name(o), o); }
    void CallWithValue(TScriptObject* o, double v) override {
        Called("value " + Name(o) + " " + TRecordingLuaHost::Number(v), o);
    }

private:
    static std::string Name(TScriptObject* o) { return std::to_string(FromScript(o).id); }
    // The line is recorded before anything can go wrong, so a failing call still shows in the
    // list. Reading the object after onCall is fine even if that released it, because a release
    // here just lowers a counter and the TObj belongs to the test.
    void Called(const std::string& line, TScriptObject* o) {
        calls.push_back(line);
        if (onCall) onCall();
        if (FromScript(o).fail) throw TScriptRuntimeError("boom");
    }
    IScriptObjectHooks* fPrevious;
};

// The runner is declared last and so destroyed first, while the two hosts it was given still
// exist.
struct TweenFixture : ::testing::Test {
    TRecordingLuaHost lua;
    TCountingObjects objects;
    TTweenRunner tweens;
    TweenFixture() { tweens.SetHosts(&lua, &objects); }
};

// A plain name is set as a Lua global, while a name with a dot becomes an assignment run as code.
// The third step adds no lines, because both tweens were removed after reaching their end value.
TEST_F(TweenFixture, NamedTweensSetAGlobalOrRunAnAssignment) {
    tweens.StartTween(Linear(0, 10, 100), "q");
    tweens.StartTween(Linear(0, 1, 100), "player.x");
    tweens.Step(50);
    tweens.Step(50);
    tweens.Step(50);  // both have finished by now
    EXPECT_EQ(lua.calls, (Calls{"global q 5", "code player.x = 0.500000", "global q 10", "code player.x = 1.000000"}));
    EXPECT_TRUE(tweens.GetNamedTweens().empty());
}

// The new tween for "q" does not take the old one's place but goes to the end, so "other" is now
// served first. Its value 150 shows that nothing of the old run from 0 to 10 is left.
TEST_F(TweenFixture, StartingANamedTweenReplacesTheOneOfTheSameTarget) {
    tweens.StartTween(Linear(0, 10, 100), "q");
    tweens.StartTween(Linear(0, 10, 100), "other");
    tweens.StartTween(Linear(100, 200, 100), "q");
    ASSERT_EQ(tweens.GetNamedTweens().size(), 2u);
    tweens.Step(50);
    EXPECT_EQ(lua.calls, (Calls{"global other 5", "global q 150"}));
}

// The numbers 7 and 8 are references to Lua functions, which the runner releases when their tween
// ends. Number 8 fails in its first call, at 50 / 1000 = 0.05, and is released at once; number 7
// follows after its end value 1.
TEST_F(TweenFixture, FunctionTweensEndWhenFinishedOrWhenTheCallFails) {
    tweens.AddFunctionTween(Linear(0, 1, 100), 7);
    tweens.AddFunctionTween(Linear(0, 1, 1000), 8);
    lua.failing = {"ref8"};
    tweens.Step(50);
    EXPECT_EQ(lua.released, std::vector<int32_t>{8});
    tweens.Step(50);
    EXPECT_EQ(lua.calls, (Calls{"run ref7 0.5", "run ref8 0.05", "run ref7 1"}));
    EXPECT_EQ(lua.released, (std::vector<int32_t>{8, 7}));
    EXPECT_TRUE(tweens.GetFunctionTweens().empty());
    // The Lua stack is emptied before every callback.
    EXPECT_EQ(lua.stackClears, 3);
}

// The delays are due at 0, 100, 100 and 150, and the steps bring the time to 0, 99, 100, 150 and
// 200. Nothing may run at 99, and the last step shows that a delay which has run does not run
// again.
TEST_F(TweenFixture, DelaysRunOnceWhenTheirTimeRunsOut) {
    TObj a{1}, b{2};
    tweens.AddDelayedCode(100, "print(1)");
    tweens.AddDelayedFunction(150, 5);
    tweens.AddDelayedCall(100, AsScript(a));
    tweens.AddDelayedCall(0, AsScript(b));
    // A delayed call takes a reference of its own next to the creator's, and gives it back after
    // the call. That is why the counts end at 1 here and not at 0.
    EXPECT_EQ(a.refs, 2);

    tweens.Step(0);
    EXPECT_EQ(objects.calls, Calls{"delayed 2"});
    EXPECT_TRUE(lua.calls.empty());
    tweens.Step(99);
    EXPECT_TRUE(lua.calls.empty());
    tweens.Step(1);
    EXPECT_EQ(lua.calls, Calls{"code print(1)"});
    EXPECT_EQ(objects.calls, (Calls{"delayed 2", "delayed 1"}));
    tweens.Step(50);
    tweens.Step(50);
    EXPECT_EQ(lua.calls, (Calls{"code print(1)", "run ref5"}));
    EXPECT_EQ(lua.released, std::vector<int32_t>{5});
    EXPECT_EQ(a.refs, 1);
    EXPECT_EQ(b.refs, 1);
    EXPECT_TRUE(tweens.GetDelayedCode().empty());
    EXPECT_TRUE(tweens.GetScriptDelays().empty());
}

TEST_F(TweenFixture, ScriptTweensPassTheirValuesAndReleaseAtTheEnd) {
    TObj cb{3};  // the list takes over the creator's reference
    tweens.AddNamedTween(Linear(0, 4, 100), AsScript(cb));
    // After 25 of 100 milliseconds the value is 4 * 0.25 = 1. The second step reaches the end,
    // passes the 4 and then releases the object.
    tweens.Step(25);
    tweens.Step(75);
    EXPECT_EQ(objects.calls, (Calls{"value 3 1", "value 3 4"}));
    EXPECT_EQ(cb.refs, 0);
    EXPECT_TRUE(tweens.GetScriptTweens().empty());
}

TEST_F(TweenFixture, CallbacksMayAddOrClearWhileAStepRuns) {
    // A delay that starts another: the new one waits for the next step even
    // though its time is 0.
    tweens.AddDelayedCode(0, "first");
    lua.onCall = [&](const std::string& code) {
        if (code == "first") tweens.AddDelayedCode(0, "second");
    };
    tweens.Step(10);
    EXPECT_EQ(lua.calls, Calls{"code first"});
    tweens.Step(10);
    EXPECT_EQ(lua.calls, (Calls{"code first", "code second"}));

    // A callback that clears everything (a savegame being loaded) releases
    // each reference once and stops the rest of the step.
    TObj a{1}, b{2};
    tweens.AddNamedTween(Linear(0, 1, 1000), AsScript(a));
    tweens.AddNamedTween(Linear(0, 1, 1000), AsScript(b));
    tweens.AddFunctionTween(Linear(0, 1, 1000), 9);
    // Lua function tweens run before script tweens, so number 9 is still called with 10 / 1000 =
    // 0.01. The first script tween then clears the runner from inside its own call, and the second
    // must not be called any more.
    objects.onCall = [&] { tweens.Clear(); };
    lua.calls.clear();
    tweens.Step(10);
    EXPECT_EQ(objects.calls, Calls{"value 1 0.01"});
    EXPECT_EQ(lua.calls, Calls{"run ref9 0.01"});
    EXPECT_EQ(a.refs, 0);
    EXPECT_EQ(b.refs, 0);
    EXPECT_EQ(std::count(lua.released.begin(), lua.released.end(), 9), 1);
    EXPECT_TRUE(tweens.GetScriptTweens().empty());
    EXPECT_TRUE(tweens.GetFunctionTweens().empty());
}

TEST_F(TweenFixture, AFailingScriptCallbackEndsOnlyItself) {
    TObj bad{1}, good{2}, badDelay{3}, goodDelay{4};
    bad.fail = badDelay.fail = true;
    tweens.AddNamedTween(Linear(0, 1, 100), AsScript(bad));
    tweens.AddNamedTween(Linear(0, 1, 100), AsScript(good));
    tweens.AddDelayedCall(0, AsScript(badDelay));
    tweens.AddDelayedCall(0, AsScript(goodDelay));
    tweens.Step(50);
    tweens.Step(10);
    // Script tweens come before delayed calls within a step. Object 1 fails at 0.5 and is missing
    // from the second step, while object 2 goes on to 0.6; the failing delay 3 does not hold back
    // delay 4.
    EXPECT_EQ(objects.calls, (Calls{"value 1 0.5", "value 2 0.5", "delayed 3", "delayed 4", "value 2 0.6"}));
    EXPECT_EQ(bad.refs, 0);
    EXPECT_EQ(badDelay.refs, 1);
    EXPECT_EQ(goodDelay.refs, 1);
    EXPECT_EQ(tweens.GetScriptTweens().size(), 1u);
    // The tween of the good object is still running, so its reference is given back by Clear and
    // not by reaching an end.
    tweens.Clear();
    EXPECT_EQ(good.refs, 0);
}

struct ObjectTweenFixture : TweenFixture {
    testdata::TTestDataSet data;
    TQulObjRef thing = data.Create(testdata::kThings);

    // The second tween matters for point fields, where it moves y. Its default has no duration, so
    // it does not keep a tween of a single value alive.
    TObjectTween Make(int32_t field, TTween first, TTween second = Linear(0, 0, 0)) {
        return {thing, field, first, second};
    }
};

TEST_F(ObjectTweenFixture, FieldsTakeTheTweenedValues) {
    tweens.AddObjectTween(Make(testdata::kInt, Linear(0, 10, 100)));
    tweens.AddObjectTween(Make(testdata::kFloat, Linear(1, 2, 100)));
    tweens.AddObjectTween(Make(testdata::kPoint, Linear(0, 100, 100), Linear(50, 0, 200)));
    tweens.Step(25);
    EXPECT_EQ(thing.GetInt(testdata::kInt), 2);  // 2.5 truncated
    EXPECT_FLOAT_EQ(thing.GetFloat(testdata::kFloat), 1.25f);
    // After 25 milliseconds x is at 25 and y at 50 - 50 * 25 / 200 = 43.75, which is cut to 43.
    EXPECT_EQ(thing.GetPoint(testdata::kPoint), TPoint(25, 43));
    tweens.Step(75);
    EXPECT_EQ(thing.GetInt(testdata::kInt), 10);
    // The point tween lives until its slower half has finished too.
    EXPECT_EQ(tweens.GetObjectTweens().size(), 1u);
    // The time is now 200: y arrives at 0, while x, finished since 100, keeps its end value.
    tweens.Step(100);
    EXPECT_EQ(thing.GetPoint(testdata::kPoint), TPoint(100, 0));
    EXPECT_TRUE(tweens.GetObjectTweens().empty());
}

// Object and field together identify a tween. The float tween of the same object stays, and the
// int field follows the newer run, 150 after half its time.
TEST_F(ObjectTweenFixture, ANewTweenReplacesTheOneOfTheSameObjectAndField) {
    tweens.AddObjectTween(Make(testdata::kInt, Linear(0, 10, 100)));
    tweens.AddObjectTween(Make(testdata::kFloat, Linear(0, 10, 100)));
    tweens.AddObjectTween(Make(testdata::kInt, Linear(100, 200, 100)));
    ASSERT_EQ(tweens.GetObjectTweens().size(), 2u);
    tweens.Step(50);
    EXPECT_EQ(thing.GetInt(testdata::kInt), 150);
}

TEST_F(ObjectTweenFixture, TweensThatCannotApplyEnd) {
    // No target: never added.
    tweens.AddObjectTween({TQulObjRef(), testdata::kInt, Linear(0, 1, 100), Linear(0, 0, 0)});
    EXPECT_TRUE(tweens.GetObjectTweens().empty());

    // A string field, and values beyond the int range.
    thing.Get()->SetStringWide(testdata::kString, L"keep");
    tweens.AddObjectTween(Make(testdata::kString, Linear(0, 1, 100)));
    tweens.AddObjectTween(Make(testdata::kInt, Linear(1e12, 2e12, 100)));
    tweens.Step(10);
    EXPECT_EQ(thing.GetString(testdata::kString), L"keep");
    // A value near 1e12 does not fit into 32 bits and is held at the largest int. This tween goes
    // on, so the one entry left below is this one; the tween on the string field ended without
    // writing.
    EXPECT_EQ(thing.GetInt(testdata::kInt), std::numeric_limits<int32_t>::max());
    ASSERT_EQ(tweens.GetObjectTweens().size(), 1u);

    // The object deleted meanwhile: the tween ends without writing.
    TQulObjRef other = data.Create(testdata::kThings);
    tweens.AddObjectTween({other, testdata::kInt, Linear(0, 10, 100), Linear(0, 0, 0)});
    // The object is deleted through a second reference, and the first one then counts as empty as
    // well. The runner has to notice the same about the reference it holds.
    TQulObjRef(other).Delete();
    ASSERT_TRUE(other.IsEmpty());
    tweens.Step(10);
    EXPECT_EQ(tweens.GetObjectTweens().size(), 1u);
    EXPECT_EQ(tweens.GetObjectTweens()[0].target, thing);
}

// The tween runs from 0 to 100 in 100 milliseconds, so its value equals the time passed: 0 in the
// first tick and 20 after the clock moved. In the third tick the clock moves again, but with the
// update paused no value is sent.
TEST(GameControlTweens, TweensRunInTheTickAndStopWithThePausedUpdate) {
    TGameHarness h;
    h.game.StartTween(Linear(0, 100, 100), "v");
    h.game.MainLoop();
    h.clock.now += 20;
    h.game.MainLoop();
    h.game.Switches().pauseEngineUpdate = true;
    h.clock.now += 20;
    h.game.MainLoop();
    EXPECT_EQ(h.lua.calls, (Calls{"global v 0", "global v 20"}));
}

}  // namespace
