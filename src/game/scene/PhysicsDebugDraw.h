#pragma once
// The physics debug view: Box2D walks its world and hands each shape, joint
// and centre of mass to this drawer, which draws them as opaque lines in
// scene pixels on the scene canvas. Nothing is filled.
#include <box2d/box2d.h>

#include <cstdint>

// Box2D's draw flags: shapes, joints and centres of mass; bounding boxes too.
inline constexpr uint32_t kPhysicsDrawFlags = b2Draw::e_shapeBit | b2Draw::e_jointBit | b2Draw::e_centerOfMassBit;
inline constexpr uint32_t kPhysicsDrawFlagsWithBounds = kPhysicsDrawFlags | b2Draw::e_aabbBit;

class b2DrawQul : public b2Draw {
public:
    explicit b2DrawQul(uint32_t flags) { SetFlags(flags); }

    void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override;
    void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& colour) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override;
    void DrawTransform(const b2Transform& transform) override;
    void DrawPoint(const b2Vec2&, float, const b2Color&) override {}
};

// The drawer of the process (null before the entity runtime is set up).
b2DrawQul* GetPhysicsDebugDrawer();
// The physics tool's bounding-box switch: flags 23 when on, 19 when off.
void SetPhysicsDebugBounds(bool on);
// Draws the world's debug data on the scene canvas (the physics view is on).
void DrawPhysicsDebugView();
