#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "render/RenderTestSupport.h"
#include "render/pictures/PictureTestSupport.h"
#include "render/polyline/Polyline.h"

namespace {

// A triangle with at least one opaque vertex: the core, or a fade band
// where it meets the core.
struct TTri {
    TPointD p[3];
    bool opaque;
};

std::vector<TTri> Triangles(const TVertexHolder& holder) {
    std::vector<TTri> out;
    for (int32_t i = 0; i + 2 < holder.count; i += 3) {
        TTri t;
        t.opaque = false;
        for (int k = 0; k < 3; ++k) {
            t.p[k] = holder.PointAt(i + k);
            t.opaque = t.opaque || (holder.ColourAt(i + k) >> 24) != 0;
        }
        out.push_back(t);
    }
    return out;
}

bool Inside(const TTri& t, TPointD q) {
    auto side = [](TPointD a, TPointD b, TPointD p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    const double d0 = side(t.p[0], t.p[1], q), d1 = side(t.p[1], t.p[2], q), d2 = side(t.p[2], t.p[0], q);
    const double eps = 1e-6;
    return (d0 >= -eps && d1 >= -eps && d2 >= -eps) || (d0 <= eps && d1 <= eps && d2 <= eps);
}

bool Covered(const std::vector<TTri>& tris, TPointD q) {
    for (const TTri& t : tris)
        if (t.opaque && Inside(t, q)) return true;
    return false;
}

// A cap style with the ends it applies to (the two enumerations add up).
int8_t Caps(int8_t style, int8_t ends) { return int8_t(style + ends); }

TVertexHolder Tessellate(const std::vector<TPointD>& points, double weight, int8_t joint, int8_t cap,
                         TColourF colour = {1, 0, 0, 1}) {
    std::vector<TColourF> colours(points.size(), colour);
    std::vector<double> weights(points.size(), weight);
    TVertexHolder holder;
    TTessellateOptions tessellation{true, &holder};
    TPolylineOptions options;
    options.tessellation = &tessellation;
    options.joint = joint;
    options.cap = cap;
    TessellatePolyline(points.data(), colours.data(), weights.data(), int32_t(points.size()), &options);
    return holder;
}

double Offset(const TVertexHolder& h, TPointD from, TPointD direction) {
    double best = -1e9;
    for (int32_t i = 0; i < h.count; ++i) {
        const TPointD p = h.PointAt(i);
        best = std::max(best, (p.x - from.x) * direction.x + (p.y - from.y) * direction.y);
    }
    return best;
}

}  // namespace

TEST(Polyline, CoreAndFadeTable) {
    const struct {
        double w, t, R;
    } cases[] = {{0, 0.05, 0.768}, {0.5, 0.05, 0.768},    {1.5, 0.215, 0.924}, {1.999999, 0.38, 1.08}, {2, 0.38, 1.08},
                 {5, 1.9, 1.08},   {5.999999, 2.5, 1.08}, {6, 2.5, 1.08},      {10, 4.5, 1.08}};
    for (const auto& c : cases) {
        double t = 0, R = 0;
        LineCoreAndFade(c.w, t, R);
        EXPECT_NEAR(t, c.t, 1e-5) << c.w;
        EXPECT_NEAR(R, c.R, 1e-5) << c.w;
    }
    // Channels wrap in their byte; a transparent vertex keeps its colour.
    EXPECT_EQ(PackColour({1.2f, 0, 0, 1}, false), 50u | 0xFF000000u);
    EXPECT_EQ(PackColour({1, 0.5f, 0, 1}, true), 0xFFu | (127u << 8));
}

TEST(Polyline, HolderAppendsStripsAsTriangles) {
    TVertexHolder strip;
    strip.mode = TVertexHolder::kStrip;
    for (int i = 0; i < 4; ++i) strip.Push({double(i), 0}, {1, 1, 1, 1});
    strip.repeatNext = true;
    strip.Push({9, 9}, {1, 1, 1, 1});
    EXPECT_EQ(strip.count, 6);
    EXPECT_EQ(strip.PointAt(5).x, 9);
    TVertexHolder list;
    list.Append(strip);
    EXPECT_EQ(list.count, 12);
    EXPECT_EQ(list.PointAt(3).x, 1);
    EXPECT_EQ(list.PointAt(5).x, 3);
    TVertexHolder other;
    other.mode = TVertexHolder::kStrip;
    strip.Append(list);  // a list onto a strip: nothing
    EXPECT_EQ(strip.count, 6);
}

// Every joint and cap over straight, turning and degenerate lines: finite
// vertices, whole triangles, nothing flung far from the line, and the line's
// own points under its bands.
TEST(Polyline, JointsAndCapsCoverTheLineWithoutNaN) {
    const std::vector<std::vector<TPointD>> lines{
        {{0, 0}, {40, 0}},                                        // one segment
        {{0, 0}, {20, 0}, {40, 0}},                               // collinear: smooth
        {{0, 0}, {30, 0}, {30, 30}},                              // right angle
        {{0, 0}, {40, 0}, {0, 8}},                                // sharp turn
        {{0, 0}, {40, 0}, {10, 0}},                               // 180-degree turn
        {{0, 0}, {20, 0}, {20, 0}, {20, 20}},                     // a repeated point
        {{0, 0}, {10, 1}, {20, 3}, {30, 6}, {40, 10}, {40, 40}},  // a curve into a corner
        {{0, 0}, {30, 0}, {30, 3}, {0, 6}},                       // a very short middle segment
        {{0, 0}, {10, 0}, {20, 0}, {20, 0}, {30, 0}},             // collinear with a repeated point
        {{5, 5}, {5, 5}},                                         // zero length
    };
    for (int8_t joint : {JointMiter, JointBevel, JointRound})
        for (int8_t cap : {CapButt, CapSquare, CapRound, CapRect})
            for (double weight : {0.5, 1.0, 5.0, 12.0})
                for (size_t l = 0; l < lines.size(); ++l) {
                    const TVertexHolder h = Tessellate(lines[l], weight, joint, cap);
                    SCOPED_TRACE(::testing::Message() << "line " << l << " joint " << int(joint) << " cap " << int(cap)
                                                      << " weight " << weight);
                    ASSERT_EQ(h.count % 3, 0);
                    ASSERT_EQ(h.data.size(), size_t(h.count) * 3);
                    ASSERT_GT(h.count, 0);
                    double t = 0, R = 0;
                    LineCoreAndFade(weight, t, R);
                    const double margin = 4 * (t + R) + 2;
                    const auto& pts = lines[l];
                    for (int32_t i = 0; i < h.count; ++i) {
                        const TPointD p = h.PointAt(i);
                        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << i;
                        double nearest = 1e9;
                        for (size_t k = 0; k + 1 < pts.size(); ++k) {
                            const TPointD a = pts[k], b = pts[k + 1];
                            const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
                            const double u =
                                len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
                            nearest = std::min(nearest, std::hypot(p.x - (a.x + u * dx), p.y - (a.y + u * dy)));
                        }
                        ASSERT_LE(nearest, margin) << "vertex " << i << " at " << p.x << "," << p.y;
                    }
                    if (l == lines.size() - 1) {
                        // No direction: every offset is zero, caps have no vector.
                        EXPECT_EQ(h.count, 18);
                        for (int32_t i = 0; i < h.count; ++i) EXPECT_NEAR(h.PointAt(i).x, 5, 0.5 + 1e-6);
                        continue;
                    }
                    const std::vector<TTri> tris = Triangles(h);
                    for (size_t i = 0; i + 1 < pts.size(); ++i)
                        for (double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
                            const TPointD q{pts[i].x + (pts[i + 1].x - pts[i].x) * f,
                                            pts[i].y + (pts[i + 1].y - pts[i].y) * f};
                            EXPECT_TRUE(Covered(tris, q)) << "segment " << i << " at " << f;
                        }
                }
}

// Random lines on a coarse grid (so that points repeat, lines fold back and
// run collinear) in every style: no vertex is lost or flung away.
TEST(Polyline, RandomLinesStayFiniteAndNearTheLine) {
    std::mt19937 random(20);
    std::uniform_int_distribution<int> coordinate(0, 4), length(2, 8), style(0, 2), capKind(0, 3);
    std::uniform_real_distribution<double> weight(0.2, 14);
    for (int round = 0; round < 2000; ++round) {
        std::vector<TPointD> points(size_t(length(random)));
        for (TPointD& p : points) p = {coordinate(random) * 7.0, coordinate(random) * 7.0};
        const double w = weight(random);
        const int8_t joint = int8_t(style(random)), cap = int8_t(capKind(random));
        const TVertexHolder h = Tessellate(points, w, joint, cap);
        SCOPED_TRACE(::testing::Message()
                     << "round " << round << " weight " << w << " joint " << int(joint) << " cap " << int(cap)
                     << " points " << [&] {
                            std::string s;
                            for (auto& p : points) s += std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + " ";
                            return s;
                        }());
        ASSERT_EQ(h.count % 3, 0);
        ASSERT_EQ(h.data.size(), size_t(h.count) * 3);
        double t = 0, R = 0;
        LineCoreAndFade(w, t, R);
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const TPointD& p : points) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        // A miter reaches out (t + R) / sin(a / 2) at a corner of angle a;
        // sharper than about 11.65 degrees it turns into a bevel.
        const double margin = 10 * (t + R) + 2;
        for (int32_t i = 0; i < h.count; ++i) {
            const TPointD p = h.PointAt(i);
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            ASSERT_GE(p.x, minX - margin);
            ASSERT_LE(p.x, maxX + margin);
            ASSERT_GE(p.y, minY - margin);
            ASSERT_LE(p.y, maxY + margin);
        }
    }
}

