/*
 * Loads a way system's border and way points, plans walks through them and moves a position along
 * the result. Build must run first: it prepares the border in two forms, the grid and corners used
 * for segment tests and the triangles used for point tests. FindPath, FindDirectionPath and
 * SetDirectTarget then each replace the shared walk state, which is the path, the index into it,
 * the final target and the final-leg flag. Step consumes that state one call at a time, first
 * along the path points and then, if needed, on a straight last leg to the final target.
 */
#include "game/scene/WaySystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <string>

#include "base/Log.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "game/scene/Triangulation.h"

namespace {

// The differences are widened before subtracting, as 32 bits could overflow. With coordinates up
// to 1000000000 in magnitude a difference reaches 2e9 and the sum of squares 8e18, which still
// fits in 64 bits.
int64_t SquaredDistance(const TPoint& a, const TPoint& b) {
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    return dx * dx + dy * dy;
}

double Distance(const TPoint& a, const TPoint& b) { return std::sqrt(static_cast<double>(SquaredDistance(a, b))); }

// Whether the first vertex of `inner` lies inside `outer`: a ray from far left
// to it crosses an odd number of outer's edges.
bool FirstVertexInside(const TPolygon& inner, const TPolygon& outer) {
    // The polygon must have at least one vertex; Build skips empty ones before calling.
    const TPoint& v = inner.front();
    const TPoint farLeft{-10000, v.y};
    int crossings = 0;
    for (size_t i = 0; i < outer.size(); ++i) {
        const TPoint& a = outer[i];
        const TPoint& b = outer[(i + 1) % outer.size()];
        // Only edges with one end at or below v.y and the other above it count. This drops
        // horizontal edges, and a vertex exactly at the ray's height is counted once where the
        // outline passes through it, and twice or not at all where it turns back, so the parity
        // stays right.
        if ((a.y <= v.y) == (b.y <= v.y)) continue;
        if (a.x > v.x && b.x > v.x) continue;
        if (SegmentsIntersect(farLeft, v, a, b)) ++crossings;
    }
    return (crossings & 1) != 0;
}

// The casts cut toward zero, so -3.7 becomes -3 and 3.7 becomes 3.
TPoint Truncated(double x, double y) { return {static_cast<int32_t>(x), static_cast<int32_t>(y)}; }

// Degrees of the vector, truncated toward zero, in atan2's range.
int32_t WholeDegrees(double dx, double dy) { return static_cast<int32_t>(std::atan2(dy, dx) * 180.0 / M_PI); }

// Segment p-q against segment a-b by their parameters; parallel segments never meet.
bool ParametricCross(double px, double py, double qx, double qy, const TPoint& a, const TPoint& b) {
    const double rx = qx - px, ry = qy - py;
    const double sx = b.x - a.x, sy = b.y - a.y;
    const double denom = rx * sy - ry * sx;
    if (denom == 0) return false;
    // t is the position of the meeting point along p-q and u its position along a-b, both 0 at the
    // first end and 1 at the second. The ends are included, so merely touching counts as a
    // crossing.
    const double t = ((a.x - px) * sy - (a.y - py) * sx) / denom;
    const double u = ((a.x - px) * ry - (a.y - py) * rx) / denom;
    return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

void ClosestOnSegment(double px, double py, const TTriangleVertex& a, const TTriangleVertex& b, double& cx,
                      double& cy) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // Projects the point onto the line as a fraction of a-b. The clamp then moves a projection
    // beyond either end back to that end, and a segment of zero length yields a itself.
    double t = len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    cx = a.x + t * dx;
    cy = a.y + t * dy;
}

}  // namespace

TGWaySystem::TGWaySystem() = default;
TGWaySystem::~TGWaySystem() = default;

