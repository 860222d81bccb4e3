#include <vector>

#include "render/RenderTestSupport.h"

// Render-target records, scene fades, the atlas page view and the
// renderer's accessors, drawn on Mesa.

using TargetsAndFadesTest = RendererTest;

// A full-window movie record and one picture for it: luma brighter to the
// right in the top half, dark below; grey chroma.
class VideoPictureTest : public RendererTest {
protected:
    static constexpr int32_t w = kSurfaceWidth, h = kSurfaceHeight;

    void SetUp() override {
        RendererTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        MakeRenderer(w, h);
        record = renderer->CreateRenderTarget(w, h, true);
        frame.assign(size_t(w) * size_t(h) * 3 / 2, 128);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) frame[size_t(y * w + x)] = uint8_t(y < h / 2 ? 40 + x * 3 : 16);
    }
    void TearDown() override {
        if (renderer && record) renderer->FreeRenderTarget(record);
        RendererTest::TearDown();
    }

    // A scene begun, the picture converted into the record and the record
    // drawn over the whole layer as the movie display does, the colour
    // replaced and the alpha blended by alphaDestination.
    void DrawWholeLayerPicture(int32_t alphaDestination) {
        renderer->BeginScene(true, 0);
        renderer->DrawVideoFrame(record, frame.data());
        counting->SetBlendFunc(kBlendOne, kBlendZero, kBlendOne, alphaDestination);
        counting->DisableScissor();
        renderer->DrawRenderTarget(record, nullptr, -1, -1, -2, -2, 0xFFFFFFFF);
    }

    TRenderTarget* record = nullptr;
    std::vector<uint8_t> frame;
};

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

// A full-screen movie picture as the display shows it: converted by the
// video program, drawn over the layer with the replacing blend, composed,
// read from the window. Copied (the replacing blend) or drawn (an alpha
// blend that gives the same pixels over a cleared layer), the window shows
// the same picture the right way up. The copied picture costs one run of a
// program: its conversion, straight onto the window; the record and the
// layer still get it as soon as something reads them.
TEST_F(VideoPictureTest, FullScreenVideoPicturesAreCopiedAsTheyWouldBeDrawn) {
    auto show = [&](int32_t alphaDestination) {
        const int draws = counting->indexedDraws;
        DrawWholeLayerPicture(alphaDestination);
        renderer->EndScene(false, true);
        const int ran = counting->indexedDraws - draws;
        std::vector<RGBA> window;
        for (int32_t y = 0; y < h; y += 5)
            for (int32_t x = 0; x < w; x += 7) window.push_back(WindowPixel(x, y));
        renderer->Present();
        return std::make_pair(ran, window);
    };
    const auto [copyDraws, copied] = show(kBlendZero);
    std::vector<RGBA> layer;
    for (int32_t y = 0; y < h; y += 5) {
        for (int32_t x = 0; x < w; x += 7) {
            uint8_t p[4] = {};
            renderer->GetLayerTarget()->ReadPixelsRect(p, x, h - 1 - y, 1, 1);
            layer.push_back({p[0], p[1], p[2], p[3]});
        }
    }
    const auto [drawnDraws, drawn] = show(kBlendOne);
    EXPECT_EQ(copyDraws, 1);
    EXPECT_EQ(drawnDraws, 3);
    ASSERT_EQ(layer.size(), copied.size());
    for (size_t i = 0; i < layer.size(); ++i) EXPECT_TRUE(Near(layer[i], copied[i], 1)) << "layer sample " << i;
    ASSERT_EQ(copied.size(), drawn.size());
    for (size_t i = 0; i < copied.size(); ++i) EXPECT_TRUE(Near(copied[i], drawn[i], 1)) << "sample " << i;
    // The top half is the bright one, brighter to the right (samples of ten
    // rows of ten, top row first).
    EXPECT_GT(copied[9].r, copied[0].r + 100);
    EXPECT_GT(copied[0].r, copied.back().r + 10);
}

// Drawn over a full-screen picture whose conversion is still put off, a
// rectangle makes the picture reach the layer first, in the middle of the
// rectangle's own draw: the rectangle still lands with its own program,
// colour and place, and the picture lies around it.
TEST_F(VideoPictureTest, DrawingOverAPutOffPictureKeepsItsOwnState) {
    DrawWholeLayerPicture(kBlendZero);
    ASSERT_TRUE(record->conversionPending);
    counting->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, kBlendOne, kBlendInvSrcAlpha);
    renderer->FillRect(TRect(8, 4, 16, 8), 0x0000FF00, 1.0f);
    EXPECT_FALSE(record->conversionPending);
    renderer->EndScene(false, true);
    for (int32_t y = 4; y < 12; y += 3)
        for (int32_t x = 8; x < 24; x += 5)
            EXPECT_TRUE(Near(WindowPixel(x, y), RGBA{0, 255, 0, 255})) << x << ", " << y;
    // Around it the picture, its bright half at the top, brighter to the
    // right.
    EXPECT_GT(WindowPixel(60, 2).r, WindowPixel(30, 2).r + 50);
    EXPECT_GT(WindowPixel(30, 2).r, WindowPixel(30, h - 2).r + 10);
    EXPECT_FALSE(Near(WindowPixel(26, 6), RGBA{0, 255, 0, 255}, 40));
}

// The first picture of a record, drawn by the program (a blend that is not
// a copy): making the record's framebuffer leaves the layer the target, so
// the picture reaches the window.
TEST_F(VideoPictureTest, TheFirstPictureOfARecordIsDrawnOntoTheLayer) {
    DrawWholeLayerPicture(kBlendOne);
    renderer->EndScene(false, true);
    EXPECT_GT(WindowPixel(60, 2).r, WindowPixel(4, 2).r + 100);
    EXPECT_GT(WindowPixel(4, 2).r, 20);
}
