#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/RenderTestSupport.h"
#include "render/polyline/Polyline.h"

namespace {

struct TTri {
    TPointD p[3];
    bool opaque;
};

std::vector<TTri> Triangles(const TVertexHolder& holder) {
    std::vector<TTri> out;
    for (int32_t i = 0; i + 2 < holder.count; i += 3) {
        TTri t;
        t.opaque = true;
        for (int k = 0; k < 3; ++k) {
            t.p[k] = holder.PointAt(i + k);
            t.opaque = t.opaque && (holder.ColourAt(i + k) >> 24) != 0;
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

TVertexHolder Tessellate(const std::vector<TPointD>& points, double weight, int8_t joint, int8_t cap) {
    std::vector<TColourF> colours(points.size(), TColourF{1, 0, 0, 1});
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
    } cases[] = {{0, 0.05, 0.768}, {0.5, 0.05, 0.768}, {1.5, 0.215, 0.924}, {1.999999, 0.38, 1.08},
                 {2, 0.38, 1.08},   {5, 1.9, 1.08},     {5.999999, 2.5, 1.08}, {6, 2.5, 1.08},
                 {10, 4.5, 1.08}};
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
// vertices, whole triangles, and the line's own points under the core.
TEST(Polyline, JointsAndCapsCoverTheLineWithoutNaN) {
    const std::vector<std::vector<TPointD>> lines{
        {{0, 0}, {40, 0}},                                  // one segment
        {{0, 0}, {20, 0}, {40, 0}},                         // collinear: smooth
        {{0, 0}, {30, 0}, {30, 30}},                        // right angle
        {{0, 0}, {40, 0}, {0, 8}},                          // sharp turn
        {{0, 0}, {40, 0}, {10, 0}},                         // 180-degree turn
        {{0, 0}, {20, 0}, {20, 0}, {20, 20}},               // a repeated point
        {{0, 0}, {10, 1}, {20, 3}, {30, 6}, {40, 10}, {40, 40}},  // a curve into a corner
        {{5, 5}, {5, 5}},                                   // zero length
    };
    for (int8_t joint : {JointMiter, JointBevel, JointRound})
        for (int8_t cap : {CapButt, CapSquare, CapRound})
            for (double weight : {0.5, 5.0, 12.0})
                for (size_t l = 0; l < lines.size(); ++l) {
                    const TVertexHolder h = Tessellate(lines[l], weight, joint, cap);
                    SCOPED_TRACE(::testing::Message() << "line " << l << " joint " << int(joint) << " cap "
                                                      << int(cap) << " weight " << weight);
                    ASSERT_EQ(h.count % 3, 0);
                    for (int32_t i = 0; i < h.count; ++i) {
                        ASSERT_TRUE(std::isfinite(h.PointAt(i).x));
                        ASSERT_TRUE(std::isfinite(h.PointAt(i).y));
                    }
                    const std::vector<TTri> tris = Triangles(h);
                    const auto& pts = lines[l];
                    if (l == lines.size() - 1) {
                        // Only a round cap gives a point a shape.
                        EXPECT_EQ(Covered(tris, pts[0]), cap == CapRound);
                        continue;
                    }
                    for (size_t i = 0; i + 1 < pts.size(); ++i)
                        for (double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
                            const TPointD q{pts[i].x + (pts[i + 1].x - pts[i].x) * f,
                                            pts[i].y + (pts[i + 1].y - pts[i].y) * f};
                            EXPECT_TRUE(Covered(tris, q)) << "segment " << i << " at " << f;
                        }
                }
}

TEST(Polyline, CapsReachAsFarAsTheirKind) {
    double t = 0, R = 0;
    LineCoreAndFade(8, t, R);
    const std::vector<TPointD> line{{0, 0}, {40, 0}};
    // Past the last point: butt only the fade, square the core half-width
    // too, round the full radius.
    EXPECT_NEAR(Offset(Tessellate(line, 8, JointMiter, CapButt), {40, 0}, {1, 0}), R, 1e-4);
    EXPECT_NEAR(Offset(Tessellate(line, 8, JointMiter, CapSquare), {40, 0}, {1, 0}), t + R, 1e-4);
    EXPECT_NEAR(Offset(Tessellate(line, 8, JointMiter, CapRound), {40, 0}, {1, 0}), t + R, 0.05);
    // Cap decade 30: no cap at either end.
    EXPECT_NEAR(Offset(Tessellate(line, 8, JointMiter, CapRound + CapNone), {40, 0}, {1, 0}), 0, 1e-4);

    // Outside a right angle: the miter reaches the corner of the offsets,
    // the bevel and round joints stay within the radius.
    const std::vector<TPointD> corner{{0, 0}, {30, 0}, {30, 30}};
    const TPointD diagonal{std::sqrt(0.5), -std::sqrt(0.5)};
    EXPECT_NEAR(Offset(Tessellate(corner, 8, JointMiter, CapButt), {30, 0}, diagonal), (t + R) * std::sqrt(2.0), 1e-3);
    EXPECT_LE(Offset(Tessellate(corner, 8, JointBevel, CapButt), {30, 0}, diagonal), (t + R) + 1e-3);
    EXPECT_NEAR(Offset(Tessellate(corner, 8, JointRound, CapButt), {30, 0}, diagonal), t + R, 0.05);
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
