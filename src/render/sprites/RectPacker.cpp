/*
 * Packs rectangles into one page by tracking the free area as maximal rectangles that may overlap.
 * FindPosition only searches; PlaceRect then takes the chosen area, splits the free rectangles it
 * overlaps through SplitFreeRect and prunes the pieces. ReleaseRect gives an area back by merging
 * it with the free rectangles connected to it. The order of the free list matters, because it
 * decides full ties in the search.
 */
#include "render/sprites/RectPacker.h"

#include <climits>

namespace {

bool Inside(const TRect& a, const TRect& b) {
    return a.x >= b.x && a.y >= b.y && a.x + a.width <= b.x + b.width && a.y + a.height <= b.y + b.height;
}

// Closed areas: overlapping, sharing an edge or only a corner.
bool Touch(const TRect& a, const TRect& b) {
    // Using <= counts a shared edge or corner: (0,0,10,10) and (10,10,5,5) touch. ReleaseRect
    // needs this, since Merge joins rectangles that only share an edge.
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

// Equal rectangles keep the later one.
void Prune(std::vector<TRect>& rects) {
    for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size(); ++j) {
            if (Inside(rects[i], rects[j])) {
                rects.erase(rects.begin() + std::ptrdiff_t(i));
                // At index 0 this wraps the unsigned value and the loop's ++i brings it back to 0,
                // so the element that moved into the gap is looked at next.
                --i;
                break;
            }
            if (Inside(rects[j], rects[i])) {
                rects.erase(rects.begin() + std::ptrdiff_t(j));
                --j;
            }
        }
    }
}

// One merge of q against p; true when q grew.
bool Merge(TRect& q, const TRect& p) {
    const int32_t qRight = q.x + q.width, qBottom = q.y + q.height;
    const int32_t pRight = p.x + p.width, pBottom = p.y + p.height;
    // q lies within p's horizontal span, so it can grow through p's full height and still cover
    // only free area. For q (0,10,5,5) and p (0,0,10,10) the result is (0,0,5,15). p itself stays
    // unchanged; Prune drops it later if q has come to cover it.
    if (q.x >= p.x && qRight <= pRight) {
        if (q.y == pBottom) {
            q = TRect(q.x, p.y, q.width, qBottom - p.y);
            return true;
        }
        if (qBottom == p.y) {
            q = TRect(q.x, q.y, q.width, pBottom - q.y);
            return true;
        }
    }
    if (q.y >= p.y && qBottom <= pBottom) {
        if (q.x == pRight) {
            q = TRect(p.x, q.y, qRight - p.x, q.height);
            return true;
        }
        if (qRight == p.x) {
            q = TRect(q.x, q.y, pRight - q.x, q.height);
            return true;
        }
    }
    return false;
}

}  // namespace

TRectPacker::TRectPacker(int32_t w, int32_t h, bool rotation) { Init(w, h, rotation); }

void TRectPacker::Init(int32_t w, int32_t h, bool rotation) {
    width = w;
    height = h;
    allowRotation = rotation;
    usedRects.clear();
    freeRects.clear();
    freeRects.emplace_back(0, 0, w, h);
}

// The page size stays, but nothing fits until Init sets up a free rectangle again.
void TRectPacker::Clear() {
    usedRects.clear();
    freeRects.clear();
}

TRect TRectPacker::FindPosition(int32_t w, int32_t h, int32_t& bestScore, int32_t& bestX) const {
    TRect result;
    bestScore = INT_MAX;
    bestX = INT_MAX;
    auto consider = [&](const TRect& f, int32_t cw, int32_t ch) {
        // The score is the bottom edge the rectangle would get; the smallest wins and x breaks
        // ties. The strict comparisons let the earlier free rectangle, and the unturned shape, win
        // a full tie.
        const int32_t score = f.y + ch;
        if (score < bestScore || (score == bestScore && f.x < bestX)) {
            result = TRect(f.x, f.y, cw, ch);
            bestScore = score;
            bestX = f.x;
        }
    };
    for (const TRect& f : freeRects) {
        if (f.width >= w && f.height >= h) consider(f, w, h);
        // A 10x30 request turned to 30x10 at y 0 scores 10 instead of 30 and wins.
        if (allowRotation && f.width >= h && f.height >= w) consider(f, h, w);
    }
    return result;
}