// Resets everything derived from the previous way system, including the path and the cached graph.
// The result tells only whether at least three border points were read; a failed triangulation is
// logged and does not change it.
bool TGWaySystem::Build(const TQulObjRef& waySystem) {
    fWayPoints.clear();
    if (waySystem.HasObject()) waySystem.GetLinkList(NameId::WaySystemPoints, 0, fWayPoints);
    fPath.clear();
    fPathIndex = -1;

    TPointList flat;
    const int32_t pointCount = waySystem.HasObject() ? waySystem.GetPointList(NameId::WaySystemBorder, flat) : 0;
    fBorder.clear();
    SplitPolygons(flat, fBorder);
    fCornerLinks.clear();
    fCornerLinksReady = false;
    fWayNodes.clear();
    fWayNodeIndex.clear();
    if (const size_t clamped = fWayBorder.Assign(fBorder)) {
        LogMessage(0, L"waysystem %d %s: %d border coordinates beyond +-%d clamped", waySystem->GetObjectId(),
                   waySystem.GetName().ToWide().c_str(), static_cast<int32_t>(clamped), TWayBorder::kMaxCoordinate);
    }
    // Takes back the clamped coordinates, so that the triangles and the crossing tests work on the
    // same border as the grid. This has to come before the hole search, which keeps pointers to
    // the elements of fBorder.
    fBorder = fWayBorder.Polygons();

    fTriangles.clear();
    fVertexBlocks.clear();
    if (!fBorder.empty()) {
        std::vector<std::vector<const TPolygon*>> holesOf(fBorder.size());
        std::vector<bool> isHole(fBorder.size(), false);
        for (size_t i = 0; i < fBorder.size(); ++i) {
            for (size_t j = 0; j < fBorder.size(); ++j) {
                if (i == j || fBorder[i].empty() || fBorder[j].empty()) continue;
                if (FirstVertexInside(fBorder[j], fBorder[i])) {
                    // A polygon whose first vertex lies in another one is handed to that one as a
                    // hole and is not triangulated as an outline of its own.
                    isHole[j] = true;
                    holesOf[i].push_back(&fBorder[j]);
                }
            }
        }
        for (size_t i = 0; i < fBorder.size(); ++i) {
            if (isHole[i] || fBorder[i].size() < 3) continue;
            std::vector<TTriangleCorners> corners;
            std::string error;
            const bool ok = TriangulateWithHoles(fBorder[i], holesOf[i], corners, error);
            // Triangles produced before a failure are kept, so an irregular border can still have
            // a partly covered area.
            if (!corners.empty()) {
                // The triangles point into this array, three vertices each: triangle 2 uses
                // entries 6, 7 and 8. Moving the owning pointer into fVertexBlocks leaves the
                // array where it is, so the pointers stay valid as long as the block is kept.
                auto block = std::make_unique<TTriangleVertex[]>(corners.size() * 3);
                for (size_t k = 0; k < corners.size(); ++k) {
                    block[3 * k] = corners[k].a;
                    block[3 * k + 1] = corners[k].b;
                    block[3 * k + 2] = corners[k].c;
                    TTriangle t;
                    t.a = &block[3 * k];
                    t.b = &block[3 * k + 1];
                    t.c = &block[3 * k + 2];
                    fTriangles.push_back(t);
                }
                fVertexBlocks.push_back(std::move(block));
            }
            if (!ok) {
                const TQulObjRef scene = waySystem.GetParent();
                LogMessage(0, L"waysystem %d %s on scene %s is not regular and cannot be triangulated: %s",
                           waySystem->GetObjectId(), waySystem.GetName().ToWide().c_str(),
                           scene.GetName().ToWide().c_str(), UTF8ToWide(error.c_str()).c_str());
            }
        }
    }
    return pointCount >= 3;
}

bool TGWaySystem::IsWalkable(const TPoint& p) const { return fWayBorder.Contains(p); }

bool TGWaySystem::SegmentCrossesBorder(const TPoint& from, const TPoint& to) const {
    return SegmentCrossesPolygons(from, to, fBorder);
}

bool TGWaySystem::IsSegmentWalkable(const TPoint& a, const TPoint& b) const { return fWayBorder.SegmentInside(a, b); }

// Compares squared distances, which order the same as real ones. Of equally near points the first
// in the list wins, and without a usable way point the result is empty.
TQulObjRef TGWaySystem::NearestWayPoint(const TPoint& p) const {
    TQulObjRef best;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (const TQulObjRef& w : fWayPoints) {
        if (w.IsEmpty()) continue;
        const int64_t d = SquaredDistance(w.GetPoint(NameId::PointPosition), p);
        if (d < bestDistance) {
            bestDistance = d;
            best = w;
        }
    }
    return best;
}

