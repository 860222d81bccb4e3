/*
 * Checks the Perlin and simplex noise functions in two ways: against fixed sample values, and
 * against properties such as zeros at integers, continuity, repetition and range. The property
 * tests loop over one table that hides the differing argument counts behind a common signature, so
 * a function added there is covered by them at once. The sample values and the permutation table
 * are tested directly.
 */
#include "base/Noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Samples in any number of dimensions, so the properties below run over every
// function alike.
struct NoiseFunction {
    // More than a label: tests choose by it. A first letter 'P' selects the functions checked for
    // repetition, and "SimplexNoise2" is left out of the integer check.
    const char* name;
    int dims;
    // Reads the first dims floats. Callers pass arrays of four, and the rest is ignored.
    std::function<float(const float*)> eval;
};

const std::vector<NoiseFunction>& AllNoise() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<NoiseFunction> all = {
        {"PerlinNoise1", 1, [](const float* v) { return PerlinNoise1(v[0]); }},
        {"PerlinNoise2", 2, [](const float* v) { return PerlinNoise2(v[0], v[1]); }},
        {"PerlinNoise3", 3, [](const float* v) { return PerlinNoise3(v[0], v[1], v[2]); }},
        {"PerlinNoise4", 4, [](const float* v) { return PerlinNoise4(v[0], v[1], v[2], v[3]); }},
        {"SimplexNoise1", 1, [](const float* v) { return SimplexNoise1(v[0]); }},
        {"SimplexNoise2", 2, [](const float* v) { return SimplexNoise2(v[0], v[1]); }},
    };
    return all;
}

}  // namespace

TEST(Noise, PermutationIsTheReferenceTableTwice) {
    const unsigned char* perm = NoisePermutation();
    const unsigned char head[] = {151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(perm[i], head[i]);
    // A sorted copy equal to 0..255 proves that each value occurs exactly once.
    std::vector<int> sorted(perm, perm + 256);
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 256; ++i) ASSERT_EQ(sorted[i], i) << "not a permutation of 0..255";
    // The second copy lets a sum of two byte values, at most 255 + 255 = 510, index the table
    // without wrapping.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(perm[i + 256], perm[i]);
}

TEST(Noise, ZeroAtIntegers) {
    const float points[][4] = {{0, 0, 0, 0}, {3, 7, 1, 2}, {-1, -5, -2, 0}, {-256, 255, 17, -9}};
    for (const NoiseFunction& f : AllNoise()) {
        // The two-dimensional simplex grid is skewed, so integer points are in general not its
        // corners and the noise need not vanish there.
        if (f.name == std::string("SimplexNoise2")) continue;  // only the origin, below
        for (const auto& p : points) EXPECT_EQ(f.eval(p), 0.0f) << f.name << " at " << p[0];
    }
    EXPECT_EQ(SimplexNoise2(0, 0), 0.0f);
}