TEST(Polyline, CapsReachAsFarAsTheirKind) {
    double t = 0, R = 0;
    LineCoreAndFade(8, t, R);
    const std::vector<TPointD> line{{0, 0}, {40, 0}};
    // Past the last point: a butt end fades inside the line, a square one
    // reaches out by the whole half-width, a rectangular one by one pixel
    // of fade, a round one by its radius.
    EXPECT_NEAR(Offset(Tessellate(line, 8, JointMiter, CapButt), {40, 0}, {1, 0}), 0, 1e-4);
    EXPECT_NEAR(Offset(Tessellate(line, 8, JointMiter, CapSquare), {40, 0}, {1, 0}), t + R, 1e-4);
    EXPECT_NEAR(Offset(Tessellate(line, 8, JointMiter, CapRect), {40, 0}, {1, 0}), 1, 1e-4);
    const double round = Offset(Tessellate(line, 8, JointMiter, CapRound), {40, 0}, {1, 0});
    EXPECT_GT(round, t);
    EXPECT_LE(round, t + R + 1e-4);
    // Cap decade 30: no cap at either end; 10: only the first; 20: only the last.
    EXPECT_NEAR(Offset(Tessellate(line, 8, JointMiter, Caps(CapSquare, CapNone)), {40, 0}, {1, 0}), 0, 1e-4);
    EXPECT_NEAR(Offset(Tessellate(line, 8, JointMiter, Caps(CapSquare, CapNone)), {0, 0}, {-1, 0}), 0, 1e-4);
    EXPECT_NEAR(Offset(Tessellate(line, 8, JointMiter, Caps(CapSquare, CapFirstOnly)), {40, 0}, {1, 0}), 0, 1e-4);
    EXPECT_NEAR(Offset(Tessellate(line, 8, JointMiter, Caps(CapSquare, CapFirstOnly)), {0, 0}, {-1, 0}), t + R, 1e-4);
    EXPECT_NEAR(Offset(Tessellate(line, 8, JointMiter, Caps(CapSquare, CapLastOnly)), {40, 0}, {1, 0}), t + R, 1e-4);

    // Outside a right angle: the miter reaches the crossing of the offset
    // edges, the bevel and round joints stay near the radius.
    const std::vector<TPointD> corner{{0, 0}, {30, 0}, {30, 30}};
    const TPointD diagonal{std::sqrt(0.5), -std::sqrt(0.5)};
    EXPECT_NEAR(Offset(Tessellate(corner, 8, JointMiter, CapButt), {30, 0}, diagonal), (t + R) * std::sqrt(2.0), 1e-3);
    EXPECT_LE(Offset(Tessellate(corner, 8, JointBevel, CapButt), {30, 0}, diagonal), (t + R) + 1e-3);
    EXPECT_NEAR(Offset(Tessellate(corner, 8, JointRound, CapButt), {30, 0}, diagonal), t + R, 0.05);
}

