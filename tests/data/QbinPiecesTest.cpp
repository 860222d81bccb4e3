// Large binary projects are stored in chunks that inflate on several
// threads, and the chunks the writer found to hold whole objects of one table
// load on other threads too; what they load and how they are refused must
// not differ from a walk over all the tokens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/FileTestSupport.h"
#include "base/TaskThreads.h"
#include "data/ContainerTestSupport.h"
#include "data/ProjectTestSupport.h"
#include "data/files/BinaryProject.h"
#include "data/files/ProjectReader.h"
#include "data/model/ObjectPool.h"

using namespace projtest;

namespace {

std::string SaveQbin(TQuillmoran& ds) {
    TBinaryWriter into;
    EXPECT_TRUE(WriteBinaryProject(&ds, L"", nullptr, true, &into));
    const TMemoryBuffer& out = into.GetOutputBuffer();
    return std::string(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetLength()));
}

std::string PayloadOf(const std::string& file) {
    TQbinHeader header;
    TMemoryBuffer payload;
    std::wstring error;
    EXPECT_TRUE(DecodeQbin(reinterpret_cast<const uint8_t*>(file.data()), file.size(), false, header, payload, error));
    return std::string(reinterpret_cast<const char*>(payload.GetData()), size_t(payload.GetLength()));
}

std::vector<TQbinChunk> ChunksOf(const std::string& file) {
    TMemoryBuffer bytes;
    bytes.Append(file.data(), file.size());
    TQbinTokens tokens;
    TQbinHeader header;
    std::wstring error;
    std::vector<TQbinChunk> chunks;
    EXPECT_TRUE(tokens.Start(std::move(bytes), false, header, error));
    for (size_t i = 0; i < tokens.GetChunkCount(); ++i) chunks.push_back(tokens.GetChunk(i));
    EXPECT_TRUE(tokens.Finish(error));
    return chunks;
}

// The file's header around a payload stored anew: one stream (format 1)
// when chunks is empty, else cut and hinted as the chunks say.
std::string StoredAgain(const std::string& file, const std::string& payload, const std::vector<TQbinChunk>& chunks) {
    std::string stored;
    if (chunks.empty()) {
        stored = forge::Deflate(payload);
    } else {
        forge::PutU32(stored, uint32_t(chunks.size()));
        std::string streams;
        for (const TQbinChunk& chunk : chunks) {
            const std::string packed = forge::Deflate(payload.substr(size_t(chunk.rawBegin), size_t(chunk.rawSize)));
            forge::PutU32(stored, uint32_t(chunk.rawSize));
            forge::PutU32(stored, uint32_t(packed.size()));
            forge::PutU32(stored, uint32_t(chunk.tableNameId));
            streams += packed;
        }
        stored += streams;
    }
    std::string out = file.substr(0, 4);
    forge::PutU32(out, chunks.empty() ? kQbinOneStreamFormat : kQbinFormatVersion);
    out += file.substr(8, 16);
    forge::PutU32(out, uint32_t(payload.size()));
    forge::PutU32(out, uint32_t(stored.size()));
    forge::PutU32(out, forge::Crc(payload));
    return out + stored;
}

// Where the id of the n-th thing from a place in the payload is.
size_t IdAt(const std::string& payload, size_t from, int n) {
    std::string begins = "\x01";
    forge::PutU32(begins, kThingName);
    std::string id = "\x06";
    forge::PutU32(id, kNameId);
    size_t at = from;
    for (int i = 0; i <= n; ++i) at = payload.find(begins, i ? at + 1 : at);
    return payload.find(id, at) + id.size();
}

std::string WithU32(std::string s, size_t at, uint32_t v) {
    std::string bytes;
    forge::PutU32(bytes, v);
    return s.replace(at, 4, bytes);
}

uint32_t U32At(const std::string& s, size_t at) {
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
           (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}

// Loads the bytes into the data set as a file of that name.
bool LoadOver(TProjectTestSet& target, const ScopedTempDir& dir, const char* name, const std::string& bytes) {
    WriteBytes(dir.OS(name), bytes);
    TQztFile file;
    if (!OpenFromContainer(file, dir.Engine(name))) return false;
    file.DetectBinary();
    int32_t version = -1;
    return file.IsBinary() && LoadBinaryProject(&target, file, TLoadOptions{}, version);
}

}  // namespace

