/*
 * Checks a UTF-8 codec in which a wide string carries UTF-16 units, one per wchar_t, so a
 * character above U+FFFF takes two elements. The Decode and Encode helpers run each conversion
 * twice, first with a null target of size 0 to count and then into a real buffer, and expect both
 * results to agree. Tables fix the rules for malformed input, short targets, flags and the string
 * wrappers. After them, random and exhaustive loops compare the codec with a small reference
 * encoder, with the single-character decoder and with iconv.
 */
#include "base/Utf8.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds a string from raw unit values, so a case can hold a lone surrogate or a zero unit without
// a literal ending early or a hex escape swallowing the next letter.
std::wstring Units(std::initializer_list<unsigned> units) {
    std::wstring s;
    for (unsigned u : units) s.push_back(static_cast<wchar_t>(u));
    return s;
}

// Decodes with flags into a generous buffer, checking that the counting call
// agrees with the converting one.
std::wstring Decode(const std::string& bytes, unsigned flags = 0) {
    // A null target with size 0 asks only for the number of units; nothing is written.
    int count = DecodeUTF8(flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    // One unit per source byte is enough: ASCII gives one unit for one byte and a surrogate pair
    // comes from four bytes. The 8 spare units keep the buffer non-empty for an empty source.
    std::vector<wchar_t> buffer(bytes.size() + 8, L'#');
    int n =
        DecodeUTF8(flags, bytes.data(), static_cast<int>(bytes.size()), buffer.data(), static_cast<int>(buffer.size()));
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot be used
    // in a function that returns a string.
    EXPECT_EQ(count, n);
    // A negative result has to stop here, as the cast to size_t below would turn it into a huge
    // length. The marker text equals no expected string, so the caller's comparison fails visibly.
    if (n < 0) return L"<error>";
    return std::wstring(buffer.data(), static_cast<size_t>(n));
}

// The mirror of Decode. Four bytes per element cover the worst case, a wchar_t that holds a whole
// code point above U+FFFF; a 16-bit unit needs at most three.
std::string Encode(const std::wstring& units, unsigned flags = 0) {
    int count = EncodeUTF8(flags, units.data(), static_cast<int>(units.size()), nullptr, 0);
    std::vector<char> buffer(units.size() * 4 + 8, '#');
    int n =
        EncodeUTF8(flags, units.data(), static_cast<int>(units.size()), buffer.data(), static_cast<int>(buffer.size()));
    EXPECT_EQ(count, n);
    if (n < 0) return "<error>";
    return std::string(buffer.data(), static_cast<size_t>(n));
}

// Reference encoder of one code point, independent of the codec.
void AppendCodePoint(std::string& utf8, std::wstring& utf16, uint32_t cp) {
    // The caller must pass a code point up to 0x10FFFF that is not a surrogate, as nothing is
    // checked here. For 0xE9 the two-byte branch gives 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
    if (cp < 0x80) {
        utf8 += static_cast<char>(cp);
    } else if (cp < 0x800) {
        utf8 += static_cast<char>(0xC0 | (cp >> 6));
        utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // For 0x20AC the top four bits are 2, the middle six 2 and the low six 0x2C, which gives
        // E2 82 AC.
        utf8 += static_cast<char>(0xE0 | (cp >> 12));
        utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        utf8 += static_cast<char>(0xF0 | (cp >> 18));
        utf8 += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    }
    if (cp < 0x10000) {
        utf16 += static_cast<wchar_t>(cp);
    } else {
        // The offset above 0x10000 has 20 bits, split ten and ten. For 0x1F600 it is 0xF600: the
        // upper part 0x3D gives D83D and the lower part 0x200 gives DE00.
        utf16 += static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
        utf16 += static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
}

}  // namespace

TEST(Utf8, DecodeValidAndInvalidSequences) {
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring units;
    };
    // Without strict flags a malformed sequence yields no unit and decoding goes on behind it. The
    // byte that breaks a sequence is not swallowed, so C3 41 still gives A. Sources with a zero
    // byte inside need an explicit length, and the split literal keeps the letter A out of the hex
    // escape before it.
    const Case cases[] = {
        {"two-byte", "\xC3\xA9", Units({0xE9})},
        {"truncated at end", "\xC3", L""},
        {"missing continuation re-reads byte", "\xC3\x41", L"A"},
        {"overlong NUL", std::string("\xC0\x80", 2), L""},
        {"overlong three-byte", std::string("\xE0\x80\x80", 3), L""},
        {"three-byte surrogate form kept", "\xED\xA0\x80", Units({0xD800})},
        {"above U+10FFFF", "\xF4\x90\x80\x80", L""},
        {"four-byte to pair", "\xF0\x9F\x98\x80", Units({0xD83D, 0xDE00})},
        {"stray continuation", "a\x80z", L"az"},
        {"invalid leads", "\xC1\xBF\xF5\x80\xFF!", L"!"},
        {"cut three-byte keeps following ASCII",
         "\xE2\x82"
         "A",
         L"A"},
        {"embedded NUL counted", std::string("a\0b", 3), Units({'a', 0, 'b'})},
        {"ASCII run longer than a word", "The quick brown fox \xE2\x82\xAC!", L"The quick brown fox \x20AC!"},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.units) << c.name;
}