TEST(Polyline, ThinAxisLinesSnapToPixelCentres) {
    // Weight 1 on a whole row: a crisp one-pixel line over row 20.
    TVertexHolder h = Tessellate({{10, 20}, {30, 20}}, 1, JointMiter, Caps(CapButt, CapNone));
    for (int32_t i = 0; i < h.count; ++i) {
        EXPECT_GE(h.PointAt(i).y, 20.0f);
        EXPECT_LE(h.PointAt(i).y, 21.0f);
    }
    // Off the row: the table's width and fade, not moved.
    h = Tessellate({{10, 20.25}, {30, 20.25}}, 1, JointMiter, Caps(CapButt, CapNone));
    double reach = 0;
    for (int32_t i = 0; i < h.count; ++i) reach = std::max(reach, std::fabs(h.PointAt(i).y - 20.25));
    EXPECT_NEAR(reach, 0.05 + 0.768, 1e-5);
    // A faint weight fades the colour itself.
    h = Tessellate({{10, 20.25}, {30, 20.25}}, 0.4, JointMiter, Caps(CapButt, CapNone));
    EXPECT_EQ(h.ColourAt(0) >> 24, uint32_t(0.4f * 255.0f));
}

TEST(Polyline, IntersectLinesClassifiesTheCrossing) {
    const struct {
        TPointD p1, p2, p3, p4;
        int result;
        TPointD at;
    } cases[] = {
        {{0, 0}, {10, 0}, {5, -5}, {5, 5}, 1, {5, 0}},     // within both
        {{0, 0}, {10, 0}, {20, -5}, {20, 5}, 3, {20, 0}},  // beyond the first segment
        {{0, 0}, {10, 0}, {5, 1}, {5, 5}, 4, {5, 0}},      // beyond the second
        {{0, 0}, {10, 0}, {20, 1}, {20, 5}, 5, {20, 0}},   // beyond both
        {{0, 0}, {10, 0}, {0, 1}, {10, 1}, 0, {0, 0}},     // parallel
        {{0, 0}, {10, 0}, {2, 0}, {6, 0}, 2, {5, 0}},      // the same line: midpoint of the first
    };
    for (const auto& c : cases) {
        TPointD at{-1, -1};
        EXPECT_EQ(IntersectLines(c.p1, c.p2, c.p3, c.p4, &at), c.result);
        EXPECT_NEAR(at.x, c.at.x, 1e-9);
        EXPECT_NEAR(at.y, c.at.y, 1e-9);
    }
}