TEST(QbinPieces, TheWriterCutsRunsOfWholeObjectsAndTheyLoadAsTheWalkWould) {
    TProjectTestSet source;
    FillLargeDataSet(source);
    const std::string file = SaveQbin(source);
    const std::string payload = PayloadOf(file);
    ASSERT_GT(payload.size(), size_t(8) << 20);
    const std::vector<TQbinChunk> chunks = ChunksOf(file);
    ASSERT_GT(chunks.size(), size_t(8));
    EXPECT_EQ(chunks.front().tableNameId, -1);  // the schema and the game object
    size_t runs = 0;
    std::string objectBegins = "\x01";
    forge::PutU32(objectBegins, kThingName);
    std::string partBegins = "\x01";
    forge::PutU32(partBegins, kPartName);
    for (const TQbinChunk& chunk : chunks) {
        if (chunk.tableNameId < 0) continue;
        ++runs;
        ASSERT_TRUE(chunk.tableNameId == kThingsName || chunk.tableNameId == kPartsName) << chunk.tableNameId;
        const std::string& begins = chunk.tableNameId == kThingsName ? objectBegins : partBegins;
        EXPECT_EQ(payload.compare(size_t(chunk.rawBegin), begins.size(), begins), 0);
    }
    EXPECT_GE(runs, chunks.size() - 3);

    ScopedTempDir dir;
    TProjectTestSet loaded;
    int hooked = 0;
    bool placedWhenHooked = true;
    loaded.Group(kThings)->SetSecondCallback([&](TQuillmoranObject* object) {
        ++hooked;
        placedWhenHooked = placedWhenHooked && loaded.FindObject(object->GetObjectKey()) == object;
    });
    WriteBytes(dir.OS("large.qzb"), file);
    LogCapture log;
    {
        // Runs load apart only from three threads on; the machine may have
        // fewer cores.
        TSpreadThreadsOverride spread(4);
        ASSERT_TRUE(LoadLikeADataSet(loaded, dir.Engine("large.qzb"), ELoadKind::kProject, kLoadAll)) << log.Text();
    }
    EXPECT_TRUE(log.Contains("runs of objects loaded apart")) << log.Text();
    EXPECT_FALSE(log.Contains(": 0 of")) << log.Text();
    EXPECT_EQ(DataSetDifferences(source, loaded), std::vector<std::string>{});
    // The objects loaded apart took their memory from the data set's pool
    // too, not from the heaps of the threads that made them.
    EXPECT_GE(loaded.GetObjectPool()->GetLiveBlocks(),
              size_t(loaded.Table(kThings)->GetObjectCount() + loaded.Table(kParts)->GetObjectCount()));
    EXPECT_EQ(hooked, loaded.Table(kThings)->GetObjectCount());
    EXPECT_TRUE(placedWhenHooked);
    EXPECT_TRUE(SaveQbin(loaded) == file);

    // On one core the walk inflates as it goes; on two a thread inflates
    // ahead of it; on both the walk reads every run itself. On three, two
    // threads inflate ahead, the walk inflates and loads chunks itself
    // while it would wait. Left to the policy (0), a payload takes two
    // threads at most however many CPUs the machine has: the walk reads
    // every run itself.
    for (size_t threads : {1, 2, 3, 0}) {
        SCOPED_TRACE(threads);
        TSpreadThreadsOverride spread(threads);
        const size_t given = threads ? threads : std::min<size_t>(SpreadThreads(), 2);
        {
            TMemoryBuffer bytes;
            bytes.Append(file.data(), file.size());
            TQbinTokens tokens;
            TQbinHeader header;
            std::wstring error;
            ASSERT_TRUE(tokens.Start(std::move(bytes), false, header, error));
            EXPECT_EQ(tokens.InflatesApart(), given >= 2);
            EXPECT_TRUE(tokens.Finish(error)) << error;
        }
        TProjectTestSet few;
        LogCapture fewLog;
        ASSERT_TRUE(LoadLikeADataSet(few, dir.Engine("large.qzb"), ELoadKind::kProject, kLoadAll)) << fewLog.Text();
        EXPECT_EQ(fewLog.Contains("runs of objects loaded apart"), given >= 3) << fewLog.Text();
        EXPECT_FALSE(fewLog.Contains(": 0 of")) << fewLog.Text();
        EXPECT_EQ(DataSetDifferences(source, few), std::vector<std::string>{});
        EXPECT_TRUE(SaveQbin(few) == file);
    }

    // The same payload in one stream (the first format), whose runs the
    // reader finds itself, on the threads the machine gives it, on two,
    // where one thread inflates the stream ahead of the walk, and on four,
    // where a thread follows the inflate and finds the runs.
    for (size_t threads : {0, 2, 4}) {
        SCOPED_TRACE(threads);
        TSpreadThreadsOverride spread(threads);
        TProjectTestSet oneStream;
        ASSERT_TRUE(LoadOver(oneStream, dir, "one.qzb", StoredAgain(file, payload, {})));
        oneStream.SetupParents();
        oneStream.SortLinks();
        EXPECT_EQ(DataSetDifferences(source, oneStream), std::vector<std::string>{});
    }
}

