/*
 * Checks the easing curves, the tables that turn an ease code into a name or a function, and the
 * tween that drives a curve over time. The curves are plain functions from progress to eased
 * progress, so they are compared point by point, first with stored reference values and then with
 * results that can be worked out by hand. The code tests tie each numeric code to one name and one
 * function. The tween tests follow a fixed order, Init, then Advance by time steps, and after the
 * steps they read value, elapsed and IsFinished, which carry the state from one step to the next.
 */
#include "base/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// The order matters: entry i here belongs to column i of each row in kReference. Both ends are
// included, as is 0.5, where the InOut curves pass from their first half to their second.
const double kProgress[] = {0, 0.1, 0.2, 0.25, 0.3, 0.45, 0.5, 0.55, 0.7, 0.75, 0.9, 0.99, 1};
// Sizes the value rows as well. A progress value added without a new column in each row still
// compiles, but the last column is then filled with 0 and compared as if it were a reference.
constexpr size_t kProgressCount = sizeof(kProgress) / sizeof(kProgress[0]);

// One curve with its expected results: values[i] is what function must return for kProgress[i].
// The name is used in failure messages only.
struct ReferenceCurve {
    const char* name;
    TEaseFunction function;
    double values[kProgressCount];
};

// Produced by the npm package d3-ease 3.0.1 (data/ease_reference.mjs), whose
// Back (overshoot 1.70158), Bounce, Circ and Sine curves are the same curves.
const ReferenceCurve kReference[] = {
    {"InBack",
     EaseInBack,
     {0.0000000000000000, -0.014314220000000002, -0.046450560000000023, -0.064136562500000008, -0.080199540000000000,
      -0.098388472500000046, -0.087697500000000012, -0.065252577499999978, 0.092867739999999921, 0.18259031249999999,
      0.59117202000000013, 0.95362181441999994, 1.0000000000000000}},
    {"OutBack",
     EaseOutBack,
     {0.0000000000000000, 0.40882797999999987, 0.70580223999999991, 0.81740968749999998, 0.90713226000000002,
      1.0652525774999999, 1.0876975000000000, 1.0983884724999999, 1.0801995400000000, 1.0641365625000001,
      1.0143142199999999, 1.0001674564200000, 1.0000000000000000}},
    {"InOutBack",
     EaseInOutBack,
     {0.0000000000000000, -0.023225280000000004, -0.049675840000000013, -0.043848750000000020, -0.014513760000000046,
      0.29558600999999995, 0.50000000000000011, 0.70441399000000027, 1.0145137600000000, 1.0438487500000000,
      1.0232252799999999, 1.0003295096800000, 1.0000000000000000}},
    {"InBounce",
     EaseInBounce,
     {0.0000000000000000, 0.011875000000000080, 0.060000000000000053, 0.027343750000000000, 0.069374999999999964,
      0.24984375000000003, 0.23437500000000000, 0.18109375000000005, 0.31937499999999985, 0.52734375000000000,
      0.92437500000000006, 0.99924374999999999, 1.0000000000000000}},
    {"OutBounce",
     EaseOutBounce,
     {0.0000000000000000, 0.075625000000000012, 0.30250000000000005, 0.47265625000000000, 0.68062499999999992,
      0.81890624999999995, 0.76562500000000000, 0.75015624999999997, 0.93062500000000004, 0.97265625000000000,
      0.98812499999999992, 0.99388124999999994, 1.0000000000000000}},
    {"InOutBounce",
     EaseInOutBounce,
     {0.0000000000000000, 0.030000000000000027, 0.11375000000000002, 0.11718750000000000, 0.045000000000000095,
      0.46218750000000003, 0.50000000000000000, 0.53781250000000003, 0.95500000000000007, 0.88281250000000000,
      0.96999999999999997, 0.99463750000000006, 1.0000000000000000}},
    {"InCirc",
     EaseInCirc,
     {0.0000000000000000, 0.0050125628933800348, 0.020204102886728803, 0.031754163448145745, 0.046060798583054341,
      0.10697144502541245, 0.13397459621556140, 0.16483534557549673, 0.28585715714571502, 0.33856217223385232,
      0.56411010564593278, 0.85893264020334104, 1.0000000000000000}},
    {"OutCirc",
     EaseOutCirc,
     {0.0000000000000000, 0.43588989435406728, 0.59999999999999987, 0.66143782776614768, 0.71414284285428498,
      0.83516465442450327, 0.86602540378443860, 0.89302855497458766, 0.95393920141694566, 0.96824583655185426,
      0.99498743710661997, 0.99994999874993751, 1.0000000000000000}},
    {"InOutCirc",
     EaseInOutCirc,
     {0.0000000000000000, 0.010102051443364402, 0.041742430504416006, 0.066987298107780702, 0.099999999999999978,
      0.28205505282296639, 0.50000000000000000, 0.71794494717703383, 0.89999999999999991, 0.93301270189221930,
      0.98989794855663560, 0.99989998999799945, 1.0000000000000000}},
    {"InSine",
     EaseInSine,
     {0.0000000000000000, 0.012311659404862230, 0.048943483704846469, 0.076120467488713262, 0.10899347581163210,
      0.23959403439996907, 0.29289321881345243, 0.35055195166981645, 0.54600950026045314, 0.61731656763491016,
      0.84356553495976905, 0.98429268268817938, 1.0000000000000000}},
    {"OutSine",
     EaseOutSine,
     {0.0000000000000000, 0.15643446504023087, 0.30901699437494740, 0.38268343236508978, 0.45399049973954675,
      0.64944804833018366, 0.70710678118654746, 0.76040596560003104, 0.89100652418836779, 0.92387953251128674,
      0.98768834059513777, 0.99987663248166059, 1.0000000000000000}},
    {"InOutSine",
     EaseInOutSine,
     {0.0000000000000000, 0.024471741852423234, 0.095491502812526274, 0.14644660940672621, 0.20610737385376343,
      0.42178276747988452, 0.49999999999999994, 0.57821723252011548, 0.79389262614623646, 0.85355339059327373,
      0.97552825814757682, 0.99975328018286580, 1.0000000000000000}},
};

}  // namespace

