#pragma once
// The CRC-32 of zlib (and of PNG and gzip), continued over more bytes:
// Crc32(Crc32(0, a), b) is the checksum of a followed by b, as zlib's
// crc32_z answers. On processors with carry-less multiplication the bulk of
// a buffer is folded 64 bytes at a time (128 where it multiplies 256 bits at
// once), several times faster than zlib's tables; elsewhere zlib computes it.
#include <cstddef>
#include <cstdint>

uint32_t Crc32(uint32_t crc, const void* data, size_t length);

// The same without the 256-bit multiplication: what a processor that lacks
// it computes, for the tests of that path on any machine.
uint32_t Crc32Narrow(uint32_t crc, const void* data, size_t length);
