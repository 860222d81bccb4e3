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

// The bytes of a block of 64 bytes without rare bytes (zero, '\'', '?' and
// '!': most blocks have none) that the scan stops at or looks beside, as
// bits.
struct TTagMasks {
    uint64_t opens, closes, quotes;
    uint64_t slashes;  // an end tag's second byte, a self-closing tag's last but one
};

// The bytes of up to 64 bytes of any kind that the scan stops at, as bits,
// and whether a zero byte is among them.
struct TBlockMasks {
    uint64_t opens = 0;        // '<'
    uint64_t closes = 0;       // '>'
    uint64_t quotes = 0;       // '"'
    uint64_t apostrophes = 0;  // '\''
    bool zero = false;
};

// For the first and the last blocks, the blocks with rare bytes, and the
// plain form of the scan.
void MasksBytewise(const char* p, size_t n, TBlockMasks& out) {
    out = TBlockMasks();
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
}

// A block's masks by a unit's TagMasks, one byte at a time when it holds
// rare bytes.
template <typename Unit> [[gnu::always_inline]] inline TBlockMasks MasksOf(const char* p) {
    TBlockMasks out;
    TTagMasks m;
    if (!Unit::TagMasks(p, m)) {
        MasksBytewise(p, 64, out);
        return out;
    }
    out.opens = m.opens;
    out.closes = m.closes;
    out.quotes = m.quotes;
    return out;
}

