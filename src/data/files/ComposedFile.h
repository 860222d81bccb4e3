#pragma once
// Composed container archives ("QUL5", also read as "QUL3"): many game files,
// or the parts of a savegame, in one file. docs/formats.md gives the byte
// layout. The header block is compressed and then scrambled with the
// container password, so a wrong password fails its checksum and nothing else.
//
// Entries are addressed by keys "name#k#nnn#iiiii#": the entry name, the kind
// letter of the container, its number (three digits, "-01" for -1) and the
// entry's index (five digits). A key resolves by kind, number and index only;
// the name part is there for people and for picture caches.
//
// Compressed entries are stored as chunks of at most 4 MiB each, so a reader
// never needs more than one chunk of scratch memory and every chunk carries
// its own checksum. Pictures, movies and other streamed entries are stored
// raw so that a TFile can read them by range.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/File.h"
#include "base/MemoryBuffer.h"

// --- Kinds, keys and names ---------------------------------------------------

// The containers of a game by what they carry; the savegame writer uses the
// game kind with container number -1.
enum EContainerKind {
    kContainerScenes = 0,      // 's'
    kContainerCharacters = 1,  // 'c'
    kContainerMovies = 2,      // 'v'
    kContainerInterfaces = 3,  // 'i'
    kContainerGame = 4,        // 'g'
};
constexpr int kContainerKindCount = 5;
// The container number of the auxiliary slot (savegames).
constexpr int32_t kAuxContainerNumber = -1;

// 0 for a kind outside the table.
wchar_t ContainerKindLetter(int kind);
// -1 for a letter that names no kind.
int ContainerKindOfLetter(wchar_t letter);

// "%s#%c#%03ld#%05ld#" with the C library's meaning of the widths, so -1
// prints as "-01".
std::wstring MakeEntryKey(const std::wstring& name, wchar_t letter, int32_t number, int32_t index);

struct TEntryKey {
    std::wstring name;  // the text before the key, folders included
    wchar_t letter = 0;
    int32_t number = 0;
    int32_t index = -1;
};
// True when path ends in an entry key (its last character is the key's closing
// '#'); out receives its parts.
bool ParseEntryKey(const std::wstring& path, TEntryKey& out);

// The stored form of an entry name: backslashes, no "." steps, no doubled
// separators. False (out unchanged) for a name that is empty, absolute, names
// a drive, climbs with "..", ends in a separator, holds a control character or
// is longer than kMaxEntryNameBytes in UTF-8.
bool NormalizeEntryName(const std::wstring& name, std::wstring& out);
constexpr size_t kMaxEntryNameBytes = 4096;

// --- Entries --------------------------------------------------------------------

// Entry flags. The first four are the TFile flags an opened entry carries.
constexpr uint32_t kEntryCompressed = TFile::kCompressed;        // 1
constexpr uint32_t kEntryScrambled = TFile::kScrambled;          // 2
constexpr uint32_t kEntryHeadScrambled = TFile::kHeadScrambled;  // 8: picture bytes 16..23
constexpr uint32_t kEntryChunked = TFile::kChunked;              // 16
constexpr uint32_t kEntryLipSync = 64;                           // a speech file with its lip-sync text appended

struct TComposedEntry {
    std::wstring name;
    uint32_t flags = 0;
    uint32_t offset = 0;      // from the start of the container file
    uint32_t storedSize = 0;  // bytes in the container file
    uint32_t rawSize = 0;     // bytes of the file itself
    uint32_t crc = 0;         // CRC-32 of the file itself (head unscrambled)
};

// Format limits, also what the reader checks declared sizes against.
constexpr uint32_t kComposedHeaderFormat = 1;
constexpr uint32_t kComposedFixedHeaderSize = 20;
constexpr uint32_t kComposedChunkSize = 4u << 20;
constexpr uint32_t kComposedChunkFrameSize = 12;
constexpr uint32_t kComposedMaxHeaderSize = 64u << 20;
constexpr uint32_t kComposedMaxFileSize = 0x7FFFFFFF;

// --- Building -----------------------------------------------------------------

// The entry list of a container about to be written. Entries keep the order in
// which they were added; their index is their place in that order.
class TComposedFileBuilder {
public:
    // How an entry is stored. Automatic storage compresses everything except
    // pictures, movies, already compressed sounds and the entries of a movie
    // container, which stay raw for ranged reads.
    enum EStorage { kStoreAuto = 0, kStoreRaw = 1, kStoreCompressed = 2 };

    TComposedFileBuilder() = default;
    virtual ~TComposedFileBuilder() = default;
    TComposedFileBuilder(const TComposedFileBuilder&) = delete;
    TComposedFileBuilder& operator=(const TComposedFileBuilder&) = delete;

    // Empties the entry list. flag 0 stores every entry raw; any other value
    // lets automatic storage compress.
    void Reset(int containerNumber, int kind, int flag);