TEST(Polyline, ArcsTakeTheShortWayInBoundedSteps) {
    const TColourF white{1, 1, 1, 1};
    // A weight-5 round cap: t + r = 2.98, a step of 2.8 / 2.98, so a half
    // turn is four steps and five pairs, the last clamped to the end.
    double t = 0, r = 0;
    LineCoreAndFade(5, t, r);
    const float step = RoundStepAngle(float(t), float(r));
    EXPECT_NEAR(step, 2.8f / 2.98f, 1e-5);
    TVertexHolder half;
    ArcFan(half, {0, 0}, white, white, step, 0, 3.1415927f, 1, 0, false, nullptr);
    EXPECT_EQ(half.count, 10);
    EXPECT_NEAR(half.PointAt(8).x, -1, 1e-5);
    // From 0.1 to 6.2 rad the short way runs backwards through 0.
    TVertexHolder wrap;
    ArcFan(wrap, {0, 0}, white, white, 0.05f, 0.1f, 6.2f, 1, 0, false, nullptr);
    EXPECT_LE(wrap.count, 2 * 5);
    // A tiny step never makes more than 102 pairs.
    TVertexHolder many;
    ArcFan(many, {0, 0}, white, white, 1e-6f, 0, 3, 1, 0, false, nullptr);
    EXPECT_EQ(many.count, 2 * 102);
    // Partners: the apparent centre when there is one, else the inner radius.
    const TPointD apparent{7, 7};
    TVertexHolder fan;
    ArcBetween(fan, {0, 0}, white, white, {2, 0}, {0, -2}, 0.5f, 2, 0, false, &apparent);
    EXPECT_NEAR(fan.PointAt(0).x, 2, 1e-6);
    EXPECT_NEAR(fan.PointAt(1).x, 7, 1e-6);
    EXPECT_NEAR(fan.PointAt(fan.count - 2).y, -2, 1e-5);
}

