// Reading a chunked container entry whole (frames checked, chunks inflated
// into place, CRCs compared) next to a bare zlib inflate of the same bytes
// deflated as one stream: the price of the container's framing and checks,
// less what inflating its chunks on several threads wins back (wall time).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <random>
#include <string>

#include "base/Log.h"
#include "base/MemoryBuffer.h"
#include "../BenchClocks.h"
#include "data/files/ComposedFile.h"

namespace {

// Times reading one 32 MiB entry from a container file against zlib inflating the same bytes from
// memory. A fixture, built on first use and kept until the program exits, holds the raw bytes,
// their deflated form and the paths of two containers, one of them made with a password. The
// reading cases open their container before the loop, so opening is not timed. The last case runs
// both sides in each iteration and publishes their ratio.
constexpr size_t kEntrySize = 32u << 20;  // eight chunks

// The constructor works in order of need: the raw bytes come first, then the folder, then the
// containers that are built from both. The destructor deletes the files by name before the folder,
// as rmdir fails on a folder that is not empty. A container added here must be added to that list
// too.
struct Fixture {
    std::string folder;
    std::string raw;
    std::string deflated;
    std::wstring plainPath;
    std::wstring scrambledPath;

    Fixture() {
        static const char* words[] = {"<Object id=\"", "\" name=\"", "Harbour", "door",      "\"/>\n",
                                      "\t<Scene>",     "1024 ",      "walk ",   "inventory", "key"};
        // The fixed seed makes the entry the same in every run, so results can be compared between
        // runs.
        std::mt19937 random(7);
        raw.reserve(kEntrySize);
        while (raw.size() < kEntrySize) raw += words[random() % 10];
        // The last word may run past the end. Cutting to exactly 33,554,432 bytes matters because
        // the output buffers and byte counts below use kEntrySize.
        raw.resize(kEntrySize);

        // compressBound gives the worst case as the starting room. compress2 then overwrites size
        // with the length it really used, and the second resize trims to that.
        uLongf size = compressBound(uLong(raw.size()));
        deflated.resize(size);
        compress2(reinterpret_cast<Bytef*>(deflated.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  uLong(raw.size()), Z_DEFAULT_COMPRESSION);
        deflated.resize(size);

        char pattern[] = "/tmp/qmbench-container.XXXXXX";
        if (!mkdtemp(pattern)) abort();
        folder = pattern;
        plainPath = Build(L"plain.qul", L"");
        scrambledPath = Build(L"scrambled.qul", L"bench password");
    }
    ~Fixture() {
        for (const char* f : {"/plain.qul", "/scrambled.qul"}) unlink((folder + f).c_str());
        rmdir(folder.c_str());
    }
    std::wstring Build(const std::wstring& name, const std::wstring& password) {
        // Each char is widened on its own, which is correct for the plain ASCII path made above.
        std::wstring path = std::wstring(folder.begin(), folder.end()) + L"/" + name;
        TComposedFile builder;
        builder.Reset(0, kContainerGame, 1);
        std::wstring key;
        // A failure aborts the program, since no case could measure anything without its
        // container.
        if (!builder.AddFile(raw.data(), raw.size(), L"game.qzt", key) ||
            !BuildComposedFile(builder, 0, path, password))
            abort();
        return path;
    }
};

Fixture& Data() {
    // Built on the first call, so a run that selects none of these cases creates no files. The
    // destructor removes them at normal exit.
    static Fixture fixture;
    return fixture;
}

void ReadEntry(benchmark::State& state, const std::wstring& path, const std::wstring& password) {
    TComposedFile container;
    if (!container.Open(path, password)) {
        state.SkipWithError("container did not open");
        return;
    }
    // One buffer serves all rounds, so memory it already holds can be used again.
    TMemoryBuffer out;
    for (auto _ : state) {
        // Index 0 is the single file that Build added.
        if (!container.ReadEntry(0, out)) state.SkipWithError("entry did not read");
        benchmark::DoNotOptimize(out.GetData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kEntrySize));
}

void BM_ContainerChunkedEntry(benchmark::State& state) { ReadEntry(state, Data().plainPath, L""); }
// Chunks are inflated on several threads, and the default CPU time covers only the main thread.
// Wall time includes the wait for the others.
BENCHMARK(BM_ContainerChunkedEntry)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ContainerChunkedEntryScrambled(benchmark::State& state) {
    ReadEntry(state, Data().scrambledPath, L"bench password");
}
BENCHMARK(BM_ContainerChunkedEntryScrambled)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZlibInflateSameBytes(benchmark::State& state) {
    const Fixture& data = Data();
    std::string out(kEntrySize, '\0');
    for (auto _ : state) {
        // uncompress reads size as the room available and overwrites it with the length produced,
        // so it is set again in each round.
        uLongf size = uLongf(out.size());
        if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                       reinterpret_cast<const Bytef*>(data.deflated.data()), uLong(data.deflated.size())) != Z_OK)
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kEntrySize));
}
BENCHMARK(BM_ZlibInflateSameBytes)->Unit(benchmark::kMillisecond);

// Both in one iteration: the counter ratio_vs_zlib is zlib's time over the
// entry read's (1.0: as fast as one zlib stream of the same bytes), in wall
// time and (ratio_vs_zlib_cpu) in the process's CPU time.
void BM_ContainerEntryVsZlib(benchmark::State& state) {
    const Fixture& data = Data();
    TComposedFile container;
    if (!container.Open(data.plainPath, L"")) {
        state.SkipWithError("container did not open");
        return;
    }
    TMemoryBuffer out;
    std::string plain(kEntrySize, '\0');
    benchclocks::TSpans ours, theirs;
    for (auto _ : state) {
        ours.Time([&] {
            if (!container.ReadEntry(0, out)) state.SkipWithError("entry did not read");
            benchmark::DoNotOptimize(out.GetData());
        });
        theirs.Time([&] {
            uLongf size = uLongf(plain.size());
            if (uncompress(reinterpret_cast<Bytef*>(plain.data()), &size,
                           reinterpret_cast<const Bytef*>(data.deflated.data()), uLong(data.deflated.size())) != Z_OK)
                state.SkipWithError("inflate failed");
            benchmark::DoNotOptimize(plain.data());
        });
    }
    // The wall times are sums over all iterations, so the megabytes are too: ten iterations are
    // about 335.5 MB, and 0.5 s for them gives 671 MB/s.
    double mb = double(state.iterations()) * double(kEntrySize) / 1e6;
    state.counters["ours_MB_s"] = mb / ours.wall;
    state.counters["zlib_MB_s"] = mb / theirs.wall;
    // zlib is passed first because its time is the numerator: 60 ms for zlib against 40 ms for the
    // entry gives 1.5, so a higher figure favours the container.
    benchclocks::PublishRatio(state, "ratio_vs_zlib", "zlib", theirs, "ours", ours);
}
BENCHMARK(BM_ContainerEntryVsZlib)->Unit(benchmark::kMillisecond);

}  // namespace
