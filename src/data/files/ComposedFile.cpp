/*
 * Packs many entries into one container file and reads them back. On disk a fixed header comes
 * first, then the entries' data back to back, then the deflated entry list at the very end. A
 * builder collects sources, each answered with a key, and BuildComposedFile writes them to a
 * temporary file that takes the target's place only once it is complete. On the reading side, Open
 * checks the whole list before it keeps any of it; OpenEntry then gives a file limited to one
 * entry, and ReadEntry decodes that and compares its CRC-32. Compressed entries are runs of
 * independent chunks, each behind its own frame, which PackComposedChunk makes and DecodeChunks
 * takes apart, so both must agree on the layout.
 */
#include "data/files/ComposedFile.h"

#include <cerrno>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "base/BaseFile.h"
#include "base/Crc32.h"
#include "base/TaskThreads.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/SystemError.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "base/WString.h"

namespace {

// Open accepts both magics and parses them alike, remembering which it met in fQul3;
// BuildComposedFile writes only this one.
constexpr char kMagic5[4] = {'Q', 'U', 'L', '5'};
constexpr char kMagic3[4] = {'Q', 'U', 'L', '3'};
// The position of a letter is its kind number, so reordering the string would change the meaning
// of existing containers. The extra slot holds the terminating zero.
constexpr wchar_t kKindLetters[kContainerKindCount + 1] = L"scvig";
// Kind letter, container number and entry count.
constexpr uint32_t kHeaderPrefixSize = 9;
// Name length, a one-byte name and five numbers.
constexpr uint32_t kMinEntryRecordSize = 2 + 1 + 20;
// deflate cannot shrink data by much more than 1032:1; a size claim beyond
// this is a lie, whatever the data.
constexpr uint64_t kMaxInflateRatio = 1100;
// The picture bytes whose scrambling the picture readers undo.
constexpr uint32_t kHeadFirst = 16;
// One past the last scrambled byte, so a picture needs at least 24 bytes to have a scrambled head.
constexpr uint32_t kHeadEnd = 24;

// Atomic because the callback may be set on one thread while another reports a replaced container.
std::atomic<TPictureResetCallback> gPictureReset{nullptr};

void LogFailure(const wchar_t* operation, const std::wstring& file, const std::wstring& step) {
    if (LogLevel >= 0) LogMessage(0, L"%s: '%s': %s", operation, ShownPath(file).c_str(), step.c_str());
}

// Each byte is widened before the shift, as a promoted signed int could overflow at 24 bits. The
// order is big-endian: 00 00 01 02 gives 258.
uint32_t GetU32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void PutU32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// Works on its own copy, so the caller's spelling survives; the lowered form serves only to
// compare names without regard to case.
std::wstring LowerCopy(std::wstring s) {
    MakeLower(s);
    return s;
}

// Takes one wide character per byte, which is right for ASCII only.
std::wstring Widen(const char* ascii) {
    std::wstring out;
    for (; *ascii; ++ascii) out += wchar_t(*ascii);
    return out;
}

bool HasExtension(const std::wstring& name, std::initializer_list<const wchar_t*> extensions) {
    // Only the last part of the path counts, and it is lowered first, so the lists passed in must
    // hold lower-case extensions without a dot.
    std::wstring ext = GetExtension(GetFullName(name));
    MakeLower(ext);
    for (const wchar_t* e : extensions)
        if (ext == e) return true;
    return false;
}

// Pictures and movies are read by range, sounds in these forms are already
// compressed: all stay raw under automatic storage.
bool IsStreamedName(const std::wstring& name) {
    return HasExtension(name, {L"png",  L"webp", L"jpg",  L"jpeg", L"gif",  L"pcx", L"svg",  L"bmp", L"tga",
                               L"dds",  L"ogv",  L"webm", L"mp4",  L"m4v",  L"mkv", L"avi",  L"mov", L"mpg",
                               L"mpeg", L"wmv",  L"flv",  L"ogg",  L"opus", L"mp3", L"flac", L"m4a", L"aac"});
}

bool HasScrambledHeadFormat(const std::wstring& name) { return HasExtension(name, {L"png", L"webp"}); }

// XOR of the picture bytes 16..23 with the key of the entry's bare name, as
// the picture readers undo it; its own inverse.
void TransformHead(uint8_t* bytes, const std::wstring& entryName) {
    // The caller must make sure that at least kHeadEnd bytes are there. The key is the entry's
    // name and not the container's password, so an entry stored under another bare name has other
    // head bytes.
    TMemoryBuffer head;
    head.Append(bytes + kHeadFirst, kHeadEnd - kHeadFirst);
    head.Scramble(GetName(entryName), nullptr);
    std::memcpy(bytes + kHeadFirst, head.GetData(), kHeadEnd - kHeadFirst);
}

bool IsValidEntryFlags(uint32_t flags) {
    // The lip-sync mark may accompany any form, so it is masked out first. What remains must be
    // raw, raw with a scrambled picture head, or compressed in chunks with or without scrambling;
    // compressed without chunks and scrambled without compression are refused.
    uint32_t form = flags & ~kEntryLipSync;
    return form == 0 || form == kEntryHeadScrambled || form == (kEntryCompressed | kEntryChunked) ||
           form == (kEntryCompressed | kEntryScrambled | kEntryChunked);
}

// The first three fields come from the frame on disk; the two offsets are running sums made while
// the frames are read. For chunks of 4 MiB and 1 MiB, rawAt is 0 and 4 MiB, so each thread writes
// a range of the content that no other touches.
struct TChunkFrame {
    uint32_t raw;
    uint32_t stored;
    uint32_t crc;
    uint64_t storedAt;  // where the chunk's bytes start in the entry
    uint64_t rawAt;     // where they inflate to in the content
};

// A chunk that will not inflate points to a wrong password or damaged data, while kWrongSum means
// a sound stream that disagrees with its frame; DecodeChunks words its errors accordingly.
enum class EChunkResult { kGood, kNotInflated, kWrongSum };

// Unscrambles, inflates and checks one chunk in place. Chunks are independent
// (each is scrambled and deflated on its own), so any thread may take any one.
// The chunk's CRC-32 checks the content; zlib's own Adler-32 of the same bytes
// would double the checking work, so the stream's check value is read but
// computed only for a chunk whose CRC fails: a stream whose own check fails
// too is one that cannot be inflated, as zlib would have said.
EChunkResult InflateChunk(const TChunkFrame& f, uint8_t* stored, uint8_t* content, const std::string* key,
                          uint32_t& chunkCrc) {
    // Works in place, so the stored bytes are plain deflate data afterwards and the check value
    // can be read from their end. A null key means there is nothing to undo.
    if (key) ScrambleWithKey(stored, f.stored, *key);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return EChunkResult::kNotInflated;
    inflateValidate(&stream, 0);
    stream.next_in = stored;
    stream.avail_in = f.stored;
    stream.next_out = content + f.rawAt;
    stream.avail_out = f.raw;
    const int rc = inflate(&stream, Z_FINISH);
    // All three conditions are needed: the stream ended, it filled the declared size, and it left
    // no stored byte over. A frame that declares 100 bytes for a stream of 90 ends with avail_out
    // at 10 and is refused.
    const bool whole = rc == Z_STREAM_END && stream.avail_out == 0 && stream.avail_in == 0;
    inflateEnd(&stream);
    // A stream's last four bytes hold its Adler-32, big-endian.
    if (!whole || f.stored < 6) return EChunkResult::kNotInflated;
    chunkCrc = Crc32(0, content + f.rawAt, f.raw);
    if (chunkCrc == f.crc) return EChunkResult::kGood;
    // The inner call with a null pointer yields Adler-32's starting value. If the result matches
    // the stream's own trailer, the stream is consistent and only the frame's CRC differs.
    const uint32_t adler = uint32_t(adler32(adler32(0, nullptr, 0), content + f.rawAt, f.raw));
    return adler == GetU32(stored + f.stored - 4) ? EChunkResult::kWrongSum : EChunkResult::kNotInflated;
}

// Inflates a chunked entry. Every frame is checked before any memory is taken
// for the content, and each chunk inflates into exactly the room it declared.
// A large entry inflates its chunks on several threads: zlib itself is single
// threaded, and the chunks are what make the entry divisible.
bool DecodeChunks(TFile& file, int64_t declaredRaw, TMemoryBuffer& out, uint32_t& crc, std::wstring& error) {
    const uint64_t stored = uint64_t(file.GetLength());
    // Without a declared size the container limit bounds the total instead.
    const uint64_t cap = declaredRaw >= 0 ? uint64_t(declaredRaw) : kComposedMaxFileSize;
    std::vector<TChunkFrame> frames;
    uint64_t remaining = stored;
    uint64_t total = 0;
    file.Seek(0, 0);
    // The first pass reads only the frames and skips the data between them. An entry of length
    // zero has no frames and decodes to empty content.
    while (remaining > 0) {
        int index = int(frames.size());
        uint8_t frame[kComposedChunkFrameSize];
        if (remaining < kComposedChunkFrameSize ||
            file.Read(frame, kComposedChunkFrameSize) != kComposedChunkFrameSize) {
            error = Format(L"the frame of chunk %d is cut off", index);
            return false;
        }
        // The running total before this chunk is added is the place where its content begins.
        TChunkFrame f{GetU32(frame), GetU32(frame + 4), GetU32(frame + 8), 0, total};
        remaining -= kComposedChunkFrameSize;
        // The frame has just been taken off the remainder, so stored minus remaining is the offset
        // right behind it.
        f.storedAt = stored - remaining;
        // The upper limit also bounds what a single frame can add to the total before the cap is
        // tested.
        if (f.raw == 0 || f.raw > kComposedChunkSize) {
            error = Format(L"chunk %d declares %u bytes (at most 4 MiB)", index, f.raw);
            return false;
        }
        if (f.stored == 0 || f.stored > remaining) {
            error = Format(L"chunk %d runs past the end of the entry", index);
            return false;
        }
        // Checks the claim from both sides: deflate output never needs more than compressBound,
        // and 1000 stored bytes may claim at most 1,100,000 bytes of content. The product is taken
        // in 64 bits so that it cannot wrap.
        if (f.stored > compressBound(f.raw) || f.raw > uint64_t(f.stored) * kMaxInflateRatio) {
            error = Format(L"chunk %d declares %u stored bytes for %u bytes", index, f.stored, f.raw);
            return false;
        }
        total += f.raw;
        if (total > cap) {
            error = Format(L"the chunks hold more than the declared %lld bytes", int64_t(cap));
            return false;
        }
        // Moves relative to the current position, past the chunk's data to the next frame.
        file.Seek(f.stored, 1);
        remaining -= f.stored;
        frames.push_back(f);
    }
    // The cap above catches too much content; this catches too little.
    if (declaredRaw >= 0 && total != uint64_t(declaredRaw)) {
        error =
            Format(L"the chunks hold %lld bytes instead of the declared %lld", int64_t(total), int64_t(declaredRaw));
        return false;
    }

    // The stored bytes are read a chunk at a time while the chunks read so
    // far inflate on other threads. The frames were all checked against the
    // entry's length above, so this is at most what the container holds.
    TMemoryBuffer entry;
    // The buffer mirrors the entry byte for byte, frames included, so storedAt is valid as an
    // index into it.
    entry.Allocate(stored);
    // The extra byte takes the zero written behind the content at the end.
    out.Allocate(total + 1);
    const bool scrambled = file.GetFlags() & kEntryScrambled;
    // An empty password leaves the bytes as they are, as it did when stored.
    const bool keyed = scrambled && !file.GetPassword().empty();
    // Derived once and then only read, so all threads can share it.
    const std::string key = keyed ? ScrambleKey(file.GetPassword()) : std::string();
    // One slot per chunk in both vectors: a slot is written only by the thread that took that
    // index, so no lock is needed, and they are read after Wait.
    std::vector<uint32_t> sums(frames.size(), 0);
    std::vector<EChunkResult> results(frames.size(), EChunkResult::kGood);
    // The increment hands out each index exactly once, whichever thread asks.
    std::atomic<size_t> next{0};
    std::atomic<size_t> arrived{0};  // chunks whose stored bytes are read
    // Takes the next free chunk, sleeps until its bytes have been read, then inflates it. The
    // acquire load pairs with the release store in the reading loop, so a thread that sees the new
    // count also sees the bytes behind it.
    auto work = [&] {
        for (size_t i = next++; i < frames.size(); i = next++) {
            size_t have;
            while ((have = arrived.load(std::memory_order_acquire)) <= i) arrived.wait(have, std::memory_order_acquire);
            // SIZE_MAX exceeds every index, so it also ends the wait above; here it is recognised
            // as the sign of a failed read.
            if (have == SIZE_MAX) return;
            results[i] = InflateChunk(frames[i], entry.GetData() + frames[i].storedAt, out.GetData(),
                                      keyed ? &key : nullptr, sums[i]);
        }
    };
    // The calling thread counts as one of these, hence the loop below starts at 1: three chunks
    // with eight threads on offer give two helpers. If a helper does not start, the threads
    // already running and the caller share out its chunks.
    const size_t threads = std::min(frames.size(), SpreadThreads());
    TTaskGroup helpers;
    for (size_t t = 1; t < threads; ++t)
        if (!helpers.Start(work)) break;
    bool readFailed = false;
    file.Seek(0, 0);
    for (size_t i = 0; i < frames.size(); ++i) {
        // Each chunk's bytes with the frame before them: one read a chunk.
        const uint64_t from = i == 0 ? 0 : frames[i - 1].storedAt + frames[i - 1].stored;
        // The range runs from the end of the previous chunk to the end of this one, so the frames
        // are loaded too and file offsets stay equal to buffer offsets.
        const uint64_t to = frames[i].storedAt + frames[i].stored;
        if (file.Read(entry.GetData() + from, to - from) != to - from) {
            // The waiting threads wake to the failure and take no chunk.
            readFailed = true;
            arrived.store(SIZE_MAX, std::memory_order_release);
            break;
        }
        // Publishes a count, not an index: once chunk 0 is in, the value is 1 and a thread waiting
        // for index 0 may go on. The store must follow the read, or a thread could inflate bytes
        // that are not there yet.
        arrived.store(i + 1, std::memory_order_release);
        arrived.notify_all();
    }
    // After a failed read the break skips the call inside the loop, so this one wakes the sleeping
    // threads; without it Wait would never return.
    arrived.notify_all();
    // With all bytes loaded, the reading thread helps with the chunks still untaken.
    if (!readFailed) work();
    // The helpers use this function's locals by reference, so they must be finished before the
    // results are read and before any return.
    helpers.Wait();
    if (readFailed) {
        error = L"the entry cannot be read";
        return false;
    }
    // The first bad chunk is named, however the work was shared out.
    for (size_t i = 0; i < frames.size(); ++i) {
        if (results[i] == EChunkResult::kNotInflated) {
            error = Format(L"chunk %d cannot be inflated%s", int(i),
                           scrambled ? L" (wrong password or corrupt data)" : L"");
            return false;
        }
        if (results[i] == EChunkResult::kWrongSum) {
            error = Format(L"chunk %d does not match its checksum", int(i));
            return false;
        }
    }
    // Joins the chunk sums, in order and by chunk length, into the CRC of the whole content
    // without going over the bytes again.
    crc = uint32_t(crc32(0, nullptr, 0));
    for (size_t i = 0; i < frames.size(); ++i) crc = uint32_t(crc32_combine(crc, sums[i], z_off_t(frames[i].raw)));
    // The length leaves out the closing zero, which is only there behind the content.
    out.SetLength(total);
    out.GetData()[total] = 0;
    return true;
}

// The file's content as stored before it went into the container, with its
// CRC-32 when crc is given (a raw file is then read twice: callers that do
// not check the sum pass null). declaredRaw is -1 when no header tells the
// size.
bool DecodeFile(TFile& file, int64_t declaredRaw, TMemoryBuffer& out, uint32_t* crc, std::wstring& error) {
    uint32_t chunkSum = 0;
    const uint32_t flags = uint32_t(file.GetFlags());
    if (flags & kEntryCompressed) {
        // Refused because the only decoder for compressed data expects a frame before each chunk.
        if (!(flags & kEntryChunked)) {
            error = L"compressed data without chunks is not a container entry";
            return false;
        }
        bool ok = DecodeChunks(file, declaredRaw, out, chunkSum, error);
        if (crc) *crc = chunkSum;
        return ok;
    }
    if (flags & kEntryScrambled) {
        error = L"raw data is never stored scrambled";
        return false;
    }
    // A raw entry is taken whole, so its length is checked before the buffer is allocated.
    const int64_t length = file.GetLength();
    if (length < 0 || length > int64_t(kComposedMaxFileSize)) {
        error = Format(L"a length of %lld bytes cannot be read whole", length);
        return false;
    }
    if (declaredRaw >= 0 && length != declaredRaw) {
        error = Format(L"the entry holds %lld bytes instead of the declared %lld", length, declaredRaw);
        return false;
    }
    out.Allocate(uint64_t(length) + 1);
    file.Seek(0, 0);
    uint64_t got = file.ReadAll(out);
    // The capacity test makes sure there is still a slot behind the content for the closing zero.
    if (got != uint64_t(length) || out.GetCapacity() <= got) {
        error = Format(L"the file ends after %lld of %lld bytes", int64_t(got), length);
        return false;
    }
    // Must come before the sum: the builder takes its CRC from the picture as it was before
    // scrambling. A picture of fewer than 24 bytes has no scrambled head and stays as it is.
    if ((flags & kEntryHeadScrambled) && length >= int64_t(kHeadEnd)) TransformHead(out.GetData(), file.GetName());
    if (crc) *crc = Crc32(0, out.GetData(), size_t(length));
    out.GetData()[length] = 0;
    return true;
}

// A failed write leaves its mark; the build checks once at the end.
class TOutput {
public:
    bool Open(const std::wstring& path) { return fFile.Open(path, 2); }
    // Writes in pieces of at most 1 GiB so that each count fits in an unsigned. After the first
    // failure every later call does nothing, which keeps the first error for ErrorText.
    void Put(const void* data, uint64_t size) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        while (size > 0 && !fFailed) {
            unsigned piece = unsigned(std::min<uint64_t>(size, 1u << 30));
            // Cleared so that a short write which sets no error leaves fError at 0; ErrorText has
            // its own wording for that.
            errno = 0;
            if (fFile.Write(p, piece) != piece) {
                fFailed = true;
                fError = errno;
            }
            p += piece;
            size -= piece;
        }
    }
    void SeekStart() { fFile.Seek(0, 0); }
    void Close() { fFile.Close(); }
    bool Failed() const { return fFailed; }
    // The system's reason for the failed write ("No space left on device").
    std::wstring ErrorText() const {
        return fError ? SystemErrorTextWide(fError) : std::wstring(L"the disk took fewer bytes than written");
    }

private:
    TBaseFile fFile;
    bool fFailed = false;
    int fError = 0;
};

