#include "data/files/PaddedNumbers.h"

float PaddedFloatOfText(const char* first, const char* end) {
    using namespace padded_numbers;
    const bool negative = *first == '-';
    const char* p = first + negative;
    const size_t n = size_t(end - p);
    // The point's place among the first 8 bytes: the lowest byte that is
    // zero xor '.' (of the bytes the test flags, only the lowest is sure to
    // be one; the rest may follow from it).
    const uint64_t x = Load8(p) ^ 0x2E2E2E2E2E2E2E2Eull;
    const uint64_t points = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
    if (points != 0) {
        const size_t whole = size_t(__builtin_ctzll(points)) >> 3;
        // A point past the text's end leaves no fraction: the count wraps.
        const size_t fraction = n - whole - 1;
        uint32_t high, low;
        if (whole != 0 && fraction - 1 < 8 && DigitsOfWord(DigitWord(p, whole), high) &&
            DigitsOfWord(DigitWord(p + whole + 1, fraction), low)) {
            static constexpr uint32_t kTens[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
            static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
            const double value = double(uint64_t(high) * kTens[fraction] + low) / kPowers[fraction];
            return static_cast<float>(negative ? -value : value);
        }
    }
    return ParseDecimalFloat(first, end);
}
