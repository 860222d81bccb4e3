/*
 * Drives a real TRenderer and judges it by what it leaves behind: pixels read back, draw-call
 * counts, log lines and its own fields. Tests get their renderer from MakeRenderer, apart from the
 * failing-device one, which builds its own. After BeginScene, PixelAt reads the scene's target in
 * render coordinates; after EndScene, WindowPixel reads the composed window, where the letterbox
 * offset and scale apply. Draw counts are compared with a value taken earlier in the same test,
 * since the counter is not reset between steps.
 */
#include <cmath>
#include <cstring>

#include "base/Log.h"

#include "render/RenderTestSupport.h"
#include "render/pictures/PicturePreload.h"
#include "render/pictures/PictureTestSupport.h"

// Set-up, letterbox, projection and frame of the renderer on Mesa.

namespace {
// Alpha is 0 as well: this is what an undrawn pixel of a cleared scene reads, while the other
// colours are opaque.
const RGBA kBlack{0, 0, 0, 0};
const RGBA kRed{255, 0, 0, 255};
const RGBA kGreen{0, 255, 0, 255};
const RGBA kWhite{255, 255, 255, 255};
}  // namespace

TEST_F(RendererTest, LetterboxCases) {
    MakeRenderer(32, 24);
    // Expected rectangles are x, y, width, height. For 1280x720 in 1920x1200 the scale is 1.5, so
    // the picture is 1080 high and the 120 spare rows give an offset of 60. With widescreen
    // unlocked the render size changes instead: 768 * 1920 / 1080 = 1365 wide, or 1280 * 1200 /
    // 1920 = 800 high.
    const struct {
        int32_t windowWidth, windowHeight, renderWidth, renderHeight;
        bool widescreen;
        TRect expected;
        int32_t renderWidthAfter, renderHeightAfter;
    } cases[] = {
        {1920, 1080, 1280, 720, false, {0, 0, 1920, 1080}, 1280, 720},    // exact
        {1920, 1200, 1280, 720, false, {0, 60, 1920, 1080}, 1280, 720},   // window taller
        {1920, 1080, 1024, 768, false, {240, 0, 1440, 1080}, 1024, 768},  // window wider
        {1920, 1080, 1024, 768, true, {0, 0, 1920, 1080}, 1365, 768},     // widened render
        {1920, 1200, 1280, 720, true, {0, 0, 1920, 1200}, 1280, 800},     // heightened render
        {65, 48, 32, 24, false, {0, 0, 64, 48}, 32, 24},                  // odd leftover rounds down
    };
    for (const auto& c : cases) {
        renderer->widescreenUnlocked = c.widescreen;
        TPoint window(c.windowWidth, c.windowHeight), render(c.renderWidth, c.renderHeight);
        TRect out;
        renderer->Resize(&window, &render, &out);
        EXPECT_EQ(out, c.expected) << c.windowWidth << "x" << c.windowHeight << " " << c.renderWidth << "x"
                                   << c.renderHeight;
        // Resize writes the size it settled on back into render, so the widened or heightened
        // value is read from the argument.
        EXPECT_EQ(render.x, c.renderWidthAfter);
        EXPECT_EQ(render.y, c.renderHeightAfter);
        EXPECT_EQ(renderer->GetViewport(), c.expected);
        EXPECT_EQ(device->surfaceWidth, c.windowWidth);
        EXPECT_EQ(renderer->GetLayerTarget()->width, c.renderWidthAfter);
    }
}

