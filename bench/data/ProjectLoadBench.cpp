// Loading a generated project of 100,000 objects: the XML form into a data
// set against a bare rapidxml parse of the same text (the reader's own share
// is the difference), and the QBIN form against the XML form.
#include <benchmark/benchmark.h>
#include <rapidxml/rapidxml.hpp>
#include <stdlib.h>
#include <unistd.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "../../tests/data/ProjectTestSupport.h"
#include "base/Log.h"
#include "base/TaskThreads.h"
#include "data/edit/QuillmoranClipboard.h"
#include "data/files/BinaryProject.h"
#include "data/files/ProjectProgress.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/files/ProjectLoader.h"
#include "data/files/ProjectWriting.h"
#include "data/files/XMLWriter.h"
#include "../BenchClocks.h"
#include "LoadProjectFile.h"

extern char** environ;

using namespace projtest;
using benchclocks::TSpans;

namespace {

constexpr int kObjects = 100000;

// The generated project, written once per run in both forms.
struct TGenerated {
    std::string folder;
    std::wstring xmlPath;
    std::wstring qbinPath;
    std::string xmlText;
    // Kept for the save benchmarks.
    std::unique_ptr<TProjectTestSet> dataSet = std::make_unique<TProjectTestSet>();
    std::string qbinPayload;
    // The QBIN file's bytes, for the decode benchmarks.
    std::string qbinBytes;

    TGenerated() {
        // The player runs with other threads (sound, container reads, the
        // QBIN inflate), so the C library's allocator and locks take their
        // multi-threaded paths; a thread started once puts every benchmark
        // here on those paths from the start, whichever runs first.
        std::thread([] {}).join();
        SetLogLevel(0);
        RegisterRootName();
        char pattern[] = "/tmp/qmbench-project.XXXXXX";
        if (!mkdtemp(pattern)) abort();
        folder = pattern;
        std::string xml = folder + "/game.qzt";
        std::string qbin = folder + "/game.qzb";
        xmlPath.assign(xml.begin(), xml.end());
        qbinPath.assign(qbin.begin(), qbin.end());

        TProjectTestSet& ds = *dataSet;
        // Three quarters things with a dozen values each, a quarter parts
        // owned by them.
        TQuillmoranObject* owner = nullptr;
        for (int i = 0; i < kObjects; ++i) {
            if (i % 4 == 3) {
                ds.CreateChild(kParts, owner, kChildren, "part")->SetInt(kPartSize, i);
                continue;
            }
            std::string name = "thing " + std::to_string(i);
            TQuillmoranObject* o = ds.Create(kThings, name.c_str());
            o->SetBool(kBool, i % 2 == 0);
            o->SetInt(kInt, i);
            o->SetStringWide(kString, L"a text of a thing in the game");
            o->SetPath(kPath, L"pictures/things/thing.png");
            o->SetFloat(kFloat, float(i) * 0.5f);
            o->SetPoint(kPoint, TPoint(i, -i));
            o->SetRect(kRect, TRect(i, i, 64, 48));
            o->SetIntList(kIntList, {1, 2, 3, i});
            o->SetSprite(kSprite, TSprite(L"pictures/sprite.png"));
            o->SetInt(kStateInt, i % 7);
            if (owner) o->SetLinkKey(kLink, owner->GetObjectKey(), false);
            owner = o;
        }
        TXMLFileWriter writer(xmlPath);
        if (!WriteProjectElements(&ds, &writer, nullptr) || !writer.Finish()) abort();
        if (!WriteBinaryProject(&ds, qbinPath, nullptr, false, nullptr)) abort();
        FILE* in = std::fopen(xml.c_str(), "rb");
        char buffer[1 << 16];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) xmlText.append(buffer, n);
        std::fclose(in);
        in = std::fopen(qbin.c_str(), "rb");
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) qbinBytes.append(buffer, n);
        std::fclose(in);
        TQbinHeader header;
        TMemoryBuffer payload;
        std::wstring error;
        if (!DecodeQbin(reinterpret_cast<const uint8_t*>(qbinBytes.data()), qbinBytes.size(), false, header, payload,
                        error))
            abort();
        qbinPayload.assign(reinterpret_cast<const char*>(payload.GetData()), size_t(payload.GetLength()));
    }
    ~TGenerated() {
        unlink((folder + "/game.qzt").c_str());
        unlink((folder + "/game.qzb").c_str());
        for (const char* f : {"/saved.qzt", "/saved.qzb", "/plain.bin"}) unlink((folder + f).c_str());
        rmdir(folder.c_str());
    }
};

TGenerated& Generated() {
    static TGenerated generated;
    return generated;
}

// One load of the file into the (emptied) data set, the way the player
// loads a project (parents and link order settled afterwards).
bool LoadOnce(TProjectTestSet& ds, const std::wstring& path) {
    const bool ok = LoadProjectFile(ds, path);
    ds.SetupParents();
    ds.SortLinks();
    return ok && ds.Table(kThings)->GetObjectCount() == kObjects / 4 * 3;
}

// load_ms and load_cpu_ms: the load's wall time and the CPU time of every
// thread of the process; the benchmark's own CPU column counts the main
// thread only.
void Load(benchmark::State& state, const std::wstring& path) {
    TProjectTestSet ds;
    TSpans load;
    for (auto _ : state) {
        state.PauseTiming();
        ds.ClearAll();
        state.ResumeTiming();
        load.Time([&] {
            if (!LoadOnce(ds, path)) state.SkipWithError("the project did not load");
        });
    }
    benchclocks::Publish(state, "load", load);
    benchclocks::PublishItems(state, double(state.iterations()) * kObjects, load);
}

