#pragma once
// The binary project form "QBIN": a fixed header, then typed tokens that
// encode exactly the calls the XML writer receives, with a schema of the
// written tables and fields in front, stored as zlib streams: one in format
// 1, a chunk index and one stream per chunk in format 2 (so that they
// deflate and inflate on several threads). docs/formats.md gives the byte
// layout. Every number is big-endian.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/MemoryBuffer.h"
#include "base/TaskThreads.h"
#include "data/files/ProjectFileWriter.h"

class TProgressTarget;
class TQuillmoran;
class TProjectSink;
class TProjectLoader;
struct TFileSchema;

// The format written; format 1 (one stream) is still read.
constexpr uint32_t kQbinFormatVersion = 2;
constexpr uint32_t kQbinOneStreamFormat = 1;
constexpr size_t kQbinHeaderSize = 36;
// A format-2 chunk index entry: raw bytes, stored bytes, table name id.
constexpr size_t kQbinChunkEntrySize = 12;
constexpr uint32_t kQbinFlagSavegame = 1;
// Largest token stream a reader accepts (and a writer produces).
constexpr uint64_t kMaxQbinPayload = 1ull << 30;

struct TQbinHeader {
    uint32_t format = kQbinFormatVersion;
    uint32_t flags = 0;
    int32_t dataVersion = -1;
    uint32_t tableCount = 0;
    uint32_t objectCount = 0;
    uint32_t rawSize = 0;
    uint32_t storedSize = 0;
    uint32_t crc = 0;
};

// One zlib stream of the stored bytes and the part of the tokens it
// inflates to. tableNameId names the table whose whole objects, and nothing
// else, the chunk holds (-1 when it holds anything else); a reader takes it
// as a hint only.
struct TQbinChunk {
    uint64_t rawBegin = 0;
    uint64_t rawSize = 0;
    uint64_t storedBegin = 0;  // in the file
    uint64_t storedSize = 0;
    int32_t tableNameId = -1;
};

// A project writer that records the calls as tokens. Finish builds the whole
// file (header and compressed tokens) into the output buffer; with a path
// given to the constructor it then writes the file through "<path>.tmp" and a
// rename, so that the path never holds half a project. The file flags are not
// applied: the tokens are always compressed and never scrambled.
class TBinaryWriter : public TProjectFileWriter {
public:
    TBinaryWriter() = default;
    // With keepBackup the file it replaces stays as path + ".bak".
    explicit TBinaryWriter(const std::wstring& path, bool keepBackup = false)
        : fTarget(path),
          fKeepBackup(keepBackup) {}
    ~TBinaryWriter() override = default;

    // The schema: one entry per written table (table id -1 for the game
    // object), with the fields its objects write, in write order.
    void AddSchemaEntry(int32_t tableId, int32_t tableNameId, int32_t objectNameId,
                        const std::vector<std::pair<int32_t, int32_t>>& fieldTypes);
    void SetCounts(uint32_t tables, uint32_t objects);
    void SetDataVersion(int32_t version) { fHeader.dataVersion = version; }

    bool Finish() override;
    TMemoryBuffer& GetOutputBuffer() { return fOutput; }

