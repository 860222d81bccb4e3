// The numeric value types' natives, called as generated code calls them
// (struct arguments by address, results into the caller's storage). Matrix
// and vector results are checked against GLM.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/ValueNatives.h"
#include "orvek/runtime/NativeTestSupport.h"

namespace {

using namespace orvekrt;
using orvektest::ErrorOf;
using orvektest::Take;

// Compares element by element in storage order, so a transposed matrix fails. Callers pass a
// looser tolerance where division or inversion adds rounding error.
void ExpectMat(const OrvekMat4& m, const glm::mat4& expected, float tolerance = 1e-5f) {
    const float* e = glm::value_ptr(expected);  // column-major as ours
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], e[i], tolerance) << "element " << i;
}

// A plain copy is enough because both sides hold 16 floats column by column.
OrvekMat4 FromGlm(const glm::mat4& g) {
    OrvekMat4 m;
    std::memcpy(m.m, glm::value_ptr(g), sizeof(m.m));
    return m;
}

TEST(VectorNativesTest, AgreeWithGlm) {
    const OrvekVec3 a{1.5f, -2, 0.25f}, b{0.5f, 3, -4};
    const glm::vec3 ga(1.5f, -2, 0.25f), gb(0.5f, 3, -4);
    OrvekVec3 r;
    Vec3Cross(&r, &a, &b);
    const glm::vec3 cross = glm::cross(ga, gb);
    EXPECT_FLOAT_EQ(r.x, cross.x);
    EXPECT_FLOAT_EQ(r.y, cross.y);
    EXPECT_FLOAT_EQ(r.z, cross.z);
    EXPECT_FLOAT_EQ(VecDot(&a, &b), glm::dot(ga, gb));
    EXPECT_FLOAT_EQ(VecDistance(&a, &b), glm::distance(ga, gb));
    // b is not normalised first.
    VecReflect(&r, &a, &b);
    // The dot product is 0.75 - 6 - 1 = -6.25, so y becomes -2 + 12.5 * 3 = 35.5. With b scaled to
    // unit length it would be about -0.5.
    const glm::vec3 reflected = ga - 2 * glm::dot(ga, gb) * gb;
    EXPECT_FLOAT_EQ(r.y, reflected.y);
    VecNormalized(&r, &a);
    const glm::vec3 unit = glm::normalize(ga);
    EXPECT_NEAR(r.x, unit.x, 1e-6);
    EXPECT_NEAR(r.z, unit.z, 1e-6);

    // x cross y is +z; swapped operands would give -1.
    OrvekVec3 x{1, 0, 0}, y{0, 1, 0};
    Vec3Cross(&r, &x, &y);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.z, 1);
}

TEST(VectorNativesTest, LenCountsComponentsAndOperatorsWorkPerComponent) {
    const OrvekVec2 v{3, 4};
    const OrvekVec2 zero{0, 0};
    // The result is the number of components: the geometric length of (3, 4) would be 5, as the
    // distance from zero below shows.
    EXPECT_EQ(VecLen(&v), 2.0f);
    EXPECT_EQ(VecDistance(&zero, &v), 5.0f);
    OrvekVec4 w{1, 2, 3, 4};
    EXPECT_EQ(VecLen(&w), 4.0f);
    OrvekVec4 out;
    // The second template argument selects the operator. The results here show 2 subtracting, 3
    // dividing (2 / 2 = 1), 0 multiplying and 1 adding.
    VecScalar<OrvekVec4, 2>(&out, &w, 1);  // a.x - b
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.w, 3);
    VecScalar<OrvekVec4, 3>(&out, &w, 2);
    EXPECT_EQ(out.y, 1);
    // The target is also the operand, so each component must be read before it is overwritten: z
    // becomes 3 * 3 = 9.
    VecVectorAssign<OrvekVec4, 0>(&w, &w);
    EXPECT_EQ(w.z, 9);
    OrvekVec2 moved = v;
    VecScalarAssign<OrvekVec2, 1>(&moved, 0.5f);
    EXPECT_EQ(moved.x, 3.5f);
    // A zero vector normalises to NaN components, not to a crash.
    OrvekVec2 z{0, 0};
    VecNormalize(&z);
    EXPECT_TRUE(std::isnan(z.x));

    OrvekString s;
    const OrvekVec2 half{0.5f, 2};
    EXPECT_EQ(Take(VecToString(&s, &half)), "(0.5,2)");
    const OrvekVec4 four{1, -0.25f, 1e20f, 3};
    EXPECT_EQ(Take(VecToString(&s, &four)), "(1,-0.25,1e+20,3)");

    OrvekVec2 fromAngle;
    // Takes an angle in radians and a length: a quarter turn of length 2 is (0, 2), within
    // rounding because the float is not exactly pi.
    Vec2FromAngle(&fromAngle, 3.14159265f / 2, 2);
    EXPECT_NEAR(fromAngle.x, 0, 1e-6);
    EXPECT_NEAR(fromAngle.y, 2, 1e-6);
    OrvekPoint p;
    // Conversion drops the fraction towards zero; rounding down would turn -2.9 into -3.
    const OrvekVec2 neg{-2.9f, 7.9f};
    Vec2Point(&p, &neg);
    EXPECT_EQ(p.x, -2);
    EXPECT_EQ(p.y, 7);
}