void BM_LoadXMLIntoDataSet(benchmark::State& state) { Load(state, Generated().xmlPath); }
BENCHMARK(BM_LoadXMLIntoDataSet)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The anchor's document takes its memory from blocks kept from one parse to
// the next, so that the anchor times the parser and not the kernel mapping
// fresh pages for each document (on this machine that cost more than the
// parse itself, and it depended on what the load before had left free).
struct TWarmArena {
    static constexpr size_t kBlockBytes = size_t(64) << 20;
    std::vector<std::unique_ptr<char[]>> blocks;
    size_t block = 0;
    size_t used = 0;
};

// One per thread: BM_AnchorsSideBySide parses on several at once.
TWarmArena& Arena() {
    static thread_local TWarmArena arena;
    return arena;
}

void* ArenaAllocate(std::size_t bytes) {
    TWarmArena& a = Arena();
    if (bytes > TWarmArena::kBlockBytes) abort();
    if (a.block < a.blocks.size() && a.used + bytes > TWarmArena::kBlockBytes) {
        ++a.block;
        a.used = 0;
    }
    if (a.block == a.blocks.size()) {
        a.blocks.emplace_back(new char[TWarmArena::kBlockBytes]);
        a.used = 0;
    }
    void* p = a.blocks[a.block].get() + a.used;
    a.used += (bytes + 15) & ~size_t(15);
    return p;
}

void ArenaFree(void*) {}

void ParseWithRapidxml(const std::string& text, char* copy) {
    std::memcpy(copy, text.c_str(), text.size() + 1);
    Arena().block = 0;
    Arena().used = 0;
    rapidxml::xml_document<char> document;
    document.set_allocator(ArenaAllocate, ArenaFree);
    document.parse<rapidxml::parse_no_data_nodes | rapidxml::parse_no_element_values |
                   rapidxml::parse_validate_closing_tags>(copy);
    benchmark::DoNotOptimize(document.first_node());
}

// The bare parse alone, as the anchor of BM_LoadXMLVsRapidxml runs it: the
// copy of the text rapidxml parses in place (our load reads the file into a
// buffer too), then the parse into a document whose memory is kept from one
// parse to the next.
void BM_ParseXMLWithRapidxmlOnly(benchmark::State& state) {
    const std::string& text = Generated().xmlText;
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    ParseWithRapidxml(text, copy.get());
    TSpans parse;
    for (auto _ : state) parse.Time([&] { ParseWithRapidxml(text, copy.get()); });
    benchclocks::Publish(state, "parse", parse);
    benchclocks::PublishItems(state, double(state.iterations()) * kObjects, parse);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseXMLWithRapidxmlOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_LoadQbinIntoDataSet(benchmark::State& state) { Load(state, Generated().qbinPath); }
BENCHMARK(BM_LoadQbinIntoDataSet)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One load of the file against an anchor in each iteration: ours_ms,
// anchor_ms (wall), ours_cpu_ms, anchor_cpu_ms (the process's CPU time) and
// ours over the anchor under the given counter name (wall) and with _cpu
// appended (CPU).
template <typename Anchor>
void LoadAgainst(benchmark::State& state, const std::wstring& path, const char* ratio, Anchor anchor) {
    TProjectTestSet ds;
    TSpans ours, theirs;
    for (auto _ : state) {
        ds.ClearAll();
        ours.Time([&] {
            if (!LoadOnce(ds, path)) state.SkipWithError("the project did not load");
        });
        theirs.Time(anchor);
    }
    benchclocks::PublishRatio(state, ratio, "ours", ours, "anchor", theirs);
}

// The XML load against a bare rapidxml parse of the same text in the same
// iteration; ratio_vs_rapidxml is ours over the anchor (goal: at most 1.5).
// The anchor's memory is faulted in once before timing.
void BM_LoadXMLVsRapidxml(benchmark::State& state) {
    TGenerated& g = Generated();
    std::unique_ptr<char[]> copy(new char[g.xmlText.size() + 1]);
    ParseWithRapidxml(g.xmlText, copy.get());
    LoadAgainst(state, g.xmlPath, "ratio_vs_rapidxml", [&]() { ParseWithRapidxml(g.xmlText, copy.get()); });
}
BENCHMARK(BM_LoadXMLVsRapidxml)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The QBIN load against the XML load of the same project in the same
// iteration; qbin_speedup is the XML time over the QBIN time (goal: at
// least 3).
void BM_LoadQbinVsXML(benchmark::State& state) {
    TGenerated& g = Generated();
    TProjectTestSet ds;
    TSpans qbin, xml;
    for (auto _ : state) {
        ds.ClearAll();
        qbin.Time([&] {
            if (!LoadOnce(ds, g.qbinPath)) state.SkipWithError("the QBIN project did not load");
        });
        ds.ClearAll();
        xml.Time([&] {
            if (!LoadOnce(ds, g.xmlPath)) state.SkipWithError("the XML project did not load");
        });
    }
    benchclocks::PublishRatio(state, "qbin_speedup", "xml", xml, "qbin", qbin);
}
BENCHMARK(BM_LoadQbinVsXML)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The anchor of a QBIN load: a plain raw inflate of the file's payload into
// a buffer kept from one iteration to the next (its chunks' deflate data one
// after the other through one stream, without zlib's header and Adler-32:
// the loader checks its own CRC-32, so the anchor skips the check zlib would
// make), plus one pass over the inflated bytes (the least any reader of the
// tokens does).
void InflateAndPass(const std::string& file, std::string& payload) {
    auto u32 = [&](size_t at) {
        const auto* p = reinterpret_cast<const uint8_t*>(file.data()) + at;
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    };
    const uint32_t chunks = u32(kQbinHeaderSize);
    size_t stored = kQbinHeaderSize + 4 + size_t(chunks) * kQbinChunkEntrySize;
    size_t raw = 0;
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) abort();
    for (uint32_t i = 0; i < chunks; ++i) {
        const size_t entry = kQbinHeaderSize + 4 + size_t(i) * kQbinChunkEntrySize;
        const uint32_t produced = u32(entry), consumed = u32(entry + 4);
        if (i > 0 && inflateReset(&stream) != Z_OK) abort();
        // The deflate data between the zlib stream's two-byte header and its
        // four-byte Adler-32.
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file.data())) + stored + 2;
        stream.avail_in = consumed - 6;
        stream.next_out = reinterpret_cast<Bytef*>(payload.data()) + raw;
        stream.avail_out = produced;
        if (inflate(&stream, Z_FINISH) != Z_STREAM_END || stream.avail_out != 0) abort();
        raw += produced;
        stored += consumed;
    }
    inflateEnd(&stream);
    uint64_t sum = 0;
    const char* p = payload.data();
    for (size_t i = 0; i + 8 <= raw; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        sum += word;
    }
    benchmark::DoNotOptimize(sum);
}

