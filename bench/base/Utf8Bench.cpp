// UTF-8 decode and encode throughput of the engine's codec next to glibc's
// iconv on the same text.
#include "base/Utf8.h"

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Mostly ASCII game text with accented Latin, Cyrillic, CJK and an emoji,
// repeated to about 64 KiB.
const std::string& SampleText() {
    static const std::string text = [] {
        // The literal is split after \x9C and \x9F because the letters that follow, b and e, are
        // hex digits and would be read as part of the escape.
        const std::string line = "The captain said: \"We sail at dawn.\" Caf\xC3\xA9 na\xC3\xAFve "
                                 "\xC3\x9C"
                                 "ber Stra\xC3\x9F"
                                 "e. \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "
                                 "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x98\x80 inventory: key, rope, map.\n";
        std::string s;
        while (s.size() < 64 * 1024) s += line;
        return s;
    }();
    return text;
}

std::vector<uint16_t> ToUtf16LE(const std::wstring& w) { return std::vector<uint16_t>(w.begin(), w.end()); }

void BM_DecodeUTF8(benchmark::State& state) {
    const std::string& text = SampleText();
    // One element per input byte is enough, as no UTF-8 sequence decodes to more units than it has
    // bytes: an accented letter turns two bytes into one, an emoji four bytes into at most two.
    std::vector<wchar_t> out(text.size());
    for (auto _ : state) {
        int n = DecodeUTF8(0, text.data(), static_cast<int>(text.size()), out.data(), static_cast<int>(out.size()));
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeUTF8);

// The conversion the engine calls: count, size the string, convert.
void BM_FromUTF8(benchmark::State& state) {
    const std::string& text = SampleText();
    // The string lives across iterations, so storage it already has can serve again. BM_ToUTF8
    // differs: it gets a new string each round.
    std::wstring out;
    for (auto _ : state) {
        FromUTF8(out, text.c_str());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FromUTF8);

void BM_IconvDecode(benchmark::State& state) {
    const std::string& text = SampleText();
    std::vector<uint16_t> out(text.size());
    // iconv_open takes the target encoding first and the source second.
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    // Failure is reported as -1 cast to iconv_t, so a null check would miss it.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv_open failed");
        return;
    }
    for (auto _ : state) {
        // iconv moves both pointers and counts down both sizes as it converts, so all four are set
        // afresh in each round. Otherwise the second round would find no input left. The cast only
        // satisfies the char** parameter.
        char* in = const_cast<char*>(text.data());
        size_t inLeft = text.size();
        char* o = reinterpret_cast<char*>(out.data());
        // iconv counts room in bytes, hence the factor of two for 16-bit units.
        size_t outLeft = out.size() * sizeof(uint16_t);
        iconv(cd, &in, &inLeft, &o, &outLeft);
        benchmark::DoNotOptimize(outLeft);
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_IconvDecode);

void BM_EncodeUTF8(benchmark::State& state) {
    const std::wstring wide = UTF8ToWide(SampleText().c_str());
    // Characters up to U+FFFF need at most three bytes. The emoji needs four, which the many
    // one-byte ASCII characters around it more than make up for.
    std::vector<char> out(wide.size() * 3);
    for (auto _ : state) {
        int n = EncodeUTF8(0, wide.data(), static_cast<int>(wide.size()), out.data(), static_cast<int>(out.size()));
        benchmark::DoNotOptimize(n);
    }
    // The UTF-8 size is counted, not that of the wide input, so encoding and decoding rates use
    // the same measure.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SampleText().size()));
}
BENCHMARK(BM_EncodeUTF8);

void BM_ToUTF8(benchmark::State& state) {
    const std::wstring wide = UTF8ToWide(SampleText().c_str());
    for (auto _ : state) {
        // Making and destroying the returned string is part of the cost measured here.
        std::string s = ToUTF8(wide);
        benchmark::DoNotOptimize(s.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SampleText().size()));
}
BENCHMARK(BM_ToUTF8);

void BM_IconvEncode(benchmark::State& state) {
    // The units are in the machine's own byte order, which matches UTF-16LE on a little-endian
    // machine. The conversion is done before the loop and is not timed.
    std::vector<uint16_t> wide = ToUtf16LE(UTF8ToWide(SampleText().c_str()));
    std::vector<char> out(wide.size() * 3);
    iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv_open failed");
        return;
    }
    for (auto _ : state) {
        char* in = reinterpret_cast<char*>(wide.data());
        // The input size is in bytes too. Passing the number of units would convert only half the
        // text.
        size_t inLeft = wide.size() * sizeof(uint16_t);
        char* o = out.data();
        size_t outLeft = out.size();
        iconv(cd, &in, &inLeft, &o, &outLeft);
        benchmark::DoNotOptimize(outLeft);
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SampleText().size()));
}
BENCHMARK(BM_IconvEncode);

}  // namespace
