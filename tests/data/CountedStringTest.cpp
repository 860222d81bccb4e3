/*
 * Exercises a string class that stores UTF-8 bytes and a size that counts the terminator: "a" has
 * size 2, the empty text 0. Text comes in from C strings, byte ranges, wide strings or memory lent
 * by the caller, and goes out as bytes, wide text, paths or numbers. The tests build their own
 * strings and share nothing. The recurring question is who holds the bytes: copies must have their
 * own, and a source inside the string's own buffer must survive the assignment.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "data/model/CountedString.h"

TEST(CountedString, EverythingThatHoldsNoTextIsTheEmptyText) {
    TCountedString s("x");
    s.AssignCString("");
    EXPECT_EQ(s.GetSize(), 0);
    EXPECT_FALSE(s.IsSet());
    EXPECT_STREQ(s.CStr(), "");

    s.AssignCString("x");
    s.AssignCString(nullptr);
    EXPECT_EQ(s.GetSize(), 0);

    // A lone surrogate encodes to nothing.
    s.AssignWide(std::wstring(1, wchar_t(0xDC00)));
    EXPECT_EQ(s.GetSize(), 0);

    TCountedString zeroFirst;
    const char bytes[] = {0, 'a', 0};
    // The first byte is zero, so the range counts as empty although it is three bytes long.
    zeroFirst.AssignRange(bytes, bytes + 3);
    EXPECT_EQ(zeroFirst.GetSize(), 0);

    s.AssignCString("a");
    EXPECT_EQ(s.GetSize(), 2);
    // s holds text at this point, so the copy has to clear it and not merely skip an empty source.
    s.Assign(zeroFirst);
    EXPECT_EQ(s.GetSize(), 0);
}

TEST(CountedString, AssignRangeAddsATerminatorOnlyWhenMissing) {
    const char withZero[] = {'a', 'b', 0};
    TCountedString s;
    s.AssignRange(withZero, withZero + 3);
    EXPECT_EQ(s.GetSize(), 3);
    EXPECT_STREQ(s.CStr(), "ab");

    const char noZero[] = {'a', 'b'};
    s.AssignRange(noZero, noZero + 2);
    EXPECT_EQ(s.GetSize(), 3);
    EXPECT_STREQ(s.CStr(), "ab");

    s.AssignRange(noZero, noZero);
    EXPECT_EQ(s.GetSize(), 0);

    // A range inside the string's own buffer: read before the buffer goes.
    s.AssignCString("lamp oil");
    // Bytes 5 to 7 of the buffer are "oil"; the added terminator makes the size 4.
    s.AssignRange(s.CStr() + 5, s.CStr() + 8);
    EXPECT_EQ(s.GetSize(), 4);
    EXPECT_STREQ(s.CStr(), "oil");
}

TEST(CountedString, BorrowedBytesStayWithTheirMemory) {
    char space[16];
    const char name[] = {'l', 'a', 'm', 'p'};
    TCountedString s;
    // RangeBytes gives the room the caller must provide: four letters and a terminator make 5.
    EXPECT_EQ(TCountedString::RangeBytes(name, name + 4), 5u);
    EXPECT_EQ(s.AssignRangeAt(name, name + 4, space), 5u);
    EXPECT_EQ(s.CStr(), space);
    EXPECT_EQ(s.GetSize(), 5);
    EXPECT_TRUE(s.EqualsCString("lamp"));
    // Copies and moves out take bytes of their own; the source keeps its
    // text, and a new value gets its own buffer.
    TCountedString copied(s);
    // Moving from a string with borrowed bytes leaves it unchanged, which is why s can still be
    // read below and moved from again.
    TCountedString moved(std::move(s));
    EXPECT_EQ(s.CStr(), space);
    EXPECT_NE(moved.CStr(), space);
    TCountedString assigned;
    assigned = std::move(s);
    EXPECT_NE(assigned.CStr(), space);
    TCountedString later;
    later.AssignRangeAt(name, name + 2, space + 5);
    later.AssignCString("oil");
    // Overwriting the lent memory shows who still depends on it; s does, so its text is not
    // checked after this.
    std::memset(space, 'X', sizeof space);
    for (const TCountedString* t : {&copied, &moved, &assigned}) {
        EXPECT_STREQ(t->CStr(), "lamp");
        EXPECT_EQ(t->GetSize(), 5);
    }
    EXPECT_STREQ(later.CStr(), "oil");
    // An empty range borrows nothing.
    TCountedString empty;
    EXPECT_EQ(empty.AssignRangeAt(name, name, space), 0u);
    EXPECT_FALSE(empty.IsSet());
}

TEST(CountedString, WideTextTravelsAsUtf8) {
    // Engine strings hold UTF-16 units: the emoji is a surrogate pair.
    const std::wstring text{L'h', wchar_t(0xE9), wchar_t(0xD83D), wchar_t(0xDE00)};
    TCountedString s;
    s.AssignWide(text);
    // h takes 1 byte, the accented letter 2, the surrogate pair 4 and the terminator 1, so 8 in
    // all.
    EXPECT_EQ(s.GetSize(), 1 + 2 + 4 + 1);
    EXPECT_EQ(s.ToWide(), text);
    EXPECT_TRUE(s.EqualsWide(text));
    EXPECT_TRUE(s.EqualsWideCString(text.c_str()));
    EXPECT_EQ(s.ToStdString(), std::string("h\xC3\xA9\xF0\x9F\x98\x80", 7) + '\0');
    EXPECT_TRUE(TCountedString::FromWideCString(text.c_str()).Equals(s));
}

TEST(CountedString, CopiesOwnTheirBytesAndMovesEmptyTheSource) {
    TCountedString a("abc");
    TCountedString b(a);
    EXPECT_NE(a.CStr(), b.CStr());
    EXPECT_TRUE(a.Equals(b));
    TCountedString c;
    // Unlike a string with borrowed bytes, one with its own buffer hands over its text and is left
    // empty.
    c.MoveFrom(a);
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_STREQ(c.CStr(), "abc");
    c = c;  // self-assignment keeps the text
    EXPECT_STREQ(c.CStr(), "abc");
    c.AssignCString(c.CStr() + 1);  // from its own buffer
    EXPECT_STREQ(c.CStr(), "bc");
}

TEST(CountedString, EqualityRules) {
    TCountedString empty;
    TCountedString a("a");
    EXPECT_TRUE(empty.Equals(TCountedString()));
    EXPECT_FALSE(empty.Equals(a));
    EXPECT_TRUE(a.Differs(empty));
    // The empty text equals only a missing C string, and no wide text.
    EXPECT_TRUE(empty.EqualsCString(nullptr));
    EXPECT_FALSE(empty.EqualsCString(""));
    EXPECT_FALSE(a.EqualsCString(nullptr));
    EXPECT_TRUE(a.EqualsCString("a"));
    EXPECT_FALSE(empty.EqualsWide(L""));
    EXPECT_FALSE(a.EqualsWide(L"ab"));
}

TEST(CountedString, CompareOrdersSignedBytesAndPrefixesFirst) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"\xC3\xA9", "A", -1},  // 0xC3 is negative as a signed byte
        {"ab", "abc", -1},      // a prefix first
        {"ab", "ab\xC3\xA9", -1}, {"b", "a", 1}, {"abc", "abc", 0}, {nullptr, "a", -1},  // the empty text first
        {nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        TCountedString a(c.a), b(c.b);
        // Null stands for the empty text and cannot be streamed as a C string, hence the
        // replacement label.
        EXPECT_EQ(a.Compare(b), c.expected) << (c.a ? c.a : "(empty)") << " vs " << (c.b ? c.b : "(empty)");
        // Swapping the sides must flip the sign, and equal texts must give 0 both ways.
        EXPECT_EQ(b.Compare(a), -c.expected);
    }
    EXPECT_EQ(TCountedString("ABC").CompareNoCase(TCountedString("abc")), 0);
    EXPECT_EQ(TCountedString("ABC").Compare(TCountedString("abc")), -1);
    EXPECT_EQ(TCountedString("Abd").CompareNoCase(TCountedString("abc")), 1);
}

TEST(CountedString, PathForms) {
    TCountedString p("pictures//hero/a.png");
    // Two slashes in a row come out as one backslash.
    EXPECT_EQ(p.PathToWide(), L"pictures\\hero\\a.png");
    TCountedString q("a\\b\\c");
    EXPECT_EQ(q.ToWideSlashPath(1), L"a/b/c");
    EXPECT_EQ(q.ToWideSlashPath(0), L"a\\b\\c");
}

TEST(CountedString, ToDoubleFailsOnlyForTheEmptyText) {
    double d = -1;
    EXPECT_TRUE(TCountedString("2.5").ToDouble(&d));
    EXPECT_DOUBLE_EQ(d, 2.5);
    // Text without a number still succeeds and writes 0 over the 2.5 left by the call above.
    EXPECT_TRUE(TCountedString("abc").ToDouble(&d));
    EXPECT_DOUBLE_EQ(d, 0.0);
    EXPECT_FALSE(TCountedString().ToDouble(&d));
}

TEST(CountedString, ReaderFilledBufferIsReadUpToItsSize) {
    TCountedString s;
    char* buf = s.Allocate(3);
    std::memcpy(buf, "xyz", 3);  // no terminator
    // The length given to Allocate ends the read here, as no zero byte was written.
    EXPECT_EQ(s.ToWideByLength(), L"xyz");
}

TEST(RangeHelpers, TrueLetterAndFloats) {
    const char* t = "T";
    const char* tt = "tt";
    EXPECT_TRUE(IsTrueLetter(t, t + 1));
    EXPECT_FALSE(IsTrueLetter(tt, tt + 2));
    const char* f = "2.5e1xyz";
    EXPECT_FLOAT_EQ(ParseFloatRange(f, f + 3), 2.5f);  // the range ends before the exponent
    // Five characters take in the exponent: 2.5e1 is 25.
    EXPECT_FLOAT_EQ(ParseFloatRange(f, f + 5), 25.0f);
    EXPECT_EQ(FormatIntWide(-7), L"-7");
    EXPECT_EQ(FormatLongWide(2147483647), L"2147483647");
}
