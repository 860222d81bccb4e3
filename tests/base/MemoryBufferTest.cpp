/*
 * Checks how TMemoryBuffer gets, grows and hands on its block, how it appends integers and texts,
 * and how it compresses and scrambles its contents, then the scrambling of a file's head. Tests
 * fill buffers with repeatable bytes from Pattern and compare the contents as strings through
 * Bytes. Capacity is tested beside length, because it shows whether a block was kept, grown or
 * reused. Compress, Decompress and Scramble work in place, so a test that needs the earlier bytes
 * keeps its own copy.
 */
#include "base/MemoryBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "FileTestSupport.h"
#include "base/Hash.h"

namespace {

// Copied by length, so zero bytes inside the contents are compared too.
std::string Bytes(const TMemoryBuffer& b) {
    return std::string(reinterpret_cast<const char*>(b.GetData()), size_t(b.GetLength()));
}

void Fill(TMemoryBuffer& b, const std::string& bytes) {
    b.Clear();
    b.Append(bytes.data(), bytes.size());
}

// A generator with a fixed seed: each run gets the same bytes, and a shorter pattern is the start
// of a longer one. The unsigned product wraps by design.
std::string Pattern(size_t n) {
    std::string s(n, '\0');
    uint32_t x = 12345;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a short period, so the byte is taken from
        // bits 16 to 23.
        c = char(x >> 16);
    }
    return s;
}

TEST(MemoryBuffer, AppendsGrowByTheFixedStep) {
    TMemoryBuffer b;
    EXPECT_EQ(b.GetData(), nullptr);
    b.AppendByte(7);
    EXPECT_EQ(b.GetLength(), 1u);
    // One byte needs less than a step, so the capacity is a single step. The 5 MiB chunk below
    // exceeds a step and gets its own size plus one, 9 MiB.
    EXPECT_EQ(b.GetCapacity(), 4194304u);

    TMemoryBuffer big;
    std::string chunk(5 << 20, 'x');
    big.Append(chunk.data(), chunk.size());
    EXPECT_EQ(big.GetCapacity(), chunk.size() + TMemoryBuffer::kGrowthStep);
    big.AppendByte(1);  // fits: no growth
    EXPECT_EQ(big.GetCapacity(), chunk.size() + TMemoryBuffer::kGrowthStep);

    b.Clear();
    EXPECT_EQ(b.GetLength(), 0u);
    EXPECT_EQ(b.GetCapacity(), 4194304u);  // the block is kept
    b.Free();
    EXPECT_EQ(b.GetCapacity(), 0u);
    EXPECT_EQ(b.GetData(), nullptr);
}

TEST(MemoryBuffer, GrowthKeepsTheContents) {
    TMemoryBuffer b;
    std::string expected;
    std::string piece = Pattern(1000);
    for (int i = 0; i < 9000; ++i) {  // passes the 4 MiB step twice
        b.Append(piece.data(), piece.size());
        expected += piece;
    }
    EXPECT_EQ(Bytes(b), expected);

    b.Reserve(100);  // never shrinks
    EXPECT_EQ(Bytes(b), expected);
    // Unlike Reserve, Allocate drops the contents; like it, it keeps a block that is already
    // larger than asked for.
    b.Allocate(10);
    EXPECT_EQ(b.GetLength(), 0u);
    EXPECT_GE(b.GetCapacity(), expected.size());
}

// A large block made afresh, whichever way, starts on a huge page boundary
// (else its first megabytes fill 4 KiB at a time), and grows on keeping its
// bytes.
TEST(MemoryBuffer, FreshLargeBlocksStartOnAHugePageBoundary) {
    // 2.5 MiB, more than one huge page of 2 MiB.
    constexpr uint64_t kLarge = (uint64_t(5) << 20) / 2;
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    TMemoryBuffer allocated, reserved, appended, inflated;
    allocated.Allocate(kLarge);
    reserved.Reserve(kLarge);
    const std::string pattern = Pattern(size_t(kLarge));
    appended.Append(pattern.data(), pattern.size());
    TMemoryBuffer packed;
    packed.Append(pattern.data(), pattern.size());
    ASSERT_TRUE(packed.Compress());
    ASSERT_TRUE(packed.DecompressInto(inflated, int(kLarge)));
    for (const TMemoryBuffer* b : {&allocated, &reserved, &appended, &inflated}) {
        ASSERT_NE(b->GetData(), nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b->GetData()) % kHugePage, 0u);
        EXPECT_GE(b->GetCapacity(), kLarge);
    }
    EXPECT_EQ(Bytes(inflated), pattern);
    // Asks for 10 MiB after the buffer was filled, so the contents must survive the growth.
    appended.Reserve(kLarge * 4);
    EXPECT_EQ(Bytes(appended), pattern);
}

