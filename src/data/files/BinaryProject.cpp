#include "base/Path.h"
#include "base/TaskThreads.h"
#include "data/files/BinaryProject.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <compare>
#include <type_traits>
#include <unordered_map>
#include <cstring>
#include <iterator>
#include <system_error>
#include <thread>

#include "base/BaseFile.h"
#include "base/Crc32.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "data/files/ProjectLoader.h"
#include "data/files/ProjectWriting.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/Table.h"
#include "data/files/XMLNames.h"
#include "data/files/XMLWriter.h"

namespace {

// Token codes. Each token is its code, then its operands.
enum : uint8_t {
    kOpBegin = 0x01,        // nameId
    kOpBeginParent = 0x02,  // nameId
    kOpWideText = 0x03,     // nameId, string
    kOpBool = 0x04,         // nameId, u8 0|1
    kOpFloat = 0x05,        // nameId, f32
    kOpInt = 0x06,          // nameId, i32
    kOpText = 0x07,         // nameId, string
    kOpClose = 0x08,        // u8 children 0|1
    kOpEnd = 0x09,          // nameId
    kOpBoolList = 0x0A,     // nameId, u32 bits, words
    kOpTextList = 0x0B,     // nameId, u32 n, n x (string text, string path, i32 language)
    kOpFloatList = 0x0C,    // nameId, u32 n, n x f32
    kOpIntList = 0x0D,      // nameId, u32 n, n x i32
    kOpPointList = 0x0E,    // nameId, u32 n, n x (i32 x, i32 y)
    kOpPathList = 0x0F,     // nameId, u32 n, n x string
    kOpSpriteList = 0x10,   // nameId, u32 n, n x sprite
    kOpRectList = 0x11,     // nameId, u32 n, n x (i32 x, y, width, height)
    kOpSprite = 0x12,       // nameId, sprite
    kOpRect = 0x13,         // nameId, i32 x, y, width, height
    kOpPoint = 0x14,        // nameId, i32 x, y
    kOpPath = 0x15,         // nameId, string
    kOpBeginNamed = 0x16,   // string
    kOpSchemaBegin = 0x30,  // u32 entries
    kOpSchemaTable = 0x31,  // i32 tableId, i32 tableNameId, i32 objectNameId, u32 n, n x (i32 field, u8 type)
    kOpSchemaEnd = 0x32,
};
// The writer cuts the tokens into chunks of about this many bytes where
// runs of whole objects of one table fit, and ends chunks holding anything
// else once they have the smaller size.
constexpr uint64_t kQbinChunkBytes = uint64_t(512) << 10;
constexpr uint64_t kQbinMixedChunkBytes = uint64_t(128) << 10;
// Smallest encoded sprite: two empty strings, x, y, pause and the flags.
constexpr size_t kMinSpriteBytes = 4 + 4 + 4 + 4 + 4 + 1;
// A zlib stream cannot inflate by more than about 1032 to 1.
constexpr uint64_t kMaxInflateRatio = 1100;
static_assert(kMaxQbinPayload < (uint64_t(1) << 31), "payload sizes leave room for the stopped bit");

void PutU32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

uint32_t GetU32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// A bounds-checked cursor over the tokens. Over tokens still inflating
// (source given) it waits for the bytes it reads to be final; a read that
// the inflate never makes final fails as one past the end does.
class TCursor {
public:
    TCursor(const uint8_t* data, size_t size, size_t offset, TQbinTokens* source = nullptr)
        : fData(data),
          fSize(size),
          fReady(source ? 0 : size),
          fPos(offset),
          fSource(source) {}

    bool AtEnd() const { return fPos >= fSize; }
    // A hint to have the bytes a few tokens ahead fetched meanwhile.
    void Prefetch() const { __builtin_prefetch(fData + fPos + 512); }
    size_t Position() const { return fPos; }
    // What is left by the declared size, final or not.
    size_t Left() const { return fSize - fPos; }
    // The bytes from here that are final so far, and how many.
    const uint8_t* Final(size_t& n) const {
        n = fReady > fPos ? fReady - fPos : 0;
        return fData + fPos;
    }
    // Goes on at a later token (bytes another reader found final).
    void JumpTo(size_t position) { fPos = std::min(position, fSize); }
    [[gnu::always_inline]] bool U8(uint8_t& v) {
        if (!Have(1)) return false;
        v = fData[fPos++];
        return true;
    }
    [[gnu::always_inline]] bool U32(uint32_t& v) {
        if (!Have(4)) return false;
        v = GetU32(fData + fPos);
        fPos += 4;
        return true;
    }
    [[gnu::always_inline]] bool I32(int32_t& v) {
        uint32_t u = 0;
        if (!U32(u)) return false;
        v = int32_t(u);
        return true;
    }
    [[gnu::always_inline]] bool F32(float& v) {
        uint32_t u = 0;
        if (!U32(u)) return false;
        std::memcpy(&v, &u, sizeof v);
        return true;
    }
    [[gnu::always_inline]] bool Flag(bool& v) {
        uint8_t b = 0;
        if (!U8(b) || b > 1) return false;
        v = b != 0;
        return true;
    }
    // A string's bytes stay in the tokens.
    [[gnu::always_inline]] bool String(const char*& text, size_t& length) {
        uint32_t n = 0;
        // Have answers no more than is left.
        if (!U32(n) || !Have(n)) return false;
        text = reinterpret_cast<const char*>(fData + fPos);
        length = n;
        fPos += n;
        return true;
    }
    // With room, the text goes into the memory it answers where it fits
    // (as Sprite's do), else into a buffer of its own.
    template <typename Room> [[gnu::always_inline]] bool Counted(TCountedString& out, Room&& room) {
        const char* text = nullptr;
        size_t length = 0;
        if (!String(text, length)) return false;
        if (char* at = nullptr; RoomFor(text, text + length, room, at))
            out.AssignRangeAt(text, text + length, at);
        else
            out.AssignRange(text, text + length);
        return true;
    }
    bool Counted(TCountedString& out) { return Counted(out, NoRoom); }
    // A count of elements of at least elementBytes each that must fit what
    // is left, checked before anything is allocated for them.
    bool Count(uint32_t& n, size_t elementBytes) {
        if (!U32(n)) return false;
        return uint64_t(n) * elementBytes <= Left();
    }
    // With room, the texts go into the memory it answers where they fit.
    template <typename Room> [[gnu::always_inline]] bool Sprite(TSprite& sprite, Room&& room) {
        const char* path = nullptr;
        const char* name = nullptr;
        size_t pathLength = 0, nameLength = 0;
        // The position, pause and flags taken at once.
        const uint8_t* fixed = nullptr;
        if (!String(path, pathLength) || !String(name, nameLength) || !(fixed = Take(4 + 4 + 4 + 1))) return false;
        auto place = [&](const char* first, size_t length, bool isPath) __attribute__((always_inline)) {
            const char* end = first + length;
            if (char* at = nullptr; RoomFor(first, end, room, at)) {
                isPath ? sprite.PlacePath(first, end, at) : sprite.PlaceName(first, end, at);
                return;
            }
            TCountedString text;
            text.AssignRange(first, end);
            isPath ? sprite.SetPath(std::move(text)) : sprite.SetName(std::move(text));
        };
        place(path, pathLength, true);
        place(name, nameLength, false);
        sprite.SetPosition(TPoint(int32_t(GetU32(fixed)), int32_t(GetU32(fixed + 4))));
        sprite.SetPause(int32_t(GetU32(fixed + 8)));
        sprite.SetFlags(fixed[12]);
        return true;
    }
    bool Sprite(TSprite& sprite) { return Sprite(sprite, NoRoom); }
    // The room of a read that has none.
    static char* NoRoom(size_t) { return nullptr; }
    // Passing over what a sink does not need decoded, checked as reading it
    // would check it.
    bool Skip(size_t n) {
        if (!Have(n)) return false;
        fPos += n;
        return true;
    }
    // The next n bytes, passed over; null when they are not there.
    [[gnu::always_inline]] const uint8_t* Take(size_t n) {
        if (!Have(n)) return nullptr;
        const uint8_t* p = fData + fPos;
        fPos += n;
        return p;
    }
    bool SkipString() {
        const char* text = nullptr;
        size_t length = 0;
        return String(text, length);
    }
    bool SkipSprite() { return SkipString() && SkipString() && Skip(4 + 4 + 4 + 1); }
    // A list of elements of exactly elementBytes each.
    bool SkipFixedList(size_t elementBytes) {
        uint32_t n = 0;
        return Count(n, elementBytes) && Skip(size_t(n) * elementBytes);
    }
    // A list of elements of at least elementBytes each, passed by skip.
    template <typename SkipOne> bool SkipList(size_t elementBytes, SkipOne skip) {
        uint32_t n = 0;
        if (!Count(n, elementBytes)) return false;
        for (uint32_t i = 0; i < n; ++i)
            if (!skip()) return false;
        return true;
    }
    // Their bytes taken at once.
    bool Rect(TRect& r) {
        const uint8_t* p = Take(16);
        if (!p) return false;
        r = TRect(int32_t(GetU32(p)), int32_t(GetU32(p + 4)), int32_t(GetU32(p + 8)), int32_t(GetU32(p + 12)));
        return true;
    }
    bool Point(TPoint& point) {
        const uint8_t* p = Take(8);
        if (!p) return false;
        point = TPoint(int32_t(GetU32(p)), int32_t(GetU32(p + 4)));
        return true;
    }

private:
    // Where a text's bytes [first, end) go (at): the memory room answers
    // for them, none for the empty text, which takes no memory and is placed
    // there too; false for a buffer of the text's own.
    template <typename Room> static bool RoomFor(const char* first, const char* end, Room& room, char*& at) {
        const size_t bytes = TCountedString::RangeBytes(first, end);
        at = bytes ? room(bytes) : nullptr;
        return at || !bytes;
    }
    // Whether the next n bytes are there (and final).
    [[gnu::always_inline]] bool Have(size_t n) { return __builtin_expect(fPos + n <= fReady, 1) || Refill(n); }
    __attribute__((noinline)) bool Refill(size_t n) {
        if (!fSource || n > Left()) return false;
        fReady = size_t(std::min<uint64_t>(fSize, fSource->WaitFor(fPos + n)));
        return fPos + n <= fReady;
    }

    const uint8_t* fData;
    size_t fSize;
    size_t fReady;  // the bytes before are final
    size_t fPos;
    TQbinTokens* fSource;
};

// The n elements of a list token into a vector.
template <typename T, typename Read> bool ReadElements(uint32_t n, std::vector<T>& out, Read& read) {
    out.resize(n);
    for (uint32_t i = 0; i < n; ++i)
        if (!read(out[i])) return false;
    return true;
}

// Reads the elements of a list token into a vector. Inline up to its
// count: most lists of most objects are empty.
template <typename T, typename Read>
[[gnu::always_inline]] inline bool ReadList(TCursor& in, size_t elementBytes, std::vector<T>& out, Read read) {
    uint32_t n = 0;
    if (!in.Count(n, elementBytes)) return false;
    if (n == 0) {
        out.clear();
        return true;
    }
    return ReadElements(n, out, read);
}

// Values of fixed size from their bytes, which are there.
void FromBytes(const uint8_t* p, int32_t& v) { v = int32_t(GetU32(p)); }
void FromBytes(const uint8_t* p, float& v) {
    const uint32_t u = GetU32(p);
    std::memcpy(&v, &u, sizeof v);
}
void FromBytes(const uint8_t* p, TPoint& v) {
    FromBytes(p, v.x);
    FromBytes(p + 4, v.y);
}
void FromBytes(const uint8_t* p, TRect& v) {
    FromBytes(p, v.x);
    FromBytes(p + 4, v.y);
    FromBytes(p + 8, v.width);
    FromBytes(p + 12, v.height);
}

// The values of fixed size whose bytes lie one after another, as an
// iterator a vector can be assigned from: it then allocates once for all of
// them and makes each from its bytes, where growing it by resize would first
// zero them all.
template <typename T> class TFixedValues {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = T;

    explicit TFixedValues(const uint8_t* p) : fP(p) {}
    T operator*() const {
        T v;
        FromBytes(fP, v);
        return v;
    }
    TFixedValues& operator++() {
        fP += sizeof(T);
        return *this;
    }
    TFixedValues operator++(int) {
        TFixedValues before = *this;
        fP += sizeof(T);
        return before;
    }
    TFixedValues& operator--() {
        fP -= sizeof(T);
        return *this;
    }
    TFixedValues& operator+=(difference_type n) {
        fP += n * difference_type(sizeof(T));
        return *this;
    }
    TFixedValues operator+(difference_type n) const { return TFixedValues(*this) += n; }
    TFixedValues operator-(difference_type n) const { return TFixedValues(*this) += -n; }
    T operator[](difference_type n) const { return *(*this + n); }
    difference_type operator-(const TFixedValues& o) const { return (fP - o.fP) / difference_type(sizeof(T)); }
    auto operator<=>(const TFixedValues& o) const = default;

private:
    const uint8_t* fP;
};

// The n values of fixed size whose bytes are at p.
template <typename T> void DecodeFixed(const uint8_t* p, uint32_t n, std::vector<T>& out) {
    out.assign(TFixedValues<T>(p), TFixedValues<T>(p + size_t(n) * sizeof(T)));
}

// A list token's values of fixed size (int, float, point, rect): their
// bytes are taken at once and decoded without a check per value. Inline up
// to its count, as ReadList.
template <typename T> [[gnu::always_inline]] inline bool ReadFixedList(TCursor& in, std::vector<T>& out) {
    constexpr size_t kBytes = sizeof(T);
    static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, float> ? kBytes == 4
                  : std::is_same_v<T, TPoint>                            ? kBytes == 8
                                                                         : kBytes == 16,
                  "a value's bytes in memory are its bytes in the tokens");
    uint32_t n = 0;
    if (!in.Count(n, kBytes)) return false;
    if (n == 0) {
        out.clear();
        return true;
    }
    const uint8_t* p = in.Take(size_t(n) * kBytes);
    if (!p) return false;
    DecodeFixed(p, n, out);
    return true;
}

// The payload inflates in slices of this many bytes; each finished slice is
// checked while the next one inflates.
constexpr uint64_t kInflateSlice = uint64_t(1) << 20;
// Below this size no thread is started for a payload (to check it while it
// inflates, or to inflate it ahead of its reader): it would cost more than
// it saves.
constexpr uint64_t kFollowedPayload = uint64_t(4) << 20;

