#pragma once
// The renderer as the scene runtime's canvas: scene drawing goes through the
// renderer's sprites, lines and fills.
#include "game/scene/SceneCanvas.h"

class TRenderer;

class TRendererCanvas : public TSceneCanvas {
public:
    explicit TRendererCanvas(TRenderer& renderer) : fRenderer(renderer) {}

    void DrawLine(TFloatPoint from, TFloatPoint to, uint32_t colour, float alpha) override;
    void BeginLineBatch() override;
    void EndLineBatch() override;
    // Flag 1 draws additively.
    void DrawSprite(TSpriteHandle* sprite, const TMatrix3& transform, const TFloatRect& source,
                    const TFloatRect& destination, float alpha, bool mirrored, const TFloatColour* colour,
                    TShader* program, uint32_t flags) override;
    void FillRect(const TRect& rect, uint32_t colour, float alpha) override;
    int32_t GetShaderSetCount() const override;
    TShader* GetShaderSet(int32_t number) const override;
    bool GetSceneMatrix() const override;
    void SetSceneMatrix(bool on) override;

    // The canvas's own colour words are 0xAARRGGBB; the renderer's have red
    // in the lowest byte.
    static uint32_t ToRendererColour(uint32_t argb);

private:
    TRenderer& fRenderer;
};
