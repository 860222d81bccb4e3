#include "game/scene/Triangulation.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

// Exact for coordinates within +-1e9 (the way system clamps its border).
int64_t Cross(const TPoint& o, const TPoint& a, const TPoint& b) {
    return (int64_t(a.x) - o.x) * (int64_t(b.y) - o.y) - (int64_t(a.y) - o.y) * (int64_t(b.x) - o.x);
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

// Joins one hole into the merged ring through a channel of zero width from
// one of its vertices (right-most first) to the nearest vertex of the ring
// that it can see. The channel must leave both ends into the walkable side
// and touch no edge of the ring, the hole itself or the holes still waiting.
bool BridgeHole(TPolygon& merged, const TPolygon& hole, const std::vector<const TPolygon*>& pending) {
    std::vector<size_t> holeOrder(hole.size());
    for (size_t i = 0; i < holeOrder.size(); ++i) holeOrder[i] = i;
    std::stable_sort(holeOrder.begin(), holeOrder.end(), [&](size_t a, size_t b) { return hole[a].x > hole[b].x; });
    std::vector<const TPolygon*> blockers = pending;
    blockers.push_back(&hole);
    std::vector<size_t> order(merged.size());
    for (size_t mi : holeOrder) {
        const TPoint m = hole[mi];
        const TPoint& mp = hole[(mi + hole.size() - 1) % hole.size()];
        const TPoint& mn = hole[(mi + 1) % hole.size()];
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        auto dist = [&](size_t i) {
            const int64_t dx = int64_t(merged[i].x) - m.x, dy = int64_t(merged[i].y) - m.y;
            return dx * dx + dy * dy;
        };
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return dist(a) < dist(b); });
        for (size_t vi : order) {
            const TPoint v = merged[vi];
            const TPoint& p = merged[(vi + merged.size() - 1) % merged.size()];
            const TPoint& n = merged[(vi + 1) % merged.size()];
            if (!InsideWedge(p, v, n, m) || !InsideWedge(mp, m, mn, v)) continue;
            if (!BridgeIsClear(m, v, merged, blockers)) continue;
            TPolygon joined;
            joined.reserve(merged.size() + hole.size() + 2);
            joined.insert(joined.end(), merged.begin(), merged.begin() + static_cast<std::ptrdiff_t>(vi) + 1);
            for (size_t k = 0; k <= hole.size(); ++k) joined.push_back(hole[(mi + k) % hole.size()]);
            joined.push_back(v);
            joined.insert(joined.end(), merged.begin() + static_cast<std::ptrdiff_t>(vi) + 1, merged.end());
            merged = std::move(joined);
            return true;
        }
    }
    return false;
}

// Whether segment q-r meets the open interior of the counter-clockwise
// triangle a, b, c. They are apart exactly when the line through a side of
// either leaves the other on its far side or on the line: touching the
// triangle from outside, or running along a side, is apart.
bool EntersTriangle(const TPoint& a, const TPoint& b, const TPoint& c, const TPoint& q, const TPoint& r) {
    const TPoint* corners[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i)
        if (Cross(*corners[i], *corners[(i + 1) % 3], q) <= 0 && Cross(*corners[i], *corners[(i + 1) % 3], r) <= 0)
            return false;
    if (q == r) return true;
    const int64_t sa = Cross(q, r, a), sb = Cross(q, r, b), sc = Cross(q, r, c);
    return !((sa >= 0 && sb >= 0 && sc >= 0) || (sa <= 0 && sb <= 0 && sc <= 0));
}

// Whether edge q-r meets the open segment a-c: a crossing, an end on it, or a
// stretch along it.
bool TouchesOpenSegment(const TPoint& a, const TPoint& c, const TPoint& q, const TPoint& r) {
    const int64_t sq = Cross(a, c, q), sr = Cross(a, c, r);
    if ((sq > 0 && sr > 0) || (sq < 0 && sr < 0)) return false;
    auto strictlyOn = [&](const TPoint& x) { return x != a && x != c && OnSegment(a, c, x); };
    if (sq == 0 && sr == 0) {
        if (strictlyOn(q) || strictlyOn(r)) return true;
        // Both ends at or beyond the segment's ends: overlapping when it spans it.
        return q != r && OnSegment(q, r, a) && OnSegment(q, r, c) && (q != a || r != c) && (q != c || r != a);
    }
    if (sq == 0) return strictlyOn(q);
    if (sr == 0) return strictlyOn(r);
    const int64_t sa = Cross(q, r, a), sc = Cross(q, r, c);
    return (sa > 0 && sc < 0) || (sa < 0 && sc > 0);
}

TTriangleVertex Vertex(const TPoint& p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }

// A ring as a doubly linked list over the points of a counter-clockwise,
// weakly simple ring (holes joined in through channels of zero width).
struct TRing {
    std::vector<TPoint>& at;
    std::vector<size_t> prev, next;
};

