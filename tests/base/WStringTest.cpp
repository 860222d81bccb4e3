/*
 * Checks the string helpers for wide and terminated text, from searching, slicing and replacing to
 * case mapping, comparing, splitting and key hashing. Each test stands alone, and most of its
 * cases sit at the edges: empty or null input, positions past the end, separators at either end
 * and zero units inside a string. Helpers that look alike can differ there, in dropping or keeping
 * a trailing empty piece or in stopping at a zero unit, and the expected values record those
 * differences.
 */
#include "base/WString.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Pieces = std::vector<std::wstring>;

TEST(WString, TestsAndSearches) {
    EXPECT_TRUE(IsEmpty(L""));
    EXPECT_TRUE(IsNotEmpty(L"x"));
    // An index outside the string, on either side, gives 0 instead of an exception, unlike Mid.
    EXPECT_EQ(GetCharAt(L"abc", -1), 0);
    EXPECT_EQ(GetCharAt(L"abc", 2), L'c');
    EXPECT_EQ(GetCharAt(L"abc", 3), 0);

    EXPECT_EQ(Find(L"abcabc", L"ca"), 2);
    EXPECT_EQ(Find(L"abc", L""), 0);
    EXPECT_EQ(Find(L"abc", L"x"), -1);
    EXPECT_TRUE(Contains(L"abc", L"bc"));
    EXPECT_FALSE(Contains(L"abc", L"cb"));

    EXPECT_TRUE(StartsWith(L"abc", L""));
    EXPECT_TRUE(StartsWith(L"abc", L"ab"));
    EXPECT_FALSE(StartsWith(L"ab", L"abc"));
    EXPECT_FALSE(StartsWith(L"xab", L"ab"));
    // The first match, at index 0, is not the one at the end, so searching from the front would
    // give the wrong answer here.
    EXPECT_TRUE(EndsWith(L"abab", L"ab"));
    EXPECT_TRUE(EndsWith(L"ab", L""));
    EXPECT_FALSE(EndsWith(L"ab", L"abc"));
    EXPECT_FALSE(EndsWith(L"abx", L"ab"));

    EXPECT_EQ(BeforeFirst(L"key=value=x", '='), L"key");
    EXPECT_EQ(AfterFirst(L"key=value=x", '='), L"value=x");
    // Without a separator the whole text counts as the part before it, and the part after it is
    // empty.
    EXPECT_EQ(BeforeFirst(L"novalue", '='), L"novalue");
    EXPECT_EQ(AfterFirst(L"novalue", '='), L"");
    // A non-ASCII separator byte is sign-extended and matches no unit.
    EXPECT_EQ(AfterFirst(L"a\xE9"
                         L"b",
                         static_cast<char>(0xE9)),
              L"");
}

TEST(WString, Mid) {
    EXPECT_EQ(Mid(L"abcdef", 2, 3), L"cde");
    EXPECT_EQ(Mid(L"abcdef", 2), L"cdef");
    // A count beyond the end is cut to what is left, here two units. A start equal to the length
    // is still valid and gives an empty string; one further throws.
    EXPECT_EQ(Mid(L"abcdef", 4, 100), L"ef");
    EXPECT_EQ(Mid(L"abc", 3), L"");
    EXPECT_THROW(Mid(L"abc", 4), std::out_of_range);
    EXPECT_THROW(Mid(L"abc", -1), std::out_of_range);
}

TEST(WString, TrimAndPrepend) {
    // Nothing but blanks: neither end has a character to stop at, and the result must be empty.
    std::wstring s = L"    ";
    EXPECT_EQ(Trim(s), L"");
    s = L" a b ";
    EXPECT_EQ(Trim(s), L"a b");
    s = L"\t\r\nx\n";
    EXPECT_EQ(Trim(s), L"x");
    s = L"already";
    EXPECT_EQ(Trim(s), L"already");
    s = L"";
    EXPECT_EQ(Trim(s), L"");
    s = L"world";
    Prepend(s, L"hello ");
    EXPECT_EQ(s, L"hello world");
}

