/*
 * Pins down the exact text of a custom printf-style formatter for wide strings, including where it
 * departs from the C library. Two front ends are compared: Format, which returns a growing string,
 * and WVsnprintf, which fills a fixed buffer; they differ for real numbers and pointers. The
 * number parsers are covered too, and a randomized test at the end feeds both formatters the same
 * formats and arguments.
 */
#include "base/Format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

// WVsnprintf into a generous buffer.
template <typename... Args> std::wstring Fixed(const wchar_t* format, Args... args) {
    wchar_t buffer[256];
    int n = WVsnprintf(buffer, 256, format, args...);
    // The returned count leaves out the terminator, so it must match the length of the text in the
    // buffer.
    EXPECT_EQ(static_cast<size_t>(n), std::char_traits<wchar_t>::length(buffer));
    return std::wstring(buffer, static_cast<size_t>(n));
}

// Turns a variadic call into the va_list that FormatV takes. The text is appended to out, and
// FormatV's own return value is handed back through length.
std::wstring AppendV(std::wstring& out, size_t* length, const wchar_t* format, ...) {
    va_list ap;
    va_start(ap, format);
    *length = FormatV(out, format, ap);
    va_end(ap);
    return out;
}

}  // namespace

TEST(Format, WidthPadsOnTheLeftBeforeTheSign) {
    EXPECT_EQ(Format(L"%5s|", L"abc"), L"  abc|");
    EXPECT_EQ(Format(L"%05s", L"abc"), L"00abc");
    // The '-' flag does not left-align here; padding stays on the left.
    EXPECT_EQ(Format(L"%-5d", 42), L"   42");
    // The sign counts toward the width: "-42" has three characters, so two zeros go in front of
    // it.
    EXPECT_EQ(Format(L"%05d", -42), L"00-42");
    EXPECT_EQ(Format(L"%2d", 12345), L"12345");
    EXPECT_EQ(Format(L"%4c", 'x'), L"   x");
    EXPECT_EQ(Format(L"%.3d %.1s", 7, L"abc"), L"7 abc");  // precision ignored
    EXPECT_EQ(Format(L"%+d %#d", 5, 5), L"5 5");           // flags for reals only
    // The log's line prefix.
    EXPECT_EQ(Format(L"%d:%02d:%02d.%03d: ", 9, 5, 7, 42), L"9:05:07.042: ");
}

TEST(Format, Integers) {
    EXPECT_EQ(Format(L"%x", 255), L"ff");
    EXPECT_EQ(Format(L"%X", 255), L"FF");
    EXPECT_EQ(Format(L"%4x", 255), L"00ff");  // unsigned conversions pad with '0'
    EXPECT_EQ(Format(L"%6u", 42u), L"000042");
    EXPECT_EQ(Format(L"%o", 8), L"10");
    EXPECT_EQ(Format(L"%u", -1), L"4294967295");
    EXPECT_EQ(Format(L"%d %i", 0, -7), L"0 -7");
    // The magnitude 2147483648 does not fit in a 32-bit int, so simply negating the value would
    // overflow.
    EXPECT_EQ(Format(L"%d", INT_MIN), L"-2147483648");
    EXPECT_EQ(Format(L"%lld", INT64_MAX), L"9223372036854775807");
    EXPECT_EQ(Format(L"%I64d", INT64_MIN), L"-9223372036854775808");
    EXPECT_EQ(Format(L"%llx", UINT64_MAX), L"ffffffffffffffff");
    EXPECT_EQ(Format(L"%lllu", UINT64_MAX), L"18446744073709551615");  // class stops at 2
    // "%ld" reads a 32-bit value, so int32_t arguments print right.
    EXPECT_EQ(Format(L"%ld %lu", int32_t(-5), uint32_t(4000000000u)), L"-5 4000000000");
    // Both values fit the narrower types, so this shows that the h prefixes are accepted, not that
    // they narrow anything.
    EXPECT_EQ(Format(L"%hd %hhx", 12, 255), L"12 ff");
    EXPECT_EQ(IntToWString(-123), L"-123");
    EXPECT_EQ(Int64ToWString(-5000000000LL), L"-5000000000");
}