TEST(MemoryBuffer, BigEndianIntegersAndTexts) {
    TMemoryBuffer b;
    // 258 is 0x00000102, so the bytes are 00 00 01 02, the highest first.
    b.AppendU32BE(258);
    b.AppendU16BE(0xABCD);
    b.AppendByte(0xFF);
    // The length is given because the text starts with a zero byte, which would otherwise end it.
    EXPECT_EQ(Bytes(b), std::string("\x00\x00\x01\x02\xAB\xCD\xFF", 7));

    b.Clear();
    EXPECT_TRUE(b.AppendString16(L"abc"));
    EXPECT_EQ(Bytes(b), std::string("\x00\x03"
                                    "abc",
                                    5));

    b.Clear();
    b.AppendString16(L"\u00e9");  // the count is of UTF-8 bytes
    // Neither this call nor AppendCString writes a count or a terminator: the result is 2 count
    // bytes, 2 for the é, 5 for the second text and 3 for "end", 12 in all.
    b.AppendUTF8(L"x\u20acy");
    b.AppendCString("end");
    EXPECT_EQ(Bytes(b), std::string("\x00\x02\xc3\xa9x\xe2\x82\xacyend", 12));
}

TEST(MemoryBuffer, AppendString16RefusesTextsTooLongForItsCount) {
    TMemoryBuffer b;
    b.AppendByte(1);
    // 65,535 is the largest length a 16-bit count can hold.
    EXPECT_TRUE(b.AppendString16(std::wstring(65535, L'a')));
    EXPECT_EQ(b.GetLength(), 1u + 2u + 65535u);
    uint64_t before = b.GetLength();
    LogCapture log;
    EXPECT_FALSE(b.AppendString16(std::wstring(65536, L'a')));
    EXPECT_TRUE(log.Contains("AppendString16: a text of 65536 bytes is too long")) << log.Text();
    EXPECT_FALSE(b.AppendString16(std::wstring(40000, L'\u00e9')));  // 80,000 bytes
    // A refused text leaves nothing behind, not even its count.
    EXPECT_EQ(b.GetLength(), before);
}

TEST(MemoryBuffer, CompressUsesTheSpecifiedBound) {
    const std::pair<size_t, uint64_t> cases[] = {{100, 112}, {0, 12}, {1000, 1012}};
    for (const auto& [n, bound] : cases) {
        TMemoryBuffer b;
        std::string data = Pattern(n);
        b.Append(data.data(), data.size());
        ASSERT_TRUE(b.Compress()) << n;
        // For these sizes the bound is the source length plus 12. The block keeps that capacity
        // however small the compressed data turns out.
        EXPECT_EQ(b.GetCapacity(), bound) << n;
        // The argument is an upper limit, not the exact size, so ten bytes too many do no harm.
        // The empty buffer must make the round trip as well.
        ASSERT_TRUE(b.Decompress(unsigned(n + 10)));
        EXPECT_EQ(Bytes(b), data);
    }
}

TEST(MemoryBuffer, CompressionRoundTrips) {
    // The run of 200,000 equal bytes is what lets the result come out smaller than the source.
    std::string data = Pattern(300000) + std::string(200000, 'z');
    TMemoryBuffer b;
    b.Append(data.data(), data.size());
    ASSERT_TRUE(b.Compress());
    EXPECT_LT(b.GetLength(), data.size());
    std::string compressed = Bytes(b);

    TMemoryBuffer target;
    // This byte must be gone afterwards: DecompressInto replaces the target's contents and doesn't
    // append to them.
    target.AppendByte(9);
    ASSERT_TRUE(b.DecompressInto(target, int(data.size())));
    EXPECT_EQ(Bytes(target), data);
    EXPECT_EQ(Bytes(b), compressed);  // the source is unchanged

    ASSERT_TRUE(b.Decompress(unsigned(data.size())));
    EXPECT_EQ(Bytes(b), data);
    EXPECT_EQ(b.GetCapacity(), data.size());
}

