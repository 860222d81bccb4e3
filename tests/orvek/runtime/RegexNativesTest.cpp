// Subjects that are not UTF-8 never reach the matcher: a differential run
// against Python's strict UTF-8 decoder over byte strings made of the edge
// bytes of the encoding (lead bytes, continuations, surrogates, overlong and
// out-of-range forms). A valid subject matches "any character", an invalid
// one matches nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>
#include <random>
#include <string>
#include <vector>

#include "orvek/runtime/NativeTestSupport.h"
#include "orvek/runtime/RegexNatives.h"
#include "orvek/semantic/ScriptObject.h"

namespace {

using orvektest::TestString;

TEST(RegexNatives, OnlySubjectsPythonDecodesAsUtf8AreMatched) {
    const unsigned char edges[] = {0x41, 0x7F, 0x80, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xEF,
                                   0xF0, 0xF4, 0xF5, 0xFF, 0x9F, 0xA0, 0x8F, 0x90, 0xA5, 0x00};
    std::mt19937 random(62);
    std::vector<std::string> subjects;
    for (int i = 0; i < 3000; ++i) {
        std::string s;
        const int length = 1 + int(random() % 5);
        for (int k = 0; k < length; ++k) s += char(edges[random() % sizeof(edges)]);
        subjects.push_back(s);
    }
    char path[] = "/tmp/orvekutf8XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        std::ofstream out(path);
        for (const std::string& s : subjects) {
            for (unsigned char c : s) out << std::hex << int(c) / 16 << int(c) % 16;
            out << "\n";
        }
    }
    const std::string script = "import sys\nfor line in open(sys.argv[1]):\n    b = bytes.fromhex(line.strip())\n"
                               "    try:\n        b.decode('utf-8')\n        print(1)\n    except UnicodeDecodeError:\n"
                               "        print(0)\n";
    FILE* python = popen(("python3 -c \"" + script + "\" " + path).c_str(), "r");
    ASSERT_NE(python, nullptr);
    std::vector<int> valid;
    for (int v; std::fscanf(python, "%d", &v) == 1;) valid.push_back(v);
    pclose(python);
    unlink(path);
    ASSERT_EQ(valid.size(), subjects.size());

    TestString pattern("(?s)."), none("");
    void* any = orvekrt::RegexInit(pattern, none);
    ASSERT_NE(any, nullptr);
    int validCount = 0;
    for (size_t i = 0; i < subjects.size(); ++i) {
        TestString subject(subjects[i]);
        // A zero byte is a character like any other: the matcher takes the
        // subject's length, not its terminator. (The same text again in the
        // same place would go on after its match: the empty text between
        // starts each subject afresh.)
        EXPECT_EQ(orvekrt::RegexMatch(any, subject), valid[i] == 1) << i;
        orvekrt::RegexMatch(any, none);
        validCount += valid[i];
    }
    EXPECT_GT(validCount, 100);
    EXPECT_LT(validCount, 2900);
    ScriptObjectRelease(any);
}

}  // namespace
