#include <GL/glew.h>
#include <SDL2/SDL.h>

#include <cstring>
#include <memory>

#include "GLTestSupport.h"

namespace {

using DeviceGL = GLTest;

// A framebuffer may outlive the device that made it (a fixture's member, a
// target freed late at shutdown): deleting it then still frees its names and
// reaches nothing of the freed device.
TEST_F(DeviceGL, TargetsOutliveTheirDevice) {
    std::unique_ptr<TFramebuffer> target(device->CreateFramebuffer());
    target->Create(true, false, false, 4, 4, false);
    target->Bind();
    const GLuint name = static_cast<TFramebufferGL*>(target.get())->framebufferId;
    ASSERT_TRUE(glIsFramebuffer(name));
    SetGraphicsSubSystem(nullptr);
    device.reset();
    target.reset();
    EXPECT_FALSE(glIsFramebuffer(name));
}

TEST_F(DeviceGL, InitNeedsACurrentContext) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    ASSERT_EQ(SDL_GL_MakeCurrent(window, nullptr), 0);
    TGraphicsSubSystemGL other;
    bool ok;
    {
        GLLogCapture log;
        ok = other.Init(64, 48);
        EXPECT_EQ(log.Count("GLEW initialization error: "), 1);
    }
    ASSERT_EQ(SDL_GL_MakeCurrent(window, context), 0);
    EXPECT_FALSE(ok);
}

TEST_F(DeviceGL, DescribesTheDriver) {
    std::string description = device->GetDeviceDescription();
    EXPECT_EQ(description.rfind(reinterpret_cast<const char*>(glGetString(GL_VENDOR)), 0), 0u);
    EXPECT_NE(description.find(reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION))),
              std::string::npos);
    EXPECT_GE(device->GetMaxTextureSize(), 2048);
    EXPECT_EQ(device->GetName(), "");
    EXPECT_FALSE(device->upsideDown);
    EXPECT_FALSE(device->halfPixelOffset);
}

// Rows come back bottom first and packed even when a row of RGB is not a
// multiple of 4 bytes long.
TEST_F(DeviceGL, ReadPixelsOfTheBackBufferIsPackedBottomRowFirst) {
    device->SetClearColor(0, 0, 1, 1);
    device->Clear(false);
    device->EnableScissor(0, 0, 5, 1);  // the bottom row in red
    device->SetClearColor(1, 0, 0, 1);
    device->Clear(false);
    device->DisableScissor();

    std::vector<uint8_t> pixels(5 * 3 * 3 + 1, 0xAB);
    EXPECT_TRUE(device->ReadPixels(0, 0, 5, 3, pixels.data()));
    for (int row = 0; row < 3; ++row) {
        for (int x = 0; x < 5; ++x) {
            const uint8_t* p = &pixels[(row * 5 + x) * 3];
            SCOPED_TRACE(testing::Message() << "row " << row << " x " << x);
            EXPECT_EQ(p[0], row == 0 ? 255 : 0);
            EXPECT_EQ(p[2], row == 0 ? 0 : 255);
        }
    }
    EXPECT_EQ(pixels.back(), 0xAB);  // nothing written past the rectangle
}

TEST_F(DeviceGL, BackBufferAndTargetsSetTheViewport) {
    std::unique_ptr<TFramebuffer> target(device->CreateFramebuffer());
    target->Create(false, false, false, 16, 8, false);
    target->Bind();
    EXPECT_EQ(device->GetCurrentTarget(), target.get());
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 16);
    EXPECT_EQ(viewport[3], 8);

    device->BindBackBuffer();
    EXPECT_EQ(device->GetCurrentTarget(), nullptr);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kSurfaceWidth);
    EXPECT_EQ(viewport[3], kSurfaceHeight);
    GLint bound = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
}

// The renderer's two blend settings differ in the alpha channel only: one
// and one-minus-source-alpha for both, or alpha added with one and one.
TEST_F(DeviceGL, BlendFactorsOfColourAndAlpha) {
    std::unique_ptr<TShader> program = LoadProgram("color.bin");
    const float quad[] = {0, 0, 8, 0, 8, 8, 0, 0, 8, 8, 0, 8};
    std::unique_ptr<TBuffer> buffer(device->CreateBuffer(false, false, sizeof(quad)));
    // The back buffer may lack an alpha channel; a target has one.
    std::unique_ptr<TFramebuffer> target(device->CreateFramebuffer());
    target->Create(false, false, false, 8, 8, false);
    target->Bind();

    struct Case {
        int32_t src, dst, srcAlpha, dstAlpha;
        uint8_t red, alpha;
    };
    // Target (0.2, 0, 0, 0.5); source (0.4, 0, 0, 0.5), premultiplied.
    const Case cases[] = {
        {kBlendOne, kBlendInvSrcAlpha, 0, 0, 128, 191},                  // 0.4 + 0.2 * 0.5, 0.5 + 0.5 * 0.5
        {kBlendOne, kBlendInvSrcAlpha, kBlendOne, kBlendOne, 128, 255},  // alpha 0.5 + 0.5
        {kBlendZero, kBlendOne, 0, 0, 51, 128},                          // keeps the target
        {42, kBlendOne, 0, 0, 51, 128},                                  // unknown codes mean zero
        {kBlendOne, -3, 0, 0, 102, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.src << "," << c.dst << "," << c.srcAlpha << "," << c.dstAlpha);
        device->SetClearColor(0.2f, 0, 0, 0.5f);
        device->Clear(false);
        device->SetBlendFunc(c.src, c.dst, c.srcAlpha, c.dstAlpha);
        program->SetMat4("mvp_mat", Ortho(8, 8));
        program->SetFloat("depth", 0);
        program->SetVec4("color", 0.4f, 0, 0, 0.5f);
        buffer->UploadVertices(sizeof(quad), quad);
        device->SetVertexAttribute(program->GetAttribLocation("position"), 2, 8, 0, 4);
        device->DrawTriangles(0, 6);
        std::vector<uint8_t> pixel = ReadRGBA(4, 4, 1, 1);
        EXPECT_NEAR(pixel[0], c.red, 1);
        EXPECT_NEAR(pixel[3], c.alpha, 1);
    }
    device->BindBackBuffer();
}

