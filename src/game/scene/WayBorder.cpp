/*
 * Turns polygon rings into a border of edges and reflex corners, and tells whether points and
 * straight segments stay on its walkable side. Assign builds what the queries read: it clamps
 * coordinates, derives edges and corners, then files the edges in a uniform grid. InsideAt and
 * SegmentInside look only at edges listed in the grid cells they pass. One edge can be listed in
 * several cells, so a query takes a fresh stamp and marks the edges it has handled. Even const
 * queries write these shared marks, so two queries on one border must not interleave.
 */
#include "game/scene/WayBorder.h"

#include <algorithm>
#include <cmath>

namespace {

// Exact as long as every coordinate lies within kMaxCoordinate: differences
// stay below 2^31 and the two products below 2^62 each.
int64_t Cross(const TPoint& o, const TPoint& a, const TPoint& b) {
    // Widened before subtracting, because the difference of two int32 values may not fit in 32
    // bits.
    return (int64_t(a.x) - o.x) * (int64_t(b.y) - o.y) - (int64_t(a.y) - o.y) * (int64_t(b.x) - o.x);
}

// Twice the signed area, which keeps it an integer: (0,0), (10,0), (10,10), (0,10) gives 200, and
// the reverse order gives -200.
int64_t RingArea2(const TPolygon& ring) {
    int64_t sum = 0;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        sum += int64_t(ring[j].x) * ring[i].y - int64_t(ring[i].x) * ring[j].y;
    return sum;
}

// Widening first also keeps abs defined for the lowest int32 value.
bool Within(const TPoint& p) {
    return std::abs(int64_t(p.x)) <= TWayBorder::kMaxCoordinate && std::abs(int64_t(p.y)) <= TWayBorder::kMaxCoordinate;
}

}  // namespace

// Replaces the whole border and returns how many coordinates were clamped, so a point with both x
// and y out of range counts twice. Clamping comes first because the exact products below depend on
// it.
size_t TWayBorder::Assign(const TPolygonList& polygons) {
    fPolygons = polygons;
    size_t clamped = 0;
    for (TPolygon& ring : fPolygons) {
        for (TPoint& p : ring) {
            for (int32_t* v : {&p.x, &p.y}) {
                if (*v > kMaxCoordinate || *v < -kMaxCoordinate) {
                    *v = std::clamp(*v, -kMaxCoordinate, kMaxCoordinate);
                    ++clamped;
                }
            }
        }
    }

    fEdges.clear();
    fCorners.clear();
    for (size_t r = 0; r < fPolygons.size(); ++r) {
        const TPolygon& ring = fPolygons[r];
        if (ring.size() < 3) continue;
        for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
            if (ring[i] != ring[j]) fEdges.push_back({ring[j], ring[i]});

        // The walkable side of a ring: inside for an outline, outside for a
        // hole, inside again for an island in a hole (even-odd depth).
        int depth = 0;
        for (size_t o = 0; o < fPolygons.size(); ++o)
            if (o != r && PointInPolygon(ring.front(), fPolygons[o])) ++depth;
        const int64_t area = RingArea2(ring);
        // The orientation's meaning flips at odd depth. A square of area 200 at depth 0 has its
        // walkable side on the left, so its positive turns are not reflex. The same square as a
        // hole has depth 1, and all four corners are kept.
        const bool walkableLeft = (area > 0) != ((depth & 1) != 0);
        const size_t n = ring.size();
        for (size_t i = 0; i < n; ++i) {
            const TPoint& v = ring[i];
            // Repeated neighbours are stepped over, since a zero-length side would make the turn 0
            // and hide a reflex corner.
            size_t before = (i + n - 1) % n, after = (i + 1) % n;
            while (before != i && ring[before] == v) before = (before + n - 1) % n;
            while (after != i && ring[after] == v) after = (after + 1) % n;
            const int64_t turn = Cross(ring[before], v, ring[after]);
            // A degenerate ring gives no side: keep all its corners.
            const bool reflex = area == 0 || (walkableLeft ? turn < 0 : turn > 0);
            if (reflex) fCorners.push_back({v, ring[before], ring[after]});
        }
    }

    // Zero columns mark an empty grid, which ForEachCell and InsideAt test before dividing by the
    // cell size.
    fColumns = fRows = 0;
    fCellStart.clear();
    fCellEdges.clear();
    fStamps.assign(fEdges.size(), 0);
    fStamp = 0;
    if (fEdges.empty()) return clamped;
    int64_t minX = fEdges[0].p.x, maxX = minX, minY = fEdges[0].p.y, maxY = minY;
    for (const TEdge& e : fEdges) {
        for (const TPoint& p : {e.p, e.q}) {
            minX = std::min<int64_t>(minX, p.x);
            maxX = std::max<int64_t>(maxX, p.x);
            minY = std::min<int64_t>(minY, p.y);
            maxY = std::max<int64_t>(maxY, p.y);
        }
    }
    // About one cell per edge, at most 1,000 cells on a side.
    const double width = double(maxX - minX) + 1, height = double(maxY - minY) + 1;
    // A 10 by 10 square with four edges has width and height 11, so cells measure sqrt(121 / 4) =
    // 5.5 and there are 3 columns.
    fCellSize = std::max({1.0, std::sqrt(width * height / double(fEdges.size())), width / 1000, height / 1000});
    fOriginX = double(minX);
    fOriginY = double(minY);
    fColumns = static_cast<int32_t>(width / fCellSize) + 1;
    fRows = static_cast<int32_t>(height / fCellSize) + 1;
    const size_t cells = size_t(fColumns) * size_t(fRows);
    std::vector<uint32_t> counts(cells + 1, 0);
    for (const TEdge& e : fEdges) ForEachCell(e.p.x, e.p.y, e.q.x, e.q.y, [&](size_t cell) { ++counts[cell]; });
    fCellStart.assign(cells + 1, 0);
    // Running totals: counts 2, 0, 3 give starts 0, 2, 2, 5, and cell c owns the entries from its
    // start up to the next one.
    for (size_t c = 0; c < cells; ++c) fCellStart[c + 1] = fCellStart[c] + counts[c];
    fCellEdges.resize(fCellStart[cells]);
    std::vector<uint32_t> fill(fCellStart.begin(), fCellStart.end() - 1);
    // This pass must visit exactly the cells that were counted, or a list would spill into its
    // neighbour's.
    for (uint32_t i = 0; i < fEdges.size(); ++i) {
        const TEdge& e = fEdges[i];
        ForEachCell(e.p.x, e.p.y, e.q.x, e.q.y, [&](size_t cell) { fCellEdges[fill[cell]++] = i; });
    }
    return clamped;
}

