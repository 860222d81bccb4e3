// FromUTF8 / ToUTF8 against iconv (UTF-8 <-> UTF-16LE) on ASCII, Latin and
// CJK text, both timed in the same iteration. The counters give each side's
// throughput and the ratio ours over iconv's (above 1: ours is faster).
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Utf8.h"

namespace {

using Clock = std::chrono::steady_clock;

// Repeats one line, chosen by kind, until the text has at least 64 KiB. Lines are added whole, so
// no multi-byte character is cut: the 62-byte ASCII line is taken 1,058 times, which gives 65,596
// bytes. Any kind other than 0 and 1 yields the CJK line.
std::string Sample(int kind) {
    const char* line = kind == 0   ? "The captain said: we sail at dawn. Inventory: key, rope, map.\n"
                       : kind == 1 ? "Caf\xC3\xA9 na\xC3\xAFve \xC3\x9C"
                                     "ber Stra\xC3\x9F"
                                     "e, d\xC3\xA9j\xC3\xA0 vu, "
                                     "se\xC3\xB1or, \xC3\xA5ngstr\xC3\xB6m.\n"
                                   : "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0"
                                     "\xE3\x81\xA7\xE3\x81\x99\xE3\x80\x82\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\n";
    std::string s;
    while (s.size() < 64 * 1024) s += line;
    return s;
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Both times are totals over all iterations, so the byte count is multiplied by the iterations as
// well. Throughput divides by time, which turns the ratio round: 0.002 s for ours against 0.004 s
// for iconv gives 2.
void Report(benchmark::State& state, size_t bytes, double ours, double theirs) {
    double n = static_cast<double>(state.iterations()) * static_cast<double>(bytes) / 1e6;
    state.counters["ours_MB_s"] = n / ours;
    state.counters["iconv_MB_s"] = n / theirs;
    state.counters["ratio_vs_iconv"] = theirs / ours;
}

// One iconv conversion of the whole input; its time in seconds.
double TimeIconv(iconv_t cd, const void* input, size_t inBytes, void* output, size_t outBytes) {
    auto start = Clock::now();
    // The pointers and sizes that iconv advances are local copies, so the caller can pass the same
    // buffers again in the next iteration.
    char* in = const_cast<char*>(static_cast<const char*>(input));
    char* out = static_cast<char*>(output);
    iconv(cd, &in, &inBytes, &out, &outBytes);
    benchmark::DoNotOptimize(outBytes);
    return Seconds(start, Clock::now());
}

void BM_FromUTF8VsIconv(benchmark::State& state) {
    const std::string text = Sample(static_cast<int>(state.range(0)));
    // A UTF-8 byte never yields more than one 16-bit unit, so the text's size is already enough.
    std::vector<uint16_t> out(text.size() + 8);
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv_open failed");
        return;
    }
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        // The string is made inside the timed span, so ours pays for its memory in each round,
        // while iconv writes into a buffer that is ready. The string is destroyed only after the
        // clock has been read.
        std::wstring wide;
        FromUTF8(wide, text.c_str());
        benchmark::DoNotOptimize(wide.data());
        ours += Seconds(t0, Clock::now());
        theirs += TimeIconv(cd, text.data(), text.size(), out.data(), out.size() * sizeof(uint16_t));
    }
    iconv_close(cd);
    // This has to follow the loop, since the totals and the iteration count are complete only
    // then.
    Report(state, text.size(), ours, theirs);
}
// DenseRange(0, 2) includes both ends and registers one run for each kind of text: 0, 1 and 2.
BENCHMARK(BM_FromUTF8VsIconv)->ArgName("ascii0_latin1_cjk2")->DenseRange(0, 2);

void BM_ToUTF8VsIconv(benchmark::State& state) {
    const std::string text = Sample(static_cast<int>(state.range(0)));
    const std::wstring wide = UTF8ToWide(text.c_str());
    // iconv needs 16-bit units where ToUTF8 takes the wide string. No sample has a character above
    // U+FFFF, so each one fits a single unit.
    std::vector<uint16_t> utf16(wide.begin(), wide.end());
    // The output is the original text again, so its size is the room needed.
    std::vector<char> out(text.size() + 8);
    iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv_open failed");
        return;
    }
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        std::string s = ToUTF8(wide);
        benchmark::DoNotOptimize(s.data());
        ours += Seconds(t0, Clock::now());
        theirs += TimeIconv(cd, utf16.data(), utf16.size() * sizeof(uint16_t), out.data(), out.size());
    }
    iconv_close(cd);
    Report(state, text.size(), ours, theirs);
}
BENCHMARK(BM_ToUTF8VsIconv)->ArgName("ascii0_latin1_cjk2")->DenseRange(0, 2);

}  // namespace
