#include "data/files/XMLScan.h"

#include <string.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>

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

// The positions of the bytes the scan stops at ('<', '>', quotes and zero)
// in the 64 bytes from a point, as bits, taken one at a time in order.
class TStopBytes {
public:
    TStopBytes(const char* from, const char* end) : fEnd(end) { Load(from); }

    // The next stop byte, end when there is none.
    const char* Next() {
        while (fMask == 0) {
            if (fEnd - fBlock <= 64) return fEnd;
            Load(fBlock + 64);
        }
        const char* at = fBlock + __builtin_ctzll(fMask);
        fMask &= fMask - 1;
        return at;
    }
    // Goes on from a later point, leaving out the stops before it.
    void SkipTo(const char* from) { Load(from); }
    // More of the text is there to read.
    void Extend(const char* end) {
        const ptrdiff_t had = fEnd - fBlock;
        fEnd = end;
        if (had >= 64) return;
        const uint64_t untaken = fMask;
        Load(fBlock);
        // Of the bytes there before, only the stops not taken yet count.
        fMask = (fMask & ~((uint64_t(1) << had) - 1)) | untaken;
    }

    // Right after the '<' of a start tag: the '>' that ends the tag, found
    // past the double-quoted values in it 64 bytes at a time, with the stops
    // up to it taken. Null, the stops left as they were, when a single quote
    // or a zero byte comes first or the text ends in the tag: the scan takes
    // those stops one at a time.
    const char* StartTagEnd() {
        const char* const block = fBlock;
        const uint64_t mask = fMask;
        uint64_t quoted = 0;  // all ones while in quotes at the start of the block
        for (;;) {
            const uint64_t within = PrefixXor(fQuotes & fMask) ^ quoted;
            const uint64_t close = fCloses & fMask & ~within;
            const uint64_t upTo = close ? close ^ (close - 1) : ~uint64_t(0);
            if ((fOthers & fMask & upTo) != 0) break;
            if (close) {
                fMask &= ~upTo;
                return fBlock + __builtin_ctzll(close);
            }
            quoted = (within >> 63) ? ~uint64_t(0) : 0;
            if (fEnd - fBlock <= 64) break;
            Load(fBlock + 64);
        }
        if (fBlock != block) Load(block);
        fMask = mask;
        return nullptr;
    }

private:
    // Bit i is set when an odd number of bits up to i are.
    static uint64_t PrefixXor(uint64_t x) {
        x ^= x << 1;
        x ^= x << 2;
        x ^= x << 4;
        x ^= x << 8;
        x ^= x << 16;
        x ^= x << 32;
        return x;
    }

    void Load(const char* from) {
        fBlock = from;
        uint64_t opens = 0;
        fCloses = fQuotes = fOthers = 0;
        if (fEnd - from >= 64)
            Masks64(from, opens);
        else
            MasksBytewise(from, fEnd, opens);
        fMask = opens | fCloses | fQuotes | fOthers;
    }
    // For a short last block, and where SSE2 is missing.
    void MasksBytewise(const char* from, const char* end, uint64_t& opens) {
        for (const char* p = from; p < end; ++p) {
            const uint64_t bit = uint64_t(1) << (p - from);
            switch (*p) {
            case '<': opens |= bit; break;
            case '>': fCloses |= bit; break;
            case '"': fQuotes |= bit; break;
            case '\'':
            case 0: fOthers |= bit; break;
            default: break;
            }
        }
    }
    void Masks64(const char* p, uint64_t& opens) {
#ifdef __SSE2__
        const __m128i open = _mm_set1_epi8('<');
        const __m128i close = _mm_set1_epi8('>');
        const __m128i dquote = _mm_set1_epi8('"');
        const __m128i squote = _mm_set1_epi8('\'');
        const __m128i zero = _mm_setzero_si128();
        for (int i = 0; i < 4; ++i) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            const int shift = 16 * i;
            opens |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(b, open)))) << shift;
            fCloses |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(b, close)))) << shift;
            fQuotes |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(b, dquote)))) << shift;
            fOthers |=
                uint64_t(uint32_t(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(b, squote), _mm_cmpeq_epi8(b, zero)))))
                << shift;
        }
#else
        MasksBytewise(p, p + 64, opens);
#endif
    }

    const char* fEnd;
    const char* fBlock = nullptr;
    uint64_t fMask = 0;  // the stops not taken yet
    // Of the whole block: '>', '"', and single quotes with zero bytes.
    uint64_t fCloses = 0;
    uint64_t fQuotes = 0;
    uint64_t fOthers = 0;
};

}  // namespace

