#include "base/Path.h"
#include "data/files/ProjectReader.h"

#include <rapidxml/rapidxml.hpp>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <functional>
#include <mutex>
#include <new>
#include <thread>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/ByteText.h"
#include "base/File.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/MemoryBuffer.h"
#include "base/SpareBlocks.h"
#include "base/TaskThreads.h"
#include "data/files/BinaryProject.h"
#include "data/files/ComposedFile.h"
#include "data/files/PaddedNumbers.h"
#include "data/files/ProjectLoader.h"
#include "data/model/Quillmoran.h"
#include "data/files/XMLNames.h"
#include "data/files/XMLScan.h"
#include "data/files/ProjectReaderParts.h"

using namespace xmlread;

namespace {

// Element values and text are of no use to the loader; closing tags must
// match their start tags.
constexpr int kParseFlags =
    rapidxml::parse_no_data_nodes | rapidxml::parse_no_element_values | rapidxml::parse_validate_closing_tags;

// Large blocks of the loads gone by, kept for the next: the memory of
// parsed documents and the buffers of project texts (see TSpareBlocks). At
// most 1 GiB is kept; blocks under 1 MiB are not worth it.
TSpareBlocks<TMemoryBuffer>& SpareBlocks() {
    static auto* spare = new TSpareBlocks<TMemoryBuffer>(uint64_t(1) << 20, uint64_t(1) << 30);  // outlives every load
    return *spare;
}

}  // namespace

namespace xmlread {

// The memory of one parsed document: the parser asks for a small pool block
// at a time, which from the heap costs a page fault and a cleared page per
// 4 KiB of fresh memory, more than the parse itself on a large project (the
// document takes about six times the text). Here the blocks are cut from a
// few large buffers (offered as huge pages) that live as long as the
// document, then go to the spare blocks.
class TDocumentArena {
public:
    explicit TDocumentArena(size_t textLength)
        : fChunkBytes(std::min(std::max(textLength * 2, kMinChunk), kMaxChunk)) {}
    ~TDocumentArena() { SpareBlocks().Give(fChunks); }
    TDocumentArena(const TDocumentArena&) = delete;
    TDocumentArena& operator=(const TDocumentArena&) = delete;

    void* Allocate(size_t bytes) {
        bytes = (bytes + 15) & ~size_t(15);
        if (fChunks.empty() || fUsed + bytes > fChunks[fCurrent].GetCapacity()) {
            const size_t next = fChunks.empty() ? 0 : fCurrent + 1;
            // A chunk given back by a rewind serves again when it is large
            // enough.
            if (next == fChunks.size() || fChunks[next].GetCapacity() < bytes) {
                TMemoryBuffer chunk;
                if (!SpareBlocks().TakeLargest(bytes, chunk)) {
                    chunk.Allocate(std::max<uint64_t>(bytes, fChunkBytes));
                    // Later chunks grow, so that a large document takes few.
                    fChunkBytes = std::min(fChunkBytes * 2, kMaxChunk);
                }
                fChunks.insert(fChunks.begin() + std::ptrdiff_t(next), std::move(chunk));
            }
            fCurrent = next;
            fUsed = 0;
        }
        void* p = fChunks[fCurrent].GetData() + fUsed;
        fUsed += bytes;
        return p;
    }

    // What is taken so far; a rewind to it gives back all taken after it
    // (whose documents must be gone), to be taken again.
    struct TMark {
        size_t chunk = 0;
        size_t used = 0;
    };
    TMark Mark() const { return fChunks.empty() ? TMark() : TMark{fCurrent, fUsed}; }
    void Rewind(const TMark& mark) {
        if (fChunks.empty()) return;
        fCurrent = mark.chunk;
        fUsed = mark.used;
    }

    // The parser's allocation hooks are plain functions: the arena of the
    // parse under way on this thread is reached through this pointer.
    static thread_local TDocumentArena* current;
    static void* AllocateCurrent(std::size_t bytes) { return current->Allocate(bytes); }
    static void FreeNothing(void*) {}

private:
    static constexpr size_t kMinChunk = size_t(1) << 20;
    static constexpr size_t kMaxChunk = size_t(64) << 20;
    std::vector<TMemoryBuffer> fChunks;
    size_t fCurrent = 0;  // the chunk taken from
    size_t fUsed = 0;     // of the current chunk
    size_t fChunkBytes;
};

thread_local TDocumentArena* TDocumentArena::current = nullptr;

}  // namespace xmlread

