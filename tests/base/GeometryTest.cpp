#include "base/Geometry.h"

#include <gtest/gtest.h>

TEST(Point, ArithmeticAndFloatFactorsTruncateTowardZero) {
    TPoint p(3, -3);
    p *= 0.5f;
    EXPECT_EQ(p, TPoint(1, -1));
    EXPECT_EQ(TPoint(7, -7).Divided(2.0f), TPoint(3, -3));
    EXPECT_EQ(TPoint(5, -5).Scaled(1.5f), TPoint(7, -7));
    EXPECT_EQ(TPoint(1, 2) + TPoint(10, 20), TPoint(11, 22));
    EXPECT_EQ(TPoint(1, 2) - TPoint(10, 20), TPoint(-9, -18));
    EXPECT_EQ(TPoint(4, -5).Negate(), TPoint(-4, 5));
    TPoint q(1, 1);
    q += TPoint(2, 3);
    q -= TPoint(1, 0);
    EXPECT_EQ(q, TPoint(2, 4));
    EXPECT_NE(q, TPoint(2, 5));
    TSize size(640, 480);
    EXPECT_EQ(size.GetWidth(), 640);
    EXPECT_EQ(size.GetHeight(), 480);
}

TEST(Rect, EdgesAndCentre) {
    TRect r(0, 0, 0, 0);
    EXPECT_TRUE(r.IsEmpty());
    r.SetRight(9);
    EXPECT_EQ(r.GetWidth(), 10);
    EXPECT_EQ(r.GetRight(), 9);
    r.SetY(5);
    r.SetBottom(5);
    EXPECT_EQ(r.GetHeight(), 1);
    EXPECT_EQ(r.GetBottom(), 5);
    EXPECT_FALSE(TRect(3, 0, 0, 0).IsEmpty());

    EXPECT_EQ(TRect(0, 0, -5, 3).GetCentre(), TPoint(-2, 1));
    EXPECT_EQ(TRect(10, 20, 7, 9).GetCentre(), TPoint(13, 24));

    TRect m(1, 2, 3, 4);
    m.Offset(TPoint(10, 10));
    m.OffsetXY(-1, -2);
    EXPECT_EQ(m, TRect(10, 10, 3, 4));
    m.SetPosition(TPoint(0, 1));
    EXPECT_EQ(m.GetPosition(), TPoint(0, 1));
    EXPECT_EQ(m.GetWidth(), 3);
}

TEST(Rect, ContainsCountsBothFarEdges) {
    const TRect r(0, 0, 10, 10);
    EXPECT_TRUE(r.Contains({10, 10}));
    EXPECT_TRUE(r.Contains({0, 0}));
    EXPECT_TRUE(r.Contains({10, 0}));
    EXPECT_FALSE(r.Contains({11, 5}));
    EXPECT_FALSE(r.Contains({-1, 0}));
    EXPECT_FALSE(r.Contains({5, 11}));
}

TEST(Rect, IntersectsIsHalfOpen) {
    const TRect r(0, 0, 10, 10);
    EXPECT_FALSE(r.Intersects(TRect(10, 0, 5, 5)));
    EXPECT_FALSE(r.Intersects(TRect(0, 10, 5, 5)));
    EXPECT_TRUE(r.Intersects(TRect(9, 0, 5, 5)));
    EXPECT_TRUE(TRect(-5, -5, 6, 6).Intersects(r));
}

TEST(Rect, IntersectInPlace) {
    TRect r(0, 0, 10, 10);
    r.Intersect(TRect(20, 20, 5, 5));
    EXPECT_EQ(r, TRect(20, 20, 0, 0));

    TRect o(0, 0, 10, 10);
    o.Intersect(TRect(5, -3, 10, 8));
    EXPECT_EQ(o, TRect(5, 0, 5, 5));

    // Touching rectangles leave a zero size at the maxima.
    TRect t(0, 0, 10, 10);
    t.Intersect(TRect(10, 2, 4, 4));
    EXPECT_EQ(t, TRect(10, 2, 0, 0));
}

TEST(Rect, NormalizeFlipsNegativeExtents) {
    TRect r(10, 10, -4, -6);
    r.Normalize();
    EXPECT_EQ(r, TRect(6, 4, 4, 6));
}

TEST(Colour, SetKeepsLowBytes) {
    TColour c;
    c.Set(255, 256 + 7, -1, 0x1234);
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 7);
    EXPECT_EQ(c.b, 255);
    EXPECT_EQ(c.a, 0x34);
    static_assert(sizeof(TColour) == 4);
}