// The QBIN load against its anchor in the same iteration; ratio_vs_inflate
// is ours over the anchor (goal: at most 1.5).
void BM_LoadQbinVsInflate(benchmark::State& state) {
    TGenerated& g = Generated();
    std::string payload(g.qbinPayload.size(), '\0');
    InflateAndPass(g.qbinBytes, payload);
    LoadAgainst(state, g.qbinPath, "ratio_vs_inflate", [&]() { InflateAndPass(g.qbinBytes, payload); });
}
BENCHMARK(BM_LoadQbinVsInflate)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The decoding step alone (header checks, inflate and checksum of the
// payload) against the same anchor; decode_vs_inflate is ours over it.
void BM_DecodeQbinVsInflate(benchmark::State& state) {
    TGenerated& g = Generated();
    std::string payload(g.qbinPayload.size(), '\0');
    InflateAndPass(g.qbinBytes, payload);
    const auto* bytes = reinterpret_cast<const uint8_t*>(g.qbinBytes.data());
    TSpans ours, anchor;
    for (auto _ : state) {
        ours.Time([&] {
            TQbinHeader header;
            TMemoryBuffer decoded;
            std::wstring error;
            if (!DecodeQbin(bytes, g.qbinBytes.size(), false, header, decoded, error))
                state.SkipWithError("the QBIN payload did not decode");
            benchmark::DoNotOptimize(decoded.GetData());
        });
        anchor.Time([&] { InflateAndPass(g.qbinBytes, payload); });
    }
    benchclocks::PublishRatio(state, "decode_vs_inflate", "ours", ours, "anchor", anchor);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g.qbinPayload.size()));
}
BENCHMARK(BM_DecodeQbinVsInflate)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// ---------------------------------------------------------------- a real-shaped project

// The demo game's project with its scenes, characters, items, interfaces
// and actions (each with all it owns) pasted again and again under the game
// object, the pasted objects' links among themselves kept, until the project
// holds about as many objects as the generated one: the mix of tables,
// fields and values of a real game at a large game's size.
struct TRealShaped {
    std::string folder;
    std::wstring xmlPath;
    std::wstring qbinPath;
    std::string xmlText;
    std::string qbinBytes;
    std::string qbinPayload;
    int32_t objects = 0;

    [[noreturn]] static void Fail(const char* what) {
        std::fprintf(stderr, "real-shaped project: %s\n", what);
        abort();
    }

    static int32_t CountObjects(const TQuillmoran& ds) {
        int32_t n = 0;
        for (int32_t t = 0; t < kGameTableCount; ++t) n += std::max(0, ds.GetObjectCount(t));
        return n;
    }

    TRealShaped() {
        std::thread([] {}).join();  // the multi-threaded allocator paths, as for the generated project
        SetLogLevel(0);
        char pattern[] = "/tmp/qmbench-real.XXXXXX";
        if (!mkdtemp(pattern)) Fail("no temporary folder");
        folder = pattern;
        const std::string xml = folder + "/game.qzt";
        const std::string qbin = folder + "/game.qzb";
        xmlPath.assign(xml.begin(), xml.end());
        qbinPath.assign(qbin.begin(), qbin.end());

        // The game's own load, which upgrades the demo to the current version
        // (from its folder, which it makes the working folder for the while).
        char here[4096];
        if (!getcwd(here, sizeof here)) Fail("no working folder");
        const std::string demo = std::string(QM_SOURCE_DIR) + "/games/demo/game.qzt";
        std::wstring demoPath(demo.begin(), demo.end());
        std::replace(demoPath.begin(), demoPath.end(), L'/', L'\\');  // engine paths keep backslashes
        TQuillmoranGame game;
        if (!game.LoadProject(demoPath, L"", 2, true, TProgressReceiver{})) Fail("the demo did not load");
        if (chdir(here) != 0) Fail("the working folder did not come back");
        // The game object's own children, by the field that holds them. What
        // grows with a game are its scenes, characters, items, interfaces
        // and actions; its languages, loading screen, cursors, fonts and
        // sound busses it has once, whatever its size.
        const TQulObjRef root = game.GetGameObject();
        std::map<int32_t, TObjectList> tops;
        for (int32_t t : {eScenes, eCharacters, eObjects, eInterfaces, eActions}) {
            TObjectList list;
            if (!game.GetTableObjects(t, list, true)) continue;
            for (const TQulObjRef& o : list)
                if (o.GetParent().Equals(root)) tops[o.GetParentField()].push_back(o);
        }
        std::vector<std::pair<int32_t, std::unique_ptr<TQuillmoranClipboard>>> copies;
        for (auto& [field, list] : tops) {
            auto copy = std::make_unique<TQuillmoranClipboard>();
            copy->CopyObjects(list);
            copies.emplace_back(field, std::move(copy));
        }
        if (copies.empty()) Fail("the demo's game object owns nothing to copy");
        constexpr int32_t kTarget = 100000;
        while ((objects = CountObjects(game)) < kTarget) {
            for (auto& [field, copy] : copies)
                if (!copy->PasteObjects(game, root, field)) Fail("a paste failed");
        }
        TXMLFileWriter writer(xmlPath);
        if (!WriteProjectElements(&game, &writer, nullptr) || !writer.Finish()) Fail("the XML form was not written");
        if (!WriteBinaryProject(&game, qbinPath, nullptr, false, nullptr)) Fail("the QBIN form was not written");
        auto read = [](const std::string& path, std::string& out) {
            FILE* in = std::fopen(path.c_str(), "rb");
            if (!in) Fail("a written form did not open");
            char buffer[1 << 16];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) out.append(buffer, n);
            std::fclose(in);
        };
        read(xml, xmlText);
        read(qbin, qbinBytes);
        TQbinHeader header;
        TMemoryBuffer payload;
        std::wstring error;
        if (!DecodeQbin(reinterpret_cast<const uint8_t*>(qbinBytes.data()), qbinBytes.size(), false, header, payload,
                        error))
            Fail("the QBIN form did not decode");
        qbinPayload.assign(reinterpret_cast<const char*>(payload.GetData()), size_t(payload.GetLength()));
    }
    ~TRealShaped() {
        unlink((folder + "/game.qzt").c_str());
        unlink((folder + "/game.qzb").c_str());
        rmdir(folder.c_str());
    }
};

