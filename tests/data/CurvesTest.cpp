/*
 * Compares splines with a reference cubic worked out here in doubles, then tests the curves built
 * on them. TSpline and TSplinePath can be evaluated by a value from 0 to 1 over their whole length
 * in segments; TCurve takes integer points and a type (0 open, 1 closed, 2 a path with handles)
 * and maps u to arc length through a table. GetCurve builds a curve from an object's fields and
 * keeps it in a cache that outlives the call, so the cache test resets it at both ends.
 */
#include "data/model/Curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/QulObjRef.h"

namespace {

struct TRef {
    double x;
    double y;
};

// The Catmull-Rom cubic in its matrix form, through P1 and P2.
TRef CatmullRom(const TFloatPair& p0, const TFloatPair& p1, const TFloatPair& p2, const TFloatPair& p3, double t) {
    // At t = 0 the sum leaves b and at t = 1 it leaves c, so a segment runs between its two middle
    // points; a and d only shape it.
    auto one = [t](double a, double b, double c, double d) {
        return 0.5 *
               (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t * t + (-a + 3 * b - 3 * c + d) * t * t * t);
    };
    return {one(p0.x, p1.x, p2.x, p3.x), one(p0.y, p1.y, p2.y, p3.y)};
}

TRef CatmullRomSlope(const TFloatPair& p0, const TFloatPair& p1, const TFloatPair& p2, const TFloatPair& p3, double t) {
    auto one = [t](double a, double b, double c, double d) {
        // The derivative of the cubic above by t: (c - a) / 2 at t = 0 and (d - b) / 2 at t = 1.
        return 0.5 * ((-a + c) + 2 * (2 * a - 5 * b + 4 * c - d) * t + 3 * (-a + 3 * b - 3 * c + d) * t * t);
    };
    return {one(p0.x, p1.x, p2.x, p3.x), one(p0.y, p1.y, p2.y, p3.y)};
}

std::vector<TPoint> Line(int32_t count, int32_t spacing) {
    std::vector<TPoint> points;
    // Line(5, 160) gives x = 0, 160, 320, 480 and 640, all with y = 0.
    for (int32_t i = 0; i < count; ++i) points.emplace_back(i * spacing, 0);
    return points;
}

double Distance(const TPoint& a, const TPoint& b) {
    return std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
}

}  // namespace

TEST(Curves, SplinesFollowTheCatmullRomCubic) {
    const std::vector<TFloatPair> points = {{0, 0}, {40, 90}, {130, 20}, {170, -60}, {260, 10}, {300, 70}};
    const int32_t n = static_cast<int32_t>(points.size());
    TSpline open(points, false);
    TSpline closed(points, true);
    // An open segment needs a neighbour on both sides, so six points give three segments; a closed
    // spline has one from each point.
    EXPECT_EQ(open.GetSegmentCount(), n - 3);
    EXPECT_EQ(closed.GetSegmentCount(), n);
    // % keeps the sign in C++, so n is added before the second remainder: with n = 6, -1 becomes
    // 5.
    auto P = [&](int32_t i) { return points[static_cast<size_t>((i % n + n) % n)]; };
    for (float t : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        // Segment numbers of an open spline start at 1, since segment i begins at point i and
        // needs point i - 1.
        for (int32_t i = 1; i <= n - 3; ++i) {
            TRef expected = CatmullRom(P(i - 1), P(i), P(i + 1), P(i + 2), t);
            TFloatPair got = open.Evaluate(i, t);
            EXPECT_NEAR(got.x, expected.x, 1e-3) << i << " " << t;
            EXPECT_NEAR(got.y, expected.y, 1e-3) << i << " " << t;
            TRef slope = CatmullRomSlope(P(i - 1), P(i), P(i + 1), P(i + 2), t);
            TFloatPair d = open.Derivative(i, t);
            EXPECT_NEAR(d.x, slope.x, 1e-3) << i << " " << t;
            EXPECT_NEAR(d.y, slope.y, 1e-3) << i << " " << t;
        }
        for (int32_t i = 0; i < n; ++i) {  // a closed spline wraps around
            TRef expected = CatmullRom(P(i - 1), P(i), P(i + 1), P(i + 2), t);
            TFloatPair got = closed.Evaluate(i, t);
            EXPECT_NEAR(got.x, expected.x, 1e-3) << i << " " << t;
            EXPECT_NEAR(got.y, expected.y, 1e-3) << i << " " << t;
        }
    }
    // Values of the whole spline: segment k of an open spline runs from
    // point k + 1 to point k + 2.
    struct Case {
        const TSpline* spline;
        float v;
        TFloatPair point;
    };
    for (const Case& c : std::vector<Case>{{&open, 0.0f, P(1)},
                                           {&open, 1.0f / 3.0f, P(2)},
                                           {&open, 1.0f, P(4)},
                                           {&closed, 0.0f, P(0)},
                                           {&closed, 0.5f, P(3)},
                                           {&closed, 1.0f, P(0)}}) {
        TFloatPair got = c.spline->PointAtValue(c.v);
        EXPECT_NEAR(got.x, c.point.x, 1e-3) << c.v;
        EXPECT_NEAR(got.y, c.point.y, 1e-3) << c.v;
    }
}

