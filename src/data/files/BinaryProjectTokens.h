#pragma once
// What the parts of the binary project reader share: the token codes, the
// bounds-checked cursor over the inflated tokens, the thread counts of a
// load and the runs of objects loaded apart (BinaryProjectRuns.cpp), which
// the walk (BinaryProjectWalk.cpp) takes as it reaches them.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/TaskThreads.h"
#include "data/files/BinaryProject.h"
#include "data/files/ProjectLoader.h"
#include "data/model/CountedString.h"
#include "data/model/Sprite.h"

namespace qbin {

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
// Smallest encoded sprite: two empty strings, x, y, pause and the flags.
constexpr size_t kMinSpriteBytes = 4 + 4 + 4 + 4 + 4 + 1;

inline void PutU32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

inline uint32_t GetU32(const uint8_t* p) {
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

// Below this size no thread is started for a payload (to check it while it
// inflates, or to inflate it ahead of its reader): it would cost more than
// it saves.
constexpr uint64_t kFollowedPayload = uint64_t(4) << 20;

// Threads for work spread over the machine, leaving `spare` to the caller
// and the others under way: at least one; for a load the threads its
// payload is worth (LoadThreads), for a save (payload 0) as many as the
// CPUs allow, at most eight in all.
inline size_t WorkerThreads(size_t spare, uint64_t payload = 0) {
    const size_t threads =
        std::max<size_t>(payload ? LoadThreads(ELoadInput::QbinPayload, payload) : SpreadThreads(), 2);
    return threads > spare ? threads - spare : 1;
}

// Whether a large payload's objects are loaded on threads besides the walk
// (runs of whole objects, TQbinPieces): only when the load was given a
// third thread (a test or a benchmark forces it: the policy gives a
// payload two). With two the runs only take turns with the walk; with
// three, runs loaded apart and merged cost a fifth to a third more CPU time
// than the walk alone, for the wall time that inflating ahead (below)
// already saves.
constexpr size_t kLeastLoadThreads = 3;
inline bool LoadTakesThreads(uint64_t payload) {
    return LoadThreads(ELoadInput::QbinPayload, payload) >= kLeastLoadThreads;
}

// Whether a large payload inflates on threads of its own ahead of the walk:
// from two threads on. The walk then waits for little more than its own
// work, on the real-shaped project 0.7 of the wall time of a reader that
// inflates as it goes, for about 3% more CPU time (the inflated bytes cross
// from one core's cache to the other's); on one CPU they would only take
// turns.
constexpr size_t kLeastInflateThreads = 2;
inline bool InflateTakesThreads(uint64_t payload) {
    return LoadThreads(ELoadInput::QbinPayload, payload) >= kLeastInflateThreads;
}

// Payloads this large have the runs of whole objects of their tables loaded
// on other threads.
constexpr uint64_t kPiecedPayload = uint64_t(8) << 20;

// The walk over the data tokens from the cursor into a sink (the loader
// of a one-walk load taken without virtual calls), taking the runs of
// pieces where it reaches them.
class TQbinPieces;
bool WalkTokens(TCursor in, TProjectSink& sink, std::wstring& error, TQbinPieces* pieces = nullptr);
bool WalkTokens(TCursor in, TProjectLoader& sink, std::wstring& error, TQbinPieces* pieces = nullptr);

// Runs of whole objects of one table, found by a thread that follows the
// inflate and loaded by others while the walk reads what comes before; the
// walk takes a run's objects when it reaches the run, or reads the run
// itself where that could not be done. Runs never decide: a refused run is
// read by the walk, which words the refusal.
class TQbinPieces final : public TQbinTokens::TChunkHook {
public:
    TQbinPieces(TQbinTokens& tokens, size_t offset, TProjectLoader& walk);
    ~TQbinPieces();
    TQbinPieces(const TQbinPieces&) = delete;
    TQbinPieces& operator=(const TQbinPieces&) = delete;

    // Runs found, and those whose objects went in.
    size_t GetFound() const { return size_t(fSplit.load(std::memory_order_acquire) & ~kDone); }
    size_t GetCommitted() const { return fCommitted; }

    // Whether the walk at this token must ask Arrive.
    bool Due(size_t at) const { return at >= fCheckAt; }
    // The walk stands at a token: answers where it goes on (past a run whose
    // objects went in, else here).
    size_t Arrive(size_t at);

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

    void ChunkReady(size_t chunk, bool inflated) override;

    // The runs whose chunks were final before the hook was there.
    void CatchUp();

    // Loads a run whose bytes are final (when final is true; else it is
    // refused) and says so to the walk.
    void Load(TPiece& piece, bool final);

    // Follows the tokens as they inflate and publishes, in order, runs of
    // about fPieceBytes between two children of a table.
    void Split(size_t offset);

    void StartWorkers(size_t count);

    // Takes runs in their order, so the one the walk waits for is soon done.
    void Work();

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

}  // namespace qbin
