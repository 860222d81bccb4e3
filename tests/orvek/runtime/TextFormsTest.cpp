// Numbers as text and text as numbers. Formatting is judged by Python's
// printf-style formatting of the same values, reading by the C library's
// strtol, strtoll and strtod; the tables hold the rest.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "orvek/runtime/TextForms.h"
#include "orvek/runtime/NativeTestSupport.h"

namespace {

using namespace orvekrt;
using orvektest::Take;

// Gives the caller an owned string: each one made here is released with OrvekStringCleanUp after
// use. The length comes from strlen, so a text with an embedded NUL would be cut there.
OrvekString Str(const char* text) {
    OrvekString s{};
    MakeString(&s, text, std::strlen(text));
    return s;
}

// Returns one entry per line Python prints. The program is set between apostrophes for the shell,
// so it must contain none itself; the callers quote with double quotes. Errors go to stderr and
// are not read, so a failed run yields too few lines, which the callers' size assertions catch. A
// line over 255 characters would be split into two entries.
std::vector<std::string> PythonLines(const std::string& program) {
    std::vector<std::string> lines;
    const std::string command = "/usr/bin/python3 -c '" + program + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return lines;
    char buffer[256];
    while (std::fgets(buffer, sizeof(buffer), pipe)) {
        std::string line = buffer;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        lines.push_back(line);
    }
    pclose(pipe);
    return lines;
}

TEST(TextFormsTest, IntegersAndBools) {
    OrvekString s;
    EXPECT_EQ(Take(IntToString(&s, 0)), "0");
    EXPECT_EQ(Take(IntToString(&s, -42)), "-42");
    EXPECT_EQ(Take(IntToString(&s, INT32_MIN)), "-2147483648");
    EXPECT_EQ(Take(IntToString(&s, INT32_MAX)), "2147483647");
    EXPECT_EQ(Take(LongToString(&s, 0)), "0");
    EXPECT_EQ(Take(LongToString(&s, INT64_MIN)), "-9223372036854775808");
    EXPECT_EQ(Take(LongToString(&s, 1234567890123LL)), "1234567890123");
    EXPECT_EQ(Take(BoolToString(&s, true)), "true");
    EXPECT_EQ(Take(BoolToString(&s, false)), "false");
}

TEST(TextFormsTest, FloatsAsPythonFormatsThem) {
    const std::vector<double> values = {0.5, 1e20, -0.0, 3.14159, 1.0 / 3, 123456789.0, 1e-7, 65504.0, 2.5e-310};
    std::string list;
    for (double v : values) {
        char buffer[64];
        // 18 significant digits are more than the 17 a double needs to survive a round trip, so
        // Python starts from the same value, the subnormal 2.5e-310 and the sign of -0.0 included.
        std::snprintf(buffer, sizeof(buffer), "%.17e,", v);
        list += buffer;
    }
    // Floats go through single precision first, as the script's float does.
    const std::vector<std::string> doubles = PythonLines("for v in [" + list + "]: print(\"%g\" % v)");
    // The newline after the import is needed: Python does not accept a for loop behind a semicolon
    // on the same line.
    const std::vector<std::string> floats =
        PythonLines("import numpy\nfor v in [" + list + "]: print(\"%g\" % float(numpy.float32(v)))");
    // Fatal on purpose, since the loop below indexes both lists by the position in values.
    ASSERT_EQ(doubles.size(), values.size());
    ASSERT_EQ(floats.size(), values.size());
    OrvekString s;
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(Take(DoubleToString(&s, values[i])), doubles[i]);
        EXPECT_EQ(Take(FloatToString(&s, float(values[i]))), floats[i]);
    }
    // These two stand on fixed text, independent of what Python prints.
    EXPECT_EQ(Take(FloatToString(&s, 0.5f)), "0.5");
    EXPECT_EQ(Take(DoubleToString(&s, 1e20)), "1e+20");
}