TEST(Curves, EndsOfEachKind) {
    const std::vector<TPoint> points = {{0, 0}, {100, 0}, {200, 100}, {300, 100}, {400, 0}, {500, 50}, {600, 0}};
    struct Case {
        int32_t type;
        TPoint start;
        TPoint end;
    };
    // Seven points make a path of two parts, four points and then three more, which ends at
    // points[5]; points[6] is only a handle.
    for (const Case& c :
         std::vector<Case>{{0, points[1], points[5]}, {1, points[0], points[0]}, {2, points[1], points[5]}}) {
        TCurve curve(points, c.type);
        EXPECT_EQ(curve.IsPath(), c.type == 2);
        EXPECT_EQ(curve.PointAt(0.0f), c.start) << c.type;
        TPoint end = curve.PointAt(1.0f);
        EXPECT_LE(Distance(end, c.end), 1.0) << c.type << ": " << end.x << "," << end.y;
        EXPECT_EQ(curve.GetTable().front(), 0.0f);
        EXPECT_EQ(curve.GetTable().back(), 1.0f);
        // Each step of the table stands for 10 units, so the length is a multiple of 10.
        EXPECT_EQ(curve.GetLength(), 10.0f * static_cast<float>(curve.GetTable().size() - 1));
    }
}

TEST(Curves, ArcLengthTableGivesAnEvenSpeed) {
    // Evenly spaced points on a line: a step of 10 units is 1/32 of the way.
    TCurve line(Line(5, 160), 0);
    // The curve runs from x = 160 to x = 480, as the outer points are only neighbours: 320 units
    // are 32 steps and 33 entries.
    EXPECT_EQ(line.GetTable().size(), 33u);
    EXPECT_EQ(line.GetLength(), 320.0f);
    EXPECT_EQ(line.PointAt(0.5f), TPoint(320, 0));
    EXPECT_EQ(line.PointAt(0.25f), TPoint(240, 0));
    // Outside 0 to 1 the end segments go on.
    EXPECT_EQ(line.PointAt(2.0f), TPoint(800, 0));
    // u = -0.5 goes back half of 320 from 160, to 0; u = 2 goes on to 160 + 640 = 800.
    EXPECT_EQ(line.PointAt(-0.5f), TPoint(0, 0));
    TFloatPair slope = line.DerivativeAt(0.3f);
    EXPECT_FLOAT_EQ(slope.x, 160.0f);  // per segment, not per curve
    EXPECT_FLOAT_EQ(slope.y, 0.0f);
    EXPECT_EQ(line.DirectionAt(0.3f), 0.0f);

    // Segments of 50 and 250 units: u = 0.5 lies half way along the arc,
    // not at the joint of the two segments.
    TCurve uneven({{-50, 0}, {0, 0}, {50, 0}, {300, 0}, {550, 0}}, 0);
    EXPECT_NEAR(uneven.GetLength(), 300.0, 10.0);
    EXPECT_NEAR(uneven.PointAt(0.5f).x, 150.0, 10.0);
    EXPECT_NEAR(uneven.PointAt(0.1f).x, 30.0, 10.0);

    // A closed spline through 8 points of a circle of radius 100.
    std::vector<TPoint> circle;
    for (int i = 0; i < 8; ++i) {
        double a = i * 6.283185307179586 / 8;
        circle.emplace_back(static_cast<int32_t>(std::lround(100 * std::cos(a))),
                            static_cast<int32_t>(std::lround(100 * std::sin(a))));
    }
    TCurve round(circle, 1);
    EXPECT_NEAR(round.GetLength(), 628.3, 20.0);
    for (float u : {0.0f, 0.3f, 0.6f, 0.85f}) {
        // The straight distance over an eighth of a turn is about 76.5 and the arc about 78.5, so
        // the tolerance has to cover this gap too.
        double step = Distance(round.PointAt(u), round.PointAt(u + 0.125f));
        EXPECT_NEAR(step, round.GetLength() / 8.0, 6.0) << u;
    }
    // Directions agree with the derivative, whichever turn FastAtan2 is on.
    for (float u : {0.05f, 0.2f, 0.45f, 0.7f, 0.95f}) {
        TFloatPair d = round.DerivativeAt(u);
        double length = std::hypot(d.x, d.y);
        double direction = round.DirectionAt(u);
        EXPECT_NEAR(std::cos(direction), d.x / length, 0.01) << u;
        EXPECT_NEAR(std::sin(direction), d.y / length, 0.01) << u;
    }
}

