// The built-ins that reach the game through the host's scheduler: tweens,
// created input events and the game object; and the built-in enumerations
// they take.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/Easing.h"
#include "orvek/runtime/CoreBuiltins.h"
#include "orvek/runtime/RuntimeTestSupport.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/ScriptObject.h"
#include "orvek/semantic/Types.h"

namespace {

using GameBuiltins = orvektest::GeneratedRuntime;

// One recorded AddTween call. The closure is a bare pointer whose reference now belongs to the
// test, which has to release it.
struct TTweenCall {
    TTween fTween;
    void* fClosure = nullptr;
};

// The arguments of one CreateEvent call in their order, as a plain aggregate so that expected rows
// can be written in braces.
struct TEventCall {
    int32_t fKind, fX, fY, fA, fB;
};

// A host that plays nothing and only records. Tweens and events are kept for the test to look at,
// and GameObject answers whatever the test has put into fGame.
class TFakeGame : public orvekrt::TScriptScheduler {
public:
    // The call takes over a reference to the object, so it has to be released even though nothing
    // is scheduled.
    void AddDelayedCall(double, void* object) override { ScriptObjectRelease(object); }
    void AddTween(const TTween& tween, void* closure) override { fTweens.push_back({tween, closure}); }
    void* GameObject() override { return fGame; }
    bool CreateEvent(int32_t kind, int32_t x, int32_t y, int32_t a, int32_t b) override {
        fEvents.push_back({kind, x, y, a, b});
        return true;
    }
    std::vector<TTweenCall> fTweens;
    std::vector<TEventCall> fEvents;
    void* fGame = nullptr;
};

// Installs a scheduler for one block. Declared after the fake game, it is destroyed first, so the
// built-ins do not keep a pointer to a game that is gone.
struct TSchedulerScope {
    explicit TSchedulerScope(orvekrt::TScriptScheduler* s) { orvekrt::SetScriptScheduler(s); }
    ~TSchedulerScope() { orvekrt::SetScriptScheduler(nullptr); }
};

uint64_t Count(void* object) { return static_cast<ScriptObjectHeader*>(object)->count & 0xFFFF; }

using orvektest::RunScript;

// Finds a built-in's definition without compiling a script. Answers null when the class or the
// method is not registered, and the first match if a name occurs more than once.
FunctionDef* QulMember(const char* name) {
    ClassDef* qul = GlobalClassTable().Lookup(InternName(std::string_view("Qul")));
    if (!qul) return nullptr;
    for (FunctionDef* f : qul->methods)
        if (std::strcmp(NameOfId(f->name), name) == 0) return f;
    return nullptr;
}

TEST_F(GameBuiltins, TweensReachTheGameWithTheirCurveAndCallBackWithEachValue) {
    // The closure captures scale, a local of Start, and is called after Start has returned.
    // Results go to static fields, which the test reads through Last and Calls.
    ASSERT_TRUE(Compile(R"(
class W {
    static float last;
    static int calls;
    static void Note(float v) {
        last = v;
        calls++;
    }
    static void Start() {
        float scale = 2.0;
        Qul.Tween(0.5, 1.0, 3.0, Ease.QuadIn, [scale] (float v) => Note(v * scale));
        Qul.Tween(1.0, 0.0, 1.0, Ease.LinearInOut, null);
    }
    static float Last() { return last; }
    static int Calls() { return calls; }
})"));
    auto start = Entry<void (*)()>("W", "Start");
    auto last = Entry<float (*)()>("W", "Last");
    auto calls = Entry<int (*)()>("W", "Calls");
    ASSERT_TRUE(start && last && calls);
    TFakeGame game;
    {
        TSchedulerScope scope(&game);
        RunScript(start);
    }
    // The tween without a callback is not started.
    ASSERT_EQ(game.fTweens.size(), 1u);
    const TTween& tween = game.fTweens[0].fTween;
    // The script gives seconds and the tween holds milliseconds: 0.5 becomes 500.
    EXPECT_EQ(tween.duration, 500.0);
    EXPECT_EQ(tween.from, 1.0);
    EXPECT_EQ(tween.to, 3.0);
    EXPECT_FALSE(tween.loop);
    EXPECT_EQ(tween.ease, GetEaseFunction(21));
    void* closure = game.fTweens[0].fClosure;
    ASSERT_NE(closure, nullptr);
    // The script's own reference is gone by now, so the recorded one is the only one left.
    EXPECT_EQ(Count(closure), 1u);
    EXPECT_TRUE(orvekrt::InvokeScriptCallableWithValue(closure, 1.25f));
    EXPECT_TRUE(orvekrt::InvokeScriptCallableWithValue(closure, 3.0f));
    // The last value was 3.0, multiplied by the captured 2.0. Only the second call's result
    // remains, so the counter is needed to show that both arrived.
    EXPECT_EQ(last(), 6.0f);
    EXPECT_EQ(calls(), 2);
    ScriptObjectRelease(closure);
}

TEST_F(GameBuiltins, WithoutAGameATweenLetsGoOfItsCallback) {
    // No scheduler is installed here. The closure holds h, so the destructor can run only when
    // both Start and Tween have let go. CreateEvent is called as well to show that it returns
    // normally without a game.
    ASSERT_TRUE(Compile(R"(
class Held {
    static int gone;
    ~Held { gone++; }
}
class T {
    static void Touch(Held h, float v) { }
    static void Start() {
        Held h = new Held();
        Qul.Tween(1.0, 0.0, 1.0, Ease.SineOut, [h] (float v) => Touch(h, v));
        Qul.CreateEvent(CreateEventType.KeyboardDown);
    }
    static int Gone() { return Held.gone; }
})"));
    auto start = Entry<void (*)()>("T", "Start");
    auto gone = Entry<int (*)()>("T", "Gone");
    ASSERT_TRUE(start && gone);
    RunScript(start);
    // 0 would mean that the callback was kept, 2 that the object was destroyed twice.
    EXPECT_EQ(gone(), 1);
}

TEST_F(GameBuiltins, CreatedEventsCarryTheirKindPositionAndNumbers) {
    ASSERT_TRUE(Compile(R"(
class E {
    static void Send() {
        Qul.CreateEvent(CreateEventType.KeyboardDown);
        Qul.CreateEvent(CreateEventType.RButtonUp, new point(40, -7));
        Qul.CreateEvent(CreateEventType.AxisMouseMove, new point(1, 2), 300, -4);
    }
})"));
    auto send = Entry<void (*)()>("E", "Send");
    ASSERT_TRUE(send);
    TFakeGame game;
    {
        TSchedulerScope scope(&game);
        RunScript(send);
    }
    ASSERT_EQ(game.fEvents.size(), 3u);
    // The first row shows the defaults: without a point and numbers, all four values arrive as 0.
    // The negative numbers show that signs survive the way to the host.
    const TEventCall expected[] = {{10, 0, 0, 0, 0}, {5, 40, -7, 0, 0}, {8, 1, 2, 300, -4}};
    for (size_t i = 0; i < 3; ++i) {
        const TEventCall& e = game.fEvents[i];
        EXPECT_EQ(e.fKind, expected[i].fKind) << i;
        EXPECT_EQ(e.fX, expected[i].fX) << i;
        EXPECT_EQ(e.fY, expected[i].fY) << i;
        EXPECT_EQ(e.fA, expected[i].fA) << i;
        EXPECT_EQ(e.fB, expected[i].fB) << i;
    }
}

TEST_F(GameBuiltins, TheGameIsNullUntilAHostHasOne) {
    FunctionDef* getGame = QulMember("GetGame");
    ASSERT_NE(getGame, nullptr);
    // Called directly through its native address, so the cast has to match the built-in's real
    // signature.
    auto native = reinterpret_cast<void* (*)()>(getGame->nativeCode);
    EXPECT_EQ(native(), nullptr);
    TFakeGame game;
    TSchedulerScope scope(&game);
    // A host is installed now, but its fGame is still null: both stages have to answer null.
    EXPECT_EQ(native(), nullptr);
    int marker = 0;
    // The address of a local is enough, as the test only compares the pointer.
    game.fGame = &marker;
    EXPECT_EQ(native(), &marker);
}

TEST_F(GameBuiltins, EnumerationsAreRegisteredWithTheirItems) {
    // The last value is listed apart from the number of items because it does not follow from it:
    // KeyMod has 3 items and ends at 4, ActionCommand has 123 and ends at 174.
    const struct {
        const char* enumeration;
        size_t items;
        const char* last;
        int32_t lastValue;
    } cases[] = {
        {"b2BodyType", 3, "DynamicBody", 2},
        {"b2JointType", 12, "Motor", 11},
        {"b2ShapeType", 4, "Chain", 3},
        {"TextAlignment", 3, "Right", 2},
        {"EventType", 22, "ControllerDisconnected", 21},
        {"CreateEventType", 15, "ControllerAxis", 14},
        {"KeyMod", 3, "Shift", 4},
        {"ActionCommand", 123, "MaxActionpartCommand", 174},
        {"Ease", 33, "SineInOut", 32},
    };
    for (const auto& c : cases) {
        EnumDef* e = SystemEnumTable().Lookup(InternName(std::string_view(c.enumeration)));
        ASSERT_NE(e, nullptr) << c.enumeration;
        // Ends the test on a wrong count, so back() below is not called on an empty list.
        ASSERT_EQ(e->entries.size(), c.items) << c.enumeration;
        EXPECT_EQ(e->entries.back().name, c.last);
        EXPECT_EQ(e->entries.back().value, c.lastValue);
    }
    // The engine's easing codes are the item values, by the same names.
    EnumDef* ease = SystemEnumTable().Lookup(InternName(std::string_view("Ease")));
    ASSERT_NE(ease, nullptr);
    for (const EnumEntry& item : ease->entries) {
        // Checked first because the comparison after it needs a real string.
        ASSERT_NE(GetEaseName(item.value), nullptr) << item.name;
        EXPECT_EQ(item.name, GetEaseName(item.value));
    }
    // Pins the id the name was interned under, so a change in how built-in names are registered
    // can show up here.
    EXPECT_EQ(InternName(std::string_view("Ease")), 23);
}

}  // namespace
