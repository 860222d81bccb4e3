#pragma once
// The one place that knows which Box2D series the engine is built against.
// The 2.4 series keeps user data in a struct of its own (2.3: a void*),
// calls the world's debug drawing DebugDraw (2.3: DrawDebugData) and gives
// debug drawers a point primitive; everything else the scene runtime uses is
// the same in both.
#include <box2d/box2d.h>

#include <cstdint>

#include "game/scene/EntityRegistry.h"

// The entity a body belongs to (kNoEntity when none was stored).
inline TEntity BodyEntity(const b2Body* body) {
    if (!body) return kNoEntity;
    const uintptr_t value = const_cast<b2Body*>(body)->GetUserData().pointer;
    return value == 0 ? kNoEntity : static_cast<TEntity>(value - 1);
}

// Stored off by one: 0 is Box2D's "no user data".
inline void SetBodyEntity(b2BodyDef& definition, TEntity entity) {
    definition.userData.pointer = static_cast<uintptr_t>(entity) + 1;
}

inline void DrawWorldDebugData(b2World& world) { world.DebugDraw(); }

// Box2D answers a locked world's CreateBody with null.
inline bool IsWorldLocked(const b2World& world) { return world.IsLocked(); }