TEST(Format, CharactersStringsAndOddConversions) {
    EXPECT_EQ(Format(L"%c", 65), L"A");
    // The low byte is taken as signed: 0xE9 is -23, which widened to 16 bits is 0xFFE9.
    EXPECT_EQ(Format(L"%c", 0xE9), std::wstring(1, static_cast<wchar_t>(0xFFE9)));
    EXPECT_EQ(Format(L"%c", 0x141), L"A");  // low 8 bits only
    EXPECT_EQ(Format(L"%s", static_cast<const wchar_t*>(nullptr)), L"NULL");
    EXPECT_EQ(Format(L"[%s]", L""), L"[]");
    EXPECT_EQ(Format(L"100%%"), L"100%");
    // Unknown conversions produce nothing and read no argument.
    EXPECT_EQ(Format(L"%q%d", 7), L"7");
    // The space is taken as an unknown conversion, so the first 'd' is plain text and the 3 goes
    // to the second %d.
    EXPECT_EQ(Format(L"% d%d", 3), L"d3");
    // %e prints nothing and leaves the argument list alone, which is why %d still finds the 9.
    EXPECT_EQ(Format(L"%e|%d", 9), L"|9");
    EXPECT_EQ(Format(L"%P%d", 5), L"5");  // no upper-case pointer in Format
    // A '%' at the end, with or without its parts, ends the text.
    EXPECT_EQ(Format(L"abc%"), L"abc");
    // Flag, width, precision and size are all consumed before the text runs out, and none of them
    // shows up in the output.
    EXPECT_EQ(Format(L"abc%#08.3lI64"), L"abc");
    EXPECT_EQ(Format(static_cast<const wchar_t*>(nullptr)), L"");
    // 'I' without "64" is skipped, and the next character is the conversion.
    EXPECT_EQ(Format(L"%I32d", 1), L"2d");
}

TEST(Format, Pointers) {
    // An invented 48-bit address that is only printed, never followed. Its upper part shows which
    // formatter drops bits: Format prints 8 hex digits, WVsnprintf all 12.
    void* p = reinterpret_cast<void*>(uintptr_t{0x123456789ABCull});
    EXPECT_EQ(Format(L"%p", p), L"56789abc");  // low 32 bits
    EXPECT_EQ(Format(L"%10p", p), L"0056789abc");
    EXPECT_EQ(Fixed(L"%p", p), L"123456789abc");
    EXPECT_EQ(Fixed(L"%P", p), L"123456789ABC");
}

TEST(Format, RealNumbersFirstMethod) {
    struct Case {
        const wchar_t* format;
        double value;
        const wchar_t* text;
    };
    // Digits are cut, not rounded: 3.14159265 ends in 592, and 2.7 without decimals is 2. Without
    // a precision, up to six decimals appear and trailing zeros go, but one digit stays, as in
    // 1.0. Zero prints as a bare 0 whatever the precision, and '#' keeps the point.
    const Case cases[] = {
        {L"%f", 0.5, L"0.5"},
        {L"%f", 1.0, L"1.0"},
        {L"%f", 2.25, L"2.25"},
        {L"%f", 3.14159265, L"3.141592"},
        {L"%g", 3.14159265, L"3.141592"},
        {L"%f", -0.5, L"-0.5"},
        {L"%f", 100.0, L"100.0"},
        {L"%f", 0.1, L"0.1"},
        {L"%f", 1.0000001, L"1.0"},  // below single precision's sixth digit
        {L"%.0f", 2.7, L"2"},
        {L"%#.0f", 2.7, L"2."},
        {L"%.2f", 0.0, L"0"},
        {L"%#f", -0.0, L"0."},
        {L"%.2f", 1.005, L"1.00"},
        {L"%.3f", 2.9999, L"2.999"},
        {L"%+f", 1.5, L"+1.5"},
        {L"%8.2f", 1.5, L"    1.50"},
        {L"%08.2f", -1.5, L"000-1.50"},
        {L"%.1f", 4294967295.5, L"4294967295.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(Format(c.format, c.value), c.text) << c.format << " " << c.value;
}

TEST(Format, RealNumbersSecondMethod) {
    EXPECT_EQ(Fixed(L"%f", 0.5), L"0.500000");
    // 2.25 is exact in binary, so the lost digit comes from the way this method produces digits.
    // Unlike the first method it also keeps all six decimals when no precision is given.
    EXPECT_EQ(Fixed(L"%f", 2.25), L"2.249999");
    EXPECT_EQ(Fixed(L"%g", -1.0), L"-1.000000");
    EXPECT_EQ(Fixed(L"%.2f", 1.005), L"1.00");
    EXPECT_EQ(Fixed(L"%.0f", 2.7), L"2");
    EXPECT_EQ(Fixed(L"%.2f", 0.0), L"0");
    EXPECT_EQ(Fixed(L"%+.3f", 12.5), L"+12.500");
    EXPECT_EQ(Fixed(L"%09.3f", -12.5), L"00-12.500");
}

TEST(Format, RealNumbersOutsideTheRangeStayReadable) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Format(L"%f", inf), L"inf");
    EXPECT_EQ(Format(L"%f", -inf), L"-inf");
    EXPECT_EQ(Format(L"%f", std::numeric_limits<double>::quiet_NaN()), L"nan");
    EXPECT_EQ(Format(L"%.1f", 1e10), L"10000000000.0");
    // 1e300 has 301 digits before the point. Only the first two are compared, because a double
    // holds just the leading 15 to 17 reliably.
    std::wstring huge = Format(L"%.0f", 1e300);
    EXPECT_EQ(huge.size(), 301u);
    EXPECT_EQ(huge.substr(0, 2), L"10");
    EXPECT_EQ(Fixed(L"%.12f", 0.5), L"0.500000000000");
}