namespace {

// data set does.
std::unordered_map<const TQuillmoran*, std::unique_ptr<TKeptProject>>& KeptProjects() {
    static std::unordered_map<const TQuillmoran*, std::unique_ptr<TKeptProject>> kept;
    return kept;
}

std::unique_ptr<TKeptProject> TakeKept(const TQuillmoran* dataSet, bool binary) {
    auto& kept = KeptProjects();
    auto it = kept.find(dataSet);
    if (it == kept.end()) return nullptr;
    std::unique_ptr<TKeptProject> found = std::move(it->second);
    kept.erase(it);
    // A data set at a reused address is another one.
    if (found->serial != dataSet->GetSerial() || found->binary != binary) return nullptr;
    return found;
}

void Keep(const TQuillmoran* dataSet, std::unique_ptr<TKeptProject> project) {
    project->serial = dataSet->GetSerial();
    KeptProjects()[dataSet] = std::move(project);
}

void LogCorrupt(const std::wstring& source, const std::wstring& step) {
    if (LogLevel < 0) return;
    LogMessage(0, L"Failed to read buffer of project file. File is corrupt.");
    LogMessage(0, L"Project file %s: %s", ShownPath(source).c_str(), step.c_str());
}

std::wstring SourceName(const TQztFile& file) {
    std::wstring name = file.GetPath();
    if (!file.GetName().empty()) name += L" (entry " + file.GetName() + L")";
    return name;
}

// The bytes a text's buffer holds past the text: its terminating zero and
// what the walk's name compares read past a name (TXMLSpelledName::Is).
constexpr size_t kTextPast = 1 + kXMLNameReadPast;
static_assert(kTextPast >= kNumberReadPast, "the values' numbers are read in words");

// Clears those bytes, first making room for them where the buffer has none.
void PadText(TMemoryBuffer& buffer, size_t length) {
    if (buffer.GetCapacity() < length + kTextPast) buffer.Reserve(length + kTextPast);
    std::memset(buffer.GetData() + length, 0, kTextPast);
}

// Parses a zero-terminated text in place into a document whose memory comes
// from the arena; the error names the byte offset from the text's start.
// Where the parser gave up and why.
struct TParseFault {
    int64_t offset = -1;
    std::wstring what;
};

bool ParseDocument(char* text, size_t base, TDocumentArena* arena, std::unique_ptr<TXMLDocument>& document,
                   size_t length, std::wstring& error, TParseFault* fault = nullptr) {
    document = std::make_unique<TXMLDocument>();
    document->set_allocator(TDocumentArena::AllocateCurrent, TDocumentArena::FreeNothing);
    struct TCurrentArena {
        explicit TCurrentArena(TDocumentArena* arena) : saved(TDocumentArena::current) {
            TDocumentArena::current = arena;
        }
        ~TCurrentArena() { TDocumentArena::current = saved; }
        TDocumentArena* saved;
    } currentArena(arena);
    try {
        document->parse<kParseFlags>(text);
    } catch (const rapidxml::parse_error& e) {
        const char* where = e.where<char>();
        int64_t offset = where && where >= text && where <= text + length ? int64_t(base + size_t(where - text)) : -1;
        std::wstring what;
        for (const char* p = e.what(); *p; ++p) what.push_back(wchar_t(static_cast<unsigned char>(*p)));
        error = Format(L"XML parse error at byte %lld: %s", offset, what.c_str());
        if (fault) *fault = {offset, what};
        return false;
    }
    return true;
}

// Texts this large are parsed in pieces on several threads.
constexpr size_t kPiecedTextBytes = size_t(8) << 20;
constexpr size_t kLeastPieceBytes = size_t(1) << 20;
constexpr size_t kLeastDroppedPieceBytes = size_t(256) << 10;
constexpr size_t kCutBytes = size_t(64) << 10;

// The threads a text is parsed on (LoadThreads): two from the size on
// where it is parsed in pieces, where the CPUs allow.
size_t ParseThreads(size_t length) { return LoadThreads(ELoadInput::XMLText, length); }

// Whether a large file's text is read on a thread of its own while the scan
// follows it: only when the load has a thread to spare beside the scan's
// and a parse's (a test or a benchmark forcing three or more: the policy
// gives a text two). With two, the third thread took turns with the other
// two, and the load took a tenth longer in wall time for no less CPU time
// than with the read on the scan's own thread.
bool ReadsApart(size_t length) { return ParseThreads(length) > 2; }

std::function<void(bool walking)>& PieceTakeHook() {
    static std::function<void(bool walking)> hook;
    return hook;
}

std::function<void(size_t begin, size_t end)>& PieceMadeHook() {
    static std::function<void(size_t begin, size_t end)> hook;
    return hook;
}

}  // namespace

namespace xmlread {

// The pieces of a large text, parsed on other threads as the scan finds them
// (a piece's end is overwritten with the zero that ends it there), and at
// once loaded for the first walk where it can take them, while the document
// of the piece is still in the caches. The thread that scans joins in once
// it has parsed the skeleton, or, when the pieces load for a walk, walks the
// skeleton while they are parsed, taking them as it reaches them. Without
// other threads it parses and loads each piece as soon as the scan tells of
// it: the piece's text is still in the caches, and with the pieces'
// documents dropped one after the other the load never holds the document
// of the whole text (about six times the text), which a first load pays for
// in cleared pages.
class TPieceWork {
public:
    // The scan cuts the children of the root with more than cutBytes of
    // content into runs of about cutBytes; runs that follow each other in a
    // child make one piece until it holds pieceBytes.
    TPieceWork(TKeptProject& project, size_t threads, size_t pieceBytes, size_t cutBytes, TProjectLoader* walk)
        : fProject(project),
          fText(reinterpret_cast<char*>(project.buffer.GetData())),
          fWalk(walk),
          fPieceBytes(pieceBytes) {
        const size_t length = project.buffer.GetLength();
        // Every piece but the last of its child of the root holds pieceBytes
        // or more, and each child holds more than cutBytes: the lists never
        // grow past this, so the threads may read them while they are added
        // to.
        project.pieces.reserve(length / pieceBytes + length / cutBytes + 2);
        project.pieceJobs.reserve(project.pieces.capacity());
        // The walk takes the jobs' list, not their place.
        fJobs = project.pieceJobs.data();
        fDone = std::make_unique<bool[]>(project.pieces.capacity());
        for (size_t i = 0; i < threads; ++i)
            project.pieceArenas.push_back(std::make_unique<TDocumentArena>(length / threads));
        // Fewer threads when no more can be had; the pieces still get parsed.
        for (size_t i = 1; i < threads; ++i)
            if (!fThreads.Start([this, i]() {
                    TXMLNameGuesses names;
                    Work(fProject.pieceArenas[i].get(), names, true);
                }))
                break;
    }
    // Without a Finish before, what is not parsed yet is left.
    ~TPieceWork() {
        fFailed = true;
        Finish();
    }
    TPieceWork(const TPieceWork&) = delete;
    TPieceWork& operator=(const TPieceWork&) = delete;

