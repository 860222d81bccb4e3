#pragma once
#include <string>
#include <vector>

#include "base/Geometry.h"

// Triangulation of a walkable outline minus its holes, for the way system's
// direction walking and snapping. Any triangulation that covers exactly the
// outline minus the holes serves those searches, so this is an ear clipper
// with the holes bridged into the outline rather than a Delaunay one.

struct TTriangleCorners {
    TTriangleVertex a, b, c;
};

// Appends the triangles of the outline minus the holes to out. Rings that are
// not simple (repeated points, crossing or touching edges, fewer than three
// points) are refused before anything is appended: false with the reason in
// error. A clipper that runs out of ears on input that passed the checks also
// answers false; the triangles found up to then stay in out.
bool TriangulateWithHoles(const TPolygon& outline, const std::vector<const TPolygon*>& holes,
                          std::vector<TTriangleCorners>& out, std::string& error);
