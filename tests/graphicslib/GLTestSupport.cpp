/*
 * Gives the graphics tests a GL context, a fresh device per test, drawing and reading helpers, and
 * a way to capture log lines. SetUp takes the shared window, makes its context current, and only
 * then initialises a device and publishes it globally; TearDown undoes this in reverse. Log
 * capture works through one global pointer, so a single capture may be alive at a time.
 */
#include "GLTestSupport.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>

#include <cstdlib>

#include "base/Log.h"

namespace {

// A null context means that opening failed, and error then tells which step. The window may be set
// even so, when only the last step went wrong.
struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string error;
};

Window OpenWindow() {
    Window w;
    // SDL chooses its video driver inside SDL_Init, so the variable has to be set first. The 1
    // overrides a value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        w.error = std::string("SDL_Init: ") + SDL_GetError();
        return w;
    }
    w.window = SDL_CreateWindow("graphics tests", 0, 0, GLTest::kSurfaceWidth, GLTest::kSurfaceHeight,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w.window) {
        w.error = std::string("SDL_CreateWindow: ") + SDL_GetError();
        return w;
    }
    w.context = SDL_GL_CreateContext(w.window);
    if (!w.context) w.error = std::string("SDL_GL_CreateContext: ") + SDL_GetError();
    return w;
}

// One window and context per test process; tests share it and reset the
// state they touch through a fresh device's Init. A player run in the same
// process ends with SDL_Quit, which takes the window with it: then the next
// test opens a new one.
Window& SharedWindow() {
    // Opened on first use. A failed attempt is kept, so later tests fail with the same message
    // instead of trying again.
    static Window shared = OpenWindow();
    // SDL_Quit has already destroyed the old window, so its pointers are simply overwritten and
    // must not be destroyed here.
    if (shared.window && SDL_WasInit(SDL_INIT_VIDEO) == 0) shared = OpenWindow();
    return shared;
}

}  // namespace

void GLTest::SetUp() {
    Window& w = SharedWindow();
    ASSERT_TRUE(w.context) << w.error;
    // GL calls act on the thread's current context, so this must come before the device is
    // initialised.
    ASSERT_EQ(SDL_GL_MakeCurrent(w.window, w.context), 0) << SDL_GetError();
    device = std::make_unique<TGraphicsSubSystemGL>();
    ASSERT_TRUE(device->Init(kSurfaceWidth, kSurfaceHeight));
    device->SetSurfaceSize(kSurfaceWidth, kSurfaceHeight, false);
    device->BindBackBuffer();
    // The fixture keeps ownership; the global pointer is only borrowed.
    SetGraphicsSubSystem(device.get());
}

void GLTest::TearDown() {
    // Cleared before the device is freed, so the global pointer never refers to a dead object.
    SetGraphicsSubSystem(nullptr);
    device.reset();
}

TMatrix4 GLTest::Ortho(float width, float height) {
    TMatrix4 m{};
    // Scale and offset together map 0..width to -1..1: with width 8, x = 4 gives 4 * 0.25 - 1 = 0.
    // The negative y scale puts y = 0 at the top. Neither size may be zero.
    m.m[0] = 2.0f / width;
    m.m[5] = -2.0f / height;
    m.m[10] = 1.0f;
    m.m[12] = -1.0f;
    m.m[13] = 1.0f;
    m.m[15] = 1.0f;
    return m;
}

std::unique_ptr<TShader> GLTest::LoadProgram(const char* name) {
    std::unique_ptr<TShader> program(device->CreateShader());
    // A failed load is recorded, but the program is still returned and the test runs on.
    EXPECT_TRUE(program->Load(name)) << name;
    return program;
}

void GLTest::DrawTexturedQuad(TShader& program, TTexture& texture, float targetWidth, float targetHeight, float x0,
                              float y0, float x1, float y1, QuadUV uv) {
    // Four corners clockwise from the top left, each as x, y, u, v: 16 bytes per vertex, with the
    // texture coordinates 8 bytes in, as the records below state.
    const float vertices[] = {x0, y0, uv.u0, uv.v0, x1, y0, uv.u1, uv.v0, x1, y1, uv.u1, uv.v1, x0, y1, uv.u0, uv.v1};
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    std::unique_ptr<TBuffer> vertexBuffer(device->CreateBuffer(false, true, sizeof(vertices)));
    std::unique_ptr<TBuffer> indexBuffer(device->CreateBuffer(true, false, sizeof(indices)));

    program.Use();
    program.SetMat4("mvp_mat", Ortho(targetWidth, targetHeight));
    program.SetFloat("depth", 0.0f);
    program.SetVec4("color", 1, 1, 1, 1);
    program.SetInt("texel", 0);
    texture.Bind(0);
    device->SetBlendFunc(kBlendOne, kBlendZero, 0, 0);

    vertexBuffer->UploadVertices(sizeof(vertices), vertices);
    indexBuffer->UploadIndices(sizeof(indices), indices);
    VertexAttributeRecord position{program.GetAttribLocation("position"), 0, 16, 2, 4};
    VertexAttributeRecord texcoord{program.GetAttribLocation("uv"), 8, 16, 2, 4};
    device->SetVertexAttributes2(&position, &texcoord);
    device->DrawIndexedTriangles(0, 6);
}

std::vector<uint8_t> GLTest::ReadRGBA(int32_t x, int32_t y, int32_t width, int32_t height) {
    // A read through the device would see its put-off write first.
    if (TGraphicsSubSystem* current = GetGraphicsSubSystem()) current->RunDeferredWrite();
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    // Keeps rows tightly packed whatever was set earlier. With an alignment of 8, rows three
    // pixels wide would take 16 bytes instead of 12 and overrun the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// ---------------------------------------------------------------------------

struct GLLogCapture::Impl {
    std::vector<std::string> lines;
};

namespace {
// The capture that receives lines, or null when there is none. A second capture would take over
// from the first, and destroying either one clears it.
GLLogCapture::Impl* gCapture = nullptr;

// Takes the debug link's place as the receiver of every log line.
void CaptureLine(const char* code4, const char* data, size_t length) {
    if (gCapture) gCapture->lines.emplace_back(data, length);
}
}  // namespace

GLLogCapture::GLLogCapture() : fImpl(std::make_unique<Impl>()) {
    gCapture = fImpl.get();
    SetLogLinkSender(&CaptureLine);
}

GLLogCapture::~GLLogCapture() {
    // The sender is removed first, so no line arrives once the capture is gone.
    SetLogLinkSender(nullptr);
    gCapture = nullptr;
}

std::vector<std::string> GLLogCapture::Lines() { return fImpl->lines; }

// Counts lines, not occurrences: two matches in one line add one, and an empty text matches each
// line.
int GLLogCapture::Count(const std::string& text) {
    int count = 0;
    for (const std::string& line : fImpl->lines)
        if (line.find(text) != std::string::npos) ++count;
    return count;
}