TEST(Curves, HandlePaths) {
    // The first part runs from P1 to P2 and leaves P1 heading from P0 toward
    // P1.
    const std::vector<TPoint> four = {{0, -50}, {0, 0}, {200, 0}, {250, 0}};
    TCurve path(four, 2);
    EXPECT_EQ(path.PointAt(0.0f), TPoint(0, 0));
    EXPECT_LE(Distance(path.PointAt(1.0f), TPoint(200, 0)), 1.0);
    TFloatPair leaving = path.DerivativeAt(0.0f);
    // P0 to P1 points along +y, while P2 lies along +x, so a straight start toward P2 would fail
    // here.
    EXPECT_GT(leaving.y, 0.0f);
    EXPECT_GT(std::fabs(leaving.y), std::fabs(leaving.x));

    // The part's four points: handles pushed out ten times their distance.
    TSplinePath raw({{0, -50}, {0, 0}, {200, 0}, {250, 0}});
    ASSERT_EQ(raw.GetCount(), 1);
    const std::vector<TFloatPair>& part = raw.GetParts()[0].GetPoints();
    ASSERT_EQ(part.size(), 4u);
    // From -50 the handle moves on by 10 * 50 to -550; at the other end 250 becomes 250 + 500 =
    // 750.
    EXPECT_FLOAT_EQ(part[0].y, -550.0f);
    EXPECT_FLOAT_EQ(part[3].x, 750.0f);

    // Extra points short of a whole group are ignored.
    for (size_t extra : {1u, 2u}) {
        std::vector<TPoint> more = four;
        for (size_t i = 0; i < extra; ++i) more.emplace_back(999, 999);
        TCurve longer(more, 2);
        for (float u : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f})
            EXPECT_EQ(longer.PointAt(u), path.PointAt(u)) << extra << " " << u;
    }

    // Part k starts where part k - 1 ended.
    TSplinePath two({{0, 0}, {10, 0}, {100, 0}, {120, 10}, {150, 90}, {160, 200}, {170, 260}});
    ASSERT_EQ(two.GetCount(), 2);
    // With two parts, 0.5 is the end of the first, at the third point.
    TFloatPair joint = two.PointAtValue(0.5f);
    EXPECT_NEAR(joint.x, 100.0f, 1e-3);
    EXPECT_NEAR(joint.y, 0.0f, 1e-3);
    TFloatPair end = two.PointAtValue(1.0f);
    EXPECT_NEAR(end.x, 160.0f, 1e-3);
    EXPECT_NEAR(end.y, 200.0f, 1e-3);
}

