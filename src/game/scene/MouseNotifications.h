#pragma once
// The mouse entered (code 0) or left (code 1) an entity: the script
// behaviours of the button or character on it hear it with the last mouse
// position, each call under the script error trap. Scene objects have
// NotifyObjectMouseEvent (SceneObject.h).
#include <cstdint>

#include "base/Geometry.h"
#include "game/scene/EntityRegistry.h"

void NotifyButtonMouseEvent(int32_t code, TEntity entity, TPoint mouse);
void NotifyCharacterMouseEvent(int32_t code, TEntity entity, TPoint mouse);