TEST(QbinPieces, AnObjectOwnedFromARunAndThenByTheWalkTakesTheWalksOwner) {
    // The parts are few, and the walk reads them; the things come in runs.
    // A thing of a run names the grandchild part as its own, and the part
    // that owns it names it later in the input: that owner counts, however
    // the run's record and the walk's reach the part.
    TProjectTestSet source;
    FillLargeDataSet(source, 1 << 30);
    TQuillmoranObject* grandChild = nullptr;
    for (int32_t i = 0; i < source.Table(kParts)->GetObjectCount(); ++i) {
        TQuillmoranObject* part = nullptr;
        source.Table(kParts)->GetObjectAt(part, i);
        if (part->GetParentField() == kPartChildren) grandChild = part;
    }
    ASSERT_NE(grandChild, nullptr);
    TQuillmoranObject* late = nullptr;
    source.Table(kThings)->GetObjectAt(late, 30000);
    ASSERT_TRUE(late->SetLinkKeyWithParent(kOwnedPart, grandChild->GetObjectKey(), false));

    ScopedTempDir dir;
    WriteBytes(dir.OS("large.qzb"), SaveQbin(source));
    TSpreadThreadsOverride spread(4);
    TProjectTestSet loaded;
    LogCapture log;
    ASSERT_TRUE(LoadLikeADataSet(loaded, dir.Engine("large.qzb"), ELoadKind::kProject, kLoadAll)) << log.Text();
    EXPECT_TRUE(log.Contains("runs of objects loaded apart")) << log.Text();
    EXPECT_EQ(DataSetDifferences(source, loaded), std::vector<std::string>{});
    const TQuillmoranObject* part = loaded.FindObject(grandChild->GetObjectKey());
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetParentKey(), grandChild->GetParentKey());
    EXPECT_EQ(part->GetParentField(), kPartChildren);
}

// The chunk index only hints at runs: a run the walk does not find where the
// index puts it, or one its loader refuses, is read by the walk, so a file
// loads or is refused with the walk's words and a refusal changes nothing.
TEST(QbinPieces, RunsNeverDecide) {
    TProjectTestSet source;
    FillLargeDataSet(source);
    const std::string file = SaveQbin(source);
    const std::string payload = PayloadOf(file);
    const std::vector<TQbinChunk> chunks = ChunksOf(file);
    size_t lateRun = 0;
    for (size_t i = 0; i < chunks.size(); ++i)
        if (chunks[i].tableNameId == kThingsName && chunks[i].rawBegin > payload.size() / 2 && !lateRun) lateRun = i;
    ASSERT_GT(lateRun, size_t(1));
    const TQbinChunk& run = chunks[lateRun];
    const size_t firstId = IdAt(payload, size_t(run.rawBegin), 0);
    const size_t secondId = IdAt(payload, size_t(run.rawBegin), 1);
    ASSERT_LT(secondId, size_t(run.rawBegin + run.rawSize));

    auto hinted = [&](int32_t (*hint)(const TQbinChunk&)) {
        std::vector<TQbinChunk> changed = chunks;
        for (TQbinChunk& chunk : changed) chunk.tableNameId = hint(chunk);
        return StoredAgain(file, payload, changed);
    };
    std::string corrupt = file;
    const TQbinChunk& stored = chunks[lateRun];
    corrupt[size_t(stored.storedBegin + stored.storedSize / 2)] ^= 0x21;
    struct TCase {
        const char* what;
        std::string bytes;
        std::string error;  // empty: it loads as the source
    } cases[] = {
        {"an id that goes back inside a run", StoredAgain(file, WithU32(payload, secondId, 3), chunks),
         "object id 3 of table T1000 does not follow id"},
        {"a run that begins with the id before it",
         StoredAgain(file, WithU32(payload, firstId, U32At(payload, firstId) - 1), chunks), "does not follow id"},
        {"a run whose stream is corrupt", corrupt, "compressed data is corrupt"},
        {"runs named for another table",
         hinted([](const TQbinChunk& c) { return c.tableNameId < 0 ? -1 : int32_t(kPartsName); }), ""},
        {"every chunk named a run", hinted([](const TQbinChunk&) { return int32_t(kThingsName); }), ""},
    };
    TProjectTestSet reference;
    ScopedTempDir dir;
    // Spread as the machine allows, with runs loaded apart (four threads),
    // and read by the reader alone (one CPU), every case ends the same.
    for (size_t threads : {0, 1, 4})
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(threads);
            TSpreadThreadsOverride spread(threads);  // 0: the machine's own count
            TProjectTestSet target;
            LogCapture log;
            const bool loaded = LoadOver(target, dir, "hinted.qzb", c.bytes);
            if (c.error.empty()) {
                ASSERT_TRUE(loaded) << log.Text();
                target.SetupParents();
                target.SortLinks();
                EXPECT_EQ(DataSetDifferences(source, target), std::vector<std::string>{});
                continue;
            }
            EXPECT_FALSE(loaded);
            EXPECT_TRUE(log.Contains("hinted.qzb")) << log.Text();
            EXPECT_TRUE(log.Contains(c.error)) << c.error << "\n" << log.Text();
            EXPECT_EQ(DataSetDifferences(reference, target), std::vector<std::string>{});
        }
}
