#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/Geometry.h"
#include "data/model/QulObjRef.h"
#include "game/scene/WayBorder.h"

// Where a character may walk in a scene and how it gets there. Each runtime
// character owns one, rebuilt from the scene's current way system. Three
// searches serve the walk requests: a straight walk inside the border, a
// search over the way-point graph, and short sliding steps for the direct
// walking control; a search over the border's corners takes over when the
// start sees no way point.
//
// Border edges: a point on an edge of the border is outside the walkable area
// (the even-odd ray test counts no crossing on it). For way-point visibility a
// segment that touches an edge crosses the border; a straight walk and the
// corner search may run along the border and round its corners, never out of
// the area.
class TGWaySystem {
public:
    struct TScaleKey {
        int32_t y = 0;
        int16_t percentage = 0;
    };

    TGWaySystem();
    ~TGWaySystem();
    TGWaySystem(const TGWaySystem&) = delete;
    TGWaySystem& operator=(const TGWaySystem&) = delete;

    // Rebuilds everything from the way-system object. False when the border
    // has fewer than three points (separators included): such a character
    // has no valid way system.
    bool Build(const TQulObjRef& waySystem);

    // Way-point search towards the target way point; fills the path and the
    // final target. A `to` with a coordinate of -1 ends at the last path point.
    bool FindPath(const TQulObjRef& targetWayPoint, const TPoint& from, const TPoint& to);
    // One short step of the direct walking control (to is at most 30 pixels
    // away on each axis): straight when `to` is walkable, else sliding along
    // the nearest wall.
    bool FindDirectionPath(const TPoint& from, const TPoint& to);
    void SetDirectTarget(const TPoint& to);
    // Moves (x, y) along the path by distance. The direction is written when a
    // new segment begins and left alone otherwise. True on arrival. A negative
    // or NaN distance moves nothing (logged once per walk).
    bool Step(float& x, float& y, int32_t& newDirection, float distance);

    TPoint GetFinalTarget() const { return fFinalTarget; }
    int32_t GetDirectionToTarget(const TPoint& position) const;
    TQulObjRef NearestWayPoint(const TPoint& p) const;
    bool SegmentCrossesBorder(const TPoint& from, const TPoint& to) const;
    // Points up to 10 pixels outside the triangles move onto them.
    TPoint SnapToWalkableArea(const TPoint& p);

    // The shortest route over way-point relations from start to target, by
    // the sum of truncated edge lengths, into the path. False when the target
    // cannot be reached.
    bool SearchWayPoints(const TQulObjRef& start, const TQulObjRef& target);

    // Walkable by a straight walk: every point of the segment lies inside the
    // walkable area or on its border.
    bool IsSegmentWalkable(const TPoint& a, const TPoint& b) const;
    bool IsWalkable(const TPoint& p) const;

    // ---- state for the character's walk, the scaling and the developer views
    const std::vector<TPoint>& GetPath() const { return fPath; }
    int32_t GetPathIndex() const { return fPathIndex; }
    bool IsFinalLeg() const { return fFinalLeg; }
    bool FinalTargetIsLastPoint() const { return fFinalTargetIsLastPoint; }
    const TPolygonList& GetBorder() const { return fBorder; }
    const std::vector<TQulObjRef>& GetWayPoints() const { return fWayPoints; }
    size_t GetTriangleCount() const { return fTriangles.size(); }
    const TTriangle& GetTriangle(size_t i) const { return fTriangles[i]; }
    // The sliding candidates of the last direction search, for the overlay.
    const std::vector<TPoint>& GetSlideCandidates() const { return fSlideCandidates; }
    std::vector<TScaleKey>& ScaleKeys() { return fScaleKeys; }

private:
    // A way point as the searches last met it: its key, the object that had
    // the key, and the stored relation entries it had then with the nodes
    // they led to. A search reads each node's entries where they are stored
    // and resolves them again only when they changed; a node whose object
    // has gone takes the object that has its key now, if any.
    struct TWayNode {
        TQulObjRef object;
        TLinkKey key;
        std::vector<TLinkKey> relationKeys;
        // UINT32_MAX where no object had the key.
        std::vector<uint32_t> relationNodes;
    };
    uint32_t WayNode(const TQulObjRef& object);
    // The node's relations as stored now, resolved.
    const std::vector<uint32_t>& WayNodeRelations(uint32_t n, TQuillmoran& dataSet);
    // Whether the node stands for an object of the data set now.
    bool WayNodeAlive(uint32_t n, TQuillmoran& dataSet);

    bool CornerSearch(const TPoint& from, const TPoint& to);
    void BuildCornerLinks();
    bool ContainsStrictly(const TPoint& p);
    bool ContainsTolerant(TTriangle& t, double px, double py, double tolerance);

    std::vector<TScaleKey> fScaleKeys;
    TPolygonList fBorder;
    TWayBorder fWayBorder;
    // Which reflex corners see each other (with the length of the way),
    // worked out by the first corner search after a build.
    std::vector<std::vector<std::pair<uint32_t, double>>> fCornerLinks;
    bool fCornerLinksReady = false;
    std::vector<TQulObjRef> fWayPoints;
    std::vector<TWayNode> fWayNodes;
    std::unordered_map<uint64_t, uint32_t> fWayNodeIndex;
    // The way-point search's own state, kept from one search to the next
    // for its memory.
    struct TSearchNode {
        int64_t distance;
        uint32_t previous;
        bool done;
        TPoint position;
    };
    std::vector<TSearchNode> fSearchNodes;
    std::vector<std::pair<int64_t, uint32_t>> fSearchOpen;
    std::vector<TPoint> fPath;
    int32_t fPathIndex = -1;
    bool fSegmentStarted = false;
    TQulObjRef fTargetWayPoint;
    // Corners of every triangle; the triangles point into these blocks, which
    // live until the next build.
    std::vector<std::unique_ptr<TTriangleVertex[]>> fVertexBlocks;
    std::vector<TTriangle> fTriangles;
    std::vector<TPoint> fSlideCandidates;
    TPoint fFinalTarget{0, 0};
    bool fFinalLeg = false;
    bool fFinalTargetIsLastPoint = false;
    bool fBadStepLogged = false;
};