// Reads an entry's source, from memory or from its file, piece by piece.
class TSourceReader {
public:
    bool OpenMemory(const std::vector<uint8_t>& bytes) {
        // Keeps only a pointer, so the vector must outlive the reader. The pointer also tells Read
        // which of the two sources is in use.
        fMemory = &bytes;
        fSize = bytes.size();
        return true;
    }
    bool OpenFile(const std::wstring& path) {
        if (!fFile.OpenRead(path)) return false;
        // A negative length is taken as an empty file.
        fSize = uint64_t(std::max<int64_t>(fFile.GetLength(), 0));
        return true;
    }
    uint64_t GetSize() const { return fSize; }
    // Fills up to n bytes; answers the count.
    uint64_t Read(uint8_t* target, uint64_t n) {
        if (fMemory) {
            // Asking for more than is left gives just the rest, and 0 at the end.
            n = std::min<uint64_t>(n, fSize - fDone);
            std::memcpy(target, fMemory->data() + fDone, n);
            fDone += n;
            return n;
        }
        uint64_t got = 0;
        // Goes on after a partial read and stops only when nothing comes, so a count below n means
        // the end of the file or a failure. The caller must compare.
        while (got < n) {
            uint64_t r = fFile.Read(target + got, n - got);
            if (r == 0) break;
            got += r;
        }
        fDone += got;
        return got;
    }

private:
    const std::vector<uint8_t>* fMemory = nullptr;
    TFile fFile;
    uint64_t fSize = 0;
    uint64_t fDone = 0;
};

}  // namespace