// Gives each object key a fixed index into fWayNodes, adding a node at first sight. A replaced
// object reuses its slot, so indices cached in other nodes' relations remain valid. Adding may
// move the vector's storage, so callers must hold indices across this call and not references to
// nodes.
uint32_t TGWaySystem::WayNode(const TQulObjRef& object) {
    const TLinkKey key = object.GetObjectKey();
    // The table id fills the upper half and the id the lower: table 2 with id 5 gives
    // 0x0000000200000005. The casts to unsigned keep a negative id from spreading its sign bits
    // into the table half.
    const uint64_t packed = (uint64_t(uint32_t(key.tableId)) << 32) | uint32_t(key.id);
    const auto [it, added] = fWayNodeIndex.try_emplace(packed, uint32_t(fWayNodes.size()));
    if (added) {
        fWayNodes.push_back({object, key, {}, {}});
    } else if (fWayNodes[it->second].object.Get() != object.Get()) {
        // The object of that key was deleted and another took its key.
        fWayNodes[it->second] = {object, key, {}, {}};
    }
    return it->second;
}

// When the node's object is gone, looks for one that has the same key now and puts it in the node
// with empty relations, so that WayNodeRelations resolves them afresh. Returns false if there is
// none.
bool TGWaySystem::WayNodeAlive(uint32_t n, TQuillmoran& dataSet) {
    if (!fWayNodes[n].object.IsEmpty()) return true;
    TQuillmoranObject* now = dataSet.FindObject(fWayNodes[n].key);
    if (!now || now->IsEmpty()) return false;
    fWayNodes[n] = {TQulObjRef(now), fWayNodes[n].key, {}, {}};
    return true;
}

// Resolves the stored relations of node n to node indices and caches them entry by entry, so that
// only changed or unresolved keys are looked up again. The node must have a live object.
// UINT32_MAX marks an entry without an object.
const std::vector<uint32_t>& TGWaySystem::WayNodeRelations(uint32_t n, TQuillmoran& dataSet) {
    const TLinkList& stored = fWayNodes[n].object->GetLinkListValueOf(NameId::PointRelations);
    if (stored.size() != fWayNodes[n].relationKeys.size()) {
        fWayNodes[n].relationKeys.assign(stored.size(), TLinkKey());
        fWayNodes[n].relationNodes.assign(stored.size(), UINT32_MAX);
    }
    for (size_t k = 0; k < stored.size(); ++k) {
        if (fWayNodes[n].relationNodes[k] != UINT32_MAX && stored[k].key == fWayNodes[n].relationKeys[k]) continue;
        // A changed entry, or one no object had: one may have its key by now.
        fWayNodes[n].relationKeys[k] = stored[k].key;
        TQuillmoranObject* target = dataSet.FindObject(stored[k].key);
        const uint32_t resolved = target && !target->IsEmpty() ? WayNode(TQulObjRef(target)) : UINT32_MAX;
        // The node is indexed anew here, because WayNode above may have grown fWayNodes and moved
        // its elements.
        fWayNodes[n].relationNodes[k] = resolved;
    }
    return fWayNodes[n].relationNodes;
}

