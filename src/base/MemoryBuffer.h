#pragma once
// The engine's growable byte buffer: appends of bytes, big-endian integers and
// UTF-8 text, zlib compression in place, and password scrambling (a XOR with
// the first 16 characters of the lower-case hex MD5 of the password).
#include <cstdint>
#include <cstring>
#include <string>

class TMemoryBuffer {
public:
    // Growth beyond what an append needs.
    static constexpr uint64_t kGrowthStep = 4u << 20;

    TMemoryBuffer() = default;
    ~TMemoryBuffer() { Free(); }
    TMemoryBuffer(const TMemoryBuffer&) = delete;
    TMemoryBuffer& operator=(const TMemoryBuffer&) = delete;
    TMemoryBuffer(TMemoryBuffer&& other) noexcept;
    TMemoryBuffer& operator=(TMemoryBuffer&& other) noexcept;

    void Free();
    // Grows the block to n bytes when it is smaller, keeping the contents.
    void Reserve(uint64_t n);
    // Room for n bytes with the contents discarded; length 0.
    void Allocate(uint64_t n);
    // As Allocate, for a large buffer that is filled and dropped again and
    // again (an inflated project): its block is taken from the one a buffer
    // allocated this way left behind when it was freed, which saves faulting
    // in and clearing fresh pages for every load. A block is kept only when
    // it is large, one at a time, and marked free to the kernel while kept.
    void AllocateReused(uint64_t n);
    void Clear() { fLength = 0; }

    uint8_t* GetData() { return fData; }
    const uint8_t* GetData() const { return fData; }
    uint64_t GetLength() const { return fLength; }
    uint64_t GetCapacity() const { return fCapacity; }
    // For callers that filled the block directly (n at most the capacity).
    void SetLength(uint64_t n) { fLength = n <= fCapacity ? n : fCapacity; }

    // Inline: writers call these per attribute and per character.
    void Append(const void* bytes, uint64_t n) {
        if (!fData || fLength + n > fCapacity) GrowFor(fLength + n);
        if (n) std::memcpy(fData + fLength, bytes, size_t(n));
        fLength += n;
    }
    void AppendByte(uint8_t value) {
        if (!fData || fLength >= fCapacity) GrowFor(fLength);
        fData[fLength++] = value;
    }
    void AppendU16BE(uint16_t value);
    void AppendU32BE(uint32_t value);
    void AppendCString(const char* text);
    void AppendUTF8(const std::wstring& text);
    // A big-endian 16-bit byte count, then the UTF-8 bytes. A text longer than
    // 65,535 bytes cannot be expressed: it is refused with a warning and
    // nothing is appended (answer false).
    bool AppendString16(const std::wstring& text);

    // zlib in place; on failure the contents stay as they were.
    bool Compress();
    // Inflates into at most size bytes.
    bool Decompress(unsigned size);
    // Inflates into target, leaving this buffer unchanged.
    bool DecompressInto(TMemoryBuffer& target, int size);

    // XOR with the password's key; counter (0 to 16) carries the key position
    // from one call to the next. An empty password changes nothing.
    bool Scramble(const std::wstring& password, int64_t* counter = nullptr);
    bool Unscramble(const std::wstring& password, int64_t* counter = nullptr) { return Scramble(password, counter); }

private:
    void GrowFor(uint64_t needed);

    uint8_t* fData = nullptr;
    uint64_t fLength = 0;
    uint64_t fCapacity = 0;
    // The block goes back to the kept one when freed (AllocateReused).
    bool fReused = false;
};

// The scramble key of a password: the first 16 characters of the lower-case
// hex MD5 of its UTF-8 bytes (up to the first zero byte).
std::string ScrambleKey(const std::wstring& password);
// XOR of n bytes with a key from ScrambleKey, from the key's first byte: what
// Scramble does without a counter, for bytes that live outside a buffer.
void ScrambleWithKey(uint8_t* data, uint64_t n, const std::string& key);

// Unscrambles (scrambles) the first 300 bytes of a file in place; false when
// the file cannot be opened or holds no byte.
bool UnscrambleFileHeader(const std::wstring& path, const std::wstring& password);
bool ScrambleFileHeader(const std::wstring& path, const std::wstring& password);
constexpr unsigned kScrambledHeaderSize = 300;