    // A run the scan cut, [begin, end) of the child of the root whose '<' is
    // at elementBegin. The last run of a child ends at the '<' of its end
    // tag; the others end at whitespace between two of its children, which
    // the piece that joins them parses as the whole text would.
    void Add(size_t elementBegin, size_t begin, size_t end) {
        if (fHeld && fHeldElement != elementBegin) Flush();
        if (!fHeld) {
            fHeld = true;
            fHeldElement = elementBegin;
            fHeldBegin = begin;
        }
        fHeldEnd = end;
        if (end - fHeldBegin >= fPieceBytes || fText[end] == '<') Flush();
    }
    // Makes a piece of the runs held back, once the scan is done.
    void Flush() {
        if (!fHeld) return;
        fHeld = false;
        Push(fHeldElement, fHeldBegin, fHeldEnd);
    }
    size_t GetCount() const { return fAdded; }
    // Whether a piece was refused already.
    bool Refused() const { return fFailed; }

    // Once every piece was added: the other threads stop when none is left.
    void Close() {
        {
            std::lock_guard<std::mutex> lock(fMutex);
            fFinished = true;
        }
        fAdd.notify_all();
    }

    // Takes its part of what is left on this thread too and waits for the
    // others; false when a piece was refused by the parser.
    bool Finish() {
        if (!fThreads.GetStarted() && fFinished) return !fFailed;
        Close();
        Work(fProject.pieceArenas[0].get(), fNames, false);
        fThreads.Wait();
        return !fFailed;
    }

    // For the walk, on the thread that scanned, once every piece was added:
    // waits until the piece is parsed, and its job loaded or refused, while
    // it parses and loads the next ones not taken yet itself. False when a
    // piece was refused by the parser (it may be another one): the whole
    // text then decides.
    bool Await(size_t i) {
        for (;;) {
            size_t take;
            {
                std::unique_lock<std::mutex> lock(fMutex);
                for (;;) {
                    if (fFailed || i >= fAdded) return false;
                    if (fDone[i]) return true;
                    if (fTaken < fAdded) {
                        take = fTaken++;
                        break;
                    }
                    fDoneCv.wait(lock);
                }
            }
            if (PieceTakeHook()) PieceTakeHook()(true);
            Piece(take, fProject.pieceArenas[0].get(), fNames);
        }
    }

private:
    void Push(size_t elementBegin, size_t begin, size_t end) {
        if (PieceMadeHook()) PieceMadeHook()(begin, end);
        TPieceJob job;
        if (fWalk) {
            // The name of the child of the root, in its start tag (no piece
            // holds it), ended as the parser ends names.
            const char* name = fText + elementBegin + 1;
            size_t n = 0;
            while (name[n] != '>' && name[n] != '/' && name[n] != ' ' && name[n] != '\t' && name[n] != '\n' &&
                   name[n] != '\r')
                ++n;
            const std::string ended(name, n);
            job.loader = fWalk->MakePieceLoader(NameIdOf(ended.c_str(), n));
        }
        {
            std::lock_guard<std::mutex> lock(fMutex);
            if (fProject.pieces.size() == fProject.pieces.capacity()) {
                fFailed = true;
                return;
            }
            TTextPiece piece;
            piece.begin = begin;
            piece.end = end;
            fProject.pieces.push_back(std::move(piece));
            fProject.pieceJobs.push_back(std::move(job));
            ++fAdded;
        }
        fAdd.notify_one();
        if (fThreads.GetStarted() == 0) Work(fProject.pieceArenas[0].get(), fNames, false);
    }

    void Work(TDocumentArena* arena, TXMLNameGuesses& names, bool wait) {
        for (;;) {
            if (PieceTakeHook()) PieceTakeHook()(false);
            size_t i;
            {
                std::unique_lock<std::mutex> lock(fMutex);
                if (wait) fAdd.wait(lock, [&]() { return fTaken < fAdded || fFinished || fFailed; });
                if (fTaken == fAdded || fFailed) return;
                i = fTaken++;
            }
            Piece(i, arena, names);
        }
    }

    // Parses piece i, and loads it where it has a job; the pieces' objects
    // repeat their names from one piece to the next.
    void Piece(size_t i, TDocumentArena* arena, TXMLNameGuesses& names) {
        TTextPiece& piece = fProject.pieces[i];
        const TDocumentArena::TMark mark = arena->Mark();
        bool parsed = false;
        try {
            fText[piece.end] = 0;
            std::wstring error;
            parsed =
                ParseDocument(fText + piece.begin, piece.begin, arena, piece.document, piece.end - piece.begin, error);
        } catch (...) {
            // Out of memory: the whole parse after it reports it.
        }
        TPieceJob& job = fJobs[i];
        if (!parsed) {
            // What the parser made of it is never read.
            fFailed = true;
            piece.document.reset();
        } else if (job.loader) {
            try {
                TProjectLoader& loader = *job.loader;
                job.loaded = loader.LoadFromPool([&]() { return WalkXMLPiece(loader, fProject, names, piece); });
            } catch (...) {
                // The walk reads the piece itself and meets the fault.
                job.loaded = false;
            }
            // The objects are made: the document's memory is worth more
            // to the next piece than to a walk that will rarely read it.
            if (job.loaded && fProject.dropsLoadedPieces) {
                piece.document.reset();
                arena->Rewind(mark);
                fProject.piecesDropped.store(true, std::memory_order_relaxed);
            }
        }
        {
            std::lock_guard<std::mutex> lock(fMutex);
            fDone[i] = true;
        }
        fDoneCv.notify_all();
    }