// Bit i is set when an odd number of bits up to i are.
uint64_t PrefixXorByShifts(uint64_t x) {
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

// The bits set, without the instruction that counts them.
int CountBySums(uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555;
    x = (x & 0x3333333333333333) + ((x >> 2) & 0x3333333333333333);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return int((x * 0x0101010101010101) >> 56);
}

// Where the scan stands at a block's end, as masks to go on with into the
// next block: all ones in a tag, and in a start tag's value in double
// quotes; 1 when the tag is an end tag; a start tag's value in single
// quotes, which the blocks taken whole do not follow.
struct TCarry {
    uint64_t inTag = 0;
    uint64_t inQuotes = 0;
    uint64_t inEndTag = 0;
    bool inApostrophes = false;
};

// The scan's state that the blocks taken whole change.
struct TRun {
    int depth = 0;
    TCarry carry;
    const char* tagOpen = nullptr;  // in a start tag: its '<'
};

// Takes the blocks from base on at once while it can, each as the tag by
// tag scan would take it, up to limit (where a piece may be due or told of,
// or the text or the bytes come so far end, with a byte after the last
// block): answers where it stopped. It stops at any block that scan would
// take otherwise than by counting tags, with rare bytes (instructions,
// comments, sections, declarations, single quotes, zero bytes), '<' or '>'
// or quotes where tags do not expect them, a depth near the limit, and with
// kCuts, an end tag of a child of the root (the depth checks are bounds:
// near them the tag by tag scan decides). In a block without those, the
// bits of the '<' and '>' outside double quotes alternate, and the quotes
// fall inside start tags, so the bits in double quotes are those between
// quotes counted from any point outside them.
template <typename Unit, bool kCuts>
[[gnu::always_inline]] inline const char* TakeWholeBlocks(const char* base, const char* limit, int maxDepth,
                                                          TRun& run) {
    if (base >= limit || run.carry.inApostrophes) return base;
    int depth = run.depth;
    uint64_t inTagBefore = run.carry.inTag;
    uint64_t inQuotesBefore = run.carry.inQuotes;
    uint64_t inEndTagBefore = run.carry.inEndTag;
    const char* tagOpen = run.tagOpen;
    uint64_t slashBefore = base[-1] == '/';
    for (; base < limit; base += 64) {
        TTagMasks m;
        if (!Unit::TagMasks(base, m)) break;
        const uint64_t inQuotes = Unit::PrefixXor(m.quotes) ^ inQuotesBefore;
        const uint64_t opens = m.opens & ~inQuotes;
        const uint64_t closes = m.closes & ~inQuotes;
        // Bit i: within a tag, from its '<' up to the byte before its '>'.
        const uint64_t inTag = Unit::PrefixXor(opens | closes) ^ inTagBefore;
        if ((opens & ~inTag) | (closes & inTag)) break;
        // A '<' in the last byte has its second byte after the block.
        uint64_t slashAfter = 0;
        if (opens >> 63) {
            const char after = base[64];
            if (after == '?' || after == '!') break;
            slashAfter = uint64_t(after == '/') << 63;
        }
        const uint64_t ends = opens & ((m.slashes >> 1) | slashAfter);
        // From each end tag's '<' to its '>': the borrow of each '<' bit
        // runs up to the next '>' bit, which is its own.
        const uint64_t inEndTag = (closes - (ends | inEndTagBefore)) ^ closes;
        if (m.quotes & ~(inTag & ~inEndTag)) break;
        const uint64_t starts = opens & ~ends;
        const uint64_t ups = closes & ~inEndTag & ~((m.slashes << 1) | slashBefore);
        const int upCount = Unit::Count(ups);
        const int downCount = Unit::Count(ends);
        // No start tag may pass the limit.
        if (starts && depth + upCount >= maxDepth) break;
        if (kCuts && depth - downCount < 2) {
            // Nor end a child of the root, nor begin one.
            bool taken = depth >= 2;
            int k = 0;
            for (uint64_t e = ends; e && taken; e &= e - 1, ++k)
                taken = depth + Unit::Count(ups & ((e & (0 - e)) - 1)) - k > 2;
            if (!taken) break;
        }
        depth += upCount - downCount;
        inTagBefore = uint64_t(int64_t(inTag) >> 63);
        inQuotesBefore = uint64_t(int64_t(inQuotes) >> 63);
        inEndTagBefore = (inEndTag & inTag) >> 63;  // not when its '>' is the last byte
        tagOpen = starts ? base + (63 ^ __builtin_clzll(starts)) : tagOpen;
        slashBefore = m.slashes >> 63;
    }
    run.depth = depth;
    run.carry = {inTagBefore, inQuotesBefore, inEndTagBefore, false};
    run.tagOpen = tagOpen;
    return base;
}

// The ways of finding a block's bits. Masks: of 64 bytes; with kWhole,
// blocks are taken whole, TagMasks giving their bits (false when the block
// holds rare bytes), TakeRun and TakeRunCutting being TakeWholeBlocks
// without and with cuts; else the scan goes tag by tag.
struct TBytewiseUnit {
    static constexpr bool kWhole = false;
    static TBlockMasks Masks(const char* p) {
        TBlockMasks m;
        MasksBytewise(p, 64, m);
        return m;
    }
    static uint64_t PrefixXor(uint64_t x) { return PrefixXorByShifts(x); }
};

#ifdef __SSE2__
struct TSse2Unit {
    static constexpr bool kWhole = true;
    static bool TagMasks(const char* p, TTagMasks& m) {
        m = TTagMasks();
        __m128i rare = _mm_setzero_si128();
        for (int i = 0; i < 4; ++i) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            const int shift = 16 * i;
#define QM_BITS_OF(c) (uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_set1_epi8(c))))) << shift)
            m.opens |= QM_BITS_OF('<');
            m.closes |= QM_BITS_OF('>');
            m.quotes |= QM_BITS_OF('"');
            m.slashes |= QM_BITS_OF('/');
#undef QM_BITS_OF
            rare = _mm_or_si128(
                rare, _mm_or_si128(
                          _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('\'')), _mm_cmpeq_epi8(b, _mm_set1_epi8('?'))),
                          _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('!')), _mm_cmpeq_epi8(b, _mm_setzero_si128()))));
        }
        return _mm_movemask_epi8(rare) == 0;
    }
    static TBlockMasks Masks(const char* p) { return MasksOf<TSse2Unit>(p); }
    static uint64_t PrefixXor(uint64_t x) { return PrefixXorByShifts(x); }
    static int Count(uint64_t x) { return CountBySums(x); }
    static const char* TakeRun(const char* base, const char* limit, int maxDepth, TRun& run) {
        return TakeWholeBlocks<TSse2Unit, false>(base, limit, maxDepth, run);
    }
    static const char* TakeRunCutting(const char* base, const char* limit, int maxDepth, TRun& run) {
        return TakeWholeBlocks<TSse2Unit, true>(base, limit, maxDepth, run);
    }
};
using TPortableUnit = TSse2Unit;
#else
using TPortableUnit = TBytewiseUnit;
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define QM_SCAN_AVX2 1
// Every processor with AVX2 has these too; the scan checks them all.
#define QM_SCAN_AVX2_TARGET gnu::target("avx2,pclmul,popcnt,bmi,bmi2")
struct TAvx2Unit {
    static constexpr bool kWhole = true;
    [[QM_SCAN_AVX2_TARGET]] static uint64_t Bits(__m256i lo, __m256i hi) {
        return uint64_t(uint32_t(_mm256_movemask_epi8(lo))) | uint64_t(uint32_t(_mm256_movemask_epi8(hi))) << 32;
    }
    [[QM_SCAN_AVX2_TARGET]] static __m256i Is(__m256i v, char c) { return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(c)); }
    [[QM_SCAN_AVX2_TARGET]] static bool TagMasks(const char* p, TTagMasks& m) {
        const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        // A rare byte is the byte its low four bits pick from the table:
        // zero, '!', '\'' or '?' (bytes from 0x80 pick zero).
        const __m256i table = _mm256_setr_epi8(0, '!', -1, -1, -1, -1, -1, '\'', -1, -1, -1, -1, -1, -1, -1, '?', 0,
                                               '!', -1, -1, -1, -1, -1, '\'', -1, -1, -1, -1, -1, -1, -1, '?');
        const __m256i rare = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, lo), lo),
                                             _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, hi), hi));
        m.opens = Bits(Is(lo, '<'), Is(hi, '<'));
        m.closes = Bits(Is(lo, '>'), Is(hi, '>'));
        m.quotes = Bits(Is(lo, '"'), Is(hi, '"'));
        m.slashes = Bits(Is(lo, '/'), Is(hi, '/'));
        return _mm256_testz_si256(rare, rare);
    }
    [[QM_SCAN_AVX2_TARGET]] static TBlockMasks Masks(const char* p) { return MasksOf<TAvx2Unit>(p); }
    [[QM_SCAN_AVX2_TARGET]] static int Count(uint64_t x) { return __builtin_popcountll(x); }
    // One carry-less multiplication with all ones sums every bit below
    // each bit modulo 2.
    [[QM_SCAN_AVX2_TARGET]] static uint64_t PrefixXor(uint64_t x) {
        return uint64_t(
            _mm_cvtsi128_si64(_mm_clmulepi64_si128(_mm_cvtsi64_si128(int64_t(x)), _mm_set1_epi8(char(0xFF)), 0)));
    }
    // Built for the vector unit, with the masks inlined.
    [[QM_SCAN_AVX2_TARGET, gnu::flatten]] static const char* TakeRun(const char* base, const char* limit, int maxDepth,
                                                                     TRun& run) {
        return TakeWholeBlocks<TAvx2Unit, false>(base, limit, maxDepth, run);
    }
    [[QM_SCAN_AVX2_TARGET, gnu::flatten]] static const char* TakeRunCutting(const char* base, const char* limit,
                                                                            int maxDepth, TRun& run) {
        return TakeWholeBlocks<TAvx2Unit, true>(base, limit, maxDepth, run);
    }
};
#endif

