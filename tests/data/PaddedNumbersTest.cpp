// The inline number readers of the XML walk read every text as the careful
// readers do, bit for bit, whatever the bytes in and after it.
#include "data/files/PaddedNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The text ended by a zero and followed by bytes that would change the
// value were they read as part of it.
class TPadded {
public:
    TPadded(const std::string& text, char past) : fBytes(text) {
        fBytes.push_back('\0');
        fBytes.append(kNumberReadPast - 1, past);
    }
    const char* First() const { return fBytes.data(); }
    const char* End() const { return fBytes.data() + fBytes.size() - kNumberReadPast; }

private:
    std::string fBytes;
};

constexpr char kPastBytes[] = {'\0', '7', '.', '-', 'e', ' '};

void ExpectSameInt(const std::string& text) {
    for (const char past : kPastBytes) {
        const TPadded padded(text, past);
        ASSERT_EQ(PaddedIntOfText(padded.First(), padded.End()), ParseDecimalInt(padded.First(), padded.End()))
            << "[" << text << "] then '" << past << "'";
    }
}

void ExpectSameFloat(const std::string& text) {
    for (const char past : kPastBytes) {
        const TPadded padded(text, past);
        const float expected = ParseDecimalFloat(padded.First(), padded.End());
        const float got = PaddedFloatOfText(padded.First(), padded.End());
        ASSERT_EQ(std::memcmp(&expected, &got, sizeof got), 0)
            << "[" << text << "] then '" << past << "': " << expected << " " << got;
    }
}

TEST(PaddedNumbers, IntsReadAsParseDecimalInt) {
    // Each length the word readers take and the ones past them, a wrong
    // byte at the first and last place of each word, signs, wraparound and
    // a zero byte inside.
    const char* const cases[] = {
        "",
        "-",
        "0",
        "-0",
        "7",
        "/",
        ":",
        "--1",
        "+5",
        " 5",
        "5 ",
        "12",
        "-12",
        "123",
        "9999",
        "-9999",
        "0009",
        "/234",
        "123:",
        "12/4",
        "-/12",
        "89012",
        "-89012",
        "/8901",
        "8901:",
        "345678",
        "9012345",
        "12345678",
        "-12345678",
        "99999999",
        "00000000",
        "/2345678",
        "1234567:",
        "1234/678",
        "123456789",
        "-123456789",
        "2147483647",
        "2147483648",
        "-2147483648",
        "4294967297",
        "0000000000001",
        "7a",
        "A7",
        "1.5",
        "1e3",
    };
    for (const char* text : cases) ExpectSameInt(text);
    ExpectSameInt(std::string("4\0"
                              "5",
                              3));
    ExpectSameInt(std::string("12345\0"
                              "78",
                              8));
    std::mt19937 random(3);
    std::uniform_int_distribution<int> length(0, 12), byte(0, 255), digit(0, 9);
    for (int round = 0; round < 50000; ++round) {
        std::string text;
        for (int n = length(random); n > 0; --n) {
            const int b = byte(random);
            text.push_back(b < 220 ? char('0' + digit(random)) : b < 230 ? '-' : b < 235 ? '\0' : char(b));
        }
        ExpectSameInt(text);
    }
}

TEST(PaddedNumbers, FloatsReadAsParseDecimalFloat) {
    // The writer's form at each length of both parts and past them, with a
    // wrong byte in each part, no digits on one side, other forms and a zero
    // byte inside.
    const char* const cases[] = {
        "0.000000",
        "-0.000000",
        "1.5",
        "-1.5",
        "0.1",
        "1234567.12345678",
        "-1234567.12345678",
        "12345678.5",
        "1234567.123456789",
        "9999999.99999999",
        "0.00000001",
        "00012.50",
        ".5",
        "-.5",
        "5.",
        "-5.",
        ".",
        "-.",
        "5",
        "-5",
        "1.2.3",
        "1..2",
        "1.-2",
        "-1.5-",
        "--1.5",
        "+1.5",
        " 1.5",
        "1.5 ",
        "1,5",
        "1e3",
        "1.5e3",
        "1.5E-3",
        "0x1.8p1",
        "inf",
        "-nan",
        "1/.5",
        "1:.5",
        "1./",
        "1.:",
        "12345.6789/",
        "3.4028235e38",
        "",
        "-",
        "16777217.0",
        "16777216.5",
        "0.30000000000000004441",
    };
    for (const char* text : cases) ExpectSameFloat(text);
    ExpectSameFloat(std::string("2.5\0"
                                "7",
                                5));
    ExpectSameFloat(std::string("2\0.57", 5));
    // "%f" of floats, and of the points halfway between neighbouring
    // floats (where rounding twice could go astray), at every precision
    // the fast form may take.
    std::mt19937 random(17);
    std::uniform_int_distribution<uint32_t> bits;
    char text[128];
    for (int round = 0; round < 100000; ++round) {
        uint32_t b = bits(random);
        if (round % 4 != 0) b = (b & 0x807FFFFFu) | (uint32_t(100 + (b >> 23) % 60) << 23);
        float f;
        std::memcpy(&f, &b, sizeof f);
        if (!std::isfinite(f)) continue;
        const double halfway = (double(f) + double(std::nextafter(f, INFINITY))) / 2;
        for (const double value : {double(f), halfway}) {
            std::snprintf(text, sizeof text, "%f", value);
            ExpectSameFloat(text);
            std::snprintf(text, sizeof text, "%.*f", 1 + round % 9, value);
            ExpectSameFloat(text);
        }
    }
    // Texts of the bytes a float's text has, in any order, and of bytes
    // next to the digits and the point.
    static constexpr char kBytes[] = "01234567890123456789..--+e \0/:\xAE\xB0";
    const std::string alphabet(kBytes, sizeof kBytes - 1);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 18);
    for (int round = 0; round < 50000; ++round) {
        std::string t;
        for (int n = length(random); n > 0; --n) t.push_back(alphabet[pick(random)]);
        ExpectSameFloat(t);
    }
}

}  // namespace