void TRectPacker::PlaceRect(const TRect& rect) {
    // Counts only the rectangles present at the start; the pieces appended behind them lie outside
    // rect and need no split.
    size_t n = freeRects.size();
    for (size_t k = 0; k < n; ++k) {
        // Copied: the split appends to the list it reads from.
        const TRect free = freeRects[k];
        if (SplitFreeRect(free, rect)) {
            freeRects.erase(freeRects.begin() + std::ptrdiff_t(k));
            --k;
            --n;
        }
    }
    PruneFreeRects();
    usedRects.push_back(rect);
}

bool TRectPacker::SplitFreeRect(const TRect& f, const TRect& u) {
    const int32_t fRight = f.x + f.width, fBottom = f.y + f.height;
    const int32_t uRight = u.x + u.width, uBottom = u.y + u.height;
    if (u.x >= fRight || uRight <= f.x || u.y >= fBottom || uBottom <= f.y) return false;
    // Each piece spans the full width or height of f, so pieces can overlap: f (0,0,100,100) with
    // u (0,0,30,20) leaves (0,20,100,80) and (30,0,70,100).
    if (u.y > f.y) freeRects.emplace_back(f.x, f.y, f.width, u.y - f.y);
    if (uBottom < fBottom) freeRects.emplace_back(f.x, uBottom, f.width, fBottom - uBottom);
    if (u.x > f.x && u.x < fRight) freeRects.emplace_back(f.x, f.y, u.x - f.x, f.height);
    if (uRight < fRight) freeRects.emplace_back(uRight, f.y, fRight - uRight, f.height);
    return true;
}

void TRectPacker::PruneFreeRects() { Prune(freeRects); }

void TRectPacker::ReleaseRect(const TRect& rect) {
    if (usedRects.empty()) return;
    for (auto it = usedRects.begin(); it != usedRects.end(); ++it) {
        if (*it == rect) {
            usedRects.erase(it);
            break;
        }
    }
    // Pairwise merging cannot always rebuild the whole area from fragments
    // (four pieces around a centre never merge), so a packer with nothing
    // left in use starts over with the one free rectangle.
    if (usedRects.empty()) {
        freeRects.assign(1, TRect(0, 0, width, height));
        return;
    }
    std::vector<TRect> work;
    auto gather = [&](const TRect& around) {
        bool moved = false;
        for (size_t i = 0; i < freeRects.size();) {
            if (Touch(freeRects[i], around)) {
                work.push_back(freeRects[i]);
                freeRects.erase(freeRects.begin() + std::ptrdiff_t(i));
                moved = true;
            } else {
                ++i;
            }
        }
        return moved;
    };
    gather(rect);
    for (bool moved = true; moved;) {
        moved = false;
        for (size_t q = 0; q < work.size(); ++q) {
            // A copy, because gather appends to work and may move its storage.
            const TRect around = work[q];
            if (gather(around)) moved = true;
        }
    }
    work.push_back(rect);
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t q = 0; q < work.size(); ++q)
            for (size_t p = 0; p < work.size(); ++p)
                if (q != p && Merge(work[q], work[p])) merged = true;
    }
    // The rectangles still in freeRects touch nothing in work, so neither group can contain a
    // member of the other and pruning work alone is enough.
    Prune(work);
    freeRects.insert(freeRects.end(), work.begin(), work.end());
}

bool IntersectRect(TRect& out, const TRect& a, const TRect& b) {
    out = a;
    out.Intersect(b);
    return a.Intersects(b);
}
