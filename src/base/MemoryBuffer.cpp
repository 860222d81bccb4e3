#include "base/MemoryBuffer.h"

#include <sys/mman.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "base/BaseFile.h"
#include "base/Hash.h"
#include "base/Log.h"
#include "base/Utf8.h"

namespace {

// Buffers this large (a project's text, an inflated payload) are offered to
// the kernel as huge pages: filling one otherwise takes a page fault per
// 4 KiB, which on a virtual machine costs about as much as the reading.
constexpr uint64_t kHugeBufferBytes = uint64_t(8) << 20;

void AdviseHugePages(void* block, uint64_t n) {
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + uintptr_t(n)) & ~(kHugePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);  // advice only
#else
    (void)block;
    (void)n;
#endif
}

void* GrowBlock(void* block, uint64_t n) {
    void* grown = std::realloc(block, size_t(n ? n : 1));
    if (!grown) throw std::bad_alloc();
    if (n >= kHugeBufferBytes) AdviseHugePages(grown, n);
    return grown;
}

// A new block of at least a huge page starts on a huge page boundary and is
// offered as huge pages: one from malloc starts anywhere, and what lies in
// front of its first boundary is then filled 4 KiB at a time. Reading a
// project file of a few megabytes into fresh memory took three to four times
// as long in 4 KiB pages as in a huge page (the first load in a process
// finds no memory mapped yet).
constexpr uint64_t kAlignedBlockBytes = uint64_t(2) << 20;

void* NewBlock(uint64_t n) {
    if (n < kAlignedBlockBytes) return GrowBlock(nullptr, n);
    void* block = nullptr;
    if (posix_memalign(&block, size_t(kAlignedBlockBytes), size_t(n)) != 0 || !block) throw std::bad_alloc();
    AdviseHugePages(block, n);
    return block;
}

// The one large block kept between uses by buffers allocated with
// AllocateReused. Larger blocks than this are freed rather than kept.
constexpr uint64_t kMaxKeptBlockBytes = uint64_t(1) << 30;

struct TKeptBlock {
    std::mutex mutex;
    void* block = nullptr;
    uint64_t capacity = 0;
};

TKeptBlock& KeptBlock() {
    static TKeptBlock* kept = new TKeptBlock;  // outlives every buffer
    return *kept;
}

// Takes the kept block when it holds at least n bytes.
void* TakeKeptBlock(uint64_t n, uint64_t& capacity) {
    TKeptBlock& kept = KeptBlock();
    std::lock_guard<std::mutex> lock(kept.mutex);
    if (!kept.block || kept.capacity < n) return nullptr;
    void* block = kept.block;
    capacity = kept.capacity;
    kept.block = nullptr;
    kept.capacity = 0;
    return block;
}

// Keeps a block (the larger one when one is kept already); answers whether
// it was kept, else the caller frees it.
bool KeepBlock(void* block, uint64_t capacity) {
    if (!block || capacity < kHugeBufferBytes || capacity > kMaxKeptBlockBytes) return false;
    TKeptBlock& kept = KeptBlock();
    void* dropped = nullptr;
    {
        std::lock_guard<std::mutex> lock(kept.mutex);
        if (kept.block && kept.capacity >= capacity) return false;
        dropped = kept.block;
        kept.block = block;
        kept.capacity = capacity;
    }
    std::free(dropped);
#ifdef MADV_FREE
    // Whole pages only; advice, so its answer does not matter. Under memory
    // pressure the kernel takes the pages back, else the next use finds them
    // mapped.
    const uintptr_t page = uintptr_t(4096);
    const uintptr_t at = reinterpret_cast<uintptr_t>(block);
    const uintptr_t begin = (at + page - 1) & ~(page - 1);
    const uintptr_t end = (at + uintptr_t(capacity)) & ~(page - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_FREE);
#endif
    return true;
}

// Deflate cannot expand data by more than about 1032 to 1, so a size claimed
// beyond that (a corrupt or hostile header) is never allocated in full.
uint64_t InflateRoom(uint64_t sourceLength, uint64_t claimed) {
    uint64_t most = sourceLength * 1040 + 4096;
    return claimed < most ? claimed : most;
}

}  // namespace