TEST(VectorNativesTest, EqualityAgreesWithGlm) {
    const float nan = std::nanf("");
    // These rows rule out comparing raw bytes: 0 equals -0 although the bits differ, and NaN is
    // unequal even to the same NaN. Where only the fourth component differs, the two- and
    // three-component vectors must still be equal.
    const float cases[][2][4] = {
        {{1, 2, 3, 4}, {1, 2, 3, 4}},    {{0, 2, 3, 4}, {-0.0f, 2, 3, 4}}, {{1, 2, 3, 4}, {1, 2, 3, 5}},
        {{1, 2, 3, 4}, {1, 2.5f, 3, 4}}, {{nan, 2, 3, 4}, {nan, 2, 3, 4}}, {{1, 2, 3, nan}, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        const OrvekVec2 a2{c[0][0], c[0][1]}, b2{c[1][0], c[1][1]};
        const OrvekVec3 a3{c[0][0], c[0][1], c[0][2]}, b3{c[1][0], c[1][1], c[1][2]};
        const OrvekVec4 a4{c[0][0], c[0][1], c[0][2], c[0][3]}, b4{c[1][0], c[1][1], c[1][2], c[1][3]};
        const glm::vec4 g0(c[0][0], c[0][1], c[0][2], c[0][3]), g1(c[1][0], c[1][1], c[1][2], c[1][3]);
        EXPECT_EQ(VecEq(&a2, &b2), glm::vec2(g0) == glm::vec2(g1));
        EXPECT_EQ(VecEq(&a3, &b3), glm::vec3(g0) == glm::vec3(g1));
        EXPECT_EQ(VecEq(&a4, &b4), g0 == g1);
        EXPECT_EQ(VecNeq(&a4, &b4), g0 != g1);
    }
}

TEST(VectorNativesTest, IndexOutsideTheComponentsIsARangeCheckFailure) {
    OrvekVec3 v{1, 2, 3};
    // 3 is the first index past the end, and -1 shows that negative indices are refused too.
    for (int i : {-1, 3, 1000}) {
        EXPECT_EQ(ErrorOf([&] { VecIndex(&v, i); }), "rangecheck fail") << i;
        EXPECT_EQ(ErrorOf([&] { VecNewindex(&v, i, 9); }), "rangecheck fail") << i;
    }
    EXPECT_EQ(VecIndex(&v, 2), 3);
    VecNewindex(&v, 0, 7);
    EXPECT_EQ(v.x, 7);
    // The limit follows the type: index 2 is valid for three components and fails for two.
    OrvekVec2 two{1, 2};
    EXPECT_EQ(ErrorOf([&] { VecIndex(&two, 2); }), "rangecheck fail");
}

TEST(MatrixNativesTest, BuildersAgreeWithGlm) {
    OrvekMat4 m;
    Mat4Init(&m);
    ExpectMat(m, glm::mat4(1));
    // m still holds the previous result, so each builder has to set all 16 elements and replace
    // the matrix, not multiply onto it.
    Mat4Scale(&m, 2, 3, 4);
    ExpectMat(m, glm::scale(glm::mat4(1), glm::vec3(2, 3, 4)));
    Mat4Translate(&m, 2, -3, 4);
    ExpectMat(m, glm::translate(glm::mat4(1), glm::vec3(2, -3, 4)));
    // The axis is not of unit length. GLM normalises it before rotating, so the native has to do
    // the same to agree.
    Mat4Rotate(&m, 0.7f, 1, 2, -3);
    ExpectMat(m, glm::rotate(glm::mat4(1), 0.7f, glm::vec3(1, 2, -3)));
    Mat4Perspective(&m, 1.1f, 16.0f / 9, 0.1f, 100);
    ExpectMat(m, glm::perspectiveRH_NO(1.1f, 16.0f / 9, 0.1f, 100.0f), 1e-4f);
    const OrvekVec3 eye{1, 2, 3}, center{-1, 0.5f, -2}, up{0, 1, 0};
    Mat4LookAt(&m, &eye, &center, &up);
    ExpectMat(m, glm::lookAtRH(glm::vec3(1, 2, 3), glm::vec3(-1, 0.5f, -2), glm::vec3(0, 1, 0)));
    // The renderer's orthographic projection: x and y as GLM's, depth kept.
    Mat4Ortho(&m, 0, 480, 640, 0);
    // The native's order is left, bottom, right, top, while GLM takes left, right, bottom, top.
    glm::mat4 ortho = glm::ortho(0.0f, 640.0f, 480.0f, 0.0f);
    // GLM's four-argument form negates z; 1 here leaves depth unchanged.
    ortho[2][2] = 1;
    ExpectMat(m, ortho);
    // Four different bounds, so that swapping any two of them shows.
    Mat4Ortho(&m, -3, 2, 5, 7.5f);
    ortho = glm::ortho(-3.0f, 5.0f, 2.0f, 7.5f);
    ortho[2][2] = 1;
    ExpectMat(m, ortho);
    // Values are given in storage order: 1 to 4 fill the first column, not the first row.
    Mat4InitValues(&m, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], float(i + 1));

    OrvekMat3 m3;
    Mat3Init(&m3);
    for (float e : m3.m) EXPECT_EQ(e, 0);  // all zero, not the identity
    // Only x and y are scaled. The third diagonal element must be set to 1, since the matrix was
    // all zero, and so z stays 3.
    Mat3Scale(&m3, 2, 5);
    const OrvekVec3 v{1, 2, 3};
    OrvekVec3 r;
    Mat3MulVec(&r, &m3, &v);
    EXPECT_EQ(r.x, 2);
    EXPECT_EQ(r.y, 10);
    EXPECT_EQ(r.z, 3);
}

