#pragma once
// A renderer on the headless test context: the device counts the draw calls
// it passes on, and reads of the current target come back as RGBA.

#include <memory>

#include "graphicslib/GLTestSupport.h"
#include "render/Renderer.h"

// A render target whose creation fails: it stays invalid.
class BrokenTargetGL : public TFramebufferGL {
public:
    using TFramebufferGL::TFramebufferGL;
    int32_t Create(bool, bool, bool, int32_t, int32_t, bool) override { return 0; }
};

class CountingDeviceGL : public TGraphicsSubSystemGL {
public:
    bool failTargets = false;
    int drawLinesCalls = 0;
    int lastDrawLinesCount = 0;
    int indexedDraws = 0;

    TFramebuffer* CreateFramebuffer() override {
        return failTargets ? new BrokenTargetGL(this) : TGraphicsSubSystemGL::CreateFramebuffer();
    }
    void DrawLines(int32_t first, int32_t count) override {
        ++drawLinesCalls;
        lastDrawLinesCount = count;
        TGraphicsSubSystemGL::DrawLines(first, count);
    }
    void DrawIndexedTriangles(int32_t first, int32_t count) override {
        ++indexedDraws;
        TGraphicsSubSystemGL::DrawIndexedTriangles(first, count);
    }
};

struct RGBA {
    int r = 0, g = 0, b = 0, a = 0;
};

class RendererTest : public GLTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the renderer for a window of the test surface's size and this
    // render size.
    void MakeRenderer(int32_t renderWidth, int32_t renderHeight, bool nearest = true);

    // One pixel of the bound target, (x, y) counted from the top-left of a
    // target of that height.
    static RGBA PixelAt(int32_t x, int32_t y, int32_t targetHeight);
    // One pixel of the back buffer, counted from its top-left.
    static RGBA WindowPixel(int32_t x, int32_t y) { return PixelAt(x, y, kSurfaceHeight); }

    int savedLogLevel = 0;
    CountingDeviceGL* counting = nullptr;
    std::unique_ptr<TRenderer> renderer;
    TRect viewport;
};

// Colour bytes within a tolerance of one step of rounding.
::testing::AssertionResult Near(const RGBA& actual, const RGBA& expected, int tolerance = 2);