// Shortest path by the sum of truncated edge lengths, following relations as
// stored. A best-first search in place of an exhaustive one keeps a dense
// graph of way points bounded; the length found is the same.
bool TGWaySystem::SearchWayPoints(const TQulObjRef& start, const TQulObjRef& target) {
    // Cleared before the first early return, so that an empty path is what every failure leaves
    // behind. On success it holds both the start's and the target's position.
    fPath.clear();
    if (start.IsEmpty() || target.IsEmpty()) return false;
    TQuillmoran* dataSet = start->GetDataSet();
    if (!dataSet) return false;
    // Both ends are entered before fSearchNodes is sized below, so their indices are within it
    // from the start.
    const uint32_t first = WayNode(start);
    const uint32_t goal = WayNode(target);
    constexpr int64_t kUnreached = std::numeric_limits<int64_t>::max();
    // Nodes met for the first time during the search join the list.
    auto reached = [&](uint32_t n) -> TSearchNode& {
        // Resolving relations can add nodes after the search list was sized. The returned
        // reference is good only until the next call, as growing may move the list.
        if (n >= fSearchNodes.size()) fSearchNodes.resize(fWayNodes.size(), {kUnreached, UINT32_MAX, false, {}});
        return fSearchNodes[n];
    };
    fSearchNodes.assign(fWayNodes.size(), {kUnreached, UINT32_MAX, false, {}});
    fSearchNodes[first].distance = 0;
    fSearchNodes[first].position = start.GetPoint(NameId::PointPosition);
    fSearchOpen.clear();
    fSearchOpen.push_back({0, first});
    // The standard heap functions put the largest element in front; with this reversed comparison
    // it is the smallest distance.
    const auto later = std::greater<std::pair<int64_t, uint32_t>>();
    while (!fSearchOpen.empty()) {
        std::pop_heap(fSearchOpen.begin(), fSearchOpen.end(), later);
        const auto [d, n] = fSearchOpen.back();
        fSearchOpen.pop_back();
        // A node is pushed again whenever a shorter way to it is found, and its older entries stay
        // in the heap. The first one popped has the smallest distance, so the later ones are
        // dropped here.
        if (fSearchNodes[n].done) continue;
        fSearchNodes[n].done = true;
        if (n == goal) break;
        const TPoint from = fSearchNodes[n].position;
        // The loop runs over a vector inside fWayNodes, so its body must not add nodes or reset
        // node n. WayNodeAlive only replaces nodes in place, and n itself is already done, so a
        // relation to itself is skipped before that call.
        for (const uint32_t m : WayNodeRelations(n, *dataSet)) {
            if (m == UINT32_MAX) continue;
            TSearchNode& next = reached(m);
            if (next.done) continue;
            if (next.distance == kUnreached) {
                // First met in this search: its object is checked and its
                // position read once.
                if (!WayNodeAlive(m, *dataSet)) {
                    // Marks a node without an object as finished, so that further relations to it
                    // are skipped without another lookup.
                    next.done = true;
                    continue;
                }
                next.position = fWayNodes[m].object.GetPoint(NameId::PointPosition);
            }
            // Cutting each length can favour more stops. From (0,0) to (4,4) the direct edge of
            // 5.65 counts 5, while two edges over (2,2) of 2.82 each count 2 + 2 = 4 and win.
            const int64_t len = static_cast<int64_t>(Distance(from, next.position));
            if (d + len < next.distance) {
                next.distance = d + len;
                next.previous = n;
                fSearchOpen.push_back({next.distance, m});
                std::push_heap(fSearchOpen.begin(), fSearchOpen.end(), later);
            }
        }
    }
    if (!fSearchNodes[goal].done) return false;
    // Follows the predecessors back from the goal; the start is the one node on the chain that has
    // none, which ends the loop.
    for (uint32_t n = goal; n != UINT32_MAX; n = fSearchNodes[n].previous) fPath.push_back(fSearchNodes[n].position);
    std::reverse(fPath.begin(), fPath.end());
    return true;
}

// Shortest ways bend only at reflex corners, and only where the way is
// tangent to the corner; which of those corners see each other depends on the
// border alone, so it is worked out once per build.
void TGWaySystem::BuildCornerLinks() {
    const std::vector<TWayBorder::TCorner>& corners = fWayBorder.Corners();
    fCornerLinks.assign(corners.size(), {});
    for (uint32_t i = 0; i < corners.size(); ++i) {
        for (uint32_t j = i + 1; j < corners.size(); ++j) {
            // A link is needed only if the line is tangent at both ends. This check looks at two
            // corners and their neighbours only, so it comes before the walk test against the
            // border.
            if (!TWayBorder::TangentAt(corners[i], corners[j].at) || !TWayBorder::TangentAt(corners[j], corners[i].at))
                continue;
            if (!IsSegmentWalkable(corners[i].at, corners[j].at)) continue;
            const double length = Distance(corners[i].at, corners[j].at);
            // Each pair is visited once and entered in both directions, as the length and the
            // walkability do not depend on the direction.
            fCornerLinks[i].push_back({j, length});
            fCornerLinks[j].push_back({i, length});
        }
    }
    fCornerLinksReady = true;
}

