#pragma once
// The scene runtime's one seam to the renderer: the few drawing calls and
// renderer lists that scene drawing, physics debug lines and entity set-up
// use. The render pipeline adapts its renderer to it at start-up; tests
// install a recording canvas. With no canvas installed nothing is drawn.
#include <cstdint>

#include "base/Geometry.h"
#include "graphicslib/Matrix.h"

class TShader;
class TSpriteHandle;

struct TFloatPoint {
    float x = 0;
    float y = 0;
};

struct TFloatRect {
    float x = 0, y = 0, width = 0, height = 0;
};

// A tint in 0..1 per channel.
struct TFloatColour {
    float r = 1, g = 1, b = 1, a = 1;
};

class TSceneCanvas {
public:
    virtual ~TSceneCanvas() = default;

    // One line in scene pixels; colour 0xAARRGGBB.
    virtual void DrawLine(TFloatPoint from, TFloatPoint to, uint32_t colour, float alpha) = 0;
    // Lines between these two calls may be sent as one batch.
    virtual void BeginLineBatch() = 0;
    virtual void EndLineBatch() = 0;
    virtual void DrawSprite(TSpriteHandle* sprite, const TMatrix3& transform, const TFloatRect& source,
                            const TFloatRect& destination, float alpha, bool mirrored, const TFloatColour* colour,
                            TShader* program, uint32_t flags) = 0;
    virtual void FillRect(const TRect& rect, uint32_t colour, float alpha) = 0;

    // The shader programs scripts created, numbered from 1.
    virtual int32_t GetShaderSetCount() const = 0;
    // Null outside 1..GetShaderSetCount().
    virtual TShader* GetShaderSet(int32_t number) const = 0;

    // The renderer's scene-matrix flag: set while the frame draws the scene
    // layer. A canvas without a renderer behind it has none.
    virtual bool GetSceneMatrix() const { return false; }
    virtual void SetSceneMatrix(bool) {}
};

// The canvas scene drawing goes to (null: none). Not owned.
void SetSceneCanvas(TSceneCanvas* canvas);
TSceneCanvas* GetSceneCanvas();
