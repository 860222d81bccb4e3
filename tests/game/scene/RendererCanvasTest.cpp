/*
 * Checks the canvas's colour conversion, and that with a renderer that was not started it offers
 * no shader sets and accepts draw calls, even with a null sprite.
 */
#include <gtest/gtest.h>

#include "game/scene/RendererCanvas.h"
#include "render/Renderer.h"

TEST(RendererCanvas, ColourWordsAndShaderSets) {
    // Red and blue change places while alpha and green stay: 80 11 22 33 becomes 80 33 22 11.
    EXPECT_EQ(TRendererCanvas::ToRendererColour(0x80112233u), 0x80332211u);
    EXPECT_EQ(TRendererCanvas::ToRendererColour(0x00FF0000u), 0x000000FFu);
    // A renderer that never started draws nothing and has no script programs.
    TRenderer renderer(false, 0, false, false, false, TPoint(64, 48));
    TRendererCanvas canvas(renderer);
    EXPECT_EQ(canvas.GetShaderSetCount(), 0);
    EXPECT_EQ(canvas.GetShaderSet(0), nullptr);
    EXPECT_EQ(canvas.GetShaderSet(1), nullptr);
    TMatrix3 identity;
    identity.SetIdentity();
    TSpriteHandle sprite;
    canvas.DrawSprite(&sprite, identity, {0, 0, 4, 4}, {0, 0, 4, 4}, 1.0f, false, nullptr, nullptr, 0);
    canvas.DrawSprite(nullptr, identity, {0, 0, 4, 4}, {0, 0, 4, 4}, 1.0f, false, nullptr, nullptr, 0);
}
