// Fuzz target for way systems: any border (outlines and holes, crossing or
// not) and any way-point graph must build, triangulate and answer the walk
// searches without reading outside its lists or looping without end.
//
// Input: a byte of way-point count and relation bits, then 4-byte points
// (two little-endian int16 values); a point of (-32768, -32768) separates
// polygons. The last ways-point-count points place the way points.

#include <cstdint>
#include <string>
#include <vector>

#include "base/Log.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/scene/Triangulation.h"
#include "game/scene/WaySystem.h"

namespace {

constexpr int kMaxWayPoints = 6;

struct TFixture {
    TQuillmoranGame game;
    TQulObjRef scene, ways;
    std::vector<TQulObjRef> points;

    TQulObjRef Child(const TQulObjRef& parent, int32_t tableId, int32_t fieldId) {
        TQulObjRef child;
        game.CreateObject(child, tableId, parent, fieldId, false);
        return child;
    }
    TFixture() {
        scene = Child(game.GetGameObject(), eScenes, NameId::GameSceneLinks);
        ways = Child(scene, eWaySystems, NameId::SceneWaySystems);
        for (int i = 0; i < kMaxWayPoints; ++i) points.push_back(Child(scene, ePoints, NameId::ScenePoints));
    }
};

TFixture* gFixture = nullptr;

int16_t Read16(const uint8_t* p) { return int16_t(uint16_t(p[0]) | uint16_t(p[1]) << 8); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogLevel(-1);
    gFixture = new TFixture;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4 * 256 + 1) return 0;
    const int wayPointCount = data[0] % (kMaxWayPoints + 1);
    const uint8_t relationBits = data[0];
    std::vector<TPoint> all;
    for (size_t at = 1; at + 4 <= size; at += 4) {
        const int16_t x = Read16(data + at), y = Read16(data + at + 2);
        all.push_back(x == -32768 && y == -32768 ? kPolygonSeparator : TPoint{x, y});
    }
    const size_t placed = std::min<size_t>(size_t(wayPointCount), all.size());
    std::vector<TPoint> places(all.end() - placed, all.end());
    all.resize(all.size() - placed);

    // The triangulation on its own, with the first polygon as the outline.
    TPolygonList polygons(1);
    for (const TPoint& p : all) {
        if (p == kPolygonSeparator)
            polygons.emplace_back();
        else
            polygons.back().push_back(p);
    }
    std::vector<const TPolygon*> holes;
    for (size_t i = 1; i < polygons.size(); ++i) holes.push_back(&polygons[i]);
    std::vector<TTriangleCorners> triangles;
    std::string error;
    TriangulateWithHoles(polygons[0], holes, triangles, error);

    TFixture& f = *gFixture;
    f.ways.SetPointList(NameId::WaySystemBorder, TPointList(all.begin(), all.end()));
    TObjectList linked;
    for (size_t i = 0; i < places.size(); ++i) {
        f.points[i].SetPoint(NameId::PointPosition, places[i]);
        linked.push_back(f.points[i]);
    }
    // Each way point relates to the next one when its bit is set.
    for (size_t i = 0; i < places.size(); ++i) {
        TObjectList relations;
        if (relationBits & (1u << i)) relations.push_back(f.points[(i + 1) % places.size()]);
        f.points[i].SetLinkList(NameId::PointRelations, relations, false);
    }
    f.ways.SetLinkList(NameId::WaySystemPoints, linked, false);

    TGWaySystem way;
    if (!way.Build(f.ways)) return 0;
    const TPoint from = all.empty() ? TPoint{0, 0} : all.front();
    const TPoint to = all.empty() ? TPoint{100, 100} : all[all.size() / 2];
    way.IsWalkable(from);
    way.SnapToWalkableArea(to);
    way.NearestWayPoint(to);
    for (const TQulObjRef& target : linked) way.FindPath(target, from, to);
    if (way.FindDirectionPath(from, TPoint{from.x + 20, from.y + 10})) {
        float x = float(from.x), y = float(from.y);
        int32_t direction = 0;
        for (int step = 0; step < 64 && way.Step(x, y, direction, 7.5f); ++step) {
        }
    }
    return 0;
}