TEST_F(RendererTest, ZeroSizedWindowSkipsTheResize) {
    MakeRenderer(32, 24);
    const TRect before = renderer->GetViewport();
    // One zero side is enough to skip. The -7 values are a marker: they survive only if Resize
    // leaves the output rectangle unwritten.
    for (TPoint window : {TPoint(0, 0), TPoint(640, 0), TPoint(0, 480)}) {
        TPoint render(32, 24);
        TRect out(-7, -7, -7, -7);
        renderer->Resize(&window, &render, &out);
        EXPECT_EQ(out, TRect(-7, -7, -7, -7));
        EXPECT_EQ(renderer->GetViewport(), before);
        EXPECT_EQ(renderer->GetWindowSize(), TPoint(kSurfaceWidth, kSurfaceHeight));
    }
    // The projection built afterwards is still finite.
    renderer->BeginScene(true, 0);
    // An orthographic matrix divides by width and height, so a zero size that had been taken over
    // would show up here as infinity or NaN.
    for (float v : renderer->viewProjection.m) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(RendererTest, FailingDeviceFailsInitGraphics) {
    struct FailingDevice : TGraphicsSubSystemGL {
        bool Init(int32_t, int32_t) override { return false; }
    };
    // The current device is detached before the assignment below destroys it. From then on the
    // counting pointer dangles, so this test must not use it.
    SetGraphicsSubSystem(nullptr);
    device = std::make_unique<FailingDevice>();
    SetGraphicsSubSystem(device.get());
    TRenderer failing(false, 1, false, false, false, TPoint(64, 48));
    TPoint surface(64, 48), render(32, 24);
    TRect out;
    EXPECT_FALSE(failing.InitGraphics(&surface, &render, &out));
    EXPECT_FALSE(failing.IsInitialised());
}

// Unchanged buffer and program pointers show that a repeated call keeps the resources and only
// applies the new sizes. 16x16 in 64x48 scales by 3 to 48x48, which leaves 8 columns on either
// side.
TEST_F(RendererTest, SecondInitGraphicsOnlyResizes) {
    MakeRenderer(32, 24);
    TBuffer* firstRingBuffer = renderer->vertexRing[0];
    TShader* textured = renderer->texturedProgram;
    TPoint surface(kSurfaceWidth, kSurfaceHeight), render(16, 16);
    TRect out;
    GLLogCapture log;
    SetLogLevel(2);
    EXPECT_TRUE(renderer->InitGraphics(&surface, &render, &out));
    EXPECT_EQ(renderer->vertexRing[0], firstRingBuffer);
    EXPECT_EQ(renderer->texturedProgram, textured);
    EXPECT_EQ(out, TRect(8, 0, 48, 48));
    EXPECT_EQ(log.Count("Initializing graphics interface. Surface size: 64x48, render size: 16x16"), 1);
}

TEST_F(RendererTest, ProgramsLoadAndProjectionsFollowTheTarget) {
    MakeRenderer(32, 24);
    for (TShader* program :
         {renderer->texturedProgram, renderer->colorProgram, renderer->color2Program, renderer->stippleProgram,
          renderer->particlesProgram, renderer->textProgram, renderer->outlineProgram, renderer->tunnelProgram})
        EXPECT_TRUE(program->IsValid());

    // Inside a scene the projection spans the render size, 32x24; ResetProjection further down
    // switches it to the 64x48 surface. Passing the height as bottom and 0 as top puts the origin
    // at the top left.
    renderer->BeginScene(true, 0);
    TMatrix4 expected;
    MakeOrthoMatrix(expected, 0, 32, 24, 0);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(renderer->viewProjection.m[i], expected.m[i]);

    // A view offset moves content right and down by whole pixels.
    renderer->SetViewOffset(4, 2);
    // Colour words hold red in the lowest byte, then green, then blue, so 0x0000FF00 is green.
    // With the offset of 4, 2 the 2x2 block covers pixels (4, 2) to (5, 3).
    renderer->FillRect(TRect(0, 0, 2, 2), 0x0000FF00, 1.0f);
    EXPECT_TRUE(Near(PixelAt(4, 2, 24), kGreen));
    EXPECT_TRUE(Near(PixelAt(5, 3, 24), kGreen));
    EXPECT_TRUE(Near(PixelAt(3, 2, 24), kBlack));
    EXPECT_TRUE(Near(PixelAt(0, 0, 24), kBlack));

    renderer->ResetProjection();
    MakeOrthoMatrix(expected, 0, kSurfaceWidth, kSurfaceHeight, 0);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(renderer->viewProjection.m[i], expected.m[i]);
}

TEST_F(RendererTest, FrameLightsTheViewportAndLeavesBlackBars) {
    // 32x32 into 64x48: a 48x48 viewport with 8-pixel bars left and right.
    MakeRenderer(32, 32);
    ASSERT_EQ(viewport, TRect(8, 0, 48, 48));
    renderer->clearColour = {0, 0, 0};
    renderer->BeginScene(true, 0);
    renderer->FillRect(TRect(0, 0, 32, 32), 0x000000FF, 1.0f);
    // The scale is 1.5 and the left bar 8 wide, so the green quarter starts at window pixel 16 *
    // 1.5 + 8 = 32 across and 24 down. Hence (31, 23) is still red and (33, 25) is green.
    renderer->FillRect(TRect(16, 16, 16, 16), 0x0000FF00, 1.0f);
    renderer->EndScene(false, true);

    // The expected alpha is read from the very pixel under test, so just the colour is compared;
    // the checks below replace alpha by 0 for the same purpose.
    EXPECT_TRUE(Near(WindowPixel(0, 0), RGBA{0, 0, 0, WindowPixel(0, 0).a}));
    EXPECT_TRUE(Near(WindowPixel(7, 40), RGBA{0, 0, 0, WindowPixel(7, 40).a}));
    EXPECT_TRUE(Near(WindowPixel(56, 10), RGBA{0, 0, 0, WindowPixel(56, 10).a}));
    EXPECT_TRUE(Near(WindowPixel(63, 47), RGBA{0, 0, 0, WindowPixel(63, 47).a}));
    const RGBA red = WindowPixel(8, 0);
    EXPECT_TRUE(Near({red.r, red.g, red.b, 0}, {255, 0, 0, 0}));
    const RGBA stillRed = WindowPixel(31, 23);
    EXPECT_TRUE(Near({stillRed.r, stillRed.g, stillRed.b, 0}, {255, 0, 0, 0}));
    const RGBA green = WindowPixel(55, 47);
    EXPECT_TRUE(Near({green.r, green.g, green.b, 0}, {0, 255, 0, 0}));
    const RGBA green2 = WindowPixel(33, 25);
    EXPECT_TRUE(Near({green2.r, green2.g, green2.b, 0}, {0, 255, 0, 0}));

    // Content drawn after the compose is blended over without clearing.
    renderer->BeginScene(false, 0);
    // This block lands on window columns 8 to 19 and rows 0 to 11. Pixel (40, 30) lies outside it
    // and must still show the green of the first compose.
    renderer->FillRect(TRect(0, 0, 8, 8), 0x00FFFFFF, 1.0f);
    renderer->EndScene(false, false);
    const RGBA white = WindowPixel(8, 0);
    EXPECT_TRUE(Near({white.r, white.g, white.b, 0}, {255, 255, 255, 0}));
    const RGBA under = WindowPixel(40, 30);
    EXPECT_TRUE(Near({under.r, under.g, under.b, 0}, {0, 255, 0, 0}));
    renderer->Present();
}

TEST_F(RendererTest, FillRectIsPremultiplied) {
    MakeRenderer(32, 24);
    renderer->BeginScene(true, 0);
    // Red is multiplied by the alpha before it is stored: 255 * 0.5 rounds to 128 in both
    // channels.
    renderer->FillRect(TRect(2, 2, 4, 4), 0x000000FF, 0.5f);
    EXPECT_TRUE(Near(PixelAt(3, 3, 24), {128, 0, 0, 128}));
    // The outline keeps full colour with the alpha.
    renderer->SetViewOffset(0, 0);
    renderer->BeginScene(true, 0);
    renderer->FillRectFAlpha(0, 0, 4, 4, 0x80FF0000, 1.0f);
    // Here the alpha comes from the top byte of the colour word, 0x80 = 128, and blue stays at 255
    // instead of being scaled down with it.
    EXPECT_TRUE(Near(PixelAt(1, 1, 24), {0, 0, 255, 128}));
}

TEST_F(RendererTest, DrawRectLightsExactlyTheOutline) {
    MakeRenderer(32, 24);
    renderer->BeginScene(true, 0);
    renderer->DrawRect(TRect(4, 5, 10, 10), 0x00FFFFFF, 1.0f);
    const std::vector<uint8_t> pixels = ReadRGBA(0, 0, 32, 24);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 32; ++x) {
            // A 10x10 rectangle at (4, 5) ends at 4 + 10 - 1 = 13 and 5 + 10 - 1 = 14; the far
            // edges belong to it.
            const bool inside = x >= 4 && x <= 13 && y >= 5 && y <= 14;
            const bool outline = inside && (x == 4 || x == 13 || y == 5 || y == 14);
            // The rows were read bottom first, hence 23 - y; the factor 4 steps over whole RGBA
            // pixels to the red byte.
            const uint8_t red = pixels[size_t((23 - y) * 32 + x) * 4];
            EXPECT_EQ(red, outline ? 255 : 0) << "pixel " << x << ", " << y;
        }
    }
    // Each outline pixel is covered once: corners are not blended twice.
    renderer->BeginScene(true, 0);
    // Half alpha is needed to see this: at full alpha a second cover would leave the pixel
    // unchanged. Two mid-edge points are checked along with the corners.
    renderer->DrawRect(TRect(4, 5, 10, 10), 0x00FFFFFF, 0.5f);
    for (TPoint corner : {TPoint(4, 5), TPoint(13, 5), TPoint(13, 14), TPoint(4, 14), TPoint(8, 5), TPoint(4, 9)})
        EXPECT_TRUE(Near(PixelAt(corner.x, corner.y, 24), {255, 255, 255, 128})) << corner.x << ", " << corner.y;
    // A 1x1 outline is its one pixel.
    renderer->BeginScene(true, 0);
    renderer->DrawRect(TRect(20, 20, 1, 1), 0x00FFFFFF, 1.0f);
    EXPECT_TRUE(Near(PixelAt(20, 20, 24), kWhite));
    EXPECT_TRUE(Near(PixelAt(21, 20, 24), kBlack));
    EXPECT_TRUE(Near(PixelAt(20, 21, 24), kBlack));
}