TEST(WString, Replacement) {
    std::wstring s = L"aaa";
    // Inserted text is not searched again, or replacing a by aa would not end. The result is the
    // number of replacements, here 3, which makes six units.
    EXPECT_EQ(ReplaceAll(s, L"a", L"aa", true), 3);
    EXPECT_EQ(s, L"aaaaaa");
    s = L"aaa";
    EXPECT_EQ(ReplaceAll(s, L"a", L"aa", false), 1);
    EXPECT_EQ(s, L"aaaa");
    s = L"abc";
    // An empty pattern would match at every position, so it counts as no match and leaves the text
    // alone.
    EXPECT_EQ(ReplaceAll(s, L"", L"x"), 0);
    EXPECT_EQ(s, L"abc");
    EXPECT_EQ(ReplaceAll(s, L"q", L"x"), 0);
    EXPECT_EQ(s, L"abc");

    // Paths: doubled backslashes collapse from the second unit on.
    s = L"\\\\\\\\server\\\\share";
    // The search starts at index 1, so the first of the four leading backslashes stays. Units 1
    // and 2 collapse into one, unit 3 has no partner, and the pair before share collapses: two
    // replacements, three backslashes in front.
    EXPECT_EQ(ReplaceString(s, L"\\\\", L"\\", 1), 2);
    EXPECT_EQ(s, L"\\\\\\server\\share");
    s = L"abab";
    EXPECT_EQ(ReplaceString(s, L"ab", L"", 99), 0);
    EXPECT_EQ(s, L"abab");

    // The separator at index 1 lies before the start and stays; the one at index 3 is replaced.
    EXPECT_EQ(Replaced(L"a.b.c", L".", L"::", 2), L"a.b::c");
    EXPECT_EQ(Replaced(L"a.b.c", L"", L"::", 0), L"a.b.c");
}

TEST(WString, CaseMapping) {
    EXPECT_EQ(WCharLower(L'A'), L'a');
    EXPECT_EQ(WCharLower(L'z'), L'z');
    EXPECT_EQ(WCharLower(L'\xC9'), L'\xE9');      // É
    EXPECT_EQ(WCharLower(L'\xD7'), L'\xD7');      // multiplication sign has no case
    EXPECT_EQ(WCharLower(L'\x0100'), L'\x0101');  // Latin Extended-A, every other unit
    EXPECT_EQ(WCharLower(L'\x0101'), L'\x0101');
    EXPECT_EQ(WCharLower(L'\x03A3'), L'\x03C3');  // Greek sigma
    EXPECT_EQ(WCharLower(L'\x0401'), L'\x0451');  // Cyrillic Yo
    EXPECT_EQ(WCharLower(L'\xFF21'), L'\xFF41');  // fullwidth A
    // Half of a surrogate pair has no case of its own, so it comes back unchanged.
    EXPECT_EQ(WCharLower(static_cast<wchar_t>(0xD801)), static_cast<wchar_t>(0xD801));
    EXPECT_EQ(WCharUpper(L'\xE9'), L'\xC9');
    EXPECT_EQ(WCharUpper(L'\x0451'), L'\x0401');
    EXPECT_EQ(WCharUpper(L'\xDF'), L'\xDF');  // sharp s has no one-unit capital

    std::wstring s = L"Caf\xC9 \x0414OM";
    EXPECT_EQ(MakeLower(s), L"caf\xE9 \x0434om");
    // A writable array, because the text is changed in place and the same buffer is then compared.
    wchar_t c[] = L"ABC\xC0";
    EXPECT_STREQ(WStrLower(c), L"abc\xE0");
}

