// The string routines and the hash codes in process; the hash of many texts
// is judged by a Python transcription of the one-at-a-time hash with a
// 64-bit accumulator.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "orvek/runtime/ArrayNatives.h"
#include "orvek/runtime/StringCore.h"

using namespace orvekrt;

namespace {

struct TString {
    OrvekString fValue{};
    explicit TString(const char* text) { StringInitChar(&fValue, text); }
    ~TString() { OrvekStringCleanUp(&fValue); }
    std::string Text() const { return StringText(&fValue); }
};

// Gives back the command's standard output. The exit status is not looked at, so a command that
// can't run shows only as an empty result, which the caller has to check for.
std::string ReadCommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    return out;
}

}  // namespace

TEST(StringCore, AppendsCopiesAndCompares) {
    TString a("abc");
    TString empty("");
    // An empty text holds no buffer at all, so code that reads the pointer must allow for null.
    EXPECT_EQ(empty.fValue.text, nullptr);
    StringAddAssignChar(&a.fValue, "de");
    // Source and target are the same string. Growing may move the buffer, so the append must not
    // read from the old place.
    StringAddAssign(&a.fValue, &a.fValue);
    EXPECT_EQ(a.Text(), "abcdeabcde");
    for (int i = 0; i < 200; ++i) StringAddAssignChar(&a.fValue, "x");
    EXPECT_EQ(a.fValue.length, 210u);
    EXPECT_GE(a.fValue.capacity, a.fValue.length);
    // Adding two strings without buffers has to work as well.
    OrvekString sum{};
    StringAdd(&sum, &empty.fValue, &empty.fValue);
    EXPECT_EQ(sum.length, 0u);
    OrvekStringCleanUp(&sum);
    TString b("abc");
    TString c("abd");
    EXPECT_FALSE(StringEq(&b.fValue, &c.fValue));
    EXPECT_TRUE(StringNeq(&b.fValue, &c.fValue));
    EXPECT_TRUE(StringEqualsText(&b.fValue, "abc"));
    EXPECT_FALSE(StringEqualsText(&b.fValue, "ab"));
    EXPECT_TRUE(StringEqualsText(&empty.fValue, ""));
    EXPECT_FALSE(StringEqualsText(&empty.fValue, "a"));
}

TEST(ArrayHashes, StringHashesAgreeWithAPythonTranscription) {
    const std::vector<std::string> texts = {
        "", "a", "abc", "Quillmoran", "h\xc3\xa9llo", "\x7f\x80\xff", "zzzzzzzzzzzz"};
    // Bytes above 127 count as negative, so 0x80 adds -128. The factors replace shift-and-add
    // steps: 1025 is 1 + 2^10, 9 is 1 + 2^3 and 32769 is 1 + 2^15. Only the last step cuts down to
    // 32 bits.
    std::string program = "import sys\n"
                          "def h(s):\n"
                          "    x = 0\n"
                          "    for b in s:\n"
                          "        b = b - 256 if b > 127 else b\n"
                          "        x = (x + b) % 2**64\n"
                          "        x = (x * 1025) % 2**64\n"
                          "        x ^= x >> 6\n"
                          "    x = (x * 9) % 2**64\n"
                          "    r = ((x ^ (x >> 11)) % 2**32) * 32769 % 2**32\n"
                          "    return r - 2**32 if r >= 2**31 else r\n"
                          "for line in sys.argv[1:]:\n"
                          "    print(h(bytes.fromhex(line)))\n";
    // The program sits between single quotes for the shell, so it must not contain one itself.
    std::string command = "/usr/bin/python3 -c '" + program + "'";
    for (const std::string& text : texts) {
        std::string hex = "x";  // keeps the empty text an argument
        char digits[3];
        for (unsigned char c : text) {
            std::snprintf(digits, sizeof digits, "%02x", c);
            hex += digits;
        }
        command += " " + hex;
    }
    // The leading marker is not hexadecimal: strip it in Python's view.
    command.replace(command.find("bytes.fromhex(line)"), 19, "bytes.fromhex(line[1:])");
    const std::string out = ReadCommand(command);
    std::string expected;
    for (const std::string& text : texts) {
        TString value(text.c_str());
        expected += std::to_string(HashString(&value.fValue)) + "\n";
    }
    // An empty output means Python did not run, which this tells apart from a wrong hash.
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out, expected);
}

TEST(ArrayHashes, NumberAndObjectHashes) {
    EXPECT_EQ(HashInt(-7), -7);
    // The hash is the float's bit pattern, 0x3FC00000 for 1.5.
    EXPECT_EQ(HashFloat(1.5f), 1069547520);
    EXPECT_EQ(HashFloat(-0.0f), INT32_MIN);
    // Both double results equal twice the low 32 bits of the value, modulo 2^32. For 0.1 the bits
    // are 0x3FB999999999999A, and doubling 0x9999999A leaves 0x33333334, which is 858993460.
    EXPECT_EQ(HashDouble(0.1), 858993460);
    EXPECT_EQ(HashDouble(1e300), 268495672);
    // The low 32 bits remain: 5000000001 - 4294967296 = 705032705.
    EXPECT_EQ(HashLong(5000000001LL), 705032705);
    int probe = 0;
    EXPECT_EQ(HashObject(&probe), int32_t(uint32_t(reinterpret_cast<uintptr_t>(&probe))));
}