TEST(MatrixNativesTest, ArithmeticAgreesWithGlm) {
    // The two matrices do not commute, so a product taken in the wrong order fails.
    const glm::mat4 ga = glm::rotate(glm::translate(glm::mat4(1), glm::vec3(1, 2, 3)), 0.4f, glm::vec3(0, 0, 1));
    const glm::mat4 gb = glm::scale(glm::rotate(glm::mat4(1), -1.2f, glm::vec3(1, 1, 0)), glm::vec3(2, 0.5f, 3));
    const OrvekMat4 a = FromGlm(ga), b = FromGlm(gb);
    OrvekMat4 r;
    // The arithmetic natives return a pointer to the result they filled, which lets the call be
    // used directly as a value.
    ExpectMat(*Mat4Mul(&r, &a, &b), ga * gb);
    ExpectMat(*Mat4Add(&r, &a, &b), ga + gb);
    ExpectMat(*Mat4Sub(&r, &a, &b), ga - gb);
    // Dividing by b means multiplying by its inverse on the right, which is why dividing acc by b
    // further down brings back a.
    ExpectMat(*Mat4Div(&r, &a, &b), ga * glm::inverse(gb), 1e-4f);
    OrvekMat4 acc = a;
    Mat4MulAssign(&acc, &b);
    ExpectMat(acc, ga * gb);
    Mat4DivAssign(&acc, &b);
    ExpectMat(acc, ga, 1e-4f);
    // With w = 1 the translation takes part: z becomes 3 + 3 = 6. With w = 0 it would stay 3.
    const OrvekVec4 v{1, -2, 3, 1};
    OrvekVec4 mv;
    Mat4MulVec(&mv, &a, &v);
    const glm::vec4 gv = ga * glm::vec4(1, -2, 3, 1);
    EXPECT_NEAR(mv.x, gv.x, 1e-5);
    EXPECT_NEAR(mv.y, gv.y, 1e-5);
    EXPECT_NEAR(mv.z, gv.z, 1e-5);
    EXPECT_NEAR(mv.w, gv.w, 1e-5);
    // A singular matrix gives non-finite elements, no failure.
    OrvekMat4 zero{};
    Mat4Div(&r, &a, &zero);
    EXPECT_FALSE(std::isfinite(r.m[0]));
}