TEST_F(RendererTest, LinesTrianglesGradientsAndTransforms) {
    MakeRenderer(32, 24);
    renderer->BeginScene(true, 0);
    renderer->DrawLine(TPoint(0, 3), TPoint(20, 3), 0x000000FF, 1.0f);
    EXPECT_TRUE(Near(PixelAt(10, 3, 24), kRed));

    renderer->FillTriangle(TPoint(0, 10), TPoint(10, 10), TPoint(0, 20), 0x0000FF00, 1.0f);
    // The slanted side runs from (10, 10) to (0, 20), so a point is inside while x + (y - 10)
    // stays below 10: 4 for the first pixel, 18 for the second.
    EXPECT_TRUE(Near(PixelAt(2, 12, 24), kGreen));
    EXPECT_TRUE(Near(PixelAt(9, 19, 24), kBlack));

    // Vertical gradient: top red opaque, bottom blue transparent.
    renderer->FillRectGradient(TRect(20, 10, 10, 10), 0x000000FF, 0x00FF0000, 1.0f, 0.0f);
    // Rows 10 and 19 are the first and last of the rectangle. Their centres sit 5% and 95% of the
    // way down, so alpha is near 242 and 13, not 255 and 0, and the checks use bounds.
    const RGBA top = PixelAt(25, 10, 24), bottom = PixelAt(25, 19, 24);
    EXPECT_GT(top.r, 200);
    EXPECT_GT(top.a, 200);
    EXPECT_LT(bottom.a, 30);

    // A translated fill.
    TMatrix3 shift;
    shift.MakeTranslation(10, 0);
    renderer->FillRectTransformed(shift, TRect(0, 0, 2, 2), 0x00FFFFFF, 1.0f);
    EXPECT_TRUE(Near(PixelAt(10, 0, 24), kWhite));
    EXPECT_TRUE(Near(PixelAt(9, 0, 24), kBlack));

    // Strips of fewer than two points draw nothing.
    const int before = counting->drawLinesCalls;
    renderer->DrawLineStrip({}, 0xFF, 1.0f);
    renderer->DrawLineStrip({TPoint(1, 1)}, 0xFF, 1.0f);
    EXPECT_EQ(counting->drawLinesCalls, before);
    renderer->DrawLineStrip({TPoint(1, 1), TPoint(5, 1), TPoint(5, 5)}, 0xFF, 1.0f);
    // Three points make two segments, and outside a batch each segment is a draw call of its own.
    EXPECT_EQ(counting->drawLinesCalls, before + 2);
}

