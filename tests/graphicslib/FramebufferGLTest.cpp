/*
 * Drives the device's render targets against a live GL context and checks what really landed in
 * them. A typical test creates a target, binds it, clears or draws, and then compares pixels read
 * back either through the target or by raw GL queries. Casts to TFramebufferGL expose the GL
 * names, so the device's own idea of the current target can be told apart from GL's binding.
 * Create does not make a target current, so Bind has to come before any drawing, and the tests
 * return to the back buffer before they end.
 */
#include <GL/glew.h>

#include "GLTestSupport.h"

namespace {

using FramebufferGL = GLTest;

// Starts at -1, which no GL object name can equal once cast, so a query that fails and writes
// nothing cannot pass for a real binding.
GLint Binding(GLenum which) {
    GLint bound = -1;
    glGetIntegerv(which, &bound);
    return bound;
}

// GL_FRAMEBUFFER stands for the draw binding here, so this judges the target that drawing would go
// to.
GLenum Status() { return glCheckFramebufferStatus(GL_FRAMEBUFFER); }

// Fills the current target with one colour through "color.bin".
void FillWithColour(TGraphicsSubSystem& device, TShader& program, float width, float height, float depth,
                    const float rgba[4]) {
    // Two triangles that share the diagonal from (0, 0) to (width, height): six vertices of two
    // floats, hence the eight-byte stride below. Ortho puts (0, 0) at the top left, so the quad
    // covers the whole target when width and height match it.
    const float quad[] = {0, 0, width, 0, width, height, 0, 0, width, height, 0, height};
    std::unique_ptr<TBuffer> buffer(device.CreateBuffer(false, false, sizeof(quad)));
    program.SetMat4("mvp_mat", GLTest::Ortho(width, height));
    program.SetFloat("depth", depth);
    program.SetVec4("color", rgba);
    buffer->UploadVertices(sizeof(quad), quad);
    device.SetVertexAttribute(program.GetAttribLocation("position"), 2, 8, 0, 4);
    device.DrawTriangles(0, 6);
}

TEST_F(FramebufferGL, CreateLeavesTheNewTargetBoundButNotCurrent) {
    std::unique_ptr<TFramebuffer> first(device->CreateFramebuffer()), second(device->CreateFramebuffer());
    // Making the object does not make a usable target: it only becomes valid through Create.
    EXPECT_FALSE(first->IsValid());
    first->Create(false, false, false, 8, 8, false);
    // Makes first the current target, so that the checks after the second Create can tell whether
    // that call changed it.
    first->Bind();
    second->Create(true, false, false, 4, 2, false);
    EXPECT_TRUE(second->IsValid());
    EXPECT_EQ(second->width, 4);
    // The two views differ at this point: the device still names first, while GL's draw binding
    // already holds second. Code that draws right after Create must therefore call Bind itself.
    EXPECT_EQ(device->GetCurrentTarget(), first.get());
    EXPECT_EQ(Binding(GL_DRAW_FRAMEBUFFER_BINDING), GLint(static_cast<TFramebufferGL*>(second.get())->framebufferId));
    EXPECT_EQ(Status(), GLenum(GL_FRAMEBUFFER_COMPLETE));

    // Clear colour lands in the target and comes back bottom row first.
    second->Bind();
    // Half intensity is 127.5 in eight bits and may round either way, which is why green is
    // compared with a tolerance of 1 while red must be exactly 255.
    device->SetClearColor(1, 0.5f, 0, 1);
    device->Clear(false);
    std::vector<uint8_t> pixels(4 * 2 * 4);
    second->ReadPixels(pixels.data());
    for (size_t i = 0; i < pixels.size(); i += 4) {
        EXPECT_EQ(pixels[i], 255);
        EXPECT_NEAR(pixels[i + 1], 128, 1);
    }
    device->BindBackBuffer();
}

// A target with depth keeps the nearer of two quads when the depth test is on.
TEST_F(FramebufferGL, DepthAttachmentsTestDepth) {
    std::unique_ptr<TShader> program = LoadProgram("color.bin");
    device->SetBlendFunc(kBlendOne, kBlendZero, 0, 0);
    const float red[] = {1, 0, 0, 1}, green[] = {0, 1, 0, 1};
    // One round per depth layout. The two name checks below show that exactly one of the textures
    // exists in each round, never both.
    for (bool depthStencil : {false, true}) {
        SCOPED_TRACE(depthStencil ? "depth-stencil" : "depth");
        std::unique_ptr<TFramebuffer> target(device->CreateFramebuffer());
        target->Create(false, true, depthStencil, 8, 8, false);
        auto* gl = static_cast<TFramebufferGL*>(target.get());
        EXPECT_EQ(gl->depthStencilTexture != kNoGLName, depthStencil);
        EXPECT_EQ(gl->depthTexture != kNoGLName, !depthStencil);
        target->Bind();
        EXPECT_EQ(Status(), GLenum(GL_FRAMEBUFFER_COMPLETE));
        device->SetClearColor(0, 0, 0, 1);
        // Passing true resets depth along with colour. Without it the first quad would be tested
        // against undefined depth.
        device->Clear(true);
        device->SetDepthTest(true);
        // The nearer quad goes first on purpose. Drawn later at a greater depth, green would
        // overwrite red if the test were off, so a red pixel proves the comparison took place.
        FillWithColour(*device, *program, 8, 8, -0.5f, red);  // nearer
        FillWithColour(*device, *program, 8, 8, 0.5f, green);
        device->SetDepthTest(false);
        EXPECT_EQ(ReadRGBA(4, 4, 1, 1), (std::vector<uint8_t>{255, 0, 0, 255}));
        device->BindBackBuffer();
    }
}

// Checks that the depth image is an ordinary texture that can be bound to a unit, then reads its
// contents back from GL without using a shader.
TEST_F(FramebufferGL, DepthTextureCanBeSampled) {
    std::unique_ptr<TShader> program = LoadProgram("color.bin");
    std::unique_ptr<TFramebuffer> target(device->CreateFramebuffer());
    target->Create(false, true, false, 4, 4, false);
    target->Bind();
    device->Clear(true);
    target->BindDepthTexture(1);
    GLint bound = 0;
    // The 2D binding is kept per texture unit, so unit 1 must be active for the query. Unit 0 is
    // restored before the assertion, which may leave the test early.
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glActiveTexture(GL_TEXTURE0);
    ASSERT_EQ(bound, GLint(static_cast<TFramebufferGL*>(target.get())->depthTexture));
    // Zeros cannot be mistaken for the expected 1.0, so a readback that writes nothing fails the
    // check.
    float depth[16] = {};
    glActiveTexture(GL_TEXTURE1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(depth[5], 1.0f);  // cleared to the far plane
    device->UnbindTexture(1);
    device->BindBackBuffer();
}

TEST_F(FramebufferGL, IntegerTargetsReadSixteenBytesPerPixel) {
    std::unique_ptr<TFramebuffer> target(device->CreateFramebuffer());
    target->Create(true, false, false, 3, 2, true);
    target->Bind();
    EXPECT_EQ(Status(), GLenum(GL_FRAMEBUFFER_COMPLETE));
    // 70000 does not fit in 16 bits and 0xFFFFFFFF needs all 32, so a narrower format or a trip
    // through floats would change them.
    const GLuint value[4] = {7, 70000, 0xFFFFFFFFu, 1};
    // An unsigned integer colour buffer needs the unsigned clear call; the result of a plain
    // glClear with a float colour is undefined there.
    glClearBufferuiv(GL_COLOR, 0, value);
    uint32_t pixels[3 * 2 * 4 + 1];
    pixels[24] = 0xDEADBEEF;
    // Reads the two rightmost pixels of the upper of the two rows, 32 bytes in all, which fill
    // words 0 to 7.
    target->ReadPixelsRect(pixels, 1, 1, 2, 1);
    EXPECT_EQ(pixels[0], 7u);
    EXPECT_EQ(pixels[1], 70000u);
    EXPECT_EQ(pixels[2], 0xFFFFFFFFu);
    // Word 7 is the alpha of the second pixel, so it is right only if that pixel starts 16 bytes
    // in.
    EXPECT_EQ(pixels[7], 1u);
    device->BindBackBuffer();
}

// A half-covered pixel of a 4x multisampled target resolves to a blend;
// the resolve leaves the current target alone.
TEST_F(FramebufferGL, MultisampledTargetsResolve) {
    std::unique_ptr<TShader> program = LoadProgram("color.bin");
    std::unique_ptr<TFramebuffer> samples(device->CreateFramebuffer()), plain(device->CreateFramebuffer());
    samples->CreateMultisampled(false, true, 8, 8);
    ASSERT_TRUE(samples->IsValid());
    plain->Create(false, false, false, 8, 8, false);
    samples->Bind();
    EXPECT_EQ(Status(), GLenum(GL_FRAMEBUFFER_COMPLETE));
    GLint sampleCount = 0;
    // GL reports the sample count of the bound draw framebuffer, so samples must be bound before
    // this query.
    glGetIntegerv(GL_SAMPLES, &sampleCount);
    EXPECT_EQ(sampleCount, 4);
    device->SetClearColor(0, 0, 0, 1);
    device->Clear(true);
    device->SetBlendFunc(kBlendOne, kBlendZero, 0, 0);
    // The triangle below the diagonal from the top-left to the bottom-right.
    const float triangle[] = {0, 0, 8, 8, 0, 8};
    std::unique_ptr<TBuffer> buffer(device->CreateBuffer(false, false, sizeof(triangle)));
    program->SetMat4("mvp_mat", Ortho(8, 8));
    program->SetFloat("depth", 0);
    program->SetVec4("color", 1, 1, 1, 1);
    buffer->UploadVertices(sizeof(triangle), triangle);
    device->SetVertexAttribute(program->GetAttribLocation("position"), 2, 8, 0, 4);
    device->DrawTriangles(0, 3);

    // Multisampled contents are not read directly: they are averaged into plain, and plain has to
    // be bound separately before its pixels are read.
    samples->ResolveTo(plain.get());
    EXPECT_EQ(device->GetCurrentTarget(), samples.get());
    plain->Bind();
    std::vector<uint8_t> pixels(8 * 8 * 4);
    plain->ReadPixels(pixels.data());
    int partial = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // White on black makes red alone a measure of how much of the pixel the triangle
            // covers.
            uint8_t red = pixels[(y * 8 + x) * 4];
            // Rows come back bottom first. For y = 0 the screen row is 7, so pixels 0 to 6 lie
            // inside the triangle and pixel 7 lies on the diagonal.
            int screenRow = 7 - y;
            if (x < screenRow) {
                EXPECT_EQ(red, 255) << x << "," << y;  // fully inside
            } else if (x > screenRow) {
                EXPECT_EQ(red, 0) << x << "," << y;  // fully outside
            } else if (red > 0 && red < 255) {
                ++partial;  // on the edge
            }
        }
    }
    // The diagonal crosses eight pixels. Requiring six blended ones leaves room for sample
    // positions that happen to fall all on one side.
    EXPECT_GE(partial, 6);