TRealShaped& RealShaped() {
    static TRealShaped real;
    return real;
}

// One load of the real-shaped project into a game data set, emptied first
// (as the game's own load empties it: a new game data set holds its first
// objects); the data set is made, emptied and destroyed outside the timed
// span.
bool LoadRealShaped(const std::wstring& path, TSpans& spans) {
    auto game = std::make_unique<TQuillmoranGame>();
    game->ClearAll();
    bool ok = false;
    spans.Time([&] {
        ok = LoadProjectFile(*game, path);
        game->SetupParents();
        game->SortLinks();
    });
    return ok && TRealShaped::CountObjects(*game) == RealShaped().objects;
}

// The real-shaped project's XML load against a bare rapidxml parse of its
// text, its QBIN load against its XML load and against inflate + one pass,
// all in the same iteration; the counters as in the generated project's
// benchmarks, with the project's size (objects, xml_MB).
void BM_RealShapedLoads(benchmark::State& state) {
    TRealShaped& r = RealShaped();
    std::unique_ptr<char[]> copy(new char[r.xmlText.size() + 1]);
    ParseWithRapidxml(r.xmlText, copy.get());
    std::string payload(r.qbinPayload.size(), '\0');
    InflateAndPass(r.qbinBytes, payload);
    TSpans xml, qbin, rapid, inflate;
    for (auto _ : state) {
        if (!LoadRealShaped(r.xmlPath, xml)) state.SkipWithError("the XML project did not load");
        rapid.Time([&] { ParseWithRapidxml(r.xmlText, copy.get()); });
        if (!LoadRealShaped(r.qbinPath, qbin)) state.SkipWithError("the QBIN project did not load");
        inflate.Time([&] { InflateAndPass(r.qbinBytes, payload); });
    }
    benchclocks::PublishRatio(state, "ratio_vs_rapidxml", "xml", xml, "rapidxml", rapid);
    benchclocks::PublishRatio(state, "qbin_speedup", "xml", xml, "qbin", qbin);
    benchclocks::PublishRatio(state, "ratio_vs_inflate", "qbin", qbin, "inflate", inflate);
    state.counters["objects"] = r.objects;
    state.counters["xml_MB"] = double(r.xmlText.size()) / 1e6;
}
BENCHMARK(BM_RealShapedLoads)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The real-shaped project's QBIN load against inflate + one pass alone, in
// the same iteration (ratio_vs_inflate as in BM_RealShapedLoads): quicker
// to repeat, and a profile of it shows the QBIN load only.
void BM_RealShapedQbinVsInflate(benchmark::State& state) {
    TRealShaped& r = RealShaped();
    std::string payload(r.qbinPayload.size(), '\0');
    InflateAndPass(r.qbinBytes, payload);
    TSpans qbin, inflate;
    for (auto _ : state) {
        if (!LoadRealShaped(r.qbinPath, qbin)) state.SkipWithError("the QBIN project did not load");
        inflate.Time([&] { InflateAndPass(r.qbinBytes, payload); });
    }
    benchclocks::PublishRatio(state, "ratio_vs_inflate", "qbin", qbin, "inflate", inflate);
    state.counters["objects"] = r.objects;
}
BENCHMARK(BM_RealShapedQbinVsInflate)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A sink that takes every call: what the token walk costs by itself.
class TAcceptingSink : public TProjectSink {
public:
    bool BeginElement(int32_t) override { return ++fCalls != 0; }
    bool Attribute(int32_t, const TLoadValue&) override { return ++fCalls != 0; }
    bool CloseStartTag(bool) override { return ++fCalls != 0; }
    bool EndElement(int32_t) override { return ++fCalls != 0; }
    bool Value(int32_t, int32_t, void*) override { return ++fCalls != 0; }
    int32_t GetFieldType(int32_t) const override { return -1; }
    const std::wstring& GetError() const override { return fError; }
    uint64_t fCalls = 0;

private:
    std::wstring fError;
};

// The generated project's inflated payload, its schema read.
struct TPayload {
    const uint8_t* tokens;
    size_t size;
    TFileSchema schema;
    size_t offset = 0;

    TPayload()
        : tokens(reinterpret_cast<const uint8_t*>(Generated().qbinPayload.data())),
          size(Generated().qbinPayload.size()) {
        std::wstring error;
        if (!ReadQbinSchema(tokens, size, schema, offset, error)) abort();
    }
};