bool ArrayEnabled(int index) {
    GLint enabled = 0;
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    return enabled != 0;
}

// Recorded attributes apply to the next triangle draw only: a draw with
// nothing recorded keeps the arrays, a draw after recording only some
// disables the others.
TEST_F(DeviceGL, PendingAttributesApplyToTheNextTriangleDraw) {
    std::unique_ptr<TShader> program = LoadProgram("color2.bin");
    program->SetMat4("mvp_mat", Ortho(64, 48));
    struct Vertex {
        float x, y;
        uint8_t rgba[4];
    };
    const Vertex quad[] = {{0, 0, {0, 255, 0, 255}}, {64, 0, {0, 255, 0, 255}},  {64, 48, {0, 255, 0, 255}},
                           {0, 0, {0, 255, 0, 255}}, {64, 48, {0, 255, 0, 255}}, {0, 48, {0, 255, 0, 255}}};
    std::unique_ptr<TBuffer> buffer(device->CreateBuffer(false, true, sizeof(quad)));
    buffer->UploadStream(sizeof(quad), quad);
    device->SetBlendFunc(kBlendOne, kBlendZero, 0, 0);
    const int32_t position = program->GetAttribLocation("position");
    const int32_t colour = program->GetAttribLocation("color");
    ASSERT_NE(position, -1);
    ASSERT_NE(colour, -1);

    device->SetVertexAttribute(position, 2, sizeof(Vertex), 0, 4);
    device->SetVertexAttribute(colour, 4, sizeof(Vertex), 8, 1);
    device->SetVertexAttribute(-1, 2, sizeof(Vertex), 0, 4);  // a missing attribute is dropped
    device->DrawTriangles(0, 6);
    EXPECT_TRUE(ArrayEnabled(position));
    EXPECT_TRUE(ArrayEnabled(colour));
    // Unnormalised bytes: 255 arrives as 255 and the program divides.
    std::vector<uint8_t> pixel = ReadRGBA(5, 5, 1, 1);
    EXPECT_EQ(pixel, (std::vector<uint8_t>{0, 255, 0, 255}));

    device->DrawTriangles(0, 6);
    EXPECT_TRUE(ArrayEnabled(position));
    EXPECT_TRUE(ArrayEnabled(colour));

    device->SetVertexAttribute(position, 2, sizeof(Vertex), 0, 4);
    device->DrawTriangles(0, 6);
    EXPECT_TRUE(ArrayEnabled(position));
    EXPECT_FALSE(ArrayEnabled(colour));
}

TEST_F(DeviceGL, AttributeSetsEnableExactlyTheirArrays) {
    VertexAttributeRecord a{0, 0, 12, 2, 4}, b{1, 8, 12, 1, 4}, c{2, 8, 12, 4, 1};
    device->SetVertexAttributes3(&a, &b, &c);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(ArrayEnabled(i), i < 3) << i;
    GLint type = 0, components = 0;
    glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
    glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_SIZE, &components);
    EXPECT_EQ(type, GL_UNSIGNED_BYTE);
    EXPECT_EQ(components, 4);
    device->SetVertexAttributes1(&a);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(ArrayEnabled(i), i < 1) << i;
    device->SetVertexAttributes2(&a, &b);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(ArrayEnabled(i), i < 2) << i;
}

// A triangle whose corners are given clockwise on screen is a front face.
TEST_F(DeviceGL, CullingKeepsClockwiseTriangles) {
    std::unique_ptr<TShader> program = LoadProgram("color.bin");
    program->SetMat4("mvp_mat", Ortho(64, 48));
    program->SetFloat("depth", 0);
    program->SetVec4("color", 1, 1, 1, 1);
    device->SetBlendFunc(kBlendOne, kBlendZero, 0, 0);
    // Clockwise on screen (y grows downwards), then the same corners reversed.
    const float clockwise[] = {0, 0, 64, 0, 0, 48};
    const float counter[] = {0, 0, 0, 48, 64, 0};
    std::unique_ptr<TBuffer> buffer(device->CreateBuffer(false, false, sizeof(clockwise)));
    for (bool culling : {false, true}) {
        for (const float* triangle : {clockwise, counter}) {
            device->SetClearColor(0, 0, 0, 1);
            device->Clear(false);
            device->SetCulling(culling);
            buffer->UploadVertices(sizeof(clockwise), triangle);
            device->SetVertexAttribute(program->GetAttribLocation("position"), 2, 8, 0, 4);
            device->DrawTriangles(0, 3);
            bool drawn = ReadRGBA(2, kSurfaceHeight - 3, 1, 1)[0] == 255;
            EXPECT_EQ(drawn, !culling || triangle == clockwise) << culling;
        }
    }
    device->SetCulling(false);
}

}  // namespace