// --- Kinds, keys and names ---------------------------------------------------

wchar_t ContainerKindLetter(int kind) { return kind >= 0 && kind < kContainerKindCount ? kKindLetters[kind] : 0; }

// The inverse of ContainerKindLetter; any letter outside the list, zero included, gives -1.
int ContainerKindOfLetter(wchar_t letter) {
    for (int kind = 0; kind < kContainerKindCount; ++kind)
        if (letter != 0 && kKindLetters[kind] == letter) return kind;
    return -1;
}

// The name "a.png" with letter s, number 7 and index 3 becomes "a.png#s#007#00003#". The widths
// are minimums, so larger numbers simply grow.
std::wstring MakeEntryKey(const std::wstring& name, wchar_t letter, int32_t number, int32_t index) {
    // The engine's formatter pads in front of the sign ("0-1"); keys follow the
    // C library, which gives "-01".
    char tail[48];
    // Two 32-bit numbers at their longest make a tail of 27 characters, well within the buffer.
    std::snprintf(tail, sizeof tail, "#%c#%03d#%05d#", char(letter), int(number), int(index));
    return name + Widen(tail);
}

// Reads from the end towards the front, because the name itself may contain '#'.
// "a#b.png#s#-01#00003#" gives index 3, number -1, letter s and the name "a#b.png". The result is
// filled in only after every test has passed.
bool ParseEntryKey(const std::wstring& path, TEntryKey& out) {
    auto isDigit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
    // Reads the digits that end just before end; answers their start, or npos.
    auto digitsBefore = [&](size_t end, int32_t& value) -> size_t {
        size_t start = end;
        while (start > 0 && isDigit(path[start - 1])) --start;
        // At least one digit is required, and nine at most, so the largest value is 999,999,999
        // and the sum below stays within 32 bits.
        if (start == end || end - start > 9) return std::wstring::npos;
        value = 0;
        for (size_t i = start; i < end; ++i) value = value * 10 + int32_t(path[i] - L'0');
        return start;
    };
    size_t n = path.size();
    if (n == 0 || path[n - 1] != L'#') return false;
    int32_t index = 0;
    size_t p = digitsBefore(n - 1, index);
    if (p == std::wstring::npos || p == 0 || path[p - 1] != L'#') return false;
    int32_t number = 0;
    p = digitsBefore(p - 1, number);
    if (p == std::wstring::npos) return false;
    // Only the container number may have a minus sign; one in front of the index fails the '#'
    // test above.
    if (p > 0 && path[p - 1] == L'-') {
        number = -number;
        --p;
    }
    // There must be room for '#', the letter and '#' before the number; the length is tested first
    // so that the indexing stays in range.
    if (p < 3 || path[p - 1] != L'#' || path[p - 3] != L'#') return false;
    wchar_t letter = path[p - 2];
    // Any letter from a to z passes, not just those that ContainerKindOfLetter knows.
    if (letter < L'a' || letter > L'z') return false;
    out.name = path.substr(0, p - 3);
    out.letter = letter;
    out.number = number;
    out.index = index;
    return true;
}