    TKeptProject& fProject;
    char* fText;
    TProjectLoader* fWalk;
    TPieceJob* fJobs = nullptr;
    size_t fPieceBytes;
    // Runs of one child not made a piece yet (on the thread that scans).
    bool fHeld = false;
    size_t fHeldElement = 0;
    size_t fHeldBegin = 0;
    size_t fHeldEnd = 0;
    // Of the thread that scans, and walks.
    TXMLNameGuesses fNames;
    std::mutex fMutex;
    std::condition_variable fAdd;
    std::condition_variable fDoneCv;  // a piece is done
    size_t fAdded = 0;                // under the mutex, as are the three below
    size_t fTaken = 0;
    std::unique_ptr<bool[]> fDone;  // by piece
    bool fFinished = false;
    std::atomic<bool> fFailed{false};
    TTaskGroup fThreads;
};

bool AwaitPiece(const TKeptProject& project, size_t piece) { return !project.work || project.work->Await(piece); }

TKeptProject::~TKeptProject() {
    work.reset();
    if (!binary) SpareBlocks().Give(buffer);
}

}  // namespace xmlread

namespace {

// A plain file's text read into a buffer a block at a time, so that the
// scan follows the read instead of waiting for its end: on another thread
// when the load has a core to spare for it (ReadsApart), else on the scan's
// own thread, a block whenever the scan reaches bytes not read yet. Read
// ahead of the scan on the same thread, a block is still in the caches when
// the scan and the parse of its pieces read it; read whole first, the text
// (larger than the caches) came from memory again for each.
class TTextRead {
public:
    TTextRead(TFile& file, TMemoryBuffer& buffer, size_t length, bool threaded, size_t threads)
        : fFile(file),
          fLength(length) {
        const bool fresh = buffer.GetCapacity() < length + kTextPast;
        buffer.Allocate(length + kTextPast);
        buffer.SetLength(length);
        fData = buffer.GetData();
        if (fresh && threads > 1) FaultIn(fData, length, threads);
        PadText(buffer, length);
        file.Seek(0, 0);
        // Set before the thread starts: it reads the flag too.
        fThreaded = threaded;
        if (fThreaded && !fThread.Start([this]() { ReadTo(fLength); })) fThreaded = false;
    }
    ~TTextRead() { Finish(); }
    TTextRead(const TTextRead&) = delete;
    TTextRead& operator=(const TTextRead&) = delete;

    // Waits until the first bytes (or all there will be) are there.
    size_t WaitFor(size_t bytes) {
        if (!fThreaded) {
            ReadTo(std::min(bytes, fLength));
            return fGot.load(std::memory_order_relaxed);
        }
        size_t got;
        while ((got = fGot.load(std::memory_order_acquire)) < bytes) fGot.wait(got, std::memory_order_acquire);
        return got;
    }
    // Whether the whole text was read.
    bool Finish() {
        if (fThreaded)
            fThread.Wait();
        else
            ReadTo(fLength);
        return !fFailed;
    }

private:
    // A block new to the process has no pages yet: the read would have the
    // kernel map and clear each of them on the reading thread, which on a
    // first load took longer than the reading, the scan waiting for it.
    // The load's other threads, idle until the scan finds pieces for them,
    // fault in their shares of it first, a huge page apart.
    static void FaultIn(uint8_t* data, size_t length, size_t threads) {
        constexpr size_t kPage = size_t(4) << 10;
        constexpr size_t kHugePage = size_t(2) << 20;
        const size_t share = (length / threads + kHugePage - 1) & ~(kHugePage - 1);
        auto touch = [data, length, share](size_t from) {
            const size_t to = std::min(from + share, length);
            for (size_t at = from; at < to; at += kPage) data[at] = 0;
        };
        TTaskGroup others;
        for (size_t from = share; from < length; from += share)
            if (!others.Start([touch, from]() { touch(from); })) touch(from);
        touch(0);
        others.Wait();
    }

    static constexpr size_t kBlockBytes = size_t(1) << 20;

    // Reads on until at least the first bytes are there (or all there will
    // be).
    void ReadTo(size_t bytes) {
        size_t got = fGot.load(std::memory_order_relaxed);
        bool whole = true;
        try {
            while (got < bytes) {
                const size_t want = std::min(kBlockBytes, fLength - got);
                const size_t read = size_t(fFile.Read(fData + got, want));
                got += read;
                if (read != want) {
                    whole = false;
                    break;
                }
                fGot.store(got, std::memory_order_release);
                if (fThreaded) fGot.notify_all();
            }
        } catch (...) {
            whole = false;
        }
        if (!whole) {
            // The scan waiting for the rest reads zeros; the read's failure
            // decides.
            fFailed = true;
            std::memset(fData + got, 0, fLength - got);
            fGot.store(fLength, std::memory_order_release);
            if (fThreaded) fGot.notify_all();
        }
    }

