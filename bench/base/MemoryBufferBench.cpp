// TMemoryBuffer: append growth, and compression throughput next to zlib-flate
// (package qpdf) on the same data. zlib-flate runs as a child process reading
// a file and writing to /dev/null, so its figures include one process start.
#include "base/MemoryBuffer.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

// Measures a memory buffer's appending, compressing and decompressing, and sets the last two
// beside the zlib-flate program. The compression cases share one sample text, built on first use.
// For the child process the input goes to a temporary file first, and only the time from spawn to
// exit is reported to the benchmark. Throughput in both directions is counted in uncompressed
// bytes, so the figures can be compared.
extern char** environ;

namespace {

// About 16 MiB of game-like data: repeated text with varying numbers, which
// compresses roughly as project files do.
const std::string& SampleData() {
    static const std::string data = [] {
        std::string s;
        uint32_t x = 1;
        // Whole lines are added until the limit is reached, so the text ends slightly above 16
        // MiB. Callers must use data.size() and not the nominal size.
        while (s.size() < (16u << 20)) {
            // The unsigned product wraps at 32 bits, and the fixed start value gives the same text
            // in every run. The first x is 1103527590, which makes id 269415, Scene_228 and x
            // 1830.
            x = x * 1103515245u + 12345u;
            s += "<Object id=\"" + std::to_string(x >> 12) + "\" name=\"Scene_" + std::to_string(x % 977) +
                 "\" visible=\"T\" x=\"" + std::to_string(x % 1920) + "\"/>\n";
        }
        return s;
    }();
    return data;
}

void BM_AppendGrowth256MiB(benchmark::State& state) {
    std::string piece(1024, 'q');
    const uint64_t total = 256u << 20;
    for (auto _ : state) {
        // A new buffer for each iteration makes every round pay for growth from the start: 262,144
        // appends of 1 KiB.
        TMemoryBuffer buffer;
        for (uint64_t done = 0; done < total; done += piece.size()) buffer.Append(piece.data(), piece.size());
        benchmark::DoNotOptimize(buffer.GetData());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * total));
}
BENCHMARK(BM_AppendGrowth256MiB)->Unit(benchmark::kMillisecond);

void BM_Compress(benchmark::State& state) {
    const std::string& data = SampleData();
    TMemoryBuffer buffer;
    for (auto _ : state) {
        // Compress leaves its result in the buffer itself, so the plain text has to be put back
        // before each round. That copy is part of the measured time.
        buffer.Clear();
        buffer.Append(data.data(), data.size());
        if (!buffer.Compress()) state.SkipWithError("Compress failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations() * data.size()));
    // The length is that of the last compressed result, so a ratio of 4 means a quarter of the
    // original size.
    state.counters["ratio"] = double(data.size()) / double(buffer.GetLength());
}
BENCHMARK(BM_Compress)->Unit(benchmark::kMillisecond);

void BM_Decompress(benchmark::State& state) {
    const std::string& data = SampleData();
    TMemoryBuffer compressed;
    compressed.Append(data.data(), data.size());
    // Done once before the loop, so that only decompression is timed.
    compressed.Compress();
    TMemoryBuffer target;
    for (auto _ : state) {
        if (!compressed.DecompressInto(target, int(data.size()))) state.SkipWithError("Decompress failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations() * data.size()));
}
BENCHMARK(BM_Decompress)->Unit(benchmark::kMillisecond);

// Runs "zlib-flate <mode>" with input from path; answers the wall time in
// seconds, or a negative value when it cannot run.
double RunZlibFlate(const char* mode, const std::string& path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions take effect in the child only: descriptors 0 and 1 are opened there before the
    // program starts, and this process keeps its own input and output.
    posix_spawn_file_actions_addopen(&actions, 0, path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("zlib-flate"), const_cast<char*>(mode), nullptr};
    // The clock starts before the spawn, so starting the process counts.
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    // posix_spawnp returns the error number itself and does not report through errno. If a library
    // notices a missing program only in the child, the child exits with 127 and the status check
    // below catches it.
    int rc = posix_spawnp(&pid, "zlib-flate", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    // Waiting ends the measured span and also reaps the child, which would otherwise stay as a
    // zombie for each iteration.
    waitpid(pid, &status, 0);
    auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(end - start).count();
}

std::string WriteTemp(const std::string& bytes) {
    // mkstemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/qmbench.XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return {};
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than it is given, so each pass goes on from what is already
        // done.
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    close(fd);
    return name;
}

void ZlibFlate(benchmark::State& state, const char* mode, const std::string& input) {
    std::string path = WriteTemp(input);
    for (auto _ : state) {
        double seconds = RunZlibFlate(mode, path);
        if (seconds < 0) {
            state.SkipWithError("zlib-flate is not available (package qpdf)");
            break;
        }
        // The cases that call this are registered with UseManualTime, so this value is the
        // iteration's time.
        state.SetIterationTime(seconds);
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(int64_t(state.iterations() * SampleData().size()));
}

void BM_ZlibFlateCompress(benchmark::State& state) { ZlibFlate(state, "-compress", SampleData()); }
BENCHMARK(BM_ZlibFlateCompress)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ZlibFlateDecompress(benchmark::State& state) {
    TMemoryBuffer compressed;
    compressed.Append(SampleData().data(), SampleData().size());
    compressed.Compress();
    // The length is passed explicitly because compressed data can contain zero bytes. The case
    // relies on Compress producing a stream that zlib-flate can read.
    std::string bytes(reinterpret_cast<const char*>(compressed.GetData()), compressed.GetLength());
    ZlibFlate(state, "-uncompress", bytes);
}
BENCHMARK(BM_ZlibFlateDecompress)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