// A load's threads: one for every 6 MiB of payload at most. A thread the
// payload cannot keep busy still costs CPU time (the runs and their objects
// cross from cache to cache) for little wall time: on 15 cores a 40 MiB
// payload took up to a fifth more CPU time on eight threads than on one, on
// four to six about the same, for about the same wall time.
constexpr uint64_t kPayloadBytesPerThread = uint64_t(6) << 20;

// Threads for work spread over the machine, leaving `spare` to the caller
// and the others under way: at least one, at most eight in all; for a load,
// no more than its payload is worth (payload 0: a save).
size_t WorkerThreads(size_t spare, uint64_t payload = 0) {
    const size_t threads = std::max<size_t>(SpreadThreadsFor(payload, payload ? kPayloadBytesPerThread : 0), 2);
    return threads > spare ? threads - spare : 1;
}

// Whether a large payload's load takes threads at all. On one CPU they only
// take turns with the reader. On two, a load spread over both saved a
// quarter to a half of its wall time for a fifth to a third more CPU time
// than the reader alone: two CPUs are often two threads of one core (a
// small virtual machine, a container's share), each slower while the other
// runs, and the hand-offs between them (chunks inflated on one and walked
// on the other, runs loaded apart and merged) cost more besides.
constexpr size_t kLeastLoadThreadCpus = 3;
bool LoadTakesThreads() { return SpreadThreads() >= kLeastLoadThreadCpus; }

// The two bytes in front of a zlib stream: deflate with a window of at most
// 32 KiB, a correct header check and no preset dictionary.
bool ZlibHeaderValid(const uint8_t* p) {
    const unsigned cmf = p[0];
    const unsigned flg = p[1];
    return (cmf & 0x0F) == Z_DEFLATED && (cmf >> 4) <= 7 && ((cmf << 8) | flg) % 31 == 0 && (flg & 0x20) == 0;
}

// The CRC-32 of a buffer that is being filled from the front: Publish says
// how many bytes are final, a thread of its own takes the checksum of them
// as they come, and Finish answers the CRC-32 of the first n bytes. Without
// a thread (a small payload, or none could be started) Finish computes it.
class TCrcFollower {
public:
    TCrcFollower(const uint8_t* data, bool threaded) : fData(data) {
        if (!threaded) return;
        try {
            fThread = std::thread([this] { Follow(); });
        } catch (const std::system_error&) {
            // Computed in Finish instead.
        }
    }
    ~TCrcFollower() { Stop(fPublished); }
    TCrcFollower(const TCrcFollower&) = delete;
    TCrcFollower& operator=(const TCrcFollower&) = delete;

    void Publish(uint64_t n) {
        if (!fThread.joinable() || n <= fPublished) return;
        fPublished = n;
        fState.store(n, std::memory_order_release);
        fState.notify_one();
    }
    uint32_t Finish(uint64_t n) {
        Stop(n);
        if (n > fDone) {
            fCrc = Crc32(uint32_t(fCrc), fData + fDone, size_t(n - fDone));
            fDone = n;
        }
        return uint32_t(fCrc);
    }

private:
    static constexpr uint64_t kStop = uint64_t(1) << 63;

    // Lets the thread take what is published up to n, and ends it.
    void Stop(uint64_t n) {
        if (!fThread.joinable()) return;
        fPublished = std::max(fPublished, n);
        fState.store(fPublished | kStop, std::memory_order_release);
        fState.notify_one();
        fThread.join();
    }
    void Follow() {
        for (;;) {
            const uint64_t state = fState.load(std::memory_order_acquire);
            const uint64_t ready = state & ~kStop;
            if (ready > fDone) {
                fCrc = Crc32(uint32_t(fCrc), fData + fDone, size_t(ready - fDone));
                fDone = ready;
            } else if (state & kStop) {
                return;
            } else {
                fState.wait(state, std::memory_order_acquire);
            }
        }
    }

    const uint8_t* fData;
    std::atomic<uint64_t> fState{0};
    uint64_t fPublished = 0;
    // Written by the thread while it runs, read after it is joined.
    uLong fCrc = crc32(0, nullptr, 0);
    uint64_t fDone = 0;
    std::thread fThread;
};

// One raw inflate stream for the chunks one thread inflates in turn: a
// stream made afresh for every chunk took its state and window from the
// heap each time, a twentieth of a large binary load's CPU time.
class TRawInflate {
public:
    TRawInflate() { fReady = inflateInit2(&fStream, -MAX_WBITS) == Z_OK; }
    ~TRawInflate() {
        if (fReady) inflateEnd(&fStream);
    }
    TRawInflate(const TRawInflate&) = delete;
    TRawInflate& operator=(const TRawInflate&) = delete;

    // The stream set back to the start of a new one; null when none could
    // be made.
    z_stream* Fresh() {
        if (!fReady) return nullptr;
        if (fUsed && inflateReset(&fStream) != Z_OK) return nullptr;
        fUsed = true;
        return &fStream;
    }

private:
    z_stream fStream{};
    bool fReady = false;
    bool fUsed = false;
};

// Inflates the zlib stream of a chunk into exactly its bytes at out, writing
// nothing past them, and calls progress(n) each time the first n are final
// (it answers false to have the inflate stop). The stream inflates raw,
// without zlib computing its adler-32: the caller checks the file's CRC-32
// over every byte. False when the header is not that of a zlib stream, the
// stream is corrupt or cut short, it does not end four bytes (its adler-32)
// before its stored bytes do, or it does not inflate to exactly its size.
template <typename Progress>
bool InflateChunk(TRawInflate& inflater, const uint8_t* file, const TQbinChunk& chunk, uint8_t* out,
                  Progress progress) {
    const uint8_t* stored = file + chunk.storedBegin;
    if (chunk.storedSize < 2 + 4 || !ZlibHeaderValid(stored)) return false;
    z_stream* fresh = inflater.Fresh();
    if (!fresh) return false;
    z_stream& stream = *fresh;
    stream.next_in = const_cast<Bytef*>(stored + 2);
    stream.avail_in = uInt(chunk.storedSize - 2 - 4);
    stream.next_out = out;
    int rc = Z_OK;
    while (rc == Z_OK && stream.total_out < chunk.rawSize) {
        stream.avail_out = uInt(std::min(kInflateSlice, chunk.rawSize - stream.total_out));
        rc = inflate(&stream, Z_NO_FLUSH);
        if (!progress(uint64_t(stream.total_out))) rc = Z_STREAM_ERROR;
    }
    // Filled: the stream must end without a byte more (the spare shows one).
    uint8_t spare = 0;
    if (rc == Z_OK) {
        stream.next_out = &spare;
        stream.avail_out = 1;
        rc = inflate(&stream, Z_NO_FLUSH);
    }
    return rc == Z_STREAM_END && stream.total_out == chunk.rawSize && stream.avail_in == 0;
}

const wchar_t* const kCorruptStream = L"the compressed data is corrupt or not of the declared size";

// The error for a payload whose CRC-32 is not the header's. The streams' own
// adler-32 are looked at only then, so that a corrupt stream is named as
// such, as when zlib checked them while inflating.
const wchar_t* ChecksumError(const uint8_t* file, const std::vector<TQbinChunk>& chunks, const uint8_t* payload) {
    for (const TQbinChunk& chunk : chunks) {
        const uint32_t adler =
            uint32_t(adler32_z(adler32(0, nullptr, 0), payload + chunk.rawBegin, z_size_t(chunk.rawSize)));
        if (adler != GetU32(file + chunk.storedBegin + chunk.storedSize - 4)) return kCorruptStream;
    }
    return L"the data does not match its checksum";
}

// A format-2 chunk index, checked against the header (chunks receives it).
bool ReadChunkIndex(const uint8_t* data, const TQbinHeader& header, std::vector<TQbinChunk>& chunks,
                    std::wstring& error) {
    const uint8_t* stored = data + kQbinHeaderSize;
    const uint32_t count = header.storedSize >= 4 ? GetU32(stored) : 0;
    // Every chunk takes its entry and a stream of at least six bytes.
    if (count == 0 || uint64_t(count) * (kQbinChunkEntrySize + 6) > uint64_t(header.storedSize) - 4) {
        error = Format(L"the chunk index of %u chunks does not fit the %u stored bytes", count, header.storedSize);
        return false;
    }
    chunks.resize(count);
    uint64_t raw = 0;
    uint64_t at = 4 + uint64_t(count) * kQbinChunkEntrySize;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = stored + 4 + size_t(i) * kQbinChunkEntrySize;
        TQbinChunk& chunk = chunks[i];
        chunk.rawBegin = raw;
        chunk.rawSize = GetU32(entry);
        chunk.storedBegin = kQbinHeaderSize + at;
        chunk.storedSize = GetU32(entry + 4);
        chunk.tableNameId = int32_t(GetU32(entry + 8));
        if (chunk.rawSize == 0 || chunk.storedSize < 6 || chunk.rawSize > chunk.storedSize * kMaxInflateRatio) {
            error = Format(L"chunk %u declares %u bytes of data for %u stored bytes", i, uint32_t(chunk.rawSize),
                           uint32_t(chunk.storedSize));
            return false;
        }
        raw += chunk.rawSize;
        at += chunk.storedSize;
    }
    if (raw != header.rawSize || at != header.storedSize) {
        error = Format(L"the chunks hold %lld bytes of data in %lld stored bytes, the header declares %u in %u",
                       int64_t(raw), int64_t(at), header.rawSize, header.storedSize);
        return false;
    }
    return true;
}

// The checks of the header against the file's size (header receives it) and
// the chunks of its stored bytes.
bool CheckQbinHeader(const uint8_t* data, size_t size, bool expectSavegame, TQbinHeader& header,
                     std::vector<TQbinChunk>& chunks, std::wstring& error) {
    if (size < kQbinHeaderSize) {
        error = Format(L"the file holds %lld bytes, less than the %d-byte header", int64_t(size), int(kQbinHeaderSize));
        return false;
    }
    if (std::memcmp(data, "QBIN", 4) != 0) {
        error = L"the file does not start with QBIN";
        return false;
    }
    header.format = GetU32(data + 4);
    header.flags = GetU32(data + 8);
    header.dataVersion = int32_t(GetU32(data + 12));
    header.tableCount = GetU32(data + 16);
    header.objectCount = GetU32(data + 20);
    header.rawSize = GetU32(data + 24);
    header.storedSize = GetU32(data + 28);
    header.crc = GetU32(data + 32);
    if (header.format != kQbinFormatVersion && header.format != kQbinOneStreamFormat) {
        error = Format(L"format version %u is not %u or %u", header.format, kQbinOneStreamFormat, kQbinFormatVersion);
        return false;
    }
    if (header.flags & ~kQbinFlagSavegame) {
        error = Format(L"unknown header flags 0x%x", header.flags);
        return false;
    }
    if (((header.flags & kQbinFlagSavegame) != 0) != expectSavegame) {
        error = expectSavegame ? L"the file holds a project, not a savegame state"
                               : L"the file holds a savegame state, not a project";
        return false;
    }
    if (uint64_t(header.storedSize) != uint64_t(size - kQbinHeaderSize)) {
        error = Format(L"the header declares %u stored bytes, the file holds %lld", header.storedSize,
                       int64_t(size - kQbinHeaderSize));
        return false;
    }
    if (header.rawSize < 6 || header.rawSize > kMaxQbinPayload ||
        uint64_t(header.rawSize) > uint64_t(header.storedSize) * kMaxInflateRatio) {
        error = Format(L"the header declares %u bytes of data for %u stored bytes", header.rawSize, header.storedSize);
        return false;
    }
    if (header.format == kQbinFormatVersion) return ReadChunkIndex(data, header, chunks, error);
    TQbinChunk whole;
    whole.rawSize = header.rawSize;
    whole.storedBegin = kQbinHeaderSize;
    whole.storedSize = header.storedSize;
    chunks.assign(1, whole);
    return true;
}

}  // namespace

// ---------------------------------------------------------------- TBinaryWriter

// The buffer's own growth adds a fixed step beyond the need, which for the
// tokens of a large project means a realloc (and often a copy of everything
// so far) every few megabytes; doubling keeps the copies to a few.
void TBinaryWriter::GrowTokens(uint64_t n) {
    constexpr uint64_t kFirstBlock = uint64_t(1) << 20;
    fTokens.Reserve(std::max({fTokens.GetCapacity() * 2, fTokens.GetLength() + n, kFirstBlock}));
}

void TBinaryWriter::Op(uint8_t op, int32_t nameId) {
    // Enough for the token and the values that follow it but a text's bytes
    // or a long list's, which make room for themselves.
    Room(256);
    fTokens.AppendByte(op);
    I32(nameId);
}

void TBinaryWriter::F32(float v) {
    uint32_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    U32(u);
}

void TBinaryWriter::Bytes(const char* text, size_t length) {
    // With some room for the small values that may follow (a sprite's).
    Room(uint64_t(length) + 64);
    U32(uint32_t(length));
    fTokens.Append(text, length);
}

void TBinaryWriter::Counted(const TCountedString& text) {
    const char* bytes = text.CStr();
    Bytes(bytes, std::strlen(bytes));
}

void TBinaryWriter::Sprite(const TSprite& sprite) {
    Counted(sprite.GetPath());
    Counted(sprite.GetName());
    I32(sprite.GetPosition().x);
    I32(sprite.GetPosition().y);
    I32(sprite.GetPause());
    fTokens.AppendByte(sprite.GetFlags());
}

void TBinaryWriter::AddSchemaEntry(int32_t tableId, int32_t tableNameId, int32_t objectNameId,
                                   const std::vector<std::pair<int32_t, int32_t>>& fieldTypes) {
    fSchema.AppendByte(kOpSchemaTable);
    fSchema.AppendU32BE(uint32_t(tableId));
    fSchema.AppendU32BE(uint32_t(tableNameId));
    fSchema.AppendU32BE(uint32_t(objectNameId));
    fSchema.AppendU32BE(uint32_t(fieldTypes.size()));
    for (const auto& [fieldId, type] : fieldTypes) {
        fSchema.AppendU32BE(uint32_t(fieldId));
        fSchema.AppendByte(uint8_t(type));
    }
    ++fSchemaEntries;
}

void TBinaryWriter::SetCounts(uint32_t tables, uint32_t objects) {
    fHeader.tableCount = tables;
    fHeader.objectCount = objects;
}