// Whether the segment between nodes i and j runs inside the ring: it leaves
// each end into the ring's interior and no edge touches it between its ends.
// A diagonal that grazes a vertex would leave pinched rings behind.
bool IsDiagonal(const TRing& ring, size_t i, size_t j) {
    const TPoint& p = ring.at[i];
    const TPoint& q = ring.at[j];
    if (p == q) return false;
    if (!InsideWedge(ring.at[ring.prev[i]], p, ring.at[ring.next[i]], q)) return false;
    if (!InsideWedge(ring.at[ring.prev[j]], q, ring.at[ring.next[j]], p)) return false;
    for (size_t k = ring.next[i];; k = ring.next[k]) {
        if (TouchesOpenSegment(p, q, ring.at[k], ring.at[ring.next[k]])) return false;
        if (ring.next[k] == i) break;
    }
    return true;
}

// An ear: b turns left and no edge reaches into the triangle or onto the
// new edge a-c between its ends.
bool IsEar(const TRing& ring, size_t current) {
    const size_t p = ring.prev[current], n = ring.next[current];
    const TPoint &a = ring.at[p], &b = ring.at[current], &c = ring.at[n];
    const int32_t minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    const int32_t minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    for (size_t k = n; k != p; k = ring.next[k]) {
        const TPoint& q = ring.at[k];
        const TPoint& r = ring.at[ring.next[k]];
        if (std::max(q.x, r.x) < minX || std::min(q.x, r.x) > maxX || std::max(q.y, r.y) < minY ||
            std::min(q.y, r.y) > maxY)
            continue;
        if (EntersTriangle(a, b, c, q, r) || TouchesOpenSegment(a, c, q, r)) return false;
    }
    return true;
}

// Clips ears from the ring that starts at `start` and holds `left` nodes.
// Where no ear is left (channels and collinear points can leave a ring
// without one), the ring is cut in two along a diagonal and each part clipped
// on its own.
bool ClipEars(TRing& ring, size_t start, size_t left, std::vector<TTriangleCorners>& out) {
    size_t current = start;
    size_t sinceLastEar = 0;
    while (left > 3) {
        if (sinceLastEar > left) {
            std::vector<size_t> nodes;
            size_t k = current;
            do {
                nodes.push_back(k);
                k = ring.next[k];
            } while (k != current);
            for (size_t x = 0; x < nodes.size(); ++x) {
                for (size_t y = x + 2; y < nodes.size(); ++y) {
                    if (x == 0 && y + 1 == nodes.size()) continue;
                    if (!IsDiagonal(ring, nodes[x], nodes[y])) continue;
                    // Copy the two ends so that each part has nodes of its own.
                    const size_t i = nodes[x], j = nodes[y];
                    const size_t i2 = ring.prev.size(), j2 = i2 + 1;
                    ring.at.push_back(ring.at[i]);
                    ring.at.push_back(ring.at[j]);
                    ring.prev.resize(j2 + 1);
                    ring.next.resize(j2 + 1);
                    // Part one: i -> ... -> j -> i; part two: j2 -> after j ... -> before i -> i2 -> j2.
                    const size_t afterJ = ring.next[j], beforeI = ring.prev[i];
                    ring.next[j] = i;
                    ring.prev[i] = j;
                    ring.next[j2] = afterJ;
                    ring.prev[afterJ] = j2;
                    ring.next[beforeI] = i2;
                    ring.prev[i2] = beforeI;
                    ring.next[i2] = j2;
                    ring.prev[j2] = i2;
                    const size_t first = y - x + 1;
                    return ClipEars(ring, i, first, out) && ClipEars(ring, j2, left - first + 2, out);
                }
            }
            return false;
        }
        const size_t p = ring.prev[current], n = ring.next[current];
        const int64_t turn = Cross(ring.at[p], ring.at[current], ring.at[n]);
        // A straight vertex (or a channel's end) adds no area.
        const bool drop = turn == 0;
        const bool ear = !drop && turn > 0 && IsEar(ring, current);
        if (ear || drop) {
            if (ear) out.push_back({Vertex(ring.at[p]), Vertex(ring.at[current]), Vertex(ring.at[n])});
            ring.next[p] = n;
            ring.prev[n] = p;
            --left;
            current = p;
            sinceLastEar = 0;
        } else {
            current = n;
            ++sinceLastEar;
        }
    }
    const size_t p = ring.prev[current], n = ring.next[current];
    if (Cross(ring.at[p], ring.at[current], ring.at[n]) > 0)
        out.push_back({Vertex(ring.at[p]), Vertex(ring.at[current]), Vertex(ring.at[n])});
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
    // The copies that a cut makes point at the same positions: extend the
    // point list alongside the links.
    std::vector<TPoint> points = merged;
    TRing ring{points, {}, {}};
    const size_t count = merged.size();
    ring.prev.resize(count);
    ring.next.resize(count);
    for (size_t i = 0; i < count; ++i) {
        ring.prev[i] = (i + count - 1) % count;
        ring.next[i] = (i + 1) % count;
    }
    if (!ClipEars(ring, 0, count, out)) {
        error = "the outline could not be cut into triangles";
        return false;
    }
    return true;
}