// Brings a name to the one spelling under which entries are stored and looked up:
// "pics/./a//b.png" becomes "pics\a\b.png". On refusal the result is left untouched.
bool NormalizeEntryName(const std::wstring& name, std::wstring& out) {
    if (name.empty()) return false;
    std::wstring s = name;
    for (wchar_t& c : s) {
        if (c == L'/') c = L'\\';
        // ':' marks a drive or a stream name, never a file inside a game.
        if (c < 0x20 || c == 0x7F || c == L':') return false;
    }
    // A leading separator would make an absolute path and a trailing one names a folder; neither
    // is an entry.
    if (s.front() == L'\\' || s.back() == L'\\') return false;
    std::wstring result;
    size_t start = 0;
    // The end of the string counts as a separator too, so the last part is handled like the
    // others; start then passes the size and the loop ends.
    while (start <= s.size()) {
        size_t end = s.find(L'\\', start);
        if (end == std::wstring::npos) end = s.size();
        std::wstring part = s.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == L".") continue;
        // A step to the parent is refused rather than resolved, so "a\..\b" is not quietly turned
        // into "b".
        if (part == L"..") return false;
        if (!result.empty()) result += L'\\';
        result += part;
    }
    // A name such as "." leaves nothing behind and is refused. The limit counts UTF-8 bytes, not
    // characters, as that is the form written to the entry list.
    if (result.empty() || ToUTF8(result).size() > kMaxEntryNameBytes) return false;
    out = result;
    return true;
}

