#include "base/FastMath.h"

#include <cmath>

float FastAtan2(float y, float x) {
    constexpr float kPi = 3.1415927f;
    constexpr float kHalfPi = 1.5707964f;
    constexpr float kTwoPi = 6.2831855f;
    if (x == 0.0f) return y > 0.0f ? kHalfPi : (y < 0.0f ? -kHalfPi : 0.0f);
    if (std::fabs(x) >= std::fabs(y)) {
        float z = y / x;
        float base = !std::signbit(x) ? 0.0f : (std::signbit(y) ? -kPi : kPi);
        return base + z * (0.9723941f - 0.19194795f * z * z);
    }
    float z = x / y;
    float result = (std::signbit(y) ? -kTwoPi : kTwoPi) - z * (0.9723941f - 0.19194795f * z * z) + kHalfPi;
    if (y < 0.0f) result -= kPi;
    return result;
}

int32_t SaturateToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}