    void BeginElement(int32_t nameId) override;
    void BeginParentElement(int32_t nameId) override;
    void WriteWideTextAttribute(int32_t nameId, const std::wstring& text) override;
    void WriteBoolAttribute(int32_t nameId, bool value) override;
    void WriteFloatAttribute(int32_t nameId, float value) override;
    void WriteIntAttribute(int32_t nameId, int32_t value) override;
    void WriteTextAttribute(int32_t nameId, const TCountedString& text) override;
    void CloseStartTag(bool hasChildren) override;
    void EndElement(int32_t nameId) override;
    void WriteBoolList(int32_t nameId, const TBoolList& list) override;
    void WriteTextList(int32_t nameId, const TTextList& list) override;
    void WriteFloatList(int32_t nameId, const TFloatList& list) override;
    void WriteIntList(int32_t nameId, const TIntList& list) override;
    void WritePointList(int32_t nameId, const TPointList& list) override;
    void WritePathList(int32_t nameId, const TStringList& list) override;
    void WriteSpriteList(int32_t nameId, const TSpriteList& list) override;
    void WriteRectList(int32_t nameId, const TRectList& list) override;
    void WriteSprite(int32_t nameId, const TSprite& sprite) override;
    void WriteRect(int32_t nameId, const TRect& rect) override;
    void WritePoint(int32_t nameId, const TPoint& point) override;
    void WritePathAttribute(int32_t nameId, const std::wstring& path) override;
    void BeginNamedElement(const char* name) override;

private:
    void Op(uint8_t op, int32_t nameId);
    // Room for n more token bytes, the block doubling when it must grow.
    void Room(uint64_t n) {
        if (fTokens.GetCapacity() - fTokens.GetLength() < n) GrowTokens(n);
    }
    void GrowTokens(uint64_t n);
    void U32(uint32_t v) { fTokens.AppendU32BE(v); }
    void I32(int32_t v) { fTokens.AppendU32BE(uint32_t(v)); }
    void F32(float v);
    void Bytes(const char* text, size_t length);
    void Counted(const TCountedString& text);
    void Sprite(const TSprite& sprite);
    // Follows the nesting of the elements to cut the tokens into chunks
    // where two objects of a table meet.
    void Began(int32_t nameId, bool tagOpen);
    void BetweenObjects();
    void Cut(int32_t run, int32_t nextTable);

    // Where a chunk ends in the tokens, and the table whose whole objects it
    // holds (-1: anything else).
    struct TCut {
        uint64_t at;
        int32_t run;
    };
    std::vector<TCut> fCuts;
    uint64_t fChunkStart = 0;
    int32_t fChunkTable = -1;  // the chunk began between two objects of this table
    bool fChunkMixed = false;  // it holds more than objects of that table
    int fDepth = 0;
    bool fTagOpen = false;
    int32_t fTable = -1;  // the table element being written (-1: a literal name)

    std::wstring fTarget;
    bool fKeepBackup = false;
    TMemoryBuffer fSchema;
    uint32_t fSchemaEntries = 0;
    TMemoryBuffer fTokens;
    TMemoryBuffer fOutput;
    TQbinHeader fHeader;
};

// Writes the binary form of the data set: into a file at the path when
// intoWriter is false, else into the output buffer of writer (a
// TXMLStringWriter or a TBinaryWriter), whose savegame flag then decides the
// root. Posts "ProgressSave%s" to the progress target. False, logged, when
// the data cannot be written or the file cannot be created.
bool WriteBinaryProject(TQuillmoran* dataSet, const std::wstring& path, TProgressTarget* progressTarget,
                        bool intoWriter, TProjectFileWriter* writer, bool keepBackup = false);

// Checks the header against the size of the input and inflates the tokens
// into payload (a zero byte follows them). expectSavegame: the savegame flag
// the header must carry. False with error set on any mismatch.
bool DecodeQbin(const uint8_t* data, size_t size, bool expectSavegame, TQbinHeader& header, TMemoryBuffer& payload,
                std::wstring& error);
// Reads the schema at the start of the tokens; offset receives where the
// data tokens begin.
bool ReadQbinSchema(const uint8_t* tokens, size_t size, TFileSchema& schema, size_t& offset, std::wstring& error);
// Feeds the data tokens from offset to the sink. False with error set when a
// token is malformed or the sink refuses one.
bool WalkQbinTokens(const uint8_t* tokens, size_t size, size_t offset, TProjectSink& sink, std::wstring& error);

// The tokens of a QBIN file, inflated on threads of their own while they are
// read: a reader that gets ahead of the inflate waits for it. The chunks of
// a format-2 file inflate on several threads at once, a format-1 stream on
// one. The checksum is known only when the inflate ends, so whoever reads
// the tokens before that must call Finish before it acts on them; the
// readers below do so, and name the broken stream rather than what it made
// of the tokens when the stream is at fault.
class TQbinTokens {
public:
    TQbinTokens();
    ~TQbinTokens();  // stops the inflate
    TQbinTokens(const TQbinTokens&) = delete;
    TQbinTokens& operator=(const TQbinTokens&) = delete;