TEST(Polyline, KnifeCutDropsTheOutsideOfTriangles) {
    const TColourF red{1, 0, 0, 1};
    TVertexHolder h;
    h.Push({0, 0}, red);
    h.Push({10, 0}, red);
    h.Push({0, 10}, red);
    // One vertex beyond x = 5: the triangle becomes two.
    KnifeCut(h, {5, -10}, {5, 20}, {20, 0});
    EXPECT_EQ(h.count, 6);
    for (int32_t i = 0; i < h.count; ++i) EXPECT_LE(h.PointAt(i).x, 5 + 1e-5);
    // Everything beyond the knife: the triangle collapses onto a point.
    TVertexHolder all;
    all.Push({6, 0}, red);
    all.Push({9, 0}, red);
    all.Push({6, 3}, red);
    KnifeCut(all, {5, -10}, {5, 20}, {20, 0});
    EXPECT_EQ(all.count, 3);
    EXPECT_EQ(all.PointAt(1).x, 6);
    EXPECT_EQ(all.PointAt(2).y, 0);
}

namespace {

TPolylineAnchor Anchor(TPointD p0, TPointD p1, TPointD p2, double weight, TVertexHolder& holder) {
    TPolylineAnchor anchor;
    anchor.P[0] = p0;
    anchor.P[1] = p1;
    anchor.P[2] = p2;
    for (int k = 0; k < 3; ++k) {
        anchor.C[k] = {0.7f, 0.7f, 0.7f, 1};
        anchor.W[k] = weight;
    }
    anchor.holder = &holder;
    return anchor;
}

double Len(TPointD v) { return std::hypot(v.x, v.y); }

}  // namespace