// One pass over the text for both the zero byte check and the depth check:
// a large text does not fit in the caches, and each pass reads it from
// memory again. A zero byte counts as any other byte in the depth check.
// The text goes by blocks of 64 bytes, each block's stop bytes as bits:
// most blocks are taken whole (TakeWholeBlocks), the others tag by tag,
// where outside tags only '<' matters and the end of a tag is found past
// its quoted values. Made apart for a text read whole (kFollows false, no
// arrival told): then no block waits for its bytes, and the check of that
// goes.
template <typename Unit, bool kFollows>
[[gnu::always_inline]] inline TTextScan Scan(const char* text, size_t length, int maxDepth, size_t pieceBytes,
                                             std::vector<TXMLCut>* cuts, const TXMLPieceReady& ready,
                                             const TXMLTextArrival& arrived) {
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
    if (cuts) cuts->clear();
    const bool cutsWanted = cuts && pieceBytes > 0;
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
    // Zero bytes in the blocks read, and in what was skipped apart from
    // them.
    bool sawZero = false;
    bool skippedZero = false;
    const char* base = text;  // the block being read
    // A refusal ends the depth check; a zero byte may still lie further on
    // (the blocks read so far cover every byte before base).
    auto refuse = [&]() {
        need(end);
        scan.withinDepth = false;
        if (cuts) cuts->clear();
        scan.zeroByte = sawZero || skippedZero || std::memchr(base, 0, size_t(end - base)) != nullptr;
        return scan;
    };
    TRun run;  // the depth, and where the scan stands as the next block begins
    int& depth = run.depth;
    TCarry& carry = run.carry;
    const char*& tagOpen = run.tagOpen;
    const char* p = text;  // where the scan goes on, in this block or the next
    // Blocks are taken whole only while no piece can be due in them, nor
    // told of: those that begin before this offset.
    auto wholeBefore = [&]() {
        size_t before = tellPast == SIZE_MAX ? SIZE_MAX : tellPast - 62;
        if (cutting) before = std::min(before, pieceStart + pieceBytes > 64 ? pieceStart + pieceBytes - 64 : 0);
        return before;
    };
    size_t wholeUntil = wholeBefore();
    while (base < end) {
        if constexpr (Unit::kWhole) {
            // With a byte before the first block and after the last.
            const size_t at = size_t(base - text);
            size_t limit = std::min(wholeUntil, length > 64 ? length - 64 : 0);
            if constexpr (kFollows) limit = std::min(limit, size_t(std::max<ptrdiff_t>(there - text - 64, 0)));
            if (at > 0 && at < limit) {
                base = cutsWanted ? Unit::TakeRunCutting(base, text + limit, maxDepth, run)
                                  : Unit::TakeRun(base, text + limit, maxDepth, run);
                p = std::max(p, base);
            }
        }
        const size_t n = size_t(std::min<ptrdiff_t>(64, end - base));
        // With the byte after the block.
        need(base + n + 1);
        TBlockMasks m;
        if (n == 64)
            m = Unit::Masks(base);
        else
            MasksBytewise(base, n, m);
        sawZero |= m.zero;
        const uint64_t quoted = Unit::PrefixXor(m.quotes);
        // Tag by tag.
        enum class EIn : uint8_t { kText, kStartTag, kEndTag };
        EIn in = !carry.inTag ? EIn::kText : carry.inEndTag ? EIn::kEndTag : EIn::kStartTag;
        char quote = carry.inApostrophes ? '\'' : carry.inQuotes ? '"' : 0;
        bool skipped = false;
        for (;;) {
            const size_t at = p > base ? size_t(p - base) : 0;
            if (at >= n) break;
            const uint64_t from = ~uint64_t(0) << at;
            if (in == EIn::kText) {
                const uint64_t opens = m.opens & from;
                if (!opens) break;
                const char* const s = base + __builtin_ctzll(opens);
                if (size_t(s - text) > tellPast) tell(size_t(s - text));
                need(s + kLookAhead);
                const size_t left = size_t(end - s);
                // Start and end tags are told apart by their second byte
                // alone, before the rarer kinds are compared.
                if (left < 2 || (s[1] != '?' && s[1] != '!' && s[1] != '/')) {
                    // A start tag the text ends in still counts.
                    if (depth + 1 > maxDepth) return refuse();
                    in = EIn::kStartTag;
                    quote = 0;
                    tagOpen = s;
                    p = s + 1;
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
                    in = EIn::kEndTag;
                    p = s + 2;
                    continue;
                }
                // Instructions, comments and sections are skipped whole, up
                // to the first marker that ends them.
                const char* marker = nullptr;
                size_t markerFrom = 0;
                if (s[1] == '?') {
                    marker = "?>";
                    markerFrom = 2;
                } else if (left >= 4 && std::memcmp(s, "<!--", 4) == 0) {
                    marker = "-->";
                    markerFrom = 4;
                } else if (left >= 9 && std::memcmp(s, "<![CDATA[", 9) == 0) {
                    marker = "]]>";
                    markerFrom = 9;
                } else {
                    // Document type declarations have no use in projects, and
                    // the parser skips their internal subset by other rules
                    // than a scanner can follow reliably (quotes): refuse
                    // them, so that what is counted here is exactly what the
                    // parser nests.
                    return refuse();
                }
                const size_t markerLength = std::strlen(marker);
                // Searched in what has come, waiting for more only while it
                // is not found: a text's declaration opens it, and a wait for
                // the whole text there would keep the scan, and the pieces
                // after it, from following the read.
                const void* hit = nullptr;
                for (const char* searched = s + markerFrom;;) {
                    if (there - searched >= std::ptrdiff_t(markerLength))
                        hit = memmem(searched, size_t(there - searched), marker, markerLength);
                    if (hit || there == end) break;
                    // A marker may straddle what has come and what is to come.
                    searched = std::max(searched, there - (markerLength - 1));
                    need(there + kLookAhead);
                }
                const char* const past = hit ? static_cast<const char*>(hit) + markerLength : end;
                skippedZero = skippedZero || std::memchr(s, 0, size_t(past - s)) != nullptr;
                if (past == end) {
                    scan.zeroByte = sawZero || skippedZero;
                    return scan;
                }
                // The blocks go on from there.
                p = past;
                skipped = true;
                break;
            }
            if (in == EIn::kEndTag) {
                const uint64_t closes = m.closes & from;
                if (!closes) break;
                p = base + __builtin_ctzll(closes) + 1;
                in = EIn::kText;
                if (depth == 2) mayEndPiece(p);
                continue;
            }
            // In a start tag: its '>' lies past its quoted values. In double
            // quotes from p: an odd number of them from p on, which the
            // quotes of the whole block up to a bit and up to p tell.
            const char* close = nullptr;
            if (quote != '\'') {
                const uint64_t below = uint64_t(0) - (((quoted << 1) >> at) & 1);  // the bit below p's, none at 0
                const uint64_t within = quoted ^ below ^ (quote ? ~uint64_t(0) : 0);
                const uint64_t closes = m.closes & from & ~within;
                const uint64_t upTo = closes ? closes ^ (closes - 1) : ~uint64_t(0);
                if (!(m.apostrophes & from & upTo & ~within)) {
                    if (!closes) {
                        quote = (within >> 63) ? '"' : 0;
                        break;
                    }
                    close = base + __builtin_ctzll(closes);
                }
            }
            if (!close) {
                // A single quote outside double ones before the end: one
                // stop at a time.
                uint64_t stops = (m.closes | m.quotes | m.apostrophes) & from;
                for (; stops; stops &= stops - 1) {
                    const char* const stop = base + __builtin_ctzll(stops);
                    if (quote) {
                        if (*stop == quote) quote = 0;
                    } else if (*stop == '"' || *stop == '\'') {
                        quote = *stop;
                    } else {
                        close = stop;
                        break;
                    }
                }
                if (!close) break;
            }
            p = close + 1;
            in = EIn::kText;
            if (close[-1] != '/') {
                if (cutsWanted && depth == 1) {
                    cut = TXMLCut();
                    cut.elementBegin = size_t(tagOpen - text);
                    cut.contentBegin = size_t(p - text);
                    pieceStart = cut.contentBegin;
                    cutting = true;
                }
                ++depth;
            } else if (depth == 2) {
                mayEndPiece(p);
            }
        }
        carry.inTag = in != EIn::kText ? ~uint64_t(0) : 0;
        carry.inEndTag = in == EIn::kEndTag;
        carry.inQuotes = in == EIn::kStartTag && quote == '"' ? ~uint64_t(0) : 0;
        carry.inApostrophes = in == EIn::kStartTag && quote == '\'';
        wholeUntil = wholeBefore();
        base = skipped ? p : base + 64;
    }
    scan.zeroByte = sawZero || skippedZero;
    if (scan.withinDepth && !scan.zeroByte && ready) tell(SIZE_MAX);
    return scan;
}

