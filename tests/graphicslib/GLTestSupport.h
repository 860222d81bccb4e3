#pragma once
// A headless OpenGL context for the graphics tests: an offscreen SDL window
// (EGL on Mesa's llvmpipe, no X server), made once per test process, and a
// fresh TGraphicsSubSystemGL per test.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphicslib/SubSystemGL.h"

// Texture coordinates of a quad's top-left and bottom-right corners.
struct QuadUV {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class GLTest : public ::testing::Test {
public:
    static constexpr int32_t kSurfaceWidth = 64;
    static constexpr int32_t kSurfaceHeight = 48;

protected:
    void SetUp() override;
    void TearDown() override;

public:
    // An orthographic projection over (0, width, height, 0) as the renderer
    // builds it: row-major, points as row vectors.
    static TMatrix4 Ortho(float width, float height);

    // A program from one of the built-in containers.
    std::unique_ptr<TShader> LoadProgram(const char* name);

    // Draws a quad covering (x0, y0)-(x1, y1) in pixels of the current target
    // with a "textured.bin" program and the texture on unit 0, with blending
    // off (one, zero). The caller sets the texture's sampler.
    void DrawTexturedQuad(TShader& program, TTexture& texture, float targetWidth, float targetHeight, float x0,
                          float y0, float x1, float y1, QuadUV uv = QuadUV());

    // RGBA bytes of the bound read framebuffer, bottom row first.
    static std::vector<uint8_t> ReadRGBA(int32_t x, int32_t y, int32_t width, int32_t height);

    std::unique_ptr<TGraphicsSubSystemGL> device;
};

// Everything written to the log while it lives, as UTF-8 lines.
class GLLogCapture {
public:
    GLLogCapture();
    ~GLLogCapture();
    std::vector<std::string> Lines();
    // How many lines contain text.
    int Count(const std::string& text);

    struct Impl;

private:
    std::unique_ptr<Impl> fImpl;
};
