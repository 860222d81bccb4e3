// Reading a binary project's payload: the header and chunk index checked,
// the chunks inflated (on several threads for a large file) and checked
// against the file's CRC-32 while the walk reads them.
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
#include "data/files/BinaryProjectTokens.h"

using namespace qbin;

namespace {

// A zlib stream cannot inflate by more than about 1032 to 1.
constexpr uint64_t kMaxInflateRatio = 1100;
static_assert(kMaxQbinPayload < (uint64_t(1) << 31), "payload sizes leave room for the stopped bit");

// The payload inflates in slices of this many bytes; each finished slice is
// checked while the next one inflates.
constexpr uint64_t kInflateSlice = uint64_t(1) << 20;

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
    // A small payload, or any on one CPU, is inflated by the reader as it
    // needs it; a large one by threads that go ahead of the reader: one per
    // chunk at a time, the chunks in their order.
    const bool threaded = header.rawSize >= kFollowedPayload && InflateTakesThreads(header.rawSize);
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