using TScanner = TTextScan (*)(const char* text, size_t length, int maxDepth, size_t pieceBytes,
                               std::vector<TXMLCut>* cuts, const TXMLPieceReady& ready, const TXMLTextArrival& arrived);

template <typename Unit>
TTextScan ScanBy(const char* text, size_t length, int maxDepth, size_t pieceBytes, std::vector<TXMLCut>* cuts,
                 const TXMLPieceReady& ready, const TXMLTextArrival& arrived) {
    return arrived ? Scan<Unit, true>(text, length, maxDepth, pieceBytes, cuts, ready, arrived)
                   : Scan<Unit, false>(text, length, maxDepth, pieceBytes, cuts, ready, arrived);
}

TScanner Scanner(EXMLScanWay way) {
    switch (way) {
    case EXMLScanWay::kFastest:
#ifdef QM_SCAN_AVX2
        if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("popcnt") &&
            __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2"))
            return ScanBy<TAvx2Unit>;
#endif
        return ScanBy<TPortableUnit>;
    case EXMLScanWay::kPortable: return ScanBy<TPortableUnit>;
    case EXMLScanWay::kTagByTag: return ScanBy<TBytewiseUnit>;
    }
    return ScanBy<TBytewiseUnit>;
}

}  // namespace

TTextScan ScanXMLText(const char* text, size_t length, int maxDepth, size_t pieceBytes, std::vector<TXMLCut>* cuts,
                      const TXMLPieceReady& ready, const TXMLTextArrival& arrived) {
    static const TScanner scanner = Scanner(EXMLScanWay::kFastest);
    return scanner(text, length, maxDepth, pieceBytes, cuts, ready, arrived);
}

TTextScan ScanXMLTextWith(EXMLScanWay way, const char* text, size_t length, int maxDepth, size_t pieceBytes,
                          std::vector<TXMLCut>* cuts, const TXMLPieceReady& ready, const TXMLTextArrival& arrived) {
    return Scanner(way)(text, length, maxDepth, pieceBytes, cuts, ready, arrived);
}
