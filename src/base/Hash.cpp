/*
 * Implements Base64, SHA-1 and MD5, plus a big-endian read and a parser for texts such as
 * "1920x1080". Both digests run the same way: Update counts the bytes and passes them through
 * FeedBlocks, which calls the class's Block for each 64 bytes, and Final adds the closing padding
 * with FeedPadding before it writes the state out as bytes. Update may be called any number of
 * times, then Final once, since the padding stays mixed into the state. The Compute functions wrap
 * that sequence for a single buffer.
 */
#include "base/Hash.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char kHex[] = "0123456789abcdef";

// 6-bit value of a Base64 character, -1 for anything that ends the input.
int Base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// A negative length counts as empty; cast directly it would become a huge size_t.
size_t Len(int32_t length) { return length > 0 ? static_cast<size_t>(length) : 0; }

// n must lie in 1..31, as it does in the calls here; a shift by 32 would be undefined.
uint32_t Rol(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// out needs 2 * n + 1 characters. The high half of a byte comes first, so 0x3F gives "3f".
void ToHex(const uint8_t* digest, size_t n, char* out) {
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = kHex[digest[i] >> 4];
        out[2 * i + 1] = kHex[digest[i] & 0xF];
    }
    out[2 * n] = '\0';
}

// Runs bytes through a digest's 64-byte block buffer: whole blocks go
// straight from the input while the buffer is empty, the rest collects in it.
template <class BlockFn>
void FeedBlocks(uint8_t* buffer, size_t& used, const uint8_t* p, size_t length, BlockFn block) {
    // On entry and on return used is 0..63. With 60 bytes waiting and 100 more, 4 fill the buffer,
    // the next 64 are processed in place and 32 stay for later.
    while (length > 0) {
        if (used == 0 && length >= 64) {
            block(p);
            p += 64;
            length -= 64;
            continue;
        }
        size_t take = 64 - used < length ? 64 - used : length;
        std::memcpy(buffer + used, p, take);
        used += take;
        p += take;
        length -= take;
        if (used == 64) {
            block(buffer);
            used = 0;
        }
    }
}

// The closing padding both digests share: 0x80, zeros up to 56 bytes mod 64,
// then the message length in bits as 64 bits, in the digest's byte order.
template <class BlockFn>
void FeedPadding(uint8_t* buffer, size_t& used, uint64_t length, bool bigEndian, BlockFn block) {
    const uint64_t bits = length * 8;
    // The elements after 0x80 start as zero. The longest padding comes at used 56: 64 bytes plus 8
    // of length, which fills the array.
    uint8_t pad[72] = {0x80};
    // The padding and the 8 length bytes must end on a block. From 3 used bytes it takes 53 (3 +
    // 53 + 8 = 64); from 60 the length no longer fits, so it takes 60 and ends at 128.
    size_t padLen = (used < 56 ? 56 : 120) - used;
    for (int i = 0; i < 8; ++i) pad[padLen + i] = static_cast<uint8_t>(bits >> (bigEndian ? 56 - 8 * i : 8 * i));
    FeedBlocks(buffer, used, pad, padLen + 8, block);
}

}  // namespace

// ---------------------------------------------------------------- Base64

