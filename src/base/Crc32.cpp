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

// Folds length bytes (at least 64, a multiple of 16) into the bit-reflected
// CRC state crc (not inverted), by carry-less multiplication with powers of x
// modulo the CRC-32 polynomial, and reduces the result to 32 bits by
// Barrett's method. The constants are those of the polynomial 0x04C11DB7
// bit-reflected: x^(4*128+32), x^(4*128-32), x^(128+32), x^(128-32), x^64
// modulo P, P itself and floor(x^64 / P).
[[gnu::target("pclmul,sse4.1")]] uint32_t Fold(const uint8_t* p, size_t length, uint32_t crc) {
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);

    __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    __m128i x3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    __m128i x4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
    x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(int(crc)));
    p += 64;
    length -= 64;
    // Four lanes of 128 bits, each folded 512 bits on.
    while (length >= 64) {
        const __m128i x5 = _mm_clmulepi64_si128(x1, k1k2, 0x00);
        const __m128i x6 = _mm_clmulepi64_si128(x2, k1k2, 0x00);
        const __m128i x7 = _mm_clmulepi64_si128(x3, k1k2, 0x00);
        const __m128i x8 = _mm_clmulepi64_si128(x4, k1k2, 0x00);
        x1 = _mm_clmulepi64_si128(x1, k1k2, 0x11);
        x2 = _mm_clmulepi64_si128(x2, k1k2, 0x11);
        x3 = _mm_clmulepi64_si128(x3, k1k2, 0x11);
        x4 = _mm_clmulepi64_si128(x4, k1k2, 0x11);
        x1 = _mm_xor_si128(_mm_xor_si128(x1, x5), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        x2 = _mm_xor_si128(_mm_xor_si128(x2, x6), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)));
        x3 = _mm_xor_si128(_mm_xor_si128(x3, x7), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)));
        x4 = _mm_xor_si128(_mm_xor_si128(x4, x8), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)));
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

bool CanFold() {
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return can;
}

#endif

}  // namespace

uint32_t Crc32(uint32_t crc, const void* data, size_t length) {
    const auto* p = static_cast<const uint8_t*>(data);
#ifdef QM_CRC32_FOLD
    if (length >= kFoldedLeast && CanFold()) {
        const size_t folded = length & ~size_t(15);
        crc = ~Fold(p, folded, ~crc);
        p += folded;
        length -= folded;
    }
#endif
    if (length == 0) return crc;
    return uint32_t(crc32_z(crc, p, z_size_t(length)));
}
