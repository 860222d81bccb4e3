#pragma once
#include <cstdint>

// The engine's polynomial arctangent: atan(r) is taken as
// r * (0.9723941 - 0.19194795 * r * r) with r the ratio of the smaller to the
// larger of |x| and |y|. The result agrees with atan2(y, x) within that
// approximation, give or take a whole turn: when |y| > |x| it lies one turn
// above (y > 0) or below (y < 0) the principal value. Users that rotate by it
// do not see the difference; those that compare angles reduce them first.
// Scripts' curve directions and the particle systems use it.
float FastAtan2(float y, float x);

// A real number as an int the way a C cast truncates it, but defined for
// every input: NaN gives 0 and values beyond the int range saturate. Game
// data and scripts can hand over any real number.
int32_t SaturateToInt32(double value);
