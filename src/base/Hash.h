#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Byte-level helpers: Base64, SHA-1 and MD5 digests, big-endian reads and the
// "WIDTHxHEIGHT" resolution text. Lengths are 32-bit signed as the engine
// passes them; a negative length counts as 0. Nothing here logs or throws.

// Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string Base64Encode(const void* bytes, int32_t length);
// Decodes up to the first "=" or the first character outside the alphabet
// (so a blank or a line break ends the input). A last group of k < 4
// characters gives k - 1 bytes. Never fails.
std::string Base64Decode(const std::string& text);
// The scripts' base64 functions; the same coding.
inline std::string Base64EncodeScript(const void* bytes, int32_t length) { return Base64Encode(bytes, length); }
inline std::string Base64DecodeScript(const std::string& text) { return Base64Decode(text); }

// Incremental SHA-1 (FIPS 180-1) with a full 64-bit message length.
class TSha1 {
public:
    TSha1();
    void Update(const void* bytes, size_t length);
    void Final(uint8_t digest[20]);

private:
    void Block(const uint8_t* p);
    uint32_t fState[5];
    uint64_t fLength = 0;  // bytes so far
    uint8_t fBuffer[64];
    size_t fUsed = 0;
};

// Incremental MD5 (RFC 1321).
class TMd5 {
public:
    TMd5();
    void Update(const void* bytes, size_t length);
    void Final(uint8_t digest[16]);

private:
    void Block(const uint8_t* p);
    uint32_t fState[4];
    uint64_t fLength = 0;
    uint8_t fBuffer[64];
    size_t fUsed = 0;
};

void ComputeSha1(const void* bytes, int32_t length, uint8_t digest[20]);
// 40 lower-case hex digits and a terminating zero into out.
void Sha1ToHex(const uint8_t digest[20], char out[41]);

void ComputeMd5(const void* bytes, int32_t length, uint8_t digest[16]);
// Lower-case hex MD5 of all length bytes (zero bytes included) as a newly
// allocated zero-terminated string; release it with free().
char* Md5String(const void* bytes, int32_t length);
// 32 lower-case hex digits as a newly allocated string; release with free().
char* Md5ToHex(const uint8_t digest[16]);
// The same as Md5String without the manual release.
std::string Md5Hex(const void* bytes, int32_t length);

// Unsigned 32-bit value of 4 bytes, the first most significant.
uint32_t ReadU32BE(const void* bytes);
inline uint32_t ReadU32BE2(const void* bytes) { return ReadU32BE(bytes); }

// "1920x1080" (decimal digits, a lower-case x, decimal digits, nothing else).
// On false the outputs are untouched; a number above INT32_MAX is refused.
bool ParseResolution(const std::wstring& text, int& width, int& height);