TEST(Easing, AgreesWithReferenceCurves) {
    for (const ReferenceCurve& curve : kReference) {
        for (size_t i = 0; i < kProgressCount; ++i) {
            // The tolerance is absolute and allows for different rounding in the last digits. The
            // reference for InOutSine at 0.5, for example, is 0.49999999999999994, which an exact
            // comparison with 0.5 would reject.
            EXPECT_NEAR(curve.function(kProgress[i]), curve.values[i], 1e-12) << curve.name << " at " << kProgress[i];
        }
    }
}

TEST(Easing, PolynomialAndElasticCurves) {
    struct Case {
        TEaseFunction f;
        double x, expected;
    };
    // The polynomial results follow from the power. With Quad, In at 0.5 is 0.5^2 = 0.25 and Out
    // mirrors it as 1 - 0.25 = 0.75. InOut runs the In curve at double speed and half height, then
    // its mirror: at 0.25 it gives 0.5^2 / 2 = 0.125, and at 0.75 it gives 1 - 0.125 = 0.875. The
    // elastic curves mirror in the same way: Out at 0.5 is 1 + 1/64 = 1.015625, and InOut at 0.8
    // is 1 - (1/64) / 2 = 0.9921875.
    const Case cases[] = {
        {EaseInBack, 0.5, -0.0876975},
        {EaseInLinear, 0.3, 0.3},
        {EaseOutLinear, 0.3, 0.3},
        {EaseInOutLinear, 0.8, 0.8},
        {EaseInQuad, 0.5, 0.25},
        {EaseOutQuad, 0.5, 0.75},
        {EaseInOutQuad, 0.25, 0.125},
        {EaseInOutQuad, 0.75, 0.875},
        {EaseInCubic, 0.5, 0.125},
        {EaseOutCubic, 0.5, 0.875},
        {EaseInOutCubic, 0.25, 0.0625},
        {EaseInQuart, 0.5, 0.0625},
        {EaseOutQuart, 0.5, 0.9375},
        {EaseInOutQuart, 0.75, 0.96875},
        {EaseInQuint, 0.5, 0.03125},
        {EaseOutQuint, 0.5, 0.96875},
        {EaseInOutQuint, 0.25, 0.015625},
        // -(2^(10t)) sin((t - 0.075) 2 pi / 0.3) with t = x - 1: at these
        // points the sine is +-1 and the curve is a power of two.
        {EaseInElastic, 0.3, -1.0 / 256},
        {EaseInElastic, 0.5, -1.0 / 64},
        {EaseInElastic, 0.8, -1.0 / 8},
        {EaseInElastic, 1.0, 1.0},
        {EaseOutElastic, 0.0, 0.0},
        {EaseOutElastic, 0.5, 1.015625},
        {EaseOutElastic, 0.7, 1.0 + 1.0 / 256},
        {EaseInOutElastic, 0.5, 0.5},
        {EaseInOutElastic, 0.8, 0.9921875},
        {EaseInOutElastic, 0.3, -1.0 / 64},
    };
    for (const Case& k : cases) EXPECT_NEAR(k.f(k.x), k.expected, 1e-12) << "x=" << k.x << " expected " << k.expected;
}