    TFile& fFile;
    uint8_t* fData = nullptr;
    size_t fLength;
    std::atomic<size_t> fGot{0};
    bool fThreaded = false;
    bool fFailed = false;  // set before the last bytes are given
    TTaskGroup fThread;
};

// After the scan: whether the pieces parsed (or being parsed) are those of
// the cuts, each made of one run of a cut or of several that follow each
// other; if so, parses the skeleton, the text without them.
bool ParseSkeleton(TKeptProject& project, const std::vector<TXMLCut>& cuts) {
    const char* text = reinterpret_cast<const char*>(project.buffer.GetData());
    const size_t length = project.buffer.GetLength();
    size_t piece = 0;
    size_t kept = length;
    std::vector<size_t> piecesPerCut;
    piecesPerCut.reserve(cuts.size());
    for (const TXMLCut& cut : cuts) {
        if (cut.ends.empty()) return false;
        kept -= cut.contentEnd - cut.contentBegin;
        const size_t first = piece;
        size_t start = cut.contentBegin;
        size_t e = 0;
        while (start <= cut.ends.back()) {
            if (piece == project.pieces.size() || project.pieces[piece].begin != start) return false;
            const size_t end = project.pieces[piece].end;
            while (e < cut.ends.size() && cut.ends[e] < end) ++e;
            if (e == cut.ends.size() || cut.ends[e] != end) return false;
            ++piece;
            start = end + 1;
        }
        piecesPerCut.push_back(piece - first);
    }
    if (piece != project.pieces.size()) return false;
    project.skeleton.Allocate(kept + kTextPast);
    size_t from = 0;
    piece = 0;
    for (size_t c = 0; c < cuts.size(); ++c) {
        const TXMLCut& cut = cuts[c];
        const size_t at = size_t(project.skeleton.GetLength()) + (cut.elementBegin - from);
        project.skeleton.Append(text + from, cut.contentBegin - from);
        project.piecesOf[at] = {piece, piece + piecesPerCut[c]};
        piece += piecesPerCut[c];
        // The '<' of the child's end tag ends its last piece in the text.
        project.skeleton.AppendByte('<');
        from = cut.contentEnd + 1;
    }
    project.skeleton.Append(text + from, length - from);
    PadText(project.skeleton, kept);
    std::wstring error;
    project.arena = std::make_unique<TDocumentArena>(kept);
    return ParseDocument(reinterpret_cast<char*>(project.skeleton.GetData()), 0, project.arena.get(), project.document,
                         kept, error);
}

void LogParsedInPieces(const TKeptProject& project) {
    if (LogLevel >= 2)
        LogMessage(2, L"Project text of %lld bytes parsed in %lld pieces", int64_t(project.buffer.GetLength()),
                   int64_t(project.pieces.size()));
}

// After the first walk, over the pieces it did not wait for: false when the
// parser refused one of them (the walk did not decide then).
bool FinishPieces(TKeptProject& project) {
    if (!project.work) return true;
    const bool parsed = project.work->Finish();
    project.work.reset();
    if (parsed) LogParsedInPieces(project);
    return parsed;
}

// Drops the documents of a parse, for the text to be parsed again.
void ForgetParse(TKeptProject& project) {
    project.work.reset();
    project.document.reset();
    project.arena.reset();
    project.pieces.clear();
    project.pieceJobs.clear();
    project.pieceArenas.clear();
    project.piecesOf.clear();
    project.skeleton.Free();
    project.piecesDropped.store(false);
}

// Parses the text held in project->buffer (zero-terminated) in place; refill
// reads the text into the buffer again. With walk given, the pieces of a
// large text are loaded for it as they are parsed; with reading given, the
// text is still being read into the buffer.
bool ParseText(TKeptProject& project, std::wstring& error, const std::function<bool()>& refill, TProjectLoader* walk,
               TTextRead* reading = nullptr) {
    size_t length = project.buffer.GetLength();
    if (length == 0) {
        error = L"the file is empty";
        return false;
    }
    if (length > kMaxProjectTextSize) {
        error = Format(L"the text holds %lld bytes, more than %lld", int64_t(length), int64_t(kMaxProjectTextSize));
        return false;
    }
    // A text still being read has its room already: its buffer stays.
    if (!reading) PadText(project.buffer, length);
    const char* text = reinterpret_cast<const char*>(project.buffer.GetData());
    // A large text is cut into pieces by the same scan, and the pieces are
    // parsed while it goes on.
    std::vector<TXMLCut> cuts;
    const size_t threads = ParseThreads(length);
    const bool pieced = length >= kPiecedTextBytes;
    // Pieces whose documents go once their objects are made are smaller:
    // a document takes about six times its text, and every thread holds
    // the one it works on, which on a first load is memory the kernel must
    // map and clear.
    const bool dropping = walk && project.dropsLoadedPieces;
    const size_t pieceBytes = !pieced ? 0
                              : dropping
                                  ? std::clamp(length / (threads * 16), kLeastDroppedPieceBytes, kLeastPieceBytes)
                                  : std::max(length / (threads * 4), kLeastPieceBytes);
    // The children of the root are cut at a smaller size, so that the
    // skeleton keeps little: what it holds after the last piece, the walk
    // reads alone once the other threads have nothing left to do.
    const size_t cutBytes = std::min(kCutBytes, pieceBytes);
    std::unique_ptr<TPieceWork> work;
    if (pieced) work = std::make_unique<TPieceWork>(project, threads, pieceBytes, cutBytes, walk);
    const TTextScan scan = ScanXMLText(
        text, length, kMaxProjectDepth, cutBytes, pieced ? &cuts : nullptr,
        pieced ? TXMLPieceReady([&](size_t element, size_t begin, size_t end) { work->Add(element, begin, end); })
               : TXMLPieceReady(),
        reading ? TXMLTextArrival([&](size_t bytes) { return reading->WaitFor(bytes); }) : TXMLTextArrival());
    if (reading && !reading->Finish()) {
        error = L"the file cannot be read";
        return false;
    }
    const bool touched = work && work->GetCount() > 0;
    if (scan.zeroByte || !scan.withinDepth) {
        work.reset();
        if (scan.zeroByte)
            error = L"the text holds a zero byte";
        else
            error = Format(L"elements nest deeper than %d levels, or the text holds a document type declaration",
                           kMaxProjectDepth);
        return false;
    }
    if (work) {
        work->Flush();
        bool ok = false;
        try {
            ok = !cuts.empty() && ParseSkeleton(project, cuts);
        } catch (const std::bad_alloc&) {
            // The whole parse after it reports it.
        }
        if (ok && walk && !work->Refused()) {
            // The walk goes on while they are parsed, and ends their work.
            work->Close();
            project.work = std::move(work);
            return true;
        }
        ok = work->Finish() && ok;
        work.reset();
        if (ok) {
            LogParsedInPieces(project);
            return true;
        }
        if (!cuts.empty() && LogLevel >= 2)
            LogMessage(2, L"Project text of %lld bytes parsed whole: a piece of it was refused", int64_t(length));
        ForgetParse(project);
        if (touched && (!refill() || project.buffer.GetLength() != length)) {
            error = L"the text cannot be read again";
            return false;
        }
    }
    // A text read again may lie in another block.
    PadText(project.buffer, length);
    project.arena = std::make_unique<TDocumentArena>(length);
    TParseFault fault;
    if (ParseDocument(reinterpret_cast<char*>(project.buffer.GetData()), 0, project.arena.get(), project.document,
                      length, error, &fault))
        return true;
    // An author looks for the fault by line and column (characters, from 1).
    // The parse wrote into the text it read: they are counted in the text
    // read again.
    if (fault.offset >= 0 && size_t(fault.offset) <= length && refill && refill() &&
        size_t(project.buffer.GetLength()) == length) {
        const char* text = reinterpret_cast<const char*>(project.buffer.GetData());
        int64_t line = 1, column = 1;
        // A byte order mark is no character an editor shows.
        const char* p = text;
        if (fault.offset >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0) p += 3;
        for (; p < text + fault.offset; ++p) {
            if (*p == '\n') {
                ++line;
                column = 1;
            } else if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) {
                ++column;
            }
        }
        error = Format(L"XML parse error at line %lld, column %lld (byte %lld): %s", line, column, fault.offset,
                       fault.what.c_str());
    }
    return false;
}

