#include "data/files/XMLScan.h"

#include <string.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

namespace {

// How far the scan looks ahead of a '<' or after the end of an element:
// those bytes must have come before it goes on.
constexpr size_t kLookAhead = 64;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether only whitespace stands between p and an end tag: no piece would
// follow a cut there.
bool BeforeEndTag(const char* p, const char* end) {
    while (p < end && IsSpace(*p)) ++p;
    return end - p >= 2 && p[0] == '<' && p[1] == '/';
}

// The stop bytes of 64 bytes of the text as bits: '<', '>', double and
// single quotes; the bytes after an odd number of double quotes; and
// whether a zero byte is among them.
struct TStopMasks {
    uint64_t opens = 0;
    uint64_t closes = 0;
    uint64_t quotes = 0;
    uint64_t apostrophes = 0;
    uint64_t quoted = 0;  // bit i: an odd number of quotes up to i
    bool zero = false;
};

using TMasker = void (*)(const char* p, size_t n, TStopMasks& out);

// Bit i is set when an odd number of bits up to i are.
uint64_t PrefixXor(uint64_t x) {
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

// For a short last block, and the plain form of the scan.
void MasksBytewise(const char* p, size_t n, TStopMasks& out) {
    out = TStopMasks();
    for (size_t i = 0; i < n; ++i) {
        const uint64_t bit = uint64_t(1) << i;
        switch (p[i]) {
        case '<': out.opens |= bit; break;
        case '>': out.closes |= bit; break;
        case '"': out.quotes |= bit; break;
        case '\'': out.apostrophes |= bit; break;
        case 0: out.zero = true; break;
        default: break;
        }
    }
    out.quoted = PrefixXor(out.quotes);
}

#ifdef __SSE2__
void MasksSse2(const char* p, size_t n, TStopMasks& out) {
    if (n < 64) return MasksBytewise(p, n, out);
    const __m128i open = _mm_set1_epi8('<');
    const __m128i close = _mm_set1_epi8('>');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i apostrophe = _mm_set1_epi8('\'');
    __m128i zeros = _mm_setzero_si128();
    uint64_t opens = 0, closes = 0, quotes = 0, apostrophes = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const int shift = 16 * i;
        opens |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(b, open)))) << shift;
        closes |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(b, close)))) << shift;
        quotes |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(b, quote)))) << shift;
        apostrophes |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(b, apostrophe)))) << shift;
        zeros = _mm_or_si128(zeros, _mm_cmpeq_epi8(b, _mm_setzero_si128()));
    }
    out.opens = opens;
    out.closes = closes;
    out.quotes = quotes;
    out.apostrophes = apostrophes;
    out.quoted = PrefixXor(quotes);
    out.zero = _mm_movemask_epi8(zeros) != 0;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define QM_SCAN_AVX2 1
// The bytes in quotes by one carry-less multiplication with all ones, which
// sums every bit below each bit modulo 2.
[[gnu::target("avx2,pclmul")]] void MasksAvx2(const char* p, size_t n, TStopMasks& out) {
    if (n < 64) return MasksBytewise(p, n, out);
    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
#define QM_BITS_OF(c)                                                                                                  \
    (uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, _mm256_set1_epi8(c))))) |                            \
     uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, _mm256_set1_epi8(c))))) << 32)
    out.opens = QM_BITS_OF('<');
    out.closes = QM_BITS_OF('>');
    out.quotes = QM_BITS_OF('"');
    out.apostrophes = QM_BITS_OF('\'');
#undef QM_BITS_OF
    out.quoted = uint64_t(
        _mm_cvtsi128_si64(_mm_clmulepi64_si128(_mm_cvtsi64_si128(int64_t(out.quotes)), _mm_set1_epi8(char(0xFF)), 0)));
    const __m256i zero = _mm256_setzero_si256();
    out.zero = _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(lo, zero), _mm256_cmpeq_epi8(hi, zero))) != 0;
}
#endif

