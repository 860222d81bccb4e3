#include <set>

#include "render/RenderTestSupport.h"

// The streaming ring, the shared index lists, render-target records and
// screen capture.

TEST_F(RendererTest, RingOfStreamingBuffersWraps) {
    MakeRenderer(32, 24);
    ASSERT_EQ(renderer->ringIndex, 0);
    std::set<TBuffer*> seen;
    TBuffer* first = renderer->NextVertexBuffer();
    EXPECT_EQ(first, renderer->vertexRing[1]);  // the first call skips buffer 0
    seen.insert(first);
    for (int i = 1; i < TRenderer::kRingSize; ++i) seen.insert(renderer->NextVertexBuffer());
    EXPECT_EQ(seen.size(), size_t(TRenderer::kRingSize));
    EXPECT_EQ(seen.count(nullptr), 0u);
    EXPECT_EQ(renderer->NextVertexBuffer(), first);
}

TEST_F(RendererTest, SharedIndexLists) {
    MakeRenderer(32, 24);
    // Set-up asks for 9000 quads.
    ASSERT_EQ(renderer->quadIndices.size(), size_t(9000 * 6));
    const std::vector<uint32_t> firstTwo(renderer->quadIndices.begin(), renderer->quadIndices.begin() + 12);
    EXPECT_EQ(firstTwo, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    TBuffer* quadBuffer = renderer->quadIndexBuffer;
    renderer->EnsureQuadIndices(2);  // only binds
    EXPECT_EQ(renderer->quadIndices.size(), size_t(9000 * 6));
    EXPECT_EQ(renderer->quadIndexBuffer, quadBuffer);
    renderer->EnsureQuadIndices(9001);
    ASSERT_EQ(renderer->quadIndices.size(), size_t(9001 * 6));
    EXPECT_EQ(renderer->quadIndices[9000 * 6 + 5], 9000u * 4 + 3);

    EXPECT_EQ(renderer->stripIndexBuffer, nullptr);
    renderer->EnsureStripIndices(3);
    EXPECT_EQ(renderer->stripIndices, (std::vector<uint32_t>{0, 1, 2, 1, 2, 3, 2, 3, 4}));
    EXPECT_NE(renderer->stripIndexBuffer, nullptr);
    renderer->EnsureStripIndices(1);
    EXPECT_EQ(renderer->stripIndices.size(), 9u);
}

TEST_F(RendererTest, RenderTargetRecords) {
    MakeRenderer(32, 24);
    TPoint window(kSurfaceWidth, kSurfaceHeight), render(1280, 720);
    TRect out;
    renderer->Resize(&window, &render, &out);

    const struct {
        int32_t width, height;
        bool keepAspect;
        float x0, y0, x1, y1;
    } cases[] = {
        {640, 480, true, 160, 0, 1120, 720},    // taller picture: pillarboxed
        {640, 480, false, 320, 120, 960, 600},  // natural size, centred
        {1280, 360, true, 0, 180, 1280, 540},   // wider picture: letterboxed
        {101, 51, false, 590, 335, 691, 386},   // odd sizes halve by shifting
    };
    for (const auto& c : cases) {
        TRenderTarget* target = renderer->CreateRenderTarget(c.width, c.height, c.keepAspect);
        EXPECT_FLOAT_EQ(target->x0, c.x0);
        EXPECT_FLOAT_EQ(target->y0, c.y0);
        EXPECT_FLOAT_EQ(target->x1, c.x1);
        EXPECT_FLOAT_EQ(target->y1, c.y1);
        EXPECT_EQ(target->uMax, 1.0f);
        EXPECT_EQ(target->vMax, 1.0f);
        EXPECT_EQ(target->maxSide, std::max(c.width, c.height));
        EXPECT_EQ(target->framebuffer, nullptr);
        renderer->FreeRenderTarget(target);
    }
    TRenderTarget* huge = renderer->CreateRenderTarget(renderer->GetMaxTextureSize() + 3616, 100, false);
    EXPECT_EQ(huge->maxSide, renderer->GetMaxTextureSize());
    // Its resources go with it.
    huge->uploadTexture = device->CreateTexture();
    huge->framebuffer = device->CreateFramebuffer();
    renderer->FreeRenderTarget(huge);
    renderer->FreeRenderTarget(nullptr);
}

namespace {

// Draws a 32x32 frame of two colours, top half and bottom half, composed onto
// the back buffer.
void DrawHalves(TRenderer& renderer, uint32_t top, uint32_t bottom) {
    renderer.BeginScene(true, 0);
    renderer.FillRect(TRect(0, 0, 32, 16), top, 1.0f);
    renderer.FillRect(TRect(0, 16, 32, 16), bottom, 1.0f);
    renderer.EndScene(false, true);
}

}  // namespace

TEST_F(RendererTest, CaptureKeepsRowsBottomFirst) {
    MakeRenderer(32, 32);  // viewport 48x48 at (8, 0)
    DrawHalves(*renderer, 0x000000FF, 0x00FF0000);
    renderer->CaptureScreen(false);
    TCapturePicture* capture = renderer->GetCapturePicture();
    ASSERT_TRUE(capture->HasPixels());
    EXPECT_EQ(capture->width, 48);
    EXPECT_EQ(capture->height, 48);
    EXPECT_TRUE(capture->bottomUp);
    // Row 0 is the bottom of the viewport: blue; the last row is red.
    const uint8_t* bottom = capture->GetRow(0);
    const uint8_t* top = capture->GetRow(47);
    EXPECT_GT(bottom[2], 200);
    EXPECT_LT(bottom[0], 50);
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[2], 50);
    EXPECT_EQ(capture->GetRow(48), nullptr);

    TCapturePicture other;
    EXPECT_TRUE(renderer->CaptureScreenTo(&other));
    EXPECT_EQ(other.width, 48);
    EXPECT_NE(other.pixels, capture->pixels);  // the back block
    EXPECT_GT(other.GetRow(0)[2], 200);
}

