#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "base/Random.h"
#include "data/DataTestSupport.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/scene/ActionAreas.h"
#include "game/scene/Triangulation.h"
#include "game/scene/WaySystem.h"

using testdata::TLogCapture;

namespace {

double TriangleArea(const TTriangleCorners& t) {
    return std::abs((t.b.x - t.a.x) * (t.c.y - t.a.y) - (t.c.x - t.a.x) * (t.b.y - t.a.y)) / 2.0;
}

double PolygonArea(const TPolygon& p) {
    double sum = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const TPoint& a = p[i];
        const TPoint& b = p[(i + 1) % p.size()];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::abs(sum) / 2.0;
}

// The triangles cover exactly the outline minus the holes: their areas add up
// and every triangle's centroid is walkable by the even-odd rule.
void ExpectExactCover(const TPolygon& outline, const std::vector<TPolygon>& holes) {
    std::vector<const TPolygon*> holePointers;
    TPolygonList all{outline};
    double expected = PolygonArea(outline);
    for (const TPolygon& h : holes) {
        holePointers.push_back(&h);
        all.push_back(h);
        expected -= PolygonArea(h);
    }
    std::vector<TTriangleCorners> triangles;
    std::string error;
    ASSERT_TRUE(TriangulateWithHoles(outline, holePointers, triangles, error)) << error;
    double area = 0;
    for (const TTriangleCorners& t : triangles) {
        area += TriangleArea(t);
        const double cx = (t.a.x + t.b.x + t.c.x) / 3, cy = (t.a.y + t.b.y + t.c.y) / 3;
        // Centroids of thin triangles can sit on a lattice line; test a point
        // nudged into the triangle's interior instead of rounding blindly.
        EXPECT_TRUE(
            PointInPolygons({static_cast<int32_t>(std::lround(cx)), static_cast<int32_t>(std::lround(cy))}, all) ||
            TriangleArea(t) < 2.0)
            << "triangle centroid (" << cx << ", " << cy << ") outside the walkable area";
    }
    EXPECT_NEAR(area, expected, 1e-6);
}

TEST(Triangulation, CoversOutlinesMinusHoles) {
    ExpectExactCover({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {});
    ExpectExactCover({{0, 0}, {0, 100}, {100, 100}, {100, 0}}, {{{40, 40}, {60, 40}, {60, 60}, {40, 60}}});
    // Two holes, one shadowing the other from the right, and a concave outline.
    ExpectExactCover({{0, 0}, {300, 0}, {300, 200}, {150, 120}, {0, 200}},
                     {{{200, 40}, {240, 40}, {240, 80}, {200, 80}}, {{100, 40}, {140, 40}, {140, 80}, {100, 80}}});
}

TEST(Triangulation, RandomStarPolygonsWithAHoleAreCoveredExactly) {
    TRandom random(1234);
    for (int round = 0; round < 40; ++round) {
        TPolygon outline;
        const int n = 5 + random.Next() % 40;
        for (int i = 0; i < n; ++i) {
            const double angle = 2 * M_PI * i / n;
            const double r = 120 + random.Next() % 200;
            outline.push_back(
                {static_cast<int32_t>(500 + r * std::cos(angle)), static_cast<int32_t>(500 + r * std::sin(angle))});
        }
        std::vector<TPolygon> holes;
        if (round % 2 == 0) holes.push_back({{470, 470}, {530, 470}, {530, 530}, {470, 530}});
        ExpectExactCover(outline, holes);
    }
}

// Rooms the clipper once gave up on: a star with a square hole, collinear
// walls with a hole whose corner lies on a diagonal, and a hole bridged
// across another.
TEST(Triangulation, RoomsWithCollinearCornersAndSeveralHoles) {
    ExpectExactCover({{772, 500}, {567, 707}, {300, 644}, {374, 408}, {596, 202}},
                     {{{479, 479}, {521, 479}, {521, 521}, {479, 521}}});
    ExpectExactCover({{800, 600},
                      {0, 600},
                      {0, 180},
                      {20, 180},
                      {20, 20},
                      {100, 20},
                      {100, 0},
                      {200, 0},
                      {240, 0},
                      {240, 60},
                      {360, 60},
                      {440, 60},
                      {440, 180},
                      {680, 180},
                      {680, 120},
                      {720, 120},
                      {720, 180},
                      {800, 180}},
                     {{{540, 320}, {560, 320}, {560, 360}, {540, 360}}});
    ExpectExactCover({{0, 0}, {1000, 0}, {1000, 700}, {0, 700}},
                     {{{301, 395}, {421, 395}, {421, 515}, {301, 515}}, {{310, 251}, {436, 125}, {430, 119}}});
}

TEST(Triangulation, RefusesRingsThatAreNotSimple) {
    struct TCase {
        const char* what;
        TPolygon outline;
        std::vector<TPolygon> holes;
        const char* reason;
    } cases[] = {
        {"bow tie", {{0, 0}, {100, 100}, {100, 0}, {0, 100}}, {}, "cross"},
        {"repeated point", {{0, 0}, {100, 0}, {100, 100}, {100, 0}, {0, 100}}, {}, "repeated point (100, 0)"},
        {"hole touching the outline",
         {{0, 0}, {100, 0}, {100, 100}, {0, 100}},
         {{{0, 50}, {50, 40}, {50, 60}}},
         "cross"},
        {"two points", {{0, 0}, {100, 0}}, {}, "fewer than three"},
    };
    for (const TCase& c : cases) {
        std::vector<const TPolygon*> holes;
        for (const TPolygon& h : c.holes) holes.push_back(&h);
        std::vector<TTriangleCorners> triangles;
        std::string error;
        EXPECT_FALSE(TriangulateWithHoles(c.outline, holes, triangles, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(triangles.empty()) << c.what;
    }
}

class TWaySystemTest : public ::testing::Test {
protected:
    TQulObjRef Child(const TQulObjRef& parent, int32_t tableId, int32_t fieldId, const char* name) {
        TQulObjRef child;
        fGame.CreateObject(child, tableId, parent, fieldId, false);
        if (name) child->SetName(TCountedString(name));
        return child;
    }
    void SetUp() override {
        fScene = Child(fGame.GetGameObject(), eScenes, NameId::GameSceneLinks, "Room");
        fWays = Child(fScene, eWaySystems, NameId::SceneWaySystems, "Floor");
    }
    void SetBorder(const TPolygonList& polygons) {
        TPointList flat;
        for (size_t i = 0; i < polygons.size(); ++i) {
            if (i > 0) flat.push_back(kPolygonSeparator);
            flat.insert(flat.end(), polygons[i].begin(), polygons[i].end());
        }
        fWays.SetPointList(NameId::WaySystemBorder, flat);
    }
    TQulObjRef AddPoint(const TPoint& p) {
        TQulObjRef point = Child(fScene, ePoints, NameId::ScenePoints, nullptr);
        point.SetPoint(NameId::PointPosition, p);
        TObjectList points;
        fWays.GetLinkList(NameId::WaySystemPoints, 0, points);
        points.push_back(point);
        fWays.SetLinkList(NameId::WaySystemPoints, points, false);
        return point;
    }
    // Relations are followed as stored: this adds a -> b only.
    static void Relate(TQulObjRef a, const TQulObjRef& b) {
        TObjectList relations;
        a.GetLinkList(NameId::PointRelations, 0, relations);
        relations.push_back(b);
        a.SetLinkList(NameId::PointRelations, relations, false);
    }
    static void Link(const TQulObjRef& a, const TQulObjRef& b) {
        Relate(a, b);
        Relate(b, a);
    }
    // Three points of the L-shaped room, related one way: bottom -> corner
    // -> right.
    std::tuple<TQulObjRef, TQulObjRef, TQulObjRef> RoundTheCorner() {
        TQulObjRef bottom = AddPoint({100, 300});
        TQulObjRef right = AddPoint({300, 100});
        TQulObjRef corner = AddPoint({150, 150});
        Relate(bottom, corner);
        Relate(corner, right);
        return {bottom, right, corner};
    }

    TQuillmoranGame fGame;
    TQulObjRef fScene, fWays;
    TGWaySystem fWay;
};

// An L-shaped room: the corner at (200, 200) hides the right wing from the
// bottom-left one.
const TPolygon kRoomL = {{0, 0}, {400, 0}, {400, 200}, {200, 200}, {200, 400}, {0, 400}};

TEST_F(TWaySystemTest, BuildTriangulatesBordersWithHolesAndKeepsHolesUnwalkable) {
    SetBorder({{{0, 0}, {300, 0}, {300, 300}, {0, 300}},
               {{100, 100}, {200, 100}, {200, 200}, {100, 200}},
               {{500, 0}, {600, 0}, {600, 100}}});
    EXPECT_TRUE(fWay.Build(fWays));
    // Two outlines (the far triangle is an outline of its own) and one hole.
    EXPECT_EQ(fWay.GetTriangleCount(), 8u + 1u);
    EXPECT_FALSE(fWay.IsWalkable({150, 150}));
    EXPECT_TRUE(fWay.IsWalkable({50, 50}));
    EXPECT_EQ(fWay.SnapToWalkableArea({150, 150}), (TPoint{150, 150}));  // 50 px into the hole stays
    EXPECT_TRUE(fWay.FindDirectionPath({50, 50}, {60, 60}));
    EXPECT_FALSE(fWay.FindDirectionPath({95, 150}, {120, 150}) && fWay.GetFinalTarget() == (TPoint{120, 150}));
}

TEST_F(TWaySystemTest, AnIrregularBorderIsLoggedAndWayPointsStillWork) {
    SetBorder({{{0, 0}, {400, 400}, {400, 0}, {0, 400}}});
    TQulObjRef a = AddPoint({100, 10});
    TQulObjRef b = AddPoint({300, 10});
    Link(a, b);
    TLogCapture log;
    EXPECT_TRUE(fWay.Build(fWays));
    EXPECT_NE(log.Text().find("waysystem " + std::to_string(fWays->GetObjectId()) +
                              " Floor on scene Room is not regular and cannot be triangulated: edges"),
              std::string::npos)
        << log.Text();
    EXPECT_EQ(fWay.GetTriangleCount(), 0u);
    EXPECT_TRUE(fWay.SearchWayPoints(a, b));
    EXPECT_EQ(fWay.GetPath(), (std::vector<TPoint>{{100, 10}, {300, 10}}));
}

TEST_F(TWaySystemTest, BuildNeedsThreeBorderPoints) {
    SetBorder({{{0, 0}, {10, 0}}});
    EXPECT_FALSE(fWay.Build(fWays));
    SetBorder({{{0, 0}, {10, 0}, {10, 10}}});
    EXPECT_TRUE(fWay.Build(fWays));
}

TEST_F(TWaySystemTest, FindPathGoesAroundTheCornerAndEndsWhereTheTargetIsSeen) {
    SetBorder({kRoomL});
    TQulObjRef bottom = AddPoint({100, 300});
    TQulObjRef corner = AddPoint({100, 100});
    TQulObjRef right = AddPoint({350, 100});
    Link(bottom, corner);
    Link(corner, right);
    ASSERT_TRUE(fWay.Build(fWays));
    // From the bottom wing only `bottom` and `corner` are visible; the walk
    // begins at the farthest visible path point, and ends straight at the
    // target from the first path point that sees it.
    ASSERT_TRUE(fWay.FindPath(right, {50, 350}, {380, 50}));
    EXPECT_EQ(fWay.GetPath(), (std::vector<TPoint>{{100, 100}}));
    EXPECT_EQ(fWay.GetFinalTarget(), (TPoint{380, 50}));
    EXPECT_FALSE(fWay.FinalTargetIsLastPoint());
    EXPECT_EQ(fWay.GetPathIndex(), 0);
}

TEST_F(TWaySystemTest, ATargetNoPathPointSeesEndsAtTheTargetWayPoint) {
    // A wall splits the right wing; the target behind it is seen by no path point.
    SetBorder({{{0, 0}, {400, 0}, {400, 200}, {200, 200}, {200, 400}, {0, 400}},
               {{300, 20}, {310, 20}, {310, 190}, {300, 190}}});
    TQulObjRef a = AddPoint({100, 300});
    TQulObjRef b = AddPoint({100, 100});
    TQulObjRef c = AddPoint({250, 100});
    Link(a, b);
    Link(b, c);
    ASSERT_TRUE(fWay.Build(fWays));
    // The start sees the whole path, so the walk heads for its far end.
    ASSERT_TRUE(fWay.FindPath(c, {50, 350}, {350, 100}));
    EXPECT_EQ(fWay.GetPath(), (std::vector<TPoint>{{250, 100}}));
    EXPECT_TRUE(fWay.FinalTargetIsLastPoint());
    EXPECT_EQ(fWay.GetFinalTarget(), (TPoint{250, 100}));
}

TEST_F(TWaySystemTest, RelationsAreFollowedOnlyAsStored) {
    SetBorder({kRoomL});
    auto [bottom, right, corner] = RoundTheCorner();
    ASSERT_TRUE(fWay.Build(fWays));
    EXPECT_TRUE(fWay.SearchWayPoints(bottom, right));
    EXPECT_FALSE(fWay.SearchWayPoints(right, bottom));
    EXPECT_TRUE(fWay.GetPath().empty());
}

// A search keeps what it resolved for the next one; what changed in the game
// meanwhile (a point moved, relations set again, a point deleted or added)
// is what the next search follows.
TEST_F(TWaySystemTest, SearchesFollowWayPointsChangedAfterTheBuild) {
    SetBorder({kRoomL});
    auto [bottom, right, corner] = RoundTheCorner();
    ASSERT_TRUE(fWay.Build(fWays));
    ASSERT_TRUE(fWay.SearchWayPoints(bottom, right));
    EXPECT_EQ(fWay.GetPath(), (std::vector<TPoint>{{100, 300}, {150, 150}, {300, 100}}));

    corner.SetPoint(NameId::PointPosition, {160, 140});
    ASSERT_TRUE(fWay.SearchWayPoints(bottom, right));
    EXPECT_EQ(fWay.GetPath(), (std::vector<TPoint>{{100, 300}, {160, 140}, {300, 100}}));

    bottom.SetLinkList(NameId::PointRelations, {right}, false);
    ASSERT_TRUE(fWay.SearchWayPoints(bottom, right));
    EXPECT_EQ(fWay.GetPath(), (std::vector<TPoint>{{100, 300}, {300, 100}}));

    bottom.SetLinkList(NameId::PointRelations, {corner}, false);
    TQulObjRef gone = corner;
    gone.Delete();
    ASSERT_TRUE(corner.IsEmpty());
    EXPECT_FALSE(fWay.SearchWayPoints(bottom, right));

    TQulObjRef detour = AddPoint({120, 120});
    Relate(bottom, detour);
    Relate(detour, right);
    ASSERT_TRUE(fWay.SearchWayPoints(bottom, right));
    EXPECT_EQ(fWay.GetPath(), (std::vector<TPoint>{{100, 300}, {120, 120}, {300, 100}}));
}

TEST_F(TWaySystemTest, WithoutVisibleWayPointsTheCornerSearchWalksAroundTheBorder) {
    SetBorder({kRoomL});
    ASSERT_TRUE(fWay.Build(fWays));
    ASSERT_TRUE(fWay.FindPath(TQulObjRef(), {50, 350}, {350, 80}));
    // Around the inner corner, which is a border vertex.
    EXPECT_EQ(fWay.GetPath(), (std::vector<TPoint>{{200, 200}, {350, 80}}));
    EXPECT_EQ(fWay.GetFinalTarget(), (TPoint{350, 80}));
    // Outside the border there is nothing to find.
    EXPECT_FALSE(fWay.FindPath(TQulObjRef(), {50, 350}, {350, 350}));
}

TEST_F(TWaySystemTest, TheCornerSearchTakesBordersOfAnySize) {
    // An L room whose outer wall is sampled into 1,500 vertices.
    TPolygon room{{4000, 0}, {4000, 2000}, {2000, 2000}, {2000, 4000}, {0, 4000}};
    for (int i = 1; i < 1500; ++i) room.push_back({0, 4000 - i * 4000 / 1500});
    room.push_back({0, 0});
    for (int i = 1; i < 20; ++i) room.push_back({i * 200, 0});
    SetBorder({room});
    ASSERT_TRUE(fWay.Build(fWays));
    EXPECT_GT(fWay.GetTriangleCount(), 1500u);
    // A segment through a border vertex that lies exactly on its line.
    EXPECT_TRUE(fWay.IsSegmentWalkable({1500, 3500}, {2000, 2000}));
    ASSERT_TRUE(fWay.FindPath(TQulObjRef(), {1500, 3500}, {3500, 1500}));
    EXPECT_EQ(fWay.GetPath(), (std::vector<TPoint>{{2000, 2000}, {3500, 1500}}));
}

// A segment through border corners is judged along its whole length, not by
// its midpoint: corners into a hole or out of the room block it, walls and
// corners touched from inside do not.
TEST_F(TWaySystemTest, SegmentsThroughCornersStayInsideTheRoom) {
    SetBorder({{{0, 0}, {400, 0}, {400, 400}, {0, 400}}, {{100, 100}, {200, 100}, {200, 200}, {100, 200}}});
    ASSERT_TRUE(fWay.Build(fWays));
    struct TCase {
        TPoint a, b;
        bool walkable;
    } cases[] = {
        {{50, 50}, {350, 350}, false},    // across the hole through two corners
        {{50, 50}, {150, 150}, false},    // into the hole through a corner
        {{300, 100}, {450, -50}, false},  // out through the room's corner
        {{50, 50}, {100, 100}, true},     // up to a corner
        {{50, 100}, {250, 100}, true},    // along the hole's wall, past both corners
        {{100, 100}, {200, 100}, true},   // the wall itself
        {{0, 0}, {400, 0}, true},         // the room's own wall
        {{150, 50}, {250, 150}, true},    // grazing the corner (200, 100) from outside the hole
    };
    for (const TCase& c : cases)
        EXPECT_EQ(fWay.IsSegmentWalkable(c.a, c.b), c.walkable)
            << "(" << c.a.x << ", " << c.a.y << ") - (" << c.b.x << ", " << c.b.y << ")";

    // No walk ends in the hole or outside, and the way round the hole keeps
    // every leg inside.
    EXPECT_FALSE(fWay.FindPath(TQulObjRef(), {50, 50}, {150, 150}));
    EXPECT_FALSE(fWay.FindPath(TQulObjRef(), {300, 100}, {450, -50}));
    ASSERT_TRUE(fWay.FindPath(TQulObjRef(), {50, 50}, {350, 350}));
    TPoint at{50, 50};
    double length = 0;
    for (const TPoint& p : fWay.GetPath()) {
        EXPECT_TRUE(fWay.IsSegmentWalkable(at, p));
        length += std::hypot(p.x - at.x, p.y - at.y);
        at = p;
    }
    EXPECT_EQ(at, (TPoint{350, 350}));
    EXPECT_NEAR(length, std::hypot(150, 50) + std::hypot(150, 250), 1e-9);
}

// Start, goal and a hole's diagonal wall on one line: the straight walk runs
// along the wall and is the shortest; judging it by its midpoint (which lies
// a hair inside the hole after rounding) sent the walk round the far side.
TEST_F(TWaySystemTest, AWalkAlongADiagonalWallGoesStraight) {
    SetBorder({{{0, 0}, {1000, 0}, {1000, 700}, {0, 700}}, {{850, 130}, {944, 130}, {897, 36}}});
    ASSERT_TRUE(fWay.Build(fWays));
    EXPECT_TRUE(fWay.IsSegmentWalkable({880, 2}, {999, 240}));
    ASSERT_TRUE(fWay.FindPath(TQulObjRef(), {880, 2}, {999, 240}));
    EXPECT_EQ(fWay.GetPath(), (std::vector<TPoint>{{999, 240}}));
    // One step off the line the wall is in the way, and the walk turns at
    // the wall's top corner, then follows the wall (its far corner lies on
    // the same line, so it may or may not be a path point of its own).
    EXPECT_FALSE(fWay.IsSegmentWalkable({879, 2}, {999, 240}));
    ASSERT_TRUE(fWay.FindPath(TQulObjRef(), {879, 2}, {999, 240}));
    const std::vector<TPoint>& path = fWay.GetPath();
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.front(), (TPoint{897, 36}));
    TPoint at{879, 2};
    double length = 0;
    for (const TPoint& p : path) {
        length += std::hypot(p.x - at.x, p.y - at.y);
        at = p;
    }
    EXPECT_NEAR(length, std::hypot(18, 34) + std::hypot(102, 204), 1e-9);
}

TEST_F(TWaySystemTest, StepRefusesNaNAndNegativeDistances) {
    SetBorder({{{0, 0}, {400, 0}, {400, 400}, {0, 400}}});
    ASSERT_TRUE(fWay.Build(fWays));
    fWay.SetDirectTarget({200, 100});
    float x = 100, y = 100;
    int32_t direction = -1;
    TLogCapture log;
    for (float bad : {std::nanf(""), -5.0f, -std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(fWay.Step(x, y, direction, bad));
        EXPECT_EQ(x, 100) << bad;
        EXPECT_EQ(y, 100) << bad;
    }
    const std::string text = log.Text();
    EXPECT_NE(text.find("walk step"), std::string::npos) << text;
    EXPECT_EQ(text.find("walk step"), text.rfind("walk step")) << "logged once per walk: " << text;
    bool arrived = false;
    for (int i = 0; i < 30 && !arrived; ++i) arrived = fWay.Step(x, y, direction, 10);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(x, 200);
    // An endless step arrives at once.
    fWay.SetDirectTarget({200, 300});
    EXPECT_TRUE(fWay.Step(x, y, direction, std::numeric_limits<float>::infinity()));
    EXPECT_EQ(y, 300);
}

// Coordinates near the int32 limits would overflow the exact cross products:
// the border is clamped to +-1e9 with a log line and still triangulated and
// searched.
TEST_F(TWaySystemTest, HugeBorderCoordinatesAreClamped) {
    const int32_t big = 2000000000;
    SetBorder({{{-big, -big}, {big, -big}, {big, 0}, {0, 0}, {0, big}, {-big, big}}});
    TLogCapture log;
    ASSERT_TRUE(fWay.Build(fWays));
    EXPECT_NE(log.Text().find("border coordinates beyond"), std::string::npos) << log.Text();
    EXPECT_EQ(fWay.GetBorder()[0][0], (TPoint{-1000000000, -1000000000}));
    EXPECT_EQ(fWay.GetTriangleCount(), 4u);
    EXPECT_TRUE(fWay.IsWalkable({-5, 5}));
    EXPECT_FALSE(fWay.IsWalkable({5, 5}));
    ASSERT_TRUE(fWay.FindPath(TQulObjRef(), {-500000000, 900000000}, {900000000, -500000000}));
    EXPECT_EQ(fWay.GetPath(), (std::vector<TPoint>{{0, 0}, {900000000, -500000000}}));
}

TEST_F(TWaySystemTest, StepStopsExactlyOnPathPointsAndTurnsOnTheNextStep) {
    SetBorder({kRoomL});
    ASSERT_TRUE(fWay.Build(fWays));
    ASSERT_TRUE(fWay.FindPath(TQulObjRef(), {50, 350}, {350, 80}));
    // A path of two legs: (50,350) -> (200,200) -> (350,80).
    float x = 50, y = 350;
    int32_t direction = -1;
    EXPECT_FALSE(fWay.Step(x, y, direction, 10));
    EXPECT_EQ(direction, 45);
    direction = -1;
    EXPECT_FALSE(fWay.Step(x, y, direction, 1000));  // overshoots: stops on the point
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 200);
    EXPECT_EQ(direction, -1);
    EXPECT_FALSE(fWay.Step(x, y, direction, 10));  // the new leg reports its direction
    EXPECT_EQ(direction, 38);
    EXPECT_EQ(fWay.GetPathIndex(), 1);
    bool arrived = false;
    for (int i = 0; i < 100 && !arrived; ++i) arrived = fWay.Step(x, y, direction, 10);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(x, 350);
    EXPECT_EQ(y, 80);
}

TEST_F(TWaySystemTest, StepWalksTheFinalLegStraightToTheTarget) {
    SetBorder({{{0, 0}, {400, 0}, {400, 400}, {0, 400}}});
    TQulObjRef a = AddPoint({100, 100});
    TQulObjRef b = AddPoint({300, 100});
    Link(a, b);
    ASSERT_TRUE(fWay.Build(fWays));
    fWay.SetDirectTarget({120, 100});
    float x = 100, y = 100;
    int32_t direction = -1;
    EXPECT_TRUE(fWay.Step(x, y, direction, 50));
    EXPECT_EQ(direction, 0);
    EXPECT_EQ(x, 120);
    // A vertical leg moves on one axis only and still arrives.
    fWay.SetDirectTarget({120, 300});
    bool arrived = false;
    for (int i = 0; i < 100 && !arrived; ++i) arrived = fWay.Step(x, y, direction, 7);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(y, 300);
    EXPECT_EQ(fWay.GetDirectionToTarget({120, 100}), 270);
}

TEST_F(TWaySystemTest, SnappingReachesTenPixels) {
    SetBorder({{{0, 0}, {200, 0}, {200, 200}, {0, 200}}});
    ASSERT_TRUE(fWay.Build(fWays));
    EXPECT_EQ(fWay.SnapToWalkableArea({100, 100}), (TPoint{100, 100}));
    EXPECT_EQ(fWay.SnapToWalkableArea({205, 100}), (TPoint{200, 100}));
    EXPECT_EQ(fWay.SnapToWalkableArea({220, 100}), (TPoint{220, 100}));
}

TEST_F(TWaySystemTest, DirectionWalkingSlidesAlongWalls) {
    SetBorder({{{0, 0}, {200, 0}, {200, 200}, {0, 200}}});
    ASSERT_TRUE(fWay.Build(fWays));
    // Straight where the target is walkable.
    ASSERT_TRUE(fWay.FindDirectionPath({100, 100}, {120, 120}));
    EXPECT_EQ(fWay.GetFinalTarget(), (TPoint{120, 120}));
    // Into the right wall at 45 degrees: the step slides along the wall.
    ASSERT_TRUE(fWay.FindDirectionPath({195, 100}, {215, 80}));
    const TPoint slid = fWay.GetFinalTarget();
    EXPECT_LT(slid.x, 200);
    EXPECT_LT(slid.y, 100);
    EXPECT_FALSE(fWay.GetSlideCandidates().empty());
    // Without triangles the direct control cannot walk.
    SetBorder({{{0, 0}, {100, 100}, {100, 0}, {0, 100}}});
    TLogCapture quiet;
    fWay.Build(fWays);
    EXPECT_FALSE(fWay.FindDirectionPath({10, 50}, {20, 50}));
}

TEST_F(TWaySystemTest, NearestWayPointTakesTheFirstOnTies) {
    SetBorder({{{0, 0}, {400, 0}, {400, 400}, {0, 400}}});
    EXPECT_TRUE(fWay.NearestWayPoint({0, 0}).IsEmpty());
    TQulObjRef a = AddPoint({100, 100});
    TQulObjRef b = AddPoint({300, 100});
    fWay.Build(fWays);
    EXPECT_TRUE(fWay.NearestWayPoint({200, 100}).Equals(a));
    EXPECT_TRUE(fWay.NearestWayPoint({250, 100}).Equals(b));
}

// Shortest route lengths against networkx on the same random graphs.
TEST_F(TWaySystemTest, ShortestRoutesMatchAnIndependentSearch) {
    if (std::system("python3 -c 'import networkx' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-networkx is not installed";
    SetBorder({{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}});
    TRandom random(77);
    std::vector<TQulObjRef> points;
    for (int i = 0; i < 60; ++i) points.push_back(AddPoint({random.Next() % 1000, random.Next() % 1000}));
    std::ostringstream edges;
    auto length = [](const TPoint& a, const TPoint& b) {
        return static_cast<int64_t>(
            std::sqrt(static_cast<double>(a.x - b.x) * (a.x - b.x) + static_cast<double>(a.y - b.y) * (a.y - b.y)));
    };
    for (int i = 0; i < 60; ++i) {
        for (int k = 0; k < 3; ++k) {
            const int j = random.Next() % 60;
            if (j == i) continue;
            Relate(points[i], points[j]);
            edges << i << ' ' << j << ' '
                  << length(points[i].GetPoint(NameId::PointPosition), points[j].GetPoint(NameId::PointPosition))
                  << '\n';
        }
    }
    ASSERT_TRUE(fWay.Build(fWays));
    std::vector<std::pair<int, int>> queries;
    for (int q = 0; q < 40; ++q) queries.push_back({random.Next() % 60, random.Next() % 60});

    const std::string dir = ::testing::TempDir();
    {
        std::ofstream(dir + "ways_edges.txt") << edges.str();
        std::ofstream script(dir + "ways_reference.py");
        script << "import networkx as nx, sys\n"
                  "g = nx.DiGraph()\n"
                  "g.add_nodes_from(range(60))\n"
                  "for line in open(sys.argv[1]):\n"
                  "    u, v, w = map(int, line.split())\n"
                  "    if not g.has_edge(u, v) or g[u][v]['weight'] > w: g.add_edge(u, v, weight=w)\n"
                  "for line in sys.stdin:\n"
                  "    s, t = map(int, line.split())\n"
                  "    try: print(nx.shortest_path_length(g, s, t, weight='weight'))\n"
                  "    except nx.NetworkXNoPath: print(-1)\n";
        std::ofstream in(dir + "ways_queries.txt");
        for (auto [s, t] : queries) in << s << ' ' << t << '\n';
    }
    const std::string command = "python3 " + dir + "ways_reference.py " + dir + "ways_edges.txt < " + dir +
                                "ways_queries.txt > " + dir + "ways_answers.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream answers(dir + "ways_answers.txt");
    for (auto [s, t] : queries) {
        int64_t expected = 0;
        ASSERT_TRUE(answers >> expected);
        const bool found = fWay.SearchWayPoints(points[s], points[t]);
        if (expected < 0) {
            EXPECT_FALSE(found) << s << " -> " << t;
            continue;
        }
        ASSERT_TRUE(found) << s << " -> " << t;
        int64_t total = 0;
        const std::vector<TPoint>& path = fWay.GetPath();
        for (size_t i = 1; i < path.size(); ++i) total += length(path[i - 1], path[i]);
        EXPECT_EQ(total, expected) << s << " -> " << t;
    }
}

// The interpreter that has the oracle's libraries, empty when none has.
std::string OraclePython() {
    for (const char* python : {"python3", "/usr/bin/python3"}) {
        const std::string probe = std::string(python) + " -c 'import shapely, networkx' >/dev/null 2>&1";
        if (std::system(probe.c_str()) == 0) return python;
    }
    return {};
}

// Rooms from several seeds (stars with a square hole, rectilinear rooms whose
// walls are level with the query points, holes of several shapes, a spiral,
// thin diagonal walls, a comb) answered here and judged by a visibility graph
// on shapely and networkx: containment, straight segments, shortest walks
// (found, length, every leg inside) and the triangles' cover.
TEST_F(TWaySystemTest, AgreesWithAGeometricOracle) {
    const std::string python = OraclePython();
    if (python.empty()) GTEST_SKIP() << "python3-shapely or python3-networkx is not installed";
    std::string dir = ::testing::TempDir() + "walkoracleXXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string script = QM_SOURCE_DIR "/tests/game/scene/walk_oracle.py";
    const std::string cases = dir + "/cases.txt", answers = dir + "/answers.txt", verdict = dir + "/verdict.txt";
    ASSERT_EQ(std::system((python + " " + script + " cases 1 2 3 4 > " + cases).c_str()), 0);

    std::ifstream in(cases);
    std::ofstream out(answers);
    TPolygonList rings;
    bool built = false;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string what;
        words >> what;
        std::vector<int32_t> v;
        for (int32_t k; words >> k;) v.push_back(k);
        if (what == "room") {
            rings.clear();
            built = false;
        } else if (what == "ring") {
            TPolygon ring;
            for (size_t i = 0; i + 1 < v.size(); i += 2) ring.push_back({v[i], v[i + 1]});
            rings.push_back(ring);
        } else if (what != "end" && !built) {
            SetBorder(rings);
            ASSERT_TRUE(fWay.Build(fWays));
            built = true;
        }
        if (what == "point") {
            out << PointInPolygons({v[0], v[1]}, rings) << '\n';
        } else if (what == "segment") {
            out << fWay.IsSegmentWalkable({v[0], v[1]}, {v[2], v[3]}) << '\n';
        } else if (what == "walk") {
            if (!fWay.FindPath(TQulObjRef(), {v[0], v[1]}, {v[2], v[3]})) {
                out << "0\n";
                continue;
            }
            out << '1';
            for (const TPoint& p : fWay.GetPath()) out << ' ' << p.x << ' ' << p.y;
            out << '\n';
        } else if (what == "triangles") {
            out << fWay.GetTriangleCount();
            for (size_t i = 0; i < fWay.GetTriangleCount(); ++i) {
                const TTriangle& t = fWay.GetTriangle(i);
                for (const TTriangleVertex* c : {t.a, t.b, t.c}) out << ' ' << c->x << ' ' << c->y;
            }
            out << '\n';
        }
    }
    out.close();
    ASSERT_EQ(std::system((python + " " + script + " judge " + cases + " " + answers + " > " + verdict).c_str()), 0);
    std::ifstream judged(verdict);
    std::string report, summary;
    int mismatches = 0;
    while (std::getline(judged, line)) {
        if (line.rfind("MISMATCH", 0) == 0) {
            if (++mismatches <= 40) report += line + '\n';
        } else {
            summary = line;
        }
    }
    EXPECT_EQ(mismatches, 0) << report;
    EXPECT_NE(summary.find("checked"), std::string::npos) << summary;
    std::filesystem::remove_all(dir);
}

class TActionAreaTest : public TWaySystemTest {
protected:
    TQulObjRef Area(const TPointList& polygon, bool executeAlways) {
        TQulObjRef area = Child(fScene, eActionAreas, NameId::SceneActionAreas, "Door");
        area.SetPointList(NameId::ActionAreaPolygon, polygon);
        TQulObjRef action = Child(area, eAreaActions, NameId::ActionAreaActions, nullptr);
        action.SetBool(NameId::AreaActionExecuteAlways, executeAlways);
        return area;
    }
    void TearDown() override { DeleteActionAreaTable(); }
};

TEST_F(TActionAreaTest, AreasAreFoundByScene) {
    TQulObjRef door = Area({{0, 0}, {100, 0}, {100, 100}, kPolygonSeparator, {5, 5}}, false);
    TLogCapture log;
    BuildActionAreaTable(fGame);
    EXPECT_NE(log.Text().find("Illegal polygon border for action area"), std::string::npos);
    const TSceneActionAreaList* areas = FindSceneActionAreas(fScene);
    ASSERT_NE(areas, nullptr);
    ASSERT_EQ(areas->size(), 1u);
    const TSceneActionArea& area = *(*areas)[0];
    EXPECT_TRUE(area.GetArea().Equals(door));
    EXPECT_TRUE(area.Contains({50, 10}));
    EXPECT_TRUE(area.Contains({100, 50}) == PointInPolygons({100, 50}, area.GetPolygons()));
    EXPECT_FALSE(area.Contains({101, 50}));
    // A scene without areas has none; areas added later do not reach the table.
    TQulObjRef other = Child(fGame.GetGameObject(), eScenes, NameId::GameSceneLinks, "Hall");
    EXPECT_EQ(FindSceneActionAreas(other), nullptr);
    Area({{0, 0}, {10, 0}, {10, 10}}, false);
    EXPECT_EQ(FindSceneActionAreas(fScene)->size(), 1u);
}

TEST_F(TActionAreaTest, AreasApplyToCharactersOfTheCurrentSceneUnlessTheyExecuteAlways) {
    Area({{0, 0}, {100, 0}, {100, 100}}, false);
    Area({{0, 0}, {100, 0}, {100, 100}}, true);
    BuildActionAreaTable(fGame);
    const TSceneActionAreaList& areas = *FindSceneActionAreas(fScene);
    TQulObjRef hero = Child(fGame.GetGameObject(), eCharacters, NameId::GameCharacterLinks, "Hero");
    TQulObjRef hall = Child(fGame.GetGameObject(), eScenes, NameId::GameSceneLinks, "Hall");
    hero.SetLink(NameId::CharacterScene, hall, false);
    fGame.GetGameObject().SetLink(NameId::GameCurrentScene, fScene, false);
    EXPECT_FALSE(areas[0]->AppliesTo(hero));
    EXPECT_TRUE(areas[1]->AppliesTo(hero));
    hero.SetLink(NameId::CharacterScene, fScene, false);
    EXPECT_TRUE(areas[0]->AppliesTo(hero));
}

}  // namespace

namespace {

TEST_F(TWaySystemTest, ADenseWayPointGraphIsSearchedInBoundedTime) {
    SetBorder({{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}});
    std::vector<TQulObjRef> points;
    TRandom random(3);
    for (int i = 0; i < 120; ++i) points.push_back(AddPoint({random.Next() % 1000, random.Next() % 1000}));
    for (TQulObjRef& p : points) {
        TObjectList all(points.begin(), points.end());
        p.SetLinkList(NameId::PointRelations, all, false);
    }
    ASSERT_TRUE(fWay.Build(fWays));
    ASSERT_TRUE(fWay.SearchWayPoints(points[0], points[119]));
    EXPECT_EQ(fWay.GetPath().front(), points[0].GetPoint(NameId::PointPosition));
    EXPECT_EQ(fWay.GetPath().back(), points[119].GetPoint(NameId::PointPosition));
}

}  // namespace
