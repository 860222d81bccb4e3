// Compiled functions run as machine code: locals, operators of the four
// numeric kinds, branches, loops, calls, and the guarded integer division.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <thread>
#include <unordered_set>

#include "base/FileTestSupport.h"
#include "base/ScriptQuit.h"
#include "orvek/runtime/ClassGeneration.h"
#include "orvek/runtime/CompileDriver.h"
#include "orvek/runtime/DynamicCast.h"
#include "orvek/runtime/RuntimeTestSupport.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/codegen/CodeGen.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/ScriptObject.h"

// Every free of the test executable passes here (RefCountTest.cpp).
extern void (*gOrvekFreeObserver)(void* pointer);

namespace {

using ClassGeneration = orvektest::GeneratedRuntime;

TEST_F(ClassGeneration, StaticFunctionsWithLocalsOperatorsAndCalls) {
    ASSERT_TRUE(Compile(R"(
class P {
    static int F(int a, int b) { int x = a + b * 2; x += 1; return x; }
    static int G(int a) { return F(a, a) - 3; }
    static long L(long a, long b) { long s = a * b; s -= 5L; return s / 2L; }
    static float Fl(float a) { float h = a * 0.5; return h + 1; }
    static double D(double a, double b) { return a / b - 0.25d; }
    static int M(int a, int b) { return a % b; }
})"));
    auto f = Entry<int (*)(int, int)>("P", "F");
    auto g = Entry<int (*)(int)>("P", "G");
    auto l = Entry<int64_t (*)(int64_t, int64_t)>("P", "L");
    auto fl = Entry<float (*)(float)>("P", "Fl");
    auto d = Entry<double (*)(double, double)>("P", "D");
    auto m = Entry<int (*)(int, int)>("P", "M");
    ASSERT_TRUE(f && g && l && fl && d && m);
    // 3 + 4 * 2 is 11 and the += makes it 12; the next call gives -10 + 4 + 1 = -5.
    EXPECT_EQ(f(3, 4), 12);
    EXPECT_EQ(f(-10, 2), -5);
    // G passes 5 twice: F gives 5 + 10 + 1 = 16, less 3 is 13.
    EXPECT_EQ(g(5), 13);
    // The product is 2 to the power of 35, which a 32-bit multiplication would lose, so this also
    // proves that longs are computed at full width.
    EXPECT_EQ(l(int64_t(1) << 33, 4), ((int64_t(1) << 35) - 5) / 2);
    // 3 * 0.5 + 1, where the integer 1 is converted to float for the sum.
    EXPECT_FLOAT_EQ(fl(3.0f), 2.5f);
    EXPECT_DOUBLE_EQ(d(1.0, 8.0), -0.125);
    // The remainder takes the sign of the dividend, as in C++: -1, not 2.
    EXPECT_EQ(m(-7, 3), -7 % 3);
}

TEST_F(ClassGeneration, BranchesLoopsBreakAndContinue) {
    ASSERT_TRUE(Compile(R"(
class Flow {
    static int Sign(int a) { if (a < 0) { return -1; } else if (a == 0) { return 0; } return 1; }
    static int SumOdd(int n) {
        int s = 0;
        for (int i = 0; i < n; i++) { if (i % 2 == 0) { continue; } s += i; }
        return s;
    }
    static int FirstSquareAbove(int n) {
        int i = 0;
        while (true) { if (i * i > n) { break; } i++; }
        return i;
    }
    static int DoOnce(int n) { int k = 0; do { k++; } while (k < n); return k; }
    static bool Both(int a, int b) { return a > 0 && b > 0 || a < -100; }
    static int Fib(int n) { if (n < 2) { return n; } return Fib(n - 1) + Fib(n - 2); }
})"));
    auto sign = Entry<int (*)(int)>("Flow", "Sign");
    auto sumOdd = Entry<int (*)(int)>("Flow", "SumOdd");
    auto square = Entry<int (*)(int)>("Flow", "FirstSquareAbove");
    auto doOnce = Entry<int (*)(int)>("Flow", "DoOnce");
    auto both = Entry<int (*)(int, int)>("Flow", "Both");
    auto fib = Entry<int (*)(int)>("Flow", "Fib");
    ASSERT_TRUE(sign && sumOdd && square && doOnce && both && fib);
    EXPECT_EQ(sign(-5), -1);
    EXPECT_EQ(sign(0), 0);
    EXPECT_EQ(sign(9), 1);
    EXPECT_EQ(sumOdd(10), 1 + 3 + 5 + 7 + 9);
    EXPECT_EQ(sumOdd(0), 0);
    // 7 * 7 = 49 is not above 50, 8 * 8 = 64 is.
    EXPECT_EQ(square(50), 8);
    EXPECT_EQ(doOnce(0), 1);  // the body runs before the first test
    EXPECT_EQ(doOnce(4), 4);
    // The script function returns bool but is called here as returning int, so only the lowest bit
    // of the answer is compared.
    EXPECT_EQ(both(1, 1) & 1, 1);
    EXPECT_EQ(both(1, 0) & 1, 0);
    // The first half is false, and the right side of || still makes it true: && binds more tightly
    // than ||.
    EXPECT_EQ(both(-200, 0) & 1, 1);
    // Each level needs its own n after the first inner call has returned, so this checks that
    // locals survive nested calls.
    EXPECT_EQ(fib(20), 6765);
}

// The function and both operands in one struct, as TrapCall hands its callback a single pointer.
struct TDivision {
    int (*fFunction)(int, int);
    int fA, fB;
};

uint64_t RunDivision(void* data) {
    auto* d = static_cast<TDivision*>(data);
    // Goes through uint32_t so that a negative quotient is not sign-extended: -1 arrives as
    // 0xffffffff with the upper half zero.
    return uint64_t(uint32_t(d->fFunction(d->fA, d->fB)));
}

TEST_F(ClassGeneration, IntegerDivisionFaultsStopTheScriptWithARangeCheck) {
    ASSERT_TRUE(Compile(R"(
class D {
    static int Div(int a, int b) { return a / b; }
    static int Mod(int a, int b) { return a % b; }
    static long LDiv(long a, long b) { return a / b; }
})"));
    auto div = Entry<int (*)(int, int)>("D", "Div");
    auto mod = Entry<int (*)(int, int)>("D", "Mod");
    auto ldiv = Entry<int64_t (*)(int64_t, int64_t)>("D", "LDiv");
    ASSERT_TRUE(div && mod && ldiv);
    // Division cuts towards zero, so -3.5 becomes -3 and not -4.
    EXPECT_EQ(div(-7, 2), -3);
    EXPECT_EQ(div(7, -1), -7);
    // The remainder is 0 and fits an int, so it is answered without an error, although the
    // quotient of the same operands is refused below.
    EXPECT_EQ(mod(INT_MIN, -1), 0);
    EXPECT_EQ(mod(-7, 2), -1);
    EXPECT_EQ(ldiv(INT64_MIN, 2), INT64_MIN / 2);
    struct TCase {
        int a, b;
        bool fails;
    };
    // INT_MIN / -1 would be 2147483648, one more than an int holds, so it fails like a division by
    // zero. INT_MIN / 1 shows that the large operand alone is no reason to fail.
    for (const TCase& c : {TCase{1, 0, true}, TCase{INT_MIN, -1, true}, TCase{INT_MIN, 1, false}}) {
        // A new log for each case, so that a message from the case before is not found again.
        orvektest::RuntimeLog log;
        TDivision d{div, c.a, c.b};
        const uint64_t answer = orvekrt::TrapCall(&RunDivision, &d);
        EXPECT_EQ(log.Text().find("rangecheck fail") != std::string::npos, c.fails) << c.a << " / " << c.b;
        // The answer is compared only for failures; the good case rightly returns a value other
        // than 0.
        if (c.fails) {
            EXPECT_EQ(answer, 0u);
        }
    }
}

TEST_F(ClassGeneration, ObjectsWithFieldsConstructorsVirtualAndInterfaceMethods) {
    ASSERT_TRUE(Compile(R"(
interface IArea { int Area(); }
interface INamed { int Code(); int Twice(int x); }
class Shape : IArea, INamed {
    int side = 2;
    int extra;
    Shape(int s) { side = s; extra = 1; }
    virtual int Area() { return side * side; }
    int Code() { return 100 + side; }
    int Twice(int x) { return 2 * x + extra; }
}
class Square : Shape {
    int bonus = 5;
    Square(int s) : Shape(s) { bonus = bonus + s; }
    override int Area() { return side * side + bonus; }
}
class Run {
    static int Virtual(int s) { Shape a = new Shape(s); Shape b = new Square(s); return a.Area() * 1000 + b.Area(); }
    static int Interfaces(int s) {
        IArea area = new Square(s);
        INamed named = new Shape(s);
        return area.Area() * 10000 + named.Code() * 10 + named.Twice(s);
    }
    static int Fields(int s) { Square q = new Square(s); return q.side * 100 + q.bonus * 10 + q.extra; }
})"));
    auto virt = Entry<int (*)(int)>("Run", "Virtual");
    auto interfaces = Entry<int (*)(int)>("Run", "Interfaces");
    auto fields = Entry<int (*)(int)>("Run", "Fields");
    ASSERT_TRUE(virt && interfaces && fields);
    // side is 3 and bonus is 5 + 3 = 8, so the initialiser ran before the constructor's body;
    // extra is 1, set by the base constructor.
    EXPECT_EQ(fields(3), 3 * 100 + 8 * 10 + 1);
    // Both variables are of type Shape. The Shape gives 9, and the Square's override gives 9 + 8 =
    // 17, for 9017 in all.
    EXPECT_EQ(virt(3), 9 * 1000 + (9 + 8));
    // Square(4) has an area of 16 plus a bonus of 9. Through the second interface, Code is 104 and
    // Twice(4) is 2 * 4 + 1 = 9, so both of its slots and the field access behind them are right.
    EXPECT_EQ(interfaces(4), (16 + 9) * 10000 + 104 * 10 + 9);
}

TEST_F(ClassGeneration, EveryObjectIsDestroyedOnceWhenItsLastReferenceGoes) {
    ASSERT_TRUE(Compile(R"(
class Tracked {
    static int alive;
    static int destroyed;
    Tracked next;
    Tracked() { alive++; }
    ~Tracked { alive--; destroyed++; }
}
class Holder : Tracked {
    Tracked held = new Tracked();
}
class Run {
    static void Make() {
        Tracked t = new Tracked();
        Tracked u = t;
        t.next = new Tracked();
        Holder h = new Holder();
        u = h;
        Tracked w = new Tracked();
        w = null;
    }
    static int Live() { Make(); return Tracked.alive * 100 + Tracked.destroyed; }
    static int Return() { Tracked t = Give(); return Tracked.alive * 100 + Tracked.destroyed; }
    static Tracked Give() { Tracked local = new Tracked(); return local; }
})"));
    auto live = Entry<int (*)()>("Run", "Live");
    auto give = Entry<int (*)()>("Run", "Return");
    ASSERT_TRUE(live && give);
    // Five constructions (a Holder runs Tracked's constructor too), all
    // destroyed once the function's locals are released.
    EXPECT_EQ(live(), 0 * 100 + 5);
    // A returned object survives the callee's release of its locals: it is
    // alive while the caller counts, and gone after the caller returns.
    EXPECT_EQ(give(), 1 * 100 + 5);
    // The returned object of the previous call is the sixth; this Make adds five more, giving 11
    // with nothing alive.
    EXPECT_EQ(live(), 0 * 100 + 6 + 5);
}

TEST_F(ClassGeneration, NativeCodeCreatesObjectsThroughTheAllocatingWrapper) {
    ASSERT_TRUE(Compile(R"(
class Pair {
    int a;
    long b = 7L;
    Pair(int x, long y) { a = x; b = b + y; }
})"));
    ClassDef* pair = result.classes.at(0);
    ASSERT_TRUE(pair->constructors && !pair->constructors->members.empty());
    FunctionDef* constructor = pair->constructors->members.front();
    // Each argument fills a 64-bit slot. The int takes the low half of its slot, while 2 to the
    // power of 40 shows that the long arrives whole.
    const uint64_t args[] = {uint64_t(-3), uint64_t(int64_t(1) << 40)};
    // The answer of a constructor called this way is the address of the new object, which now
    // belongs to the caller.
    auto* object = reinterpret_cast<char*>(orvekrt::CallWithArgs(*constructor, 2, args));
    ASSERT_NE(object, nullptr);
    int32_t a = 0;
    int64_t b = 0;
    // Offsets are looked up by field name, so the test does not depend on how the class lays out
    // an int before a long.
    for (VariableDef* field : pair->fields) {
        if (std::strcmp(NameOfId(field->name), "a") == 0) std::memcpy(&a, object + field->offset, 4);
        if (std::strcmp(NameOfId(field->name), "b") == 0) std::memcpy(&b, object + field->offset, 8);
    }
    EXPECT_EQ(a, -3);
    // The 7 comes from the field's initialiser, which has to run before the body adds y to it.
    EXPECT_EQ(b, 7 + (int64_t(1) << 40));
    EXPECT_EQ(*reinterpret_cast<void**>(object), orvekgen::MainTableAddress(pair));  // the header
    // The second word is 1 for the single reference held here; the release below gives it up.
    EXPECT_EQ(reinterpret_cast<uint64_t*>(object)[1], 1u);
    ScriptObjectRelease(object);
}

// Points to a set on the test's stack while allocations are being watched, and is null at other
// times.
std::unordered_set<void*>* gUnfreed = nullptr;
size_t gMadeCount = 0, gFreedCount = 0;
// Does not test gUnfreed, so the pointer must be set before this observer is installed.
void NoteMade(void* memory) {
    gUnfreed->insert(memory);
    ++gMadeCount;
}
// Sees every free in the process, also of memory made before the watch or by other code. erase
// returns 0 for those, so only noted allocations are counted, and each of them once.
void NoteFreed(void* pointer) {
    if (gUnfreed && gUnfreed->erase(pointer)) ++gFreedCount;
}

TEST_F(ClassGeneration, AConstructorCalledFromNativeCodeThatStopsFreesItsObject) {
    ASSERT_TRUE(Compile(R"(
class Inner {
    int v;
}
class Failing {
    Inner inner = new Inner();
    Failing(int i) { int[] a = new int[](1); a[i] = 1; }
})"));
    FunctionDef* constructor = nullptr;
    for (ClassDef* cls : result.classes)
        if (std::strcmp(NameOfId(cls->name), "Failing") == 0) constructor = cls->constructors->members.front();
    ASSERT_NE(constructor, nullptr);
    std::unordered_set<void*> unfreed;
    // The set is in place before either observer is switched on.
    gUnfreed = &unfreed;
    gMadeCount = gFreedCount = 0;
    orvekgen::SetScriptAllocationObserver(&NoteMade);
    gOrvekFreeObserver = &NoteFreed;
    orvektest::RuntimeLog log;
    const uint64_t errors = orvekrt::RuntimeErrorCount();
    // The constructor writes a[5] in an array of length 1, after the field initialiser has already
    // made the Inner.
    const uint64_t past[] = {5};
    EXPECT_EQ(orvekrt::CallWithArgs(*constructor, 1, past), 0u);
    // Both observers are removed before gUnfreed is cleared and before the checks below, since the
    // local set must not be reached once the test returns.
    orvekgen::SetScriptAllocationObserver(nullptr);
    gOrvekFreeObserver = nullptr;
    gUnfreed = nullptr;
    EXPECT_EQ(orvekrt::RuntimeErrorCount(), errors + 1);
    EXPECT_EQ(orvekrt::LastRuntimeError(), "rangecheck fail");
    // The object, its field's object and the constructor's local array.
    EXPECT_EQ(gMadeCount, 3u);
    // Equal counts mean that the abandoned constructor left nothing behind: the half-built object,
    // its field and the local array were all released.
    EXPECT_EQ(gFreedCount, gMadeCount) << unfreed.size() << " never freed";
}

struct TCastCall {
    void* object;
    const void* target;
};

// The last argument, 1, asks for a raise when the cast fails, so this must run under TrapCall.
uint64_t RunRaisingCast(void* data) {
    auto* call = static_cast<TCastCall*>(data);
    return uint64_t(reinterpret_cast<uintptr_t>(orvekrt::RTDynamicCast(call->object, 0, nullptr, call->target, 1)));
}

TEST_F(ClassGeneration, DynamicCastFindsBasesAndInterfacesAndRaisesWhenAsked) {
    ASSERT_TRUE(Compile(R"(
interface INamed { int Code(); }
class Animal { }
class Dog : Animal, INamed { int Code() { return 7; } }
class Cat : Animal { }
class Make {
    static Animal Dog() { return new Dog(); }
})"));
    auto make = Entry<void* (*)()>("Make", "Dog");
    ASSERT_TRUE(make);
    auto find = [&](const char* name) -> ClassDef* {
        for (ClassDef* cls : result.classes)
            if (std::strcmp(NameOfId(cls->name), name) == 0) return cls;
        return nullptr;
    };
    ClassDef* animal = find("Animal");
    ClassDef* dog = find("Dog");
    ClassDef* cat = find("Cat");
    ClassDef* named = find("INamed");
    ASSERT_TRUE(animal && dog && cat && named);
    void* object = make();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(orvekrt::RTDynamicCast(object, 0, nullptr, dog->typeDescriptor, 0), object);
    EXPECT_EQ(orvekrt::RTDynamicCast(object, 0, nullptr, animal->typeDescriptor, 0), object);
    // Cat is a sibling of Dog: they share a base, but that does not make one castable to the
    // other. With the last argument 0 the failure is just a null.
    EXPECT_EQ(orvekrt::RTDynamicCast(object, 0, nullptr, cat->typeDescriptor, 0), nullptr);
    // Null casts to null even when raising is asked for, so no recovery point is needed around
    // this call.
    EXPECT_EQ(orvekrt::RTDynamicCast(nullptr, 0, nullptr, dog->typeDescriptor, 1), nullptr);
    // To the interface: its sub-object; and back from there to the class.
    auto* sub = static_cast<char*>(orvekrt::RTDynamicCast(object, 0, nullptr, named->typeDescriptor, 0));
    // The interface pointer lies inside the object at the offset for INamed in Dog; casting from
    // that inner address leads back to the start of the object.
    EXPECT_EQ(sub, static_cast<char*>(object) + ClassDef::InterfaceOffset(named, dog));
    EXPECT_EQ(orvekrt::RTDynamicCast(sub, 0, nullptr, dog->typeDescriptor, 0), object);
    {
        orvektest::RuntimeLog log;
        TCastCall call{object, cat->typeDescriptor};
        EXPECT_EQ(orvekrt::TrapCall(&RunRaisingCast, &call), 0u);
        EXPECT_NE(log.Text().find("fail: Bad dynamic_cast!"), std::string::npos);
    }
    {
        // An object whose table has no type record.
        void* table[2] = {nullptr, nullptr};
        // The fake object's first word points at table[1], and the slot just before it, table[0],
        // is null. That is where the cast looks for the type record.
        void* fake[2] = {&table[1], nullptr};
        orvektest::RuntimeLog log;
        TCastCall call{fake, cat->typeDescriptor};
        EXPECT_EQ(orvekrt::TrapCall(&RunRaisingCast, &call), 0u);
        EXPECT_NE(log.Text().find("fail: Access violation - no RTTI data!"), std::string::npos);
    }
    // Gives up the reference that Make.Dog returned; the casts above added none that would need a
    // release.
    ScriptObjectRelease(object);
}
}  // namespace

namespace {

// Passes the entry point itself as the callback's data, since the loops take no arguments.
uint64_t RunStuck(void* entry) { return uint64_t(reinterpret_cast<int (*)()>(entry)()); }

// A callback that fails the same way each frame is logged once and then
// counted; errors that differ (another place, another message) are each
// logged, however they interleave.
TEST_F(ClassGeneration, ARepeatedRuntimeErrorIsLoggedOnceAndCounted) {
    ASSERT_TRUE(Compile(R"(
class Frame {
    static int[] none;
    static void Update() {
        int[] a = new int[](1);
        a[2] = 1;
    }
    static void Draw() {
        none[0] = 1;
    }
})"));
    // Function names are unique across this source, so the first match in any class will do.
    auto find = [&](const char* name) -> FunctionDef* {
        for (ClassDef* cls : result.classes)
            for (FunctionDef* function : cls->methods)
                if (std::strcmp(NameOfId(function->name), name) == 0) return function;
        return nullptr;
    };
    FunctionDef* update = find("Update");
    FunctionDef* draw = find("Draw");
    ASSERT_TRUE(update && draw);
    orvektest::RuntimeLog log;
    // The messages below show 600 repeats to a count, so there are 1300 frames. Update fails in
    // each of them, Draw in every second one, 650 times, which interleaves the two errors.
    for (uint64_t frame = 0; frame < 2 * orvekrt::kRepeatsPerCount + 100; ++frame) {
        EXPECT_EQ(orvekrt::CallStatic(*update), 0u);
        if (frame % 2 == 0) EXPECT_EQ(orvekrt::CallStatic(*draw), 0u);
    }
    std::string text = log.Text();
    // Counted with the line end, which only the full report has after the message; the summary
    // lines go on with "at" and the place.
    EXPECT_EQ(Occurrences(text, "rangecheck fail\n"), 1u) << text;
    EXPECT_EQ(Occurrences(text, "nullcheck fail\n"), 1u) << text;
    // One from the stack trace of the full report and one from each of the two summaries.
    EXPECT_EQ(Occurrences(text, "Frame::Update+0x"), 1u + 2u) << text;
    // After the first failure Update repeats 1299 times: two full counts of 600, with 99 left over
    // that are not logged yet.
    EXPECT_EQ(Occurrences(text, "(the same error 600 more times: rangecheck fail at Frame::Update+0x"), 2u) << text;
    EXPECT_NE(text.find(" line 6+"), std::string::npos) << text;
    // Draw failed 650 times: its count so far, and the rest once the
    // runtime lets go of the code.
    EXPECT_EQ(Occurrences(text, "(the same error 600 more times: nullcheck fail at Frame::Draw+0x"), 1u) << text;
    // Writes out the counts that have not reached 600: 1299 - 1200 = 99 for Update and 649 - 600 =
    // 49 for Draw.
    orvekrt::FlushRepeatedRuntimeErrors();
    text = log.Text();
    EXPECT_EQ(Occurrences(text, "(the same error 99 more times: rangecheck fail at Frame::Update+0x"), 1u) << text;
    EXPECT_EQ(Occurrences(text, "(the same error 49 more times: nullcheck fail at Frame::Draw+0x"), 1u) << text;
    // Forgotten: the next one is logged whole again.
    EXPECT_EQ(orvekrt::CallStatic(*update), 0u);
    EXPECT_EQ(Occurrences(log.Text(), "rangecheck fail\n"), 2u);
}

}  // namespace

// Every kind of loop, stuck for good, stops once the game is asked to end
// (the request comes from another thread, as a signal's would), through the
// runtime-error path; with no request the same loops run to their end.
TEST_F(ClassGeneration, LoopsStopWhenTheGameIsAskedToEnd) {
    ASSERT_TRUE(Compile(R"(
class L {
    static int While() { int n = 0; while (true) { n++; } return n; }
    static int DoWhile() { int n = 0; do { n++; } while (n > 0 || true); return n; }
    static int For() { int n = 0; for (int i = 0; i >= 0; i = i * 1) { n++; } return n; }
    static int Range() { int n = 0; while (true) { for i in 0...1000 { n += i; } } return n; }
    static int Counted() { int n = 0; for (int i = 0; i < 1000; i++) { n++; } return n; }
})"));
    struct TCase {
        const char* method;
        bool stuck;
    };
    // In For, i stays 0 because it is multiplied by 1. In Range the inner loop ends each time and
    // the outer one never does. Counted is the control case that ends by itself.
    for (const TCase& c : {TCase{"While", true}, TCase{"DoWhile", true}, TCase{"For", true}, TCase{"Range", true},
                           TCase{"Counted", false}}) {
        auto entry = Entry<int (*)()>("L", c.method);
        ASSERT_NE(entry, nullptr) << c.method;
        // A request left over from the case before would stop this loop at once, or fail Counted,
        // which must run through.
        ClearScriptQuit();
        orvektest::RuntimeLog log;
        std::thread asker;
        if (c.stuck)
            asker = std::thread([] {
                // The pause gives the loop time to be running when the request arrives, so that it
                // is stopped from within.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                RequestScriptQuit();
            });
        const uint64_t answer = orvekrt::TrapCall(&RunStuck, reinterpret_cast<void*>(entry));
        // Joined before the request is cleared, so it cannot come in after the clear and hit the
        // next case. A std::thread that is still joinable when destroyed would end the process;
        // for Counted there is no thread to join.
        if (asker.joinable()) asker.join();
        ClearScriptQuit();
        if (c.stuck) {
            EXPECT_EQ(answer, 0u) << c.method;
            EXPECT_NE(log.Text().find("fail: the game is ending"), std::string::npos) << c.method << log.Text();
            // The trace names the function that was stuck, so the stop really came out of that
            // loop.
            EXPECT_NE(log.Text().find("L::" + std::string(c.method)), std::string::npos) << log.Text();
        } else {
            // All 1000 rounds were counted, so the check inside the loop changes nothing while no
            // request is pending.
            EXPECT_EQ(answer, 1000u);
            EXPECT_EQ(log.Text().find("fail"), std::string::npos) << log.Text();
        }
    }
}
