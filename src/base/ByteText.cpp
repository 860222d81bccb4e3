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
    // Two bytes a step, as below.
    for (; text[0] && text[1]; text += 2)
        value = value * 100u + uint32_t(int(text[0]) - '0') * 10u + uint32_t(int(text[1]) - '0');
    if (*text) value = value * 10u + uint32_t(int(*text) - '0');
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

namespace {

// Digits with an optional '.' among them (the form "%f" writes), at most 15
// digits in all: the digits as a whole number and the power of ten below
// them are both exact doubles, so their quotient is the correctly rounded
// value, as strtod gives it. False for any other text.
bool ParsePlainDecimal(const char* p, const char* end, double& value) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (end - p > 16) return false;
    const char* const begin = p;
    uint64_t digits = 0;
    unsigned d;
    for (; p < end && (d = unsigned(uint8_t(*p)) - '0') <= 9; ++p) digits = digits * 10 + d;
    size_t fraction = 0;
    const bool point = p < end && *p == '.';
    if (point) {
        const char* const fractionBegin = ++p;
        for (; p < end && (d = unsigned(uint8_t(*p)) - '0') <= 9; ++p) digits = digits * 10 + d;
        fraction = size_t(p - fractionBegin);
    }
    const size_t count = size_t(p - begin) - point;
    if (p != end || count == 0 || count > 15) return false;
    value = double(digits) / kPowers[fraction];
    return true;
}

}  // namespace

float ParseDecimalFloat(const char* first, const char* end) {
    if (!first || first >= end) return 0.0f;
    {
        const bool negative = *first == '-';
        double value;
        if (ParsePlainDecimal(first + negative, end, value)) return static_cast<float>(negative ? -value : value);
    }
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

std::string CutUTF8Text(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text;
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
}