TMemoryBuffer::TMemoryBuffer(TMemoryBuffer&& other) noexcept
    : fData(other.fData),
      fLength(other.fLength),
      fCapacity(other.fCapacity),
      fReused(other.fReused) {
    other.fData = nullptr;
    other.fLength = other.fCapacity = 0;
    other.fReused = false;
}

TMemoryBuffer& TMemoryBuffer::operator=(TMemoryBuffer&& other) noexcept {
    if (this != &other) {
        Free();
        fData = other.fData;
        fLength = other.fLength;
        fCapacity = other.fCapacity;
        fReused = other.fReused;
        other.fData = nullptr;
        other.fLength = other.fCapacity = 0;
        other.fReused = false;
    }
    return *this;
}

void TMemoryBuffer::Free() {
    if (!fReused || !KeepBlock(fData, fCapacity)) std::free(fData);
    fData = nullptr;
    fLength = fCapacity = 0;
    fReused = false;
}

void TMemoryBuffer::Reserve(uint64_t n) {
    if (fData && fCapacity >= n) return;
    // realloc lets large blocks grow by remapping pages, so repeated growth
    // does not copy the contents every time.
    fData = static_cast<uint8_t*>(fData ? GrowBlock(fData, n) : NewBlock(n));
    fCapacity = n;
}

void TMemoryBuffer::Allocate(uint64_t n) {
    if (!fData || fCapacity < n) {
        Free();
        fData = static_cast<uint8_t*>(NewBlock(n));
        fCapacity = n;
    }
    fLength = 0;
}

void TMemoryBuffer::AllocateReused(uint64_t n) {
    if (fData && fCapacity >= n) {
        fLength = 0;
        return;
    }
    Free();
    uint64_t capacity = 0;
    if (void* kept = TakeKeptBlock(n, capacity)) {
        fData = static_cast<uint8_t*>(kept);
        fCapacity = capacity;
    } else {
        fData = static_cast<uint8_t*>(NewBlock(n));
        fCapacity = n;
    }
    fReused = true;
    fLength = 0;
}

void TMemoryBuffer::GrowFor(uint64_t needed) { Reserve(needed + kGrowthStep); }

void TMemoryBuffer::AppendU16BE(uint16_t value) {
    if (!fData || fLength + 2 >= fCapacity) GrowFor(fLength);
    fData[fLength++] = uint8_t(value >> 8);
    fData[fLength++] = uint8_t(value);
}

void TMemoryBuffer::AppendU32BE(uint32_t value) {
    if (!fData || fLength + 4 >= fCapacity) GrowFor(fLength);
    fData[fLength++] = uint8_t(value >> 24);
    fData[fLength++] = uint8_t(value >> 16);
    fData[fLength++] = uint8_t(value >> 8);
    fData[fLength++] = uint8_t(value);
}

void TMemoryBuffer::AppendCString(const char* text) {
    if (text) Append(text, std::strlen(text));
}

void TMemoryBuffer::AppendUTF8(const std::wstring& text) {
    std::string utf8 = ToUTF8(text);
    Append(utf8.data(), std::strlen(utf8.c_str()));
}

bool TMemoryBuffer::AppendString16(const std::wstring& text) {
    std::string utf8 = ToUTF8(text);
    size_t n = std::strlen(utf8.c_str());
    if (n > 0xFFFF) {
        if (LogLevel > 0)
            LogMessage(
                1, L"TMemoryBuffer::AppendString16: a text of %lld bytes is too long for a 16-bit length; not written",
                int64_t(n));
        return false;
    }
    AppendU16BE(uint16_t(n));
    Append(utf8.data(), n);
    return true;
}

bool TMemoryBuffer::Compress() {
    if (fLength > 0xFFFFFFFFull) {
        if (LogLevel >= 0)
            LogMessage(0, L"TMemoryBuffer::Compress failed (srclen: %lld, destlen: %d)", int64_t(fLength), 0);
        return false;
    }
    uint32_t source = uint32_t(fLength);
    uLong bound = uLong(double(source) * 1.001) + 12;
    auto* block = static_cast<uint8_t*>(std::malloc(bound));
    if (!block) throw std::bad_alloc();
    uLongf produced = bound;
    int rc = compress(block, &produced, fData ? fData : block, source);
    if (rc != Z_OK) {
        if (LogLevel >= 0)
            LogMessage(0, L"TMemoryBuffer::Compress failed (srclen: %d, destlen: %d)", int(source), int(bound));
        std::free(block);
        return false;
    }
    std::free(fData);
    fData = block;
    fLength = produced;
    fCapacity = bound;
    return true;
}

