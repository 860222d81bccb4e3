#include "game/scene/Triangulation.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

int64_t Cross(const TPoint& o, const TPoint& a, const TPoint& b) {
    return static_cast<int64_t>(a.x - o.x) * (b.y - o.y) - static_cast<int64_t>(a.y - o.y) * (b.x - o.x);
}

int Sign(int64_t v) { return (v > 0) - (v < 0); }

// Whether c lies on the closed segment a-b, given that the three are collinear.
bool OnSegment(const TPoint& a, const TPoint& b, const TPoint& c) {
    return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
           c.y <= std::max(a.y, b.y);
}

// Closed segments: touching and collinear overlap count.
bool ClosedSegmentsMeet(const TPoint& a, const TPoint& b, const TPoint& c, const TPoint& d) {
    const int o1 = Sign(Cross(a, b, c));
    const int o2 = Sign(Cross(a, b, d));
    const int o3 = Sign(Cross(c, d, a));
    const int o4 = Sign(Cross(c, d, b));
    if (o1 != o2 && o3 != o4) return true;
    return (o1 == 0 && OnSegment(a, b, c)) || (o2 == 0 && OnSegment(a, b, d)) || (o3 == 0 && OnSegment(c, d, a)) ||
           (o4 == 0 && OnSegment(c, d, b));
}

int64_t DoubledArea(const TPolygon& ring) {
    int64_t sum = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const TPoint& p = ring[i];
        const TPoint& q = ring[(i + 1) % ring.size()];
        sum += static_cast<int64_t>(p.x) * q.y - static_cast<int64_t>(q.x) * p.y;
    }
    return sum;
}

std::string PointText(const TPoint& p) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%d, %d)", p.x, p.y);
    return buffer;
}

struct TEdge {
    TPoint a, b;
    size_t ring, index;
};

// Simple rings that touch neither themselves nor each other, as the bridging
// and ear tests below assume.
bool CheckRings(const std::vector<const TPolygon*>& rings, std::string& error) {
    std::vector<TEdge> edges;
    std::vector<TPoint> points;
    for (size_t r = 0; r < rings.size(); ++r) {
        const TPolygon& ring = *rings[r];
        if (ring.size() < 3) {
            error = "a polygon has fewer than three points";
            return false;
        }
        for (size_t i = 0; i < ring.size(); ++i) {
            edges.push_back({ring[i], ring[(i + 1) % ring.size()], r, i});
            points.push_back(ring[i]);
        }
    }
    std::sort(points.begin(), points.end(),
              [](const TPoint& p, const TPoint& q) { return p.x != q.x ? p.x < q.x : p.y < q.y; });
    for (size_t i = 1; i < points.size(); ++i) {
        if (points[i] == points[i - 1]) {
            error = "repeated point " + PointText(points[i]);
            return false;
        }
    }
    for (size_t i = 0; i < edges.size(); ++i) {
        for (size_t j = i + 1; j < edges.size(); ++j) {
            const TEdge& e = edges[i];
            const TEdge& f = edges[j];
            const size_t n = rings[e.ring]->size();
            const bool adjacent = e.ring == f.ring && ((e.index + 1) % n == f.index || (f.index + 1) % n == e.index);
            if (adjacent) {
                // Neighbours share one end; they must not fold back onto each other.
                const TPoint& shared = (e.b == f.a) ? e.b : e.a;
                const TPoint& e2 = (e.a == shared) ? e.b : e.a;
                const TPoint& f2 = (f.a == shared) ? f.b : f.a;
                if (Cross(shared, e2, f2) == 0 && (OnSegment(shared, e2, f2) || OnSegment(shared, f2, e2))) {
                    error = "edges overlap at " + PointText(shared);
                    return false;
                }
                continue;
            }
            if (ClosedSegmentsMeet(e.a, e.b, f.a, f.b)) {
                error = "edges " + PointText(e.a) + "-" + PointText(e.b) + " and " + PointText(f.a) + "-" +
                        PointText(f.b) + " cross";
                return false;
            }
        }
    }
    return true;
}

// Whether direction d from vertex v points into the polygon (counter-clockwise
// ring) between its neighbours p and n.
bool InsideWedge(const TPoint& p, const TPoint& v, const TPoint& n, const TPoint& target) {
    const bool leftOfOut = Cross(v, n, target) > 0;
    const bool leftOfIn = Cross(p, v, target) > 0;
    return Cross(p, v, n) >= 0 ? (leftOfOut && leftOfIn) : (leftOfOut || leftOfIn);
}

// Whether the segment m-v meets an edge other than at the shared end points
// or runs along an edge that starts at one of them.
bool BridgeBlocked(const TPoint& m, const TPoint& v, const TPoint& a, const TPoint& b) {
    const bool sharesM = (a == m || b == m);
    const bool sharesV = (a == v || b == v);
    if (sharesM || sharesV) {
        if (sharesM && sharesV) return true;  // the bridge would lie on an edge
        const TPoint& shared = sharesM ? m : v;
        const TPoint& other = (a == shared) ? b : a;
        const TPoint& far = sharesM ? v : m;
        return Cross(shared, far, other) == 0 && OnSegment(shared, far, other);
    }
    return ClosedSegmentsMeet(m, v, a, b);
}

bool BridgeIsClear(const TPoint& m, const TPoint& v, const TPolygon& merged,
                   const std::vector<const TPolygon*>& pending) {
    for (size_t i = 0; i < merged.size(); ++i)
        if (BridgeBlocked(m, v, merged[i], merged[(i + 1) % merged.size()])) return false;
    for (const TPolygon* hole : pending)
        for (size_t i = 0; i < hole->size(); ++i)
            if (BridgeBlocked(m, v, (*hole)[i], (*hole)[(i + 1) % hole->size()])) return false;
    return true;
}