// --- Building -----------------------------------------------------------------

void TComposedFileBuilder::ClearSources() {
    // The two are emptied together, since the lowered names mirror the sources; a leftover name
    // would block a new entry as a duplicate.
    fSources.clear();
    fLowerNames.clear();
}

// Starts a new list. The number and kind set here go into every key handed out later, so they have
// to be set before anything is added. A nonzero flag lets entries with automatic storage be
// compressed.
void TComposedFileBuilder::Reset(int containerNumber, int kind, int flag) {
    ClearSources();
    fNumber = containerNumber;
    fKind = kind;
    fCompress = flag != 0;
}

bool TComposedFileBuilder::AddSource(TSource source, std::wstring& key) {
    wchar_t letter = ContainerKindLetter(fKind);
    if (letter == 0) {
        if (LogLevel >= 0) LogMessage(0, L"TComposedFileBuilder::AddFile: unknown container kind %d", fKind);
        return false;
    }
    std::wstring name;
    if (!NormalizeEntryName(source.name, name)) {
        if (LogLevel >= 0)
            LogMessage(0, L"TComposedFileBuilder::AddFile: '%s' is not a valid entry name", source.name.c_str());
        return false;
    }
    // Tests and records in one step. Names differing only in case count as the same entry, as
    // FindEntry could not tell them apart.
    if (!fLowerNames.insert(LowerCopy(name)).second) {
        if (LogLevel >= 0)
            LogMessage(0, L"TComposedFileBuilder::AddFile: the entry '%s' is already listed", name.c_str());
        return false;
    }
    source.name = name;
    // Callers may set only the lip-sync mark; the flags that describe the storage form are decided
    // during the build.
    source.extraFlags &= kEntryLipSync;
    // The key must be made before the source is appended: the current count is then the index this
    // entry will have in the container's list.
    key = MakeEntryKey(name, letter, fNumber, int32_t(fSources.size()));
    fSources.push_back(std::move(source));
    return true;
}

bool TComposedFileBuilder::AddFile(const TMemoryBuffer& data, const std::wstring& entryName, std::wstring& key,
                                   EStorage storage, uint32_t extraFlags) {
    return AddFile(data.GetData(), data.GetLength(), entryName, key, storage, extraFlags);
}

bool TComposedFileBuilder::AddFile(const void* data, uint64_t size, const std::wstring& entryName, std::wstring& key,
                                   EStorage storage, uint32_t extraFlags) {
    // Tested before the copy, so an oversized request takes no memory.
    if (size > kComposedMaxFileSize) {
        if (LogLevel >= 0)
            LogMessage(0, L"TComposedFileBuilder::AddFile: '%s' is larger than 2 GiB", entryName.c_str());
        return false;
    }
    TSource source;
    source.name = entryName;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // The bytes are copied, so the caller may release its buffer at once. Empty data never touches
    // the pointer, which may then be null.
    if (size > 0) source.bytes.assign(bytes, bytes + size);
    source.storage = storage;
    source.extraFlags = extraFlags;
    return AddSource(std::move(source), key);
}

bool TComposedFileBuilder::AddFileList(const std::wstring& filePath, std::wstring& key,
                                       std::map<std::wstring, std::wstring>* nameMap, const std::wstring& entryName,
                                       EStorage storage, uint32_t extraFlags) {
    TSource source;
    // Without an entry name the bare file name is used, so two files of the same name from
    // different folders collide unless they are given names.
    source.name = entryName.empty() ? GetFullName(NormalizedPath(filePath)) : entryName;
    // Only the path is kept here; the file is opened during the build and has to exist until then.
    source.filePath = filePath;
    source.storage = storage;
    source.extraFlags = extraFlags;
    if (!AddSource(std::move(source), key)) return false;
    // The map uses the normalized name as stored in the list, which may differ from the name
    // passed in.
    if (nameMap) (*nameMap)[fSources.back().name] = key;
    return true;
}

