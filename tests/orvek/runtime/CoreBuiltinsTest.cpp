// The core built-ins in the process: the stack text of Debug, delayed calls
// handed to the host's scheduler with their own reference, and the invoke
// operation that runs them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "orvek/runtime/CoreBuiltins.h"
#include "orvek/runtime/RuntimeTestSupport.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/StringCore.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/ScriptObject.h"
#include "orvek/semantic/Types.h"

namespace {

using CoreBuiltins = orvektest::GeneratedRuntime;

// One recorded AddDelayedCall. The object is a bare pointer: storing it neither takes nor drops a
// reference, so the test has to do the counting itself.
struct TScheduled {
    double fMilliseconds = 0;
    void* fObject = nullptr;
};

// Records each delayed call and never runs it, so a test decides when, and how often, the closure
// is invoked. It does not release the objects either; that is left to the test.
class TFakeScheduler : public orvekrt::TScriptScheduler {
public:
    void AddDelayedCall(double milliseconds, void* object) override { fCalls.push_back({milliseconds, object}); }
    std::vector<TScheduled> fCalls;
};

// Installs a scheduler for one block. The destructor sets null rather than the scheduler that was
// there before, so these scopes must not be nested. Clearing it matters because the scheduler is a
// local of the test and must not stay registered after it is gone.
struct TSchedulerScope {
    explicit TSchedulerScope(orvekrt::TScriptScheduler* s) { orvekrt::SetScriptScheduler(s); }
    ~TSchedulerScope() { orvekrt::SetScriptScheduler(nullptr); }
};

// Reads only the low 16 bits of the header's count word as the number of references; the upper
// bits are masked off so that they cannot disturb a comparison.
uint64_t Count(void* object) { return static_cast<ScriptObjectHeader*>(object)->count & 0xFFFF; }

TEST_F(CoreBuiltins, StackNamesTheCallsFromTheOutermostIn) {
    ASSERT_TRUE(Compile(R"(
class S {
    static string Inner() { return Debug.Stack; }
    static string Outer() { return Inner(); }
})"));
    auto outer = Entry<void (*)(OrvekString*)>("S", "Outer");
    ASSERT_TRUE(outer);
    // The lambda handed to TrapCall captures nothing, so the entry point and the slot for its
    // string result travel together behind the one data pointer.
    struct TCall {
        void (*fn)(OrvekString*);
        OrvekString text;
    } call{outer, {}};
    orvekrt::TrapCall(
        [](void* data) -> uint64_t {
            auto* c = static_cast<TCall*>(data);
            c->fn(&c->text);
            return 0;
        },
        &call);
    // Copied into a std::string first, because the script string is cleaned up before the searches
    // below.
    const std::string stack = orvekrt::StringText(&call.text);
    OrvekStringCleanUp(&call.text);
    const size_t outerAt = stack.find("S::Outer+");
    const size_t innerAt = stack.find("S::Inner+");
    ASSERT_NE(outerAt, std::string::npos) << stack;
    ASSERT_NE(innerAt, std::string::npos) << stack;
    // The frames are listed from the outermost call inwards, so Outer, which calls Inner, has to
    // stand at the smaller position.
    EXPECT_LT(outerAt, innerAt);
}

TEST_F(CoreBuiltins, DelayedCallsReachTheSchedulerWithTheirOwnReference) {
    ASSERT_TRUE(Compile(R"(
class D {
    static int runs;
    static void Bump(int n) { runs += n; }
    static void Plan() {
        int add = 5;
        Qul.SetDelay(250.0, [add] () => Bump(add));
    }
    static int Runs() { return runs; }
})"));
    auto plan = Entry<void (*)()>("D", "Plan");
    auto runs = Entry<int (*)()>("D", "Runs");
    ASSERT_TRUE(plan && runs);
    TFakeScheduler scheduler;
    {
        // Only Plan runs inside this scope. The scheduler itself is declared outside it, so its
        // record of the call is still there to be checked afterwards.
        TSchedulerScope scope(&scheduler);
        orvekrt::TrapCall(
            [](void* fn) -> uint64_t {
                reinterpret_cast<void (*)()>(fn)();
                return 0;
            },
            reinterpret_cast<void*>(plan));
    }
    ASSERT_EQ(scheduler.fCalls.size(), 1u);
    EXPECT_EQ(scheduler.fCalls[0].fMilliseconds, 250.0);
    void* closure = scheduler.fCalls[0].fObject;
    ASSERT_NE(closure, nullptr);
    // The function's own reference went with its end: the scheduler holds the one left.
    EXPECT_EQ(Count(closure), 1u);
    // Invoking does not use up the reference: the same closure runs twice, each run adding the
    // captured 5, which gives 0 + 5 + 5 = 10. The captured value outlives Plan, whose local it
    // was.
    EXPECT_TRUE(orvekrt::InvokeScriptCallable(closure));
    EXPECT_TRUE(orvekrt::InvokeScriptCallable(closure));
    EXPECT_EQ(runs(), 10);
    // Gives back the reference that was handed to the scheduler, as the fake one never does.
    ReleaseClosure(closure);
}

// Held counts its destructor runs, and both Plan's local and the closure hold the object. The
// count reaches 1 only when both references are dropped: 0 would mean that the closure was kept, 2
// that the object was destroyed twice.
TEST_F(CoreBuiltins, WithoutASchedulerTheCallIsDroppedAndFreed) {
    ASSERT_TRUE(Compile(R"(
class Held {
    static int gone;
    ~Held { gone++; }
}
class T {
    static void Touch(Held h) { }
    static void Plan() {
        Held h = new Held();
        Qul.SetDelay(1.0, [h] () => Touch(h));
    }
    static int Gone() { return Held.gone; }
})"));
    auto plan = Entry<void (*)()>("T", "Plan");
    auto gone = Entry<int (*)()>("T", "Gone");
    ASSERT_TRUE(plan && gone);
    orvekrt::TrapCall(
        [](void* fn) -> uint64_t {
            reinterpret_cast<void (*)()>(fn)();
            return 0;
        },
        reinterpret_cast<void*>(plan));
    // The closure, and the object it captured, are gone with the function.
    EXPECT_EQ(gone(), 1);
}

}  // namespace

namespace {

// The byte's rows through the registered class: decimal of the unsigned
// value, or the script's format with the one value.
TEST_F(CoreBuiltins, BytesAsText) {
    ClassDef* byteClass = PrimitiveClassTable().Lookup(static_cast<int8_t>(kTypeByte));
    ASSERT_NE(byteClass, nullptr);
    void* plain = nullptr;
    void* formatted = nullptr;
    // Both rows are called ToString, so the argument count tells them apart: two arguments mean
    // the plain form, and another count is taken as the one with a format.
    for (FunctionDef* f : byteClass->methods)
        if (std::string(NameOfId(f->name)) == "ToString")
            (f->signature.args.size() == 2 ? plain : formatted) = f->nativeCode;
    ASSERT_TRUE(plain && formatted);
    OrvekString out{};
    // 200 lies above 127, so reading the byte as signed would print -56 instead.
    reinterpret_cast<OrvekString* (*)(OrvekString*, uint8_t)>(plain)(&out, 200);
    EXPECT_EQ(std::string(orvekrt::StringText(&out)), "200");
    OrvekStringCleanUp(&out);
    // 200 is c8 in hexadecimal, and a width of 4 pads its three digits with one space. A %s does
    // not fit a number and gives the empty text.
    for (const auto& [format, expected] :
         {std::pair<const char*, const char*>{"%02x", "c8"}, {"[%4d]", "[ 200]"}, {"%s", ""}}) {
        OrvekString f{};
        OrvekStringSet(&f, format, std::strlen(format));
        reinterpret_cast<OrvekString* (*)(OrvekString*, uint8_t, const OrvekString*)>(formatted)(&out, 200, &f);
        EXPECT_EQ(std::string(orvekrt::StringText(&out)), expected) << format;
        OrvekStringCleanUp(&out);
        OrvekStringCleanUp(&f);
    }
}

}  // namespace