TEST(Format, FixedBufferCutsAndTerminates) {
    wchar_t buffer[8];
    std::fill(buffer, buffer + 8, L'#');
    // The count includes the terminator: 4 leaves room for "abc" and the zero, and buffer[4] must
    // stay untouched. The return value is what was written, not the full length as with C's
    // snprintf.
    EXPECT_EQ(WVsnprintf(buffer, 4, L"abcdef"), 3);
    EXPECT_EQ(std::wstring(buffer), L"abc");
    EXPECT_EQ(buffer[4], L'#');

    EXPECT_EQ(WVsnprintf(buffer, 5, L"ab%s%d", L"cdef", 7), 4);
    EXPECT_EQ(std::wstring(buffer), L"abcd");
    EXPECT_EQ(WVsnprintf(buffer, 5, L"%6d", 1), 4);  // padding is cut too
    EXPECT_EQ(std::wstring(buffer), L"    ");
    EXPECT_EQ(WVsnprintf(buffer, 5, L"%f", 1.5), 4);
    EXPECT_EQ(std::wstring(buffer), L"1.50");

    EXPECT_EQ(WVsnprintf(buffer, 1, L"abc"), 0);
    EXPECT_EQ(buffer[0], L'\0');
    buffer[0] = L'#';
    // With a count of 0 there is no room even for the terminator, so nothing may be written.
    EXPECT_EQ(WVsnprintf(buffer, 0, L"abc"), 0);
    EXPECT_EQ(buffer[0], L'#');
    EXPECT_EQ(WVsnprintf(nullptr, 10, L"abc"), 0);
}

TEST(Format, FormatVAppends) {
    std::wstring out = L"x=";
    size_t length = 0;
    AppendV(out, &length, L"%d;%s", 12, L"ok");
    EXPECT_EQ(out, L"x=12;ok");
    // The length returned covers the whole string, including the "x=" that was there before: 7,
    // not the 5 characters added.
    EXPECT_EQ(length, out.size());
    // Width and precision are bounded, so a stray huge width cannot exhaust memory.
    EXPECT_EQ(Format(L"%99999999999d", 1).size(), 100000u);
}