// The options of one read: the load mode and progress the caller gives, with
// the root, its savegame flag and the file the read version goes to.
TLoadOptions ReadOptions(const TLoadOptions& given, int32_t rootNameId, TQztFile* file) {
    TLoadOptions options = given;
    options.rootNameId = rootNameId;
    options.savegame = rootNameId == kNameSaveGame;
    options.file = file;
    return options;
}

TLoadOptions PlainOptions(int32_t loadMode) {
    TLoadOptions options;
    options.loadMode = loadMode;
    return options;
}

// Feeds the decoded input to the loader, whichever form it has. False when
// the input is refused; error is set when the reader itself refused it, else
// the loader knows why. The jobs are the pieces loaded for this walk.
bool WalkProject(const TKeptProject& project, TProjectLoader& loader, std::wstring& error,
                 std::vector<TPieceJob>* jobs = nullptr, bool* missedPiece = nullptr) {
    if (project.binary) {
        if (!project.tokens) {
            error = L"nothing was read";
            return false;
        }
        return WalkQbinTokens(*project.tokens, project.dataOffset, loader, error);
    }
    if (!project.document) {
        error = L"nothing was parsed";
        return false;
    }
    return WalkXMLDocument(loader, project, jobs, missedPiece);
}

// Frees what a large load leaves on another thread, so that the load
// returns before it: the documents' memory and the text's buffer go to the
// spare blocks, which tells the kernel of every page in them. A read waits
// for it first, so that it finds those blocks.
class TDisposal {
public:
    ~TDisposal() { Wait(); }
    void Later(std::unique_ptr<TKeptProject> project) {
        Wait();
        // Without a thread to be had, the project goes with the task here.
        std::shared_ptr<TKeptProject> kept(std::move(project));
        fThread.Start([kept = std::move(kept)]() mutable { kept.reset(); });
    }
    void Wait() { fThread.Wait(); }

private:
    TTaskGroup fThread;
};

// Binary payloads this large are freed on that thread too.
constexpr uint64_t kDisposedApart = uint64_t(4) << 20;

TDisposal& Disposal() {
    static TDisposal disposal;
    return disposal;
}