// The walk over the tokens of the inflated payload alone, into a sink that
// takes every call; ns_per_call is its time per sink call.
void BM_WalkQbinTokensOnly(benchmark::State& state) {
    TGenerated& g = Generated();
    const TPayload payload;
    const uint8_t* tokens = payload.tokens;
    const size_t offset = payload.offset;
    std::wstring error;
    TAcceptingSink sink;
    for (auto _ : state) {
        if (!WalkQbinTokens(tokens, g.qbinPayload.size(), offset, sink, error))
            state.SkipWithError("the tokens did not walk");
    }
    state.counters["ns_per_call"] =
        benchmark::Counter(double(sink.fCalls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g.qbinPayload.size()));
}
BENCHMARK(BM_WalkQbinTokensOnly)->Unit(benchmark::kMillisecond);

// The loader's own share of a QBIN load: the inflated payload walked into a
// one-walk load of the data set on this thread alone (no inflate, no runs
// loaded apart), the data set emptied outside the timed span.
void BM_LoadQbinPayloadOnOneThread(benchmark::State& state) {
    const TPayload payload;
    std::wstring error;
    TProjectTestSet ds;
    TLoadOptions options;
    options.rootNameId = kNameRoot;
    options.schema = &payload.schema;
    for (auto _ : state) {
        state.PauseTiming();
        ds.ClearAll();
        state.ResumeTiming();
        TProjectLoader loader(&ds, options, TProjectLoader::EPass::kCheckAndLoad);
        if (!WalkQbinTokens(payload.tokens, payload.size, payload.offset, loader, error) || !loader.Finish())
            state.SkipWithError("the tokens did not load");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjects);
}
BENCHMARK(BM_LoadQbinPayloadOnOneThread)->Unit(benchmark::kMillisecond);

// The same for the real-shaped project: its payload walked into a one-walk
// load of a game data set on this thread alone, emptied outside the timed
// span (the tables a real game has: texts, lists, sprites, links, actions).
void BM_LoadRealShapedPayloadOnOneThread(benchmark::State& state) {
    TRealShaped& r = RealShaped();
    const auto* tokens = reinterpret_cast<const uint8_t*>(r.qbinPayload.data());
    TFileSchema schema;
    size_t offset = 0;
    std::wstring error;
    if (!ReadQbinSchema(tokens, r.qbinPayload.size(), schema, offset, error)) abort();
    TQuillmoranGame game;
    TLoadOptions options;
    options.rootNameId = kNameRoot;
    options.schema = &schema;
    options.tableCount = int32_t(game.GetTablesInOrder().size());
    for (auto _ : state) {
        state.PauseTiming();
        game.ClearAll();
        state.ResumeTiming();
        TProjectLoader loader(&game, options, TProjectLoader::EPass::kCheckAndLoad);
        if (!WalkQbinTokens(tokens, r.qbinPayload.size(), offset, loader, error) || !loader.Finish())
            state.SkipWithError("the tokens did not load");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * r.objects);
}
BENCHMARK(BM_LoadRealShapedPayloadOnOneThread)->Unit(benchmark::kMillisecond);

// The anchor of a save: the same bytes written with fwrite, synced and
// renamed into place, the least any safe save does.
void PlainSafeWrite(const std::string& folder, const std::string& bytes) {
    std::string temp = folder + "/plain.bin.tmp";
    FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) abort();
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fflush(out);
    fsync(fileno(out));
    std::fclose(out);
    std::rename(temp.c_str(), (folder + "/plain.bin").c_str());
}

// Saving the project as XML against writing its bytes; ratio_vs_fwrite is
// ours over the anchor (goal: at most 2).
void BM_SaveXMLVsFwrite(benchmark::State& state) {
    TGenerated& g = Generated();
    std::string saved = g.folder + "/saved.qzt";
    std::wstring path(saved.begin(), saved.end());
    TSpans ours, anchor;
    for (auto _ : state) {
        ours.Time([&] {
            TXMLFileWriter writer(path);
            if (!WriteProjectElements(g.dataSet.get(), &writer, nullptr) || !writer.Finish())
                state.SkipWithError("the project did not save");
        });
        anchor.Time([&] { PlainSafeWrite(g.folder, g.xmlText); });
    }
    benchclocks::PublishRatio(state, "ratio_vs_fwrite", "ours", ours, "anchor", anchor);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g.xmlText.size()));
}
BENCHMARK(BM_SaveXMLVsFwrite)->Unit(benchmark::kMillisecond);

// The save's formatting alone: the file writer's text made in the same
// pieces and thrown away where the file writer writes them out, so that
// what the save spends besides its writes shows apart (format_cpu_ms).
class TDiscardingXMLWriter : public TXMLWriter {
public:
    bool Finish() override { return EndOutput(); }
    uint64_t made = 0;

protected:
    void Drain() override {
        made += fOut.GetLength();
        fOut.Clear();
    }
};

void BM_SaveXMLFormatOnly(benchmark::State& state) {
    TGenerated& g = Generated();
    TSpans format;
    for (auto _ : state) {
        format.Time([&] {
            TDiscardingXMLWriter writer;
            if (!WriteProjectElements(g.dataSet.get(), &writer, nullptr) || !writer.Finish())
                state.SkipWithError("the project did not format");
            benchmark::DoNotOptimize(writer.made);
        });
    }
    benchclocks::Publish(state, "format", format);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g.xmlText.size()));
}
BENCHMARK(BM_SaveXMLFormatOnly)->Unit(benchmark::kMillisecond);

// Saving the project as QBIN against compressing its payload with zlib at
// the same level; ratio_vs_zlib is ours over the anchor (goal: at most 3).
void BM_SaveQbinVsZlib(benchmark::State& state) {
    TGenerated& g = Generated();
    std::string saved = g.folder + "/saved.qzb";
    std::wstring path(saved.begin(), saved.end());
    std::string packed(compressBound(uLong(g.qbinPayload.size())), '\0');
    TSpans ours, anchor;
    for (auto _ : state) {
        ours.Time([&] {
            if (!WriteBinaryProject(g.dataSet.get(), path, nullptr, false, nullptr))
                state.SkipWithError("the project did not save");
        });
        anchor.Time([&] {
            uLongf size = uLongf(packed.size());
            compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                      reinterpret_cast<const Bytef*>(g.qbinPayload.data()), uLong(g.qbinPayload.size()),
                      Z_DEFAULT_COMPRESSION);
            benchmark::DoNotOptimize(packed.data());
        });
    }
    benchclocks::PublishRatio(state, "ratio_vs_zlib", "ours", ours, "anchor", anchor);
}
BENCHMARK(BM_SaveQbinVsZlib)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- a fresh process