// Writes a provisional fixed header, the entries and the list, then returns to the start to fill
// the header in. Until the final commit the target is untouched, and a failure removes the
// temporary file. The password scrambles the list and the compressed chunks; entries stored raw do
// not use it.
bool BuildComposedFile(TComposedFileBuilder& builder, int flags, const std::wstring& path,
                       const std::wstring& password) {
    const wchar_t* op = L"BuildComposedFile";
    const wchar_t letter = ContainerKindLetter(builder.fKind);
    if (letter == 0) {
        LogFailure(op, path, Format(L"unknown container kind %d", builder.fKind));
        return false;
    }
    const std::wstring tmpPath = path + L".tmp";
    TOutput out;
    if (!out.Open(tmpPath)) {
        // Saved at once, because building the message could change errno.
        const int error = errno;
        LogFailure(op, path,
                   L"the temporary file " + ShownPath(tmpPath) + L" cannot be created: " + SystemErrorTextWide(error));
        return false;
    }
    // Closes before removing, as Windows does not normally delete a file that is still open.
    auto fail = [&](const std::wstring& step) {
        out.Close();
        if (FileExists(tmpPath)) RemoveFile(tmpPath);
        LogFailure(op, path, step);
        return false;
    };

    uint8_t fixed[kComposedFixedHeaderSize] = {};
    std::memcpy(fixed, kMagic5, 4);
    // Reserves the space: the sizes and the checksum are known only after the list has been
    // packed.
    out.Put(fixed, sizeof fixed);

    std::vector<TComposedEntry> entries;
    entries.reserve(builder.fSources.size());
    std::vector<uint8_t> piece;
    TMemoryBuffer packed;
    // Where the next entry's data begins. It grows by each entry's stored size, so it must match
    // the bytes written.
    uint64_t position = kComposedFixedHeaderSize;
    for (const TComposedFileBuilder::TSource& source : builder.fSources) {
        TSourceReader reader;
        bool opened = source.filePath.empty() ? reader.OpenMemory(source.bytes) : reader.OpenFile(source.filePath);
        if (!opened) return fail(L"the file " + source.filePath + L" cannot be read");
        const uint64_t size = reader.GetSize();
        if (size > kComposedMaxFileSize) return fail(L"the entry " + source.name + L" is larger than 2 GiB");

        // An explicit request for compression is always followed. Automatic storage compresses
        // only if the builder allows it, the container is not for movies, the entry is not empty
        // and its format is not in the streamed list; any other choice stays raw.
        bool compress = source.storage == TComposedFileBuilder::kStoreCompressed;
        if (source.storage == TComposedFileBuilder::kStoreAuto)
            compress =
                builder.fCompress && builder.fKind != kContainerMovies && size > 0 && !IsStreamedName(source.name);

        TComposedEntry entry;
        entry.name = source.name;
        entry.offset = uint32_t(position);
        entry.rawSize = uint32_t(size);
        entry.flags = source.extraFlags;
        bool scrambleHead = false;
        if (!compress && (flags & kBuildScramblePictureHeads) && HasScrambledHeadFormat(source.name)) {
            // A picture too short for the scrambled range is stored as it is, with a log line, and
            // the build goes on.
            if (size >= kHeadEnd) {
                scrambleHead = true;
                entry.flags |= kEntryHeadScrambled;
            } else if (LogLevel >= 0) {
                LogMessage(0,
                           L"Failed to read png file '%s'. Cannot encrypt header of png file in "
                           L"container.",
                           ShownPath(source.name).c_str());
            }
        }
        if (compress) {
            entry.flags |= kEntryCompressed | kEntryChunked;
            // The flag is set only when there is a password, so an entry without it is read
            // without a key.
            if (!password.empty()) entry.flags |= kEntryScrambled;
        }

        uint32_t crc = crc32(0, nullptr, 0);
        uint64_t done = 0;
        uint64_t stored = 0;
        piece.resize(kComposedChunkSize);
        while (done < size) {
            // Every piece but the last is a full chunk: an entry of 6 MiB is written as 4 MiB and
            // 2 MiB.
            uint64_t want = std::min<uint64_t>(kComposedChunkSize, size - done);
            uint64_t got = reader.Read(piece.data(), want);
            // The size went into the entry before the data was read, so a source that delivers
            // less fails the build.
            if (got != want) return fail(L"the file " + source.filePath + L" ends early");
            // Taken before packing and before the picture head is scrambled, since both sums
            // describe the plain content. The same value goes into the chunk's frame and into the
            // entry's sum.
            uint32_t pieceCrc = Crc32(0, piece.data(), size_t(got));
            crc = crc32_combine(crc, pieceCrc, z_off_t(got));
            if (compress) {
                uint8_t frame[kComposedChunkFrameSize];
                if (!PackComposedChunk(piece.data(), uint32_t(got), pieceCrc, password, frame, packed))
                    return fail(L"the entry " + source.name + L" cannot be compressed");
                out.Put(frame, sizeof frame);
                out.Put(packed.GetData(), packed.GetLength());
                stored += kComposedChunkFrameSize + packed.GetLength();
            } else {
                // Pieces are 4 MiB, so the first holds the whole picture head.
                if (scrambleHead && done == 0) TransformHead(piece.data(), source.name);
                out.Put(piece.data(), got);
                stored += got;
            }
            done += got;
            // Tested after every piece, so an oversized build stops early and the offsets and
            // sizes in the list stay within the limit.
            if (position + stored > kComposedMaxFileSize) return fail(L"the container would grow beyond 2 GiB");
        }
        entry.crc = crc;
        entry.storedSize = uint32_t(stored);
        position += stored;
        entries.push_back(entry);
    }

    TMemoryBuffer header;
    header.AppendByte(uint8_t(letter));
    header.AppendU32BE(uint32_t(builder.fNumber));
    header.AppendU32BE(uint32_t(entries.size()));
    // The order and widths of these fields are what Open reads back. An entry named "a.png" takes
    // 2 + 5 + 20 = 27 bytes.
    for (const TComposedEntry& e : entries) {
        header.AppendString16(e.name);
        header.AppendU32BE(e.flags);
        header.AppendU32BE(e.offset);
        header.AppendU32BE(e.storedSize);
        header.AppendU32BE(e.rawSize);
        header.AppendU32BE(e.crc);
    }
    const uint64_t rawHeader = header.GetLength();
    if (rawHeader > kComposedMaxHeaderSize) return fail(L"the entry list is too large");
    // Sums the plain list, so a reader with a wrong password is caught even if the unpacking
    // happens to succeed.
    const uint32_t headerCrc = crc32(0, header.GetData(), uInt(rawHeader));
    // Goes in as the room available and comes back as the size produced.
    uLongf packedSize = compressBound(uLong(rawHeader));
    packed.Allocate(packedSize);
    if (compress2(packed.GetData(), &packedSize, header.GetData(), uLong(rawHeader), Z_DEFAULT_COMPRESSION) != Z_OK)
        return fail(L"the header cannot be compressed");
    packed.SetLength(packedSize);
    packed.Scramble(password, nullptr);
    if (position + packedSize > kComposedMaxFileSize) return fail(L"the container would grow beyond 2 GiB");
    out.Put(packed.GetData(), packedSize);

    PutU32(fixed + 4, kComposedHeaderFormat);
    PutU32(fixed + 8, uint32_t(packedSize));
    PutU32(fixed + 12, uint32_t(rawHeader));
    PutU32(fixed + 16, headerCrc);
    out.SeekStart();
    out.Put(fixed, sizeof fixed);
    // Put only notes a failure, so this test has to follow the last write and precede the commit.
    if (out.Failed()) return fail(L"writing " + ShownPath(tmpPath) + L" failed (" + out.ErrorText() + L")");
    out.Close();
    // The output is already closed here, so this path cleans up by itself instead of going through
    // fail.
    if (!CommitTempFile(tmpPath, path, false)) {
        if (FileExists(tmpPath)) RemoveFile(tmpPath);
        LogFailure(op, path, L"the finished file cannot replace the target");
        return false;
    }
    return true;
}