    // Re-created at another size, it is a fresh target.
    samples->CreateMultisampled(false, false, 4, 4);
    EXPECT_EQ(samples->width, 4);
    samples->Bind();
    EXPECT_EQ(Status(), GLenum(GL_FRAMEBUFFER_COMPLETE));
    device->BindBackBuffer();
}

TEST_F(FramebufferGL, TakenColourTextureOutlivesItsTarget) {
    std::unique_ptr<TFramebuffer> target(device->CreateFramebuffer());
    target->Create(false, false, false, 4, 4, false);
    target->Bind();
    device->SetClearColor(0, 0, 1, 1);
    device->Clear(false);
    // The caller becomes the owner of the texture. The target's own name is reset to kNoGLName, as
    // checked below, so deleting the target cannot take the texture along.
    std::unique_ptr<TTexture> texture(target->TakeColorTexture());
    auto* glTexture = static_cast<TTextureGL*>(texture.get());
    EXPECT_EQ(texture->width, 4);
    EXPECT_EQ(glTexture->bytesPerTexel, 4);
    EXPECT_EQ(static_cast<TFramebufferGL*>(target.get())->colorTexture, kNoGLName);
    target.reset();
    EXPECT_EQ(device->GetCurrentTarget(), nullptr);  // the deleted target is forgotten
    // True only while the name still belongs to a live texture. The assertion stops the test
    // before it reads from a deleted one.
    ASSERT_TRUE(glIsTexture(glTexture->textureId));
    uint8_t texels[4 * 4 * 4] = {};
    texture->Bind(0);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // Byte 2 is the blue of the first texel, the one colour channel the clear set to full.
    EXPECT_EQ(texels[2], 255);
    device->BindBackBuffer();
}