void TBinaryWriter::Began(int32_t nameId, bool tagOpen) {
    if (++fDepth == 2) fTable = nameId;
    fTagOpen = tagOpen;
    if (!tagOpen) BetweenObjects();
}

// Only where two objects of a table meet (or the first begins) can the
// chunk end as a run of that table's objects; a chunk holding anything else
// ends at the next such place once it has some size, so that a run begins.
void TBinaryWriter::BetweenObjects() {
    if (fDepth != 2 || fTagOpen || fTable < 0) return;
    const uint64_t size = fTokens.GetLength() - fChunkStart;
    const bool run = fChunkTable == fTable && !fChunkMixed;
    if (size >= (run ? kQbinChunkBytes : kQbinMixedChunkBytes)) Cut(run ? fTable : -1, fTable);
}

void TBinaryWriter::Cut(int32_t run, int32_t nextTable) {
    fCuts.push_back({fTokens.GetLength(), run});
    fChunkStart = fTokens.GetLength();
    fChunkTable = nextTable;
    fChunkMixed = false;
}

void TBinaryWriter::BeginElement(int32_t nameId) {
    Op(kOpBegin, nameId);
    Began(nameId, true);
}

void TBinaryWriter::BeginParentElement(int32_t nameId) {
    Op(kOpBeginParent, nameId);
    Began(nameId, false);
}

void TBinaryWriter::BeginNamedElement(const char* name) {
    fTokens.AppendByte(kOpBeginNamed);
    Bytes(name ? name : "", name ? std::strlen(name) : 0);
    Began(-1, true);
}

void TBinaryWriter::WriteWideTextAttribute(int32_t nameId, const std::wstring& text) {
    Op(kOpWideText, nameId);
    std::string utf8 = ToUTF8(text);
    Bytes(utf8.data(), utf8.size());
}

void TBinaryWriter::WritePathAttribute(int32_t nameId, const std::wstring& path) {
    Op(kOpPath, nameId);
    std::string utf8 = ToUTF8(path);
    Bytes(utf8.data(), utf8.size());
}

void TBinaryWriter::WriteBoolAttribute(int32_t nameId, bool value) {
    Op(kOpBool, nameId);
    fTokens.AppendByte(value ? 1 : 0);
}

void TBinaryWriter::WriteFloatAttribute(int32_t nameId, float value) {
    Op(kOpFloat, nameId);
    F32(value);
}

void TBinaryWriter::WriteIntAttribute(int32_t nameId, int32_t value) {
    Op(kOpInt, nameId);
    I32(value);
}

void TBinaryWriter::WriteTextAttribute(int32_t nameId, const TCountedString& text) {
    Op(kOpText, nameId);
    Counted(text);
}

void TBinaryWriter::CloseStartTag(bool hasChildren) {
    fTokens.AppendByte(kOpClose);
    fTokens.AppendByte(hasChildren ? 1 : 0);
    fTagOpen = false;
    if (!hasChildren) --fDepth;
    BetweenObjects();
}

void TBinaryWriter::EndElement(int32_t nameId) {
    if (fDepth == 2) {
        // A table ends: the run of its last objects becomes a chunk of its
        // own when it has some size; else the chunk holds more than them.
        if (fChunkTable == fTable && fTable >= 0 && !fChunkMixed &&
            fTokens.GetLength() - fChunkStart >= kQbinMixedChunkBytes)
            Cut(fTable, -1);
        else
            fChunkMixed = true;
    }
    Op(kOpEnd, nameId);
    --fDepth;
    fTagOpen = false;
    BetweenObjects();
}

void TBinaryWriter::WriteBoolList(int32_t nameId, const TBoolList& list) {
    // As in the XML form, an empty bool list is left out.
    if (list.count <= 0) return;
    const uint32_t bits = uint32_t(std::min<int64_t>(list.count, 0xFFFFFFFFll));
    Op(kOpBoolList, nameId);
    U32(bits);
    const uint32_t words = uint32_t((uint64_t(bits) + 31) / 32);
    Room(uint64_t(words) * 4);
    for (uint32_t i = 0; i < words; ++i) U32(i < list.words.size() ? list.words[i] : 0u);
}

void TBinaryWriter::WriteTextList(int32_t nameId, const TTextList& list) {
    if (list.empty()) return;
    Op(kOpTextList, nameId);
    U32(uint32_t(list.size()));
    for (const TTextItem& item : list) {
        Counted(item.text);
        Counted(item.path);
        I32(item.languageId);
    }
}

void TBinaryWriter::WriteFloatList(int32_t nameId, const TFloatList& list) {
    Op(kOpFloatList, nameId);
    U32(uint32_t(list.size()));
    Room(uint64_t(list.size()) * 4);
    for (float v : list) F32(v);
}

void TBinaryWriter::WriteIntList(int32_t nameId, const TIntList& list) {
    Op(kOpIntList, nameId);
    U32(uint32_t(list.size()));
    Room(uint64_t(list.size()) * 4);
    for (int32_t v : list) I32(v);
}

void TBinaryWriter::WritePointList(int32_t nameId, const TPointList& list) {
    Op(kOpPointList, nameId);
    U32(uint32_t(list.size()));
    Room(uint64_t(list.size()) * 8);
    for (const TPoint& p : list) {
        I32(p.x);
        I32(p.y);
    }
}

void TBinaryWriter::WritePathList(int32_t nameId, const TStringList& list) {
    Op(kOpPathList, nameId);
    U32(uint32_t(list.size()));
    for (const TCountedString& s : list) Counted(s);
}

void TBinaryWriter::WriteSpriteList(int32_t nameId, const TSpriteList& list) {
    Op(kOpSpriteList, nameId);
    U32(uint32_t(list.size()));
    for (const TSprite& s : list) Sprite(s);
}

void TBinaryWriter::WriteRectList(int32_t nameId, const TRectList& list) {
    Op(kOpRectList, nameId);
    U32(uint32_t(list.size()));
    Room(uint64_t(list.size()) * 16);
    for (const TRect& r : list) {
        I32(r.x);
        I32(r.y);
        I32(r.width);
        I32(r.height);
    }
}

void TBinaryWriter::WriteSprite(int32_t nameId, const TSprite& sprite) {
    Op(kOpSprite, nameId);
    Sprite(sprite);
}

void TBinaryWriter::WriteRect(int32_t nameId, const TRect& rect) {
    Op(kOpRect, nameId);
    I32(rect.x);
    I32(rect.y);
    I32(rect.width);
    I32(rect.height);
}

void TBinaryWriter::WritePoint(int32_t nameId, const TPoint& point) {
    Op(kOpPoint, nameId);
    I32(point.x);
    I32(point.y);
}

namespace {

// A part of the payload in one of the writer's buffers.
struct TSpan {
    const uint8_t* data;
    uint64_t length;
};

// One chunk deflated into a zlib stream of its own, with the CRC-32 of its
// bytes.
struct TDeflated {
    std::vector<TSpan> spans;
    uint64_t rawSize = 0;
    int32_t run = -1;
    TMemoryBuffer stored;
    uint32_t crc = 0;
    bool ok = false;
};

void DeflateChunk(TDeflated& chunk) {
    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) return;
    const uLong bound = deflateBound(&stream, uLong(chunk.rawSize));
    chunk.stored.Allocate(bound);
    stream.next_out = chunk.stored.GetData();
    stream.avail_out = uInt(bound);
    uLong crc = crc32(0, nullptr, 0);
    bool deflated = true;
    for (size_t i = 0; deflated && i < chunk.spans.size(); ++i) {
        const bool last = i + 1 == chunk.spans.size();
        const TSpan& span = chunk.spans[i];
        stream.next_in = const_cast<Bytef*>(span.data);
        stream.avail_in = uInt(span.length);
        if (span.length) crc = Crc32(uint32_t(crc), span.data, size_t(span.length));
        const int rc = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
        deflated = last ? rc == Z_STREAM_END : (rc == Z_OK || rc == Z_BUF_ERROR) && stream.avail_in == 0;
    }
    chunk.stored.SetLength(stream.total_out);
    deflateEnd(&stream);
    chunk.crc = uint32_t(crc);
    chunk.ok = deflated;
}

// Deflates the chunks, on several threads when there are several.
void DeflateChunks(std::vector<TDeflated>& chunks) {
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < chunks.size();) {
            try {
                DeflateChunk(chunks[i]);
            } catch (const std::bad_alloc&) {
                // Not ok: the save fails and says so.
            }
        }
    };
    TTaskGroup threads;
    // Fewer threads (when no more can be had) take every chunk in turn.
    for (size_t i = 1; i < std::min(chunks.size(), WorkerThreads(0)); ++i) threads.Start(work);
    work();
    threads.Wait();
}

}  // namespace

bool TBinaryWriter::Finish() {
    const std::wstring where = fTarget.empty() ? std::wstring(L"binary project") : fTarget;
    // The payload is the schema's opening, the schema, its end mark and the
    // tokens: deflated and checksummed chunk by chunk, never gathered into
    // one more buffer.
    uint8_t opening[5] = {kOpSchemaBegin, uint8_t(fSchemaEntries >> 24), uint8_t(fSchemaEntries >> 16),
                          uint8_t(fSchemaEntries >> 8), uint8_t(fSchemaEntries)};
    uint8_t closing = kOpSchemaEnd;
    const uint64_t payloadLength = sizeof opening + fSchema.GetLength() + 1 + fTokens.GetLength();
    if (payloadLength > kMaxQbinPayload) {
        if (LogLevel >= 0)
            LogMessage(0, L"Saving %s failed: the project data exceeds %lld bytes", ShownPath(where).c_str(),
                       int64_t(kMaxQbinPayload));
        return false;
    }
    std::vector<TDeflated> chunks(fCuts.size() + 1);
    chunks[0].spans = {{opening, sizeof opening}, {fSchema.GetData(), fSchema.GetLength()}, {&closing, 1}};
    uint64_t from = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
        const uint64_t to = i < fCuts.size() ? fCuts[i].at : fTokens.GetLength();
        chunks[i].spans.push_back({fTokens.GetData() + from, to - from});
        chunks[i].run = i < fCuts.size() ? fCuts[i].run : -1;
        for (const TSpan& span : chunks[i].spans) chunks[i].rawSize += span.length;
        from = to;
    }
    // A cut where nothing follows (elements left open) makes no chunk.
    chunks.erase(std::remove_if(chunks.begin() + 1, chunks.end(), [](const TDeflated& c) { return c.rawSize == 0; }),
                 chunks.end());
    DeflateChunks(chunks);
    uLong crc = crc32(0, nullptr, 0);
    uint64_t stored = 4 + chunks.size() * kQbinChunkEntrySize;
    bool deflated = true;
    for (const TDeflated& chunk : chunks) {
        deflated = deflated && chunk.ok;
        crc = crc32_combine(crc, chunk.crc, z_off_t(chunk.rawSize));
        stored += chunk.stored.GetLength();
    }
    if (!deflated || stored > UINT32_MAX) {
        if (LogLevel >= 0)
            LogMessage(0, L"Saving %s failed: the project data cannot be compressed", ShownPath(where).c_str());
        return false;
    }
    fHeader.format = kQbinFormatVersion;
    fHeader.flags = IsSavegame() ? kQbinFlagSavegame : 0;
    fHeader.rawSize = uint32_t(payloadLength);
    fHeader.storedSize = uint32_t(stored);
    fHeader.crc = uint32_t(crc);
    fOutput.Allocate(kQbinHeaderSize + stored);
    uint8_t* h = fOutput.GetData();
    std::memcpy(h, "QBIN", 4);
    PutU32(h + 4, fHeader.format);
    PutU32(h + 8, fHeader.flags);
    PutU32(h + 12, uint32_t(fHeader.dataVersion));
    PutU32(h + 16, fHeader.tableCount);
    PutU32(h + 20, fHeader.objectCount);
    PutU32(h + 24, fHeader.rawSize);
    PutU32(h + 28, fHeader.storedSize);
    PutU32(h + 32, fHeader.crc);
    uint8_t* index = h + kQbinHeaderSize;
    PutU32(index, uint32_t(chunks.size()));
    uint8_t* out = index + 4 + chunks.size() * kQbinChunkEntrySize;
    for (size_t i = 0; i < chunks.size(); ++i) {
        const TDeflated& chunk = chunks[i];
        uint8_t* entry = index + 4 + i * kQbinChunkEntrySize;
        PutU32(entry, uint32_t(chunk.rawSize));
        PutU32(entry + 4, uint32_t(chunk.stored.GetLength()));
        PutU32(entry + 8, uint32_t(chunk.run));
        std::memcpy(out, chunk.stored.GetData(), size_t(chunk.stored.GetLength()));
        out += chunk.stored.GetLength();
    }
    fOutput.SetLength(kQbinHeaderSize + stored);
    if (fTarget.empty()) return true;
    return WriteFileAtomically(fTarget, fOutput.GetData(), fOutput.GetLength(), fKeepBackup);
}

// ---------------------------------------------------------------- writing a data set

