#include "game/Tweens.h"

#include <gtest/gtest.h>

#include "GameHarness.h"

namespace {

using Calls = std::vector<std::string>;

TTween Linear(double from, double to, double duration) {
    TTween t;
    t.Init(from, to, duration, EaseInOutLinear, false, false);
    return t;
}

// Counts references of opaque script objects and records their calls.
class TCountingObjects : public TScriptObjectHost {
public:
    std::map<void*, int> refs;
    std::vector<std::string> calls;
    std::function<void()> onCall;

    void AddRef(void* o) override { ++refs[o]; }
    void Release(void* o) override { --refs[o]; }
    void CallDelayed(void* o) override {
        calls.push_back("delayed " + Name(o));
        if (onCall) onCall();
    }
    void CallWithValue(void* o, double v) override {
        calls.push_back("value " + Name(o) + " " + TRecordingLuaHost::Number(v));
        if (onCall) onCall();
    }
    static std::string Name(void* o) { return std::to_string(*static_cast<int*>(o)); }
};

struct TweenFixture : ::testing::Test {
    TRecordingLuaHost lua;
    TCountingObjects objects;
    TTweenRunner tweens;
    TweenFixture() { tweens.SetHosts(&lua, &objects); }
};

TEST_F(TweenFixture, NamedTweensSetAGlobalOrRunAnAssignment) {
    tweens.StartTween(Linear(0, 10, 100), "q");
    tweens.StartTween(Linear(0, 1, 100), "player.x");
    tweens.Step(50);
    tweens.Step(50);
    tweens.Step(50);  // both have finished by now
    EXPECT_EQ(lua.calls, (Calls{"global q 5", "code player.x = 0.500000", "global q 10",
                                "code player.x = 1.000000"}));
    EXPECT_TRUE(tweens.GetNamedTweens().empty());
}

TEST_F(TweenFixture, StartingANamedTweenReplacesTheOneOfTheSameTarget) {
    tweens.StartTween(Linear(0, 10, 100), "q");
    tweens.StartTween(Linear(0, 10, 100), "other");
    tweens.StartTween(Linear(100, 200, 100), "q");
    ASSERT_EQ(tweens.GetNamedTweens().size(), 2u);
    tweens.Step(50);
    EXPECT_EQ(lua.calls, (Calls{"global other 5", "global q 150"}));
}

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

TEST_F(TweenFixture, DelaysRunOnceWhenTheirTimeRunsOut) {
    int a = 1, b = 2;
    tweens.AddDelayedCode(100, "print(1)");
    tweens.AddDelayedFunction(150, 5);
    tweens.AddDelayedCall(100, &a);
    tweens.AddDelayedCall(0, &b);
    EXPECT_EQ(objects.refs[&a], 1);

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
    EXPECT_EQ(objects.refs[&a], 0);
    EXPECT_EQ(objects.refs[&b], 0);
    EXPECT_TRUE(tweens.GetDelayedCode().empty());
    EXPECT_TRUE(tweens.GetScriptDelays().empty());
}

TEST_F(TweenFixture, ScriptTweensPassTheirValuesAndReleaseAtTheEnd) {
    int cb = 3;
    objects.AddRef(&cb);  // the caller's reference, taken over by the list
    tweens.AddNamedTween(Linear(0, 4, 100), &cb);
    tweens.Step(25);
    tweens.Step(75);
    EXPECT_EQ(objects.calls, (Calls{"value 3 1", "value 3 4"}));
    EXPECT_EQ(objects.refs[&cb], 0);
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
    int a = 1, b = 2;
    objects.AddRef(&a);
    objects.AddRef(&b);
    tweens.AddNamedTween(Linear(0, 1, 1000), &a);
    tweens.AddNamedTween(Linear(0, 1, 1000), &b);
    tweens.AddFunctionTween(Linear(0, 1, 1000), 9);
    objects.onCall = [&] { tweens.Clear(); };
    lua.calls.clear();
    tweens.Step(10);
    EXPECT_EQ(objects.calls, Calls{"value 1 0.01"});
    EXPECT_EQ(lua.calls, Calls{"run ref9 0.01"});
    EXPECT_EQ(objects.refs[&a], 0);
    EXPECT_EQ(objects.refs[&b], 0);
    EXPECT_EQ(std::count(lua.released.begin(), lua.released.end(), 9), 1);
    EXPECT_TRUE(tweens.GetScriptTweens().empty());
    EXPECT_TRUE(tweens.GetFunctionTweens().empty());
}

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