// A* over the start, the reflex corners and the goal, with the straight
// distance to the goal as the estimate.
bool TGWaySystem::CornerSearch(const TPoint& from, const TPoint& to) {
    if (!IsWalkable(from) || !IsWalkable(to)) return false;
    if (IsSegmentWalkable(from, to)) {
        fPath = {to};
        return true;
    }
    if (!fCornerLinksReady) BuildCornerLinks();
    const std::vector<TWayBorder::TCorner>& corners = fWayBorder.Corners();
    // Corners keep their own indices and the two end points follow them: with 5 corners the start
    // is node 5 and the goal node 6.
    const uint32_t start = static_cast<uint32_t>(corners.size());
    const uint32_t goal = start + 1;
    auto position = [&](uint32_t n) { return n == start ? from : n == goal ? to : corners[n].at; };
    std::vector<double> distance(goal + 1, std::numeric_limits<double>::infinity());
    std::vector<uint32_t> previous(goal + 1, UINT32_MAX);
    std::vector<bool> done(goal + 1, false);
    using TEntry = std::pair<double, uint32_t>;
    std::priority_queue<TEntry, std::vector<TEntry>, std::greater<TEntry>> open;
    auto reach = [&](uint32_t n, uint32_t m, double length) {
        const double d = distance[n] + length;
        // A finished node can be left alone, because the straight distance to the goal never
        // exceeds the real remaining way and shrinks by no more than the length walked.
        if (done[m] || d >= distance[m]) return;
        distance[m] = d;
        previous[m] = n;
        open.push({d + Distance(position(m), to), m});
    };
    distance[start] = 0;
    open.push({Distance(from, to), start});
    while (!open.empty()) {
        const uint32_t n = open.top().second;
        open.pop();
        if (done[n]) continue;
        done[n] = true;
        if (n == goal) break;
        if (n == start) {
            for (uint32_t c = 0; c < corners.size(); ++c)
                if (TWayBorder::TangentAt(corners[c], from) && IsSegmentWalkable(from, corners[c].at))
                    reach(n, c, Distance(from, corners[c].at));
            // The start has no entry in fCornerLinks, and its direct line to the goal was already
            // ruled out above.
            continue;
        }
        for (const auto& [m, length] : fCornerLinks[n]) reach(n, m, length);
        if (TWayBorder::TangentAt(corners[n], to) && IsSegmentWalkable(corners[n].at, to))
            reach(n, goal, Distance(corners[n].at, to));
    }
    if (!done[goal]) return false;
    std::vector<TPoint> reversed;
    for (uint32_t n = goal; n != start; n = previous[n]) reversed.push_back(position(n));
    fPath.assign(reversed.rbegin(), reversed.rend());
    return true;
}

// Enters the way point graph at the nearest way point that can be reached without crossing the
// border, and shortens the route at both ends. If no way point is reachable like that, the way
// point target is ignored and the corner search leads straight to the point.
bool TGWaySystem::FindPath(const TQulObjRef& targetWayPoint, const TPoint& from, const TPoint& to) {
    fBadStepLogged = false;
    fPath.clear();
    fPathIndex = -1;
    fTargetWayPoint = targetWayPoint;
    fFinalLeg = false;
    fSegmentStarted = false;

    std::vector<bool> visible(fWayPoints.size(), false);
    size_t visibleCount = 0;
    size_t start = SIZE_MAX;
    int64_t startDistance = 0;
    for (size_t i = 0; i < fWayPoints.size(); ++i) {
        if (fWayPoints[i].IsEmpty()) continue;
        const TPoint position = fWayPoints[i].GetPoint(NameId::PointPosition);
        if (SegmentCrossesBorder(from, position)) continue;
        visible[i] = true;
        ++visibleCount;
        const int64_t d = SquaredDistance(from, position);
        if (start == SIZE_MAX || d < startDistance) {
            start = i;
            startDistance = d;
        }
    }

    if (visibleCount == 0) {
        if (IsSegmentWalkable(from, to)) {
            fPath = {to};
        } else if (!CornerSearch(from, to)) {
            return false;
        }
        fPathIndex = 0;
        fFinalTarget = to;
        fFinalTargetIsLastPoint = false;
        return true;
    }

    // With an empty target way point the path stays empty, and the call ends in false below.
    if (!targetWayPoint.IsEmpty()) SearchWayPoints(fWayPoints[start], targetWayPoint);
    if (!fPath.empty()) {
        // Drops the points before the last one that is in direct reach: with a path A, B, C, D and
        // A and C visible, the walk begins at C. Path points are matched to way points by
        // position.
        if (visibleCount > 1 && fPath.size() >= 2) {
            size_t farthest = 0;
            for (size_t k = 1; k < fPath.size(); ++k)
                for (size_t i = 0; i < fWayPoints.size(); ++i)
                    if (visible[i] && fWayPoints[i].GetPoint(NameId::PointPosition) == fPath[k]) farthest = k;
            fPath.erase(fPath.begin(), fPath.begin() + static_cast<std::ptrdiff_t>(farthest));
        }
        // A first point at the walker's own position would be a leg of zero length.
        if (fPath.front() == from) fPath.erase(fPath.begin());
    }
    fPathIndex = 0;
    // A coordinate of -1 in either axis means that no exact point is wanted, so the walk ends at
    // the last way point.
    if (to.x == -1 || to.y == -1) {
        fFinalTargetIsLastPoint = true;
        if (!fPath.empty()) fFinalTarget = fPath.back();
        return !fPath.empty();
    }
    if (fPath.empty()) {
        fFinalTargetIsLastPoint = false;
        return false;
    }
    fFinalTarget = fPath.back();
    fFinalTargetIsLastPoint = true;
    // Leaves the route at the first point with a free line to the goal. The path ends there and
    // Step adds the straight last leg; if no point has such a line, the last way point remains the
    // final target.
    for (size_t k = 0; k < fPath.size(); ++k) {
        if (!SegmentCrossesBorder(fPath[k], to)) {
            fPath.resize(k + 1);
            fFinalTarget = to;
            fFinalTargetIsLastPoint = false;
            break;
        }
    }
    return true;
}