bool WriteBinaryProject(TQuillmoran* dataSet, const std::wstring& path, TProgressTarget* progressTarget,
                        bool intoWriter, TProjectFileWriter* writer, bool keepBackup) {
    if (!dataSet) return false;
    if (intoWriter && !writer) {
        if (LogLevel >= 0) LogMessage(0, L"WriteBinaryProject: no writer to write into");
        return false;
    }
    TBinaryWriter binary(intoWriter ? std::wstring() : path, keepBackup);
    binary.SetSavegame(intoWriter && writer->IsSavegame());
    const int32_t version = dataSet->GetVersion();
    LayOutDataSetFor(dataSet, version);
    binary.SetVersions(version, version);
    binary.SetDataVersion(version);

    // The schema: what each table will write, collected as the writing
    // itself collects it.
    const bool savegame = binary.IsSavegame();
    uint32_t tables = 0;
    uint32_t objects = 0;
    std::vector<std::pair<int32_t, int32_t>> fields;
    auto collect = [&](TTypeGroup* group) {
        group->CollectWriteFields(savegame, false, true);
        fields.clear();
        for (const TDataField* field : group->GetWriteList()) fields.emplace_back(field->GetId(), field->GetType());
    };
    if (TTypeGroup* game = dataSet->GetGameTypeGroup()) {
        collect(game);
        binary.AddSchemaEntry(-1, -1, game->GetNameId(), fields);
    }
    for (TTable* table : dataSet->GetTablesInOrder()) {
        TTypeGroup* group = table->GetTypeGroup();
        if (!group || !group->ShouldWrite(&binary)) continue;
        collect(group);
        binary.AddSchemaEntry(table->GetTableId(), table->GetNameId(), group->GetNameId(), fields);
        ++tables;
        for (int32_t i = 0; i < table->GetObjectCount(); ++i) {
            TQuillmoranObject* object = nullptr;
            if (table->GetObjectAt(object, i) && !object->IsTemporary()) ++objects;
        }
    }
    binary.SetCounts(tables, objects);

    if (!WriteProjectElements(dataSet, &binary, progressTarget)) {
        if (LogLevel >= 0) LogMessage(0, L"WriteBinaryProject: the data set could not be written");
        return false;
    }
    if (!binary.Finish()) return false;
    if (!intoWriter) return true;
    TMemoryBuffer* target = nullptr;
    if (auto* text = dynamic_cast<TXMLStringWriter*>(writer))
        target = &text->GetOutputBuffer();
    else if (auto* other = dynamic_cast<TBinaryWriter*>(writer))
        target = &other->GetOutputBuffer();
    if (!target) {
        if (LogLevel >= 0) LogMessage(0, L"WriteBinaryProject: the writer cannot hold the binary form");
        return false;
    }
    *target = std::move(binary.GetOutputBuffer());
    return true;
}

// ---------------------------------------------------------------- reading

bool DecodeQbin(const uint8_t* data, size_t size, bool expectSavegame, TQbinHeader& header, TMemoryBuffer& payload,
                std::wstring& error) {
    std::vector<TQbinChunk> chunks;
    if (!CheckQbinHeader(data, size, expectSavegame, header, chunks, error)) return false;
    payload.AllocateReused(uint64_t(header.rawSize) + 1);
    uint8_t* out = payload.GetData();
    bool inflated = true;
    uint32_t crc = 0;
    {
        TCrcFollower follower(out, header.rawSize >= kFollowedPayload);
        TRawInflate inflater;
        uint64_t made = 0;
        for (size_t i = 0; inflated && i < chunks.size(); ++i) {
            const TQbinChunk& chunk = chunks[i];
            inflated = InflateChunk(inflater, data, chunk, out + chunk.rawBegin, [&](uint64_t n) {
                follower.Publish(chunk.rawBegin + n);
                return true;
            });
            if (inflated) made = chunk.rawBegin + chunk.rawSize;
        }
        crc = follower.Finish(made);
    }
    if (!inflated) {
        error = kCorruptStream;
        return false;
    }
    if (crc != header.crc) {
        error = ChecksumError(data, chunks, out);
        return false;
    }
    payload.SetLength(header.rawSize);
    out[header.rawSize] = 0;
    return true;
}

// ---------------------------------------------------------------- TQbinTokens

// The state of the inflate of one chunk after the other, advanced by
// whoever holds the step lock.
struct TQbinTokens::TInflate {
    z_stream stream{};
    size_t chunk = 0;
    bool ended = false;
    uLong crc = crc32(0, nullptr, 0);
    uint64_t checked = 0;
};

// A chunk of an inflate of several at once.
struct TQbinTokens::TChunkState {
    enum : uint8_t { kPending, kInflated, kBroken };
    std::atomic<uint8_t> state{kPending};
    uint32_t crc = 0;  // written before state
};

TQbinTokens::TQbinTokens() = default;

TQbinTokens::~TQbinTokens() {
    fCancel.store(true, std::memory_order_relaxed);
    fThreads.Wait();
    if (fInflate && !fInflate->ended) inflateEnd(&fInflate->stream);
}

bool TQbinTokens::Start(TMemoryBuffer&& file, bool expectSavegame, TQbinHeader& header, std::wstring& error) {
    if (fStarted) {
        error = L"the tokens are read already";
        return false;
    }
    std::vector<TQbinChunk> chunks;
    if (!CheckQbinHeader(file.GetData(), size_t(file.GetLength()), expectSavegame, header, chunks, error)) return false;
    for (const TQbinChunk& chunk : chunks) {
        if (!ZlibHeaderValid(file.GetData() + chunk.storedBegin)) {
            error = kCorruptStream;
            return false;
        }
    }
    fFile = std::move(file);
    fHeader = header;
    fChunks = std::move(chunks);
    fPayload.AllocateReused(uint64_t(header.rawSize) + 1);
    fPayload.SetLength(header.rawSize);
    fStarted = true;
    fFrontCrc = crc32(0, nullptr, 0);
    // A small payload, or any on one or two CPUs, is inflated by the reader
    // as it needs it; a large one by threads that go ahead of the reader:
    // one per chunk at a time, the chunks in their order.
    const bool threaded = header.rawSize >= kFollowedPayload && LoadTakesThreads();
    if (threaded && fChunks.size() > 1) {
        const size_t threads = std::min(fChunks.size(), WorkerThreads(1, header.rawSize));
        fChunkStates = std::make_unique<TChunkState[]>(fChunks.size());
        // Fewer threads (when no more can be had) take every chunk in turn.
        for (size_t i = 0; i < threads; ++i) fThreads.Start([this] { InflateChunks(); });
        if (fThreads.GetStarted()) return true;
        fChunkStates.reset();
    }
    auto state = std::make_unique<TInflate>();
    if (inflateInit2(&state->stream, -MAX_WBITS) != Z_OK) {
        error = kCorruptStream;
        return false;
    }
    fInflate = std::move(state);
    // Raw inflate (see InflateChunk), up to the adler-32 at the end.
    z_stream& stream = fInflate->stream;
    stream.next_in = const_cast<Bytef*>(fFile.GetData() + fChunks[0].storedBegin + 2);
    stream.avail_in = uInt(fChunks[0].storedSize - 2 - 4);
    stream.next_out = fPayload.GetData();
    // Else the reader inflates it all.
    if (threaded) {
        fThreads.Start([this] {
            for (;;) {
                std::lock_guard<std::mutex> lock(fStep);
                if (!Step()) return;
            }
        });
    }
    return true;
}

bool TQbinTokens::Step() {
    TInflate& state = *fInflate;
    if (state.ended) return false;
    z_stream& stream = state.stream;
    const TQbinChunk& chunk = fChunks[state.chunk];
    uint8_t* out = fPayload.GetData();
    int rc = Z_STREAM_ERROR;
    uint8_t spare = 0;
    if (!fCancel.load(std::memory_order_relaxed)) {
        if (stream.total_out < chunk.rawSize) {
            stream.avail_out = uInt(std::min(kInflateSlice, chunk.rawSize - stream.total_out));
        } else {
            // Filled: the stream must end without a byte more.
            stream.next_out = &spare;
            stream.avail_out = 1;
        }
        rc = inflate(&stream, Z_NO_FLUSH);
    }
    const uint64_t made = chunk.rawBegin + std::min<uint64_t>(stream.total_out, chunk.rawSize);
    if (made > state.checked) {
        // Published first, so that the reader goes on while the slice is
        // checked (in the cache still).
        fReady.store(uint32_t(made), std::memory_order_release);
        // The walk, the run finder and the run loaders may all be waiting.
        fReady.notify_all();
        state.crc = Crc32(uint32_t(state.crc), out + state.checked, size_t(made - state.checked));
        state.checked = made;
    }
    if (rc == Z_OK) return true;
    const bool inflated = rc == Z_STREAM_END && stream.total_out == chunk.rawSize && stream.avail_in == 0;
    if (inflated && state.chunk + 1 < fChunks.size()) {
        const TQbinChunk& next = fChunks[++state.chunk];
        inflateReset(&stream);
        stream.next_in = const_cast<Bytef*>(fFile.GetData() + next.storedBegin + 2);
        stream.avail_in = uInt(next.storedSize - 2 - 4);
        stream.next_out = out + next.rawBegin;
        return true;
    }
    inflateEnd(&stream);
    state.ended = true;
    if (!inflated)
        fError = kCorruptStream;
    else if (uint32_t(state.crc) != fHeader.crc)
        fError = ChecksumError(fFile.GetData(), fChunks, out);
    else
        out[fHeader.rawSize] = 0;
    fFile.Free();
    fReady.store(uint32_t(inflated ? fHeader.rawSize : state.checked) | kStopped, std::memory_order_release);
    fReady.notify_all();
    return false;
}

struct TQbinTokens::TChunkInflater {
    TRawInflate stream;
};

void TQbinTokens::InflateChunks() {
    TChunkInflater inflater;
    while (InflateOneChunk(inflater)) {
    }
}

bool TQbinTokens::InflateOneChunk(TChunkInflater& inflater) {
    // Not taken when none is left: fNextChunk stays within reach of the
    // count however many callers ask.
    size_t i = fNextChunk.load(std::memory_order_relaxed);
    do {
        if (i >= fChunks.size()) return false;
    } while (!fNextChunk.compare_exchange_weak(i, i + 1, std::memory_order_relaxed));
    const TQbinChunk& chunk = fChunks[i];
    uint8_t* out = fPayload.GetData() + chunk.rawBegin;
    const bool inflated = !fCancel.load(std::memory_order_relaxed) &&
                          InflateChunk(inflater.stream, fFile.GetData(), chunk, out,
                                       [this](uint64_t) { return !fCancel.load(std::memory_order_relaxed); });
    ChunkInflated(i, inflated, inflated ? Crc32(0, out, size_t(chunk.rawSize)) : 0);
    // Sequentially consistent with SetChunkHook and ChunkState: a chunk
    // final while the hook is installed is either heard of here or seen
    // final by whoever installed it.
    fInHook.fetch_add(1, std::memory_order_seq_cst);
    if (TChunkHook* hook = fHook.load(std::memory_order_seq_cst)) hook->ChunkReady(i, inflated);
    if (fInHook.fetch_sub(1, std::memory_order_seq_cst) == 1) fInHook.notify_all();
    return true;
}

bool TQbinTokens::InflateNextChunk() {
    if (!fChunkStates || fNextChunk.load(std::memory_order_relaxed) >= fChunks.size()) return false;
    std::unique_lock<std::mutex> helping(fHelping, std::try_to_lock);
    if (!helping.owns_lock()) return false;
    if (!fHelper) fHelper = std::make_unique<TChunkInflater>();
    return InflateOneChunk(*fHelper);
}

void TQbinTokens::SetChunkHook(TChunkHook* hook) {
    fHook.store(hook, std::memory_order_seq_cst);
    if (hook) return;
    int calls;
    while ((calls = fInHook.load(std::memory_order_seq_cst)) != 0) fInHook.wait(calls, std::memory_order_seq_cst);
}

int TQbinTokens::ChunkState(size_t i) const {
    if (!fChunkStates || i >= fChunks.size()) return 0;
    const uint8_t state = fChunkStates[i].state.load(std::memory_order_seq_cst);
    return state == TChunkState::kInflated ? 1 : state == TChunkState::kBroken ? -1 : 0;
}

void TQbinTokens::ChunkInflated(size_t i, bool inflated, uint32_t crc) {
    TChunkState& done = fChunkStates[i];
    done.crc = crc;
    done.state.store(inflated ? TChunkState::kInflated : TChunkState::kBroken, std::memory_order_seq_cst);
    done.state.notify_all();
    std::lock_guard<std::mutex> lock(fFront);
    if (fReady.load(std::memory_order_relaxed) & kStopped) return;
    // The bytes in front of the first chunk not inflated yet are final.
    const size_t count = fChunks.size();
    while (fFrontChunk < count &&
           fChunkStates[fFrontChunk].state.load(std::memory_order_acquire) == TChunkState::kInflated) {
        fFrontCrc = crc32_combine(fFrontCrc, fChunkStates[fFrontChunk].crc, z_off_t(fChunks[fFrontChunk].rawSize));
        ++fFrontChunk;
    }
    uint32_t ready = fFrontChunk < count ? uint32_t(fChunks[fFrontChunk].rawBegin) : fHeader.rawSize;
    if (fFrontChunk == count) {
        uint8_t* out = fPayload.GetData();
        if (uint32_t(fFrontCrc) != fHeader.crc)
            fError = ChecksumError(fFile.GetData(), fChunks, out);
        else
            out[fHeader.rawSize] = 0;
        ready |= kStopped;
    } else if (fChunkStates[fFrontChunk].state.load(std::memory_order_acquire) == TChunkState::kBroken) {
        fError = kCorruptStream;
        ready |= kStopped;
        // The chunks after it need not inflate any more.
        fCancel.store(true, std::memory_order_relaxed);
    }
    fReady.store(ready, std::memory_order_release);
    fReady.notify_all();
}

uint64_t TQbinTokens::WaitFor(uint64_t n) {
    for (;;) {
        const uint32_t state = fReady.load(std::memory_order_acquire);
        const uint64_t ready = state & ~kStopped;
        if (ready >= n || (state & kStopped) || !fStarted) return ready;
        if (fInflate && fStep.try_lock()) {
            // The thread is not inflating just now (not started yet, none,
            // or between slices): the next slice is inflated here.
            Step();
            fStep.unlock();
            continue;
        }
        if (InflateNextChunk()) continue;
        fReady.wait(state, std::memory_order_acquire);
    }
}

bool TQbinTokens::WaitForChunk(size_t i) {
    if (i >= fChunks.size()) return false;
    const TQbinChunk& chunk = fChunks[i];
    if (!fChunkStates) return WaitFor(chunk.rawBegin + chunk.rawSize) >= chunk.rawBegin + chunk.rawSize;
    std::atomic<uint8_t>& state = fChunkStates[i].state;
    uint8_t now;
    while ((now = state.load(std::memory_order_acquire)) == TChunkState::kPending)
        state.wait(TChunkState::kPending, std::memory_order_acquire);
    return now == TChunkState::kInflated;
}

bool TQbinTokens::Finish(std::wstring& error) {
    if (!fStarted) {
        error = L"nothing was read";
        return false;
    }
    WaitFor(uint64_t(fHeader.rawSize) + 1);
    fThreads.Wait();
    if (!fError.empty()) {
        error = fError;
        return false;
    }
    return true;
}