std::string Base64Encode(const void* bytes, int32_t length) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    size_t n = p ? Len(length) : 0;
    std::string out;
    out.reserve((n + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        // Three bytes form 24 bits, cut into four 6-bit indexes from the top: "Man" gives "TWFu".
        uint32_t v = (uint32_t{p[i]} << 16) | (uint32_t{p[i + 1]} << 8) | p[i + 2];
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += kBase64[v & 63];
    }
    if (n - i == 1) {
        // The 8 bits left are padded with zeros to two characters, so "M" gives "TQ==".
        uint32_t v = uint32_t{p[i]} << 16;
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += "==";
    } else if (n - i == 2) {
        uint32_t v = (uint32_t{p[i]} << 16) | (uint32_t{p[i + 1]} << 8);
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string Base64Decode(const std::string& text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    uint32_t acc = 0;
    int have = 0;  // characters in the current group
    for (unsigned char c : text) {
        int v = Base64Value(c);
        if (v < 0) break;  // "=", blanks, line breaks and any stray byte end it
        acc = (acc << 6) | static_cast<uint32_t>(v);
        if (++have == 4) {
            out += static_cast<char>(acc >> 16);
            out += static_cast<char>(acc >> 8);
            out += static_cast<char>(acc);
            acc = 0;
            have = 0;
        }
    }
    // A short last group: 2 characters give 1 byte, 3 give 2, 1 gives none.
    if (have == 2) {
        // 12 bits are held; the top 8 are the byte and the low 4 are dropped. "TQ" gives "M".
        out += static_cast<char>(acc >> 4);
    } else if (have == 3) {
        out += static_cast<char>(acc >> 10);
        out += static_cast<char>(acc >> 2);
    }
    return out;
}

// ---------------------------------------------------------------- SHA-1

TSha1::TSha1() : fState{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u} {}

// Reads exactly 64 bytes at p. Assembling words by shifts makes the result independent of the
// host's byte order and of p's alignment.
void TSha1::Block(const uint8_t* p) {
    uint32_t w[80];
    for (int i = 0; i < 16; ++i)
        w[i] =
            (uint32_t{p[4 * i]} << 24) | (uint32_t{p[4 * i + 1]} << 16) | (uint32_t{p[4 * i + 2]} << 8) | p[4 * i + 3];
    for (int i = 16; i < 80; ++i) w[i] = Rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = fState[0], b = fState[1], c = fState[2], d = fState[3], e = fState[4];
    // Four loops without a per-round branch: about twice as fast as one.
    auto step = [&](uint32_t f, uint32_t k, uint32_t wi) {
        // t is formed before the values move along, and f was worked out from the old b, c and d
        // in the call. Shifting from e back to a keeps a value from being overwritten early.
        uint32_t t = Rol(a, 5) + f + e + k + wi;
        e = d;
        d = c;
        c = Rol(b, 30);
        b = a;
        a = t;
    };
    for (int i = 0; i < 20; ++i) step((b & c) | (~b & d), 0x5A827999u, w[i]);
    for (int i = 20; i < 40; ++i) step(b ^ c ^ d, 0x6ED9EBA1u, w[i]);
    for (int i = 40; i < 60; ++i) step((b & c) | (b & d) | (c & d), 0x8F1BBCDCu, w[i]);
    for (int i = 60; i < 80; ++i) step(b ^ c ^ d, 0xCA62C1D6u, w[i]);
    // Added to the previous state, not stored over it, so the digest depends on every earlier
    // block.
    fState[0] += a;
    fState[1] += b;
    fState[2] += c;
    fState[3] += d;
    fState[4] += e;
}

void TSha1::Update(const void* bytes, size_t length) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    if (!p) return;
    // Counts message bytes only. Final feeds its padding past Update, so the count it encodes
    // stays untouched.
    fLength += length;
    FeedBlocks(fBuffer, fUsed, p, length, [this](const uint8_t* block) { Block(block); });
}

void TSha1::Final(uint8_t digest[20]) {
    // The full 64-bit bit count, so inputs of 512 MiB and more get the
    // standard digest too.
    FeedPadding(fBuffer, fUsed, fLength, true, [this](const uint8_t* block) { Block(block); });
    // High byte first: a word 0x67452301 is written as 67 45 23 01.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(fState[i] >> (24 - 8 * j));
}

void ComputeSha1(const void* bytes, int32_t length, uint8_t digest[20]) {
    TSha1 sha;
    sha.Update(bytes, Len(length));
    sha.Final(digest);
}

void Sha1ToHex(const uint8_t digest[20], char out[41]) { ToHex(digest, 20, out); }

// ---------------------------------------------------------------- MD5

namespace {

const uint32_t kMd5K[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
// Left rotation of each step, four amounts repeating within each group of 16.
const int kMd5S[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                       14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                       4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};

}  // namespace

TMd5::TMd5() : fState{0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u} {}

// Same contract as TSha1::Block, but the words are read low byte first.
void TMd5::Block(const uint8_t* p) {
    uint32_t m[16];
    for (int i = 0; i < 16; ++i)
        m[i] =
            p[4 * i] | (uint32_t{p[4 * i + 1]} << 8) | (uint32_t{p[4 * i + 2]} << 16) | (uint32_t{p[4 * i + 3]} << 24);
    uint32_t a = fState[0], b = fState[1], c = fState[2], d = fState[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            // The mask is modulo 16. The odd factors 5, 3 and 7 make each group of 16 steps use
            // every word once; steps 16 and 17 take words 1 and 6.
            g = (5 * i + 1) & 15;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) & 15;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) & 15;
        }
        // Saves the old d, which becomes a only after the old a has gone into the new b.
        uint32_t t = d;
        d = c;
        c = b;
        b = b + Rol(a + f + kMd5K[i] + m[g], kMd5S[i]);
        a = t;
    }
    fState[0] += a;
    fState[1] += b;
    fState[2] += c;
    fState[3] += d;
}

