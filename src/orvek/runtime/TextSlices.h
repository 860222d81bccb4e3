#pragma once
// What the narrow and the wide text natives share: range slices, replacing
// every occurrence, trimming and splitting, on any string of units.
#include <cstdint>
#include <string>
#include <vector>

#include "orvek/runtime/ValueTypes.h"

namespace orvekrt {

struct TSliceBounds {
    int64_t start = 0;
    int64_t count = 0;
    bool failed = false;  // a start outside the text, or an empty range to assign
};

// The elements a range selects in a text of the given length. A negative
// bound counts from the end (-1 is the last element); an assignment
// (forAssign) to an empty selection between two given bounds fails.
TSliceBounds SliceOf(const OrvekRange& range, int64_t length, bool forAssign);

// Every occurrence replaced, searching on after each inserted replacement;
// an empty search gives the text unchanged.
template <typename S> S ReplaceEvery(S text, const S& search, const S& replacement) {
    if (search.empty()) return text;
    for (size_t at = text.find(search); at != S::npos; at = text.find(search, at + replacement.size()))
        text.replace(at, search.size(), replacement);
    return text;
}

// Tab, line feed, vertical tab, form feed, carriage return and space.
template <typename C> bool IsTrimmed(C c) { return c == 32 || (c >= 9 && c <= 13); }

template <typename S> S Trimmed(const S& text) {
    size_t first = 0, last = text.size();
    while (first < last && IsTrimmed(text[first])) ++first;
    while (last > first && IsTrimmed(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// The pieces between occurrences of the separator. The search goes on one
// unit after the start of each occurrence, so a longer separator leaves its
// remaining units at the front of the next piece; a text ending in the
// separator has no empty last piece; an empty text has no pieces.
template <typename S> std::vector<S> SplitPieces(const S& text, const S& separator) {
    std::vector<S> pieces;
    if (text.empty()) return pieces;
    if (separator.empty()) {
        pieces.assign(text.size(), S());
        return pieces;
    }
    size_t from = 0;
    while (from < text.size()) {
        const size_t at = text.find(separator, from);
        if (at == S::npos) {
            pieces.push_back(text.substr(from));
            break;
        }
        pieces.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    return pieces;
}

}  // namespace orvekrt
