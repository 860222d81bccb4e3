/*
 * Turns values read from data objects into the components that the per-tick update consumes, and
 * answers questions about an entity's picture or animation frame. ApplyEntityTransforms writes
 * RTransforms and the shader, FadeEntityAlpha either sets the opacity or leaves a RToDestAlpha
 * record to be advanced each tick, and SetEntityPolygon fills the clickable area. The frame
 * questions go through one function pointer, which has to be installed before animations give
 * anything but zeros.
 */
#include "game/scene/EntityTransforms.h"

#include <algorithm>

#include "base/Log.h"
#include "data/model/QulObjRef.h"
#include "data/model/Sprite.h"
#include "game/scene/Components.h"
#include "game/scene/SceneCanvas.h"
#include "graphicslib/GraphicsSubSystem.h"

namespace {

// Null until SetAnimationFrameRectSource is called; both readers below test it before the call.
TAnimationFrameRect gAnimationFrameRect = nullptr;

}  // namespace

void ApplyEntityTransforms(const TQulObjRef& object, TEntity entity, int32_t rotationField, int32_t centreField,
                           int32_t scaleXField, int32_t scaleYField, int32_t offsetField, int32_t /*matrixField*/,
                           int32_t shaderSetField, TShader* defaultShader) {
    TEntityRegistry& registry = GetRegistry();
    // Without a scale field the entity's RTransforms is left untouched, neither given nor removed.
    // The vertical scale field is read with no -1 test of its own, so callers pass both scale
    // fields together.
    if (scaleXField != -1) {
        const float rotation = rotationField != -1 ? object.GetFloat(rotationField) : 0.0f;
        // A centre of -1 on an axis means automatic; OwnTransform replaces it with
        // EntityAutomaticCentre when the matrix is built.
        const TPoint centre = centreField != -1 ? object.GetPoint(centreField) : TPoint(-1, -1);
        const float scaleX = object.GetFloat(scaleXField);
        const float scaleY = object.GetFloat(scaleYField);
        const TPoint offset = offsetField != -1 ? object.GetPoint(offsetField) : TPoint();
        // The centre is left out of the test because it has no effect unless something scales or
        // rotates. Rotation 0, scales 1 and offset (0, 0) need no component, and removing it
        // clears an earlier transform when the fields return to neutral.
        if (offset != TPoint() || rotation != 0.0f || scaleX != 1.0f || scaleY != 1.0f) {
            RTransforms own;
            own.offsetX = static_cast<float>(offset.x);
            own.offsetY = static_cast<float>(offset.y);
            own.scaleX = scaleX;
            own.scaleY = scaleY;
            own.rotation = rotation;
            own.centreX = centre.x;
            own.centreY = centre.y;
            registry.Emplace<RTransforms>(entity, own);
        } else {
            registry.Remove<RTransforms>(entity);
        }
    }

    const int32_t set = object.GetInt(shaderSetField);
    if (set < 1) {
        if (defaultShader) {
            registry.Emplace<TShader*>(entity, defaultShader);
        } else {
            registry.Remove<TShader*>(entity);
        }
        return;
    }
    // A set the renderer does not hold, or one that did not build, leaves the
    // entity's shader as it was.
    TSceneCanvas* canvas = GetSceneCanvas();
    // Set numbers start at 1, so the count itself is valid: with 3 sets, 3 is looked up and 4
    // returns here.
    if (!canvas || set > canvas->GetShaderSetCount()) return;
    TShader* program = canvas->GetShaderSet(set);
    if (program && program->IsValid()) registry.Emplace<TShader*>(entity, program);
}

void FadeEntityAlpha(TEntity entity, int32_t target, int32_t duration) {
    TEntityRegistry& registry = GetRegistry();
    RColor* colour = registry.Get<RColor>(entity);
    if (!colour) return;
    // Percent to the 0..1 range of the alpha: 35 gives 0.35, and 150 is clamped to 1.
    const float destination = static_cast<float>(std::clamp(target, 0, 100)) / 100.0f;
    if (duration > 0) {
        // The fade starts at the alpha shown now, so a new fade begun halfway through another
        // continues without a jump. The duration is above 0 here, which RunFades relies on when it
        // divides by it.
        registry.Emplace<RToDestAlpha>(entity, RToDestAlpha{colour->a, destination, duration, 0});
        return;
    }
    // A running fade has to go, or the next tick would overwrite the alpha set below.
    registry.Remove<RToDestAlpha>(entity);
    // The destroy hook may have moved records: look the colour up again.
    if ((colour = registry.Get<RColor>(entity))) colour->a = destination;
}

void SetEntityPolygon(TEntity entity, const TQulObjRef& object, const TPointList& points) {
    if (points.empty()) return;
    TEntityRegistry& registry = GetRegistry();
    registry.AddTag<EInteractable>(entity);
    EInteractionArea* area = registry.Get<EInteractionArea>(entity);
    // An existing area is reused, so a changed outline replaces the polygons in place.
    if (!area) area = &registry.Emplace<EInteractionArea>(entity);
    if (!SplitPolygons(points, area->polygons) && LogLevel > 0) {
        const std::wstring path = object.GetPathName(3);
        // An empty reference has no object to ask for an id, so -1 is logged in its place.
        LogMessage(1, L"Illegal polygon border for object '%s' (id: %d)", path.c_str(),
                   object.IsEmpty() ? -1 : object->GetObjectId());
    }
    // The bounds are derived from the polygons and must be recomputed whenever these change, also
    // after an illegal outline.
    area->bounds = PolygonsBoundingRect(area->polygons);
}

TQuillmoranObject* GetEntityDataObject(TEntity entity) {
    TQuillmoranObject** object = GetRegistry().Get<TQuillmoranObject*>(entity);
    // The component is itself a pointer, so null comes back both when the entity has no such
    // component and when the component holds null.
    return object ? *object : nullptr;
}

void SetAnimationFrameRectSource(TAnimationFrameRect source) { gAnimationFrameRect = source; }

TRect GetEntityAnimationRect(TEntity entity) {
    const RAnimation* animation = GetRegistry().Get<RAnimation>(entity);
    if (!animation || !animation->animation || !gAnimationFrameRect) return TRect();
    return gAnimationFrameRect(animation->animation, true);
}

TPoint EntityAutomaticCentre(TEntity entity) {
    TEntityRegistry& registry = GetRegistry();
    if (const RSprite* sprite = registry.Get<RSprite>(entity)) {
        const TSprite* picture = sprite->picture;
        // A sprite without a usable picture does not end the search; the animation below still
        // gets its turn.
        if (picture && !picture->IsPathEmpty() && picture->GetWidth() >= 1) {
            // A picture at (10, 20) sized 100 by 50 has its centre at (60, 45).
            const TPoint& at = picture->GetPosition();
            return {at.x + static_cast<int32_t>(picture->GetWidth() / 2),
                    at.y + static_cast<int32_t>(picture->GetHeight() / 2)};
        }
    }
    if (const RAnimation* animation = registry.Get<RAnimation>(entity)) {
        if (animation->animation && gAnimationFrameRect) {
            // Asks for the unscaled frame, unlike GetEntityAnimationRect.
            const TRect frame = gAnimationFrameRect(animation->animation, false);
            return {frame.x + frame.width / 2, frame.y + frame.height / 2};
        }
    }
    return {};
}