// One pass over the text for both the zero byte check and the depth check:
// a large text does not fit in the caches, and each pass reads it from
// memory again. A zero byte counts as any other byte in the depth check.
TTextScan ScanXMLText(const char* text, size_t length, int maxDepth, size_t pieceBytes, std::vector<TXMLCut>* cuts,
                      const TXMLPieceReady& ready, const TXMLTextArrival& arrived) {
    TTextScan scan;
    const char* const end = text + length;
    // The bytes there to read, and a wait for those up to a point.
    const char* there = arrived ? text + arrived(std::min(length, kLookAhead)) : end;
    TStopBytes stops(text, there);
    auto need = [&](const char* upTo) {
        if (upTo <= there || there == end) return;
        there = text + arrived(std::min(length, size_t(upTo - text)));
        stops.Extend(there);
    };
    if (cuts) cuts->clear();
    // The child of the root being cut, and where its current piece began.
    TXMLCut cut;
    bool cutting = false;
    size_t pieceStart = 0;
    const char* tagStart = text;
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
    // A refusal ends the depth check; a zero byte may still lie further on.
    auto refuse = [&](const char* from) {
        need(end);
        scan.withinDepth = false;
        if (cuts) cuts->clear();
        scan.zeroByte = scan.zeroByte || std::memchr(from, 0, size_t(end - from)) != nullptr;
        return scan;
    };
    int depth = 0;
    // The '>' of a start tag; false when the element nests too deep.
    auto closeStartTag = [&](const char* s) {
        if (depth + 1 > maxDepth) return false;
        if (s[-1] != '/') {
            if (cuts && depth == 1 && pieceBytes > 0) {
                cut = TXMLCut();
                cut.elementBegin = size_t(tagStart - text);
                cut.contentBegin = size_t(s + 1 - text);
                pieceStart = cut.contentBegin;
                cutting = true;
            }
            ++depth;
        } else if (depth == 2) {
            mayEndPiece(s + 1);
        }
        return true;
    };
    enum class EState { kText, kStartTag, kQuote, kEndTag } state = EState::kText;
    char quote = 0;
    for (;;) {
        const char* const s = stops.Next();
        if (s == there) {
            if (there == end) break;
            need(there + 1);
            continue;
        }
        if (size_t(s - text) > tellPast) tell(size_t(s - text));
        const char c = *s;
        if (c == 0) {
            scan.zeroByte = true;
            continue;
        }
        switch (state) {
        case EState::kText: {
            if (c != '<') break;
            need(s + kLookAhead);
            const size_t left = size_t(end - s);
            // Start and end tags are told apart by their second byte alone,
            // before the rarer kinds are compared.
            if (left < 2 || (s[1] != '?' && s[1] != '!' && s[1] != '/')) {
                tagStart = s;
                if (const char* close = stops.StartTagEnd()) {
                    if (!closeStartTag(close)) return refuse(close);
                } else {
                    state = EState::kStartTag;
                }
                break;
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
                state = EState::kEndTag;
                break;
            }
            // Instructions, comments and sections are skipped whole, up to
            // the first marker that ends them.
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
            } else if (left >= 2 && s[1] == '!') {
                // Document type declarations have no use in projects, and
                // the parser skips their internal subset by other rules than
                // a scanner can follow reliably (quotes): refuse them, so
                // that what is counted here is exactly what the parser nests.
                return refuse(s);
            }
            const size_t n = std::strlen(marker);
            need(end);
            const void* hit = memmem(s + from, size_t(end - s) - from, marker, n);
            const char* past = hit ? static_cast<const char*>(hit) + n : end;
            if (std::memchr(s, 0, size_t(past - s))) scan.zeroByte = true;
            if (past == end) return scan;
            stops.SkipTo(past);
            break;
        }
        case EState::kStartTag:
            if (c == '"' || c == '\'') {
                quote = c;
                state = EState::kQuote;
            } else if (c == '>') {
                if (!closeStartTag(s)) return refuse(s);
                state = EState::kText;
            }
            break;
        case EState::kQuote:
            if (c == quote) state = EState::kStartTag;
            break;
        case EState::kEndTag:
            if (c == '>') {
                if (depth == 2) mayEndPiece(s + 1);
                state = EState::kText;
            }
            break;
        }
    }
    // A start tag the text ends in still counts.
    if ((state == EState::kStartTag || state == EState::kQuote) && depth + 1 > maxDepth) {
        scan.withinDepth = false;
        if (cuts) cuts->clear();
    }
    if (scan.withinDepth && !scan.zeroByte && ready) tell(SIZE_MAX);
    return scan;
}