void TMd5::Update(const void* bytes, size_t length) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    if (!p) return;
    fLength += length;
    FeedBlocks(fBuffer, fUsed, p, length, [this](const uint8_t* block) { Block(block); });
}

void TMd5::Final(uint8_t digest[16]) {
    FeedPadding(fBuffer, fUsed, fLength, false, [this](const uint8_t* block) { Block(block); });
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(fState[i] >> (8 * j));
}

void ComputeMd5(const void* bytes, int32_t length, uint8_t digest[16]) {
    TMd5 md5;
    md5.Update(bytes, Len(length));
    md5.Final(digest);
}

// The caller owns the 33-byte buffer and releases it with free; a failed allocation returns null.
char* Md5ToHex(const uint8_t digest[16]) {
    char* out = static_cast<char*>(std::malloc(33));
    if (out) ToHex(digest, 16, out);
    return out;
}

// The result comes from Md5ToHex, so it has to be freed and can be null; Md5Hex returns a
// std::string instead.
char* Md5String(const void* bytes, int32_t length) {
    uint8_t digest[16];
    ComputeMd5(bytes, length, digest);
    return Md5ToHex(digest);
}

std::string Md5Hex(const void* bytes, int32_t length) {
    uint8_t digest[16];
    ComputeMd5(bytes, length, digest);
    char out[33];
    ToHex(digest, 16, out);
    return out;
}

// ---------------------------------------------------------------- others

uint32_t ReadU32BE(const void* bytes) {
    // bytes must point to at least four readable bytes; no alignment is needed.
    const auto* p = static_cast<const uint8_t*>(bytes);
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

namespace {

// Reads a run of decimal digits from pos; false when there is none or when
// its value does not fit an int.
bool ReadDigits(const std::wstring& text, size_t& pos, int& value) {
    size_t start = pos;
    int64_t v = 0;
    bool tooBig = false;
    while (pos < text.size() && text[pos] >= L'0' && text[pos] <= L'9') {
        v = v * 10 + (text[pos] - L'0');
        // Holding v at INT_MAX keeps the next multiplication within int64_t for any number of
        // digits; tooBig remembers that the value was lost.
        if (v > INT_MAX) {
            tooBig = true;
            v = INT_MAX;
        }
        ++pos;
    }
    if (pos == start || tooBig) return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace

// The whole text has to match: digits, a lower-case x, digits. "1920x1080" passes; a blank, a sign
// or a trailing character fails. Zero is accepted.
bool ParseResolution(const std::wstring& text, int& width, int& height) {
    size_t pos = 0;
    int w = 0, h = 0;
    if (!ReadDigits(text, pos, w)) return false;
    if (pos >= text.size() || text[pos] != L'x') return false;
    ++pos;
    if (!ReadDigits(text, pos, h) || pos != text.size()) return false;
    // Written only after everything matched, so a failed call leaves the caller's values
    // unchanged.
    width = w;
    height = h;
    return true;
}