TEST(Easing, NoneJumpsOnlyAtTheEnd) {
    // All three variants share one shape, a step at progress 1. The comparisons are exact because
    // the result is either 0 or 1, with nothing in between even at 0.999.
    for (TEaseFunction f : {EaseInNone, EaseOutNone, EaseInOutNone}) {
        EXPECT_EQ(f(0.0), 0.0);
        EXPECT_EQ(f(0.5), 0.0);
        EXPECT_EQ(f(0.999), 0.0);
        EXPECT_EQ(f(1.0), 1.0);
    }
}

TEST(Easing, CodesKeepTheirOrderAndUnknownCodesAreLinearInOut) {
    const char* names[] = {"BackIn",    "BackOut",    "BackInOut",    "BounceIn", "BounceOut", "BounceInOut",
                           "CircIn",    "CircOut",    "CircInOut",    "CubicIn",  "CubicOut",  "CubicInOut",
                           "ElasticIn", "ElasticOut", "ElasticInOut", "LinearIn", "LinearOut", "LinearInOut",
                           "NoneIn",    "NoneOut",    "NoneInOut",    "QuadIn",   "QuadOut",   "QuadInOut",
                           "QuartIn",   "QuartOut",   "QuartInOut",   "QuintIn",  "QuintOut",  "QuintInOut",
                           "SineIn",    "SineOut",    "SineInOut"};
    // Stops the build when a code is added or removed without changing the list of names, so the
    // loop below can't run past its end.
    static_assert(sizeof(names) / sizeof(names[0]) == kEaseCodeCount);
    for (int code = 0; code < kEaseCodeCount; ++code) EXPECT_STREQ(GetEaseName(code), names[code]) << code;
    // The count itself is the first invalid code. A name lookup answers it with null, while a
    // function lookup falls back to a usable curve.
    EXPECT_EQ(GetEaseName(kEaseCodeCount), nullptr);

    // Each code selects the curve its name says.
    const TEaseFunction functions[] = {
        EaseInBack,    EaseOutBack,    EaseInOutBack,    EaseInBounce, EaseOutBounce, EaseInOutBounce,
        EaseInCirc,    EaseOutCirc,    EaseInOutCirc,    EaseInCubic,  EaseOutCubic,  EaseInOutCubic,
        EaseInElastic, EaseOutElastic, EaseInOutElastic, EaseInLinear, EaseOutLinear, EaseInOutLinear,
        EaseInNone,    EaseOutNone,    EaseInOutNone,    EaseInQuad,   EaseOutQuad,   EaseInOutQuad,
        EaseInQuart,   EaseOutQuart,   EaseInOutQuart,   EaseInQuint,  EaseOutQuint,  EaseInOutQuint,
        EaseInSine,    EaseOutSine,    EaseInOutSine};
    // Compares function addresses, so two codes swapped in the table fail even if their curves
    // agree at some points. The list must hold an entry for each code, in the same order as names.
    for (int code = 0; code < kEaseCodeCount; ++code) EXPECT_EQ(GetEaseFunction(code), functions[code]) << code;

    // Covers a code well past the end, a negative one and the first one past the last.
    for (int code : {40, -1, int(kEaseCodeCount)}) {
        EXPECT_EQ(GetEaseFunction(code), EaseInOutLinear) << code;
        EXPECT_EQ(GetEaseFunction(code)(0.3), 0.3);
    }
}