TEST(Format, ParseFloat) {
    struct Case {
        const wchar_t* text;
        float value;
    };
    // The accepted form is an optional minus, digits, a point and digits. Parsing stops at the
    // first other character, so 1e3 gives 1, and a leading space or plus gives 0.
    const Case cases[] = {
        {L"-12.5", -12.5f},
        {L".5", 0.5f},
        {L"1e3", 1.0f},
        {L" 1", 0.0f},
        {L"", 0.0f},
        {L"+1", 0.0f},
        {L"3.25abc", 3.25f},
        {L"7.", 7.0f},
        {L"-", 0.0f},
        {L"0.001", 0.001f},
        {L"1.000000000000000000000000000000000000000000000000000000001", 1.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ParseFloat(c.text), c.value) << c.text;
    EXPECT_EQ(ParseFloat(nullptr), 0.0f);
}

TEST(Format, ToDoubleAndToLong) {
    double d = -1;
    // Exponents count here, unlike in ParseFloat: 12.5e1 is 125.
    EXPECT_TRUE(ToDouble(L"12.5e1", &d));
    EXPECT_DOUBLE_EQ(d, 125.0);
    // The result is true even when no number was found, so a caller cannot use it to detect bad
    // input; the value is simply set to 0.
    EXPECT_TRUE(ToDouble(L"abc", &d));
    EXPECT_EQ(d, 0.0);
    int i = -1;
    EXPECT_TRUE(ToLong(L"ff", &i, 16));
    EXPECT_EQ(i, 255);
    EXPECT_TRUE(ToLong(L" -42xyz", &i, 10));
    EXPECT_EQ(i, -42);
    EXPECT_TRUE(ToLong(L"none", &i, 10));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(ToLong(L"12", &i, 99));  // a base strtol refuses gives 0
    EXPECT_EQ(i, 0);
}

TEST(Format, ToLongSaturatesAtTheInt32Limits) {
    struct Case {
        const wchar_t* text;
        int base;
        int value;
    };
    // The hex row 100000001 is 2^32 + 1, which would become 1 if only the low 32 bits were kept.
    // The row -7fffffff lies just inside the range and must pass through unchanged.
    const Case cases[] = {
        {L"2147483647", 10, 2147483647},
        {L"2147483648", 10, 2147483647},
        {L"4294967297", 10, 2147483647},  // wrapped to 1 before
        {L"99999999999999999999999", 10, 2147483647},
        {L"-2147483648", 10, -2147483647 - 1},
        {L"-2147483649", 10, -2147483647 - 1},
        {L"-4294967297", 10, -2147483647 - 1},
        {L"100000001", 16, 2147483647},
        {L"-7fffffff", 16, -2147483647},
    };
    for (const Case& c : cases) {
        int value = 0;
        EXPECT_TRUE(ToLong(c.text, &value, c.base));
        EXPECT_EQ(value, c.value) << c.text;
    }
}

#if defined(__x86_64__)
// Random format strings against a fixed argument list. On x86-64 the eight
// doubles travel in vector registers and every integer-class slot (registers
// and stack) holds a valid wide string, so any mix of up to twelve integer or
// string conversions and eight real ones reads well-defined memory.
TEST(Format, RandomFormatsNeverBreakTheFormatter) {
    // The fixed seed yields the same formats on every run, so a failure can be repeated.
    std::mt19937 rng(99);
    const wchar_t* s = L"str\xE9";
    const wchar_t* pieces[] = {L"%",   L"#", L"+", L"-", L"0", L"5",   L"12", L".",  L".3",   L"l",    L"I",
                               L"I64", L"6", L"4", L"h", L"x", L"abc", L" ",  L"%%", L"\xE9", L"99999"};
    // The lengths of these three lists, 8, 2 and 6, are repeated as the moduli of the random picks
    // below and must change together with them.
    const wchar_t takesInt[] = L"diuoxXcs";
    const wchar_t takesReal[] = L"fg";
    const wchar_t takesNothing[] = L"qeE%yP";
    wchar_t fixed[64];
    for (int round = 0; round < 3000; ++round) {
        // Even rounds stay free of reals and pointers, where the two formatters print different
        // text, so their output can be compared directly.
        const bool withRealsAndPointers = round % 2 == 1;
        std::wstring format;
        int ints = 0, reals = 0;
        int parts = static_cast<int>(rng() % 12);
        for (int k = 0; k < parts; ++k) {
            format += pieces[rng() % (sizeof(pieces) / sizeof(pieces[0]))];
            // End most pieces with a conversion character so that each one is whole.
            unsigned pick = rng() % 4;
            if (pick == 0 && ints < 12) {
                format += L'%';
                format += takesInt[rng() % 8];
                ++ints;
            } else if (pick == 1 && withRealsAndPointers && reals < 8) {
                format += L'%';
                format += takesReal[rng() % 2];
                ++reals;
            } else if (pick == 2) {
                format += takesNothing[rng() % 6];
            }
        }
        // Stray conversions in the pieces may read further slots: keep the
        // counts of conversion characters inside the list.
        int intSlots = 0, realSlots = 0;
        // Counts these letters wherever they stand, even in plain text such as the 'c' of "abc".
        // This may skip a harmless format but never underestimates how many arguments are read.
        for (wchar_t c : format) {
            if (std::wstring(L"diuoxXcspP").find(c) != std::wstring::npos) ++intSlots;
            if (c == L'f' || c == L'g') ++realSlots;
        }
        if (intSlots > 12 || realSlots > 8) continue;
        // 'P' is excluded as well: Format prints nothing for it, while WVsnprintf prints the
        // pointer.
        if (!withRealsAndPointers && (realSlots > 0 || format.find_first_of(L"pP") != std::wstring::npos)) continue;

        std::wstring grown =
            Format(format.c_str(), s, s, s, s, s, s, s, s, s, s, s, s, 0.5, -2.25, 1e20, 3.0, -0.0, 7.125, 1e-9, 42.0);
        // Ranges from 0 to 63, so it stays within the 64-element buffer and includes the case
        // without room for a terminator.
        size_t count = rng() % 64;
        int n = WVsnprintf(fixed, count, format.c_str(), s, s, s, s, s, s, s, s, s, s, s, s, 0.5, -2.25, 1e20, 3.0,
                           -0.0, 7.125, 1e-9, 42.0);
        // A count of 0 is handled apart because count - 1 would wrap around to a huge unsigned
        // value.
        ASSERT_LE(static_cast<size_t>(n), count == 0 ? 0 : count - 1);
        if (count > 0) {
            ASSERT_EQ(fixed[n], L'\0');
        }
        // Without reals and pointers both forms produce the same text, cut to the buffer.
        if (!withRealsAndPointers) {
            // With count 5 and a full text of 9 characters, the buffer must hold exactly the first
            // 4.
            ASSERT_EQ(std::wstring(fixed, static_cast<size_t>(n)),
                      grown.substr(0, count == 0 ? 0 : std::min(grown.size(), count - 1)))
                << "format " << testing::PrintToString(format);
        }
    }
}
#endif