// The first load of a process, as the player's is: the memory it takes is
// new to the process, so the kernel maps and clears every page of it, and
// the C library's heap has not grown yet. A child (this executable again,
// with kFreshLoadFile naming the project) loads the file once, then three
// times more into the emptied data set (warm loads, as the loads above), and
// writes its figures to the file kFreshLoadOut names; the child's peak
// resident memory (VmHWM) is taken right after the first load.
constexpr char kFreshLoadFile[] = "QM_BENCH_FRESH_LOAD_FILE";
constexpr char kFreshLoadOut[] = "QM_BENCH_FRESH_LOAD_OUT";
constexpr char kFreshLoadChild[] = "FreshLoadChild";

// One span of the child: wall, user and system time (every thread) and the
// page faults that needed no disk.
struct TUsageSpan {
    double wall = 0, user = 0, system = 0, faults = 0;
};

double Seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; }

template <typename Work> TUsageSpan TimeUsage(Work&& work) {
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const double wall0 = benchclocks::WallSeconds();
    work();
    const double wall = benchclocks::WallSeconds() - wall0;
    getrusage(RUSAGE_SELF, &after);
    return TUsageSpan{wall, Seconds(after.ru_utime) - Seconds(before.ru_utime),
                      Seconds(after.ru_stime) - Seconds(before.ru_stime), double(after.ru_minflt - before.ru_minflt)};
}

// A line of /proc/self/status in kB ("VmHWM:", "VmRSS:").
double StatusKb(const char* key) {
    FILE* in = std::fopen("/proc/self/status", "r");
    if (!in) return 0;
    char line[256];
    double kb = 0;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, in))
        if (std::strncmp(line, key, n) == 0) kb = std::strtod(line + n, nullptr);
    std::fclose(in);
    return kb;
}

void FreshLoadChild(benchmark::State& state) {
    for (auto _ : state) {
        const char* file = std::getenv(kFreshLoadFile);
        const char* out = std::getenv(kFreshLoadOut);
        const std::string narrow = file ? file : "";
        const std::wstring path(narrow.begin(), narrow.end());
        SetLogLevel(0);
        const double rssBefore = StatusKb("VmRSS:");
        bool ok = true;
        // The data set is made before the timed load, as the player's is.
        auto ds = std::make_unique<TProjectTestSet>();
        const TUsageSpan first = TimeUsage([&] { ok = LoadOnce(*ds, path) && ok; });
        const double peak = StatusKb("VmHWM:");
        std::vector<TUsageSpan> warm;
        for (int i = 0; i < 3; ++i) {
            ds->ClearAll();
            warm.push_back(TimeUsage([&] { ok = LoadOnce(*ds, path) && ok; }));
        }
        std::sort(warm.begin(), warm.end(),
                  [](const TUsageSpan& a, const TUsageSpan& b) { return a.user + a.system < b.user + b.system; });
        const TUsageSpan& w = warm[1];
        FILE* result = out ? std::fopen(out, "w") : nullptr;
        if (!result) std::_Exit(2);
        std::fprintf(result, "%d %.6f %.6f %.6f %.0f %.6f %.6f %.6f %.0f %.0f %.0f\n", ok ? 1 : 0, first.wall,
                     first.user, first.system, first.faults, w.wall, w.user, w.system, w.faults, peak, rssBefore);
        std::fclose(result);
        std::_Exit(0);
    }
}

// Registered only in the child, which runs it alone.
[[maybe_unused]] const bool gFreshLoadChild =
    std::getenv(kFreshLoadFile) != nullptr &&
    benchmark::RegisterBenchmark(kFreshLoadChild, FreshLoadChild)->Iterations(1) != nullptr;

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Five fresh children, each loading the generated project's XML (0) or
// QBIN (1) form; the counters are the medians over them: first_ms and
// first_cpu_ms (with first_sys_ms, the kernel's part, and first_faults),
// the same of the median warm load of each child (warm_...),
// first_over_warm_cpu and first_over_warm (wall), the child's peak resident
// memory peak_MB (all of it, the executable's own included), what it held
// before the load (before_MB) and peak_over_file (the peak over the file's
// size; goal for XML: at most 3).
void BM_FirstLoadInFreshProcess(benchmark::State& state) {
    TGenerated& g = Generated();
    const std::wstring& wide = state.range(0) == 0 ? g.xmlPath : g.qbinPath;
    const std::string path(wide.begin(), wide.end());
    const std::string out = g.folder + "/fresh.txt";
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        state.SkipWithError("no project file");
        return;
    }
    const std::string fileVar = std::string(kFreshLoadFile) + "=" + path;
    const std::string outVar = std::string(kFreshLoadOut) + "=" + out;
    const std::string filter = std::string("--benchmark_filter=^") + kFreshLoadChild + "/";
    std::vector<char*> envp{const_cast<char*>(fileVar.c_str()), const_cast<char*>(outVar.c_str())};
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    envp.push_back(nullptr);
    std::vector<char*> argv{const_cast<char*>("/proc/self/exe"), const_cast<char*>(filter.c_str()), nullptr};
    std::map<std::string, std::vector<double>> figures;
    for (auto _ : state) {
        unlink(out.c_str());
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the child did not end normally");
            break;
        }
        FILE* in = std::fopen(out.c_str(), "r");
        int ok = 0;
        double v[10] = {};
        const int read = in ? std::fscanf(in, "%d %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &ok, &v[0], &v[1], &v[2],
                                          &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9])
                            : 0;
        if (in) std::fclose(in);
        if (read != 11 || !ok) {
            state.SkipWithError("the child's load failed");
            break;
        }
        const double firstCpu = v[1] + v[2], warmCpu = v[5] + v[6];
        figures["first_ms"].push_back(v[0] * 1e3);
        figures["first_cpu_ms"].push_back(firstCpu * 1e3);
        figures["first_sys_ms"].push_back(v[2] * 1e3);
        figures["first_faults"].push_back(v[3]);
        figures["warm_ms"].push_back(v[4] * 1e3);
        figures["warm_cpu_ms"].push_back(warmCpu * 1e3);
        figures["warm_sys_ms"].push_back(v[6] * 1e3);
        figures["warm_faults"].push_back(v[7]);
        figures["first_over_warm_cpu"].push_back(warmCpu > 0 ? firstCpu / warmCpu : 0);
        figures["first_over_warm"].push_back(v[4] > 0 ? v[0] / v[4] : 0);
        figures["peak_MB"].push_back(v[8] * 1024 / 1e6);
        figures["before_MB"].push_back(v[9] * 1024 / 1e6);
        figures["peak_over_file"].push_back(v[8] * 1024 / double(info.st_size));
    }
    unlink(out.c_str());
    for (const auto& [name, values] : figures) state.counters[name] = Median(values);
    state.counters["file_MB"] = double(info.st_size) / 1e6;
}
BENCHMARK(BM_FirstLoadInFreshProcess)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---------------------------------------------------------------- thread counts