bool TMemoryBuffer::Decompress(unsigned size) {
    uint64_t room = InflateRoom(fLength, size);
    auto* block = static_cast<uint8_t*>(std::malloc(size_t(room ? room : 1)));
    if (!block) throw std::bad_alloc();
    uLongf produced = uLongf(room);
    int rc = fData ? uncompress(block, &produced, fData, uLong(fLength)) : Z_DATA_ERROR;
    if (rc != Z_OK) {
        if (LogLevel >= 0)
            LogMessage(0, L"TMemoryBuffer::Deompress failed (srclen: %d, destlen: %d)", int(fLength), int(size));
        std::free(block);
        return false;
    }
    std::free(fData);
    fData = block;
    fLength = produced;
    fCapacity = room;
    return true;
}

bool TMemoryBuffer::DecompressInto(TMemoryBuffer& target, int size) {
    if (size < 0 || !fData) {
        if (LogLevel >= 0)
            LogMessage(0, L"TMemoryBuffer::Decompress failed (srclen: %d, destlen: %d)", int(fLength), size);
        return false;
    }
    uint64_t room = InflateRoom(fLength, uint64_t(size));
    if (!target.fData || target.fCapacity < room) {
        target.Free();
        target.fData = static_cast<uint8_t*>(NewBlock(room));
        target.fCapacity = room;
    }
    uLongf produced = uLongf(room);
    int rc = uncompress(target.fData, &produced, fData, uLong(fLength));
    if (rc != Z_OK) {
        if (LogLevel >= 0)
            LogMessage(0, L"TMemoryBuffer::Decompress failed (srclen: %d, destlen: %d)", int(fLength), size);
        return false;
    }
    target.fLength = produced;
    return true;
}

std::string ScrambleKey(const std::wstring& password) {
    std::string utf8 = ToUTF8(password);
    size_t n = std::strlen(utf8.c_str());
    char* hex = Md5String(utf8.data(), int(n));
    std::string key = hex ? std::string(hex, 16) : std::string(16, '0');
    std::free(hex);
    return key;
}

void ScrambleWithKey(uint8_t* data, uint64_t n, const std::string& key) {
    for (uint64_t i = 0; i < n; ++i) data[i] ^= uint8_t(key[i & 15]);
}

bool TMemoryBuffer::Scramble(const std::wstring& password, int64_t* counter) {
    if (password.empty()) return true;
    std::string key = ScrambleKey(password);
    if (!counter) {
        ScrambleWithKey(fData, fLength, key);
        return true;
    }
    // A counter beyond 16 is outside what callers use; it starts a new cycle.
    int64_t c = counter ? *counter : 0;
    if (c < 0 || c > 16) c = 16;
    size_t j = 0;
    for (uint64_t i = 0; i < fLength; ++i) {
        if (c == 16) j = 0;
        fData[i] ^= uint8_t(key[j]);
        c = (c == 16 ? 0 : c) + 1;
        ++j;
    }
    if (counter) *counter = c;
    return true;
}

static bool TransformFileHeader(const std::wstring& path, const std::wstring& password) {
    TBaseFile file;
    if (!file.Open(path, 3)) return false;
    uint8_t head[kScrambledHeaderSize];
    unsigned got = file.Read(head, sizeof head);
    if (got == 0) {
        file.Close();
        return false;
    }
    TMemoryBuffer buffer;
    buffer.Append(head, got);
    buffer.Scramble(password, nullptr);
    file.Seek(0, 0);
    file.Write(buffer.GetData(), got);
    file.Flush();
    file.Close();
    return true;
}

bool UnscrambleFileHeader(const std::wstring& path, const std::wstring& password) {
    return TransformFileHeader(path, password);
}

bool ScrambleFileHeader(const std::wstring& path, const std::wstring& password) {
    return TransformFileHeader(path, password);
}