TEST(Polygons, SplitAtSeparators) {
    const TPoint sep = kPolygonSeparator;
    TPolygonList list{{{1, 1}}};  // replaced, not appended to
    EXPECT_FALSE(SplitPolygons(std::vector<TPoint>{{0, 0}, {10, 0}, {10, 10}, sep, {5, 5}}, list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].size(), 3u);
    EXPECT_EQ(list[1], TPolygon{TPoint(5, 5)});

    EXPECT_TRUE(SplitPolygons(
        std::vector<TPoint>{sep, {0, 0}, {1, 0}, {1, 1}, sep, sep, {5, 5}, {6, 5}, {6, 6}, {5, 6}, sep}, list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].size(), 3u);
    EXPECT_EQ(list[1].size(), 4u);

    EXPECT_TRUE(SplitPolygons(std::vector<TPoint>{}, list));
    EXPECT_TRUE(list.empty());
}

TEST(Polygons, BoundingRectHasExtremePointsAsRightAndBottom) {
    const TPolygonList list{{{2, 3}, {8, -1}, {5, 9}}, {}, {{-4, 4}}};
    const TRect r = PolygonsBoundingRect(list);
    EXPECT_EQ(r, TRect(-4, -1, 13, 11));
    EXPECT_EQ(r.GetRight(), 8);
    EXPECT_EQ(r.GetBottom(), 9);
    EXPECT_EQ(PolygonsBoundingRect(TPolygonList{{}}), TRect());
}

TEST(Polygons, NestedPolygonCutsAHole) {
    const TPolygonList list{{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{40, 40}, {60, 40}, {60, 60}, {40, 60}}};
    EXPECT_FALSE(PointInPolygons({50, 50}, list));
    EXPECT_TRUE(PointInPolygons({20, 50}, list));
    EXPECT_FALSE(PointInPolygons({150, 50}, list));
    // Degenerate polygons are skipped, not counted.
    const TPolygonList withLine{{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{0, 0}, {100, 100}}};
    EXPECT_TRUE(PointInPolygons({20, 50}, withLine));
}

TEST(Polygons, BoundaryPointsAndVertexRule) {
    const TPolygon square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(PointInPolygon({5, 5}, square));
    EXPECT_FALSE(PointInPolygon({10, 5}, square));  // on the right edge
    EXPECT_FALSE(PointInPolygon({0, 5}, square));   // on the left edge
    EXPECT_FALSE(PointInPolygon({5, 5}, TPolygon{{0, 0}, {10, 10}}));

    // A notch whose bottom vertex (5,5) only touches the line y = 5: it is
    // recorded twice, so points on either side of it stay inside.
    const TPolygon notched{{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}};
    EXPECT_TRUE(PointInPolygon({3, 5}, notched));
    EXPECT_TRUE(PointInPolygon({7, 5}, notched));
    EXPECT_FALSE(PointInPolygon({5, 5}, notched));
    EXPECT_FALSE(PointInPolygon({5, 8}, notched));  // inside the notch
    EXPECT_TRUE(PointInPolygon({9, 8}, notched));
    EXPECT_FALSE(PointInPolygon({8, 8}, notched));  // on the notch edge

    // A line through a vertex where the boundary passes on (not an extreme)
    // crosses once.
    const TPolygon arrow{{0, 0}, {10, 5}, {0, 10}, {3, 5}};
    EXPECT_TRUE(PointInPolygon({6, 5}, arrow));
    EXPECT_FALSE(PointInPolygon({1, 5}, arrow));
}

// Points level with horizontal walls: the scan line runs along an edge, so
// each wall must count as one crossing or none. Expected values from an
// independent geometry library.
TEST(Polygons, PointsLevelWithHorizontalWalls) {
    struct TCase {
        TPoint p;
        bool inside;
    };
    const TPolygon stairs{{0, 0}, {10, 0}, {10, 5}, {20, 5}, {20, 10}, {30, 10}, {30, 20}, {0, 20}};
    const TCase stairCases[] = {{{5, 5}, true},   {{15, 5}, false},  {{25, 5}, false},  {{5, 10}, true},
                                {{12, 10}, true}, {{25, 10}, false}, {{35, 10}, false}, {{10, 5}, false},
                                {{-1, 5}, false}, {{15, 0}, false},  {{5, 0}, false},   {{5, 20}, false}};
    for (const TCase& c : stairCases)
        EXPECT_EQ(PointInPolygon(c.p, stairs), c.inside) << "stairs (" << c.p.x << ", " << c.p.y << ")";

    // Two square holes: points level with their top and bottom walls, left,
    // between and right of them, and on the walls.
    const TPolygonList room{{{0, 0}, {100, 0}, {100, 100}, {0, 100}},
                            {{20, 40}, {40, 40}, {40, 60}, {20, 60}},
                            {{60, 40}, {80, 40}, {80, 60}, {60, 60}}};
    const TCase roomCases[] = {{{10, 40}, true},  {{50, 40}, true},  {{90, 40}, true},  {{10, 60}, true},
                               {{50, 60}, true},  {{90, 60}, true},  {{30, 40}, false}, {{70, 60}, false},
                               {{30, 50}, false}, {{40, 50}, false}, {{20, 50}, false}, {{0, 40}, false}};
    for (const TCase& c : roomCases)
        EXPECT_EQ(PointInPolygons(c.p, room), c.inside) << "room (" << c.p.x << ", " << c.p.y << ")";

    // Coordinates far apart must not wrap the exact products.
    const TPolygon huge{
        {-2000000000, -2000000000}, {2000000000, -2000000000}, {2000000000, 2000000000}, {-2000000000, 2000000000}};
    EXPECT_TRUE(PointInPolygon({0, 0}, huge));
    EXPECT_TRUE(PointInPolygon({1999999999, -1999999999}, huge));
    EXPECT_FALSE(PointInPolygon({2000000000, 5}, huge));
    EXPECT_FALSE(PointInPolygon({2147483647, 5}, huge));
}