TEST(Polyline, AnchorJointsFollowTheTurn) {
    TPolylineOptions options;
    options.joint = JointBevel;
    options.cap = CapRound;
    {
        // The outline style at a right angle: a bevel, cap steps of unit length.
        TVertexHolder h;
        TPolylineAnchor a = Anchor({0, 0}, {30, 0}, {30, 30}, 5, h);
        TessellateAnchor(a, &options, true, true);
        EXPECT_EQ(a.info[1].kind, JointBevel);
        EXPECT_NEAR(Len(a.info[0].bR), 1, 1e-9);
        EXPECT_FALSE(a.info[1].degenT);
        EXPECT_EQ(h.count % 3, 0);
    }
    {
        // An obtuse corner with a bevel: the steps shrink to 0.01.
        TVertexHolder h;
        TPolylineAnchor a = Anchor({0, 0}, {30, 0}, {60, 10}, 5, h);
        TessellateAnchor(a, &options, false, false);
        EXPECT_NEAR(Len(a.info[0].bR), 0.01, 1e-9);
    }
    options.joint = JointMiter;
    {
        // Segments meeting at 10 degrees: the miter becomes a bevel.
        TVertexHolder h;
        const double angle = 10 * 3.14159265358979 / 180;
        TPolylineAnchor a = Anchor({0, 0}, {40, 0}, {40 - 40 * std::cos(angle), 40 * std::sin(angle)}, 5, h);
        TessellateAnchor(a, &options, false, false);
        EXPECT_EQ(a.info[1].kind, JointBevel);
    }
    {
        // Three collinear points: straight on, the joint point is the core offset.
        TVertexHolder h;
        options.joint = JointRound;
        TPolylineAnchor a = Anchor({0, 0}, {20, 0}, {40, 0}, 5, h);
        TessellateAnchor(a, &options, false, false);
        EXPECT_EQ(a.info[1].kind, JointMiter);
        EXPECT_NEAR(a.info[1].vP.x, a.info[1].T.x, 1e-9);
        EXPECT_NEAR(a.info[1].vP.y, a.info[1].T.y, 1e-9);
    }
    {
        // A very short second segment at a sharp corner: the inner core
        // edges cross and the inner joint point moves to the crossing.
        TVertexHolder h;
        options.joint = JointBevel;
        TPolylineAnchor a = Anchor({0, 0}, {30, 0}, {25, 3}, 12, h);
        TessellateAnchor(a, &options, false, false);
        EXPECT_TRUE(a.info[1].degenT);
    }
    {
        // A thin corner is two plain segments: six triangles each, no joint.
        TVertexHolder h;
        TPolylineAnchor a = Anchor({0, 0}, {30, 0}, {30, 30}, 1, h);
        TessellateAnchor(a, &options, false, false);
        EXPECT_EQ(h.count, 2 * 6 * 3);
    }
    {
        // Folding back onto itself: one segment with its fade and a cap at
        // the fold, nothing else.
        TVertexHolder h;
        options.cap = CapButt;
        TPolylineAnchor a = Anchor({0, 0}, {40, 0}, {10, 0}, 5, h);
        TessellateAnchor(a, &options, false, false);
        EXPECT_EQ(h.count, (6 + 4) * 3);
        for (int32_t i = 0; i < h.count; ++i) EXPECT_LE(h.PointAt(i).x, 40 + 1e-5);
    }
}

using PolylinePixels = RendererTest;

TEST_F(PolylinePixels, ThickClosedOutline) {
    MakeRenderer(32, 24);
    renderer->BeginScene(true, 0);
    renderer->DrawPolyline({TPoint(4, 4), TPoint(27, 4), TPoint(27, 19), TPoint(4, 19)});
    const RGBA grey{178, 178, 178, 255};
    for (TPoint p : {TPoint(15, 4), TPoint(27, 12), TPoint(15, 19), TPoint(4, 12), TPoint(4, 4), TPoint(27, 4),
                     TPoint(27, 19), TPoint(4, 19), TPoint(15, 5), TPoint(15, 3)})
        EXPECT_TRUE(Near(PixelAt(p.x, p.y, 24), grey, 3)) << p.x << "," << p.y;
    // Inside and well outside: untouched.
    EXPECT_TRUE(Near(PixelAt(15, 12, 24), {0, 0, 0, 0}, 0));
    EXPECT_TRUE(Near(PixelAt(0, 0, 24), {0, 0, 0, 0}, 0));
    EXPECT_TRUE(Near(PixelAt(31, 23, 24), {0, 0, 0, 0}, 0));
}