TEST(Tween, NonPositiveDurationBecomesOne) {
    // Zero and negative lengths both turn into 1, so the tween still needs a step: it is
    // unfinished after Init, and Advance(1) takes it to the end value.
    for (double d : {0.0, -5.0}) {
        TTween t;
        t.Init(3, 8, d, EaseInLinear, false, false);
        EXPECT_EQ(t.duration, 1.0);
        EXPECT_FALSE(t.IsFinished());
        t.Advance(1);
        EXPECT_TRUE(t.IsFinished());
        EXPECT_EQ(t.value, 8.0);
    }
}

TEST(Tween, StepsToTheEndAndStaysThere) {
    TTween t;
    t.value = 42;
    t.Init(0, 100, 1000, GetEaseFunction(kEaseLinearIn), false, false);
    EXPECT_EQ(t.value, 42);  // Init leaves the value alone
    // Four steps of 250 fill the duration of 1000. IsFinished is read before each step, so it must
    // stay false up to elapsed 750.
    for (double expected : {25.0, 50.0, 75.0, 100.0}) {
        EXPECT_FALSE(t.IsFinished());
        t.Advance(250);
        EXPECT_DOUBLE_EQ(t.value, expected);
    }
    EXPECT_TRUE(t.IsFinished());
    // A step after the end changes nothing: elapsed stays at the duration instead of growing to
    // 1250.
    t.Advance(250);
    EXPECT_EQ(t.value, 100.0);
    EXPECT_EQ(t.elapsed, 1000.0);

    // An overlong step lands exactly on the end value, also for curves that
    // overshoot on the way.
    TTween b;
    b.Init(10, 20, 300, EaseOutBack, false, false);
    b.Advance(100);
    // The sum of 5100 is cut to the duration of 300, so the curve is not evaluated beyond progress
    // 1.
    b.Advance(5000);
    EXPECT_EQ(b.elapsed, 300.0);
    EXPECT_DOUBLE_EQ(b.value, 20.0);
    EXPECT_TRUE(b.IsFinished());
}

TEST(Tween, LoopAndPingPong) {
    TTween t;
    // The last two arguments are looping and ping-pong. Reaching the end shows the end value but
    // already sets elapsed back to 0, which is why a looping tween does not report itself
    // finished. With ping-pong the next pass runs backwards: 50 of 100 gives 5, another 50 gives
    // 0, and then 25 of the following forward pass gives 2.5.
    t.Init(0, 10, 100, EaseInLinear, true, true);
    t.Advance(100);
    EXPECT_EQ(t.value, 10.0);  // the end value shows until the next step
    EXPECT_FALSE(t.IsFinished());
    EXPECT_EQ(t.elapsed, 0.0);
    t.Advance(50);
    EXPECT_DOUBLE_EQ(t.value, 5.0);
    t.Advance(50);
    EXPECT_EQ(t.value, 0.0);
    t.Advance(25);
    EXPECT_DOUBLE_EQ(t.value, 2.5);  // and forward again

    TTween loop;
    // Without ping-pong the ends keep their places, so after the full pass a step of 30 gives 0 +
    // 10 * 0.3 = 3 rather than 7.
    loop.Init(0, 10, 100, EaseInLinear, true, false);
    loop.Advance(100);
    EXPECT_EQ(loop.value, 10.0);
    loop.Advance(30);
    EXPECT_DOUBLE_EQ(loop.value, 3.0);  // restarts from the same start
    EXPECT_EQ(loop.from, 0.0);
}

TEST(Tween, NoneHoldsTheStartUntilTheLastStep) {
    TTween t;
    t.Init(1, 9, 100, GetEaseFunction(kEaseNoneOut), false, false);
    // Progress is 0.995 here, still short of 1, so the value remains at the start. The next step
    // would bring elapsed to 100.5; it is held at 100, and progress 1 makes the value jump to 9.
    t.Advance(99.5f);
    EXPECT_EQ(t.value, 1.0);
    t.Advance(1);
    EXPECT_EQ(t.value, 9.0);
}