TEST(WString, Comparisons) {
    struct Case {
        std::wstring a, b;
        int exact, noCase;
    };
    const Case cases[] = {
        {L"abc", L"abc", 0, 0},
        {L"abc", L"abd", -1, -1},
        {L"abd", L"abc", 1, 1},
        {L"ab", L"abc", -1, -1},
        {L"abc", L"ab", 1, 1},
        {L"Info", L"info", -1, 0},
        {L"MAX", L"max", -1, 0},
        {L"\xC9t\xC9", L"\xE9t\xE9", -1, 0},
        {std::wstring(L"ab\0x", 4), std::wstring(L"ab\0y", 4), 0, 0},  // stop at NUL
        {std::wstring(1, static_cast<wchar_t>(0xFFFF)), L"a", 1, 1},   // units compare unsigned
    };
    for (const Case& c : cases) {
        // All four functions run on the same table, so the string and the terminated forms must
        // agree. Results are exactly -1, 0 or 1, not a difference of units.
        EXPECT_EQ(CompareCase(c.a, c.b), c.exact);
        EXPECT_EQ(CompareNoCase(c.a, c.b), c.noCase);
        EXPECT_EQ(CompareCStr(c.a.c_str(), c.b.c_str()), c.exact);
        EXPECT_EQ(CompareCStrNoCase(c.a.c_str(), c.b.c_str()), c.noCase);
    }
    // Null sorts before every string, even the empty one, and two nulls are equal.
    EXPECT_EQ(CompareCStr(nullptr, nullptr), 0);
    EXPECT_EQ(CompareCStr(nullptr, L""), -1);
    EXPECT_EQ(CompareCStr(L"", nullptr), 1);
    EXPECT_EQ(CompareCStrNoCase(nullptr, L"a"), -1);
}

TEST(WString, Splitting) {
    // The stale entry shows that the output is cleared first; a null or empty source therefore
    // leaves it empty.
    Pieces out = {L"stale"};
    SplitString(out, L",a", L',');
    EXPECT_EQ(out, (Pieces{L"", L"a"}));
    SplitString(out, L"", L',');
    EXPECT_TRUE(out.empty());
    SplitString(out, L"a", L',');
    EXPECT_EQ(out, (Pieces{L"a"}));
    // An empty piece at the front or in the middle is kept, but one after the last separator is
    // not.
    SplitString(out, L"a,,b,", L',');
    EXPECT_EQ(out, (Pieces{L"a", L"", L"b"}));
    SplitString(out, nullptr, L',');
    EXPECT_TRUE(out.empty());

    // The length covers all six units, yet splitting stops at the zero, so z is lost.
    EXPECT_EQ(SplitStringKeepEmpty(std::wstring(L"x;y\0;z", 6), L';'), (Pieces{L"x", L"y"}));

    std::vector<std::string> narrow = {"stale"};
    SplitNarrow(narrow, "a,,b,", ',');
    EXPECT_EQ(narrow, (std::vector<std::string>{"a", "", "b"}));
    SplitUTF8(out, "caf\xC3\xA9;\xE2\x82\xAC", ';');
    EXPECT_EQ(out, (Pieces{L"caf\xE9", L"\x20AC"}));

    // Unlike SplitString, this one keeps the empty piece after the last separator and turns an
    // empty text into one empty piece. The whole separator has to match, so a single colon does
    // not split at a double one.
    EXPECT_EQ(SplitByString(L"a,b,", L","), (Pieces{L"a", L"b", L""}));
    EXPECT_EQ(SplitByString(L"", L","), (Pieces{L""}));
    EXPECT_EQ(SplitByString(L"a::b:c", L"::"), (Pieces{L"a", L"b:c"}));
    EXPECT_EQ(SplitByString(L"abc", L""), (Pieces{L"abc"}));
}

TEST(WString, Tokenizer) {
    TStringTokenizer t(L"x;y", L';');
    // Counting does not consume anything: the first token is still x afterwards.
    EXPECT_EQ(t.CountTokens(), 2);
    EXPECT_TRUE(t.HasMoreTokens());
    EXPECT_EQ(t.NextTokenRef(), L"x");
    EXPECT_TRUE(t.HasMoreTokens());
    EXPECT_EQ(t.NextTokenRef(), L"y");
    EXPECT_FALSE(t.HasMoreTokens());
    const std::wstring& past = t.NextTokenRef();
    EXPECT_EQ(past, L"");
    EXPECT_EQ(&t.NextTokenRef(), &past);  // the one shared empty string

    TStringTokenizer empty(L"", L';');
    EXPECT_EQ(empty.CountTokens(), 0);
    EXPECT_FALSE(empty.HasMoreTokens());
    EXPECT_EQ(empty.NextTokenRef(), L"");
}