// Makes Step head straight for the point: with fFinalLeg set it consults neither the path nor the
// border.
void TGWaySystem::SetDirectTarget(const TPoint& to) {
    fBadStepLogged = false;
    fFinalLeg = true;
    fFinalTargetIsLastPoint = false;
    fFinalTarget = to;
    fPath.clear();
    fSegmentStarted = false;
    fPathIndex = -1;
}

// Tests the point by its three barycentric weights, which sum to 1. For corners (0,0), (10,0),
// (0,10) the point (2,3) has 0.2, 0.3 and 0.5. The tolerance is a share of the triangle's height
// and not a distance: 0.2 admits points up to 2 units beyond a side of height 10, and more for
// larger triangles.
bool TGWaySystem::ContainsTolerant(TTriangle& t, double px, double py, double tolerance) {
    const TTriangleVertex& A = *t.a;
    const TTriangleVertex& B = *t.b;
    const TTriangleVertex& C = *t.c;
    if (!t.areaKnown) {
        const double term = (C.x - B.x) * A.y - B.y * C.x + (B.y - C.y) * A.x + C.y * B.x;
        // The area is signed by the corner order. The weights below carry the same sign, so it
        // cancels out and either order works.
        t.area = 0.5 * static_cast<double>(static_cast<int64_t>(term));
        t.areaKnown = true;
    }
    const double d = 2.0 * t.area;
    // A triangle without area contains nothing, and dividing by it would be meaningless.
    if (d == 0) return false;
    const double s = (C.x * A.y - A.x * C.y + (C.y - A.y) * px + (A.x - C.x) * py) / d;
    const double u = (A.x * B.y - B.x * A.y + (A.y - B.y) * px + (B.x - A.x) * py) / d;
    return s >= -tolerance && u >= -tolerance && 1.0 - s - u >= -tolerance;
}

bool TGWaySystem::ContainsStrictly(const TPoint& p) {
    for (TTriangle& t : fTriangles)
        if (t.Contains(p)) return true;
    return false;
}

