#include <vector>

#include "render/RenderTestSupport.h"

// Render-target records, scene fades, the atlas page view and the
// renderer's accessors, drawn on Mesa.

using TargetsAndFadesTest = RendererTest;

TEST_F(TargetsAndFadesTest, RenderTargetRecordsDrawAtTheirSizeOrLetterbox) {
    MakeRenderer(32, 24);
    TRenderTarget* record = renderer->CreateRenderTarget(8, 4, true);
    ASSERT_NE(record, nullptr);
    // A movie frame of 3-byte rows: the top two rows red, the bottom two blue.
    std::vector<uint8_t> frame(8 * 4 * 3, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) frame[size_t(y * 8 + x) * 3 + (y < 2 ? 0 : 2)] = 255;
    renderer->BeginScene(true, 0);
    renderer->DrawRenderTarget(record, frame.data(), 2, 3, -1, 0, 0xFFFFFFFF);
    EXPECT_TRUE(Near(PixelAt(3, 3, 24), {255, 0, 0, 255}, 3));
    EXPECT_TRUE(Near(PixelAt(8, 6, 24), {0, 0, 255, 255}, 3));
    EXPECT_TRUE(Near(PixelAt(11, 3, 24), {0, 0, 0, 0}, 0));
    // The record was letterboxed into 32 x 24 anew: (0, 4)-(32, 20).
    EXPECT_EQ(std::vector<float>({record->x0, record->y0, record->x1, record->y1}), std::vector<float>({0, 4, 32, 20}));
    renderer->BeginScene(true, 0);
    renderer->DrawRenderTarget(record, nullptr, -1, 0, -2, 0, 0x80FFFFFF);
    EXPECT_TRUE(Near(PixelAt(16, 2, 24), {0, 0, 0, 0}, 0));
    EXPECT_TRUE(Near(PixelAt(16, 6, 24), {128, 0, 0, 128}, 3));
    EXPECT_TRUE(Near(PixelAt(16, 18, 24), {0, 0, 128, 128}, 3));
    // No record, or a record with nothing to show: nothing drawn.
    renderer->DrawRenderTarget(nullptr, nullptr, 0, 0, -1, 0, 0xFFFFFFFF);
    TRenderTarget* empty = renderer->CreateRenderTarget(8, 4, true);
    renderer->DrawRenderTarget(empty, nullptr, 0, 0, -1, 0, 0xFFFFFFFF);
    EXPECT_TRUE(Near(PixelAt(1, 1, 24), {0, 0, 0, 0}, 0));
    renderer->FreeRenderTarget(empty);
    renderer->FreeRenderTarget(record);
}

TEST_F(TargetsAndFadesTest, FadesDrawBlackOrSetTheTransitionAndCompose) {
    MakeRenderer(32, 24);
    const struct {
        float progress;
        int kind;
        RGBA shown;
    } fills[] = {{0, 1, {0, 0, 0, 255}}, {1.2f, 1, {255, 255, 255, 255}}, {0.25f, 2, {191, 191, 191, 255}}};
    for (const auto& f : fills) {
        renderer->BeginScene(true, 0);
        renderer->FillRect(TRect(0, 0, 32, 24), 0xFFFFFF, 1);
        renderer->DrawFade(f.kind, f.progress);
        EXPECT_TRUE(renderer->composedThisFrame);
        EXPECT_TRUE(Near(WindowPixel(20, 20), f.shown, 3)) << f.kind << " at " << f.progress;
        renderer->Present();
    }
    renderer->BeginScene(true, 0);
    renderer->DrawFade(5, 0.25f);
    EXPECT_EQ(renderer->transitionKind, 5);
    EXPECT_FLOAT_EQ(renderer->transitionProgress, 0.125f);
    renderer->DrawFade(11, -0.5f);
    EXPECT_EQ(renderer->transitionKind, 11);
    EXPECT_FLOAT_EQ(renderer->transitionProgress, 0);
    renderer->Present();
    // Kinds 3 and 7 leave everything as it is, composing nothing.
    renderer->BeginScene(true, 0);
    renderer->DrawFade(7, 0.5f);
    EXPECT_FALSE(renderer->composedThisFrame);
    EXPECT_EQ(renderer->transitionKind, 11);
    renderer->SetTransition(0, 0);
    EXPECT_EQ(renderer->transitionKind, 0);
}