namespace {

bool ReadSchema(TCursor in, TFileSchema& schema, size_t& offset, std::wstring& error) {
    uint8_t op = 0;
    uint32_t entries = 0;
    // An entry takes at least 17 bytes.
    if (!in.U8(op) || op != kOpSchemaBegin || !in.Count(entries, 17)) {
        error = L"the data does not begin with its schema";
        return false;
    }
    schema.present = true;
    for (uint32_t i = 0; i < entries; ++i) {
        int32_t tableId = 0, tableNameId = 0, objectNameId = 0;
        uint32_t fieldCount = 0;
        if (!in.U8(op) || op != kOpSchemaTable || !in.I32(tableId) || !in.I32(tableNameId) || !in.I32(objectNameId) ||
            !in.Count(fieldCount, 5)) {
            error = Format(L"schema entry %u is malformed", i);
            return false;
        }
        TFileSchema::TEntry& entry = schema.byObjectName[objectNameId];
        entry.tableId = tableId;
        entry.tableNameId = tableNameId;
        for (uint32_t f = 0; f < fieldCount; ++f) {
            int32_t fieldId = 0;
            uint8_t type = 0;
            if (!in.I32(fieldId) || !in.U8(type)) {
                error = Format(L"schema entry %u is malformed", i);
                return false;
            }
            entry.fieldTypes[fieldId] = type;
            entry.fieldOrder.emplace_back(fieldId, type);
        }
        if (tableId == -1)
            schema.gameObjectNameId = objectNameId;
        else
            schema.tableObjectNames[tableNameId] = objectNameId;
    }
    if (!in.U8(op) || op != kOpSchemaEnd) {
        error = L"the schema does not end where its entries do";
        return false;
    }
    for (auto& [name, entry] : schema.byObjectName) entry.Index();
    offset = in.Position();
    return true;
}

class TQbinPieces;

bool WalkTokens(TCursor in, TProjectSink& sink, std::wstring& error, TQbinPieces* pieces = nullptr);
bool WalkTokens(TCursor in, TProjectLoader& sink, std::wstring& error, TQbinPieces* pieces = nullptr);

// Passes over one token as WalkTokens reads it, following how deep elements
// nest and whether a start tag is open. False when the token is unknown or
// malformed.
bool SkipToken(TCursor& in, uint8_t& op, int32_t& id, int& depth, bool& tagOpen) {
    if (!in.U8(op)) return false;
    id = -1;
    switch (op) {
    case kOpBegin:
    case kOpBeginParent:
        if (!in.I32(id)) return false;
        ++depth;
        tagOpen = op == kOpBegin;
        return true;
    case kOpBeginNamed:
        if (!in.SkipString()) return false;
        ++depth;
        tagOpen = true;
        return true;
    case kOpWideText:
    case kOpText:
    case kOpPath: return in.I32(id) && in.SkipString();
    case kOpBool: {
        bool v = false;
        return in.I32(id) && in.Flag(v);
    }
    case kOpFloat:
    case kOpInt: return in.I32(id) && in.Skip(4);
    case kOpClose: {
        bool children = false;
        if (!in.Flag(children)) return false;
        tagOpen = false;
        if (!children) --depth;
        return true;
    }
    case kOpEnd:
        if (!in.I32(id)) return false;
        --depth;
        tagOpen = false;
        return true;
    case kOpBoolList: {
        uint32_t count = 0;
        if (!in.I32(id) || !in.U32(count)) return false;
        const uint64_t bytes = (uint64_t(count) + 31) / 32 * 4;
        return bytes <= in.Left() && in.Skip(size_t(bytes));
    }
    case kOpTextList:
        return in.I32(id) && in.SkipList(12, [&] { return in.SkipString() && in.SkipString() && in.Skip(4); });
    case kOpFloatList:
    case kOpIntList: return in.I32(id) && in.SkipFixedList(4);
    case kOpPointList: return in.I32(id) && in.SkipFixedList(8);
    case kOpPathList: return in.I32(id) && in.SkipList(4, [&] { return in.SkipString(); });
    case kOpSpriteList: return in.I32(id) && in.SkipList(kMinSpriteBytes, [&] { return in.SkipSprite(); });
    case kOpRectList: return in.I32(id) && in.SkipFixedList(16);
    case kOpSprite: return in.I32(id) && in.SkipSprite();
    case kOpRect: return in.I32(id) && in.Skip(16);
    case kOpPoint: return in.I32(id) && in.Skip(8);
    default: return false;
    }
}

// Payloads this large have the runs of whole objects of their tables loaded
// on other threads.
constexpr uint64_t kPiecedPayload = uint64_t(8) << 20;

// Runs of whole objects of one table, found by a thread that follows the
// inflate and loaded by others while the walk reads what comes before; the
// walk takes a run's objects when it reaches the run, or reads the run
// itself where that could not be done. Runs never decide: a refused run is
// read by the walk, which words the refusal.
class TQbinPieces final : public TQbinTokens::TChunkHook {
public:
    TQbinPieces(TQbinTokens& tokens, size_t offset, TProjectLoader& walk) : fTokens(tokens), fWalk(walk) {
        const size_t length = size_t(tokens.GetLength());
        const size_t workers = WorkerThreads(2, length);
        if (tokens.GetChunkCount() > 1) {
            // The writer cut the runs: the chunks it found to hold whole
            // objects of one table, each loaded once it has inflated.
            for (size_t i = 0; i < tokens.GetChunkCount(); ++i) fCapacity += tokens.GetChunk(i).tableNameId >= 0;
            fPieces = std::make_unique<TPiece[]>(fCapacity);
            fPieceOfChunk.assign(tokens.GetChunkCount(), SIZE_MAX);
            size_t count = 0;
            for (size_t i = 0; i < tokens.GetChunkCount(); ++i) {
                const TQbinChunk& chunk = tokens.GetChunk(i);
                if (chunk.tableNameId < 0 || chunk.rawBegin < offset) continue;
                fPieceOfChunk[i] = count;
                TPiece& piece = fPieces[count++];
                piece.begin = size_t(chunk.rawBegin);
                piece.end = size_t(chunk.rawBegin + chunk.rawSize);
                piece.tableNameId = chunk.tableNameId;
                piece.chunk = i;
                walk.ShareWithPieces(chunk.tableNameId);
            }
            fSplit.store(count | kDone, std::memory_order_release);
            if (tokens.InflatesApart() && count > 0) {
                // Each run loads on the thread that inflated it; those
                // inflated already, on threads of their own.
                fHooked = true;
                fCheckAt = 0;
                tokens.SetChunkHook(this);
                for (size_t i = 0; i < std::min<size_t>(workers, 3); ++i)
                    if (!fThreads.Start([this] { CatchUp(); })) break;
                if (!fThreads.GetStarted()) CatchUp();
                return;
            }
            StartWorkers(std::min(workers, count));
            if (!fThreads.GetStarted())
                fSplit.store(kDone, std::memory_order_release);
            else
                fCheckAt = 0;
            return;
        }
        fPieceBytes = std::max<size_t>(length / (workers * 4), size_t(256) << 10);
        fCapacity = length / fPieceBytes + 2;
        fPieces = std::make_unique<TPiece[]>(fCapacity);
        StartWorkers(workers);
        // Without a finder, no runs.
        if (!fThreads.GetStarted() || !fThreads.Start([this, offset] { Split(offset); })) {
            fSplit.store(kDone, std::memory_order_release);
            fSplit.notify_all();
        } else {
            fCheckAt = 0;
        }
    }
    ~TQbinPieces() {
        if (fHooked) fTokens.SetChunkHook(nullptr);
        fStop.store(true, std::memory_order_relaxed);
        fThreads.Wait();
        // What was not committed goes here, on the walking thread.
        fPieces.reset();
    }
    TQbinPieces(const TQbinPieces&) = delete;
    TQbinPieces& operator=(const TQbinPieces&) = delete;

    // Runs found, and those whose objects went in.
    size_t GetFound() const { return size_t(fSplit.load(std::memory_order_acquire) & ~kDone); }
    size_t GetCommitted() const { return fCommitted; }

    // Whether the walk at this token must ask Arrive.
    bool Due(size_t at) const { return at >= fCheckAt; }
    // The walk stands at a token: answers where it goes on (past a run whose
    // objects went in, else here).
    size_t Arrive(size_t at) {
        const uint64_t split = fSplit.load(std::memory_order_acquire);
        const size_t published = size_t(split & ~kDone);
        // Runs the walk passed before they were found are not taken.
        while (fNextMain < published && fPieces[fNextMain].begin < at) ++fNextMain;
        if (fNextMain < published) {
            TPiece& piece = fPieces[fNextMain];
            if (piece.begin > at) {
                fCheckAt = piece.begin;
                return at;
            }
            ++fNextMain;
            uint8_t state;
            while ((state = piece.state.load(std::memory_order_acquire)) == kWaiting)
                if (!fTokens.InflateNextChunk()) piece.state.wait(kWaiting, std::memory_order_acquire);
            fCheckAt = at + 1;
            if (state == kLoaded && piece.loader && fWalk.CommitPiece(*piece.loader)) {
                ++fCommitted;
                return piece.end;
            }
            return at;
        }
        // Runs yet to be found are asked for again a little further on.
        fCheckAt = (split & kDone) ? SIZE_MAX : at + kPoll;
        return at;
    }

private:
    static constexpr uint64_t kDone = uint64_t(1) << 63;
    static constexpr size_t kPoll = size_t(64) << 10;
    enum : uint8_t { kWaiting, kLoaded, kRefused };
    struct TPiece {
        size_t begin = 0;
        size_t end = 0;
        int32_t tableNameId = -1;
        size_t chunk = SIZE_MAX;  // the chunk it is, when the writer cut it
        std::unique_ptr<TProjectLoader> loader;
        std::atomic<uint8_t> state{kWaiting};
        std::atomic<bool> claimed{false};  // by the thread that loads it
    };

    void ChunkReady(size_t chunk, bool inflated) override {
        const size_t i = fPieceOfChunk[chunk];
        if (i != SIZE_MAX && !fPieces[i].claimed.exchange(true)) Load(fPieces[i], inflated);
    }

    // The runs whose chunks were final before the hook was there.
    void CatchUp() {
        const size_t count = size_t(fSplit.load(std::memory_order_acquire) & ~kDone);
        for (size_t i = 0; i < count; ++i) {
            TPiece& piece = fPieces[i];
            const int state = fTokens.ChunkState(piece.chunk);
            if (state != 0 && !piece.claimed.exchange(true)) Load(piece, state > 0);
        }
    }

    // Loads a run whose bytes are final (when final is true; else it is
    // refused) and says so to the walk.
    void Load(TPiece& piece, bool final) {
        bool loaded = false;
        if (final && !fStop.load(std::memory_order_relaxed)) {
            try {
                piece.loader = fWalk.MakePieceLoader(piece.tableNameId, piece.end - piece.begin);
                if (piece.loader) {
                    TProjectLoader& loader = *piece.loader;
                    loaded = loader.LoadFromPool([&]() {
                        std::wstring error;
                        return WalkTokens(TCursor(fTokens.GetData(), piece.end, piece.begin,
                                                  piece.chunk != SIZE_MAX ? nullptr : &fTokens),
                                          loader, error);
                    });
                }
            } catch (...) {
                // The walk reads the run itself and meets the fault.
                loaded = false;
            }
        }
        piece.state.store(loaded ? kLoaded : kRefused, std::memory_order_release);
        piece.state.notify_all();
    }

    // Follows the tokens as they inflate and publishes, in order, runs of
    // about fPieceBytes between two children of a table.
    void Split(size_t offset) {
        TCursor in(fTokens.GetData(), size_t(fTokens.GetLength()), offset, &fTokens);
        int depth = 0;
        bool tagOpen = false;
        int32_t table = -1;
        size_t runStart = SIZE_MAX;
        size_t count = 0;
        while (!in.AtEnd() && count < fCapacity && !fStop.load(std::memory_order_relaxed)) {
            uint8_t op = 0;
            int32_t id = -1;
            const int before = depth;
            if (!SkipToken(in, op, id, depth, tagOpen) || depth < 0) break;
            if (before == 1 && depth == 2) table = id;  // a table begins (-1 for a literal name: not cut)
            if (depth < 2) {
                runStart = SIZE_MAX;
                continue;
            }
            if (depth != 2 || tagOpen || table < 0) continue;
            // Between two children of a table.
            const size_t at = in.Position();
            if (runStart == SIZE_MAX) {
                runStart = at;
            } else if (at - runStart >= fPieceBytes) {
                TPiece& piece = fPieces[count];
                piece.begin = runStart;
                piece.end = at;
                piece.tableNameId = table;
                ++count;
                fSplit.store(count, std::memory_order_release);
                fSplit.notify_all();
                runStart = at;
            }
        }
        fSplit.store(count | kDone, std::memory_order_release);
        fSplit.notify_all();
    }

    void StartWorkers(size_t count) {
        // Fewer threads (when no more can be had) take every run in turn.
        for (size_t i = 0; i < count; ++i) fThreads.Start([this] { Work(); });
    }

    // Takes runs in their order, so the one the walk waits for is soon done.
    void Work() {
        for (;;) {
            const size_t i = fNext.fetch_add(1);
            uint64_t split;
            while (size_t((split = fSplit.load(std::memory_order_acquire)) & ~kDone) <= i) {
                if (split & kDone) return;
                fSplit.wait(split, std::memory_order_acquire);
            }
            TPiece& piece = fPieces[i];
            // A chunk's bytes are final when it has inflated, whether or not
            // those in front of it are.
            Load(piece, piece.chunk == SIZE_MAX || fTokens.WaitForChunk(piece.chunk));
        }
    }