TEST_F(RendererTest, LineBatchDrawsOnce) {
    MakeRenderer(32, 24);
    renderer->BeginScene(true, 0);
    const int before = counting->drawLinesCalls;
    renderer->EndLineBatch();  // nothing gathered: nothing drawn
    EXPECT_EQ(counting->drawLinesCalls, before);
    EXPECT_FALSE(renderer->batchActive);

    renderer->BeginLineBatch();
    for (int i = 0; i < 100; ++i) renderer->DrawLine(TPoint(0, i % 24), TPoint(31, i % 24), 0x0000FF00, 1.0f);
    // While a batch is open DrawLine just gathers vertices. The 100 lines, two vertices each,
    // reach the device as one call of 200 at EndLineBatch.
    EXPECT_EQ(counting->drawLinesCalls, before);
    renderer->EndLineBatch();
    EXPECT_EQ(counting->drawLinesCalls, before + 1);
    EXPECT_EQ(counting->lastDrawLinesCount, 200);
    EXPECT_TRUE(Near(PixelAt(16, 7, 24), kGreen));

    // A second BeginLineBatch draws what the first gathered.
    renderer->BeginLineBatch();
    renderer->DrawLine(TPoint(0, 0), TPoint(5, 0), 0xFF, 1.0f);
    renderer->BeginLineBatch();
    EXPECT_EQ(counting->drawLinesCalls, before + 2);
    EXPECT_EQ(counting->lastDrawLinesCount, 2);
    // The second batch is still empty, so closing it adds no call.
    renderer->EndLineBatch();
    EXPECT_EQ(counting->drawLinesCalls, before + 2);
}