TEST_F(TargetsAndFadesTest, AtlasPageDebugShowsThePageAndItsFill) {
    MakeRenderer(32, 24);
    std::wstring text = L"unchanged";
    EXPECT_FALSE(renderer->DrawAtlasPageDebug(-1, TPoint(0, 0), 0, 1, text, 1, TPoint(0, 0)));
    std::vector<uint8_t> red(40 * 40 * 4);
    for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
    TSpriteHandleRef handle;
    ASSERT_TRUE(renderer->CreateSpriteTexture(handle, red.data(), 40, 40, 4, 160, true));
    const int32_t index = handle->parts[0]->pageIndex;
    EXPECT_FALSE(renderer->DrawAtlasPageDebug(index + 1, TPoint(0, 0), 0, 1, text, 1, TPoint(0, 0)));
    EXPECT_EQ(text, L"unchanged");
    renderer->BeginScene(true, 0);
    ASSERT_TRUE(renderer->DrawAtlasPageDebug(index, TPoint(2, 2), 0x00FF00, 1, text, 1, TPoint(100, 100)));
    // The picture fills a page of its own: 40 x 40 x 4 bytes.
    EXPECT_EQ(text, L"Ratio: 100%, Memory Size: 6/6 KB, Byte/Texel: 4");
    // The background frame, then the page with its only part outlined: the
    // picture inside keeps its own colour.
    EXPECT_TRUE(Near(PixelAt(1, 1, 24), {0, 255, 0, 255}, 3));
    EXPECT_TRUE(Near(PixelAt(6, 6, 24), {255, 0, 0, 255}, 3));
    // Under the mouse the part is washed over.
    ASSERT_TRUE(renderer->DrawAtlasPageDebug(index, TPoint(2, 2), 0x00FF00, 1, text, 1, TPoint(10, 10)));
    const RGBA washed = PixelAt(6, 6, 24);
    EXPECT_GT(washed.g, 50);
    renderer->ReleaseSpriteTextures(handle);
    EXPECT_FALSE(renderer->DrawAtlasPageDebug(index, TPoint(0, 0), 0, 1, text, 1, TPoint(0, 0)));
}

TEST_F(TargetsAndFadesTest, AccessorsAndLightMapBlocks) {
    MakeRenderer(32, 24);
    EXPECT_EQ(renderer->GetRenderWidth(), 32);
    EXPECT_EQ(renderer->GetRenderHeight(), 24);
    EXPECT_EQ(renderer->GetWindowWidth(), kSurfaceWidth);
    EXPECT_EQ(renderer->GetWindowHeight(), kSurfaceHeight);
    EXPECT_EQ(renderer->GetCurrentTarget(), renderer->GetLayerTarget());
    EXPECT_EQ(renderer->Self(), renderer.get());
    EXPECT_FALSE(renderer->GetFullscreenSetting());
    EXPECT_FALSE(renderer->GetResizableSetting());
    TMemoryBlock* small = renderer->GetLightMapBlock(100);
    EXPECT_EQ(small->capacity, 4096);
    TMemoryBlock* large = renderer->GetLightMapBlock(10000);
    EXPECT_EQ(large->capacity, 10000);
    EXPECT_EQ(renderer->GetLightMapBlock(5000), large);
    TMemoryBlock* back = renderer->lightMapBackBlock.get();
    renderer->SwapLightMapBlocks();
    EXPECT_EQ(renderer->lightMapBlock.get(), back);
    EXPECT_EQ(renderer->lightMapBackBlock.get(), large);
}
