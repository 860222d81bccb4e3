#pragma once
// A maximal-free-rectangles packer: the used rectangles and a list of free
// rectangles that may overlap one another. Placement follows the bottom-left
// rule, a placement splits every free rectangle it overlaps, and no free
// rectangle inside another is ever kept. The atlas pages, the bitmap-font
// sheet compaction, the glyph atlas and particle images rely on exactly these
// tie-breaks, so keep them.

#include <cstdint>
#include <vector>

#include "base/Geometry.h"

class TRectPacker {
public:
    TRectPacker() = default;
    TRectPacker(int32_t width, int32_t height, bool allowRotation);

    void Init(int32_t width, int32_t height, bool allowRotation);
    // Nothing used, nothing free.
    void Clear();

    // The position for a width x height rectangle, turned when rotation wins;
    // (0, 0, 0, 0) when nothing fits. bestScore and bestX receive the winning
    // bottom edge and x.
    TRect FindPosition(int32_t width, int32_t height, int32_t& bestScore, int32_t& bestX) const;
    void PlaceRect(const TRect& rect);
    // True when free and placed overlap; the pieces of free left around
    // placed are appended to the free list.
    bool SplitFreeRect(const TRect& free, const TRect& placed);
    void PruneFreeRects();
    void ReleaseRect(const TRect& rect);

    int32_t width = 0;
    int32_t height = 0;
    bool allowRotation = false;
    std::vector<TRect> usedRects;
    std::vector<TRect> freeRects;
};

// out becomes a clipped to b; true when they overlap.
bool IntersectRect(TRect& out, const TRect& a, const TRect& b);