// Column by column: the segment's y range over the column's x range, widened
// a little so that a segment along a cell border lands in both cells.
template <class F> void TWayBorder::ForEachCell(double ax, double ay, double bx, double by, F&& visit) const {
    if (fColumns == 0) return;
    if (ax > bx) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    const double slack = fCellSize * 1e-6;
    auto column = [&](double x) { return std::floor((x - fOriginX) / fCellSize); };
    auto row = [&](double y) { return std::floor((y - fOriginY) / fCellSize); };
    const double firstColumn = std::max(0.0, column(ax - slack));
    const double lastColumn = std::min(double(fColumns - 1), column(bx + slack));
    for (double c = firstColumn; c <= lastColumn; ++c) {
        const double left = fOriginX + c * fCellSize;
        const double x0 = std::max(ax, left - slack), x1 = std::min(bx, left + fCellSize + slack);
        double y0 = ay, y1 = by;
        // A vertical segment keeps its full y range, as interpolating would divide by zero.
        // Otherwise x is held within the segment's ends so that the slack cannot extrapolate y.
        if (bx > ax) {
            y0 = ay + (std::min(x0, bx) - ax) * (by - ay) / (bx - ax);
            y1 = ay + (std::max(x1, ax) - ax) * (by - ay) / (bx - ax);
        }
        if (y0 > y1) std::swap(y0, y1);
        const double firstRow = std::max(0.0, row(y0 - slack));
        const double lastRow = std::min(double(fRows - 1), row(y1 + slack));
        for (double r = firstRow; r <= lastRow; ++r) visit(size_t(r) * size_t(fColumns) + size_t(c));
    }
}

uint32_t TWayBorder::NextStamp() const {
    // Marks left from before a wrap could equal a new stamp, so they are cleared; 0 stays reserved
    // for edges not yet visited.
    if (++fStamp == 0) {
        std::fill(fStamps.begin(), fStamps.end(), 0);
        fStamp = 1;
    }
    return fStamp;
}

// Even-odd test with a ray towards larger x, through one grid row. A point exactly on the border
// can go either way: on a square's left side it counts as inside, on its right side as outside.
bool TWayBorder::InsideAt(double x, double y) const {
    if (fColumns == 0) return false;
    const double r = std::floor((y - fOriginY) / fCellSize);
    if (r < 0 || r >= fRows) return false;
    const double first = std::max(0.0, std::floor((x - fOriginX) / fCellSize));
    const uint32_t stamp = NextStamp();
    bool inside = false;
    for (double c = first; c < fColumns; ++c) {
        const size_t cell = size_t(r) * size_t(fColumns) + size_t(c);
        for (uint32_t k = fCellStart[cell]; k < fCellStart[cell + 1]; ++k) {
            const uint32_t i = fCellEdges[k];
            if (fStamps[i] == stamp) continue;
            fStamps[i] = stamp;
            const TEdge& e = fEdges[i];
            // The half-open comparison counts a vertex at height y once where the border passes
            // through: of edges spanning 0 to 5 and 5 to 10, only the second counts at y = 5. It
            // also skips horizontal edges, which would divide by zero.
            if ((e.p.y > y) == (e.q.y > y)) continue;
            const double crossing = e.p.x + (y - e.p.y) * (double(e.q.x) - e.p.x) / (double(e.q.y) - e.p.y);
            if (crossing > x) inside = !inside;
        }
    }
    return inside;
}