// What the machine itself charges for work side by side: the anchors (a
// bare rapidxml parse and inflate + one pass, of both projects) run on n
// threads at once, each with its own copy of the input and its own output.
// Nothing is shared between them but the cores' caches, the memory bus,
// the clock the cores share and the kernel, so the CPU time of one run
// among n over that of a run alone is the part of a load's extra CPU time
// on n threads that no load of ours avoids but on one thread.
class TSideBySide {
public:
    TSideBySide(size_t most, const TGenerated& g, const TRealShaped& r) : fInputs(std::max<size_t>(most, 1)) {
        for (TInputs& in : fInputs) {
            in.copy.reset(new char[std::max(g.xmlText.size(), r.xmlText.size()) + 1]);
            in.payload.assign(std::max(g.qbinPayload.size(), r.qbinPayload.size()), '\0');
        }
        fAnchors = {{"rapidxml", [&g](TInputs& in) { ParseWithRapidxml(g.xmlText, in.copy.get()); }},
                    {"inflate", [&g](TInputs& in) { InflateAndPass(g.qbinBytes, in.payload); }},
                    {"real_rapidxml", [&r](TInputs& in) { ParseWithRapidxml(r.xmlText, in.copy.get()); }},
                    {"real_inflate", [&r](TInputs& in) { InflateAndPass(r.qbinBytes, in.payload); }}};
    }
    size_t GetMost() const { return fInputs.size(); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& anchor : fAnchors) names.push_back(anchor.first);
        return names;
    }

    // The CPU time of one run of the anchor among n at once.
    TSpans Time(size_t anchor, size_t n) {
        const auto& run = fAnchors[anchor].second;
        // Every thread runs once first, as the anchor alone parses into
        // kept memory; then all start together.
        std::atomic<size_t> ready{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (size_t i = 1; i < n; ++i) {
            threads.emplace_back([&, i] {
                run(fInputs[i]);
                ready.fetch_add(1);
                while (!go.load()) std::this_thread::yield();
                run(fInputs[i]);
            });
        }
        run(fInputs[0]);
        while (ready.load() != n - 1) std::this_thread::yield();
        TSpans spans;
        spans.Time([&] {
            go.store(true);
            run(fInputs[0]);
            for (std::thread& t : threads) t.join();
        });
        spans.cpu /= double(n);
        spans.system /= double(n);
        return spans;
    }

private:
    struct TInputs {
        std::unique_ptr<char[]> copy;
        std::string payload;
    };
    std::vector<TInputs> fInputs;
    std::vector<std::pair<std::string, std::function<void(TInputs&)>>> fAnchors;
};

