// Generated code of element access, range values, enum members and value
// calls, checked in the process: the range layout, element addresses and
// the checks that stop the script.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "orvek/runtime/RuntimeTestSupport.h"
#include "orvek/runtime/ScriptErrors.h"

namespace {

using Indexing = orvektest::GeneratedRuntime;

struct TRange {
    int32_t from, to, step, kind;
};

TEST_F(Indexing, RangesStoreBoundsStepAndForm) {
    ASSERT_TRUE(Compile(R"(
class R {
    static range Closed(int a) { return a...5; }
    static range NoLower() { return ..<5; }
    static range NoUpper() { return 3..>; }
})"));
    auto closed = Entry<void (*)(TRange*, int)>("R", "Closed");
    auto noLower = Entry<void (*)(TRange*)>("R", "NoLower");
    auto noUpper = Entry<void (*)(TRange*)>("R", "NoUpper");
    ASSERT_TRUE(closed && noLower && noUpper);
    TRange r{9, 9, 9, 9};
    closed(&r, 1);
    EXPECT_EQ(std::vector<int32_t>({r.from, r.to, r.step, r.kind}), std::vector<int32_t>({1, 5, 1, 0}));
    noLower(&r);
    EXPECT_EQ(std::vector<int32_t>({r.from, r.to, r.step, r.kind}), std::vector<int32_t>({INT_MIN, 5, 1, 1}));
    noUpper(&r);
    EXPECT_EQ(std::vector<int32_t>({r.from, r.to, r.step, r.kind}), std::vector<int32_t>({3, INT_MIN, 1, 2}));
}

TEST_F(Indexing, EnumMembersAreTheirConstants) {
    ASSERT_TRUE(Compile(R"(
enum Shade { Red, Green, Blue }
class E {
    static Shade Last() { return Shade.Blue; }
})"));
    auto last = Entry<int (*)()>("E", "Last");
    ASSERT_TRUE(last);
    EXPECT_EQ(last(), 2);
}

struct TAt {
    int (*fn)(int);
    int index;
};
uint64_t RunAt(void* data) {
    auto* at = static_cast<TAt*>(data);
    return uint64_t(uint32_t(at->fn(at->index)));
}

TEST_F(Indexing, ElementsOfSeveralKindsAndTheirChecks) {
    ASSERT_TRUE(Compile(R"(
class A {
    static int At(int i) {
        int[] a = new int[](3);
        a[0] = 10; a[1] = -20; a[2] = 30;
        return a[i];
    }
    static long Longs(long v) {
        long[] l = new long[](2);
        l[1] = v;
        l[1] += 1L;
        return l[1] + l[0];
    }
    static float Floats(float v) {
        float[] f = new float[](2);
        f[0] = v;
        f[1] = f[0] * 2;
        return f[1];
    }
    static int Nothing(int i) { int[] a = null; return a[i]; }
})"));
    auto at = Entry<int (*)(int)>("A", "At");
    auto longs = Entry<int64_t (*)(int64_t)>("A", "Longs");
    auto floats = Entry<float (*)(float)>("A", "Floats");
    auto nothing = Entry<int (*)(int)>("A", "Nothing");
    ASSERT_TRUE(at && longs && floats && nothing);
    EXPECT_EQ(at(1), -20);
    EXPECT_EQ(at(2), 30);
    EXPECT_EQ(longs(int64_t(1) << 40), (int64_t(1) << 40) + 1);
    EXPECT_FLOAT_EQ(floats(1.25f), 2.5f);
    struct TCase {
        int (*fn)(int);
        int index;
        const char* error;
    };
    for (const TCase& c : {TCase{at, -1, "rangecheck fail"}, TCase{at, 3, "rangecheck fail"},
                           TCase{at, INT_MIN, "rangecheck fail"}, TCase{nothing, 0, "nullcheck fail"}}) {
        orvektest::RuntimeLog log;
        TAt call{c.fn, c.index};
        EXPECT_EQ(orvekrt::TrapCall(&RunAt, &call), 0u) << c.index;
        EXPECT_NE(log.Text().find(c.error), std::string::npos) << c.index;
    }
}

TEST_F(Indexing, ClosuresCaptureByValueAndCallThroughTheirTable) {
    ASSERT_TRUE(Compile(R"(
class C {
    static int Twice(Func<int, int> f, int x) { return f(f(x)); }
    static int Run(int base) {
        int scale = 3;
        Func<int, int> g = [scale, base] (int x) => x * scale + base;
        scale = 100;
        return Twice(g, 1);
    }
    static double Mixed(double d) {
        Func<double, double> half = (double v) => v / 2.0d;
        return half(d);
    }
})"));
    auto run = Entry<int (*)(int)>("C", "Run");
    auto mixed = Entry<double (*)(double)>("C", "Mixed");
    ASSERT_TRUE(run && mixed);
    // The capture holds the value at creation: 3, not the later 100.
    EXPECT_EQ(run(5), (1 * 3 + 5) * 3 + 5);
    EXPECT_DOUBLE_EQ(mixed(5.0), 2.5);
}

TEST_F(Indexing, NativePropertiesAndIndexOperators) {
    ASSERT_TRUE(Compile(R"(
class Grid {
    int[] cells = new int[](4);
    int Index(int i) { return cells[i] + 1000; }
    void Newindex(int i, int v) { cells[i] = v * 2; }
}
class N {
    static int Largest() { return int.MaxValue; }
    static long Smallest() { return long.MinValue; }
    static int Bits(float f) { return f.Bits; }
    static int Through(int v) {
        Grid g = new Grid();
        g[2] = v;
        return g[2];
    }
})"));
    auto largest = Entry<int (*)()>("N", "Largest");
    auto smallest = Entry<int64_t (*)()>("N", "Smallest");
    auto bits = Entry<int (*)(float)>("N", "Bits");
    auto through = Entry<int (*)(int)>("N", "Through");
    ASSERT_TRUE(largest && smallest && bits && through);
    EXPECT_EQ(largest(), INT_MAX);
    EXPECT_EQ(smallest(), INT64_MIN);
    const float value = -1.75f;
    int32_t expected = 0;
    std::memcpy(&expected, &value, sizeof expected);
    EXPECT_EQ(bits(value), expected);
    // The setter stores twice the value, the getter adds 1000.
    EXPECT_EQ(through(21), 1042);
}

}  // namespace
