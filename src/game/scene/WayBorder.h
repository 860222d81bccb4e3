#pragma once
#include <cstdint>
#include <vector>

#include "base/Geometry.h"

// The border of a way system prepared for the walk searches: its edges in a
// uniform grid, so that a segment or a ray meets only the edges near it, and
// the corners where a shortest walk can bend. The walkable area is the
// even-odd interior of all polygons; a walk may run along the border and
// through its corners but never leave the area.
class TWayBorder {
public:
    // Coordinates beyond this magnitude are clamped when the border is set, so
    // that the exact 64-bit cross products cannot overflow.
    static constexpr int32_t kMaxCoordinate = 1000000000;

    // Replaces the border. Returns how many coordinates had to be clamped.
    size_t Assign(const TPolygonList& polygons);
    const TPolygonList& Polygons() const { return fPolygons; }

    // Strictly inside: a point on the border is outside.
    bool Contains(const TPoint& p) const { return PointInPolygons(p, fPolygons); }
    // Whether every point of segment a-b lies inside the area or on its
    // border. Touching or running along the border is allowed; passing
    // through a corner into a wall or a hole is not.
    bool SegmentInside(const TPoint& a, const TPoint& b) const;

    // Corners where the walkable area turns by more than a straight angle
    // (reflex corners): the only border points a shortest walk bends at.
    struct TCorner {
        TPoint at, previous, next;
    };
    const std::vector<TCorner>& Corners() const { return fCorners; }
    // Whether the line from `from` through the corner leaves both of its
    // border neighbours on one side: a shortest walk only turns round a
    // corner on such a line.
    static bool TangentAt(const TCorner& corner, const TPoint& from);

private:
    struct TEdge {
        TPoint p, q;
    };
    // Calls visit(cell) for every cell the segment may pass through.
    template <class F> void ForEachCell(double ax, double ay, double bx, double by, F&& visit) const;
    // Even-odd test for a point known not to lie on the border.
    bool InsideAt(double x, double y) const;
    uint32_t NextStamp() const;

    TPolygonList fPolygons;
    std::vector<TEdge> fEdges;
    std::vector<TCorner> fCorners;
    // The grid: cell (c, r) holds fCellEdges[fCellStart[i] .. fCellStart[i + 1]).
    double fOriginX = 0, fOriginY = 0, fCellSize = 1;
    int32_t fColumns = 0, fRows = 0;
    std::vector<uint32_t> fCellStart;
    std::vector<uint32_t> fCellEdges;
    // Marks edges already tested in the current query.
    mutable std::vector<uint32_t> fStamps;
    mutable uint32_t fStamp = 0;
};