TEST_F(RendererTest, KeptCaptureSurvivesPassingOnes) {
    MakeRenderer(32, 32);
    DrawHalves(*renderer, 0x000000FF, 0x000000FF);
    renderer->CaptureScreen(true);
    TCapturePicture* capture = renderer->GetCapturePicture();
    ASSERT_TRUE(capture->HasPixels());
    EXPECT_GT(capture->GetRow(10)[0], 200);

    DrawHalves(*renderer, 0x0000FF00, 0x0000FF00);
    renderer->CaptureScreen(false);  // does not overwrite the kept one
    EXPECT_GT(capture->GetRow(10)[0], 200);
    EXPECT_LT(capture->GetRow(10)[1], 50);
    renderer->ReleaseCapture(false);  // nothing: the capture is kept
    EXPECT_TRUE(capture->HasPixels());
    renderer->ReleaseCapture(true);
    EXPECT_FALSE(capture->HasPixels());

    // No longer kept: a passing capture replaces it and a release frees it.
    renderer->CaptureScreen(false);
    ASSERT_TRUE(capture->HasPixels());
    EXPECT_GT(capture->GetRow(10)[1], 200);
    renderer->ReleaseCapture(false);
    EXPECT_FALSE(capture->HasPixels());
}

TEST_F(RendererTest, ResizeDoesNotFreeCapturedPixels) {
    MakeRenderer(32, 32);
    DrawHalves(*renderer, 0x000000FF, 0x000000FF);
    renderer->CaptureScreen(true);
    TCapturePicture* capture = renderer->GetCapturePicture();
    const uint8_t* pixels = capture->pixels;
    ASSERT_TRUE(pixels);
    // A new viewport size replaces the capture blocks; the kept capture
    // still reads its own pixels (ASan would flag a freed block).
    TPoint window(kSurfaceWidth, kSurfaceHeight), render(32, 24);
    TRect out;
    renderer->Resize(&window, &render, &out);
    EXPECT_EQ(out, TRect(0, 0, 64, 48));
    EXPECT_EQ(capture->pixels, pixels);
    EXPECT_GT(capture->GetRow(47)[0], 200);
    DrawHalves(*renderer, 0x0000FF00, 0x0000FF00);
    renderer->CaptureScreen(true);
    EXPECT_EQ(capture->width, 64);
    EXPECT_GT(capture->GetRow(47)[1], 200);
}

TEST_F(RendererTest, CaptureBeforeAnyResizeReadsNothing) {
    TRenderer fresh(false, 1, false, false, false, TPoint(64, 48));
    fresh.CaptureScreen(true);
    EXPECT_FALSE(fresh.GetCapturePicture()->HasPixels());
    TCapturePicture picture;
    EXPECT_FALSE(fresh.CaptureScreenTo(&picture));
    int32_t width = -1, height = -1;
    EXPECT_EQ(fresh.ReadViewportPixels(&width, &height, true), nullptr);
    EXPECT_EQ(width, -1);
}
