/*
 * Turns a range with open, negative, inclusive or exclusive bounds into a start and a count, by
 * first rewriting both bounds as a zero-based start and an exclusive end.
 */
#include "orvek/runtime/TextSlices.h"

#include <algorithm>

namespace orvekrt {

TSliceBounds SliceOf(const OrvekRange& range, int64_t length, bool forAssign) {
    const bool hasStart = range.start != kOpenBound, hasEnd = range.end != kOpenBound;
    int64_t end = range.end, start = range.start;
    if (range.kind == 0 && hasEnd && end >= 0)
        end = end + 1;
    else if (range.kind == 1 && hasEnd && end < 0)
        end = end - 1;
    // With length 5, a start of -1 becomes -2 here and 4 below, the last element; an end of -1
    // becomes 5 for kind 0 and 4 for kind 1.
    if (hasStart && start < 0) start = start - 1;
    if (hasEnd && end < 0) end += length + 1;
    if (hasStart && start < 0) start += length + 1;

    TSliceBounds bounds;
    if (hasStart && hasEnd && end <= start) {
        bounds.failed = forAssign;
        return bounds;
    }
    if (!hasStart) {
        bounds.count = hasEnd ? std::clamp<int64_t>(end, 0, length) : length;
        return bounds;
    }
    if (start < 0 || start > length) {
        bounds.failed = true;
        return bounds;
    }
    bounds.start = start;
    bounds.count = hasEnd ? std::min(length - start, end - start) : length - start;
    return bounds;
}

}  // namespace orvekrt
