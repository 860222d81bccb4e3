#pragma once
// The inline values that generated code and natives share: vectors, matrices,
// colours, points, rectangles, ranges and dates. Member offsets are fixed,
// because compiled code reads the data members directly.
#include <cstdint>

namespace orvekrt {

struct OrvekVec2 {
    float x, y;
};
struct OrvekVec3 {
    float x, y, z;
};
struct OrvekVec4 {
    float x, y, z, w;
};
// Column-major: element (row r, column c) at 3c + r.
struct OrvekMat3 {
    float m[9];
};
// Column-major: element (r, c) at 4c + r; column c is a vec4 at byte 16c.
struct OrvekMat4 {
    float m[16];
};
struct OrvekPoint {
    int32_t x, y;
};
struct OrvekColor {
    float r, g, b, a;
};
struct OrvekRect {
    int32_t x, y, w, h;
};
// Kind 0: "..." (end inclusive), 1: "..<", 2: "..>". kOpenBound marks a bound
// that was left out.
struct OrvekRange {
    int32_t start, end, stride, kind;
};
constexpr int32_t kOpenBound = INT32_MIN;

// The C calendar fields in their standard order, then the time in seconds
// since 1970 (UTC). The calendar fields describe that time in local time.
struct OrvekDateTime {
    int32_t second, minute, hour, day, month, year, weekDay, yearDay, dst;
    int32_t pad;
    int64_t time;
};

static_assert(sizeof(OrvekVec2) == 8 && sizeof(OrvekVec3) == 12 && sizeof(OrvekVec4) == 16);
static_assert(sizeof(OrvekMat3) == 36 && sizeof(OrvekMat4) == 64);
static_assert(sizeof(OrvekPoint) == 8 && sizeof(OrvekColor) == 16 && sizeof(OrvekRect) == 16);
static_assert(sizeof(OrvekRange) == 16 && sizeof(OrvekDateTime) == 48);

// The processor's float-to-int conversion (truncation; NaN and values out of
// range give INT32_MIN), without the undefined behaviour of a C++ cast.
inline int32_t TruncateToInt(float value) {
    if (!(value > -2147483904.0f && value < 2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace orvekrt
