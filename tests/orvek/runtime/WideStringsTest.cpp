// The wide string's routines: its units against Python's UTF-16, appending
// (to itself too), copies, unsigned comparisons, checked positions, and the
// path form against the engine's own normalisation.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/Path.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/StringCore.h"
#include "orvek/runtime/WideStrings.h"

namespace {

using namespace orvekrt;

// Owns one wide string for the length of a scope: the constructor fills fValue from UTF-8 and the
// destructor cleans it up, so a test that stops at a failed ASSERT still releases it.
struct TWide {
    OrvekWString fValue{};
    explicit TWide(const char* utf8) { WStringInitUtf8(&fValue, utf8); }
    ~TWide() { WStringCleanUp(&fValue); }
    // Gives the units as decimal numbers with single spaces between them, the same form the Python
    // script prints: "\xe2\x82\xac 5" becomes "8364 32 53", and an empty string becomes an empty
    // line once the caller adds its newline.
    std::string Units() const {
        std::string out;
        for (uint64_t i = 0; i < fValue.length; ++i) out += (i ? " " : "") + std::to_string(fValue.text[i]);
        return out;
    }
    // The text is copied into a std::string before the temporary OrvekString is cleaned up, so the
    // result doesn't depend on the runtime's buffer.
    std::string Utf8() const {
        OrvekString text{};
        WStringToString(&text, &fValue);
        std::string out = StringText(&text);
        OrvekStringCleanUp(&text);
        return out;
    }
};

// Turns a text into one shell word, "abc" into "x616263". The leading x keeps an empty text
// present as an argument, and the script drops it again with a[1:]. Looping over unsigned char
// matters because a negative char would be widened to ffffffc3 and cut to "ff" by the three-byte
// buffer.
std::string Hex(const std::string& text) {
    std::string hex = "x";
    char digits[3];
    for (unsigned char c : text) {
        std::snprintf(digits, sizeof digits, "%02x", c);
        hex += digits;
    }
    return hex;
}

// Returns what the command prints, or an empty string if the pipe can't be opened. The exit status
// is not looked at, so a caller has to check the output itself.
std::string ReadCommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    return out;
}

TEST(WideStrings, UnitsAreTheUtf16OfTheText) {
    const std::vector<std::string> texts = {
        "", "abc", "h\xc3\xa9llo", "\xe2\x82\xac 5", "\xf0\x9f\x98\x80!", "\xef\xbf\xbf"};
    // The script stands in single quotes for the shell, which is why it uses double quotes inside.
    // It joins each low and high byte into one number and prints one line per argument.
    std::string command = "/usr/bin/python3 -c '"
                          "import sys\n"
                          "for a in sys.argv[1:]:\n"
                          "    u = bytes.fromhex(a[1:]).decode(\"utf-8\").encode(\"utf-16-le\")\n"
                          "    print(\" \".join(str(u[i] | u[i + 1] << 8) for i in range(0, len(u), 2)))\n"
                          "'";
    for (const std::string& text : texts) command += " " + Hex(text);
    const std::string out = ReadCommand(command);
    std::string expected;
    for (const std::string& text : texts) {
        TWide wide(text.c_str());
        expected += wide.Units() + "\n";
        // The way back must rejoin surrogate pairs: the four-byte character is held as the units
        // 55357 and 56832.
        EXPECT_EQ(wide.Utf8(), text);
        EXPECT_EQ(uint64_t(WStringLen(&wide.fValue)), wide.fValue.length);
    }
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out, expected);
}

TEST(WideStrings, AppendsCopiesAndCompares) {
    TWide a("ab");
    TWide empty("");
    EXPECT_EQ(empty.fValue.text, nullptr);
    // Source and destination are the same string here, so the append must still find the old units
    // after any growth of the buffer.
    WStringAddAssign(&a.fValue, &a.fValue);
    WStringAddAssignChar(&a.fValue, 0xE9);
    EXPECT_EQ(a.Utf8(), "abab\xc3\xa9");
    for (int i = 0; i < 300; ++i) WStringAddAssignUtf8(&a.fValue, "x");
    // Four units from the doubled "ab", one for 0xE9 and 300 for the x's.
    EXPECT_EQ(a.fValue.length, 305u);
    EXPECT_EQ(a.fValue.text[a.fValue.length], 0);

    OrvekWString copy{};
    WStringClone(&copy, &a.fValue);
    WStringAddAssignChar(&copy, 'y');
    EXPECT_EQ(copy.length, a.fValue.length + 1);
    WStringAssign(&copy, &copy);
    WStringAssign(&copy, &empty.fValue);
    EXPECT_EQ(copy.length, 0u);
    WStringCleanUp(&copy);

    TWide high("\xc3\xa9");
    TWide z("z");
    // The order is that of the unit numbers, 0xE9 (233) above 'z' (122), not an alphabetical one.
    EXPECT_TRUE(WStringGreater(&high.fValue, &z.fValue));
    EXPECT_TRUE(WStringLess(&empty.fValue, &z.fValue));
    EXPECT_TRUE(WStringLessOrEqual(&z.fValue, &z.fValue));
    EXPECT_TRUE(WStringEq(&empty.fValue, &empty.fValue));
    EXPECT_TRUE(WStringNeq(&high.fValue, &z.fValue));
}