TEST(WString, TerminatedStringRoutines) {
    EXPECT_EQ(WStrLen(L"abc"), 3u);
    EXPECT_EQ(WStrLen(nullptr), 0u);
    EXPECT_EQ(StrLen("ab"), 2u);
    const wchar_t* text = L"a=b";
    EXPECT_EQ(WStrChr(text, L'='), text + 1);
    EXPECT_EQ(WStrChr(text, L'x'), nullptr);
    // Searching for the terminator finds it, so the result points to the end of the text and is
    // not null.
    EXPECT_EQ(WStrChr(text, L'\0'), text + 3);

    wchar_t rev[] = L"abcd";
    EXPECT_STREQ(WStrReverse(rev), L"dcba");
    wchar_t odd[] = L"abc";
    EXPECT_STREQ(WStrReverse(odd), L"cba");

    EXPECT_EQ(WStrNCompare(L"abc", L"abd", 2), 0);
    // The result is the difference of the first units that differ, here -2, so callers may rely on
    // its sign only. When one text ends first, its terminator counts as 0.
    EXPECT_EQ(WStrNCompare(L"abc", L"abe", 3), L'c' - L'e');
    EXPECT_EQ(WStrNCompare(L"ab", L"ab", 10), 0);
    EXPECT_EQ(WStrNCompare(L"ab", L"abc", 10), -L'c');

    wchar_t buffer[4] = {L'#', L'#', L'#', L'#'};
    // The size includes the terminator: 4 leaves room for three units, and the result is the
    // number copied.
    EXPECT_EQ(WStrNCopy(buffer, L"abcdef", 4), 3u);
    EXPECT_STREQ(buffer, L"abc");
    EXPECT_EQ(WStrNCopy(buffer, L"x", 4), 1u);
    EXPECT_STREQ(buffer, L"x");
    // With size 0 nothing is written, not even a terminator, and the result is the full source
    // length.
    EXPECT_EQ(WStrNCopy(buffer, L"abcdef", 0), 6u);
    EXPECT_STREQ(buffer, L"x");
}

TEST(WString, KeyHashes) {
    // Values of the one-at-a-time hash computed independently.
    EXPECT_EQ(StringKeyHash("abc"), 3977453403u);
    EXPECT_EQ(CStrKeyHash("abc"), 3977453403u);
    EXPECT_EQ(StringKeyHash("\xC3\xA9"), 26298542u);  // bytes count as signed
    EXPECT_EQ(StringKeyHash(""), 0u);
    EXPECT_EQ(CStrKeyHash(nullptr), 0u);
    // For ASCII the wide and narrow hashes agree. For é they do not, as one hashes a single unit
    // and the other two signed bytes, so keys of the two kinds cannot be looked up by each other's
    // hash.
    EXPECT_EQ(WStringKeyHash(L"abc"), 3977453403u);
    EXPECT_EQ(WStringKeyHash(L"\xE9"), 2102098517u);  // units count as unsigned
    EXPECT_EQ(WCStrKeyHash(std::wstring(1, static_cast<wchar_t>(0xFFFF)).c_str()), 979348359u);

    EXPECT_EQ(IntKeyHash(-1), 0xFFFFFFFFu);
    EXPECT_TRUE(IntKeyEqual(4, 4));
    EXPECT_TRUE(WStringKeyEqual(L"a", L"a"));
    // Key equality compares the full length, so a trailing zero unit makes a different key,
    // whereas CompareCase stops at the first zero.
    EXPECT_FALSE(WStringKeyEqual(L"a", std::wstring(L"a\0", 2)));
    EXPECT_TRUE(CStrKeyEqual("ab", "ab"));
    EXPECT_FALSE(CStrKeyEqual("ab", "abc"));
}
