// Enumerators of arrays: script code holding an Enumerator<T> from an
// array's GetEnumerator walks it through the interface's slots, for every
// kind of element; the runtime objects keep what they hand out alive.
#include <gtest/gtest.h>

#include <string>

#include "orvek/runtime/ArrayEnumerators.h"
#include "orvek/runtime/RuntimeTestSupport.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/StringCore.h"
#include "orvek/semantic/Bodies.h"
#include "orvek/semantic/Declarations.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/Types.h"

namespace {

// The interfaces as the library declares them, registered for the whole
// process the way library units are (unless the registration has them).
class ArrayEnumerators : public orvektest::GeneratedRuntime {
protected:
    // Runs for each test, but registers the interfaces only when the global table does not have
    // them yet, so a second test in the same process does not declare them twice.
    void SetUp() override {
        GeneratedRuntime::SetUp();
        // Leaves interfaces empty; TearDown then has no tokens of its own to release.
        if (GlobalClassTable().Lookup(kNameEnumerator)) return;
        OrvekCompileContext parse;
        interfaces = orvekrt::CompileSource(kInterfaces, parse);
        ASSERT_TRUE(parse.diagnostics.empty());
        // The classes are put into the table by name before they are declared, so that
        // Enumerable<T> can find Enumerator<T>.
        for (ClassDef* cls : interfaces.classes) GlobalClassTable().GetOrInsert(cls->name) = cls;
        OrvekCompileContext registration;
        // A second context, apart from the parsing one, marks these units as global while they are
        // declared and their bodies checked.
        registration.globalRegistration = 1;
        DeclareUnits(registration, interfaces.classes, {}, {});
        CheckBodies(registration, interfaces.classes, {});
        ASSERT_TRUE(registration.diagnostics.empty());
        // The global table owns them now.
        interfaces.classes.clear();
    }
    void TearDown() override {
        GeneratedRuntime::TearDown();
        // Only the token vector is given back here; the classes were handed over in SetUp and stay
        // for the rest of the process.
        orvekrt::ReleaseTokenVector(interfaces.tokens);
    }

    // The bodies are placeholders for the runtime's own enumerators. Current has to return some T
    // without knowing the type, so it reads the element of a new one-element array.
    static constexpr const char* kInterfaces = R"(
class Enumerator<T> {
  virtual bool MoveNext() { return false; }
  virtual void Reset() { }
  virtual T Current { get { T[] none = new T[](1); return none[0]; } }
}
class Enumerable<T> {
  virtual Enumerator<T> GetEnumerator() { return null; }
})";
    // Kept as a member because its tokens are released only in TearDown.
    CompileResult interfaces;
};

// One script covers four element kinds (int, float, string and class), since each is handed out
// differently, as well as an empty array, Reset, the for loop and an enumerator read too early.
TEST_F(ArrayEnumerators, WalkArraysOfEveryKindThroughTheInterface) {
    ASSERT_TRUE(Compile(R"(
class Box { int v; Box(int x) { v = x; } }
class W {
    static string Walk() {
        string text = "";
        int[] numbers = [3, 4, 5];
        Enumerator<int> e = numbers.GetEnumerator();
        while (e.MoveNext()) { text += e.Current.ToString(); }
        e.Reset();
        if (e.MoveNext()) { text += "|again " + e.Current.ToString(); }
        float[] halves = [0.5, 1.5];
        Enumerator<float> f = halves.GetEnumerator();
        while (f.MoveNext()) { text += "|" + f.Current.ToString(); }
        string[] words = ["a", "bc"];
        Enumerator<string> s = words.GetEnumerator();
        while (s.MoveNext()) { text += "|" + s.Current; }
        Box[] boxes = [new Box(7), new Box(8)];
        Enumerator<Box> b = boxes.GetEnumerator();
        while (b.MoveNext()) { text += "|" + b.Current.v.ToString(); }
        int[] none = [];
        Enumerator<int> empty = none.GetEnumerator();
        if (!empty.MoveNext()) { text += "|empty"; }
        return text;
    }
    static string Outlives() {
        Enumerator<string> s = Make();
        string text = "";
        while (s.MoveNext()) { text += s.Current; }
        return text;
    }
    static Enumerator<string> Make() {
        string[] words = ["x", "y", "z"];
        return words.GetEnumerator();
    }
    static string Loops() {
        string text = "";
        string[] words = ["p", "q"];
        for w in words.GetEnumerator() { text += w; }
        int[] numbers = [1, 2, 3, 4];
        for n in numbers.GetEnumerator() {
            if (n == 2) { continue; }
            if (n == 4) { break; }
            text += n.ToString();
        }
        int[] none = [];
        for n in none.GetEnumerator() { text += "never"; }
        return text;
    }
    // Held by static fields: the runtime error abandons the frame's locals.
    static int[] numbers;
    static Enumerator<int> kept;
    static int Early() {
        numbers = [1];
        kept = numbers.GetEnumerator();
        return kept.Current;
    }
})"));
    // TrapCall passes a single pointer to its callback, so the function and the place for its
    // result travel together.
    struct TCall {
        void (*fn)(OrvekString*);
        OrvekString text;
    };
    // A script function that returns a string writes it through a pointer the caller provides,
    // hence the void signature. Running it under a recovery point makes a runtime error end only
    // this call, leaving text as it was at that moment.
    auto run = [](void (*fn)(OrvekString*)) {
        TCall call{fn, {}};
        orvekrt::TrapCall(
            [](void* data) -> uint64_t {
                auto* c = static_cast<TCall*>(data);
                c->fn(&c->text);
                return 0;
            },
            &call);
        // Copied into a std::string first, because the clean-up on the next line gives up the
        // script string's text.
        std::string text = orvekrt::StringText(&call.text);
        OrvekStringCleanUp(&call.text);
        return text;
    };
    auto walk = Entry<void (*)(OrvekString*)>("W", "Walk");
    auto outlives = Entry<void (*)(OrvekString*)>("W", "Outlives");
    auto loops = Entry<void (*)(OrvekString*)>("W", "Loops");
    auto early = Entry<int (*)()>("W", "Early");
    ASSERT_TRUE(walk && outlives && loops && early);
    // foreach takes an enumerator as it stands.
    EXPECT_EQ(run(loops), "pq13");
    // After the first loop has used up the numbers, Reset puts the enumerator before the first
    // element again, so one more MoveNext gives 3 and not the end.
    EXPECT_EQ(run(walk), "345|again 3|0.5|1.5|a|bc|7|8|empty");
    // The enumerator keeps the array of texts alive after its maker returned.
    EXPECT_EQ(run(outlives), "xyz");
    // Current before the first MoveNext is outside the array.
    const uint64_t errors = orvekrt::RuntimeErrorCount();
    // The function pointer itself serves as the callback's data; no struct is needed as Early
    // takes no arguments and its result is not looked at.
    orvekrt::TrapCall([](void* fn) -> uint64_t { return uint64_t(reinterpret_cast<int (*)()>(fn)()); },
                      reinterpret_cast<void*>(early));
    // Exactly one error: the read is refused once and nothing else fails while the call is
    // abandoned.
    EXPECT_EQ(orvekrt::RuntimeErrorCount(), errors + 1);
    EXPECT_NE(orvekrt::LastRuntimeError().find("rangecheck fail"), std::string::npos);
}

}  // namespace