bool TWayBorder::SegmentInside(const TPoint& a, const TPoint& b) const {
    // The border lies within the clamp range, so a point beyond it is outside.
    if (!Within(a) || !Within(b)) return false;
    const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    const int64_t length2 = dx * dx + dy * dy;
    const uint32_t stamp = NextStamp();
    // Along-positions (dot products with b - a) where the border touches the
    // segment, and the ranges where it runs along it.
    std::vector<int64_t> stops{0, length2};
    std::vector<std::pair<int64_t, int64_t>> along;
    bool onBorder = false;
    bool crossed = false;
    ForEachCell(a.x, a.y, b.x, b.y, [&](size_t cell) {
        // Returning leaves only this visit, not the walk over the cells, so later visits stop
        // here.
        if (crossed) return;
        for (uint32_t k = fCellStart[cell]; k < fCellStart[cell + 1]; ++k) {
            const uint32_t i = fCellEdges[k];
            if (fStamps[i] == stamp) continue;
            fStamps[i] = stamp;
            const TEdge& e = fEdges[i];
            if (length2 == 0) {
                // A single point: on the border when it lies on this edge.
                if (Cross(e.p, e.q, a) == 0 && std::min(e.p.x, e.q.x) <= a.x && a.x <= std::max(e.p.x, e.q.x) &&
                    std::min(e.p.y, e.q.y) <= a.y && a.y <= std::max(e.p.y, e.q.y))
                    onBorder = true;
                continue;
            }
            const int64_t sp = Cross(a, b, e.p), sq = Cross(a, b, e.q);
            if ((sp > 0 && sq > 0) || (sp < 0 && sq < 0)) continue;
            if ((sp > 0 && sq < 0) || (sp < 0 && sq > 0)) {
                const int64_t sa = Cross(e.p, e.q, a), sb = Cross(e.p, e.q, b);
                if ((sa > 0 && sb < 0) || (sa < 0 && sb > 0)) {
                    crossed = true;
                    return;
                }
                continue;  // meets the segment's line at or beyond an end
            }
            // Positions are scaled by length2 to stay integers: from (0,0) to (10,0), a vertex at
            // (4,0) lies at 40 of 100.
            const int64_t tp = (int64_t(e.p.x) - a.x) * dx + (int64_t(e.p.y) - a.y) * dy;
            const int64_t tq = (int64_t(e.q.x) - a.x) * dx + (int64_t(e.q.y) - a.y) * dy;
            // A border passing through the segment at its own vertex is no proper crossing for
            // either edge; the stop splits the segment there, and the midpoint tests decide.
            if (sp == 0 && tp > 0 && tp < length2) stops.push_back(tp);
            if (sq == 0 && tq > 0 && tq < length2) stops.push_back(tq);
            if (sp == 0 && sq == 0) along.push_back({std::min(tp, tq), std::max(tp, tq)});
        }
    });
    if (crossed) return false;
    if (length2 == 0) return onBorder || Contains(a);
    std::sort(stops.begin(), stops.end());
    // Two edges sharing a vertex record it twice, and an empty piece would sample a point on the
    // border itself.
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    // Between two stops the segment meets no border, so one point of each
    // piece decides it, unless the piece runs along an edge.
    for (size_t s = 1; s < stops.size(); ++s) {
        const int64_t from = stops[s - 1], to = stops[s];
        bool onEdge = false;
        // Edge ends within the segment are stops too, so a piece is either wholly covered by an
        // edge or not at all.
        for (const auto& [lo, hi] : along) onEdge = onEdge || (lo <= from && to <= hi);
        if (onEdge) continue;
        const double t = (double(from) + double(to)) / (2.0 * double(length2));
        // InsideAt takes a new stamp and overwrites marks, which is harmless only because the cell
        // walk above has finished.
        if (!InsideAt(a.x + t * double(dx), a.y + t * double(dy))) return false;
    }
    return true;
}

// True when both neighbours lie on one side of the line from the viewpoint through the corner, or
// on it. From (0,0) with the corner at (10,0), neighbours (10,5) and (15,5) both give 50, a
// tangent; (10,5) and (10,-5) give 50 and -50, so the border crosses the line.
bool TWayBorder::TangentAt(const TCorner& corner, const TPoint& from) {
    const int64_t before = Cross(from, corner.at, corner.previous);
    const int64_t after = Cross(from, corner.at, corner.next);
    return !((before > 0 && after < 0) || (before < 0 && after > 0));
}