TEST(MemoryBuffer, FailedDecompressionLeavesTheContents) {
    std::string data = Pattern(5000);
    TMemoryBuffer b;
    b.Append(data.data(), data.size());
    ASSERT_TRUE(b.Compress());
    std::string compressed = Bytes(b);

    LogCapture log;
    // One byte less than the 5,000 the data needs.
    EXPECT_FALSE(b.Decompress(4999));  // too small
    EXPECT_EQ(Bytes(b), compressed);
    EXPECT_TRUE(log.Contains("TMemoryBuffer::Deompress failed (srclen: " + std::to_string(compressed.size()) +
                             ", destlen: 4999)"))
        << log.Text();

    std::string corrupt = compressed;
    // One changed byte in the middle keeps the length. The limit of 10,000 below leaves ample
    // room, so the failure comes from the damage and not from the size.
    corrupt[corrupt.size() / 2] ^= 0x55;
    Fill(b, corrupt);
    EXPECT_FALSE(b.Decompress(10000));
    EXPECT_EQ(Bytes(b), corrupt);

    TMemoryBuffer target;
    EXPECT_FALSE(b.DecompressInto(target, 10000));
    EXPECT_FALSE(b.DecompressInto(target, -1));
    EXPECT_EQ(target.GetLength(), 0u);
}

TEST(MemoryBuffer, ClaimedSizesFromHeadersAreNotAllocatedBlindly) {
    std::string data = Pattern(1000);
    TMemoryBuffer b;
    b.Append(data.data(), data.size());
    ASSERT_TRUE(b.Compress());
    // A header claiming almost 4 GiB for a few hundred compressed bytes.
    ASSERT_TRUE(b.Decompress(0xFFFFFFF0u));
    EXPECT_EQ(Bytes(b), data);
    EXPECT_LT(b.GetCapacity(), uint64_t(16) << 20);
}

TEST(MemoryBuffer, ReusedLargeBlocksPassFromOneBufferToTheNext) {
    constexpr uint64_t kLarge = uint64_t(24) << 20;
    const uint8_t* first = nullptr;
    {
        TMemoryBuffer a;
        a.AllocateReused(kLarge);
        // Kept to compare addresses; once the owner is gone, nothing may be read through it.
        first = a.GetData();
        std::memset(a.GetData(), 0x5A, size_t(kLarge));
        // Moved, the buffer still gives its block back when it goes.
        TMemoryBuffer moved(std::move(a));
    }
    {
        TMemoryBuffer b;
        // Half the size is enough to get the kept block, which is handed over whole; hence a
        // capacity of the full 24 MiB.
        b.AllocateReused(kLarge / 2);
        EXPECT_EQ(b.GetData(), first);
        EXPECT_EQ(b.GetLength(), 0u);
        EXPECT_GE(b.GetCapacity(), kLarge);
        // Taken, the block is no longer kept: another buffer gets its own.
        TMemoryBuffer c;
        c.AllocateReused(kLarge / 2);
        EXPECT_NE(c.GetData(), first);
        // A buffer allocated the plain way frees its block.
        TMemoryBuffer plain;
        plain.Allocate(kLarge);
    }
    // More than the kept block holds: a fresh block, the kept one stays.
    TMemoryBuffer larger;
    larger.AllocateReused(kLarge * 2);
    EXPECT_NE(larger.GetData(), first);
    TMemoryBuffer again;
    again.AllocateReused(kLarge);
    // Locals go in reverse order, so b gave this block back after c had gone. The larger request
    // didn't use it up.
    EXPECT_EQ(again.GetData(), first);
}

TEST(MemoryBuffer, ScrambleKeyIsTheStartOfTheMd5Hex) {
    EXPECT_EQ(ScrambleKey(L"secret"), Md5Hex("secret", 6).substr(0, 16));
    TMemoryBuffer b;
    // Zero XOR key is the key, so scrambled zeros show which key byte was used at each place.
    std::string zeros(20, '\0');
    b.Append(zeros.data(), zeros.size());
    b.Scramble(L"secret");
    std::string key = ScrambleKey(L"secret");
    std::string expected = key + key.substr(0, 4);  // byte i XOR key[i mod 16]
    EXPECT_EQ(Bytes(b), expected);
}

