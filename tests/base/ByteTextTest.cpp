#include "base/ByteText.h"

#include <gtest/gtest.h>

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

TEST(ByteText, ToForwardSlashesChangesInPlace) {
    char text[] = "pics\\sub\\a.png";
    ToForwardSlashes(text);
    EXPECT_STREQ(text, "pics/sub/a.png");
    ToForwardSlashes(nullptr);  // tolerated
}

}  // namespace