TEST(MatrixNativesTest, ColumnsAreRangeChecked) {
    OrvekMat4 m;
    Mat4Translate(&m, 5, 6, 7);
    OrvekVec4 column;
    // Indexing yields a whole column, and the last one holds the translation: (5, 6, 7, 1).
    Mat4Index(&column, &m, 3);
    EXPECT_EQ(column.x, 5);
    EXPECT_EQ(column.w, 1);
    const OrvekVec4 replacement{9, 8, 7, 6};
    Mat4Newindex(&m, 0, &replacement);
    // Element 3 is the last of column 0. It was 0 in the translation matrix and now holds the
    // replacement's w.
    EXPECT_EQ(m.m[3], 6);
    for (int i : {-1, 4}) {
        EXPECT_EQ(ErrorOf([&] { Mat4Index(&column, &m, i); }), "rangecheck fail");
        EXPECT_EQ(ErrorOf([&] { Mat4Newindex(&m, i, &replacement); }), "rangecheck fail");
    }
}

TEST(PointNativesTest, ArithmeticAndText) {
    const OrvekPoint p{7, 3};
    OrvekPoint r;
    PointDivInt(&r, &p, 2);
    EXPECT_EQ(r.x, 3);
    EXPECT_EQ(r.y, 1);
    // 3.5 and 1.5 lose their fractions; rounding to nearest would give 4 and 2.
    PointMulFloat(&r, &p, 0.5f);
    EXPECT_EQ(r.x, 3);
    EXPECT_EQ(r.y, 1);
    // INT32_MAX + 7 wraps to INT32_MIN + 6. The addition has to avoid signed overflow, which is
    // undefined in C++.
    const OrvekPoint big{INT32_MAX, -1};
    PointAdd(&r, &big, &p);  // wraps around
    EXPECT_EQ(r.x, INT32_MIN + 6);
    // A division by zero gives the processor's "no value" answer, not UB.
    PointDivInt(&r, &p, 0);
    EXPECT_EQ(r.x, INT32_MIN);
    EXPECT_TRUE(PointEq(&p, &p));
    EXPECT_TRUE(PointNeq(&p, &big));
    OrvekString s;
    const OrvekPoint q{-1, 7};
    EXPECT_EQ(Take(PointToString(&s, &q)), "(-1,7)");
    OrvekVec2 v;
    PointVec2(&v, &q);
    EXPECT_EQ(v.x, -1.0f);
}

TEST(ColorNativesTest, PackingAndHsv) {
    OrvekColor c;
    const int32_t packed = int32_t(0x80FF0000u);  // A 128, B 255, G 0, R 0
    ColorFromInt(&c, packed);
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 1);
    // Each byte maps to 0..1 by dividing by 255, so 128 becomes 0.50196, and packing has to bring
    // back the same 128.
    EXPECT_NEAR(c.a, 0.50196f, 1e-5);
    EXPECT_EQ(ColorInt(&c), packed);

    struct HsvCase {
        float h, r, g, b;
    };
    // Hue is a fraction of the full circle, not degrees: a third is green and two thirds blue.
    for (const HsvCase& k : {HsvCase{0, 1, 0, 0}, HsvCase{1.0f / 3, 0, 1, 0}, HsvCase{2.0f / 3, 0, 0, 1}}) {
        ColorFromHSV(&c, k.h, 1, 1, 1);
        EXPECT_NEAR(c.r, k.r, 1e-5) << k.h;
        EXPECT_NEAR(c.g, k.g, 1e-5) << k.h;
        EXPECT_NEAR(c.b, k.b, 1e-5) << k.h;
        EXPECT_EQ(c.a, 1);
    }
    const OrvekColor blue{0, 0, 1, 0.25f};
    OrvekColor hsv;
    // The result reuses the colour's fields: r holds hue, g saturation, b value, and alpha passes
    // through unchanged.
    ColorToHSV(&hsv, &blue);
    EXPECT_NEAR(hsv.r, 2.0f / 3, 1e-6);
    EXPECT_NEAR(hsv.g, 1, 1e-6);
    EXPECT_NEAR(hsv.b, 1, 1e-6);
    EXPECT_EQ(hsv.a, 0.25f);
    // From HSV and back for a muted colour.
    ColorFromHSV(&c, 0.1f, 0.5f, 0.8f, 1);
    ColorToHSV(&hsv, &c);
    EXPECT_NEAR(hsv.r, 0.1f, 1e-5);
    EXPECT_NEAR(hsv.g, 0.5f, 1e-5);
    EXPECT_NEAR(hsv.b, 0.8f, 1e-5);

    const OrvekColor black{0, 0, 0, 1}, white{1, 1, 1, 1};
    ColorInterpolate(&c, &black, &white, 2);  // limited to 1
    EXPECT_EQ(c.r, 1);
    ColorInterpolate(&c, &black, &white, 0.25f);
    EXPECT_EQ(c.g, 0.25f);
    ColorWhite(&c);
    // All four bytes are 255, and 0xFFFFFFFF read as a signed 32-bit number is -1.
    EXPECT_EQ(ColorInt(&c), -1);
}

