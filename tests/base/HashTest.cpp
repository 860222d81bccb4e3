#include "base/Hash.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The rest of a started command's output, trailing newline removed; the
// command is closed.
std::string ToolOutput(FILE* p) {
    std::string out;
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// Output of a coreutils command run on a file, trailing newline removed.
std::string RunTool(const std::string& command) { return ToolOutput(popen(command.c_str(), "r")); }

class TempFile {
public:
    explicit TempFile(const std::string& bytes) {
        char tmpl[] = "/tmp/qm-hash-XXXXXX";
        int fd = mkstemp(tmpl);
        if (fd >= 0) {
            fPath = tmpl;
            size_t done = 0;
            while (done < bytes.size()) {
                ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
                if (w <= 0) break;
                done += static_cast<size_t>(w);
            }
            close(fd);
        }
    }
    ~TempFile() {
        if (!fPath.empty()) unlink(fPath.c_str());
    }
    const std::string& Path() const { return fPath; }

private:
    std::string fPath;
};

std::string FirstField(const std::string& line) { return line.substr(0, line.find(' ')); }

// Lengths around the 55/56/64-byte padding edges plus random ones; contents
// random with plenty of zero bytes, or all zeros, or all 0xFF.
std::vector<std::string> Inputs() {
    std::mt19937 rng(20240611);
    std::vector<size_t> lengths = {0, 1, 2, 3, 4, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1000};
    for (int i = 0; i < 10; ++i) lengths.push_back(rng() % 5000);
    std::vector<std::string> inputs;
    for (size_t len : lengths) {
        std::string s(len, '\0');
        for (char& c : s) c = (rng() % 4 == 0) ? '\0' : static_cast<char>(rng());
        inputs.push_back(s);
    }
    inputs.push_back(std::string(777, '\0'));
    inputs.push_back(std::string(300, '\xFF'));
    return inputs;
}

TEST(Hash, DigestsAndBase64AgreeWithCoreutils) {
    for (const std::string& in : Inputs()) {
        TempFile file(in);
        ASSERT_FALSE(file.Path().empty());
        const int32_t len = static_cast<int32_t>(in.size());
        SCOPED_TRACE("length " + std::to_string(in.size()));

        char* md5 = Md5String(in.data(), len);
        ASSERT_NE(md5, nullptr);
        EXPECT_EQ(md5, FirstField(RunTool("md5sum '" + file.Path() + "'")));
        EXPECT_EQ(Md5Hex(in.data(), len), md5);
        std::free(md5);

        uint8_t sha[20];
        char shaHex[41];
        ComputeSha1(in.data(), len, sha);
        Sha1ToHex(sha, shaHex);
        EXPECT_EQ(shaHex, FirstField(RunTool("sha1sum '" + file.Path() + "'")));

        std::string b64 = RunTool("base64 -w0 '" + file.Path() + "'");
        EXPECT_EQ(Base64Encode(in.data(), len), b64);
        EXPECT_EQ(Base64Decode(b64), in);
    }
}

// Past 2^29 bytes the bit count no longer fits 32 bits.
TEST(Hash, Sha1CountsLengthsOf512MiBAndMoreIn64Bits) {
    const size_t total = (size_t{1} << 29) + 3;
    // sha1sum reads the zeros from a sparse file (no pipe to copy them
    // through) while the digest below is computed.
    char tmpl[] = "/tmp/qm-hash-XXXXXX";
    const int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    const std::string zerosFile = tmpl;
    const bool sized = ftruncate(fd, static_cast<off_t>(total)) == 0;
    close(fd);
    FILE* reference = sized ? popen(("sha1sum '" + zerosFile + "'").c_str(), "r") : nullptr;
    std::vector<uint8_t> zeros(1 << 20, 0);
    TSha1 sha;
    for (size_t done = 0; done < total;) {
        size_t n = std::min(zeros.size(), total - done);
        sha.Update(zeros.data(), n);
        done += n;
    }
    uint8_t digest[20];
    char hex[41];
    sha.Final(digest);
    Sha1ToHex(digest, hex);
    const std::string expected = ToolOutput(reference);
    unlink(zerosFile.c_str());
    ASSERT_TRUE(sized && reference) << "sha1sum could not be started";
    EXPECT_EQ(hex, FirstField(expected));
}

TEST(Hash, IncrementalDigestsMatchOneShotForAnySplit) {
    std::string in = "The quick brown fox jumps over the lazy dog, twice: ";
    in += in;
    in += std::string(100, '\0');
    uint8_t md5Whole[16], sha1Whole[20];
    ComputeMd5(in.data(), static_cast<int32_t>(in.size()), md5Whole);
    ComputeSha1(in.data(), static_cast<int32_t>(in.size()), sha1Whole);
    for (size_t split : {size_t{0}, size_t{1}, size_t{55}, size_t{64}, size_t{65}, in.size()}) {
        TMd5 md5;
        TSha1 sha1;
        md5.Update(in.data(), split);
        md5.Update(in.data() + split, in.size() - split);
        sha1.Update(in.data(), split);
        sha1.Update(in.data() + split, in.size() - split);
        uint8_t m[16], s[20];
        md5.Final(m);
        sha1.Final(s);
        EXPECT_EQ(0, memcmp(m, md5Whole, 16)) << split;
        EXPECT_EQ(0, memcmp(s, sha1Whole, 20)) << split;
    }
}

TEST(Base64, DecoderStopsAtPaddingOrFirstForeignCharacter) {
    struct Case {
        std::string text, bytes;
    };
    const Case cases[] = {
        {"SGVsbG8=", "Hello"},
        {"SGVs bG8=", "Hel"},     // a blank ends the input
        {"SGVs\r\nbG8=", "Hel"},  // so does a line break
        {"SGVsbG8", "Hello"},     // padding not needed
        {"SGVsbA", "Hell"},       // 2 characters of a group give 1 byte
        {"SGVsbB", "Hell"},       // bits past the last whole byte are dropped
        {"SGVsbGE", "Hella"},     // 3 give 2
        {"SGVsb", "Hel"},         // 1 gives nothing
        {"S", ""},
        {"", ""},
        {"!SGVs", ""},
        {"SGVsbG8=QUJD", "Hello"},  // nothing after the first "=" counts
        {"SGVs=bG8=", "Hel"},
        {"SGVs\xC3\xA9QUJD", "Hel"},
        {std::string("SGVs\0QUJD", 9), "Hel"},
        {"+/+/", "\xFB\xFF\xBF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
        EXPECT_EQ(Base64DecodeScript(c.text), c.bytes) << c.text;
    }
}

TEST(Base64, EncoderPadsToWholeGroups) {
    EXPECT_EQ(Base64Encode("Hell", 4), "SGVsbA==");
    EXPECT_EQ(Base64Encode("Hello", 5), "SGVsbG8=");
    EXPECT_EQ(Base64Encode("Hel", 3), "SGVs");
    EXPECT_EQ(Base64Encode("", 0), "");
    EXPECT_EQ(Base64Encode("abc", -5), "");
    EXPECT_EQ(Base64EncodeScript("\xFB\xFF\xBF", 3), "+/+/");
}

TEST(Hash, ReadU32BEAndParseResolution) {
    const uint8_t bytes[] = {0x00, 0x00, 0x01, 0x02, 0xFF};
    EXPECT_EQ(ReadU32BE(bytes), 258u);
    EXPECT_EQ(ReadU32BE2(bytes + 1), 0x000102FFu);

    struct Case {
        std::wstring text;
        bool ok;
        int width, height;
    };
    const Case cases[] = {
        {L"1920x1080", true, 1920, 1080},
        {L"0800x0600", true, 800, 600},
        {L"1x1", true, 1, 1},
        {L"2147483647x1", true, 2147483647, 1},
        {L"2147483648x1", false, 0, 0},  // does not fit an int
        {L"99999999999999999999x1", false, 0, 0},
        {L"1920X1080", false, 0, 0},
        {L"x1080", false, 0, 0},
        {L"1920x", false, 0, 0},
        {L"1920x1080p", false, 0, 0},
        {L" 1920x1080", false, 0, 0},
        {L"1920", false, 0, 0},
        {L"", false, 0, 0},
        {L"1920x-1080", false, 0, 0},
        {L"\uff11x1", false, 0, 0},  // full-width digits are not digits
    };
    for (const Case& c : cases) {
        int w = -7, h = -7;
        EXPECT_EQ(ParseResolution(c.text, w, h), c.ok);
        EXPECT_EQ(w, c.ok ? c.width : -7);
        EXPECT_EQ(h, c.ok ? c.height : -7);
    }
}

}  // namespace