// The single-character decoder gets the lead byte by value and a cursor that already stands behind
// it. Where it leaves the cursor decides which byte a calling loop reads next, so each case checks
// both the result and the cursor.
TEST(Utf8, DecodeCharCursorRules) {
    const char text[] = "\xE2\x41\x42";
    const char* cursor = text + 1;
    // A bad continuation leaves the cursor on it, so it is read as a new lead.
    EXPECT_EQ(DecodeUTF8Char(0xE2, &cursor, text + 3), kUTF8Invalid);
    EXPECT_EQ(cursor, text + 1);

    // The source ends inside the sequence. The cursor does not move, although 82 is a good
    // continuation byte, so a loop would read 82 next as a stray byte.
    const char cut[] = "\xE2\x82";
    cursor = cut + 1;
    EXPECT_EQ(DecodeUTF8Char(0xE2, &cursor, cut + 2), kUTF8Invalid);
    EXPECT_EQ(cursor, cut + 1);

    const char overlong[] = "\xE0\x80\x80X";
    cursor = overlong + 1;
    EXPECT_EQ(DecodeUTF8Char(0xE0, &cursor, overlong + 4), kUTF8Invalid);
    EXPECT_EQ(cursor, overlong + 3);  // an overlong form is skipped whole

    // A well-formed sequence above U+10FFFF is returned as its value, not as kUTF8Invalid: 4 << 18
    // plus 0x10 << 12 is 0x110000. The range check is left to the caller; the text decoder drops
    // such a character.
    const char big[] = "\xF4\x90\x80\x80";
    cursor = big + 1;
    EXPECT_EQ(DecodeUTF8Char(0xF4, &cursor, big + 4), 0x110000u);
    EXPECT_EQ(cursor, big + 4);

    const char euro[] = "\xE2\x82\xAC";
    cursor = euro + 1;
    EXPECT_EQ(DecodeUTF8Char(0xE2, &cursor, euro + 3), 0x20ACu);
    EXPECT_EQ(cursor, euro + 3);

    // Even a lead that needs a continuation byte is answered with kUTF8Invalid when there is no
    // cursor to read through.
    EXPECT_EQ(DecodeUTF8Char(0xC3, nullptr, euro), kUTF8Invalid);
}

// The length follows from the lead byte alone. A byte that cannot begin a valid sequence counts as
// 1, so a loop that steps by the result still moves forward: C1 could only start an overlong form,
// and F5 would start beyond U+10FFFF.
TEST(Utf8, SequenceLength) {
    const std::pair<unsigned, int> cases[] = {{0x00, 1}, {0x7F, 1}, {0x80, 1}, {0xBF, 1}, {0xC1, 1},
                                              {0xC2, 2}, {0xDF, 2}, {0xE0, 3}, {0xEF, 3}, {0xF0, 4},
                                              {0xF4, 4}, {0xF5, 1}, {0xF8, 1}, {0xFF, 1}};
    for (auto [lead, length] : cases) EXPECT_EQ(UTF8SequenceLength(static_cast<unsigned char>(lead)), length) << lead;
}