TEST(Noise, SampleValues) {
    struct Case {
        float value, expected;
    };
    // 0.188 * (4 + 0.5 * (-0.5 - 4)): gradients 8 and 1 from perm[0] = 151 and
    // perm[1] = 160, fade(0.5) = 0.5.
    EXPECT_NEAR(PerlinNoise1(0.5f), 0.329f, 1e-6f);
    // The rest were worked out from the same formulas in double precision.
    const Case cases[] = {
        {PerlinNoise1(0.3f), 0.3561570f},
        {PerlinNoise1(-2.7f), -0.1759071f},
        {PerlinNoise1(13.37f), -0.3549727f},
        {PerlinNoise2(0.5f, 0.5f), 0.0f},
        {PerlinNoise2(1.25f, -3.75f), 0.0905658f},
        {PerlinNoise2(-0.3f, 7.9f), -0.1581803f},
        {PerlinNoise3(0.5f, 0.5f, 0.5f), 0.234f},
        {PerlinNoise3(1.25f, -3.75f, 2.1f), -0.0436592f},
        {PerlinNoise3(-0.3f, 7.9f, -11.6f), 0.3314997f},
        {PerlinNoise4(0.5f, 0.5f, 0.5f, 0.5f), 0.32625f},
        {PerlinNoise4(1.25f, -3.75f, 2.1f, 0.7f), -0.3359299f},
        {PerlinNoise4(-0.3f, 7.9f, -11.6f, 3.3f), -0.1946313f},
        {SimplexNoise1(0.5f), 0.4374316f},
        {SimplexNoise1(-2.7f), -0.3940391f},
        {SimplexNoise1(13.37f), -0.4255897f},
        {SimplexNoise2(0.5f, 0.5f), -0.5954010f},
        {SimplexNoise2(1.25f, -3.75f), -0.8885176f},
        {SimplexNoise2(-0.3f, 7.9f), 0.2320298f},
        {SimplexNoise2(3.1f, 0.2f), 0.6731669f},
    };
    // The calls were made when the table was filled, so the row index is what identifies a failing
    // sample.
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_NEAR(cases[i].value, cases[i].expected, 2e-5f) << "case " << i;
}

TEST(Noise, DeterministicPeriodicAndContinuous) {
    const float p[4] = {1.37f, -2.61f, 0.45f, 5.9f};
    for (const NoiseFunction& f : AllNoise()) {
        EXPECT_EQ(f.eval(p), f.eval(p)) << f.name;
        // Continuity across the cell boundary at 0 and at a negative integer,
        // where the cell rule puts the integer itself in the cell below.
        for (float edge : {0.0f, -3.0f}) {
            // The points lie 0.001 to each side of the edge, so the tolerance of 0.02 allows a
            // slope up to 20 but catches a jump between cells.
            float below[4] = {edge - 1e-3f, 0.3f, 0.3f, 0.3f};
            float at[4] = {edge, 0.3f, 0.3f, 0.3f};
            float above[4] = {edge + 1e-3f, 0.3f, 0.3f, 0.3f};
            EXPECT_NEAR(f.eval(below), f.eval(at), 0.02f) << f.name << " at " << edge;
            EXPECT_NEAR(f.eval(above), f.eval(at), 0.02f) << f.name << " at " << edge;
        }
    }
    // The classic functions repeat every 256 cells in each coordinate.
    for (const NoiseFunction& f : AllNoise()) {
        if (f.name[0] != 'P') continue;
        for (int d = 0; d < f.dims; ++d) {
            float shifted[4] = {p[0], p[1], p[2], p[3]};
            // Adding 256 costs precision: near 257 neighbouring floats are about 0.00003 apart,
            // hence a tolerance instead of equality.
            shifted[d] += 256.0f;
            EXPECT_NEAR(f.eval(shifted), f.eval(p), 1e-4f) << f.name << " dim " << d;
        }
    }
}

TEST(Noise, StaysInRangeOverASweep) {
    for (const NoiseFunction& f : AllNoise()) {
        float lo = 0, hi = 0;
        for (int i = 0; i < 4000; ++i) {
            // Runs from -300 to about 392, through both signs and more than two periods of 256.
            const float t = i * 0.173f - 300.0f;
            // Different factors keep the coordinates from moving in step, so the path does not
            // just follow a diagonal.
            const float v[4] = {t, t * 0.71f + 3.3f, -t * 0.37f, t * 1.13f - 7.0f};
            const float n = f.eval(v);
            ASSERT_TRUE(std::isfinite(n)) << f.name;
            lo = std::min(lo, n);
            hi = std::max(hi, n);
        }
        EXPECT_GE(lo, -1.1f) << f.name;
        EXPECT_LE(hi, 1.1f) << f.name;
        // Without these two lower bounds a function that returned 0 everywhere would pass the
        // range check.
        EXPECT_LT(lo, -0.2f) << f.name << " looks flat";
        EXPECT_GT(hi, 0.2f) << f.name << " looks flat";
    }
}
