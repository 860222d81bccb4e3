/*
 * Adapts scene drawing calls to the renderer, which does the drawing and holds the state; this
 * class keeps just a reference, so the renderer must outlive it. On the way, line ends and sprite
 * source rectangles become whole pixels, and line and fill colours are reordered for the renderer.
 */
#include "game/scene/RendererCanvas.h"

#include <cmath>

#include "render/Renderer.h"

// Swaps red and blue and leaves green and alpha: 0xFF112233 becomes 0xFF332211. Applying it twice
// restores the input.
uint32_t TRendererCanvas::ToRendererColour(uint32_t argb) {
    return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16) | (argb & 0xFF000000u);
}

void TRendererCanvas::DrawLine(TFloatPoint from, TFloatPoint to, uint32_t colour, float alpha) {
    fRenderer.DrawLine(TPoint(int32_t(std::lround(from.x)), int32_t(std::lround(from.y))),
                       TPoint(int32_t(std::lround(to.x)), int32_t(std::lround(to.y))), ToRendererColour(colour), alpha);
}

void TRendererCanvas::BeginLineBatch() { fRenderer.BeginLineBatch(); }
void TRendererCanvas::EndLineBatch() { fRenderer.EndLineBatch(); }

void TRendererCanvas::DrawSprite(TSpriteHandle* sprite, const TMatrix3& transform, const TFloatRect& source,
                                 const TFloatRect& destination, float alpha, bool mirrored, const TFloatColour* colour,
                                 TShader* program, uint32_t flags) {
    if (!sprite) return;
    TColour tint;
    if (colour) {
        // Clamped before scaling, since a value outside 0..1 would not fit a byte; 0.5 becomes
        // 128.
        tint.r = uint8_t(std::lround(std::fmin(std::fmax(colour->r, 0.0f), 1.0f) * 255.0f));
        tint.g = uint8_t(std::lround(std::fmin(std::fmax(colour->g, 0.0f), 1.0f) * 255.0f));
        tint.b = uint8_t(std::lround(std::fmin(std::fmax(colour->b, 0.0f), 1.0f) * 255.0f));
    } else {
        tint.r = tint.g = tint.b = 255;
    }
    // The origin is floored but the size rounded: x 10.7 with width 20.6 reads from 10 for 21
    // pixels. The destination keeps its fractions.
    const TRect src(int32_t(std::floor(source.x)), int32_t(std::floor(source.y)), int32_t(std::lround(source.width)),
                    int32_t(std::lround(source.height)));
    fRenderer.DrawSprite(*sprite, transform, src, destination.x, destination.y, destination.width, destination.height,
                         alpha, mirrored, &tint, program, (flags & 1) != 0);
}

void TRendererCanvas::FillRect(const TRect& rect, uint32_t colour, float alpha) {
    fRenderer.FillRect(rect, ToRendererColour(colour), alpha);
}

int32_t TRendererCanvas::GetShaderSetCount() const { return int32_t(fRenderer.scriptShaders.size()); }

TShader* TRendererCanvas::GetShaderSet(int32_t number) const {
    // Numbers start at 1, so number 1 is element 0; 0 is out of range and gives null.
    if (number < 1 || number > GetShaderSetCount()) return nullptr;
    return fRenderer.scriptShaders[size_t(number - 1)];
}

bool TRendererCanvas::GetSceneMatrix() const { return fRenderer.sceneMatrix; }

void TRendererCanvas::SetSceneMatrix(bool on) { fRenderer.sceneMatrix = on; }