TEST_F(FramebufferGL, IncompleteTargetsAreReportedAndStayValid) {
    std::unique_ptr<TFramebuffer> target(device->CreateFramebuffer());
    // Opened just before Create, so the single line expected below can only come from that call
    // and what follows it.
    GLLogCapture log;
    // An attachment without any area makes a framebuffer incomplete, which is the failure this
    // test needs.
    target->Create(false, false, false, 0, 0, false);
    // IsValid tells whether the target was created, not whether it can be drawn to. Completeness
    // shows up in the log instead.
    EXPECT_TRUE(target->IsValid());
    std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("OpenGL init: "), std::string::npos) << lines[0];
    device->BindBackBuffer();
}

TEST_F(FramebufferGL, MipmapsOfTheColourImage) {
    std::unique_ptr<TFramebuffer> target(device->CreateFramebuffer());
    target->Create(false, false, false, 4, 4, false);
    target->Bind();
    device->SetClearColor(1, 1, 1, 1);
    device->Clear(false);
    target->GenerateMipmaps();
    target->BindColorTexture(0);
    GLint width = 0;
    // Halving takes 4 x 4 to 2 x 2 and then 1 x 1, so level 2 is one texel wide and its four bytes
    // fit in texel.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 1);
    uint8_t texel[4] = {};
    glGetTexImage(GL_TEXTURE_2D, 2, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    // Averaging an all-white image must give white again at the smallest level.
    EXPECT_EQ(texel[0], 255);
    device->BindBackBuffer();
}

}  // namespace
