#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "base/Crc32.h"

namespace {

uint32_t ZlibCrc(uint32_t crc, const uint8_t* p, size_t n) { return uint32_t(crc32_z(crc, p, z_size_t(n))); }

// Both foldings, the 256-bit one where the processor has it and the 128-bit
// one every processor with carry-less multiplication takes.
using TCrc = uint32_t (*)(uint32_t, const void*, size_t);
const std::pair<const char*, TCrc> kCrcPaths[] = {{"Crc32", Crc32}, {"Crc32Narrow", Crc32Narrow}};

}  // namespace

// Every length up to 4096 at every offset of 16-byte alignment and from a
// start value of its own, against zlib: the folded bulk and the bytes zlib
// takes after it meet at every split.
TEST(Crc32, MatchesZlibAtEveryLengthAndAlignment) {
    for (const auto& [name, crc] : kCrcPaths) {
        std::mt19937 random(51);
        std::vector<uint8_t> bytes(4096 + 16);
        for (uint8_t& b : bytes) b = uint8_t(random());
        for (size_t length = 0; length <= 4096; ++length) {
            const size_t offset = length % 16;
            const uint32_t start = length % 3 == 0 ? 0u : uint32_t(random());
            ASSERT_EQ(crc(start, bytes.data() + offset, length), ZlibCrc(start, bytes.data() + offset, length))
                << name << " length " << length << " offset " << offset << " start " << start;
        }
        // All zeros and all ones, where a wrong constant may cancel out less
        // visibly than on random bytes.
        for (uint8_t fill : {uint8_t(0x00), uint8_t(0xFF)}) {
            std::vector<uint8_t> same(1000, fill);
            EXPECT_EQ(crc(0, same.data(), same.size()), ZlibCrc(0, same.data(), same.size())) << name;
        }
    }
    // The check value of the CRC-32 catalogue.
    const char* nine = "123456789";
    EXPECT_EQ(Crc32(0, nine, 9), 0xCBF43926u);
}

TEST(Crc32, LargeBuffersAndContinuedChecksumsMatchZlib) {
    std::mt19937 random(7);
    std::vector<uint8_t> bytes((size_t(16) << 20) + 7);
    for (uint8_t& b : bytes) b = uint8_t(random());
    const uint32_t whole = ZlibCrc(0, bytes.data(), bytes.size());
    for (const auto& [name, crc] : kCrcPaths) {
        EXPECT_EQ(crc(0, bytes.data(), bytes.size()), whole) << name;
        // Continued in uneven pieces, as a payload checked slice by slice.
        uint32_t continued = 0;
        size_t at = 0;
        for (size_t piece = 1; at < bytes.size(); piece = piece * 3 + 1) {
            const size_t n = std::min(piece, bytes.size() - at);
            continued = crc(continued, bytes.data() + at, n);
            at += n;
        }
        EXPECT_EQ(continued, whole) << name;
    }
}