// The -1 for lack of room does not mean an untouched target: the units that fit have been written,
// and the # left in the third place shows that writing stopped at the given size.
TEST(Utf8, DecodeIntoShortTarget) {
    wchar_t target[4] = {L'#', L'#', L'#', L'#'};
    EXPECT_EQ(DecodeUTF8(0, "abc", 3, target, 2), -1);
    EXPECT_EQ(target[0], L'a');
    EXPECT_EQ(target[1], L'b');
    EXPECT_EQ(target[2], L'#');
    EXPECT_EQ(DecodeUTF8(0, "abc", 3, target, 3), 3);

    // A pair needs two units of room.
    EXPECT_EQ(DecodeUTF8(0, "\xF0\x9F\x98\x80", 4, target, 1), -1);
    // The letter takes one unit and leaves one, which is too little for the pair; with three units
    // the same text fits.
    EXPECT_EQ(DecodeUTF8(0, "a\xF0\x9F\x98\x80", 5, target, 2), -1);
    EXPECT_EQ(DecodeUTF8(0, "a\xF0\x9F\x98\x80", 5, target, 3), 3);

    // Bytes left over when the target is full give -1 even if they are invalid.
    EXPECT_EQ(DecodeUTF8(0, "ab\x80", 3, target, 2), -1);
    // An exact fit succeeds, so no room for a terminator is needed and none is promised.
    EXPECT_EQ(DecodeUTF8(0, "ab", 2, target, 2), 2);

    // Degenerate arguments never touch memory they were not given.
    EXPECT_EQ(DecodeUTF8(0, nullptr, 10, nullptr, 0), 0);
    // A negative source length counts as an empty source. A null target means counting only
    // together with size 0; with another size, or with a negative target size, the answer is -1.
    EXPECT_EQ(DecodeUTF8(0, "abc", -5, target, 4), 0);
    EXPECT_EQ(DecodeUTF8(0, "abc", 3, nullptr, 4), -1);
    EXPECT_EQ(DecodeUTF8(0, "abc", 3, target, -1), -1);
}

// Strict flags turn malformed input into -2, distinct from the -1 for a full target. The counting
// call reports it too, so a caller can reject a text before it allocates anything.
TEST(Utf8, StrictFlags) {
    wchar_t wide[8];
    char bytes[8];
    EXPECT_EQ(DecodeUTF8(kUTF8StrictDecode,
                         "a\xC3"
                         "b",
                         3, nullptr, 0),
              -2);
    EXPECT_EQ(DecodeUTF8(kUTF8StrictDecode,
                         "a\xC3"
                         "b",
                         3, wide, 8),
              -2);
    EXPECT_EQ(DecodeUTF8(kUTF8StrictDecode, "\xF4\x90\x80\x80", 4, wide, 8), -2);
    // Surrogate forms are not an error of the decoder.
    EXPECT_EQ(DecodeUTF8(kUTF8StrictDecode, "\xED\xA0\x80", 3, wide, 8), 1);

    const wchar_t lone[] = {L'a', 0xDC00, L'b'};
    EXPECT_EQ(EncodeUTF8(kUTF8StrictEncode, lone, 3, nullptr, 0), -2);
    EXPECT_EQ(EncodeUTF8(kUTF8StrictEncode, lone, 3, bytes, 8), -2);
    // The high surrogate is the last unit, so there is no following unit to pair it with. Strict
    // encoding gives -2, while flags 0 drop it and leave the one byte for the letter a.
    const wchar_t highAtEnd[] = {L'a', 0xD800};
    EXPECT_EQ(EncodeUTF8(kUTF8StrictEncode, highAtEnd, 2, bytes, 8), -2);
    EXPECT_EQ(EncodeUTF8(0, highAtEnd, 2, bytes, 8), 1);
}