    TQbinTokens& fTokens;
    TProjectLoader& fWalk;
    size_t fPieceBytes = 0;
    size_t fCapacity = 0;
    std::unique_ptr<TPiece[]> fPieces;
    std::atomic<uint64_t> fSplit{0};  // runs published, kDone once the finder ended
    std::atomic<size_t> fNext{0};
    std::atomic<bool> fStop{false};
    std::vector<size_t> fPieceOfChunk;  // SIZE_MAX: no run
    bool fHooked = false;
    size_t fNextMain = 0;
    size_t fCommitted = 0;
    size_t fCheckAt = SIZE_MAX;
    TTaskGroup fThreads;  // the run loaders, then the run finder
};

uint64_t Word(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Whether n bytes read are the bytes laid out wherever fixed says their bits
// are fixed; 16 bytes at a time where there are as many. Inline, so that a
// size known at compile time unrolls.
[[gnu::always_inline]] inline bool FitsLayout(const uint8_t* p, const uint8_t* bytes, const uint8_t* fixed, size_t n) {
    using TWords = uint64_t __attribute__((vector_size(16)));
    auto words = [](const uint8_t* at) {
        TWords w;
        std::memcpy(&w, at, sizeof w);
        return w;
    };
    uint64_t differs = 0;
    size_t i = 0;
    if (n >= 16) {
        TWords wide = {0, 0};
        for (; i + 16 <= n; i += 16) wide |= (words(p + i) ^ words(bytes + i)) & words(fixed + i);
        // The last bytes overlap those before rather than read past them.
        if (i < n) wide |= (words(p + n - 16) ^ words(bytes + n - 16)) & words(fixed + n - 16);
        return (wide[0] | wide[1]) == 0;
    }
    for (; i + 8 <= n; i += 8) differs |= (Word(p + i) ^ Word(bytes + i)) & Word(fixed + i);
    if (i < n && n >= 8) {
        i = n - 8;
        differs |= (Word(p + i) ^ Word(bytes + i)) & Word(fixed + i);
    } else {
        for (; i < n; ++i) differs |= uint64_t((p[i] ^ bytes[i]) & fixed[i]);
    }
    return differs == 0;
}

uint8_t ValueOpOf(int32_t type);

// How each element of a plan's body is found: the bytes of its name id as
// the tokens hold them, and the code of the token that carries it (0: the
// element is read one by one).
struct TBodyStep {
    uint32_t nameBytes = 0;
    uint8_t op = 0;
    bool optional = false;
    const TObjectPlan::TElement* element = nullptr;
    // Of a value or a link, where its field's slot lies from the text space
    // of the objects TPlannedBody::slotsAt says; kAskSlot: the object is
    // asked.
    int32_t slot = kAskSlot;
    static constexpr int32_t kAskSlot = INT32_MIN;
};

// How the elements of a plan's body are found, and where their values go in
// objects of one layout: an object's text space follows its values, so that
// its place in the object tells the layout (as for the start tag's values,
// TProjectLoader::StorePlannedValues).
struct TPlannedBody {
    std::vector<TBodyStep> steps;
    ptrdiff_t slotsAt = PTRDIFF_MIN;
    // The steps up to the last whose values carry texts: what counting the
    // body's texts ahead needs to pass over (BodyTextAhead), and whether the
    // plan's objects have them counted so.
    size_t textSteps = 0;
    bool countTexts = false;

    // The slots of the steps' fields in an object laid out as this one is.
    void FindSlots(const TQuillmoranObject& object, ptrdiff_t textSpaceAt) {
        const char* const textSpace = object.GetTextSpace();
        for (TBodyStep& step : steps) {
            step.slot = TBodyStep::kAskSlot;
            // A link field's slot, as StoreLoadedLink finds it.
            const TDataField* field = step.element->field;
            if (const TDataField* link = step.element->linkField; step.op == kOpBegin && link)
                field = link->GetType() == kFieldLink ? link : nullptr;
            // The slots of the dynamic block, and those the object lacks,
            // are asked for each time.
            if (!field || field->IsDynamic()) continue;
            if (const void* slot = object.GetFieldData(*field))
                step.slot = int32_t(static_cast<const char*>(slot) - textSpace);
        }
        slotsAt = textSpaceAt;
    }
};

// Where a step's value lies in the start tag's tokens: its operand, from
// the beginning of its run (of a text: its length, which its bytes follow).
using TStepPlace = TPlannedPlace;

// The values of a start tag read where they lie in the tokens, for the
// loader to store straight from there (TPlannedValues).
class TStartTagBytes {
public:
    TStartTagBytes(const uint8_t* const* runs, const TStepPlace* places, const TObjectPlan::TStep* steps)
        : fRuns(runs),
          fPlaces(places),
          fSteps(steps) {}
    int32_t Int(size_t i) const { return IntAt(At(i)); }
    float Float(size_t i) const { return FloatAt(At(i)); }
    bool Bool(size_t i) const { return BoolAt(At(i)); }
    const TPlannedPlace* Places() const { return fPlaces; }
    const uint8_t* const* Runs() const { return fRuns; }
    static int32_t IntAt(const uint8_t* p) { return int32_t(GetU32(p)); }
    static float FloatAt(const uint8_t* p) {
        const uint32_t u = GetU32(p);
        float v;
        std::memcpy(&v, &u, sizeof v);
        return v;
    }
    static bool BoolAt(const uint8_t* p) { return *p != 0; }
    const char* Text(size_t i, size_t& length) const {
        const uint8_t* p = At(i);
        length = GetU32(p);
        return reinterpret_cast<const char*>(p + 4);
    }
    // As the calls one by one are given it.
    TLoadValue Value(size_t i) const {
        switch (fSteps[i].kind) {
        case TLoadValue::kText: {
            size_t length = 0;
            const char* text = Text(i, length);
            return TLoadValue::Text(text, length, false);
        }
        case TLoadValue::kInt: return TLoadValue::Int(Int(i));
        case TLoadValue::kFloat: return TLoadValue::Float(Float(i));
        case TLoadValue::kBool: break;
        }
        return TLoadValue::Bool(Bool(i));
    }

private:
    const uint8_t* At(size_t i) const { return fRuns[fPlaces[i].run] + fPlaces[i].at; }

    const uint8_t* const* fRuns;
    const TStepPlace* fPlaces;
    const TObjectPlan::TStep* fSteps;
};

// Whether the values of a token of that code hold texts.
bool CarriesTexts(uint8_t op) {
    return op == kOpTextList || op == kOpPathList || op == kOpSpriteList || op == kOpSprite;
}

// The steps of a plan's elements, one for each.
std::vector<TBodyStep> BodyStepsOf(const TObjectPlan& plan) {
    std::vector<TBodyStep> steps;
    for (const TObjectPlan::TElement& element : plan.elements) {
        TBodyStep step;
        uint8_t name[4];
        PutU32(name, uint32_t(element.nameId));
        std::memcpy(&step.nameBytes, name, sizeof name);
        step.optional = element.optional;
        step.element = &element;
        switch (element.type) {
        case kFieldLink: step.op = kOpBegin; break;
        case kFieldLinkList: step.op = kOpBeginParent; break;
        case -1: break;
        // A value that does not go straight into its field is read one by one.
        default: step.op = element.field ? ValueOpOf(element.type) : 0; break;
        }
        steps.push_back(step);
    }
    return steps;
}

// A plan's start tag as the writer lays it out: the steps of fixed size
// between two texts form a run whose codes, name ids and the unused bits of
// its flags are checked by whole words; each run but the last ends with a
// text's code, name id and length, and the text's bytes follow it. The last
// ends with the end of the start tag. The values stay where they are, for
// the loader to take once all runs fit.
class TStartTagLayout {
public:
    explicit TStartTagLayout(const TObjectPlan& plan) {
        auto put = [this](uint8_t op, uint32_t nameId, size_t operand) {
            fBytes.push_back(op);
            for (size_t i = 0; i < 4; ++i) fBytes.push_back(uint8_t(nameId >> (24 - 8 * i)));
            fBytes.insert(fBytes.end(), operand, 0);
            fFixed.insert(fFixed.end(), 5, 0xFF);
            fFixed.insert(fFixed.end(), operand, 0);
        };
        TRun run;
        for (const TObjectPlan::TStep& step : plan.steps) {
            // The step's operand, from its run's beginning.
            fPlaces.push_back({uint32_t(fRuns.size()), uint32_t(fBytes.size() - run.at + 5)});
            switch (step.kind) {
            case TLoadValue::kText:
                // Any of the text codes reads alike.
                put(kOpText, uint32_t(step.nameId), 4);
                fFixed[fFixed.size() - 9] = 0;
                run.textAt = fPlaces.back().at;
                EndRun(run);
                break;
            case TLoadValue::kInt: put(kOpInt, uint32_t(step.nameId), 4); break;
            case TLoadValue::kFloat: put(kOpFloat, uint32_t(step.nameId), 4); break;
            case TLoadValue::kBool:
                put(kOpBool, uint32_t(step.nameId), 1);
                fFixed.back() = 0xFE;
                break;
            }
        }
        fBytes.push_back(kOpClose);
        fBytes.push_back(0);
        fFixed.push_back(0xFF);
        fFixed.push_back(0xFE);
        EndRun(run);
        fBody.steps = BodyStepsOf(plan);
        for (size_t i = 0; i < fBody.steps.size(); ++i)
            if (CarriesTexts(fBody.steps[i].op)) fBody.textSteps = i + 1;
    }

    // One step for each of the plan's elements.
    TPlannedBody& Body() { return fBody; }
    // One for each of the plan's steps.
    const TStepPlace* Places() const { return fPlaces.data(); }

    size_t Runs() const { return fRuns.size(); }

    // Whether the tokens are laid out so, with the runs' beginnings into
    // runs (Runs of them) and whether children follow.
    bool Read(TCursor& in, const uint8_t** runs, bool& children) const {
        const uint8_t* p = nullptr;
        for (const TRun& run : fRuns) {
            p = in.Take(run.size);
            if (!p || !FitsLayout(p, fBytes.data() + run.at, fFixed.data() + run.at, run.size)) return false;
            *runs++ = p;
            if (run.textAt == 0) break;
            const uint8_t op = p[run.textAt - 5];
            if (!(op == kOpText || op == kOpWideText || op == kOpPath) || !in.Take(GetU32(p + run.textAt)))
                return false;
        }
        children = p[fRuns.back().size - 1] != 0;
        return true;
    }

private:
    struct TRun {
        uint32_t at = 0;  // in fBytes and fFixed
        uint32_t size = 0;
        uint32_t textAt = 0;  // the length of the text that follows, from the run's beginning (0: none)
    };
    void EndRun(TRun& run) {
        run.size = uint32_t(fBytes.size()) - run.at;
        fRuns.push_back(run);
        run = TRun();
        run.at = uint32_t(fBytes.size());
    }

    std::vector<TRun> fRuns;
    std::vector<TStepPlace> fPlaces;
    std::vector<uint8_t> fBytes;
    std::vector<uint8_t> fFixed;
    TPlannedBody fBody;
};

// The start tags of the plans one walk met, each laid out once: a plan
// lives as long as the loader the walk feeds.
class TStartTagReader {
public:
    // Whether an object's start tag is laid out as its plan says, and
    // whether children follow; its values then are Values().
    bool Read(TCursor& in, const TObjectPlan& plan, bool& children) {
        if (&plan != fLastPlan) {
            std::unique_ptr<TStartTagLayout>& layout = fLayouts[&plan];
            if (!layout) layout = std::make_unique<TStartTagLayout>(plan);
            fRuns.resize(std::max(fRuns.size(), layout->Runs()));
            fLastPlan = &plan;
            fLast = layout.get();
        }
        return fLast->Read(in, fRuns.data(), children);
    }
    // The values of the start tag read last.
    TStartTagBytes Values() const { return {fRuns.data(), fLast->Places(), fLastPlan->steps.data()}; }
    // How the elements of the plan read last are found.
    TPlannedBody& Body() const { return fLast->Body(); }

private:
    std::unordered_map<const TObjectPlan*, std::unique_ptr<TStartTagLayout>> fLayouts;
    const TObjectPlan* fLastPlan = nullptr;
    TStartTagLayout* fLast = nullptr;
    std::vector<const uint8_t*> fRuns;
};

// What the texts of a planned body's values take in their object's memory,
// counted from the tokens as the body's reading (ReadPlannedBodyFrom) will
// ask for room for them: its steps matched alike, up to where it stops or no
// text follows. Only the bytes final so far are looked at: SIZE_MAX when the
// texts may lie beyond them. Whatever this counts, the reading asks no more
// than the room it has, and the texts beyond it take memory of their own.
size_t BodyTextAhead(const TCursor& in, const TPlannedBody& body) {
    size_t final = 0;
    const uint8_t* p = in.Final(final);
    const uint8_t* const end = p + final;
    constexpr size_t kUnknown = SIZE_MAX;
    size_t bytes = 0;
    // Each passes over what it reads, false when that is not all there.
    auto skip = [&](uint64_t n) {
        if (uint64_t(end - p) < n) return false;
        p += n;
        return true;
    };
    auto u32 = [&](uint32_t& v) {
        if (end - p < 4) return false;
        v = GetU32(p);
        p += 4;
        return true;
    };
    auto text = [&] {
        uint32_t length = 0;
        const char* first = reinterpret_cast<const char*>(p + 4);
        if (!u32(length) || !skip(length)) return false;
        bytes += TCountedString::RangeBytes(first, first + length);
        return true;
    };
    auto sprite = [&] { return text() && text() && skip(4 + 4 + 4 + 1); };
    // The elements of a list token, each read by one.
    auto list = [&](auto&& one) {
        uint32_t n = 0;
        if (!u32(n)) return false;
        for (uint32_t i = 0; i < n; ++i)
            if (!one()) return false;
        return true;
    };
    constexpr size_t kLinkEntry = 5 + 6 + 9 + 9 + 6 + 2;
    for (size_t i = 0; i < body.textSteps; ++i) {
        const TBodyStep& step = body.steps[i];
        if (end - p < 5) return kUnknown;
        uint32_t name;
        std::memcpy(&name, p + 1, sizeof name);
        if (name != step.nameBytes) {
            if (step.optional) continue;
            return bytes;
        }
        const uint8_t op = p[0];
        if (op != step.op) return bytes;
        p += 5;
        bool there = true;
        uint32_t n = 0;
        switch (op) {
        case kOpBoolList: there = u32(n) && skip((uint64_t(n) + 31) / 32 * 4); break;
        case kOpTextList: there = list([&] { return text() && text() && skip(4); }); break;
        case kOpFloatList:
        case kOpIntList: there = u32(n) && skip(uint64_t(n) * 4); break;
        case kOpPointList: there = u32(n) && skip(uint64_t(n) * 8); break;
        case kOpPathList: there = list(text); break;
        case kOpSpriteList: there = list(sprite); break;
        case kOpRectList: there = u32(n) && skip(uint64_t(n) * 16); break;
        case kOpSprite: there = sprite(); break;
        case kOpRect: there = skip(16); break;
        case kOpPoint: there = skip(8); break;
        case kOpBegin: there = skip(kLinkEntry - 5); break;
        case kOpBeginParent:
            // The entries, then the list's end: anything else is read one by
            // one, where the reading stops.
            for (;;) {
                if (end - p < 5) return kUnknown;
                if (p[0] != kOpBegin || GetU32(p + 1) != uint32_t(kNameLink)) break;
                if (!skip(kLinkEntry)) return kUnknown;
            }
            if (p[0] != kOpEnd || std::memcmp(p + 1, &step.nameBytes, sizeof name) != 0) return bytes;
            p += 5;
            break;
        default: return bytes;
        }
        if (!there) return kUnknown;
    }
    return bytes;
}

// The start tag of an object as its plan says, read whole and handed to the
// loader at once. False when the tokens are laid out otherwise or the loader
// leaves them to the calls one by one: the walk then reads them again from
// the object's beginning.
const TObjectPlan* ReadPlannedObject(TCursor& in, TProjectLoader& loader, int32_t nameId, TStartTagReader& tags) {
    const TObjectPlan* plan = loader.PlanFor(nameId);
    if (!plan) return nullptr;
    bool children = false;
    if (!tags.Read(in, *plan, children)) return nullptr;
    // Once the room the object before needed fell short for a text of the
    // plan's objects, each is made with room for its body's texts, counted
    // where they are there to count.
    TPlannedBody& body = tags.Body();
    body.countTexts = body.countTexts || loader.PlannedBodyTextFellShort(*plan);
    loader.PlannedBodyTextAhead(!body.countTexts ? SIZE_MAX : children ? BodyTextAhead(in, body) : 0);
    return loader.PlannedObject(*plan, tags.Values(), children) ? plan : nullptr;
}

// The 32 bytes of a link element's attributes and the end of its start tag
// as the writer lays them out, and which of their bits are fixed: the ids'
// values are free, the two flags may be 0 or 1.
struct TLinkLayout {
    uint8_t bytes[32] = {};
    uint8_t fixed[32] = {};
    constexpr TLinkLayout() {
        auto put = [this](size_t at, uint8_t op, uint32_t nameId) {
            bytes[at] = op;
            for (size_t i = 0; i < 4; ++i) bytes[at + 1 + i] = uint8_t(nameId >> (24 - 8 * i));
            for (size_t i = 0; i < 5; ++i) fixed[at + i] = 0xFF;
        };
        put(0, kOpBool, uint32_t(kNameParentLink));
        fixed[5] = 0xFE;
        put(6, kOpInt, uint32_t(kNameId));
        put(15, kOpInt, uint32_t(kNameTableId));
        put(24, kOpBool, uint32_t(kNameLinkAny));
        fixed[29] = 0xFE;
        bytes[30] = kOpClose;
        fixed[30] = fixed[31] = 0xFF;
    }
};
constexpr TLinkLayout kLinkLayout;

// Whether the bytes of a link element's attributes and the end of its start
// tag are laid out as the writer writes them.
[[gnu::always_inline]] inline bool LinkFits(const uint8_t* p) {
    return FitsLayout(p, kLinkLayout.bytes, kLinkLayout.fixed, sizeof kLinkLayout.bytes);
}

// Every part of the link those bytes hold (the flags are 0 or 1, as the
// layout checked).
[[gnu::always_inline]] inline void DecodeLink(const uint8_t* p, TLink& link) {
    link.SetParts(TLinkKey(int32_t(GetU32(p + 11)), int32_t(GetU32(p + 20))), TLink().fieldId,
                  uint8_t(p[5] * TLink::kParentLink | p[29] * TLink::kLinkAny));
    static_assert(sizeof(TLink) == sizeof(TLinkKey) + 4, "the link has no other parts");
}

// The attributes of a link element laid out as the writer writes them, and
// the end of its start tag.
[[gnu::always_inline]] inline bool ReadLinkTokens(TCursor& in, TLink& link) {
    constexpr size_t kBytes = 6 + 9 + 9 + 6 + 2;
    static_assert(kBytes == sizeof kLinkLayout.bytes, "the layout covers the link's tokens");
    const uint8_t* p = in.Take(kBytes);
    if (!p || !LinkFits(p)) return false;
    DecodeLink(p, link);
    return true;
}

// The entries of a link list from here up to the first that is not a link
// element laid out as the writer writes it, decoded into links; the cursor
// stands at that one. The entries are read from the bytes final so far in
// one stretch, their length checked once for them all.
void ReadLinkEntries(TCursor& in, std::vector<TLink>& links) {
    constexpr size_t kEntry = 5 + sizeof kLinkLayout.bytes;
    links.clear();
    for (;;) {
        size_t final = 0;
        const uint8_t* const from = in.Final(final);
        const uint8_t* const end = from + final / kEntry * kEntry;
        const uint8_t* p = from;
        for (; p != end && p[0] == kOpBegin && GetU32(p + 1) == uint32_t(kNameLink) && LinkFits(p + 5); p += kEntry)
            DecodeLink(p + 5, links.emplace_back());
        in.Skip(size_t(p - from));
        if (p != end) return;
        // The next entry waits for its bytes as reading it would.
        if (!in.Take(kEntry)) return;
        in.JumpTo(in.Position() - kEntry);
    }
}

[[gnu::always_inline]] inline bool ReadPlannedLink(TCursor& in, TProjectLoader& loader, int32_t nameId) {
    TLink link;
    return ReadLinkTokens(in, link) && loader.PlannedLink(nameId, link);
}

// Whether the next token is the end of the element of that name, passed
// over when it is.
[[gnu::always_inline]] inline bool TakeEnd(TCursor& in, int32_t nameId) {
    const size_t at = in.Position();
    const uint8_t* p = in.Take(5);
    if (p && p[0] == kOpEnd && GetU32(p + 1) == uint32_t(nameId)) return true;
    in.JumpTo(at);
    return false;
}

// The type of the value a value token carries, -1 for the other tokens.
int32_t ValueTypeOf(uint8_t op) {
    switch (op) {
    case kOpBoolList: return kFieldBoolList;
    case kOpTextList: return kFieldTextList;
    case kOpFloatList: return kFieldFloatList;
    case kOpIntList: return kFieldIntList;
    case kOpPointList: return kFieldPointList;
    case kOpPathList: return kFieldStringList;
    case kOpSpriteList: return kFieldSpriteList;
    case kOpRectList: return kFieldRectList;
    case kOpSprite: return kFieldSprite;
    case kOpRect: return kFieldRect;
    case kOpPoint: return kFieldPoint;
    default: return -1;
    }
}

// The token of a value of that type (string and path lists are written
// alike), 0 for the other types.
uint8_t ValueOpOf(int32_t type) {
    switch (type) {
    case kFieldBoolList: return kOpBoolList;
    case kFieldTextList: return kOpTextList;
    case kFieldFloatList: return kOpFloatList;
    case kFieldIntList: return kOpIntList;
    case kFieldPointList: return kOpPointList;
    case kFieldStringList:
    case kFieldPathList: return kOpPathList;
    case kFieldSpriteList: return kOpSpriteList;
    case kFieldRectList: return kOpRectList;
    case kFieldSprite: return kOpSprite;
    case kFieldRect: return kOpRect;
    case kFieldPoint: return kOpPoint;
    default: return 0;
    }
}

// Decodes a list token's elements straight into a field's list.
template <typename T, typename Read>
[[gnu::always_inline]] inline bool ReadListInto(TCursor& in, size_t elementBytes, std::vector<T>& out, Read read) {
    out.clear();
    return ReadList(in, elementBytes, out, read);
}

template <typename T> [[gnu::always_inline]] inline bool ReadFixedListInto(TCursor& in, std::vector<T>& out) {
    out.clear();
    return ReadFixedList(in, out);
}

// The value in a field's slot, which is there (the data model's views of
// slots also stand in for a missing one, at a cost per call).
template <typename T> T& ValueIn(void* slot) { return *static_cast<T*>(slot); }

// Decodes the operands after the name id of a value token of code kOp
// straight into the slot of a field of its type (as the walk decodes them for
// Value). The texts of the value go into the memory room answers where they
// fit: the object's own (TProjectLoader::PlannedBodyText), whose value it is.
template <uint8_t kOp, typename Room>
[[gnu::always_inline]] inline bool DecodeValue(TCursor& in, void* slot, Room&& room) {
    if constexpr (kOp == kOpBoolList) {
        uint32_t count = 0;
        if (!in.U32(count) || uint64_t((uint64_t(count) + 31) / 32) * 4 > in.Left()) return false;
        TBoolList& bits = ValueIn<TBoolList>(slot);
        bits.Clear();
        bits.words.resize((uint64_t(count) + 31) / 32);
        for (uint32_t& word : bits.words)
            if (!in.U32(word)) return false;
        bits.count = count;
        return true;
    } else if constexpr (kOp == kOpTextList) {
        return ReadListInto(in, 12, ValueIn<TTextList>(slot), [&](TTextItem& item) {
            return in.Counted(item.text, room) && in.Counted(item.path, room) && in.I32(item.languageId);
        });
    } else if constexpr (kOp == kOpFloatList) {
        return ReadFixedListInto(in, ValueIn<TFloatList>(slot));
    } else if constexpr (kOp == kOpIntList) {
        return ReadFixedListInto(in, ValueIn<TIntList>(slot));
    } else if constexpr (kOp == kOpPointList) {
        return ReadFixedListInto(in, ValueIn<TPointList>(slot));
    } else if constexpr (kOp == kOpPathList) {
        return ReadListInto(in, 4, ValueIn<TStringList>(slot), [&](TCountedString& s) { return in.Counted(s, room); });
    } else if constexpr (kOp == kOpSpriteList) {
        return ReadListInto(in, kMinSpriteBytes, ValueIn<TSpriteList>(slot),
                            [&](TSprite& s) { return in.Sprite(s, room); });
    } else if constexpr (kOp == kOpRectList) {
        return ReadFixedListInto(in, ValueIn<TRectList>(slot));
    } else if constexpr (kOp == kOpSprite) {
        // What decoding sets is all a sprite read holds besides its defaults.
        return in.Sprite(ValueIn<TSprite>(slot), room);
    } else if constexpr (kOp == kOpRect) {
        return in.Rect(ValueIn<TRect>(slot));
    } else {
        static_assert(kOp == kOpPoint, "a value token");
        return in.Point(ValueIn<TPoint>(slot));
    }
}

// Calls value with the code of a value token as a constant, which the
// decoding is made for, and other with that of the start of an element or a
// link list, or 0 for any other token: one switch for all.
template <typename Value, typename Other>
[[gnu::always_inline]] inline auto ByValueOp(uint8_t op, Value&& value, Other&& other) {
    switch (op) {
    case kOpBoolList: return value(std::integral_constant<uint8_t, kOpBoolList>());
    case kOpTextList: return value(std::integral_constant<uint8_t, kOpTextList>());
    case kOpFloatList: return value(std::integral_constant<uint8_t, kOpFloatList>());
    case kOpIntList: return value(std::integral_constant<uint8_t, kOpIntList>());
    case kOpPointList: return value(std::integral_constant<uint8_t, kOpPointList>());
    case kOpPathList: return value(std::integral_constant<uint8_t, kOpPathList>());
    case kOpSpriteList: return value(std::integral_constant<uint8_t, kOpSpriteList>());
    case kOpRectList: return value(std::integral_constant<uint8_t, kOpRectList>());
    case kOpSprite: return value(std::integral_constant<uint8_t, kOpSprite>());
    case kOpRect: return value(std::integral_constant<uint8_t, kOpRect>());
    case kOpPoint: return value(std::integral_constant<uint8_t, kOpPoint>());
    case kOpBegin: return other(std::integral_constant<uint8_t, kOpBegin>());
    case kOpBeginParent: return other(std::integral_constant<uint8_t, kOpBeginParent>());
    default: return other(std::integral_constant<uint8_t, 0>());
    }
}

// The same for a code known only as the token's.
template <typename Room>
[[gnu::always_inline]] inline bool DecodeValueInto(TCursor& in, uint8_t op, void* slot, Room&& room) {
    return ByValueOp(
        op, [&](auto kOp) { return DecodeValue<kOp()>(in, slot, room); }, [](auto) { return false; });
}

// The elements of an object whose start tag went as planned, read as its
// plan's elements say, straight into its fields, as long as they follow the
// plan; the walk reads the rest from where this stops.
[[gnu::always_inline]] inline void ReadPlannedBodyFrom(TCursor& in, TProjectLoader& loader, TPlannedBody& body,
                                                       std::vector<TLink>& links) {
    TQuillmoranObject* object = loader.PlannedBody();
    if (!object) return;
    char* const textSpace = object->GetTextSpace();
    if (const ptrdiff_t at = textSpace - reinterpret_cast<char*>(object); at != body.slotsAt)
        body.FindSlots(*object, at);
    TLink link;
    // The code and name id of the token at `at`, taken once while the
    // optional elements it is not are passed over.
    const uint8_t* p = nullptr;
    size_t at = 0;
    for (const TBodyStep& step : body.steps) {
        if (!p) {
            at = in.Position();
            in.Prefetch();
            if (!(p = in.Take(5))) return in.JumpTo(at);
        }
        uint32_t name;
        std::memcpy(&name, p + 1, sizeof name);
        if (name != step.nameBytes) {
            if (step.optional) continue;
            return in.JumpTo(at);
        }
        const uint8_t op = p[0];
        p = nullptr;
        // The element's token, as the step foresees it, says how it reads.
        if (op != step.op) return in.JumpTo(at);
        const TObjectPlan::TElement& element = *step.element;
        // Whether the body goes on, or stops at this element or where it is.
        enum class EGo { kOn, kBack, kStop };
        auto value = [&](auto kOp) __attribute__((always_inline)) {
            void* slot =
                step.slot != TBodyStep::kAskSlot ? textSpace + step.slot : object->GetFieldData(*element.field);
            // The value's texts (a sprite's, those of the items of a list)
            // go into the object's own memory where it has room. A value
            // the calls one by one would word a refusal of, too.
            return slot && DecodeValue<kOp()>(in, slot, [&](size_t bytes) { return loader.PlannedBodyText(bytes); })
                       ? EGo::kOn
                       : EGo::kBack;
        };
        auto other = [&](auto kOp) __attribute__((always_inline)) {
            if constexpr (kOp() == kOpBegin) {
                if (!ReadLinkTokens(in, link)) return EGo::kBack;
                if (step.slot != TBodyStep::kAskSlot)
                    loader.PlannedElementLink(element, link, reinterpret_cast<TLink*>(textSpace + step.slot));
                else
                    loader.PlannedElementLink(element, link);
                return EGo::kOn;
            }
            if constexpr (kOp() != kOpBeginParent) return EGo::kBack;
            // The plan opened it as the loader would: empty, it changes
            // nothing.
            if (TakeEnd(in, element.nameId)) return EGo::kOn;
            const size_t entries = in.Position();
            {
                // The body's cursor stays its own (see ReadPlannedBody).
                TCursor list = in;
                ReadLinkEntries(list, links);
                in = list;
            }
            // Mostly the list's end follows its entries, all read whole: the
            // loader takes the list in one call.
            const size_t read = in.Position();
            if (!links.empty() && TakeEnd(in, element.nameId)) {
                if (loader.PlannedElementLinks(element, links.data(), links.size())) return EGo::kOn;
                in.JumpTo(read);
            }
            if (!loader.PlannedElementLinkList(element, links.size())) return EGo::kBack;
            if (!links.empty() && !loader.PlannedElementLinkEntries(links.data(), links.size())) in.JumpTo(entries);
            // Anything else in the list is read one by one.
            if (!TakeEnd(in, element.nameId)) return EGo::kStop;
            loader.PlannedElementLinkListEnd();
            return EGo::kOn;
        };
        switch (ByValueOp(op, value, other)) {
        case EGo::kOn: break;
        case EGo::kBack: return in.JumpTo(at);
        case EGo::kStop: return;
        }
    }
    if (p) in.JumpTo(at);
}

void ReadPlannedBody(TCursor& in, TProjectLoader& loader, TPlannedBody& body, std::vector<TLink>& links) {
    // A cursor of the body's own, whose place the stores into the values it
    // reads cannot change: the compiler need not load it again after each.
    TCursor own = in;
    ReadPlannedBodyFrom(own, loader, body, links);
    in = own;
}

// Made for the loader itself too: its calls then go straight to it, and its
// inline ones are made in place, with no value handed through memory per
// token. The loader also takes what its plans foresee whole, straight into
// the objects' fields.
template <typename TSink> bool WalkTokensInto(TCursor in, TSink& sink, std::wstring& error, TQbinPieces* pieces) {
    constexpr bool kPlanned = std::is_same_v<TSink, TProjectLoader>;
    TStartTagReader tags;
    // The entries of a link list read whole, handed over at once.
    std::vector<TLink> links;
    // The token a plan did not fit: read one by one.
    size_t unplanned = SIZE_MAX;
    TRectList rects;
    TSpriteList sprites;
    TPointList points;
    TStringList strings;
    TIntList ints;
    TFloatList floats;
    TTextList texts;
    TBoolList bits;
    auto cutOff = [&error](uint8_t op, size_t at) {
        error = Format(L"token 0x%02x at byte %lld is cut off or malformed", unsigned(op), int64_t(at));
        return false;
    };
    while (!in.AtEnd()) {
        const size_t at = in.Position();
        if (pieces && pieces->Due(at)) {
            const size_t to = pieces->Arrive(at);
            if (to != at) {
                in.JumpTo(to);
                continue;
            }
        }
        in.Prefetch();
        uint8_t op = 0;
        int32_t id = 0;
        in.U8(op);
        bool ok = true;
        bool accepted = true;
        if constexpr (kPlanned) {
            // A value that goes straight into the field of the object read.
            if (const int32_t type = ValueTypeOf(op); type >= 0) {
                if (!in.I32(id)) return cutOff(op, at);
                if (void* slot = sink.ValueSlot(id, type)) {
                    // The texts get buffers of their own: the room the
                    // loader has may be that of another object.
                    if (DecodeValueInto(in, op, slot, TCursor::NoRoom)) continue;
                    return cutOff(op, at);
                }
                in.JumpTo(at + 1);
            }
        }
        switch (op) {
        case kOpBegin:
            ok = in.I32(id);
            if constexpr (kPlanned) {
                if (ok && at != unplanned) {
                    const size_t start = in.Position();
                    if (const TObjectPlan* plan = ReadPlannedObject(in, sink, id, tags)) {
                        ReadPlannedBody(in, sink, tags.Body(), links);
                        // Most objects end where their plan's elements do.
                        const size_t end = in.Position();
                        if (TakeEnd(in, id) && !sink.PlannedObjectEnd(id)) in.JumpTo(end);
                        break;
                    }
                    in.JumpTo(start);
                    if (ReadPlannedLink(in, sink, id)) break;
                    // Not as planned: the same tokens one by one.
                    unplanned = at;
                    in.JumpTo(at);
                    continue;
                }
            }
            ok = ok && (accepted = sink.BeginElement(id));
            break;
        case kOpBeginParent:
            ok = in.I32(id);
            if constexpr (kPlanned) {
                if (ok) {
                    // A link list, often empty.
                    const size_t start = in.Position();
                    const uint8_t* end = in.Take(5);
                    const bool empty = end && end[0] == kOpEnd && GetU32(end + 1) == uint32_t(id);
                    if (!empty) in.JumpTo(start);
                    if (sink.PlannedLinkList(id, empty)) break;
                    in.JumpTo(start);
                }
            }
            ok = ok && (accepted = sink.BeginElement(id) && sink.CloseStartTag(true));
            break;
        case kOpBeginNamed: {
            const char* text = nullptr;
            size_t length = 0;
            ok = in.String(text, length);
            if (ok) {
                std::string name(text, length);
                accepted = sink.BeginElement(GetXMLNameIdFromRange(name.c_str(), int32_t(name.size())));
            }
            break;
        }
        case kOpWideText:
        case kOpText:
        case kOpPath: {
            const char* text = nullptr;
            size_t length = 0;
            ok = in.I32(id) && in.String(text, length);
            if (ok) accepted = sink.Attribute(id, TLoadValue::Text(text, length, false));
            break;
        }
        case kOpBool: {
            bool v = false;
            ok = in.I32(id) && in.Flag(v) && (accepted = sink.Attribute(id, TLoadValue::Bool(v)));
            break;
        }
        case kOpFloat: {
            float v = 0.0f;
            ok = in.I32(id) && in.F32(v) && (accepted = sink.Attribute(id, TLoadValue::Float(v)));
            break;
        }
        case kOpInt: {
            int32_t v = 0;
            ok = in.I32(id) && in.I32(v) && (accepted = sink.Attribute(id, TLoadValue::Int(v)));
            break;
        }
        case kOpClose: {
            bool children = false;
            ok = in.Flag(children) && (accepted = sink.CloseStartTag(children));
            break;
        }
        case kOpEnd: ok = in.I32(id) && (accepted = sink.EndElement(id)); break;
        case kOpBoolList: {
            uint32_t count = 0;
            ok = in.I32(id) && in.U32(count) && uint64_t((uint64_t(count) + 31) / 32) * 4 <= in.Left();
            if (ok && !sink.WantsValueContent()) {
                ok = in.Skip(size_t((uint64_t(count) + 31) / 32) * 4);
                if (ok) accepted = sink.Value(id, kFieldBoolList, nullptr);
            } else if (ok) {
                bits.Clear();
                bits.words.resize((uint64_t(count) + 31) / 32);
                for (uint32_t& word : bits.words) ok = ok && in.U32(word);
                bits.count = count;
                if (ok) accepted = sink.Value(id, kFieldBoolList, &bits);
            }
            break;
        }
        case kOpTextList:
            if (!(ok = in.I32(id))) break;
            if (sink.WantsValueContent()) {
                ok = ReadList(in, 12, texts, [&](TTextItem& item) {
                    return in.Counted(item.text) && in.Counted(item.path) && in.I32(item.languageId);
                });
                if (ok) accepted = sink.Value(id, kFieldTextList, &texts);
            } else {
                ok = in.SkipList(12, [&] { return in.SkipString() && in.SkipString() && in.Skip(4); });
                if (ok) accepted = sink.Value(id, kFieldTextList, nullptr);
            }
            break;
        case kOpFloatList:
            if (!(ok = in.I32(id))) break;
            if (sink.WantsValueContent()) {
                ok = ReadFixedList(in, floats);
                if (ok) accepted = sink.Value(id, kFieldFloatList, &floats);
            } else if ((ok = in.SkipFixedList(4))) {
                accepted = sink.Value(id, kFieldFloatList, nullptr);
            }
            break;
        case kOpIntList:
            if (!(ok = in.I32(id))) break;
            if (sink.WantsValueContent()) {
                ok = ReadFixedList(in, ints);
                if (ok) accepted = sink.Value(id, kFieldIntList, &ints);
            } else if ((ok = in.SkipFixedList(4))) {
                accepted = sink.Value(id, kFieldIntList, nullptr);
            }
            break;
        case kOpPointList:
            if (!(ok = in.I32(id))) break;
            if (sink.WantsValueContent()) {
                ok = ReadFixedList(in, points);
                if (ok) accepted = sink.Value(id, kFieldPointList, &points);
            } else if ((ok = in.SkipFixedList(8))) {
                accepted = sink.Value(id, kFieldPointList, nullptr);
            }
            break;
        case kOpPathList:
            if (!(ok = in.I32(id))) break;
            if (sink.WantsValueContent()) {
                ok = ReadList(in, 4, strings, [&](TCountedString& s) { return in.Counted(s); });
                if (ok) accepted = sink.Value(id, kFieldStringList, &strings);
            } else if ((ok = in.SkipList(4, [&] { return in.SkipString(); }))) {
                accepted = sink.Value(id, kFieldStringList, nullptr);
            }
            break;
        case kOpSpriteList:
            if (!(ok = in.I32(id))) break;
            if (sink.WantsValueContent()) {
                ok = ReadList(in, kMinSpriteBytes, sprites, [&](TSprite& s) { return in.Sprite(s); });
                if (ok) accepted = sink.Value(id, kFieldSpriteList, &sprites);
            } else if ((ok = in.SkipList(kMinSpriteBytes, [&] { return in.SkipSprite(); }))) {
                accepted = sink.Value(id, kFieldSpriteList, nullptr);
            }
            break;
        case kOpRectList:
            if (!(ok = in.I32(id))) break;
            if (sink.WantsValueContent()) {
                ok = ReadFixedList(in, rects);
                if (ok) accepted = sink.Value(id, kFieldRectList, &rects);
            } else if ((ok = in.SkipFixedList(16))) {
                accepted = sink.Value(id, kFieldRectList, nullptr);
            }
            break;
        case kOpSprite: {
            if (!(ok = in.I32(id))) break;
            if (!sink.WantsValueContent()) {
                ok = in.SkipSprite() && (accepted = sink.Value(id, kFieldSprite, nullptr));
                break;
            }
            TSprite sprite;
            ok = in.Sprite(sprite) && (accepted = sink.Value(id, kFieldSprite, &sprite));
            break;
        }
        case kOpRect: {
            TRect rect;
            ok = in.I32(id) && in.Rect(rect) && (accepted = sink.Value(id, kFieldRect, &rect));
            break;
        }
        case kOpPoint: {
            TPoint point;
            ok = in.I32(id) && in.Point(point) && (accepted = sink.Value(id, kFieldPoint, &point));
            break;
        }
        default: error = Format(L"unknown token 0x%02x at byte %lld", unsigned(op), int64_t(at)); return false;
        }
        if (!accepted) {
            error = Format(L"token at byte %lld refused: %s", int64_t(at), sink.GetError().c_str());
            return false;
        }
        if (!ok) return cutOff(op, at);
    }
    return true;
}

bool WalkTokens(TCursor in, TProjectSink& sink, std::wstring& error, TQbinPieces* pieces) {
    if (auto* loader = dynamic_cast<TProjectLoader*>(&sink)) return WalkTokensInto(in, *loader, error, pieces);
    return WalkTokensInto(in, sink, error, pieces);
}

bool WalkTokens(TCursor in, TProjectLoader& sink, std::wstring& error, TQbinPieces* pieces) {
    return WalkTokensInto(in, sink, error, pieces);
}

}  // namespace

bool ReadQbinSchema(const uint8_t* tokens, size_t size, TFileSchema& schema, size_t& offset, std::wstring& error) {
    return ReadSchema(TCursor(tokens, size, 0), schema, offset, error);
}

bool WalkQbinTokens(const uint8_t* tokens, size_t size, size_t offset, TProjectSink& sink, std::wstring& error) {
    return WalkTokens(TCursor(tokens, size, offset), sink, error);
}

bool ReadQbinSchema(TQbinTokens& tokens, TFileSchema& schema, size_t& offset, std::wstring& error) {
    if (ReadSchema(TCursor(tokens.GetData(), size_t(tokens.GetLength()), 0, &tokens), schema, offset, error))
        return true;
    // A broken stream is named, not what it made of the schema.
    tokens.Finish(error);
    return false;
}

namespace {

bool WalkInflating(TQbinTokens& tokens, size_t offset, TProjectSink& sink, TProjectLoader* loader,
                   std::wstring& error) {
    bool walked;
    {
        std::unique_ptr<TQbinPieces> pieces;
        // Runs the writer cut cost nothing to find: they are taken from a
        // smaller size on.
        const uint64_t pieced = tokens.GetChunkCount() > 1 ? kFollowedPayload : kPiecedPayload;
        if (loader && tokens.GetLength() >= pieced && LoadTakesThreads() && loader->MayLoadPieces())
            pieces = std::make_unique<TQbinPieces>(tokens, offset, *loader);
        walked = WalkTokens(TCursor(tokens.GetData(), size_t(tokens.GetLength()), offset, &tokens), sink, error,
                            pieces.get());
        if (pieces && LogLevel >= 2)
            LogMessage(2, L"Binary project of %lld bytes in %lld chunks: %lld of %lld runs of objects loaded apart",
                       int64_t(tokens.GetLength()), int64_t(tokens.GetChunkCount()), int64_t(pieces->GetCommitted()),
                       int64_t(pieces->GetFound()));
    }
    // The walk ends where the inflate does: only now is the checksum known.
    // A broken stream is named rather than what it made of the tokens.
    std::wstring broken;
    if (!tokens.Finish(broken)) {
        error = broken;
        return false;
    }
    return walked;
}

}  // namespace

bool WalkQbinTokens(TQbinTokens& tokens, size_t offset, TProjectSink& sink, std::wstring& error) {
    return WalkInflating(tokens, offset, sink, nullptr, error);
}

bool WalkQbinTokens(TQbinTokens& tokens, size_t offset, TProjectLoader& loader, std::wstring& error) {
    return WalkInflating(tokens, offset, loader, &loader, error);
}