// Goes to the point itself if it is in the area. Otherwise it looks for a place to slide to along
// a wall: it cuts the border with the circle around `from` that passes through `to`, and takes the
// usable spot that deviates least from the wanted heading.
bool TGWaySystem::FindDirectionPath(const TPoint& from, const TPoint& to) {
    fBadStepLogged = false;
    fPath.clear();
    fPathIndex = -1;
    fSegmentStarted = false;
    fFinalLeg = false;
    fSlideCandidates.clear();

    if (ContainsStrictly(to)) {
        fPath = {to};
        fPathIndex = 0;
        fFinalTarget = to;
        return true;
    }
    bool fromInside = false;
    for (TTriangle& t : fTriangles) {
        if (ContainsTolerant(t, from.x, from.y, 0.2)) {
            fromInside = true;
            break;
        }
    }
    if (!fromInside) return false;

    struct TCandidate {
        double x, y;
        int32_t difference;
    };
    std::vector<TCandidate> candidates;
    const double r = Distance(from, to);
    // Measured from the target back to the start, as are the candidates' angles below, so the
    // reversal does not affect the differences.
    const int32_t heading = WholeDegrees(from.x - to.x, from.y - to.y);
    for (const TPolygon& poly : fBorder) {
        for (size_t i = 0; i < poly.size(); ++i) {
            const TPoint& p = poly[i];
            const TPoint& q = poly[(i + 1) % poly.size()];
            const double dx = q.x - p.x, dy = q.y - p.y;
            const double len = std::sqrt(dx * dx + dy * dy);
            if (len == 0) continue;
            // |p + u (q - p) - from|^2 = r^2
            const double fx = p.x - from.x, fy = p.y - from.y;
            const double a = dx * dx + dy * dy;
            const double b = 2 * (fx * dx + fy * dy);
            const double c = fx * fx + fy * fy - r * r;
            const double disc = b * b - 4 * a * c;
            if (disc < 0) continue;
            const double root = std::sqrt(disc);
            std::vector<double> hits;
            // Solutions outside 0 to 1 lie on the edge's line but beyond its ends.
            for (double u : {(-b - root) / (2 * a), (-b + root) / (2 * a)})
                if (u >= 0 && u <= 1) hits.push_back(u);
            if (hits.empty()) continue;
            // A single hit is doubled, so each edge the circle meets gives four candidates: two
            // hits, each on both sides.
            if (hits.size() == 1) hits.push_back(hits[0]);
            // A vector of length 2 at right angles to the edge. Candidates must stand off the
            // border, since the crossing test counts touching and would reject a spot on the edge
            // itself.
            const double nx = -dy / len * 2, ny = dx / len * 2;
            for (double u : hits) {
                const double ix = p.x + u * dx, iy = p.y + u * dy;
                for (int sign : {1, -1}) {
                    const double cx = ix + sign * nx, cy = iy + sign * ny;
                    int32_t d = WholeDegrees(from.x - cx, from.y - cy) - heading;
                    // Undoes the jump at 180 degrees: a heading of 180 and a candidate at -161
                    // differ by -341, and adding 360 gives the real 19.
                    d = std::min({std::abs(d), std::abs(d + 360), std::abs(d - 360)});
                    candidates.push_back({cx, cy, d});
                    fSlideCandidates.push_back(Truncated(cx, cy));
                }
            }
        }
    }
    // The stable sort keeps equal deviations in border order, so the same input leads to the same
    // spot.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const TCandidate& a, const TCandidate& b) { return a.difference < b.difference; });
    for (const TCandidate& c : candidates) {
        if (c.difference > 80) break;
        bool crosses = false;
        for (const TPolygon& poly : fBorder) {
            for (size_t i = 0; i < poly.size() && !crosses; ++i)
                crosses = ParametricCross(from.x, from.y, c.x, c.y, poly[i], poly[(i + 1) % poly.size()]);
            if (crosses) break;
        }
        if (crosses) continue;
        const TPoint spot = Truncated(c.x, c.y);
        // The spot is tested after cutting to whole coordinates, since that is the point walked to
        // and the cut may have moved it out of the area.
        if (!ContainsStrictly(spot)) continue;
        fPath = {spot};
        fPathIndex = 0;
        fFinalTarget = spot;
        return true;
    }
    return false;
}