// Sharp zig-zag corners, whose inner edges cross within the segments: the
// cut triangles still cover the whole line.
TEST_F(PolylinePixels, SharpCornersLeaveNoHoles) {
    MakeRenderer(64, 48);
    const std::vector<TPoint> points{TPoint(4, 4),   TPoint(58, 8), TPoint(8, 14),
                                     TPoint(58, 22), TPoint(6, 30), TPoint(30, 44)};
    renderer->BeginScene(true, 0);
    renderer->DrawPolyline(points);
    int checked = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const TPoint a = points[i], b = points[(i + 1) % points.size()];
        // Near both ends (where the neighbouring segment overlaps on the
        // inside of the corner) and along the middle; the pixel whose centre
        // is nearest the point.
        for (double f : {0.05, 0.25, 0.5, 0.75, 0.95}) {
            const int x = int(std::floor(a.x + (b.x - a.x) * f)), y = int(std::floor(a.y + (b.y - a.y) * f));
            const RGBA p = PixelAt(x, y, 48);
            EXPECT_GE(p.a, 200) << "segment " << i << " at " << f << " (" << x << "," << y << ")";
            EXPECT_NEAR(p.r, 178, 6) << x << "," << y;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 30);
}

// Where the fade of one part of the stroke lies over the core of another (at
// a joint, where the closing segment meets the first), the core stays solid:
// no seam of partly transparent pixels crosses the line.
TEST_F(PolylinePixels, OverlappingFadesLeaveTheCoreSolid) {
    MakeRenderer(64, 48);
    const std::vector<TPoint> points{TPoint(6, 6), TPoint(56, 10), TPoint(30, 40)};
    renderer->BeginScene(true, 0);
    renderer->DrawPolyline(points);
    auto distance = [](double px, double py, TPoint a, TPoint b) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double f = std::clamp(((px - a.x) * dx + (py - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(px - (a.x + f * dx), py - (a.y + f * dy));
    };
    int inside = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            double nearest = 1e9;
            for (size_t i = 0; i < points.size(); ++i)
                nearest = std::min(nearest, distance(x + 0.5, y + 0.5, points[i], points[(i + 1) % points.size()]));
            if (nearest > 1.5) continue;
            ++inside;
            EXPECT_TRUE(Near(PixelAt(x, y, 48), {178, 178, 178, 255}, 3)) << x << "," << y;
        }
    }
    EXPECT_GT(inside, 300);
}

// Coverage against rsvg-convert: the same polylines as SVG strokes, drawn by
// librsvg's own renderer. A stroke w pixels wide covers w pixels across its
// length; measured over the middle of each segment (away from the joints),
// the sum of alpha across the stroke is that width.
namespace {

// The stroke's width over the middle of segment a-b, away from its joints:
// alpha summed down each pixel column (across each row for a steep
// segment) within reach of the line, times the cosine of the slope, since
// a band w wide crosses a column over w / cos of its slope.
double StrokeWidthOver(const std::vector<uint8_t>& alpha, int32_t size, TPointD a, TPointD b, double reach) {
    const bool steep = std::fabs(b.y - a.y) > std::fabs(b.x - a.x);
    // In (u, v) coordinates, u runs along the columns' axis and v across.
    const double u0 = steep ? a.y : a.x, u1 = steep ? b.y : b.x, v0 = steep ? a.x : a.y, v1 = steep ? b.x : b.y;
    const double slope = (v1 - v0) / (u1 - u0), cosine = 1 / std::sqrt(1 + slope * slope);
    const double span = reach / cosine;
    const int32_t from = int32_t(std::ceil(std::min(u0, u1) + 0.3 * std::fabs(u1 - u0)));
    const int32_t to = int32_t(std::floor(std::min(u0, u1) + 0.7 * std::fabs(u1 - u0)));
    double sum = 0;
    for (int32_t u = from; u < to; ++u) {
        const double centre = v0 + (u + 0.5 - u0) * slope;
        for (int32_t v = std::max(0, int32_t(centre - span)); v <= std::min(size - 1, int32_t(centre + span)); ++v)
            sum += alpha[steep ? size_t(u) * size_t(size) + size_t(v) : size_t(v) * size_t(size) + size_t(u)] / 255.0;
    }
    return sum * cosine / (to - from);
}

}  // namespace