// The text 64 bytes at a time, each block's stop bytes as bits, read in
// order from the start (or from a point the scan skips to), so that every
// byte is seen once for the zero byte check. No byte is read before it has
// come: a block waits for all its bytes (or the end of the text).
template <typename Need> class TBlocks {
public:
    TBlocks(const char* text, const char* end, TMasker masker, const Need& need, const char* const& there)
        : fEnd(end),
          fMasker(masker),
          fNeed(need),
          fThere(there) {
        Load(text);
    }

    bool SawZero() const { return fZero; }
    // Goes on from a later point; the bytes between were checked apart.
    void SkipTo(const char* from) { Load(from); }

    // The first byte of a kind ('<' or '>') at or after p, end when none.
    const char* NextOpen(const char* p) { return Next(p, &TStopMasks::opens); }
    const char* NextClose(const char* p) { return Next(p, &TStopMasks::closes); }

    // Right after the '<' of a start tag: the '>' that ends it past the
    // quoted values in it, end when the text ends in the tag.
    const char* StartTagEnd(const char* p) {
        uint64_t quoted = 0;  // all ones while in double quotes at p
        for (;;) {
            while (size_t(p - fBase) >= 64) {
                if (!Advance()) return fEnd;
            }
            // In quotes: an odd number of them from p on, which the quotes of
            // the whole block up to a bit and up to p tell.
            const unsigned at = unsigned(p - fBase);
            const uint64_t from = ~uint64_t(0) << at;
            const uint64_t before = uint64_t(0) - (((fQuoted << 1) >> at) & 1);  // the bit below p's, none at 0
            const uint64_t within = fQuoted ^ before ^ quoted;
            const uint64_t close = fMasks.closes & from & ~within;
            const uint64_t upTo = close ? close ^ (close - 1) : ~uint64_t(0);
            // A single quote outside double ones before the end: one stop at
            // a time.
            if (fMasks.apostrophes & from & upTo) return StartTagEndBytewise(p, quoted != 0);
            if (close) return fBase + __builtin_ctzll(close);
            quoted = (within >> 63) ? ~uint64_t(0) : 0;
            if (!Advance()) return fEnd;
            p = fBase;
        }
    }

private:
    const char* Next(const char* p, uint64_t TStopMasks::*kind) {
        for (;;) {
            while (size_t(p - fBase) >= 64) {
                if (!Advance()) return fEnd;
            }
            const uint64_t m = fMasks.*kind & (~uint64_t(0) << (p - fBase));
            if (m) return fBase + __builtin_ctzll(m);
            if (!Advance()) return fEnd;
            p = fBase;
        }
    }

    // The quotes of either kind taken one at a time, from p, which lies in
    // double quotes when inDouble is set.
    const char* StartTagEndBytewise(const char* p, bool inDouble) {
        char quote = inDouble ? '"' : 0;
        for (;;) {
            while (size_t(p - fBase) >= 64) {
                if (!Advance()) return fEnd;
            }
            uint64_t m = (fMasks.closes | fMasks.quotes | fMasks.apostrophes) & (~uint64_t(0) << (p - fBase));
            for (; m; m &= m - 1) {
                const char* s = fBase + __builtin_ctzll(m);
                const char c = *s;
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else {
                    return s;
                }
            }
            if (!Advance()) return fEnd;
            p = fBase;
        }
    }

    // The next block; false at the end of the text.
    bool Advance() {
        if (fEnd - fBase <= 64) {
            fBase = fEnd;
            fMasks = TStopMasks();
            return false;
        }
        Load(fBase + 64);
        return true;
    }
    void Load(const char* from) {
        fBase = from;
        const size_t n = size_t(std::min<ptrdiff_t>(64, fEnd - from));
        if (from + n > fThere) fNeed(from + n);
        fMasker(from, n, fMasks);
        fQuoted = fMasks.quoted;
        fZero |= fMasks.zero;
    }

    const char* fEnd;
    TMasker fMasker;
    const Need& fNeed;
    const char* const& fThere;
    const char* fBase = nullptr;
    TStopMasks fMasks;
    uint64_t fQuoted = 0;  // bit i: an odd number of quotes in the block up to i
    bool fZero = false;
};

