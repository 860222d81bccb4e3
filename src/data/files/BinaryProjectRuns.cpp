// The runs of whole objects of one table that load on other threads while
// the walk reads what comes before them (BinaryProjectTokens.h).
#include "data/files/BinaryProjectTokens.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#include "data/files/ProjectLoader.h"

using namespace qbin;

namespace {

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

}  // namespace

namespace qbin {

TQbinPieces::TQbinPieces(TQbinTokens& tokens, size_t offset, TProjectLoader& walk) : fTokens(tokens), fWalk(walk) {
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

TQbinPieces::~TQbinPieces() {
    if (fHooked) fTokens.SetChunkHook(nullptr);
    fStop.store(true, std::memory_order_relaxed);
    fThreads.Wait();
    // What was not committed goes here, on the walking thread.
    fPieces.reset();
}

size_t TQbinPieces::Arrive(size_t at) {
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

void TQbinPieces::ChunkReady(size_t chunk, bool inflated) {
    const size_t i = fPieceOfChunk[chunk];
    if (i != SIZE_MAX && !fPieces[i].claimed.exchange(true)) Load(fPieces[i], inflated);
}

void TQbinPieces::CatchUp() {
    const size_t count = size_t(fSplit.load(std::memory_order_acquire) & ~kDone);
    for (size_t i = 0; i < count; ++i) {
        TPiece& piece = fPieces[i];
        const int state = fTokens.ChunkState(piece.chunk);
        if (state != 0 && !piece.claimed.exchange(true)) Load(piece, state > 0);
    }
}

void TQbinPieces::Load(TPiece& piece, bool final) {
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

void TQbinPieces::Split(size_t offset) {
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

void TQbinPieces::StartWorkers(size_t count) {
    // Fewer threads (when no more can be had) take every run in turn.
    for (size_t i = 0; i < count; ++i) fThreads.Start([this] { Work(); });
}

void TQbinPieces::Work() {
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

}  // namespace qbin