TEST(Curves, TooFewPointsRestOnOnePoint) {
    struct Case {
        std::vector<TPoint> points;
        int32_t type;
        TPoint at;
    };
    // A curve with too few points rests on its second point, on its only point if there is just
    // one, and on the origin if there is none. Types 5 and -1 with a single point do the same.
    const std::vector<Case> cases = {
        {{{1, 2}, {30, 40}, {5, 6}}, 0, {30, 40}},  // the middle point for every u
        {{{7, 8}}, 1, {7, 8}},
        {{}, 0, {0, 0}},
        {{}, 1, {0, 0}},
        {{}, 2, {0, 0}},
        {{{7, 8}}, 0, {7, 8}},
        {{{7, 8}, {9, 10}}, 0, {9, 10}},
        {{{7, 8}, {9, 10}, {11, 12}}, 2, {9, 10}},
        {{{7, 8}}, 5, {7, 8}},
        {{{7, 8}}, -1, {7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "points " << c.points.size() << " type " << c.type);
        TCurve curve(c.points, c.type);
        // Even a resting curve keeps two table entries, one step of 10 units, so its length is not
        // 0.
        EXPECT_EQ(curve.GetTable().size(), 2u);
        EXPECT_EQ(curve.GetLength(), 10.0f);
        for (float u : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f}) EXPECT_EQ(curve.PointAt(u), c.at) << u;
        TFloatPair d = curve.DerivativeAt(0.5f);
        EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.y));
        EXPECT_TRUE(std::isfinite(curve.DirectionAt(0.5f)));
    }
    // An unusable parameter gives a point, not a fault.
    TCurve line(Line(5, 160), 0);
    // The answer for NaN is the origin, not the start of the curve at (160, 0).
    EXPECT_EQ(line.PointAt(std::numeric_limits<float>::quiet_NaN()), TPoint(0, 0));
}

TEST(Curves, CacheKeepsTheFirstCurveOfAnObject) {
    // The cache outlives a test, so curves left by other code must go first.
    ResetCurveCache();
    TQuillmoranGame game;
    TQulObjRef curveObject;
    game.CreateObject(curveObject, eCurves, TQulObjRef(), -1, false);
    ASSERT_FALSE(curveObject.IsEmpty());
    ASSERT_TRUE(curveObject.SetPointList(NameId::CurvePoints, Line(5, 160)));
    ASSERT_TRUE(curveObject.SetInt(NameId::CurveType, 0));
    TQulObjRef other;
    game.CreateObject(other, eCurves, TQulObjRef(), -1, false);
    other.SetPointList(NameId::CurvePoints, std::vector<TPoint>{{1, 1}, {5, 5}});
    other.SetInt(NameId::CurveType, 1);

    const TCurve& first = GetCurve(curveObject);
    EXPECT_EQ(first.PointAt(0.5f), TPoint(320, 0));
    // Neither the new points nor the new type reaches the cached curve until ResetCurveCache is
    // called.
    curveObject.SetPointList(NameId::CurvePoints, Line(5, 10));
    curveObject.SetInt(NameId::CurveType, 2);
    const TCurve& again = GetCurve(curveObject);
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.PointAt(0.5f), TPoint(320, 0));
    const TCurve& second = GetCurve(other);
    EXPECT_NE(&second, &first);
    // Type 1 starts at its first point, not at its second as types 0 and 2 do.
    EXPECT_EQ(second.PointAt(0.0f), TPoint(1, 1));
    // first, again and second refer to cached curves and are not used past this line.
    ResetCurveCache();
    EXPECT_EQ(GetCurve(curveObject).PointAt(0.0f), TPoint(10, 0));  // built anew: a path now
    ResetCurveCache();
}
