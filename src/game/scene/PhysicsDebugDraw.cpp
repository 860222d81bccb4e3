/*
 * Turns Box2D's debug callbacks into line drawing. DrawPhysicsDebugView opens a line batch, has
 * the world's debug data drawn and closes the batch; the b2DrawQul overrides break the shapes they
 * receive into segments. Those segments go through Line, which scales metres to pixels and asks
 * for the canvas afresh, so no canvas pointer is kept here.
 */
#include "game/scene/PhysicsDebugDraw.h"

#include <cmath>

#include "game/scene/Box2DCompat.h"
#include "game/scene/EntityRuntime.h"
#include "game/scene/Physics.h"
#include "game/scene/SceneCanvas.h"

namespace {

constexpr int kCircleSegments = 16;
constexpr float kAxisLength = 0.4f;  // metres
constexpr uint32_t kRed = 0xFFFF0000u;

// Box2D's colour channels in 0..1, truncated to bytes; lines are opaque
// whatever the colour's alpha.
uint32_t ToArgb(const b2Color& c) {
    // Colour (1, 0.5, 0) gives 0xFFFF7F00: 127.5 is cut to 127, not rounded.
    return 0xFF000000u | static_cast<uint32_t>(static_cast<int>(c.r * 255.0f) & 0xFF) << 16 |
           static_cast<uint32_t>(static_cast<int>(c.g * 255.0f) & 0xFF) << 8 |
           static_cast<uint32_t>(static_cast<int>(c.b * 255.0f) & 0xFF);
}

void Line(const b2Vec2& from, const b2Vec2& to, uint32_t colour) {
    TSceneCanvas* canvas = GetSceneCanvas();
    if (!canvas) return;
    canvas->DrawLine({from.x * kPixelsPerMetre, from.y * kPixelsPerMetre},
                     {to.x * kPixelsPerMetre, to.y * kPixelsPerMetre}, colour, 1.0f);
}

void Outline(const b2Vec2* vertices, int32 count, const b2Color& colour) {
    if (count < 1) return;
    const uint32_t argb = ToArgb(colour);
    // The closing edge comes first, so the loop needs no wrap-around; a single vertex gives one
    // zero-length line.
    Line(vertices[count - 1], vertices[0], argb);
    for (int32 i = 1; i < count; ++i) Line(vertices[i - 1], vertices[i], argb);
}

void Circle(const b2Vec2& centre, float radius, uint32_t argb) {
    // Must stay a full turn divided by kCircleSegments (16 * pi / 8 = 2 pi); changing one alone
    // leaves the ring open or overlapping.
    const float step = 0.3926991f;  // pi / 8
    const float s = std::sin(step), c = std::cos(step);
    b2Vec2 direction(1.0f, 0.0f);
    b2Vec2 point = centre + radius * direction;
    for (int i = 0; i < kCircleSegments; ++i) {
        // Rotates the unit direction by one step, so sine and cosine are computed once per circle.
        direction = b2Vec2(c * direction.x - s * direction.y, s * direction.x + c * direction.y);
        const b2Vec2 next = centre + radius * direction;
        Line(point, next, argb);
        point = next;
    }
}

}  // namespace

void b2DrawQul::DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) {
    Outline(vertices, count, colour);
}

void b2DrawQul::DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) {
    Outline(vertices, count, colour);
}

void b2DrawQul::DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) {
    Circle(centre, radius, ToArgb(colour));
}

void b2DrawQul::DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& colour) {
    const uint32_t argb = ToArgb(colour);
    Circle(centre, radius, argb);
    // The radius along the given axis makes the body's rotation visible.
    Line(centre, centre + radius * axis, argb);
}

void b2DrawQul::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) { Line(p1, p2, ToArgb(colour)); }

void b2DrawQul::DrawTransform(const b2Transform& transform) {
    const b2Vec2& p = transform.p;
    const float c = transform.q.c, s = transform.q.s;
    // The local x axis is (cos, sin) and y its perpendicular (-sin, cos); at angle 0 they reach
    // 0.4 m along +x and +y.
    Line(p, p + kAxisLength * b2Vec2(c, s), kRed);
    Line(p, p + kAxisLength * b2Vec2(-s, c), kRed);
}

void DrawPhysicsDebugView() {
    TSceneCanvas* canvas = GetSceneCanvas();
    // Checked before the batch opens, so this early return can't leave one unclosed.
    if (!canvas || !GetPhysicsDebugDrawer()) return;
    canvas->BeginLineBatch();
    DrawWorldDebugData(*GetPhysics().GetWorld());
    canvas->EndLineBatch();
}