    // Checks the header as DecodeQbin does, takes the file's bytes over and
    // starts the inflate. False with error set when the header is refused.
    bool Start(TMemoryBuffer&& file, bool expectSavegame, TQbinHeader& header, std::wstring& error);
    // The declared size; the bytes are final only as far as WaitFor says,
    // and all of them (a zero byte after them) once Finish answered true.
    const uint8_t* GetData() const { return fPayload.GetData(); }
    uint64_t GetLength() const { return fPayload.GetLength(); }
    // Waits until the first n bytes are final or the inflate stopped;
    // answers how many are final. When the inflate is not under way on its
    // thread, the caller inflates the next part itself.
    uint64_t WaitFor(uint64_t n);
    // The chunks of the stored bytes (one for a format-1 file).
    size_t GetChunkCount() const { return fChunks.size(); }
    const TQbinChunk& GetChunk(size_t i) const { return fChunks[i]; }
    // Waits until the bytes of chunk i are final (true), whether or not
    // those in front of it are yet, or the inflate stopped short of them.
    bool WaitForChunk(size_t i);
    // Waits for the inflate to end: false with the error DecodeQbin would
    // give when the stream is corrupt or the checksum does not match.
    bool Finish(std::wstring& error);

    // While chunks inflate several at a time, the hook hears of each chunk
    // whose bytes are final (or that broke), on the thread that inflated it
    // and before that thread goes on: what reads the chunk next finds it in
    // that thread's caches.
    struct TChunkHook {
        virtual void ChunkReady(size_t chunk, bool inflated) = 0;

    protected:
        ~TChunkHook() = default;
    };
    bool InflatesApart() const { return fChunkStates != nullptr; }
    // Installs the hook, or with null takes it away and waits for calls
    // under way. Chunks final before it was installed it does not hear of:
    // ChunkState tells them (1 inflated, -1 broken, 0 not yet).
    void SetChunkHook(TChunkHook* hook);
    int ChunkState(size_t i) const;
    // While chunks inflate several at a time: inflates the next chunk no
    // thread has taken yet here, as the inflating threads do (the hook
    // hears of it). False when none is left or another caller is at it. A
    // reader that would wait for bytes does this meanwhile, so that on a
    // machine of few cores its own core is not idle while the others work.
    bool InflateNextChunk();

private:
    struct TInflate;
    struct TChunkState;
    struct TChunkInflater;
    static constexpr uint32_t kStopped = uint32_t(1) << 31;  // above any payload size
    // Inflates and checks the next slice of the one-at-a-time inflate
    // (fStep held); false once the inflate has ended.
    bool Step();
    // A thread of the inflate of several chunks at once: takes chunks in
    // their order until none is left.
    void InflateChunks();
    // One chunk of InflateChunks; false when none is left.
    bool InflateOneChunk(TChunkInflater& inflater);
    void ChunkInflated(size_t i, bool inflated, uint32_t crc);

    TMemoryBuffer fFile;
    TMemoryBuffer fPayload;
    TQbinHeader fHeader;
    std::vector<TQbinChunk> fChunks;
    bool fStarted = false;
    std::unique_ptr<TInflate> fInflate;           // one chunk after the other
    std::unique_ptr<TChunkState[]> fChunkStates;  // several at once
    std::atomic<size_t> fNextChunk{0};
    std::mutex fFront;  // over what follows, while chunks inflate at once
    size_t fFrontChunk = 0;
    unsigned long fFrontCrc = 0;
    std::mutex fStep;
    std::wstring fError;              // set when the inflate ends
    std::atomic<uint32_t> fReady{0};  // final bytes, kStopped once the inflate ended
    std::atomic<bool> fCancel{false};
    std::atomic<TChunkHook*> fHook{nullptr};
    std::atomic<int> fInHook{0};              // threads calling the hook or about to
    std::unique_ptr<TChunkInflater> fHelper;  // InflateNextChunk's
    std::mutex fHelping;
    TTaskGroup fThreads;
};

// The same readers over tokens still inflating.
bool ReadQbinSchema(TQbinTokens& tokens, TFileSchema& schema, size_t& offset, std::wstring& error);
bool WalkQbinTokens(TQbinTokens& tokens, size_t offset, TProjectSink& sink, std::wstring& error);
// The same into the loader of a one-walk load: runs of whole objects of the
// large tables load on other threads while the walk goes on (as the pieces
// of a large XML text do), and go into their tables when the walk reaches
// them; a run one of them refuses the walk reads itself.
bool WalkQbinTokens(TQbinTokens& tokens, size_t offset, TProjectLoader& loader, std::wstring& error);