// One pass over the text for both the zero byte check and the depth check:
// a large text does not fit in the caches, and each pass reads it from
// memory again. A zero byte counts as any other byte in the depth check.
// The pass goes from tag to tag: outside tags only '<' matters, and the end
// of a tag is found past its quoted values with the bits of whole blocks.
// Made apart for a text read whole (kFollows false, no arrival told): then
// no tag waits for its bytes, and the check of that goes.
template <bool kFollows>
TTextScan Scan(TMasker masker, const char* text, size_t length, int maxDepth, size_t pieceBytes,
               std::vector<TXMLCut>* cuts, const TXMLPieceReady& ready, const TXMLTextArrival& arrived) {
    TTextScan scan;
    const char* const end = text + length;
    // The bytes there to read, and a wait for those up to a point.
    const char* there = kFollows ? text + arrived(std::min(length, kLookAhead)) : end;
    auto need = [&](const char* upTo) {
        if constexpr (kFollows) {
            if (upTo <= there || there == end) return;
            there = text + arrived(std::min(length, size_t(upTo - text)));
        } else {
            (void)upTo;
        }
    };
    TBlocks<decltype(need)> blocks(text, end, masker, need, there);
    if (cuts) cuts->clear();
    // The child of the root being cut, and where its current piece began.
    TXMLCut cut;
    bool cutting = false;
    size_t pieceStart = 0;
    // Pieces found and not yet told of: the scan reads a little behind where
    // it stands (the rest of a 64-byte block, the byte before a '>'), and a
    // piece is told of once it lies wholly further back than that.
    constexpr size_t kReadBehind = 128;
    struct TUntold {
        size_t elementBegin, begin, end;
    };
    std::vector<TUntold> untold;
    size_t toldCount = 0;
    size_t tellPast = SIZE_MAX;  // where the first untold piece can be told of
    auto tell = [&](size_t at) {
        for (; toldCount < untold.size() && untold[toldCount].end + kReadBehind < at; ++toldCount)
            ready(untold[toldCount].elementBegin, untold[toldCount].begin, untold[toldCount].end);
        tellPast = toldCount < untold.size() ? untold[toldCount].end + kReadBehind : SIZE_MAX;
    };
    auto addPiece = [&](size_t pieceEnd) {
        cut.ends.push_back(pieceEnd);
        if (ready) {
            untold.push_back({cut.elementBegin, pieceStart, pieceEnd});
            tellPast = std::min(tellPast, pieceEnd + kReadBehind);
        }
        pieceStart = pieceEnd + 1;
    };
    // After an element inside a child of the root: a piece may end at p.
    auto mayEndPiece = [&](const char* p) {
        if (!cutting || size_t(p - text) - pieceStart < pieceBytes) return;
        need(p + kLookAhead);
        if (p == end || !IsSpace(*p)) return;
        // The whitespace may run on into bytes still to come.
        const char* q = p;
        for (;;) {
            while (q < there && IsSpace(*q)) ++q;
            if (q < there || there == end) break;
            need(there + 1);
        }
        need(q + kLookAhead);
        if (!BeforeEndTag(p, end)) addPiece(size_t(p - text));
    };
    // Zero bytes in what was skipped apart from the blocks.
    bool skippedZero = false;
    // A refusal ends the depth check; a zero byte may still lie further on
    // (the blocks read so far cover every byte before from).
    auto refuse = [&](const char* from) {
        need(end);
        scan.withinDepth = false;
        if (cuts) cuts->clear();
        scan.zeroByte = blocks.SawZero() || skippedZero || std::memchr(from, 0, size_t(end - from)) != nullptr;
        return scan;
    };
    int depth = 0;
    const char* p = text;
    for (;;) {
        const char* const s = blocks.NextOpen(p);
        if (s == end) break;
        if (size_t(s - text) > tellPast) tell(size_t(s - text));
        need(s + kLookAhead);
        const size_t left = size_t(end - s);
        // Start and end tags are told apart by their second byte alone,
        // before the rarer kinds are compared.
        if (left < 2 || (s[1] != '?' && s[1] != '!' && s[1] != '/')) {
            const char* const close = blocks.StartTagEnd(s + 1);
            // A start tag the text ends in still counts.
            if (depth + 1 > maxDepth) return refuse(close == end ? s : close);
            if (close == end) break;
            if (close[-1] != '/') {
                if (cuts && depth == 1 && pieceBytes > 0) {
                    cut = TXMLCut();
                    cut.elementBegin = size_t(s - text);
                    cut.contentBegin = size_t(close + 1 - text);
                    pieceStart = cut.contentBegin;
                    cutting = true;
                }
                ++depth;
            } else if (depth == 2) {
                mayEndPiece(close + 1);
            }
            p = close + 1;
            continue;
        }
        if (s[1] == '/') {
            if (cutting && depth == 2) {
                // The end of the child of the root being cut.
                cut.contentEnd = size_t(s - text);
                if (!cut.ends.empty()) {
                    addPiece(cut.contentEnd);
                    cuts->push_back(cut);
                }
                cutting = false;
            }
            --depth;
            const char* const close = blocks.NextClose(s + 2);
            if (close == end) break;
            if (depth == 2) mayEndPiece(close + 1);
            p = close + 1;
            continue;
        }
        // Instructions, comments and sections are skipped whole, up to the
        // first marker that ends them.
        const char* marker = nullptr;
        size_t from = 0;
        if (s[1] == '?') {
            marker = "?>";
            from = 2;
        } else if (left >= 4 && std::memcmp(s, "<!--", 4) == 0) {
            marker = "-->";
            from = 4;
        } else if (left >= 9 && std::memcmp(s, "<![CDATA[", 9) == 0) {
            marker = "]]>";
            from = 9;
        } else {
            // Document type declarations have no use in projects, and the
            // parser skips their internal subset by other rules than a
            // scanner can follow reliably (quotes): refuse them, so that
            // what is counted here is exactly what the parser nests.
            return refuse(s);
        }
        const size_t n = std::strlen(marker);
        // Searched in what has come, waiting for more only while it is not
        // found: a text's declaration opens it, and a wait for the whole
        // text there would keep the scan, and the pieces after it, from
        // following the read.
        const void* hit = nullptr;
        for (const char* searched = s + from;;) {
            if (there - searched >= std::ptrdiff_t(n)) hit = memmem(searched, size_t(there - searched), marker, n);
            if (hit || there == end) break;
            // A marker may straddle what has come and what is to come.
            searched = std::max(searched, there - (n - 1));
            need(there + kLookAhead);
        }
        const char* past = hit ? static_cast<const char*>(hit) + n : end;
        skippedZero = skippedZero || std::memchr(s, 0, size_t(past - s)) != nullptr;
        if (past == end) {
            scan.zeroByte = blocks.SawZero() || skippedZero;
            return scan;
        }
        blocks.SkipTo(past);
        p = past;
    }
    scan.zeroByte = blocks.SawZero() || skippedZero;
    if (scan.withinDepth && !scan.zeroByte && ready) tell(SIZE_MAX);
    return scan;
}

TMasker BestMasker() {
#ifdef QM_SCAN_AVX2
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("pclmul")) return MasksAvx2;
#endif
#ifdef __SSE2__
    return MasksSse2;
#else
    return MasksBytewise;
#endif
}

}  // namespace

TTextScan ScanXMLText(const char* text, size_t length, int maxDepth, size_t pieceBytes, std::vector<TXMLCut>* cuts,
                      const TXMLPieceReady& ready, const TXMLTextArrival& arrived) {
    static const TMasker masker = BestMasker();
    return arrived ? Scan<true>(masker, text, length, maxDepth, pieceBytes, cuts, ready, arrived)
                   : Scan<false>(masker, text, length, maxDepth, pieceBytes, cuts, ready, arrived);
}

TTextScan ScanXMLTextBytewise(const char* text, size_t length, int maxDepth, size_t pieceBytes,
                              std::vector<TXMLCut>* cuts, const TXMLPieceReady& ready, const TXMLTextArrival& arrived) {
    return arrived ? Scan<true>(MasksBytewise, text, length, maxDepth, pieceBytes, cuts, ready, arrived)
                   : Scan<false>(MasksBytewise, text, length, maxDepth, pieceBytes, cuts, ready, arrived);
}
