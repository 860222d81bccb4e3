/*
 * Finds offsets at which the content of the root's children can be split into pieces of at least a
 * given size. FindXMLPieces walks the text once from one '<' to the next and tracks nesting depth,
 * not names. A child of the root is reported only when at least one cut falls inside it. Markup
 * that the scan does not follow clears the cuts and gives false.
 */
#include "data/files/XMLPieces.h"

#include <cstring>

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Whether only whitespace stands between p and an end tag: no piece would
// follow a cut there.
bool BeforeEndTag(const char* p, const char* end) {
    while (p < end && IsSpace(*p))
        ++p;
    return end - p >= 2 && p[0] == '<' && p[1] == '/';
}

// Past the first marker at or after from, or end.
const char* SkipPast(const char* from, const char* end, const char* marker, size_t n) {
    // Jumps between occurrences of the marker's first byte. In "--->" the comparison with "-->"
    // fails at the first dash and succeeds at the second. A marker that never comes yields end,
    // which also stops the caller's scan.
    for (const char* q = from; q + n <= end; ++q) {
        q = static_cast<const char*>(std::memchr(q, marker[0], size_t(end - q)));
        if (!q || q + n > end)
            return end;
        if (std::memcmp(q, marker, n) == 0)
            return q + n;
    }
    return end;
}

}  // namespace

bool FindXMLPieces(const char* text, size_t length, size_t pieceBytes, std::vector<TXMLCut>& cuts) {
    cuts.clear();
    if (pieceBytes == 0)
        return false;
    const char* const begin = text;
    const char* const end = text + length;
    const char* p = text;
    int depth = 0;  // elements open before p
    TXMLCut cut;
    size_t pieceStart = 0;
    while (p < end) {
        p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
        if (!p)
            break;
        const size_t left = size_t(end - p);
        if (left >= 2 && p[1] == '?') {
            p = SkipPast(p + 2, end, "?>", 2);
            continue;
        }
        if (left >= 4 && std::memcmp(p, "<!--", 4) == 0) {
            // Searching starts behind the opening, so its own dashes cannot count as part of the
            // closing marker.
            p = SkipPast(p + 4, end, "-->", 3);
            continue;
        }
        if (left >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0) {
            p = SkipPast(p + 9, end, "]]>", 3);
            continue;
        }
        // Tested after comments and CDATA, which begin with the same two bytes. Any other
        // declaration, such as a DOCTYPE, ends the search without cuts.
        if (left >= 2 && p[1] == '!')
            return cuts.clear(), false;
        if (left >= 2 && p[1] == '/') {
            if (depth == 0)
                return cuts.clear(), false;
            if (depth == 2) {
                // The end of a child of the root.
                cut.contentEnd = size_t(p - begin);
                // The content end closes the last piece. A child without an earlier cut would be a
                // single piece, so it is left out.
                if (!cut.ends.empty()) {
                    cut.ends.push_back(cut.contentEnd);
                    cuts.push_back(cut);
                }
            }
            --depth;
            const char* close = static_cast<const char*>(std::memchr(p, '>', left));
            p = close ? close + 1 : end;
        } else {
            // A start tag: its end is the first '>' outside quotes.
            const char* q = p + 1;
            // A '>' inside an attribute value must not end the tag, as in <a b="x>y">.
            char quote = 0;
            for (; q < end; ++q) {
                if (quote) {
                    q = static_cast<const char*>(std::memchr(q, quote, size_t(end - q)));
                    if (!q) {
                        q = end;
                        break;
                    }
                    quote = 0;
                } else if (*q == '"' || *q == '\'') {
                    quote = *q;
                } else if (*q == '>') {
                    break;
                }
            }
            if (q >= end)
                break;
            // An element closed in its own start tag opens no level, so depth stays as it is.
            const bool empty = q[-1] == '/';
            if (depth == 1 && !empty) {
                cut = TXMLCut();
                cut.elementBegin = size_t(p - begin);
                cut.contentBegin = size_t(q + 1 - begin);
                pieceStart = cut.contentBegin;
            }
            if (!empty)
                ++depth;
            p = q + 1;
        }
        // After an element of a child of the root: a piece may end here.
        if (depth == 2 && p < end && IsSpace(*p) && size_t(p - begin) > pieceStart &&
            size_t(p - begin) - pieceStart >= pieceBytes && cut.contentBegin > 0 && !BeforeEndTag(p, end)) {
            // The cut falls on the whitespace byte, which belongs to neither piece. With content
            // from 100 and pieceBytes 50, an element ending at 160 gives the cut 160, and the next
            // piece starts at 161.
            cut.ends.push_back(size_t(p - begin));
            pieceStart = size_t(p - begin) + 1;
        }
    }
    return !cuts.empty();
}