// Packs the arguments of one access, since TrapCall hands its function a single pointer.
struct TPosition {
    OrvekWString* text;
    int32_t index;
    bool write;
};

uint64_t Touch(void* data) {
    auto* p = static_cast<TPosition*>(data);
    if (p->write) {
        WStringNewindex(p->text, p->index, 'q');
        return 0;
    }
    return uint64_t(WStringIndex(p->text, p->index));
}

TEST(WideStrings, PositionsOutsideTheTextAreRangeErrors) {
    TWide text("h\xc3\xa9");
    // The text has two units, so 0 and 1 are the valid positions; 2 is the first one outside, even
    // though a zero unit may stand there.
    for (int32_t index : {-1, 2, 1000}) {
        for (bool write : {false, true}) {
            TPosition p{&text.fValue, index, write};
            // The error count runs on across calls and tests, so the difference is checked and not
            // the total.
            const uint64_t errors = RuntimeErrorCount();
            TrapCall(&Touch, &p);
            EXPECT_EQ(RuntimeErrorCount(), errors + 1) << index;
            EXPECT_NE(LastRuntimeError().find("rangecheck fail"), std::string::npos);
        }
    }
    EXPECT_EQ(text.Utf8(), "h\xc3\xa9");
    TPosition read{&text.fValue, 1, false};
    EXPECT_EQ(TrapCall(&Touch, &read), 0xE9u);
}

struct TEdit {
    OrvekWString* text;
    int kind;
};

// Runs one edit with a position outside the three-unit text: 4 lies beyond its end and -1 before
// its start. The insert and the slice write also use the text as their own source.
uint64_t Edit(void* data) {
    auto* e = static_cast<TEdit*>(data);
    OrvekWString other{};
    const OrvekRange pastEnd{9, 10, 1, 0};
    switch (e->kind) {
    case 0: WStringSubstring(&other, e->text, 4, 1); break;
    case 1: WStringInsert(e->text, -1, e->text); break;
    case 2: WStringRemove(e->text, 4, 1); break;
    case 3: WStringSlice(&other, e->text, &pastEnd); break;
    case 4: WStringNewindexSlice(e->text, &pastEnd, e->text); break;
    }
    WStringCleanUp(&other);
    return 0;
}

TEST(WideStrings, EditsPastTheEndAreRangeErrorsAndChangeNothing) {
    TWide text("h\xc3\xa9y");
    for (int kind = 0; kind < 5; ++kind) {
        TEdit e{&text.fValue, kind};
        const uint64_t errors = RuntimeErrorCount();
        TrapCall(&Edit, &e);
        EXPECT_EQ(RuntimeErrorCount(), errors + 1) << kind;
        EXPECT_EQ(text.Utf8(), "h\xc3\xa9y") << kind;
    }
}

TEST(WideStrings, PathsAreNormalisedLikeTheEngine) {
    struct Case {
        const char* raw;
        const wchar_t* expected;
    };
    // Repeated separators collapse and ".." takes the segment before it away, but a "." segment
    // stays.
    for (const Case& c : {Case{"games/demo//scene.txt", L"games\\demo\\scene.txt"}, Case{"a\\b/../c", L"a\\c"},
                          Case{"/abs/./x", L"\\abs\\.\\x"}, Case{"", L""}}) {
        const char* raw = c.raw;
        OrvekString text{};
        StringInitChar(&text, raw);
        OrvekWString path{};
        PathInitText(&path, &text);
        // Widening byte by byte is enough because the raw paths are plain ASCII.
        const std::wstring expected = NormalizedPath(std::wstring(raw, raw + std::char_traits<char>::length(raw)));
        // The literal pins the engine's result first, so the runtime isn't merely compared with a
        // function that changed along with it.
        EXPECT_EQ(expected, c.expected) << raw;
        EXPECT_EQ(WStringWide(&path), expected) << raw;
        OrvekWString copy{};
        PathClone(&copy, &path);
        EXPECT_EQ(WStringWide(&copy), expected) << raw;
        WStringCleanUp(&copy);
        WStringCleanUp(&path);
        OrvekStringCleanUp(&text);
    }
}

}  // namespace
