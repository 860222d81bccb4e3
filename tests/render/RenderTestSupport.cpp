/*
 * Puts a renderer on the headless context behind a device that counts draws, and reads pixels back
 * for comparison. SetUp swaps the base fixture's device for the counting one, and MakeRenderer
 * then builds the renderer that draws through it.
 */
#include "render/RenderTestSupport.h"

#include <cstdlib>

#include "base/Log.h"

void RendererTest::SetUp() {
    savedLogLevel = LogLevel;
    GLTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so the failure is checked
    // again here.
    if (HasFatalFailure()) return;
    // The renderer draws through a device that counts draw calls.
    SetGraphicsSubSystem(nullptr);
    auto device = std::make_unique<CountingDeviceGL>();
    // Taken before the move empties the local pointer; the member keeps ownership.
    counting = device.get();
    this->device = std::move(device);
    SetGraphicsSubSystem(this->device.get());
}

void RendererTest::TearDown() {
    // The renderer goes first, while its device still exists.
    renderer.reset();
    GLTest::TearDown();
    SetLogLevel(savedLogLevel);
}

void RendererTest::MakeRenderer(int32_t renderWidth, int32_t renderHeight, bool nearest) {
    renderer = std::make_unique<TRenderer>(nearest, 1, false, false, false, TPoint(kSurfaceWidth, kSurfaceHeight));
    TPoint surface(kSurfaceWidth, kSurfaceHeight);
    TPoint render(renderWidth, renderHeight);
    ASSERT_TRUE(renderer->InitGraphics(&surface, &render, &viewport));
}

RGBA RendererTest::PixelAt(int32_t x, int32_t y, int32_t targetHeight) {
    // ReadRGBA counts rows from the bottom: y 0 of a 24-high target is row 23.
    const std::vector<uint8_t> p = ReadRGBA(x, targetHeight - 1 - y, 1, 1);
    return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult Near(const RGBA& actual, const RGBA& expected, int tolerance) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.r << ", " << actual.g << ", " << actual.b << ", "
                                         << actual.a << "), expected (" << expected.r << ", " << expected.g << ", "
                                         << expected.b << ", " << expected.a << ")";
}