TEST_F(RendererTest, LineColourWordScalesByAlpha) {
    MakeRenderer(32, 24);
    renderer->BeginScene(true, 0);
    renderer->BeginLineBatch();
    renderer->DrawLine(TPoint(0, 0), TPoint(5, 0), 0xAAFF8040u, 0.5f);
    // Two vertices of three entries each, the third being the colour word. The assertion is fatal
    // because the copy below reads entry 2.
    ASSERT_EQ(renderer->batchData.size(), 6u);
    uint32_t word;
    // Copies the bits as stored, since converting the entry's value would not give back the colour
    // word.
    std::memcpy(&word, &renderer->batchData[2], 4);
    // The incoming top byte 0xAA is replaced by the alpha, 0.5 * 255 cut to 127. The rest is
    // halved the same way: 0x40 to 0x20, 0x80 to 0x40, 0xFF to 0x7F.
    EXPECT_EQ(word, 0x7F7F4020u);  // red 32, green 64, blue 127, alpha 127
    renderer->EndLineBatch();
}

TEST_F(RendererTest, ExtraTargetIndicesAreClamped) {
    MakeRenderer(32, 24);
    GLLogCapture log;
    renderer->BeginScene(true, 3);
    // Asking for target 3 also makes 1 and 2. Index 4 is within the limit of 8 and yields an
    // invalid target, whereas index 9 at the end yields null.
    EXPECT_EQ(renderer->renderBufferCount, 3);
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(renderer->GetExtraTarget(i)->IsValid()) << i;
    EXPECT_FALSE(renderer->GetExtraTarget(4)->IsValid());
    EXPECT_EQ(device->GetCurrentTarget(), renderer->GetExtraTarget(3));

    renderer->BeginScene(true, 12);
    EXPECT_EQ(renderer->renderBufferCount, 8);
    EXPECT_EQ(device->GetCurrentTarget(), renderer->GetExtraTarget(8));
    EXPECT_GE(log.Count("does not exist"), 1);

    // Sets the count past the limit directly, to show that EndScene brings it back to 8 before
    // going on.
    renderer->renderBufferCount = 40;
    renderer->EndScene(false, true);
    EXPECT_EQ(renderer->renderBufferCount, 8);
    EXPECT_EQ(renderer->GetExtraTarget(9), nullptr);
}