// Returns points in the area unchanged and moves those slightly outside to the nearest triangle
// side. Only triangles that contain the point within the tolerance are considered, so a point far
// from all of them is returned as it came.
TPoint TGWaySystem::SnapToWalkableArea(const TPoint& p) {
    if (ContainsStrictly(p)) return p;
    double best = 10000000.0;
    double bestX = p.x, bestY = p.y;
    for (TTriangle& t : fTriangles) {
        if (!ContainsTolerant(t, p.x, p.y, 0.2)) continue;
        const TTriangleVertex* corners[3] = {t.a, t.b, t.c};
        for (int e = 0; e < 3; ++e) {
            double cx, cy;
            ClosestOnSegment(p.x, p.y, *corners[e], *corners[(e + 1) % 3], cx, cy);
            const double d = (cx - p.x) * (cx - p.x) + (cy - p.y) * (cy - p.y);
            if (d < best) {
                best = d;
                bestX = cx;
                bestY = cy;
            }
        }
    }
    // The distances are squared, so the limit is 10 units: an offset of (6,7) gives 85 and is
    // snapped, one of (8,7) gives 113 and is not.
    if (best < 100.0) return Truncated(bestX, bestY);
    return p;
}

int32_t TGWaySystem::GetDirectionToTarget(const TPoint& position) const {
    TPoint target = fFinalTarget;
    // The index is -1 after SetDirectTarget or a failed search; the final target stands in then.
    if (!fPath.empty() && fPathIndex >= 0 && static_cast<size_t>(fPathIndex) < fPath.size())
        target = fPath[static_cast<size_t>(fPathIndex)];
    return VectorAngle(static_cast<float>(target.x - position.x), static_cast<float>(target.y - position.y));
}

// Moves the position by at most one leg and returns true only when the walk is over. newDirection
// is written only when a leg begins, so the caller keeps its old value otherwise.
bool TGWaySystem::Step(float& x, float& y, int32_t& newDirection, float distance) {
    const int32_t last = static_cast<int32_t>(fPath.size()) - 1;
    TPoint target;
    if (fFinalLeg) {
        target = fFinalTarget;
    } else {
        if (fPath.empty() || fPathIndex < 0 || fPathIndex > last) return false;
        target = fPath[static_cast<size_t>(fPathIndex)];
    }
    // Written as a negation so that NaN is caught along with negative values. The step becomes 0,
    // and the flag limits the message to one per planned walk.
    if (!(distance >= 0)) {
        if (!fBadStepLogged)
            LogMessage(0, L"Way system: a walk step of %f pixels towards (%d, %d) is not taken", double(distance),
                       target.x, target.y);
        fBadStepLogged = true;
        distance = 0;
    }
    bool advanced = false;
    // Arrival is judged by whole coordinates, so 12.7 counts as 12. This is also where the index
    // moves on, in the call after a path point was reached, which makes that call report the new
    // direction.
    if (TPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)} == target) {
        advanced = true;
        if (!fFinalLeg && fPathIndex < last) target = fPath[static_cast<size_t>(++fPathIndex)];
    }
    const float dx = static_cast<float>(target.x) - x;
    const float dy = static_cast<float>(target.y) - y;
    if (advanced || !fSegmentStarted) newDirection = VectorAngle(dx, dy);
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len > 0) {
        // Scales the offset to the step length: with the target (30,40) away and a step of 10 the
        // length is 50, and the position moves by (6,8).
        x += dx * (distance / len);
        y += dy * (distance / len);
    }
    // Reaching or passing the target on one axis is enough, since the move is straight and both
    // axes arrive together up to rounding. An axis without movement has no say.
    const bool reachedX =
        (dx > 0 && x >= static_cast<float>(target.x)) || (dx < 0 && x <= static_cast<float>(target.x));
    const bool reachedY =
        (dy > 0 && y >= static_cast<float>(target.y)) || (dy < 0 && y <= static_cast<float>(target.y));
    if (!reachedX && !reachedY && (dx != 0 || dy != 0)) {
        fSegmentStarted = true;
        return false;
    }
    // Sets the position exactly on the target, which removes any overshoot. The rest of the step
    // is dropped: with 4 units left and a step of 10, the other 6 are not carried into the next
    // leg.
    x = static_cast<float>(target.x);
    y = static_cast<float>(target.y);
    if (!fFinalLeg && fPathIndex < last) {
        fSegmentStarted = true;
        return false;
    }
    if (fFinalTargetIsLastPoint || target == fFinalTarget) return true;
    // The path is used up but the final target lies elsewhere, so the straight last leg begins.
    // Clearing fSegmentStarted makes the next call report its direction.
    fFinalLeg = true;
    fSegmentStarted = false;
    return false;
}