// Checks the whole input and loads it, in one walk where a refusal can be
// taken back, else in a check walk and a load walk; what a first pass read
// is kept for the second. A text not parsed yet is parsed by parse (which
// logs its refusal) once the loader of the one walk is there, so that the
// pieces of a large text load for it as they are parsed; parse reads the
// text again first when told so.
bool CheckAndLoad(TQuillmoran* dataSet, std::unique_ptr<TKeptProject> project, TLoadOptions options,
                  const std::wstring& source, int32_t& dataVersion,
                  const std::function<bool(TKeptProject&, TProjectLoader*, bool)>& parse = nullptr) {
    if (project->binary) options.schema = &project->schema;
    project->dropsLoadedPieces = options.loadMode != kLoadFirstPass;
    bool parsed = !parse;
    auto parseOnce = [&](TProjectLoader* walk) {
        if (parsed) return true;
        parsed = true;
        return parse(*project, walk, false);
    };
    // False when refused (logged unless a two-walk load or a missed piece
    // is to follow).
    auto walk = [&](TProjectLoader& loader, std::vector<TPieceJob>* jobs, bool* missedPiece) {
        std::wstring error;
        bool ok;
        try {
            ok = WalkProject(*project, loader, error, jobs, missedPiece);
            // Pieces the parser refuses decide before anything the walk
            // found, as when they were all parsed before it.
            if (!FinishPieces(*project)) {
                ok = false;
                if (missedPiece) *missedPiece = true;
            }
            ok = ok && loader.Finish();
        } catch (...) {
            // No thread makes objects of pieces any more.
            project->work.reset();
            loader.Rollback();
            throw;
        }
        if (ok) return true;
        loader.Rollback();
        if (!loader.NeedsTwoWalks() && !(missedPiece && *missedPiece))
            LogCorrupt(source, error.empty() ? loader.GetError() : error);
        return false;
    };
    bool loaded = false;
    if (TProjectLoader::CanLoadInOneWalk(options)) {
        bool missedPiece = false;
        {
            TProjectLoader loader(dataSet, options, TProjectLoader::EPass::kCheckAndLoad);
            if (!parseOnce(loader.MayLoadPieces() ? &loader : nullptr)) return false;
            // The pieces' objects serve this walk only; what it did not
            // take is dropped with them.
            std::vector<TPieceJob> jobs = std::move(project->pieceJobs);
            project->pieceJobs.clear();
            if (walk(loader, &jobs, &missedPiece)) {
                loaded = true;
                dataVersion = loader.GetDataVersion();
            } else if (!missedPiece && !loader.NeedsTwoWalks()) {
                return false;
            }
        }
        // The walk had to read a piece whose document went (the piece does
        // not follow what the walk read: the check words the refusal), or
        // that the parser refused (the whole text's parse words that), or
        // two walks must read them all: the text is read and parsed again,
        // its pieces kept this time.
        if (!loaded && (project->piecesDropped.load() || missedPiece)) {
            ForgetParse(*project);
            project->dropsLoadedPieces = false;
            if (!parse(*project, nullptr, true)) return false;
        }
    }
    if (!loaded) {
        if (!parseOnce(nullptr)) return false;
        for (const auto pass : {TProjectLoader::EPass::kCheck, TProjectLoader::EPass::kLoad}) {
            TProjectLoader loader(dataSet, options, pass);
            if (!walk(loader, nullptr, nullptr)) return false;
            dataVersion = loader.GetDataVersion();
        }
    }
    if (options.loadMode == kLoadFirstPass)
        Keep(dataSet, std::move(project));
    else if (!project->pieces.empty() || (project->tokens && project->tokens->GetLength() >= kDisposedApart))
        Disposal().Later(std::move(project));
    return true;
}

}  // namespace

void CountSpareBlocks(size_t& kept, size_t& marked) { SpareBlocks().Count(kept, marked); }

void FreeSpareBlocks() {
    TMemoryBuffer block;
    while (SpareBlocks().TakeLargest(0, block)) block.Free();
}

void SetPieceTakeHook(std::function<void(bool walking)> hook) { PieceTakeHook() = std::move(hook); }

void SetPieceMadeHook(std::function<void(size_t begin, size_t end)> hook) { PieceMadeHook() = std::move(hook); }

bool CheckXMLDepth(const char* text, size_t length, int maxDepth) {
    return ScanXMLText(text, length, maxDepth).withinDepth;
}

void DiscardKeptProject(const TQuillmoran* dataSet) { KeptProjects().erase(dataSet); }

size_t KeptProjectCount() { return KeptProjects().size(); }

bool ReadKeptGameObject(TQuillmoran* dataSet) {
    auto& kept = KeptProjects();
    auto it = kept.find(dataSet);
    if (it == kept.end() || it->second->serial != dataSet->GetSerial()) return false;
    const TKeptProject& project = *it->second;
    // The first pass checked this input whole before it kept it.
    TLoadOptions options = ReadOptions(PlainOptions(kLoadFirstPass), kNameRoot, nullptr);
    options.gameObjectOnly = true;
    if (project.binary) options.schema = &project.schema;
    std::wstring error;
    try {
        TProjectLoader load(dataSet, options, TProjectLoader::EPass::kLoad);
        if (WalkProject(project, load, error) && load.Finish()) return true;
        if (error.empty()) error = load.GetError();
    } catch (const std::bad_alloc&) {
        error = L"there is not enough memory to read it";
    }
    LogCorrupt(dataSet->GetProjectPath(), L"the game object: " + error);
    return false;
}

bool HasKeptProject(const TQuillmoran* dataSet) {
    auto& kept = KeptProjects();
    auto it = kept.find(dataSet);
    return it != kept.end() && it->second->serial == dataSet->GetSerial();
}