TEST(MemoryBuffer, ScrambleIsItsOwnInverseAndEmptyPasswordsChangeNothing) {
    std::string data = Pattern(1000);
    TMemoryBuffer b;
    b.Append(data.data(), data.size());
    int64_t counter = 0;
    // An empty password counts as success, but neither the bytes nor the counter move.
    EXPECT_TRUE(b.Scramble(L"", &counter));
    EXPECT_EQ(Bytes(b), data);
    EXPECT_EQ(counter, 0);
    b.Scramble(L"pw");
    EXPECT_NE(Bytes(b), data);
    b.Unscramble(L"pw");
    EXPECT_EQ(Bytes(b), data);
}

TEST(MemoryBuffer, CarriedCounterRestartsTheKeyEachCall) {
    std::string data = Pattern(20);
    TMemoryBuffer whole;
    whole.Append(data.data(), 20);
    whole.Scramble(L"pw");

    // Scrambles the same 20 bytes as two buffers that share a counter, split after the given
    // number of bytes.
    auto pieces = [&](size_t first) {
        TMemoryBuffer a, c;
        a.Append(data.data(), first);
        c.Append(data.data() + first, 20 - first);
        int64_t counter = 0;
        a.Scramble(L"pw", &counter);
        c.Scramble(L"pw", &counter);
        return Bytes(a) + Bytes(c);
    };
    // After 16 bytes an unbroken run is back at the key's start too, so the split leaves no trace.
    EXPECT_EQ(pieces(16), Bytes(whole));
    // After 10 bytes the second call begins at key[0], where the unbroken run would use key[10].
    EXPECT_NE(pieces(10), Bytes(whole));

    // A call that starts with counter c goes back to the key's start after
    // 16 - c bytes.
    std::string zeros(8, '\0');
    TMemoryBuffer z;
    z.Append(zeros.data(), zeros.size());
    int64_t counter = 13;
    z.Scramble(L"pw", &counter);
    std::string key = ScrambleKey(L"pw");
    // From counter 13, three bytes reach 16 and use key[0] to key[2]; then the key restarts for
    // the other five. The counter ends at 21 mod 16 = 5.
    EXPECT_EQ(Bytes(z), key.substr(0, 3) + key.substr(0, 5));
    EXPECT_EQ(counter, 5);
}

TEST(ScrambledFileHead, ChangesAtMostTheFirst300Bytes) {
    ScopedTempDir tmp;
    std::string small = Pattern(100), large = Pattern(1000);
    WriteBytes(tmp.OS("small"), small);
    WriteBytes(tmp.OS("large"), large);

    // Shorter than 300 bytes, this file is changed from end to end and keeps its size.
    ASSERT_TRUE(ScrambleFileHeader(tmp.Engine("small"), L"movie"));
    std::string s = ReadBytes(tmp.OS("small"));
    ASSERT_EQ(s.size(), 100u);
    // The key consists of hex digits, whose codes aren't zero, so XOR changes each byte.
    for (size_t i = 0; i < 100; ++i) EXPECT_NE(s[i], small[i]) << i;

    ASSERT_TRUE(ScrambleFileHeader(tmp.Engine("large"), L"movie"));
    std::string l = ReadBytes(tmp.OS("large"));
    ASSERT_EQ(l.size(), 1000u);
    EXPECT_EQ(l.substr(300), large.substr(300));
    EXPECT_NE(l.substr(0, 300), large.substr(0, 300));

    ASSERT_TRUE(UnscrambleFileHeader(tmp.Engine("large"), L"movie"));
    EXPECT_EQ(ReadBytes(tmp.OS("large")), large);

    WriteBytes(tmp.OS("empty"), "");
    // A file with no bytes to work on is reported as a failure, like one that doesn't exist.
    EXPECT_FALSE(UnscrambleFileHeader(tmp.Engine("empty"), L"movie"));
    EXPECT_FALSE(UnscrambleFileHeader(tmp.Engine("missing"), L"movie"));
}

}  // namespace
