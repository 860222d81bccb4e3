/*
 * Checks a fast arctangent at fixed points and around a full circle, and a double-to-int32
 * conversion at and beyond its limits. The circle test takes std::atan2 as reference, forgives
 * whole turns and then checks where they occur.
 */
#include "base/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

TEST(FastMath, FixedPointsOfTheArctangent) {
    EXPECT_FLOAT_EQ(FastAtan2(1.0f, 0.0f), 1.5707964f);
    EXPECT_FLOAT_EQ(FastAtan2(-1.0f, 0.0f), -1.5707964f);
    EXPECT_FLOAT_EQ(FastAtan2(0.0f, -1.0f), 3.1415927f);
    EXPECT_EQ(FastAtan2(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(FastAtan2(0.0f, 5.0f), 0.0f);
}

TEST(FastMath, AgreesWithAtan2UpToAWholeTurn) {
    const double twoPi = 6.283185307179586;
    for (int i = 0; i < 360; i += 7) {
        double angle = i * twoPi / 360.0 - twoPi / 2;
        float y = static_cast<float>(std::sin(angle) * 3.0);
        float x = static_cast<float>(std::cos(angle) * 3.0);
        double got = FastAtan2(y, x);
        double expected = std::atan2(static_cast<double>(y), static_cast<double>(x));
        // Counts the whole turns between both results so they can be taken out: 4.283 against -2.0
        // differs by 6.283, so turns is 1 and -2.0 is compared with -2.0.
        double turns = std::round((got - expected) / twoPi);
        EXPECT_NEAR(got - turns * twoPi, expected, 0.006) << i;  // the polynomial is good to 0.005
        // A whole turn away only where |y| > |x|.
        EXPECT_EQ(turns != 0, std::fabs(y) > std::fabs(x)) << i;
    }
}

TEST(SaturateToInt32, TruncatesTowardZeroAndSaturates) {
    // A plain cast of 1e300, an infinity or NaN to int32_t is undefined in C++, so those rows need
    // explicit handling.
    const std::pair<double, int32_t> cases[] = {
        {0.0, 0},
        {2.9, 2},
        {-2.9, -2},
        {2147483646.5, 2147483646},
        {2147483647.5, INT32_MAX},
        {1e300, INT32_MAX},
        {-2147483648.5, INT32_MIN},
        {-1e300, INT32_MIN},
        {std::numeric_limits<double>::infinity(), INT32_MAX},
        {-std::numeric_limits<double>::infinity(), INT32_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(SaturateToInt32(value), expected) << value;
}
