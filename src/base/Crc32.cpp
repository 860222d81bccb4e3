#include "base/Crc32.h"

#include <zlib.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QM_CRC32_FOLD 1
#endif

namespace {

#ifdef QM_CRC32_FOLD

// Below this the folding's set-up costs more than it saves.
constexpr size_t kFoldedLeast = 64;

// 128 bits of state folded 128 bits on, onto the next 128 bits.
[[gnu::target("pclmul,sse4.1")]] inline __m128i Fold128(__m128i x, __m128i next, __m128i k3k4) {
    const __m128i low = _mm_clmulepi64_si128(x, k3k4, 0x00);
    const __m128i high = _mm_clmulepi64_si128(x, k3k4, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, next), low);
}

// The four lanes of 128 bits folded on through the rest of length bytes (a
// multiple of 16) at p, 512 bits at a time, then 128, and reduced to the
// 32-bit bit-reflected CRC state (not inverted) by Barrett's method. The
// constants are those of the polynomial 0x04C11DB7 bit-reflected:
// x^(4*128+32), x^(4*128-32), x^(128+32), x^(128-32), x^64 modulo P, P
// itself and floor(x^64 / P).
[[gnu::target("pclmul,sse4.1")]] uint32_t FoldLanes(const uint8_t* p, size_t length, __m128i x1, __m128i x2, __m128i x3,
                                                    __m128i x4) {
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    // Four lanes of 128 bits, each folded 512 bits on.
    while (length >= 64) {
        x1 = Fold128(x1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), k1k2);
        x2 = Fold128(x2, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)), k1k2);
        x3 = Fold128(x3, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)), k1k2);
        x4 = Fold128(x4, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)), k1k2);
        p += 64;
        length -= 64;
    }
    // The lanes folded into one, then the rest 128 bits at a time.
    x1 = Fold128(x1, x2, k3k4);
    x1 = Fold128(x1, x3, k3k4);
    x1 = Fold128(x1, x4, k3k4);
    while (length >= 16) {
        x1 = Fold128(x1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), k3k4);
        p += 16;
        length -= 16;
    }
    // 128 bits to 64, then to 32 + 64 for the reduction.
    x2 = _mm_clmulepi64_si128(x1, k3k4, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_and_si128(x1, low32);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, k5, 0x00), x2);
    // Barrett reduction.
    x2 = _mm_and_si128(x1, low32);
    x2 = _mm_clmulepi64_si128(x2, poly, 0x10);
    x2 = _mm_and_si128(x2, low32);
    x2 = _mm_clmulepi64_si128(x2, poly, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    return uint32_t(_mm_extract_epi32(x1, 1));
}

// Folds length bytes (at least 64, a multiple of 16) into the bit-reflected
// CRC state crc (not inverted).
[[gnu::target("pclmul,sse4.1")]] uint32_t Fold(const uint8_t* p, size_t length, uint32_t crc) {
    __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(int(crc)));
    return FoldLanes(p + 64, length - 64, x1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)));
}

// Below this the wide folding's set-up costs more than it saves.
constexpr size_t kWideFoldedLeast = 256;

// Two lanes of 128 bits folded on, each onto the 128 bits at next.
[[gnu::target("vpclmulqdq,avx2")]] inline __m256i Fold256(__m256i y, const uint8_t* next, __m256i k) {
    const __m256i low = _mm256_clmulepi64_epi128(y, k, 0x00);
    const __m256i high = _mm256_clmulepi64_epi128(y, k, 0x11);
    return _mm256_xor_si256(_mm256_xor_si256(high, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(next))), low);
}

// Fold for at least kWideFoldedLeast bytes with 256-bit carry-less
// multiplication: eight lanes of 128 bits, each folded 1024 bits on (the
// constants x^(8*128+32) and x^(8*128-32) modulo P, bit-reflected), twice
// the bytes per multiplication of the 128-bit form, whose throughput bounds
// it. The lanes then go into four, folded 512 bits onto the next four.
[[gnu::target("vpclmulqdq,avx2,pclmul,sse4.1")]] uint32_t FoldWide(const uint8_t* p, size_t length, uint32_t crc) {
    const __m256i k = _mm256_set_epi64x(0x014a7fe880, 0x01e88ef372, 0x014a7fe880, 0x01e88ef372);
    __m256i y1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i y2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    __m256i y3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 64));
    __m256i y4 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 96));
    y1 = _mm256_xor_si256(y1, _mm256_setr_epi32(int(crc), 0, 0, 0, 0, 0, 0, 0));
    p += 128;
    length -= 128;
    while (length >= 128) {
        y1 = Fold256(y1, p, k);
        y2 = Fold256(y2, p + 32, k);
        y3 = Fold256(y3, p + 64, k);
        y4 = Fold256(y4, p + 96, k);
        p += 128;
        length -= 128;
    }
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i x1 = Fold128(_mm256_castsi256_si128(y1), _mm256_castsi256_si128(y3), k1k2);
    const __m128i x2 = Fold128(_mm256_extracti128_si256(y1, 1), _mm256_extracti128_si256(y3, 1), k1k2);
    const __m128i x3 = Fold128(_mm256_castsi256_si128(y2), _mm256_castsi256_si128(y4), k1k2);
    const __m128i x4 = Fold128(_mm256_extracti128_si256(y2, 1), _mm256_extracti128_si256(y4, 1), k1k2);
    return FoldLanes(p, length, x1, x2, x3, x4);
}

bool CanFold() {
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return can;
}

bool CanFoldWide() {
    static const bool can = CanFold() && __builtin_cpu_supports("vpclmulqdq") && __builtin_cpu_supports("avx2");
    return can;
}

#endif

uint32_t Crc32Of(uint32_t crc, const void* data, size_t length, [[maybe_unused]] bool wide) {
    const auto* p = static_cast<const uint8_t*>(data);
#ifdef QM_CRC32_FOLD
    if (length >= kFoldedLeast && CanFold()) {
        const size_t folded = length & ~size_t(15);
        crc = wide && folded >= kWideFoldedLeast && CanFoldWide() ? ~FoldWide(p, folded, ~crc) : ~Fold(p, folded, ~crc);
        p += folded;
        length -= folded;
    }
#endif
    if (length == 0) return crc;
    return uint32_t(crc32_z(crc, p, z_size_t(length)));
}

}  // namespace

uint32_t Crc32(uint32_t crc, const void* data, size_t length) { return Crc32Of(crc, data, length, true); }

uint32_t Crc32Narrow(uint32_t crc, const void* data, size_t length) { return Crc32Of(crc, data, length, false); }