// --- Reading ------------------------------------------------------------------

void TComposedFile::Destroy() {
    // Clears the sources, the entries and the identity of the container; fChanged keeps its value.
    ClearSources();
    fPath.clear();
    fPassword.clear();
    fEntries.clear();
    fContainerNumber = 0;
    fLetter = 0;
    fQul3 = false;
    fOpen = false;
}

// Everything is parsed into locals, and the members change only after the last check, so a failed
// call leaves a container that was already open as it was. No file handle is kept: later reads
// open the path again with the stored password.
bool TComposedFile::Open(const std::wstring& path, const std::wstring& password) {
    auto fail = [&](const std::wstring& step) {
        LogFailure(L"TComposedFile::Open", path, step);
        return false;
    };
    TFile file;
    if (!file.OpenRead(path)) return fail(L"the file cannot be opened");
    const int64_t length = file.GetLength();
    if (length < int64_t(kComposedFixedHeaderSize))
        return fail(Format(L"the file is too short for a container (%lld bytes)", length));
    if (length > int64_t(kComposedMaxFileSize))
        return fail(Format(L"the file is larger than 2 GiB (%lld bytes)", length));

    uint8_t fixed[kComposedFixedHeaderSize];
    if (file.Read(fixed, sizeof fixed) != sizeof fixed) return fail(L"the fixed header cannot be read");
    const bool qul5 = std::memcmp(fixed, kMagic5, 4) == 0;
    const bool qul3 = std::memcmp(fixed, kMagic3, 4) == 0;
    if (!qul5 && !qul3) return fail(L"not a composed container (wrong magic)");
    const uint32_t format = GetU32(fixed + 4);
    const uint32_t storedHeader = GetU32(fixed + 8);
    const uint32_t rawHeader = GetU32(fixed + 12);
    const uint32_t headerCrc = GetU32(fixed + 16);
    if (format != kComposedHeaderFormat) return fail(Format(L"unknown header format %u", format));
    // The list sits at the end of the file, so its start is also the end of the entry data: 1000
    // bytes with a list of 150 give 850. The signed type lets an oversized claim turn negative and
    // fail the next test.
    const int64_t dataEnd = length - int64_t(storedHeader);
    if (storedHeader == 0 || dataEnd < int64_t(kComposedFixedHeaderSize))
        return fail(
            Format(L"the header block of %u bytes does not fit in the file (%lld bytes)", storedHeader, length));
    // Checked before the buffer is allocated, so the declared size has to be plausible for the
    // stored one.
    if (rawHeader < kHeaderPrefixSize || rawHeader > kComposedMaxHeaderSize ||
        rawHeader > uint64_t(storedHeader) * kMaxInflateRatio)
        return fail(Format(L"the header declares an impossible size (%u bytes from %u)", rawHeader, storedHeader));

    TMemoryBuffer stored;
    stored.Allocate(storedHeader);
    file.Seek(unsigned(dataEnd), 0);
    if (file.Read(stored.GetData(), storedHeader) != storedHeader) return fail(L"the header block cannot be read");
    stored.SetLength(storedHeader);
    stored.Unscramble(password, nullptr);
    TMemoryBuffer raw;
    raw.Allocate(rawHeader);
    uLongf produced = rawHeader;
    uLong consumed = storedHeader;
    // Both counts must match exactly: neither unused stored bytes nor a shorter list are accepted.
    if (uncompress2(raw.GetData(), &produced, stored.GetData(), &consumed) != Z_OK || produced != rawHeader ||
        consumed != storedHeader)
        return fail(L"the header block cannot be unpacked (wrong password or corrupt file)");
    if (crc32(0, raw.GetData(), rawHeader) != headerCrc)
        return fail(L"the header block does not match its checksum (wrong password or corrupt file)");

    const uint8_t* h = raw.GetData();
    const wchar_t letter = wchar_t(h[0]);
    if (ContainerKindOfLetter(letter) < 0) return fail(Format(L"unknown container kind letter %d", int(h[0])));
    const int32_t number = int32_t(GetU32(h + 1));
    const uint32_t count = GetU32(h + 5);
    // Bounds the count by the room there is before memory is reserved: a list of 100 bytes can
    // hold at most (100 - 9) / 23 = 3 entries.
    if (count > (rawHeader - kHeaderPrefixSize) / kMinEntryRecordSize)
        return fail(Format(L"the header declares %u entries but has room for fewer", count));

    std::vector<TComposedEntry> entries;
    entries.reserve(count);
    std::unordered_set<std::wstring> seen;
    uint32_t p = kHeaderPrefixSize;
    for (uint32_t i = 0; i < count; ++i) {
        auto bad = [&](const wchar_t* what) { return fail(Format(L"entry %d %s", int(i), what)); };
        // The position never passes rawHeader, because each advance is tested first; that keeps
        // this unsigned subtraction from wrapping.
        if (rawHeader - p < 2) return bad(L"is cut off");
        const uint32_t nameBytes = (uint32_t(h[p]) << 8) | h[p + 1];
        p += 2;
        // One test covers the name and the five numbers behind it.
        if (rawHeader - p < nameBytes + 20) return bad(L"is cut off");
        // UTF-8 never decodes to more wide characters than it has bytes, so the byte count is room
        // enough.
        std::wstring name(nameBytes, L'\0');
        int units = DecodeUTF8(kUTF8StrictDecode, reinterpret_cast<const char*>(h + p), int(nameBytes), name.data(),
                               int(nameBytes));
        p += nameBytes;
        std::wstring normalized;
        if (units <= 0) return bad(L"has an invalid name");
        name.resize(size_t(units));
        // A stored name must already be in normal form. One with '/' or an empty part is refused
        // rather than mended, since FindEntry compares normalized names.
        if (!NormalizeEntryName(name, normalized) || normalized != name) return bad(L"has an invalid name");
        if (!seen.insert(LowerCopy(name)).second) return bad(L"repeats the name of another entry");
        TComposedEntry e;
        e.name = name;
        e.flags = GetU32(h + p);
        e.offset = GetU32(h + p + 4);
        e.storedSize = GetU32(h + p + 8);
        e.rawSize = GetU32(h + p + 12);
        e.crc = GetU32(h + p + 16);
        p += 20;
        if (!IsValidEntryFlags(e.flags)) return bad(L"has unknown flags");
        // Added in 64 bits, because two large 32-bit values could wrap round to a sum that seems
        // to fit.
        if (e.offset < kComposedFixedHeaderSize || uint64_t(e.offset) + e.storedSize > uint64_t(dataEnd))
            return bad(L"lies outside the data of the file");
        if (e.rawSize > kComposedMaxFileSize) return bad(L"declares more than 2 GiB");
        if (e.flags & kEntryCompressed) {
            // An entry with no stored bytes can therefore only declare empty content.
            if (e.rawSize > uint64_t(e.storedSize) * kMaxInflateRatio) return bad(L"declares an impossible size");
        } else {
            if (e.rawSize != e.storedSize) return bad(L"declares two sizes for raw data");
            if ((e.flags & kEntryHeadScrambled) && e.rawSize < kHeadEnd)
                return bad(L"is too short for a scrambled picture head");
        }
        entries.push_back(std::move(e));
    }
    // The records must fill the list exactly, so a count that is too low is noticed as well.
    if (p != rawHeader) return fail(L"the header has bytes after its last entry");

    // Has to be read before fOpen is set below, or a first opening would look like a replacement.
    const bool replaced = fOpen;
    fPath = path;
    fPassword = password;
    fEntries = std::move(entries);
    fContainerNumber = number;
    fLetter = letter;
    fQul3 = qul3;
    fOpen = true;
    if (replaced) fChanged = true;
    // Called after all members are set, so a callback that looks at this object finds the new
    // container.
    if (fChanged) NotifyContainerReplaced();
    return true;
}