TEST(Segments, IntersectionRules) {
    struct Case {
        TPoint a, b, c, d;
        bool hit;
    };
    const Case cases[] = {
        {{0, 0}, {10, 0}, {5, 0}, {5, 5}, true},     // end point on the other segment
        {{0, 0}, {10, 0}, {11, 0}, {20, 0}, false},  // collinear, apart
        {{0, 0}, {10, 0}, {5, 0}, {15, 0}, false},   // collinear, overlapping
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},  // proper crossing
        {{0, 0}, {10, 0}, {10, 0}, {10, 5}, true},   // shared end point
        {{0, 0}, {10, 0}, {20, 0}, {20, 5}, false},  // on the line's extension only
        {{0, 0}, {10, 0}, {3, 1}, {7, 5}, false},
        // Products beyond 32 bits must not wrap.
        {{-100000, 0}, {100000, 0}, {0, -100000}, {0, 100000}, true},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(SegmentsIntersect(k.a, k.b, k.c, k.d), k.hit)
            << k.a.x << "," << k.a.y << "-" << k.b.x << "," << k.b.y << " vs " << k.c.x << "," << k.c.y << "-" << k.d.x
            << "," << k.d.y;
    }
}

TEST(Segments, CrossesPolygonsIncludingClosingEdge) {
    const TPolygonList list{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
    EXPECT_FALSE(SegmentCrossesPolygons({2, 2}, {8, 8}, list));
    EXPECT_TRUE(SegmentCrossesPolygons({5, 5}, {15, 5}, list));
    // Only the implied edge from the last point to the first is crossed.
    EXPECT_TRUE(SegmentCrossesPolygons({-5, 5}, {5, 5}, list));
    EXPECT_FALSE(SegmentCrossesPolygons({-5, 5}, {5, 5}, TPolygonList{{}}));
}

TEST(Geometry, VectorAngle) {
    struct Case {
        float dx, dy;
        int angle;
    };
    const Case cases[] = {{1, 0, 0},     {0, -1, 90},  {-1, 0, 180}, {0, 1, 270}, {1, -1, 45},   {0, 0, 270},
                          {-1, -1, 135}, {-1, 1, 225}, {1, 1, 315},  {10, -1, 5}, {-3, -100, 92}};
    for (const Case& k : cases) EXPECT_EQ(VectorAngle(k.dx, k.dy), k.angle) << k.dx << "," << k.dy;
}

TEST(Geometry, TriangleContainsWithCachedArea) {
    const TTriangleVertex a{0, 0}, b{10, 0}, c{0, 10};
    TTriangle tri{&a, &b, &c};
    EXPECT_TRUE(tri.Contains({2, 2}));
    EXPECT_TRUE(tri.areaKnown);
    EXPECT_DOUBLE_EQ(tri.area, 50.0);
    EXPECT_TRUE(tri.Contains({5, 5}));  // on the hypotenuse
    EXPECT_TRUE(tri.Contains({0, 0}));
    EXPECT_FALSE(tri.Contains({6, 6}));
    EXPECT_FALSE(tri.Contains({-1, 0}));

    // The other winding gives a negative area and the same answers.
    TTriangle rev{&a, &c, &b};
    EXPECT_TRUE(rev.Contains({2, 2}));
    EXPECT_FALSE(rev.Contains({6, 6}));
    EXPECT_LT(rev.area, 0);

    // A doubled area that truncates to 0 contains nothing, not even a vertex.
    const TTriangleVertex d{0, 0}, e{1, 0}, f{0, 0.6};
    TTriangle thin{&d, &e, &f};
    EXPECT_FALSE(thin.Contains({0, 0}));
    EXPECT_EQ(thin.area, 0.0);
}