TEST(TextFormsTest, FormatsWithOneValue) {
    struct Case {
        const char* format;
        int32_t value;
        const char* expected;
    };
    OrvekString s;
    // %hhd keeps the low byte, so 257 (0x101) prints as 1. In "%d%%" the doubled percent is
    // literal text and does not count as a second conversion.
    for (const Case& c : {Case{"%04x", 255, "00ff"}, Case{"[%5d]", -12, "[  -12]"}, Case{"%d%%", 50, "50%"},
                          Case{"%ld", 7, "7"}, Case{"%hhd", 257, "1"}, Case{"%c", 65, "A"}}) {
        OrvekString format = Str(c.format);
        EXPECT_EQ(Take(IntToStringFormat(&s, c.value, &format)), c.expected) << c.format;
        OrvekStringCleanUp(&format);
    }
    OrvekString pi = Str("%.2f");
    EXPECT_EQ(Take(FloatToStringFormat(&s, 3.14159f, &pi)), "3.14");
    OrvekStringCleanUp(&pi);
    // 1 << 40 has its low 32 bits all zero, so a value cut to the width %d names would print as 0.
    OrvekString wide = Str("%d");
    // A long keeps all 64 bits whatever length the format names.
    EXPECT_EQ(Take(LongToStringFormat(&s, 1LL << 40, &wide)), "1099511627776");
    OrvekStringCleanUp(&wide);
    // Output longer than the buffer is cut, still terminated.
    OrvekString padded = Str("%30d");
    // The full output would be 29 spaces and the digit. Only the first 20 characters come back, so
    // the 1 itself is lost.
    EXPECT_EQ(Take(IntToStringFormat(&s, 1, &padded)).size(), 20u);
    OrvekStringCleanUp(&padded);
}

TEST(TextFormsTest, FormatsThatWouldReadOtherArgumentsGiveNothing) {
    OrvekString s;
    // An int format must hold exactly one integer conversion. %s would take the 5 for a pointer,
    // %n would write through it, %*d needs a second argument for the width, and %f reads a
    // floating-point argument. Texts with no complete conversion also give an empty result.
    for (const char* bad : {"%s", "%d %d", "%n", "%*d", "%f", "%p", "%Lf", "", "no conversion", "%"}) {
        OrvekString format = Str(bad);
        EXPECT_EQ(Take(IntToStringFormat(&s, 5, &format)), "") << bad;
        OrvekStringCleanUp(&format);
    }
    // The same %d that is accepted for an int is refused here, because the check depends on the
    // type of the value passed.
    OrvekString intFormat = Str("%d");
    EXPECT_EQ(Take(FloatToStringFormat(&s, 1.5f, &intFormat)), "");
    OrvekStringCleanUp(&intFormat);
    OrvekString text = Str("text");
    // %ls is refused because it reads wide characters, and the starred forms because they take a
    // width or precision from a further argument.
    for (const char* bad : {"%d", "%s %s", "%n", "%*s", "%ls", "%.*s", "plain"}) {
        OrvekString format = Str(bad);
        EXPECT_EQ(Take(StringToStringFormat(&s, &text, &format)), "") << bad;
        OrvekStringCleanUp(&format);
    }
    // Fixed width and precision are allowed: .3 cuts "text" to "tex", then -12 pads it on the
    // right with nine spaces.
    OrvekString wide = Str("<%-12.3s|%%>");
    EXPECT_EQ(Take(StringToStringFormat(&s, &text, &wide)), "<tex         |%>");
    OrvekStringCleanUp(&wide);
    OrvekStringCleanUp(&text);
}

