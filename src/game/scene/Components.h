#pragma once
// The component types of scene entities. Logic components start with E,
// render components with R; a pointer component is pooled under the pointer
// type itself (TQuillmoranObject*, TObject*, TShader* ...). A tag has no
// fields: having it is the information. The type names are also the pool
// names the entity dump shows.
#include <cstdint>
#include <vector>

#include "base/Geometry.h"
#include "game/scene/EntityRegistry.h"
#include "graphicslib/Matrix.h"

class b2Body;
class TSprite;
class TGAnimation;
class TMovie;
class TParticleSystem;
class TGText;
class TQuillmoranObject;

// ---------------------------------------------------------------- logic

// Only active entities are updated, drawn and hit.
struct EActive {};
// The entity has something to draw.
struct ERenderable {};
// The entity can be found under the mouse.
struct EInteractable {};
// The hit test uses the current animation frame instead of a polygon.
struct EInteractWithAnimation {};
// The clickable outline and the bounds of all its points.
struct EInteractionArea {
    TPolygonList polygons;
    TRect bounds;
};
// Where the acting character walks before a command is carried out.
struct EWalkPosition {
    int32_t x = 0;
    int32_t y = 0;
};
// Marks the entities of an interface's item-slot placeholders.
struct EPlaceholder {};
// The data fields the snoop view reads the entity's animation and position from.
struct ESnoopField {
    int32_t animationField = -1;
    int32_t positionField = -1;
};
// The entity's body (owned by the physics world) with its drawn and previous
// state in metres and radians.
struct EPhysicsBody {
    b2Body* body = nullptr;
    float x = 0, y = 0;
    float previousX = 0, previousY = 0;
    float angle = 0;
    float previousAngle = 0;
};
// A character placed on the current scene: scaled and positioned each tick.
struct ECharacterOnScene {};

// ---------------------------------------------------------------- render

// The full transform for drawing and hit tests, recomputed every tick.
struct RTransform {
    TMatrix3 matrix;
    TMatrix3 inverse;
    int32_t flags = 0;

    RTransform() {
        matrix.SetIdentity();
        inverse.SetIdentity();
    }
};
// The entity's own transform: scaled and rotated about the centre, then
// moved by the offset. A centre coordinate of -1 is taken from the picture
// or the animation frame each tick.
struct RTransforms {
    float offsetX = 0, offsetY = 0;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    int32_t centreX = -1, centreY = -1;
};
// Parallax: multiplies the translation inherited from the parent.
struct RScrollFactor {
    float x = 1, y = 1;
};
// The still picture drawn for the entity (not owned; the pictures layer's
// loaded picture is a TSprite).
struct RSprite {
    TSprite* picture = nullptr;
    // A still standing in for an animation frame keeps the frame's size.
    float scale = 1.0f;
};
// The entity's default animation (not owned); drawn instead of the picture.
struct RAnimation {
    TGAnimation* animation = nullptr;
};
// The owner's list of further running animations (not owned).
struct RAnimations {
    std::vector<TGAnimation*>* animations = nullptr;
};
// Tint and opacity.
struct RColor {
    float r = 1, g = 1, b = 1, a = 1;
};
// While a fade runs, the opacity in percent goes to this int field of the
// entity's data object.
struct RAlphaField {
    int32_t fieldId = -1;
};
// A running opacity fade.
struct RToDestAlpha {
    float start = 0;
    float destination = 0;
    int32_t duration = 0;  // ms
    int32_t elapsed = 0;   // ms
};
struct RBrightness {
    float brightness = 1.0f;
};
// Drawn modulated by the scene's light map.
struct RLightmapAffected {};
// A still of a character (the data object, not owned): lit and tinted as the
// character is.
struct RStandIn {
    TQuillmoranObject* character = nullptr;
};
// The scene drawing calls the behaviour's Render for the entity.
struct RObjBehRender {};
// A movie drawn on the entity (owned: closed and deleted with the component).
struct RMovie {
    TMovie* movie = nullptr;
    float x = 0, y = 0;
    float scale = 1;
};
// The entity's particle system (owned).
struct RParticles {
    TParticleSystem* system = nullptr;
};
// Script reference of the entity's particle system object (-1: none).
struct RParticlesLuaIndex {
    int32_t reference = -1;
};
// The runtime text the entity displays (not owned).
struct RText {
    TGText* text = nullptr;
};
// The snoop animation shown for the entity at (x, y).
struct RSnoop {
    float alpha = 0;
    int32_t x = 0, y = 0;
    TGAnimation* animation = nullptr;
};
// The scene's scroll state and the sizes it is clamped by.
struct RSceneScroll {
    float scrollX = 0, scrollY = 0;
    int32_t viewWidth = 0, viewHeight = 0;
    int32_t areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
    int32_t sceneWidth = 0, sceneHeight = 0;
    uint8_t scrollOnEdges = 0;
};
// Copies of animation entities pin their animation here each tick (size -1:
// the animation keeps its own).
struct ROverridePos {
    int32_t x = 0, y = 0;
    float size = -1;
};
