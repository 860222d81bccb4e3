#pragma once
// Turning the look fields of objects, buttons, characters and items
// (rotation, scale, offset, visibility, outline, shader set) into entity
// components. Every runtime class calls these from its constructor and from
// its data-change handler; the field ids are arguments (-1: the class has no
// such field), so one piece of code serves them all.
#include <cstdint>

#include "base/Geometry.h"
#include "data/model/FieldValues.h"
#include "game/scene/EntityRegistry.h"

class TQulObjRef;
class TQuillmoranObject;
class TShader;
class TGAnimation;

// Gives or takes the entity's RTransforms from the fields and sets its shader
// from the shader-set field (the renderer's sets are numbered from 1; below 1
// the default shader, none removing it). The matrix field is not read.
void ApplyEntityTransforms(const TQulObjRef& object, TEntity entity, int32_t rotationField, int32_t centreField,
                           int32_t scaleXField, int32_t scaleYField, int32_t offsetField, int32_t matrixField,
                           int32_t shaderSetField, TShader* defaultShader);

// Opacity to target percent (clamped to 0..100): at once for a duration of 0
// or less, else as a fade from the current opacity. The entity has RColor.
void FadeEntityAlpha(TEntity entity, int32_t target, int32_t duration);

// The clickable outline from a point-list value (an empty list changes
// nothing). An illegal outline is logged and kept.
void SetEntityPolygon(TEntity entity, const TQulObjRef& object, const TPointList& points);

// The entity's data object, or null.
TQuillmoranObject* GetEntityDataObject(TEntity entity);

// What the animation runtime answers about the frame an animation shows: its
// top-left in the entity and its picture's size, scaled by the animation's
// size when asked (zeros without a frame picture). Installed by the
// animation runtime; without it animations answer zeros.
using TAnimationFrameRect = TRect (*)(TGAnimation* animation, bool scaled);
void SetAnimationFrameRectSource(TAnimationFrameRect source);

// The entity's current default-animation frame, or all zeros.
TRect GetEntityAnimationRect(TEntity entity);

// The centre own transforms turn about when their centre is -1: the picture's
// position plus half its size, else the animation frame's centre, else (0, 0).
TPoint EntityAutomaticCentre(TEntity entity);