TEST_F(RendererTest, TooLargeRenderSizeKeepsTheTargets) {
    MakeRenderer(32, 24);
    TFramebuffer* before = renderer->GetLayerTarget();
    GLLogCapture log;
    SetLogLevel(2);
    // One more than the device's own limit, so the size is refused whatever that limit is.
    const int32_t tooWide = renderer->GetMaxTextureSize() + 1;
    TPoint window(kSurfaceWidth, kSurfaceHeight), render(tooWide, 24);
    TRect out;
    renderer->Resize(&window, &render, &out);
    EXPECT_EQ(renderer->GetLayerTarget(), before);
    EXPECT_EQ(renderer->GetLayerTarget()->width, 32);
    EXPECT_EQ(log.Count("is too low for widescreen support."), 1);
}

TEST_F(RendererTest, FailedTargetCreationKeepsThePreviousTarget) {
    MakeRenderer(32, 24);
    renderer->BeginScene(true, 0);
    // Paints the old target red so that its contents can be recognised after the failed resize.
    renderer->FillRect(TRect(0, 0, 32, 24), 0x000000FF, 1.0f);
    TFramebuffer* before = renderer->GetLayerTarget();
    GLLogCapture log;
    // From here CreateFramebuffer hands out targets whose Create returns 0; the ones already made
    // are not affected.
    counting->failTargets = true;
    TPoint window(kSurfaceWidth, kSurfaceHeight), render(16, 12);
    TRect out;
    renderer->Resize(&window, &render, &out);
    EXPECT_EQ(renderer->GetLayerTarget(), before);
    EXPECT_TRUE(before->IsValid());
    EXPECT_EQ(before->width, 32);
    EXPECT_EQ(log.Count("creating a 16x12 render target failed"), 1);
    // Its picture survives.
    before->Bind();
    // PixelAt reads whichever target is bound, hence the Bind before it, and 24 is the height of
    // the old target, not the requested 12.
    EXPECT_TRUE(Near(PixelAt(20, 20, 24), kRed));
    // Extra targets that cannot be made stay missing without harm.
    renderer->BeginScene(true, 2);
    EXPECT_FALSE(renderer->GetExtraTarget(2)->IsValid());
    counting->failTargets = false;
}

// The renderer's preload queue starts paused with its threads running: a
// queued picture waits until the queue is resumed, then a thread decodes it
// and the main thread makes its texture.
TEST_F(RendererTest, PreloadedPicturesWaitForTheResumeThenGetTheirTextures) {
    const std::string path = std::string(kGoPngSuite) + "/basn3p08.png";
    SKIP_WITHOUT(path);
    MakeRenderer(64, 64);
    // Has to be undone at the end of the test, because TearDown destroys the renderer this refers
    // to.
    SetPictureRenderer(renderer.get());
    TPicturePreloadQueue* queue = renderer->GetPreloadQueue();
    ASSERT_NE(queue, nullptr);
    EXPECT_TRUE(queue->IsPaused());
    EXPECT_GE(renderer->GetPreloaderThreadCount(), 1);
    TPictureIO picture(TSprite(EnginePath(path)), true);
    queue->Enqueue(&picture);
    // Gives the running threads time to take the picture if the pause did not hold them; zero
    // textures made shows that it did.
    SleepMs(30);
    EXPECT_EQ(MakePreloadedTextures(GetTicks()), 0);
    EXPECT_FALSE(picture.GetSpriteHandle());
    queue->Resume();
    const uint32_t start = GetTicks();
    // The time limit turns a stalled queue into a failed assertion instead of a hang. The unsigned
    // difference stays right even if the tick count wraps.
    while (!picture.GetSpriteHandle() && GetTicks() - start < 10000) {
        MakeNextPreloadedTexture(GetTicks());
        SleepMs(1);
    }
    // Fatal, because the handle is dereferenced just below.
    ASSERT_TRUE(picture.GetSpriteHandle());
    EXPECT_EQ(picture.GetPreloadState(), 5);
    EXPECT_EQ(picture.GetSpriteHandle()->width, 32);
    // The texture is given up while the renderer is still set.
    picture.ReleaseTexture();
    SetPictureRenderer(nullptr);
}