// The loads of both projects in both forms with their work spread over 1, 2,
// 3, 4, 6, 8 and 15 threads (whatever the policy would choose), and with the
// count the policy chooses on the CPUs allowed ("policy"), each count in turn
// in every iteration, so that the whole curve is measured in the same
// minutes, and the anchors once per iteration. The counters are medians over
// the iterations: <form>_t<N>_ms, _cpu_ms (the process's CPU time) and
// _sys_ms (its kernel part), _faults and _switches (the process's page
// faults and context switches during the load), <form>_t<N>_cpu_ratio, the load's CPU over its
// anchor's (rapidxml for the XML forms, inflate + one pass for the QBIN
// forms), and <form>_policy_over_t1 and _cpu, the policy's load over the
// load on one thread, <form>_t<N>_over_t1_cpu the same for N threads;
// <form>_MiB the text's or the payload's size and <form>_policy_threads the
// count the policy chose for it. <anchor>_x<N>_cpu_over_x1: the anchor run
// on N threads side by side (TSideBySide, N up to the CPUs allowed, at most
// eight) over the anchor alone, in the same iteration: what the machine
// charges any N threads at once, against which the loads' own growth reads.
void BM_LoadThreadCurve(benchmark::State& state) {
    TGenerated& g = Generated();
    TRealShaped& r = RealShaped();
    std::unique_ptr<char[]> copy(new char[std::max(g.xmlText.size(), r.xmlText.size()) + 1]);
    std::string payload(std::max(g.qbinPayload.size(), r.qbinPayload.size()), '\0');
    ParseWithRapidxml(g.xmlText, copy.get());
    InflateAndPass(g.qbinBytes, payload);
    // 0: the policy's own choice. QM_BENCH_CURVE_COUNTS (a list such as
    // "1,4") runs only those counts, and no anchors side by side, so that a
    // profile of the process shows the loads on one count against another.
    std::vector<size_t> counts{0, 1, 2, 3, 4, 6, 8, 15};
    const char* only = std::getenv("QM_BENCH_CURVE_COUNTS");
    if (only) {
        counts.clear();
        for (const char* p = only; *p;) {
            char* end = nullptr;
            const unsigned long n = std::strtoul(p, &end, 10);
            if (end == p) break;
            counts.push_back(size_t(n));
            p = *end == ',' ? end + 1 : end;
        }
    }
    auto suffix = [](size_t threads) { return threads == 0 ? std::string("_policy") : "_t" + std::to_string(threads); };
    std::map<std::string, std::vector<double>> figures;
    auto keep = [&](const std::string& name, const TSpans& spans) {
        figures[name + "_ms"].push_back(spans.wall * 1e3);
        figures[name + "_cpu_ms"].push_back(spans.cpu * 1e3);
        figures[name + "_sys_ms"].push_back(spans.system * 1e3);
        figures[name + "_faults"].push_back(spans.faults);
        figures[name + "_switches"].push_back(spans.switches);
    };
    TSideBySide side(std::min(SpreadThreads(), kMostSpreadThreads), g, r);
    TProjectTestSet ds;
    for (auto _ : state) {
        for (size_t threads : counts) {
            std::optional<TSpreadThreadsOverride> fixed;
            if (threads != 0) fixed.emplace(threads);
            const std::string t = suffix(threads);
            TSpans xml, qbin, realXml, realQbin;
            ds.ClearAll();
            xml.Time([&] {
                if (!LoadOnce(ds, g.xmlPath)) state.SkipWithError("the XML project did not load");
            });
            ds.ClearAll();
            qbin.Time([&] {
                if (!LoadOnce(ds, g.qbinPath)) state.SkipWithError("the QBIN project did not load");
            });
            if (!LoadRealShaped(r.xmlPath, realXml)) state.SkipWithError("the real-shaped XML did not load");
            if (!LoadRealShaped(r.qbinPath, realQbin)) state.SkipWithError("the real-shaped QBIN did not load");
            keep("xml" + t, xml);
            keep("qbin" + t, qbin);
            keep("real_xml" + t, realXml);
            keep("real_qbin" + t, realQbin);
        }
        // The policy over one thread in each iteration: both in the same
        // minutes.
        const bool both = std::count(counts.begin(), counts.end(), 0) && std::count(counts.begin(), counts.end(), 1);
        for (const std::string form : {"xml", "qbin", "real_xml", "real_qbin"}) {
            if (!both) break;
            for (const std::string clock : {"_ms", "_cpu_ms"}) {
                const double one = figures[form + "_t1" + clock].back();
                figures[form + "_policy_over_t1" + (clock == "_ms" ? "" : "_cpu")].push_back(
                    one > 0 ? figures[form + "_policy" + clock].back() / one : 0);
            }
        }
        TSpans rapid, inflate, realRapid, realInflate;
        rapid.Time([&] { ParseWithRapidxml(g.xmlText, copy.get()); });
        inflate.Time([&] { InflateAndPass(g.qbinBytes, payload); });
        realRapid.Time([&] { ParseWithRapidxml(r.xmlText, copy.get()); });
        realInflate.Time([&] { InflateAndPass(r.qbinBytes, payload); });
        keep("rapidxml", rapid);
        keep("inflate", inflate);
        keep("real_rapidxml", realRapid);
        keep("real_inflate", realInflate);
        for (size_t threads : counts) {
            if (threads < 2) continue;
            for (const std::string form : {"xml", "qbin", "real_xml", "real_qbin"}) {
                const double one = figures.count(form + "_t1_cpu_ms") ? figures[form + "_t1_cpu_ms"].back() : 0;
                const std::string t = suffix(threads);
                if (one > 0) figures[form + t + "_over_t1_cpu"].push_back(figures[form + t + "_cpu_ms"].back() / one);
            }
            if (only || threads > side.GetMost()) continue;
            const std::vector<std::string> names = side.Names();
            for (size_t a = 0; a < names.size(); ++a) {
                const TSpans spans = side.Time(a, threads);
                const std::string key = names[a] + "_x" + std::to_string(threads);
                keep(key, spans);
                const double alone = figures[names[a] + "_cpu_ms"].back();
                figures[key + "_cpu_over_x1"].push_back(alone > 0 ? spans.cpu * 1e3 / alone : 0);
            }
        }
    }
    for (const auto& [name, values] : figures) state.counters[name] = Median(values);
    // The inputs' sizes and the threads the policy gives each on these CPUs.
    for (const auto& [form, input, bytes] :
         {std::tuple<std::string, ELoadInput, size_t>{"xml", ELoadInput::XMLText, g.xmlText.size()},
          {"qbin", ELoadInput::QbinPayload, g.qbinPayload.size()},
          {"real_xml", ELoadInput::XMLText, r.xmlText.size()},
          {"real_qbin", ELoadInput::QbinPayload, r.qbinPayload.size()}}) {
        state.counters[form + "_MiB"] = double(bytes) / double(1 << 20);
        state.counters[form + "_policy_threads"] = double(LoadThreads(input, bytes));
    }
    for (size_t threads : counts) {
        const std::string t = suffix(threads);
        for (const auto& [form, anchor] : {std::pair<std::string, std::string>{"xml", "rapidxml"},
                                           {"qbin", "inflate"},
                                           {"real_xml", "real_rapidxml"},
                                           {"real_qbin", "real_inflate"}}) {
            const double bottom = Median(figures[anchor + "_cpu_ms"]);
            state.counters[form + t + "_cpu_ratio"] = bottom > 0 ? Median(figures[form + t + "_cpu_ms"]) / bottom : 0;
        }
    }
}
BENCHMARK(BM_LoadThreadCurve)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