// Normalizes and lowers the wanted name, so "Pics/A.PNG" finds "pics\a.png". An invalid name gives
// -1, just like a missing one. The entries are searched in order, so the cost grows with their
// number.
int TComposedFile::FindEntry(const std::wstring& name) const {
    std::wstring wanted;
    if (!NormalizeEntryName(name, wanted)) return -1;
    MakeLower(wanted);
    for (size_t i = 0; i < fEntries.size(); ++i)
        if (LowerCopy(fEntries[i].name) == wanted) return int(i);
    return -1;
}

// Rebuilds the key from the number and letter read from the file, not from the builder's settings.
// An index out of range gives an empty string.
std::wstring TComposedFile::GetEntryKey(int index) const {
    if (index < 0 || index >= GetEntryCount()) return std::wstring();
    return MakeEntryKey(fEntries[size_t(index)].name, fLetter, fContainerNumber, index);
}

bool TComposedFile::OpenEntry(int index, TFile& file) const {
    if (!fOpen || index < 0 || index >= GetEntryCount()) {
        LogFailure(L"TComposedFile::OpenEntry", fPath, Format(L"there is no entry %d", index));
        return false;
    }
    const TComposedEntry& e = fEntries[size_t(index)];
    if (!file.OpenEntry(fPath, fPassword, int(e.offset), int(e.storedSize))) return false;
    // DecodeFile depends on both of these: the flags choose how the data is decoded, and the name
    // is the key for a scrambled picture head.
    file.SetFlags(int(e.flags));
    file.SetEntryPath(e.name);
    return true;
}

bool TComposedFile::ReadEntry(int index, TMemoryBuffer& out) const {
    TFile file;
    if (!OpenEntry(index, file)) return false;
    const TComposedEntry& e = fEntries[size_t(index)];
    uint32_t crc = 0;
    std::wstring error;
    if (!DecodeFile(file, int64_t(e.rawSize), out, &crc, error)) {
        LogFailure(L"TComposedFile::ReadEntry", fPath, L"entry '" + e.name + L"': " + error);
        return false;
    }
    // Chunks are checked one by one while decoding, but only this sum notices sound chunks in the
    // wrong order. On failure the buffer still holds the decoded bytes, so the result must be
    // tested before the content is used.
    if (crc != e.crc) {
        LogFailure(L"TComposedFile::ReadEntry", fPath, L"entry '" + e.name + L"' does not match its checksum");
        return false;
    }
    return true;
}

bool ReadFileContent(TFile& file, TMemoryBuffer& out) {
    std::wstring error;
    // No list entry is at hand, so neither a declared size nor a whole sum is checked. Chunks are
    // still verified against their frames; raw content is not.
    if (DecodeFile(file, -1, out, nullptr, error)) return true;
    std::wstring where = file.GetPath();
    if (!file.GetName().empty()) where += L" (entry " + file.GetName() + L")";
    LogFailure(L"ReadFileContent", where, error);
    return false;
}

// Makes one chunk and its frame for the caller to write, frame first. The CRC is that of the plain
// data, and the size must be from 1 to kComposedChunkSize, or DecodeChunks refuses the chunk.
bool PackComposedChunk(const uint8_t* data, uint32_t size, uint32_t crc, const std::wstring& password,
                       uint8_t (&frame)[kComposedChunkFrameSize], TMemoryBuffer& packed) {
    uLongf packedSize = compressBound(size);
    packed.Allocate(packedSize);
    if (compress2(packed.GetData(), &packedSize, data, size, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
    packed.SetLength(packedSize);
    // Scrambling follows compression, and InflateChunk undoes the two in reverse. The frame stays
    // plain, so sizes can be checked without the password.
    packed.Scramble(password, nullptr);
    PutU32(frame, size);
    PutU32(frame + 4, uint32_t(packedSize));
    PutU32(frame + 8, crc);
    return true;
}

// Replaces any earlier callback; null switches the notice off.
void SetPictureResetCallback(TPictureResetCallback callback) { gPictureReset.store(callback); }

void NotifyContainerReplaced() {
    // Loaded once into a local, so a change to null between the test and the call does no harm.
    if (TPictureResetCallback reset = gPictureReset.load()) reset();
}
