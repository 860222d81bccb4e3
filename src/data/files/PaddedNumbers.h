#pragma once
// Ints and floats read inline from the texts of a parsed project, whose
// buffers hold readable bytes past each text: a word is read whole where a
// byte at a time would branch on every digit. Each reads as ParseDecimalInt
// or ParseDecimalFloat reads [first, end), and hands any text other than
// the plain ones the writers make to them.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/ByteText.h"

// The bytes from a text's end that the readers here read: the text's
// terminating zero, at end, and after it kNumberReadPast - 1 bytes that the
// buffer must hold readable, whatever they hold.
constexpr size_t kNumberReadPast = 8;

namespace padded_numbers {

[[gnu::always_inline]] inline uint64_t Load8(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

constexpr uint64_t kZeros = 0x3030303030303030ull;

// The value of the digits of d: a text's bytes each xor '0', the first the
// lowest byte, zeros (as digits) below it and nothing above the last. False
// when a byte is no digit (a byte of 10 or more gets its high half set, and
// a carry out of a byte only follows one that failed).
[[gnu::always_inline]] inline bool DigitsOfWord(uint64_t d, uint32_t& value) {
    if (((d | (d + 0x0606060606060606ull)) & 0xF0F0F0F0F0F0F0F0ull) != 0) return false;
    // Pairs, then fours, then all eight: one multiply each puts a group
    // times ten (a hundred, ten thousand) and the group after it in one
    // place (what it carries past the top is of no group kept).
    d = ((d * (10 * 256 + 1)) >> 8) & 0x00FF00FF00FF00FFull;
    d = ((d * (100 * 65536 + 1)) >> 16) & 0x0000FFFF0000FFFFull;
    value = uint32_t((d * (10000 * (uint64_t(1) << 32) + 1)) >> 32);
    return true;
}

// The n bytes at p (1 to 8) at the top of the word DigitsOfWord reads, the
// bytes after them shifted out.
[[gnu::always_inline]] inline uint64_t DigitWord(const char* p, size_t n) {
    return (Load8(p) ^ kZeros) << (8 * (8 - n));
}

}  // namespace padded_numbers

// What ParseDecimalInt gives for [first, end), inline for the texts the
// writers give ints (an optional '-' and digits, wrapping as it does); a
// text with any other byte goes to ParseDecimalInt itself (a zero byte, which
// an entity can give, ends the text there). *first is read, and up to 8
// bytes from the first digit.
[[gnu::always_inline]] inline int32_t PaddedIntOfText(const char* first, const char* end) {
    const bool negative = *first == '-';
    const char* p = first + negative;
    const size_t n = size_t(end - p);
    uint32_t value = 0;
    if (n - 1 < 4) {
        // Up to 4 digits (table ids, orders, flags and most coordinates), as
        // the 8 below in a 32-bit word: two multiplies, and no constant
        // that takes an instruction of its own.
        uint32_t d;
        std::memcpy(&d, p, 4);
        d = (d ^ 0x30303030u) << (8 * (4 - n));
        if (((d | (d + 0x06060606u)) & 0xF0F0F0F0u) != 0) return ParseDecimalInt(first, end);
        d = ((d * (10 * 256 + 1)) >> 8) & 0x00FF00FFu;
        value = (d * (100 * 65536 + 1)) >> 16;
    } else if (n - 1 < 8) {
        // Up to 8 digits in one word, without a branch per digit (the
        // lengths of ids and coordinates vary from one to the next).
        if (!padded_numbers::DigitsOfWord(padded_numbers::DigitWord(p, n), value)) return ParseDecimalInt(first, end);
    } else {
        // Two digits a step, as ParseDecimalInt takes them.
        for (; end - p >= 2; p += 2) {
            const uint32_t tens = uint32_t(uint8_t(p[0])) - '0';
            const uint32_t ones = uint32_t(uint8_t(p[1])) - '0';
            if (tens > 9 || ones > 9) return ParseDecimalInt(first, end);
            value = value * 100u + tens * 10u + ones;
        }
        if (p < end) {
            const uint32_t digit = uint32_t(uint8_t(*p)) - '0';
            if (digit > 9) return ParseDecimalInt(first, end);
            value = value * 10u + digit;
        }
    }
    return int32_t(negative ? 0u - value : value);
}

// What ParseDecimalFloat gives for [first, end), without its loops for the
// texts the writers give floats ("%f": an optional '-', 1 to 7 digits, a
// point and 1 to 8 digits); any other text goes to ParseDecimalFloat itself.
// The value is the one it gives such a text, bit for bit: the same whole
// number of the digits over the same power of ten. Reads the 8 bytes from
// the first digit and the 8 after the point.
float PaddedFloatOfText(const char* first, const char* end);