TEST(RectAndRangeNativesTest, TextAndBounds) {
    OrvekRect r;
    RectInitValues(&r, 1, -2, 30, 40);
    OrvekString s;
    EXPECT_EQ(Take(RectToString(&s, &r)), "(1,-2,30,40)");
    // Called on a filled rectangle, so the 0 shows that the old width of 40 was cleared.
    RectInit(&r);
    EXPECT_EQ(r.w, 0);

    OrvekRange range;
    // Stride defaults to 1 and kind to 0. The text lists start, end and stride but leaves kind
    // out.
    RangeInitBounds(&range, 1, 5);
    EXPECT_EQ(Take(RangeToString(&s, &range)), "(1,5,1)");
    EXPECT_EQ(range.kind, 0);
    EXPECT_TRUE(RangeContains(&range, 5));
    EXPECT_EQ(RangeUpper(&range), 5);
    // Kind 1 excludes the end: 5 is no longer contained, and the upper value drops to 4.
    range.kind = 1;
    EXPECT_FALSE(RangeContains(&range, 5));
    EXPECT_TRUE(RangeContains(&range, 1));
    EXPECT_EQ(RangeUpper(&range), 4);
    // Mapping divides by the distance to the end even when the end is excluded: (2 - 1) / (5 - 1)
    // = 0.25, where the upper value 4 would give a third.
    EXPECT_FLOAT_EQ(RangeMap(&range, 2), 0.25f);
    for (int i = 0; i < 200; ++i) {
        const int32_t value = RangeRandom(&range);
        EXPECT_GE(value, 1);
        EXPECT_LT(value, 5);  // the end itself never comes
    }
    // An empty range answers its start instead of dividing by zero.
    OrvekRange empty{7, 7, 1, 0};
    EXPECT_EQ(RangeRandom(&empty), 7);
    // Resetting gives a stride of 1, not 0, while the end goes back to 0.
    RangeInit(&range);
    EXPECT_EQ(range.stride, 1);
    EXPECT_EQ(range.end, 0);
}

TEST(MathNativesTest, RowsOfTheTable) {
    // The upper limit comes before the lower one in the arguments.
    EXPECT_EQ(MathClamp(15, 10, 0), 10);
    EXPECT_EQ(MathClamp(-3, 10, 0), 0);
    EXPECT_EQ(MathClamp(5.5, 10.0, 0.0), 5.5);
    // True means the sign bit is clear. A comparison with zero could not tell -0 from 0.
    EXPECT_FALSE(MathSign(-0.0f));
    EXPECT_TRUE(MathSign(0.0));
    // 2 lies twice the input span from its start. Unclamped that gives 10 + 2 * 10 = 30; clamped
    // it stops at 20.
    EXPECT_EQ(MathMapRangeClamped(2, 0, 1, 10, 20), 20);
    EXPECT_EQ(MathMapRangeUnclamped(2, 0, 1, 10, 20), 30);
    EXPECT_EQ(MathNormalizeToRange(3, 2, 6), 0.25f);
    // INT32_MIN has no positive counterpart in 32 bits, so it comes back unchanged.
    EXPECT_EQ(MathAbs(INT32_MIN), INT32_MIN);
    EXPECT_EQ(MathAbs(int64_t(-5)), 5);
    EXPECT_FALSE(std::signbit(MathAbs(-0.0)));
    // Max answers the second operand on equality and NaN, Min the first.
    const float nan = std::nanf("");
    EXPECT_EQ(MathMax(nan, 2.0f), 2.0f);
    EXPECT_TRUE(std::isnan(MathMin(nan, 2.0f)));
    // The two zeros compare equal, so operand order alone decides: Max gives the second, -0, and
    // Min the first, +0. Rewriting either comparison can change this and the NaN results.
    EXPECT_TRUE(std::signbit(MathMax(0.0, -0.0)));
    EXPECT_FALSE(std::signbit(MathMin(0.0, -0.0)));
    EXPECT_EQ(MathLerpFloat(2, 4, 0.5f), 3);
    // -1 + 0.75 * 2 = 0.5, which is exact in binary, so plain equality is enough.
    EXPECT_EQ(MathLerpDouble(-1, 1, 0.75), 0.5);
    const OrvekVec3 a{0, 10, 20}, b{10, 20, 40};
    OrvekVec3 r;
    MathLerpVec(&r, &a, &b, 0.5f);
    EXPECT_EQ(r.z, 30);
    EXPECT_EQ(MathPi(), 3.1415927f);
}

}  // namespace