TEST_F(PolylinePixels, StrokesCoverAsMuchAsRsvgDraws) {
    if (RunCommand("rsvg-convert --version").empty()) GTEST_SKIP() << "rsvg-convert is not installed";
    constexpr int32_t kSize = 96;
    MakeRenderer(kSize, kSize);
    const std::vector<std::vector<TPointD>> lines{
        {{8, 16}, {88, 16}, {88, 88}},         // on whole pixels: right, then down
        {{8, 40.5}, {70, 40.5}},               // along the middle of a row
        {{20.25, 8}, {20.25, 88}},             // a quarter into a column
        {{10.25, 30}, {60.25, 80}, {86, 34}},  // diagonals: 45 degrees, then about 60
        {{6, 60}, {90, 20}},                   // a shallow slope
    };
    for (double weight : {1.0, 1.5, 2.0, 3.0, 5.0, 8.0})
        for (size_t l = 0; l < lines.size(); ++l) {
            const std::vector<TPointD>& points = lines[l];
            SCOPED_TRACE(::testing::Message() << "line " << l << " weight " << weight);
            // librsvg's rendering, straight alpha of white strokes.
            std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(kSize) + "' height='" +
                              std::to_string(kSize) + "'><polyline fill='none' stroke='#ffffff' stroke-width='" +
                              std::to_string(weight) + "' stroke-linecap='butt' stroke-linejoin='bevel' points='";
            for (const TPointD& p : points) svg += std::to_string(p.x) + "," + std::to_string(p.y) + " ";
            svg += "'/></svg>";
            const std::string path = ::testing::TempDir() + "qm_polyline_stroke.svg";
            FILE* file = std::fopen(path.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fwrite(svg.data(), 1, svg.size(), file);
            std::fclose(file);
            const ReferenceImage reference =
                ParseNetpbm(RunCommand("rsvg-convert -f png " + Quoted(path) + " | pngtopam -alphapam"));
            std::remove(path.c_str());
            ASSERT_TRUE(reference.ok());
            ASSERT_EQ(reference.width, kSize);
            std::vector<uint8_t> theirs(size_t(kSize) * kSize);
            for (size_t i = 0; i < theirs.size(); ++i) theirs[i] = reference.rgba[i * 4 + 3];

            // Ours, through the renderer onto a cleared (transparent) target.
            renderer->BeginScene(true, 0);
            Tessellate(points, weight, JointBevel, CapButt, {1, 1, 1, 1}).Draw(*renderer);
            const std::vector<uint8_t> rgba = ReadRGBA(0, 0, kSize, kSize);
            std::vector<uint8_t> ours(size_t(kSize) * kSize);
            for (int32_t y = 0; y < kSize; ++y)
                for (int32_t x = 0; x < kSize; ++x)
                    ours[size_t(y) * kSize + size_t(x)] = rgba[(size_t(kSize - 1 - y) * kSize + size_t(x)) * 4 + 3];

            for (size_t s = 0; s + 1 < points.size(); ++s) {
                const double reach = weight / 2 + 3;
                const double expected = StrokeWidthOver(theirs, kSize, points[s], points[s + 1], reach);
                const double actual = StrokeWidthOver(ours, kSize, points[s], points[s + 1], reach);
                EXPECT_NEAR(expected, weight, 0.05) << "segment " << s << ": rsvg's own width";
                EXPECT_NEAR(actual, expected, 0.25) << "segment " << s;
            }
        }
}
