#include "base/ByteText.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

int32_t ParseDecimalInt(const char* text) {
    if (!text) return 0;
    bool negative = *text == '-';
    if (negative) ++text;
    uint32_t value = 0;  // unsigned: the wraparound is part of the format
    for (; *text; ++text) value = value * 10u + uint32_t(int(*text) - '0');
    if (negative) value = 0u - value;
    return int32_t(value);
}

int32_t ParseDecimalInt(const char* first, const char* end) {
    if (!first || first >= end) return 0;
    bool negative = *first == '-';
    if (negative) ++first;
    uint32_t value = 0;
    // Two bytes a step halve the chain of multiplications; modulo 2^32 it
    // is the same sum as one byte a step, whatever the bytes.
    while (end - first >= 2 && first[0] && first[1]) {
        value = value * 100u + uint32_t(int(first[0]) - '0') * 10u + uint32_t(int(first[1]) - '0');
        first += 2;
    }
    if (first < end && *first) value = value * 10u + uint32_t(int(*first) - '0');
    if (negative) value = 0u - value;
    return int32_t(value);
}

float ParseDecimalFloat(const char* first, const char* end) {
    if (!first || first >= end) return 0.0f;
    // from_chars rounds to the nearest double as strtod does, several times
    // faster; it reads neither leading blanks, '+', hexadecimal nor the
    // words for infinity and NaN, which are left to strtod.
    const char* p = first + (*first == '-');
    if (p < end && ((*p >= '0' && *p <= '9') || *p == '.')) {
        double value = 0.0;
        const std::from_chars_result r = std::from_chars(first, end, value);
        if (r.ec == std::errc() && (r.ptr == end || (*r.ptr != 'x' && *r.ptr != 'X'))) return static_cast<float>(value);
    }
    const std::string copy(first, size_t(end - first));
    return static_cast<float>(std::strtod(copy.c_str(), nullptr));
}

void ToForwardSlashes(char* text) {
    if (!text) return;
    // strchr passes over the bytes many at a time: paths mostly hold no
    // backslash at all, and every loaded path comes through here.
    while ((text = std::strchr(text, '\\'))) *text++ = '/';
}