// Joins one hole into the merged ring through a channel of zero width from its
// right-most vertex to the nearest vertex of the ring that it can see.
bool BridgeHole(TPolygon& merged, const TPolygon& hole, const std::vector<const TPolygon*>& pending) {
    size_t mi = 0;
    for (size_t i = 1; i < hole.size(); ++i)
        if (hole[i].x > hole[mi].x) mi = i;
    const TPoint m = hole[mi];
    std::vector<size_t> order(merged.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto dist = [&](size_t i) {
        const int64_t dx = merged[i].x - m.x, dy = merged[i].y - m.y;
        return dx * dx + dy * dy;
    };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return dist(a) < dist(b); });
    for (size_t vi : order) {
        const TPoint v = merged[vi];
        const TPoint& p = merged[(vi + merged.size() - 1) % merged.size()];
        const TPoint& n = merged[(vi + 1) % merged.size()];
        if (!InsideWedge(p, v, n, m)) continue;
        if (!BridgeIsClear(m, v, merged, pending)) continue;
        TPolygon joined;
        joined.reserve(merged.size() + hole.size() + 2);
        joined.insert(joined.end(), merged.begin(), merged.begin() + static_cast<std::ptrdiff_t>(vi) + 1);
        for (size_t k = 0; k <= hole.size(); ++k) joined.push_back(hole[(mi + k) % hole.size()]);
        joined.push_back(v);
        joined.insert(joined.end(), merged.begin() + static_cast<std::ptrdiff_t>(vi) + 1, merged.end());
        merged = std::move(joined);
        return true;
    }
    return false;
}

bool InsideOrOnTriangle(const TPoint& a, const TPoint& b, const TPoint& c, const TPoint& p) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

TTriangleVertex Vertex(const TPoint& p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }

bool ClipEars(const TPolygon& ring, std::vector<TTriangleCorners>& out) {
    const size_t count = ring.size();
    std::vector<size_t> prev(count), next(count);
    for (size_t i = 0; i < count; ++i) {
        prev[i] = (i + count - 1) % count;
        next[i] = (i + 1) % count;
    }
    size_t left = count;
    size_t current = 0;
    size_t sinceLastEar = 0;
    while (left > 3) {
        if (sinceLastEar > left) return false;
        const size_t p = prev[current], n = next[current];
        const TPoint &a = ring[p], &b = ring[current], &c = ring[n];
        const int64_t turn = Cross(a, b, c);
        bool ear = false;
        bool drop = false;
        if (turn == 0) {
            // A straight vertex (or a channel's end) adds no area.
            drop = true;
        } else if (turn > 0) {
            ear = true;
            for (size_t k = next[n]; k != p; k = next[k]) {
                const TPoint& q = ring[k];
                if (q == a || q == b || q == c) continue;
                if (InsideOrOnTriangle(a, b, c, q)) {
                    ear = false;
                    break;
                }
            }
        }
        if (ear || drop) {
            if (ear) out.push_back({Vertex(a), Vertex(b), Vertex(c)});
            next[p] = n;
            prev[n] = p;
            --left;
            current = p;
            sinceLastEar = 0;
        } else {
            current = n;
            ++sinceLastEar;
        }
    }
    const size_t p = prev[current], n = next[current];
    if (Cross(ring[p], ring[current], ring[n]) > 0)
        out.push_back({Vertex(ring[p]), Vertex(ring[current]), Vertex(ring[n])});
    return true;
}

}  // namespace

bool TriangulateWithHoles(const TPolygon& outline, const std::vector<const TPolygon*>& holes,
                          std::vector<TTriangleCorners>& out, std::string& error) {
    std::vector<const TPolygon*> rings{&outline};
    rings.insert(rings.end(), holes.begin(), holes.end());
    if (!CheckRings(rings, error)) return false;

    TPolygon merged = outline;
    if (DoubledArea(merged) < 0) std::reverse(merged.begin(), merged.end());
    std::vector<TPolygon> pendingHoles;
    for (const TPolygon* hole : holes) {
        pendingHoles.push_back(*hole);
        if (DoubledArea(pendingHoles.back()) > 0) std::reverse(pendingHoles.back().begin(), pendingHoles.back().end());
    }
    // Right-most holes first: their bridges are the shortest; a hole that sees
    // no vertex yet waits until its neighbours have joined the ring.
    std::stable_sort(pendingHoles.begin(), pendingHoles.end(), [](const TPolygon& a, const TPolygon& b) {
        auto maxX = [](const TPolygon& p) {
            int32_t x = p[0].x;
            for (const TPoint& q : p) x = std::max(x, q.x);
            return x;
        };
        return maxX(a) > maxX(b);
    });
    while (!pendingHoles.empty()) {
        bool joined = false;
        for (size_t h = 0; h < pendingHoles.size(); ++h) {
            std::vector<const TPolygon*> others;
            for (size_t k = 0; k < pendingHoles.size(); ++k)
                if (k != h) others.push_back(&pendingHoles[k]);
            if (BridgeHole(merged, pendingHoles[h], others)) {
                pendingHoles.erase(pendingHoles.begin() + static_cast<std::ptrdiff_t>(h));
                joined = true;
                break;
            }
        }
        if (!joined) {
            error = "a hole lies outside its outline";
            return false;
        }
    }
    if (!ClipEars(merged, out)) {
        error = "the outline could not be cut into triangles";
        return false;
    }
    return true;
}
