// The CRC-32 of a payload the size of a large project's (16 MiB), ours
// against zlib's crc32_z (the anchor) in the same iteration, one thread;
// ratio_vs_zlib is ours over zlib's.
#include "base/Crc32.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "../BenchClocks.h"

namespace {

void BM_Crc32VsZlib(benchmark::State& state) {
    std::vector<uint8_t> bytes(size_t(16) << 20);
    std::mt19937 random(1);
    for (uint8_t& b : bytes) b = uint8_t(random());
    benchclocks::TSpans ours, zlib;
    for (auto _ : state) {
        ours.Time([&] { benchmark::DoNotOptimize(Crc32(0, bytes.data(), bytes.size())); });
        zlib.Time([&] { benchmark::DoNotOptimize(crc32_z(0, bytes.data(), bytes.size())); });
    }
    benchclocks::PublishRatio(state, "ratio_vs_zlib", "ours", ours, "zlib", zlib);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_Crc32VsZlib)->Unit(benchmark::kMillisecond);

}  // namespace
