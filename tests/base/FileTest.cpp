/*
 * Exercises file reading, writing and copying on real files in a temporary folder, with plain byte
 * helpers as the independent reference. Most tests open a window inside a larger container and
 * check that positions, lengths and reads stay relative to that window. The rest cover the
 * compress-and-scramble round trip, entry names and flags, and the detection and version rules of
 * the qzt variant.
 */
#include "base/File.h"

#include <gtest/gtest.h>

#include "FileTestSupport.h"

namespace {

std::string Numbered(size_t n) {
    std::string s(n, '\0');
    // The factor 31 is odd, so the pattern repeats only after 256 bytes and a read that starts a
    // few bytes off yields different content.
    for (size_t i = 0; i < n; ++i) s[i] = char(i * 31 + 7);
    return s;
}

std::string Bytes(const TMemoryBuffer& b) {
    return std::string(reinterpret_cast<const char*>(b.GetData()), size_t(b.GetLength()));
}

class RangedFile : public ::testing::Test {
protected:
    void SetUp() override {
        content = Numbered(300);
        WriteBytes(tmp.OS("container.bin"), content);
    }
    ScopedTempDir tmp;
    std::string content;
};

TEST_F(RangedFile, AnEntryReadsLikeAWholeFile) {
    TFile f;
    // The window covers container bytes 100 to 109; every position below counts from its start,
    // not from the start of the file.
    ASSERT_TRUE(f.OpenEntry(tmp.Engine("container.bin"), L"pw", 100, 10));
    EXPECT_EQ(f.GetPassword(), L"pw");
    EXPECT_EQ(f.GetLength(), 10);
    EXPECT_FALSE(f.Eof());
    char buf[64];
    EXPECT_EQ(f.Read(buf, 64), 10u);
    EXPECT_EQ(std::string(buf, 10), content.substr(100, 10));
    EXPECT_EQ(f.Read(buf, 64), 0u);
    EXPECT_TRUE(f.Eof());

    // With origin 2 the offset is subtracted from the end: 10 - 4 = 6, so the next byte is
    // content[100 + 6].
    EXPECT_TRUE(f.Seek(4, 2));  // back from the range's end
    EXPECT_EQ(f.GetBytesDone(), 6);
    uint8_t b;
    ASSERT_TRUE(f.ReadByte(&b));
    EXPECT_EQ(char(b), content[106]);

    // From position 2 the 16-bit read takes content[102] and [103], and the 32-bit read takes
    // [104] to [107]. That leaves 108 and 109, too few for another 32-bit value even though the
    // container itself goes on.
    ASSERT_TRUE(f.Seek(2, 0));
    uint16_t u16;
    uint32_t u32;
    ASSERT_TRUE(f.ReadU16BE(&u16));
    EXPECT_EQ(u16, uint16_t(uint8_t(content[102]) << 8 | uint8_t(content[103])));
    ASSERT_TRUE(f.ReadU32BE(&u32));
    EXPECT_EQ(uint8_t(u32 >> 24), uint8_t(content[104]));
    EXPECT_FALSE(f.ReadU32BE(&u32));  // only 2 bytes left in the range
    f.Close();
    EXPECT_FALSE(f.Seek(0, 0));
    EXPECT_EQ(f.GetBytesDone(), 0);
}

TEST_F(RangedFile, ReadAllRespectsRangeAndMaximum) {
    TFile f;
    ASSERT_TRUE(f.OpenEntry(tmp.Engine("container.bin"), L"", 50, 20));
    TMemoryBuffer buffer;
    // A maximum of 8 cuts the read short; the maximum of 0 further down means no limit. The second
    // result is 20 bytes, not 28, because ReadAll replaces what the buffer held.
    EXPECT_EQ(f.ReadAll(buffer, 8), 8u);
    EXPECT_EQ(Bytes(buffer), content.substr(50, 8));

    ASSERT_TRUE(f.Seek(0, 0));
    EXPECT_EQ(f.ReadAll(buffer, 0), 20u);
    EXPECT_EQ(Bytes(buffer), content.substr(50, 20));
    EXPECT_TRUE(f.Eof());

    TFile whole;
    // The name differs in case from the file on disk, so opening must find it regardless of case.
    ASSERT_TRUE(whole.OpenRead(tmp.Engine("CONTAINER.bin")));
    EXPECT_EQ(whole.ReadAll(buffer), 300u);
    EXPECT_EQ(Bytes(buffer), content);
}

TEST_F(RangedFile, ReadAllCrossesChunkBoundaries) {
    // Two full chunks plus a partial one make the read loop run past both boundaries. HEAD and
    // TAIL surround the window, so a read that strays outside it changes the result.
    std::string big = Numbered(TFile::kChunkSize * 2 + 12345);
    WriteBytes(tmp.OS("big.bin"), "HEAD" + big + "TAIL");
    TFile f;
    ASSERT_TRUE(f.OpenEntry(tmp.Engine("big.bin"), L"", 4, int(big.size())));
    TMemoryBuffer buffer;
    EXPECT_EQ(f.ReadAll(buffer), big.size());
    EXPECT_TRUE(Bytes(buffer) == big);
    EXPECT_EQ(f.GetBytesDone(), int64_t(big.size()));
}

TEST_F(RangedFile, RangesOutsideTheFileAreRefused) {
    TFile f;
    // 290 + 20 = 310 passes the end of the 300-byte file. The last check of this test uses 290 +
    // 10 = 300, which ends exactly there and is accepted.
    EXPECT_FALSE(f.OpenEntry(tmp.Engine("container.bin"), L"", 290, 20));
    EXPECT_FALSE(f.OpenEntry(tmp.Engine("container.bin"), L"", -1, 5));
    EXPECT_FALSE(f.OpenEntry(tmp.Engine("container.bin"), L"", 0, -5));
    EXPECT_EQ(f.GetState(), TFile::kClosed);
    EXPECT_FALSE(f.OpenEntry(tmp.Engine("missing.bin"), L"", 0, 1));
    EXPECT_FALSE(f.OpenRead(tmp.Engine("missing.bin")));
    EXPECT_TRUE(f.OpenEntry(tmp.Engine("container.bin"), L"", 290, 10));
}

TEST_F(RangedFile, CopyToWritesTheRangeOnly) {
    TFile f;
    ASSERT_TRUE(f.OpenEntry(tmp.Engine("container.bin"), L"", 7, 93));
    char skip[5];
    // Moves the position to 5 first, to show that CopyTo still writes all 93 bytes from the start
    // of the window.
    f.Read(skip, 5);
    ASSERT_TRUE(f.CopyTo(tmp.Engine("copy.bin")));
    EXPECT_EQ(ReadBytes(tmp.OS("copy.bin")), content.substr(7, 93));
    EXPECT_FALSE(f.CopyTo(tmp.Engine("no\\such\\folder\\copy.bin")));
}

TEST_F(RangedFile, WriteBufferCompressesThenScrambles) {
    std::string data(5000, 'a');
    TMemoryBuffer buffer;
    buffer.Append(data.data(), data.size());
    TFile out;
    ASSERT_TRUE(out.OpenWrite(tmp.Engine("out.bin")));
    EXPECT_EQ(out.GetLength(), -1);
    int stored = -1;
    // stored receives the size after compression, which is what lands on disk, not the 5000 bytes
    // put in.
    ASSERT_TRUE(out.WriteBuffer(buffer, L"pw", TFile::kCompressed | TFile::kScrambled, &stored));
    EXPECT_EQ(out.GetBytesDone(), stored);
    out.Close();

    std::string written = ReadBytes(tmp.OS("out.bin"));
    ASSERT_EQ(int(written.size()), stored);
    TMemoryBuffer back;
    back.Append(written.data(), written.size());
    // The steps are undone in reverse order: the data was scrambled last, so it must be
    // unscrambled before it can be decompressed. Decompress is given the original size.
    back.Unscramble(L"pw");
    ASSERT_TRUE(back.Decompress(unsigned(data.size())));
    EXPECT_EQ(Bytes(back), data);
}

TEST(FileNames, EntryPathsAreNormalizedAndFlagsReadBack) {
    TFile f;
    f.SetEntryPath(L"pictures/a.png");
    EXPECT_EQ(f.GetName(), L"pictures\\a.png");
    f.SetFlags(TFile::kCompressed | TFile::kHeadScrambled | TFile::kChunked);
    EXPECT_TRUE(f.IsCompressed());
    EXPECT_FALSE(f.IsScrambled());
    EXPECT_TRUE(f.IsHeadScrambled());
    EXPECT_TRUE(f.IsChunked());
}

TEST(QztFile, DetectsTheBinaryMagicAndRewinds) {
    ScopedTempDir tmp;
    // The two files without the magic fail differently: one has other leading bytes, the other
    // ends after two. In each case the position must return to 0, so that a later reader sees the
    // file from its first byte.
    WriteBytes(tmp.OS("bin.qzt"), "QBIN\x01\x02");
    WriteBytes(tmp.OS("xml.qzt"), "<?xml version=\"1.0\"?>");
    WriteBytes(tmp.OS("short.qzt"), "QB");

    TQztFile bin;
    ASSERT_TRUE(bin.OpenRead(tmp.Engine("bin.qzt")));
    bin.DetectBinary();
    EXPECT_TRUE(bin.IsBinary());
    EXPECT_EQ(bin.GetBytesDone(), 0);
    char first;
    ASSERT_EQ(bin.Read(&first, 1), 1u);
    EXPECT_EQ(first, 'Q');

    for (const char* name : {"xml.qzt", "short.qzt"}) {
        TQztFile other;
        ASSERT_TRUE(other.OpenRead(tmp.Engine(name)));
        other.DetectBinary();
        EXPECT_FALSE(other.IsBinary()) << name;
        EXPECT_EQ(other.GetBytesDone(), 0);
    }
}

TEST(QztFile, VersionRanges) {
    TQztFile f;
    EXPECT_TRUE(f.IsVersionInRange(-1, -1));  // never set: admitted by -1
    EXPECT_FALSE(f.IsVersionInRange(0, -1));
    // A file not open for writing is tested by the first number, here 7. The lower bound is
    // inclusive and the upper exclusive, so 3 to 7 fails and 7 to 8 passes; -1 as upper bound
    // means no limit.
    f.SetVersions(7, 5);
    EXPECT_TRUE(f.IsVersionInRange(3, -1));
    EXPECT_FALSE(f.IsVersionInRange(3, 7));
    EXPECT_TRUE(f.IsVersionInRange(7, 8));
    f.SetVersions(5, 9);
    EXPECT_FALSE(f.IsVersionInRange(3, 5));

    ScopedTempDir tmp;
    ASSERT_TRUE(f.OpenWrite(tmp.Engine("w.qzt")));  // writing tests the write version
    EXPECT_TRUE(f.IsVersionInRange(9, 10));
    EXPECT_FALSE(f.IsVersionInRange(3, 9));
    f.SetSavegame(true);
    EXPECT_TRUE(f.IsSavegame());
}

}  // namespace