TEST(Utf8, EncodeUnits) {
    struct Case {
        const char* name;
        std::wstring units;
        std::string bytes;
    };
    // The boundary rows hold the first and last unit of a byte length. The highest pair is 0x10000
    // + (0x3FF << 10) + 0x3FF = 0x10FFFF. A high surrogate without its partner is dropped alone,
    // and the A behind it is still encoded.
    const Case cases[] = {
        {"ASCII", L"abc", "abc"},
        {"two-byte boundaries", Units({0x80, 0x7FF}), "\xC2\x80\xDF\xBF"},
        {"three-byte boundaries", Units({0x800, 0xFFFF}), "\xE0\xA0\x80\xEF\xBF\xBF"},
        {"pair", Units({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80"},
        {"highest pair", Units({0xDBFF, 0xDFFF}), "\xF4\x8F\xBF\xBF"},
        {"high followed by non-low", Units({0xD800, 'A'}), "A"},
        {"low alone", Units({0xDC00}), ""},
        {"low before high", Units({0xDC00, 0xD800}), ""},
        {"embedded NUL", Units({'a', 0, 'b'}), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(Encode(c.units), c.bytes) << c.name;
}

// The whole text needs 1 + 3 + 1 = 5 bytes. Size 3 leaves two bytes for the euro sign, and size 4
// holds it but has no room for the b, so both give -1.
TEST(Utf8, EncodeIntoShortTarget) {
    char target[8] = {};
    const wchar_t text[] = {L'a', 0x20AC, L'b'};
    // The euro sign needs three bytes: it is not split.
    EXPECT_EQ(EncodeUTF8(0, text, 3, target, 3), -1);
    EXPECT_EQ(target[0], 'a');
    EXPECT_EQ(EncodeUTF8(0, text, 3, target, 4), -1);
    EXPECT_EQ(EncodeUTF8(0, text, 3, target, 5), 5);
    EXPECT_EQ(std::string(target, 5), "a\xE2\x82\xAC"
                                      "b");
    EXPECT_EQ(EncodeUTF8(0, nullptr, 3, target, 8), 0);
}

TEST(Utf8, ComposeFlag) {
    // e + combining acute, and A + diaeresis + macron composing in turn.
    EXPECT_EQ(Decode("e\xCC\x81", kUTF8Compose), Units({0xE9}));
    // The mark joins the unit written last, and the result can take another mark: A with U+0308
    // becomes U+00C4, which with U+0304 becomes U+01DE.
    EXPECT_EQ(Decode("A\xCC\x88\xCC\x84", kUTF8Compose), Units({0x1DE}));
    // A mark that does not compose stays a unit of its own; without the flag nothing composes.
    EXPECT_EQ(Decode("q\xCC\x81", kUTF8Compose), Units({'q', 0x301}));
    EXPECT_EQ(Decode("e\xCC\x81"), Units({'e', 0x301}));
    // A pair resets the last unit, so a mark after it stays separate.
    EXPECT_EQ(Decode("\xF0\x9F\x98\x80\xCC\x81", kUTF8Compose), Units({0xD83D, 0xDE00, 0x301}));

    // The whole source is read; composing needs no room, a new unit does.
    wchar_t target[2];
    // The target is already full after a and e, yet the accent still has to be read, because it
    // replaces the e in place. The x in the second call would need a third unit and fails.
    EXPECT_EQ(DecodeUTF8(kUTF8Compose, "ae\xCC\x81", 4, target, 2), 2);
    EXPECT_EQ(target[1], static_cast<wchar_t>(0xE9));
    EXPECT_EQ(DecodeUTF8(kUTF8Compose, "aex", 3, target, 2), -1);
}

// The wrappers differ on empty results. FromUTF8 and AssignToUTF8 keep the old text when the
// source is null or converts to nothing, while the forms of ToUTF8 and ToStdString with an output
// argument overwrite it even with an empty string.
TEST(Utf8, Conversions) {
    std::wstring w = L"keep";
    FromUTF8(w, nullptr);
    EXPECT_EQ(w, L"keep");
    FromUTF8(w, "\x80\xC0\x80\xF5");  // decodes to nothing
    EXPECT_EQ(w, L"keep");
    FromUTF8(w, "");
    EXPECT_EQ(w, L"keep");
    FromUTF8(w, "caf\xC3\xA9");
    EXPECT_EQ(w, L"caf\xE9");
    AppendFromUTF8(w, "!\xF0\x9F\x98\x80");
    EXPECT_EQ(w, Units({'c', 'a', 'f', 0xE9, '!', 0xD83D, 0xDE00}));
    AppendFromUTF8(w, nullptr);
    EXPECT_EQ(w.size(), 7u);
    AppendFromUTF8(w, "\x80\xC0\x80");  // decodes to nothing: nothing appended
    EXPECT_EQ(w.size(), 7u);
    // A long CJK text decodes into far less room than its bytes: trimmed, whole.
    std::string cjk;
    // Each round adds 7 bytes but only 3 units, so 35000 bytes become 15000 units. The last round
    // starts at index 14997, and index 14999 is its low surrogate.
    for (int i = 0; i < 5000; ++i) cjk += "\xE6\x97\xA5\xF0\x9F\x98\x80";
    FromUTF8(w, cjk.c_str());
    ASSERT_EQ(w.size(), 15000u);
    EXPECT_EQ(w[14997], wchar_t(0x65E5));
    EXPECT_EQ(w[14999], wchar_t(0xDE00));
    EXPECT_EQ(ToUTF8(w), cjk);

    std::string s = "keep";
    AssignToUTF8(s, nullptr);
    EXPECT_EQ(s, "keep");
    const wchar_t lone[] = {0xDC00, 0};
    AssignToUTF8(s, lone);
    EXPECT_EQ(s, "keep");
    AssignToUTF8(s, L"\xE9");
    EXPECT_EQ(s, "\xC3\xA9");

    EXPECT_EQ(ToUTF8(L""), "");
    // The wide source stops at its first NUL.
    EXPECT_EQ(ToUTF8(Units({'a', 0, 'b'})), "a");
    EXPECT_EQ(ToStdString(L"x\xE9"), "x\xC3\xA9");
    EXPECT_EQ(WideToUTF8(L"y"), "y");
    std::string out = "old";
    ToUTF8(L"z", out);
    EXPECT_EQ(out, "z");
    ToStdString(L"", out);
    EXPECT_EQ(out, "");

    EXPECT_EQ(UTF8ToWide(nullptr), L"");
    EXPECT_EQ(UTF8ToWide("\xE2\x82\xAC"), L"\x20AC");
    EXPECT_EQ(WStringFromUTF8("ok"), L"ok");
    EXPECT_EQ(UTF8StringToWide(std::string("a\0b", 3)), L"a");

    // A wide literal holding a whole code point above U+FFFF is not lost.
    EXPECT_EQ(ToUTF8(std::wstring(1, static_cast<wchar_t>(0x1F600))), "\xF0\x9F\x98\x80");
}

TEST(Utf8, RandomValidTextRoundTrips) {
    // A fixed seed gives the same texts on every run, so the round number in a failure message is
    // enough to reproduce it.
    std::mt19937 rng(20240611);
    // Weighted towards each encoded length, surrogates excluded.
    auto randomCodePoint = [&rng]() -> uint32_t {
        switch (rng() % 4) {
        // Zero is left out because UTF8ToWide takes a terminated string and would stop there.
        case 0: return 1 + rng() % 0x7F;
        case 1: return 0x80 + rng() % (0x800 - 0x80);
        case 2: {
            uint32_t cp = 0x800 + rng() % (0x10000 - 0x800);
            // Surrogates move down by 0x1000 to C800..CFFF, which keeps them in the three-byte
            // range.
            return (cp >= 0xD800 && cp <= 0xDFFF) ? cp - 0x1000 : cp;
        }
        default: return 0x10000 + rng() % (0x110000 - 0x10000);
        }
    };
    for (int round = 0; round < 500; ++round) {
        std::string utf8;
        std::wstring utf16;
        int length = static_cast<int>(rng() % 64);
        for (int i = 0; i < length; ++i) AppendCodePoint(utf8, utf16, randomCodePoint());
        std::wstring decoded = UTF8ToWide(utf8.c_str());
        ASSERT_EQ(decoded, utf16) << "round " << round;
        ASSERT_EQ(ToUTF8(decoded), utf8) << "round " << round;
        ASSERT_EQ(DecodeUTF8(kUTF8StrictDecode, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0),
                  static_cast<int>(utf16.size()));
    }
}

TEST(Utf8, RandomBytesNeverBreakTheCodec) {
    std::mt19937 rng(7);
    // Bytes biased towards leads and continuations so that every path is hit.
    const unsigned char interesting[] = {0x00, 0x41, 0x7F, 0x80, 0xBF, 0xC0, 0xC2, 0xDF,
                                         0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        int length = static_cast<int>(rng() % 40);
        for (int i = 0; i < length; ++i) {
            bytes += static_cast<char>(rng() % 2 ? interesting[rng() % sizeof(interesting)] : rng() % 256);
        }
        for (unsigned flags : {0u, kUTF8Compose}) {
            int count = DecodeUTF8(flags, bytes.data(), length, nullptr, 0);
            ASSERT_GE(count, 0);
            // The extra element keeps the vector non-empty when nothing decodes, so data() is a
            // real target and the call below converts instead of counting.
            std::vector<wchar_t> wide(static_cast<size_t>(count) + 1);
            ASSERT_EQ(DecodeUTF8(flags, bytes.data(), length, wide.data(), count + 1), count);
            // Whatever was decoded encodes to valid UTF-8.
            std::vector<char> back(static_cast<size_t>(count) * 3 + 1);
            int n = EncodeUTF8(0, wide.data(), count, back.data(), static_cast<int>(back.size()));
            ASSERT_GE(n, 0);
            ASSERT_GE(DecodeUTF8(kUTF8StrictDecode, back.data(), n, nullptr, 0), 0);
            // Short targets only ever report -1 or success.
            if (count > 0) {
                // Half the count plus one is still enough for counts 1 and 2, so success is
                // allowed; from 3 on it is too small, as 3 units get room for 2.
                int r = DecodeUTF8(flags, bytes.data(), length, wide.data(), count / 2 + 1);
                ASSERT_TRUE(r == -1 || r == count) << r;
            }
        }
    }
}

TEST(Utf8, EveryThreeByteSequenceDecodesAsTheCharacterDecoderReadsIt) {
    // Three-byte sequences have a path of their own in the text decoder; the
    // character decoder is the rule, valid or not (overlong forms, bad
    // continuation bytes, encoded surrogates), with ASCII around them.
    for (unsigned lead = 0xE0; lead <= 0xEF; ++lead) {
        for (unsigned c1 = 0; c1 < 256; ++c1) {
            // c2 starts at 1, but c1 also takes 0, which ends the text right behind the lead and
            // so covers a cut sequence.
            for (unsigned c2 = 1; c2 < 256; ++c2) {
                const char text[] = {'a', char(lead), char(c1), char(c2), 'z', 0};
                std::wstring expected;
                // FromUTF8 stops at the first zero byte, so the reference loop must end there too.
                const char* end = text + std::strlen(text);
                for (const char* p = text; p < end;) {
                    // The lead is consumed before the call, and the decoder then moves p over the
                    // continuation bytes it accepts. After a broken sequence p stays on the
                    // offending byte, which the next round reads as a lead.
                    const unsigned v = DecodeUTF8Char(static_cast<unsigned char>(*p++), &p, end);
                    if (v <= 0xFFFF) expected.push_back(wchar_t(v));
                }
                std::wstring decoded;
                FromUTF8(decoded, text);
                ASSERT_EQ(decoded, expected) << std::hex << lead << " " << c1 << " " << c2;
            }
        }
    }
}

TEST(Utf8, EveryCharacterOfTheBasicPlaneEncodesAsIconvWritesIt) {
    // Naming the byte order keeps iconv from looking for a byte order mark; the input bytes below
    // are laid out low byte first to match.
    iconv_t convert = iconv_open("UTF-8", "UTF-16LE");
    ASSERT_NE(convert, iconv_t(-1));
    for (unsigned u = 1; u <= 0xFFFF; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF) continue;  // a lone surrogate has no UTF-8 form
        char in[2] = {char(u & 0xFF), char(u >> 8)};
        char out[8] = {};
        char* from = in;
        char* to = out;
        // iconv advances both pointers and lowers both counts, so all four are set anew for each
        // character. The bytes written are the 8 of the buffer less what is left: the euro sign
        // leaves 5, so 3 were written.
        size_t inLeft = 2, outLeft = sizeof out;
        ASSERT_NE(iconv(convert, &from, &inLeft, &to, &outLeft), size_t(-1)) << u;
        const std::string expected(out, sizeof out - outLeft);
        ASSERT_EQ(ToUTF8(std::wstring(1, wchar_t(u)) + L"x"), expected + "x") << std::hex << u;
    }
    iconv_close(convert);
}
