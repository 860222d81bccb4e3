// The engine's formatter on typical log lines, next to the C library's
// swprintf with the equivalent format (glibc spells a wide string "%ls").
#include "base/Format.h"

#include <benchmark/benchmark.h>

#include <cwchar>
#include <string>

namespace {

// Runs three formatters over the same log lines: Format, WVsnprintf and the C library's swprintf.
// A further pair of cases puts Format and swprintf on a line with floating-point values. These two
// wide strings are the shared arguments. Format hands back a new std::wstring for each line, so
// its figures include making and destroying that string, while the other two overwrite one stack
// buffer.
const wchar_t* kScene = L"Harbour_Night";
const wchar_t* kFile = L"Scenes\\Harbour\\background_layer_02.webp";

void BM_Format(benchmark::State& state) {
    for (auto _ : state) {
        std::wstring a = Format(L"Loading scene %s with %d objects", kScene, 143);
        std::wstring b = Format(L"Texture %s: %dx%d, %u bytes", kFile, 1920, 1080, 8294400u);
        std::wstring c = Format(L"%d:%02d:%02d.%03d: ", 9, 5, 7, 42);
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
        benchmark::DoNotOptimize(c.data());
    }
    // One iteration formats three lines, so the items per second are lines and not rounds.
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_Format);

void BM_WVsnprintf(benchmark::State& state) {
    wchar_t buffer[512];
    for (auto _ : state) {
        int n = WVsnprintf(buffer, 512, L"Loading scene %s with %d objects", kScene, 143);
        // The lengths are added up so that one DoNotOptimize below keeps all three calls alive.
        // Each call overwrites the buffer.
        n += WVsnprintf(buffer, 512, L"Texture %s: %dx%d, %u bytes", kFile, 1920, 1080, 8294400u);
        n += WVsnprintf(buffer, 512, L"%d:%02d:%02d.%03d: ", 9, 5, 7, 42);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_WVsnprintf);

void BM_Swprintf(benchmark::State& state) {
    wchar_t buffer[512];
    for (auto _ : state) {
        int n = swprintf(buffer, 512, L"Loading scene %ls with %d objects", kScene, 143);
        n += swprintf(buffer, 512, L"Texture %ls: %dx%d, %u bytes", kFile, 1920, 1080, 8294400u);
        // Zero padding is exercised here: 9, 5, 7 and 42 give "9:05:07.042: ".
        n += swprintf(buffer, 512, L"%d:%02d:%02d.%03d: ", 9, 5, 7, 42);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_Swprintf);

void BM_FormatReal(benchmark::State& state) {
    for (auto _ : state) {
        std::wstring a = Format(L"Frame time %f ms, scale %.2f", 16.6667, 0.75);
        benchmark::DoNotOptimize(a.data());
    }
}
BENCHMARK(BM_FormatReal);

void BM_SwprintfReal(benchmark::State& state) {
    wchar_t buffer[512];
    for (auto _ : state) {
        // A bare %f prints six decimals, so the line reads "Frame time 16.666700 ms, scale 0.75".
        int n = swprintf(buffer, 512, L"Frame time %f ms, scale %.2f", 16.6667, 0.75);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(BM_SwprintfReal);

}  // namespace