TEST(TextFormsTest, Parsing) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // The prefix picks the base, so 010 is octal 8. Reading stops at the first character that does
    // not fit, no digits at all give 0, and values beyond 32 bits stop at the nearer limit instead
    // of wrapping.
    for (const Case& c :
         {Case{"0x1F", 31}, Case{"010", 8}, Case{"12abc", 12}, Case{"abc", 0}, Case{"", 0},
          Case{"99999999999", INT32_MAX}, Case{"-99999999999", INT32_MIN}, Case{"  -7", -7}, Case{"+0X10", 16}}) {
        OrvekString text = Str(c.text);
        EXPECT_EQ(IntParse(&text), c.value) << c.text;
        OrvekStringCleanUp(&text);
    }
    OrvekString big = Str("0x7fffffffffffffff0");
    EXPECT_EQ(LongParse(&big), INT64_MAX);
    OrvekStringCleanUp(&big);
    OrvekString minus = Str("-0x10");
    EXPECT_EQ(LongParse(&minus), -16);
    OrvekStringCleanUp(&minus);
    // Zero-initialised and never passed to MakeString, unlike the "" in the table above, so it
    // needs no clean-up.
    OrvekString empty{};
    EXPECT_EQ(IntParse(&empty), 0);

    // Chosen for narrowing to float: 3.4028236e38 lies far enough above the largest float to round
    // to infinity, 1e-46 is below half the smallest subnormal and becomes 0, and 7.0000001 falls
    // back to 7.
    const std::vector<std::string> inputs = {"0.1", "1e-3", "-2.5", "3.4028236e38", "1e-46", "7.0000001"};
    std::string list;
    for (const std::string& in : inputs) list += "\"" + in + "\",";
    const std::vector<std::string> bits =
        PythonLines("import numpy\nfor t in [" + list + "]: print(int(numpy.float32(float(t)).view(numpy.uint32)))");
    ASSERT_EQ(bits.size(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        OrvekString text = Str(inputs[i].c_str());
        const float value = FloatParse(&text);
        // Comparing bit patterns makes the match exact; a printed form could hide a difference in
        // the last bit.
        uint32_t pattern;
        std::memcpy(&pattern, &value, sizeof(pattern));
        EXPECT_EQ(std::to_string(pattern), bits[i]) << inputs[i];
        OrvekStringCleanUp(&text);
    }
    OrvekString words = Str("pi");
    EXPECT_EQ(FloatParse(&words), 0);
    OrvekStringCleanUp(&words);
}

// Texts made of the characters number reading cares about, read by the
// runtime and by the C library it stands on.
TEST(TextFormsTest, ParsingAgreesWithTheCLibrary) {
    const char alphabet[] = " \t+-0123456789xXeE.abcfinINFnaNp";
    // A fixed seed gives the same 4000 texts on every run, so a failure can be repeated. The high
    // half is returned because the low bits of such a generator repeat after short cycles.
    uint32_t state = 12345;
    auto next = [&] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        const int length = int(next() % 14);
        for (int k = 0; k < length; ++k) text += alphabet[next() % (sizeof(alphabet) - 1)];
        // Random characters seldom form a large number, so every fourth text starts with one. Two
        // 16-bit factors reach about 4.29e9, past INT32_MAX, and the factor -977 goes far below
        // INT32_MIN while still fitting 64 bits.
        if (i % 4 == 0) text = std::to_string(int64_t(next()) * int64_t(next()) * (i % 8 ? 1 : -977)) + text;
        OrvekString value = Str(text.c_str());
        // Relies on long being 64 bits wide, so that strtol keeps the value and the next line can
        // limit it to 32.
        const long wide = std::strtol(text.c_str(), nullptr, 0);
        const int32_t saturated = wide > INT32_MAX ? INT32_MAX : (wide < INT32_MIN ? INT32_MIN : int32_t(wide));
        EXPECT_EQ(IntParse(&value), saturated) << text;
        EXPECT_EQ(LongParse(&value), std::strtoll(text.c_str(), nullptr, 0)) << text;
        const float expected = float(std::strtod(text.c_str(), nullptr));
        const float got = FloatParse(&value);
        // A NaN may differ in sign or payload, so only its being NaN is compared. Everything else
        // must match bit for bit, which also tells -0 from 0.
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(got)) << text;
        else
            EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text;
        OrvekStringCleanUp(&value);
    }
}

TEST(TextFormsTest, EscapesAndRecordForm) {
    EXPECT_EQ(EscapeSingleQuoted("it's"), L"it\\'s");
    // Backslashes are doubled before apostrophes gain theirs.
    EXPECT_EQ(EscapeSingleQuoted("a\\'b"), L"a\\\\\\'b");
    EXPECT_EQ(TextRecordForm("it's", L"", -1), L"{text='it\\'s',sound='',language=-1}");
    // Backslashes in the sound path become forward slashes, whereas those in the text are escaped.
    EXPECT_EQ(TextRecordForm("hi", L"Sounds\\hi.ogg", 2), L"{text='hi',sound='Sounds/hi.ogg',language=2}");
    EXPECT_EQ(LowerCaseCopy(L"ObjectBehaviour"), L"objectbehaviour");
    OrvekString s;
    EXPECT_EQ(Take(ObjectToString(&s, nullptr)), "{object:null}");
}

}  // namespace
