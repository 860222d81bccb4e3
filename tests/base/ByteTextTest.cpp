#include "base/ByteText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

TEST(ByteText, ParseDecimalIntReadsEveryByteAsADigit) {
    const std::pair<const char*, int32_t> cases[] = {
        {"", 0},
        {"-", 0},
        {"0", 0},
        {"123", 123},
        {"-45", -45},
        {"007", 7},
        {"1a", 10 + ('a' - '0')},  // no check for digits
        {"2147483647", 2147483647},
        {"2147483648", INT32_MIN},  // 32-bit wraparound
        {"-2147483648", INT32_MIN},
        {"4294967297", 1},
        {"12 ", 12 * 10 + (' ' - '0')},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(ParseDecimalInt(text), value) << text;
    EXPECT_EQ(ParseDecimalInt(nullptr), 0);
}

// The range form reads as the terminated form, on random bytes as well, and
// stops at a zero byte inside the range.
TEST(ByteText, ParseDecimalIntOfARangeReadsAsTheTerminatedText) {
    EXPECT_EQ(ParseDecimalInt(nullptr, nullptr), 0);
    const std::string withZero("12\0"
                               "34",
                               5);
    EXPECT_EQ(ParseDecimalInt(withZero.data(), withZero.data() + withZero.size()), 12);
    const char* text = "-98765";
    for (size_t n = 0; n <= 6; ++n)
        EXPECT_EQ(ParseDecimalInt(text, text + n), ParseDecimalInt(std::string(text, n).c_str())) << n;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(0, 14), byte(0, 255), digit(0, 9);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        for (int n = length(random); n > 0; --n) {
            const int b = byte(random);
            // Mostly digits, some zero bytes, signs and others.
            bytes.push_back(b < 200 ? char('0' + digit(random)) : b < 210 ? '\0' : b < 220 ? '-' : char(b));
        }
        ASSERT_EQ(ParseDecimalInt(bytes.data(), bytes.data() + bytes.size()), ParseDecimalInt(bytes.c_str())) << bytes;
    }
}

// Whatever the text, the value is the one strtod gives, bit for bit.
TEST(ByteText, ParseDecimalFloatReadsAsStrtod) {
    auto expectSame = [](const std::string& text) {
        const float expected = static_cast<float>(std::strtod(text.c_str(), nullptr));
        const float got = ParseDecimalFloat(text.data(), text.data() + text.size());
        ASSERT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << "[" << text << "] " << expected << " " << got;
    };
    const char* cases[] = {
        "1.5",
        "-0",
        "0",
        "1e3",
        " 3",
        "\t-2.5",
        "3abc",
        "+3",
        "-",
        ".",
        ".5",
        "-.5",
        "5.",
        "1e",
        "1e+",
        "1e-2x",
        "0x10",
        "-0X1p3",
        "0x",
        "inf",
        "-Infinity",
        "nan",
        "NAN(12)",
        "1e400",
        "-1e400",
        "1e-400",
        "1e-310",
        "3.4028235e38",
        "3.4028236e38",
        "1.17549435e-38",
        "1.4e-45",
        "7e-46",
        "0.1",
        "16777217",
        "1,5",
        "e5",
        "00012.50",
        "123456789012345678901234567890",
        "0.30000000000000004441",
        "2.5e+",
        "-0.0e0",
        "",
    };
    for (const char* text : cases) expectSame(text);
    // A zero byte ends the text, and the range need not be terminated.
    const std::string withZero("2.5\0"
                               "7",
                               5);
    EXPECT_EQ(ParseDecimalFloat(withZero.data(), withZero.data() + withZero.size()), 2.5f);
    EXPECT_EQ(ParseDecimalFloat("2.75", "2.75" + 3), 2.7f);
    EXPECT_EQ(ParseDecimalFloat(nullptr, nullptr), 0.0f);
    std::mt19937 random(11);
    const std::string alphabet = "0123456789012345678901234567890123456789..--++eeEx pin";
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(1, 24);
    for (int round = 0; round < 50000; ++round) {
        std::string text;
        for (int n = length(random); n > 0; --n) text.push_back(alphabet[pick(random)]);
        expectSame(text);
    }
}

// The texts the writers make ("%f" of any float, and shorter forms of it)
// read bit for bit as strtod reads them, whether they are short enough to
// be read as a whole number over a power of ten or not.
TEST(ByteText, ParseDecimalFloatReadsWrittenFloatsAsStrtod) {
    std::mt19937 random(29);
    std::uniform_int_distribution<uint32_t> bits;
    std::uniform_int_distribution<int> digits(0, 9);
    char text[128];
    auto expectSame = [](const char* t) {
        const float expected = static_cast<float>(std::strtod(t, nullptr));
        const float got = ParseDecimalFloat(t, t + std::strlen(t));
        ASSERT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << "[" << t << "] " << expected << " " << got;
    };
    for (int round = 0; round < 200000; ++round) {
        float f;
        uint32_t b = bits(random);
        // Mostly floats of the sizes projects hold, else any bit pattern.
        if (round % 4 != 0) b = (b & 0x807FFFFFu) | (uint32_t(110 + (b >> 23) % 50) << 23);
        std::memcpy(&f, &b, sizeof f);
        if (!std::isfinite(f)) continue;
        std::snprintf(text, sizeof text, "%f", double(f));
        expectSame(text);
        // Fewer fraction digits, trailing ones cut, and no integer part.
        std::snprintf(text, sizeof text, "%.*f", digits(random) % 7, double(f));
        expectSame(text);
        if (char* dot = std::strchr(text, '.'); dot && text[0] == '0') expectSame(dot);
    }
    for (const char* t : {"0.000000", "-0.000000", "999999999999999", "9999999999999999", "0.999999999999999",
                          "1234567890.12345", "1234567890.123456", "00000000000001.5", "-.000001", "5.", "-5."})
        expectSame(t);
}

TEST(ByteText, ToForwardSlashesChangesInPlace) {
    char text[] = "pics\\sub\\a.png";
    ToForwardSlashes(text);
    EXPECT_STREQ(text, "pics/sub/a.png");
    ToForwardSlashes(nullptr);  // tolerated
}

}  // namespace