    // An entry from memory (the bytes are copied). key receives its key.
    // extraFlags may carry kEntryLipSync. False, with a logged error, for an
    // invalid or duplicate name.
    bool AddFile(const TMemoryBuffer& data, const std::wstring& entryName, std::wstring& key,
                 EStorage storage = kStoreAuto, uint32_t extraFlags = 0);
    bool AddFile(const void* data, uint64_t size, const std::wstring& entryName, std::wstring& key,
                 EStorage storage = kStoreAuto, uint32_t extraFlags = 0);
    // A file from disk, read when the container is built. The entry name is
    // the file's full name unless one is given; nameMap, when given, receives
    // entry name -> key.
    bool AddFileList(const std::wstring& filePath, std::wstring& key,
                     std::map<std::wstring, std::wstring>* nameMap = nullptr,
                     const std::wstring& entryName = std::wstring(), EStorage storage = kStoreAuto,
                     uint32_t extraFlags = 0);

    int GetPendingCount() const { return int(fSources.size()); }
    int GetBuildNumber() const { return fNumber; }
    int GetBuildKind() const { return fKind; }

protected:
    void ClearSources();

private:
    friend bool BuildComposedFile(TComposedFileBuilder& builder, int flags, const std::wstring& path,
                                  const std::wstring& password);
    struct TSource {
        std::wstring name;
        std::wstring filePath;  // empty for an entry from memory
        std::vector<uint8_t> bytes;
        EStorage storage = kStoreAuto;
        uint32_t extraFlags = 0;
    };
    bool AddSource(TSource source, std::wstring& key);

    std::vector<TSource> fSources;
    std::unordered_set<std::wstring> fLowerNames;  // for the duplicate test
    int fNumber = 0;
    int fKind = kContainerGame;
    bool fCompress = true;
};

// BuildComposedFile flags.
constexpr int kBuildScramblePictureHeads = 1;

// Writes the builder's entries as a container at path: first into
// path + ".tmp", which is flushed to the disk and renamed over path, so that a
// failed build leaves the previous file as it was. With a password the header
// and every compressed entry are scrambled. False, with a logged error naming
// the file and the failing step, when anything fails.
bool BuildComposedFile(TComposedFileBuilder& builder, int flags, const std::wstring& path,
                       const std::wstring& password);

// --- Reading ------------------------------------------------------------------

// A container opened for reading, which can also serve as the builder of a new
// one (the savegame writer constructs one, resets it and builds).
class TComposedFile : public TComposedFileBuilder {
public:
    TComposedFile() = default;
    ~TComposedFile() override = default;

    // Forgets the open container and the pending entries.
    void Destroy();

    // Reads and checks the header. On failure an error naming the file and the
    // failing step is logged and the object keeps what it held before. After
    // an open that replaced an earlier container (the change mark), the
    // registered picture reset callback runs.
    bool Open(const std::wstring& path, const std::wstring& password);
    bool IsOpen() const { return fOpen; }

    const std::wstring& GetPath() const { return fPath; }
    const std::wstring& GetPassword() const { return fPassword; }
    wchar_t GetKindLetter() const { return fLetter; }
    int32_t GetNumber() const { return fContainerNumber; }
    bool IsQul3() const { return fQul3; }

    int GetEntryCount() const { return int(fEntries.size()); }
    // index must lie in [0, GetEntryCount()).
    const TComposedEntry& GetEntry(int index) const { return fEntries[size_t(index)]; }
    // The index of the entry with this name (compared without case, either
    // separator), or -1.
    int FindEntry(const std::wstring& name) const;
    std::wstring GetEntryKey(int index) const;

    // Opens file on the entry's byte range with the entry's flags, password and
    // name. False, logged, for a bad index or a range the file no longer holds.
    bool OpenEntry(int index, TFile& file) const;
    // The entry's file bytes, decompressed, unscrambled and checked against
    // their CRC; a zero byte follows them in the buffer (not counted in its
    // length). False, logged, when the entry is corrupt.
    bool ReadEntry(int index, TMemoryBuffer& out) const;

    void SetChangeMark(bool changed) { fChanged = changed; }
    bool GetChangeMark() const { return fChanged; }

private:
    std::wstring fPath;
    std::wstring fPassword;
    std::vector<TComposedEntry> fEntries;
    int32_t fContainerNumber = 0;
    wchar_t fLetter = 0;
    bool fQul3 = false;
    bool fOpen = false;
    bool fChanged = false;
};

// The whole content of an open file as its flags say it is stored: a
// compressed container entry is inflated chunk by chunk (each chunk checked),
// anything else is read as it is. A zero byte follows the content in the
// buffer. For the project readers and TMemoryFile. False, logged, when the
// stored form is corrupt.
bool ReadFileContent(TFile& file, TMemoryBuffer& out);

// One chunk of the stored form that ReadFileContent reads: deflates the size
// bytes at data (at most kComposedChunkSize, crc their CRC-32) into packed,
// scrambled with the password (an empty one scrambles nothing), and fills
// the chunk's frame. The chunk is the frame followed by packed. False when
// deflate fails.
bool PackComposedChunk(const uint8_t* data, uint32_t size, uint32_t crc, const std::wstring& password,
                       uint8_t (&frame)[kComposedChunkFrameSize], TMemoryBuffer& packed);

// Called after a container replaced another one, so that pictures read from
// the old one are read again. Null (the default) calls nothing.
using TPictureResetCallback = void (*)();
void SetPictureResetCallback(TPictureResetCallback callback);
// Runs the callback; for the registry when a container takes another's place.
void NotifyContainerReplaced();
