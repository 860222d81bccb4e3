// The string natives on bytes: slices, searching, editing in place, hex,
// and Base64, SHA-1 and MD5 judged by coreutils.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "orvek/codegen/CodeGen.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/StringCore.h"
#include "orvek/runtime/StringNatives.h"
#include "orvek/runtime/TextForms.h"
#include "orvek/runtime/TextSlices.h"
#include "orvek/runtime/NativeTestSupport.h"

namespace {

using namespace orvekrt;
using orvektest::ErrorOf;
using orvektest::Take;
using Str = orvektest::TestString;

// Reads by byte count, so output with zero bytes or without a final newline arrives whole. The
// result is empty if the pipe can't be opened.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

TEST(StringNativesTest, Slices) {
    struct Case {
        OrvekRange range;
        const char* expected;
    };
    Str text("abcdef");
    // Kind 0 includes the end and kind 1 leaves it out, so 1 to 3 gives "bcd" or "bc". Negative
    // bounds count from the end of the text: -2 in six bytes is 4. An open bound means the start
    // or the end of the text, an end past it is cut back, and an end before the start gives an
    // empty slice.
    for (const Case& c : {Case{{1, 3, 1, 0}, "bcd"}, Case{{1, 3, 1, 1}, "bc"}, Case{{-2, kOpenBound, 1, 0}, "ef"},
                          Case{{kOpenBound, kOpenBound, 1, 0}, "abcdef"}, Case{{4, 2, 1, 0}, ""},
                          Case{{kOpenBound, 2, 1, 1}, "ab"}, Case{{1, -1, 1, 0}, "bcdef"}, Case{{1, -1, 1, 1}, "bcde"},
                          Case{{kOpenBound, 99, 1, 0}, "abcdef"}, Case{{6, kOpenBound, 1, 0}, ""}}) {
        OrvekString out;
        EXPECT_EQ(Take(StringSlice(&out, text, &c.range)), c.expected)
            << c.range.start << " " << c.range.end << " " << c.range.kind;
    }
    OrvekString out;
    // A start equal to the length, 6, still gives an empty slice; 7 is the first start that fails.
    const OrvekRange past{7, kOpenBound, 1, 0};
    EXPECT_EQ(ErrorOf([&] { StringSlice(&out, text, &past); }), "rangecheck fail");

    Str edited("abcdef");
    const OrvekRange middle{1, 3, 1, 0};
    Str repl("XY");
    // The replacement may be shorter or longer than the slice: three bytes make way for two here.
    StringNewindexSlice(edited, &middle, repl);
    EXPECT_EQ(edited.text(), "aXYef");
    const OrvekRange tail{-2, kOpenBound, 1, 0};
    StringNewindexSlice(edited, &tail, repl);
    EXPECT_EQ(edited.text(), "aXYXY");
    // Reading this same range gave an empty text above, but writing to it is an error, and the
    // string must come out unchanged.
    const OrvekRange backwards{4, 2, 1, 0};
    EXPECT_EQ(ErrorOf([&] { StringNewindexSlice(edited, &backwards, repl); }), "rangecheck fail");
    EXPECT_EQ(edited.text(), "aXYXY");
}

// A position may equal the length where text is inserted or cut out, but not where a single byte
// is read or written. The failing calls come first, so that one check can show none of them
// altered the text.
TEST(StringNativesTest, PositionsPastTheEndAreRangeChecks) {
    Str text("abcdef");
    OrvekString out;
    EXPECT_EQ(Take(StringSubstring(&out, text, 2, 3)), "cde");
    EXPECT_EQ(Take(StringSubstring(&out, text, 6, 3)), "");
    // A count of -1 takes everything up to the end.
    EXPECT_EQ(Take(StringSubstring(&out, text, 4, -1)), "ef");
    Str b("++");
    for (int position : {7, -1, 1000}) {
        EXPECT_EQ(ErrorOf([&] { StringSubstring(&out, text, position, 1); }), "rangecheck fail") << position;
        EXPECT_EQ(ErrorOf([&] { StringInsert(text, position, b); }), "rangecheck fail") << position;
        EXPECT_EQ(ErrorOf([&] { StringRemove(text, position, 1); }), "rangecheck fail") << position;
    }
    // Position 6 is accepted by StringInsert and StringSubstring on this text, but no byte stands
    // there to read or set.
    for (int position : {6, -1}) {
        EXPECT_EQ(ErrorOf([&] { StringIndex(text, position); }), "rangecheck fail") << position;
        EXPECT_EQ(ErrorOf([&] { StringNewindex(text, position, 'x'); }), "rangecheck fail") << position;
    }
    EXPECT_EQ(ErrorOf([&] { StringResize(text, -1); }), "rangecheck fail");
    // A text too long for the library's inline buffer: a failed edit leaves
    // nothing allocated behind (the sanitizer build shows it).
    Str longText(std::string(100, 'x'));
    const OrvekRange backwards{9, 2, 1, 0};
    EXPECT_EQ(ErrorOf([&] { StringInsert(longText, 101, b); }), "rangecheck fail");
    EXPECT_EQ(ErrorOf([&] { StringRemove(longText, 101, 1); }), "rangecheck fail");
    EXPECT_EQ(ErrorOf([&] { StringNewindexSlice(longText, &backwards, b); }), "rangecheck fail");
    EXPECT_EQ(longText.text(), std::string(100, 'x'));
    EXPECT_EQ(text.text(), "abcdef");

    StringInsert(text, 6, b);
    EXPECT_EQ(text.text(), "abcdef++");
    StringInsert(text, 0, b);
    EXPECT_EQ(text.text(), "++abcdef++");
    StringRemove(text, 2, 3);
    EXPECT_EQ(text.text(), "++def++");
    // A count past the end removes only what is left, here the last two bytes.
    StringRemove(text, 5, 100);
    EXPECT_EQ(text.text(), "++def");
    StringNewindex(text, 0, 0x141);  // the low 8 bits
    EXPECT_EQ(text.text(), "A+def");
    StringResize(text, 7);
    // Growing pads with zero bytes, so the expected text is built with its length given; a plain
    // literal would stop at the first zero.
    EXPECT_EQ(text.text(), std::string("A+def\0\0", 7));
    StringResize(text, 2);
    EXPECT_EQ(text.text(), "A+");
    Str accent("h\xC3\xA9");
    // Lengths and indexes count bytes, and the accented letter takes two of them.
    EXPECT_EQ(StringLen(accent), 3);
    EXPECT_EQ(StringIndex(accent, 1), int32_t(int8_t(0xC3)));  // sign-extended
}

TEST(StringNativesTest, SearchingAndComparing) {
    Str text("abcab"), ab("ab"), empty, zz("zz");
    EXPECT_EQ(StringIndexOf(text, ab), 0);
    EXPECT_EQ(StringIndexOfFrom(text, ab, 1), 3);
    // A search start outside the text finds nothing and raises no range check.
    EXPECT_EQ(StringIndexOfFrom(text, ab, -1), -1);
    EXPECT_EQ(StringIndexOfFrom(text, ab, 99), -1);
    EXPECT_EQ(StringLastIndexOf(text, ab), 3);
    // The start limits where a match may begin: going back from 2, the match at 3 is out of reach
    // and the one at 0 is found.
    EXPECT_EQ(StringLastIndexOfFrom(text, ab, 2), 0);
    // A negative start searches backwards from the end, unlike the forward search, which finds
    // nothing.
    EXPECT_EQ(StringLastIndexOfFrom(text, ab, -5), 3);
    EXPECT_TRUE(StringContains(text, empty));
    EXPECT_FALSE(StringContains(text, zz));
    EXPECT_TRUE(StringStartsWith(text, ab));
    EXPECT_TRUE(StringEndsWith(text, ab));
    EXPECT_FALSE(StringEndsWith(ab, text));

    Str a("abc"), abc("abc"), abd("abd"), high("\xC3");
    EXPECT_TRUE(StringLess(ab, a));  // a proper prefix is less
    EXPECT_TRUE(StringLess(a, abd));
    EXPECT_TRUE(StringLessOrEqual(a, abc));
    EXPECT_FALSE(StringGreater(a, abc));
    EXPECT_TRUE(StringGreaterOrEqual(abd, a));
    EXPECT_TRUE(StringGreater(high, a));  // bytes compare unsigned
}

TEST(StringNativesTest, ReplaceTrimReverseAndCase) {
    OrvekString out;
    Str aaa("aaa"), a("a"), aa("aa"), empty;
    // The inserted text is not searched again, otherwise replacing "a" with "aa" would never end.
    EXPECT_EQ(Take(StringReplace(&out, aaa, a, aa)), "aaaaaa");
    // An empty pattern leaves the text as it is.
    EXPECT_EQ(Take(StringReplace(&out, aaa, empty, aa)), "aaa");
    Str padded(" \t\r\nmid dle\v\f ");
    // StringTrimmed makes a new text and leaves its source alone, while StringTrim on the next
    // line edits in place. The reverse check further down relies on that edit.
    EXPECT_EQ(Take(StringTrimmed(&out, padded)), "mid dle");
    StringTrim(padded);
    EXPECT_EQ(padded.text(), "mid dle");
    Str blanks(" \t \t");
    StringTrim(blanks);
    EXPECT_EQ(blanks.text(), "");
    Str noBreak("\xC2\xA0x\xC2\xA0");  // no-break space is not trimmed
    EXPECT_EQ(Take(StringTrimmed(&out, noBreak)), "\xC2\xA0x\xC2\xA0");
    EXPECT_EQ(Take(StringReverse(&out, padded)), "eld dim");
    Str mixed("Caf\xC3\xA9 42");
    // Only ASCII letters change case; the two bytes of the accented letter pass through.
    EXPECT_EQ(Take(StringUppercased(&out, mixed)), "CAF\xC3\xA9 42");
    EXPECT_EQ(Take(StringLowercased(&out, mixed)), "caf\xC3\xA9 42");
    OrvekRange range;
    StringRange(&range, mixed);
    EXPECT_EQ(range.start, 0);
    // The range has an included end, so it stops at the last index: 8 bytes give 0 to 7.
    EXPECT_EQ(range.end, 7);
    EXPECT_EQ(range.kind, 0);
    EXPECT_EQ(std::string(StringIntPtr(mixed)), mixed.text());
    EXPECT_EQ(Take(StringFromPointer(&out, nullptr)), "");
    EXPECT_EQ(Take(StringFromPointer(&out, "ptr")), "ptr");
}

TEST(StringNativesTest, HexBase64AndDigestsAgreeWithCoreutils) {
    OrvekString out;
    Str bytes(std::string("\x0F\xA0", 2));
    EXPECT_EQ(Take(StringHexString(&out, bytes)), "0FA0");
    Str hex("0FA0"), lower("0fa0"), odd("ABC"), bad("0G");
    EXPECT_EQ(Take(StringFromHexString(&out, hex)), std::string("\x0F\xA0", 2));
    // Digits in lower case, an odd number of digits and a character that is no digit all give an
    // empty text, not an error.
    EXPECT_EQ(Take(StringFromHexString(&out, lower)), "");
    EXPECT_EQ(Take(StringFromHexString(&out, odd)), "");
    EXPECT_EQ(Take(StringFromHexString(&out, bad)), "");

    for (const std::string& text : {std::string("abc"), std::string(""), std::string("The quick brown fox\n"),
                                    std::string("\xFF\x00\x01 bytes", 9)}) {
        Str value(text);
        std::string hexed;
        // Every byte becomes a three-digit octal escape for printf, so zero bytes, quotes and
        // newlines get through the shell; 0xFF becomes \377. The unsigned type matters, as a
        // negative char would print as a much longer number.
        for (unsigned char c : text) {
            char pair[8];
            std::snprintf(pair, sizeof(pair), "\\%03o", c);
            hexed += pair;
        }
        const std::string feed = "printf '" + hexed + "' | ";
        // The tools print a file name after the digest, so only its 40 or 32 hex digits are kept.
        const std::string sha1 = Shell(feed + "sha1sum").substr(0, 40);
        const std::string md5 = Shell(feed + "md5sum").substr(0, 32);
        // With -w0 the output is one line without a newline at its end, and can be compared as it
        // is.
        std::string base64 = Shell(feed + "base64 -w0");
        EXPECT_EQ(Take(StringSha1(&out, value)), sha1) << text;
        EXPECT_EQ(Take(StringMD5(&out, value)), md5) << text;
        EXPECT_EQ(Take(StringBase64(&out, value)), base64) << text;
        Str encoded(base64);
        EXPECT_EQ(Take(StringFromBase64(&out, encoded)), text);
    }
    Str abc("abc");
    // Fixed digests, which don't depend on the shell tools.
    EXPECT_EQ(Take(StringSha1(&out, abc)), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Take(StringMD5(&out, abc)), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(StringNativesTest, SplitPieces) {
    using V = std::vector<std::string>;
    struct Case {
        const char* text;
        const char* separator;
        V pieces;
    };
    // An empty piece is kept at the front and in the middle but dropped at the end. After a match
    // only one character is skipped, whatever the separator's length, so "XY" leaves the Y on the
    // next piece. For the same reason an empty separator steps through "abc" and gives three empty
    // pieces.
    for (const Case& c : {Case{"a,b,,c", ",", {"a", "b", "", "c"}}, Case{"a,", ",", {"a"}}, Case{",a", ",", {"", "a"}},
                          Case{"aXYb", "XY", {"a", "Yb"}}, Case{"", ",", {}}, Case{"abc", "", {"", "", ""}},
                          Case{"abc", ",", {"abc"}}}) {
        EXPECT_EQ(SplitPieces(std::string(c.text), std::string(c.separator)), c.pieces) << c.text;
    }
    EXPECT_EQ(SplitPieces(std::wstring(L"x;y"), std::wstring(L";")), (std::vector<std::wstring>{L"x", L"y"}));
}

}  // namespace

namespace {

TEST(StringNativesTest, AStringTheScriptCannotHaveStopsItWithOutOfMemory) {
    // What a script building an ever longer string meets when memory runs
    // out: the cap stands in for the end of memory.
    Str text("x");
    Str copy("kept");
    // Built before the limit is set, since a text of this size would be refused afterwards.
    Str big(std::string(1 << 20, 'y'));
    // The destructor puts the limit back to 0 however the test body is left, so the cap doesn't
    // reach the tests that follow.
    struct TCap {
        TCap() { orvekgen::SetScriptAllocationLimit(1 << 20); }
        ~TCap() { orvekgen::SetScriptAllocationLimit(0); }
    } cap;
    // The text holds 2^n bytes after n doublings. The 19th gives 2^19; the 20th would need 2^20
    // bytes and is refused, so the loop never gets to its 22 rounds.
    EXPECT_EQ(ErrorOf([&] {
                  for (int i = 0; i < 22; ++i) orvekrt::StringAddAssign(text, text);
              }),
              "fail: out of memory");
    const uint64_t grown = static_cast<OrvekString*>(text)->length;
    EXPECT_EQ(grown, uint64_t(1) << 19);  // the last doubling that fits
    // A failed append must leave the old text whole. Comparing inside EXPECT_TRUE keeps half a
    // megabyte of text out of a failure message.
    EXPECT_TRUE(text.text() == std::string(1 << 19, 'x'));
    // A copy as large as the cap is refused the same way, the target left as it was.
    EXPECT_EQ(ErrorOf([&] { StringAssign(copy, big); }), "fail: out of memory");
    EXPECT_EQ(copy.text(), "kept");
}

}  // namespace
