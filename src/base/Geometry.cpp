#include "base/Geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/FastMath.h"

namespace {

// Even-odd crossing test against one ring in exact integer arithmetic. An
// edge counts when it straddles the horizontal line through p with the
// half-open rule (one end strictly below, the other at or above), so a vertex
// or a horizontal edge level with p is counted once or not at all, never
// twice. Sets onBorder when p lies on an edge.
bool RingContains(const TPoint& p, const TPolygon& ring, bool& onBorder) {
    const size_t n = ring.size();
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const TPoint& a = ring[j];
        const TPoint& b = ring[i];
        const int64_t ax = int64_t(a.x) - p.x, ay = int64_t(a.y) - p.y;
        const int64_t bx = int64_t(b.x) - p.x, by = int64_t(b.y) - p.y;
        if ((ay > 0) == (by > 0)) {
            // No straddle; p can still lie on the edge when level with an end.
            if ((ay == 0 || by == 0) && std::min(ax, bx) <= 0 && std::max(ax, bx) >= 0 && std::min(ay, by) <= 0 &&
                std::max(ay, by) >= 0) {
                const __int128 cross = __int128(ax) * by - __int128(ay) * bx;
                if (cross == 0) onBorder = true;
            }
            continue;
        }
        // The crossing lies right of p when cross and (by - ay) share a sign.
        const __int128 cross = __int128(ax) * by - __int128(ay) * bx;
        if (cross == 0) {
            onBorder = true;
            continue;
        }
        if ((cross > 0) == (by > ay)) inside = !inside;
    }
    return inside;
}

int Sign(int64_t v) { return (v > 0) - (v < 0); }

// Sign of the cross product; 64-bit so that large coordinates cannot wrap and
// flip the answer.
int Orientation(const TPoint& p, const TPoint& q, const TPoint& r) {
    const int64_t v =
        int64_t(r.x - int64_t(p.x)) * (int64_t(q.y) - p.y) - int64_t(r.y - int64_t(p.y)) * (int64_t(q.x) - p.x);
    return Sign(v);
}

}  // namespace

TPoint& TPoint::operator*=(float f) {
    x = SaturateToInt32(static_cast<float>(x) * f);
    y = SaturateToInt32(static_cast<float>(y) * f);
    return *this;
}

TPoint& TPoint::operator/=(float f) {
    x = SaturateToInt32(static_cast<float>(x) / f);
    y = SaturateToInt32(static_cast<float>(y) / f);
    return *this;
}

void TRect::Intersect(const TRect& o) {
    const int32_t nx = std::max(x, o.x);
    const int32_t ny = std::max(y, o.y);
    const int32_t nw = std::min(x + width, o.x + o.width) - nx;
    const int32_t nh = std::min(y + height, o.y + o.height) - ny;
    x = nx;
    y = ny;
    if (nw <= 0 || nh <= 0) {
        width = 0;
        height = 0;
    } else {
        width = nw;
        height = nh;
    }
}

void TRect::Normalize() {
    if (height < 0) {
        y += height;
        height = -height;
    }
    if (width < 0) {
        x += width;
        width = -width;
    }
}

bool SplitPolygons(std::span<const TPoint> flat, TPolygonList& out) {
    out.clear();
    bool open = false;
    for (const TPoint& p : flat) {
        if (p == kPolygonSeparator) {
            open = false;
            continue;
        }
        if (!open) {
            out.emplace_back();
            open = true;
        }
        out.back().push_back(p);
    }
    for (const TPolygon& poly : out)
        if (poly.size() < 3) return false;
    return true;
}

TRect PolygonsBoundingRect(const TPolygonList& polygons) {
    bool any = false;
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const TPolygon& poly : polygons) {
        for (const TPoint& p : poly) {
            if (!any) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                any = true;
                continue;
            }
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    if (!any) return TRect();
    return TRect(minX, minY, maxX - minX + 1, maxY - minY + 1);
}

bool PointInPolygons(const TPoint& p, const TPolygonList& polygons) {
    bool onBorder = false;
    bool inside = false;
    for (const TPolygon& poly : polygons)
        if (poly.size() >= 3 && RingContains(p, poly, onBorder)) inside = !inside;
    return inside && !onBorder;
}

bool PointInPolygon(const TPoint& p, const TPolygon& polygon) {
    if (polygon.size() < 3) return false;
    bool onBorder = false;
    return RingContains(p, polygon, onBorder) && !onBorder;
}

bool SegmentsIntersect(const TPoint& a, const TPoint& b, const TPoint& c, const TPoint& d) {
    return Orientation(a, b, c) != Orientation(a, b, d) && Orientation(c, d, a) != Orientation(c, d, b);
}

bool SegmentCrossesPolygons(const TPoint& a, const TPoint& b, const TPolygonList& polygons) {
    for (const TPolygon& poly : polygons) {
        if (poly.empty()) continue;
        if (SegmentsIntersect(a, b, poly.front(), poly.back())) return true;
        for (size_t i = 0; i + 1 < poly.size(); ++i)
            if (SegmentsIntersect(a, b, poly[i + 1], poly[i])) return true;
    }
    return false;
}

int VectorAngle(float dx, float dy) {
    if (dx == 0.0f) return dy < 0.0f ? 90 : 270;
    // Single-precision arctangent: atan(1) in double lands a hair below 45
    // degrees and would truncate to 44.
    const float rad = std::atan(-dy / dx);
    int angle = SaturateToInt32(static_cast<double>(rad) * 57.29577950560105);
    if (dy < 0.0f && dx < 0.0f) angle += 180;
    if (dy >= 0.0f && dx > 0.0f) angle += 360;
    if (dy >= 0.0f && dx < 0.0f) angle += 180;
    return angle % 360;
}

bool TTriangle::Contains(const TPoint& p) {
    const TTriangleVertex& A = *a;
    const TTriangleVertex& B = *b;
    const TTriangleVertex& C = *c;
    if (!areaKnown) {
        const double term = (C.x - B.x) * A.y - B.y * C.x + (B.y - C.y) * A.x + C.y * B.x;
        area = 0.5 * SaturateToInt32(term);
        areaKnown = true;
    }
    if (area == 0) return false;
    const double k = 1.0 / (2.0 * area);
    const double px = p.x, py = p.y;
    const double s = (C.x * A.y - A.x * C.y + (C.y - A.y) * px + (A.x - C.x) * py) * k;
    if (!(s >= 0)) return false;
    const double t = (A.x * B.y - B.x * A.y + (A.y - B.y) * px + (B.x - A.x) * py) * k;
    if (!(t >= 0)) return false;
    return 1.0 - s - t >= 0;
}
