// The binary project writer: the tokens of the writer calls, cut into
// chunks where objects of a table meet and deflated on several threads.
// The reader is in BinaryProjectPayload.cpp (header, inflate, checksum)
// and BinaryProjectWalk.cpp (the tokens into the loader).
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

// The writer cuts the tokens into chunks of about this many bytes where
// runs of whole objects of one table fit, and ends chunks holding anything
// else once they have the smaller size.
constexpr uint64_t kQbinChunkBytes = uint64_t(512) << 10;
constexpr uint64_t kQbinMixedChunkBytes = uint64_t(128) << 10;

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