bool ReadProjectFile(TProjectReader& reader, TQztFile& file, const std::wstring& password, const TLoadOptions& given,
                     int32_t& dataVersion) {
    TQuillmoran* dataSet = reader.GetDataSet();
    const int32_t loadMode = given.loadMode;
    const std::wstring source = SourceName(file);
    try {
        std::unique_ptr<TKeptProject> project;
        if (loadMode == kLoadSecondPass)
            project = TakeKept(dataSet, false);
        else
            DiscardKeptProject(dataSet);
        std::function<bool(TKeptProject&, TProjectLoader*, bool)> parse;
        if (!project) {
            Disposal().Wait();
            project = std::make_unique<TKeptProject>();
            if (file.GetPassword().empty() && !password.empty()) file.SetPassword(password);
            if (file.GetLength() > int64_t(kMaxProjectTextSize) && !file.IsCompressed()) {
                LogCorrupt(source, Format(L"the file holds %lld bytes, more than %lld", file.GetLength(),
                                          int64_t(kMaxProjectTextSize)));
                return false;
            }
            // A plain file is read whole into the buffer of an earlier text;
            // a large one while the scan follows it.
            if (!file.IsCompressed() && file.GetLength() >= 0)
                SpareBlocks().TakeSmallest(uint64_t(file.GetLength()) + kTextPast, project->buffer);
            const bool follow =
                file.GetFlags() == 0 && !file.GetBaseFile().IsRemote() && file.GetLength() >= int64_t(kPiecedTextBytes);
            if (!follow && !ReadFileContent(file, project->buffer)) {
                LogCorrupt(source, L"the file cannot be read");
                return false;
            }
            parse = [&, follow](TKeptProject& read, TProjectLoader* walk, bool again) {
                if (again && !follow && !ReadFileContent(file, read.buffer)) {
                    LogCorrupt(source, L"the file cannot be read again");
                    return false;
                }
                std::wstring error;
                std::unique_ptr<TTextRead> reading;
                if (follow)
                    reading = std::make_unique<TTextRead>(file, read.buffer, size_t(file.GetLength()),
                                                          ReadsApart(size_t(file.GetLength())),
                                                          ParseThreads(size_t(file.GetLength())));
                if (ParseText(
                        read, error, [&]() { return ReadFileContent(file, read.buffer); }, walk, reading.get()))
                    return true;
                LogCorrupt(source, error);
                return false;
            };
        }
        const TLoadOptions options = ReadOptions(given, given.rootNameId, &file);
        return CheckAndLoad(dataSet, std::move(project), options, source, dataVersion, parse);
    } catch (const std::bad_alloc&) {
        DiscardKeptProject(dataSet);
        LogCorrupt(source, L"there is not enough memory to read it");
        return false;
    }
}

bool ReadProjectText(TProjectReader& reader, const char* text, size_t length, int32_t rootNameId, int32_t loadMode,
                     int32_t& dataVersion, const std::wstring& sourceName) {
    TQuillmoran* dataSet = reader.GetDataSet();
    try {
        DiscardKeptProject(dataSet);
        if (!text || length > kMaxProjectTextSize) {
            LogCorrupt(sourceName, text ? L"the text is too long" : L"there is no text");
            return false;
        }
        Disposal().Wait();
        auto project = std::make_unique<TKeptProject>();
        TMemoryBuffer& buffer = project->buffer;
        auto fill = [&]() {
            buffer.Allocate(length + kTextPast);
            buffer.Append(text, length);
            PadText(buffer, length);
            return true;
        };
        fill();
        auto parse = [&](TKeptProject& read, TProjectLoader* walk, bool again) {
            if (again) fill();
            std::wstring error;
            if (ParseText(read, error, fill, walk)) return true;
            LogCorrupt(sourceName, error);
            return false;
        };
        const TLoadOptions options = ReadOptions(PlainOptions(loadMode), rootNameId, nullptr);
        return CheckAndLoad(dataSet, std::move(project), options, sourceName, dataVersion, parse);
    } catch (const std::bad_alloc&) {
        LogCorrupt(sourceName, L"there is not enough memory to read it");
        return false;
    }
}

bool LoadBinaryProject(TQuillmoran* dataSet, TQztFile& file, const TLoadOptions& given, int32_t& dataVersion) {
    const int32_t loadMode = given.loadMode;
    const std::wstring source = SourceName(file);
    const bool savegame = file.IsSavegame();
    try {
        std::unique_ptr<TKeptProject> project;
        if (loadMode == kLoadSecondPass)
            project = TakeKept(dataSet, true);
        else
            DiscardKeptProject(dataSet);
        if (!project) {
            Disposal().Wait();
            project = std::make_unique<TKeptProject>();
            project->binary = true;
            if (file.GetLength() > int64_t(kMaxQbinPayload) && !file.IsCompressed()) {
                LogCorrupt(source, Format(L"the file holds %lld bytes, more than %lld", file.GetLength(),
                                          int64_t(kMaxQbinPayload)));
                return false;
            }
            TMemoryBuffer content;
            if (!ReadFileContent(file, content)) {
                LogCorrupt(source, L"the file cannot be read");
                return false;
            }
            std::wstring error;
            TQbinHeader header;
            // The tokens inflate while the first pass reads them.
            project->tokens = std::make_unique<TQbinTokens>();
            if (!project->tokens->Start(std::move(content), savegame, header, error) ||
                !ReadQbinSchema(*project->tokens, project->schema, project->dataOffset, error)) {
                LogCorrupt(source, error);
                return false;
            }
            project->schema.tableCount = header.tableCount;
            project->schema.objectCount = header.objectCount;
            project->schema.dataVersion = header.dataVersion;
            project->schema.versionDeclared = true;
        }
        TLoadOptions options = ReadOptions(given, savegame ? kNameSaveGame : kNameRoot, &file);
        options.tableCount = int32_t(dataSet->GetTablesInOrder().size());
        return CheckAndLoad(dataSet, std::move(project), options, source, dataVersion);
    } catch (const std::bad_alloc&) {
        DiscardKeptProject(dataSet);
        LogCorrupt(source, L"there is not enough memory to read it");
        return false;
    }
}
