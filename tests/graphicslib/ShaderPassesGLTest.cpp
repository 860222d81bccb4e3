// Our multisample resolve and mipmap passes against the driver's own
// glBlitFramebuffer and glGenerateMipmap on the same images, texel by texel.
#include <GL/glew.h>

#include <algorithm>
#include <random>

#include "GLTestSupport.h"

namespace {

using ShaderPassesGL = GLTest;

struct Triangle {
    float x0, y0, x1, y1, x2, y2;
    float rgba[4];
};

// Slanted, overlapping, half-transparent triangles: many pixels on their
// edges hold one to three of the four samples.
std::vector<Triangle> Scene(float width, float height, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(-0.2f * width, 1.2f * width), y(-0.2f * height, 1.2f * height), c(0, 1);
    std::vector<Triangle> out;
    for (int i = 0; i < 12; ++i)
        out.push_back({x(random),
                       y(random),
                       x(random),
                       y(random),
                       x(random),
                       y(random),
                       {c(random), c(random), c(random), 0.3f + 0.7f * c(random)}});
    return out;
}

void DrawScene(TGraphicsSubSystem& device, TShader& program, int32_t width, int32_t height,
               const std::vector<Triangle>& scene) {
    std::unique_ptr<TBuffer> buffer(device.CreateBuffer(false, true, sizeof(float) * 6));
    program.Use();
    program.SetMat4("mvp_mat", GLTest::Ortho(float(width), float(height)));
    program.SetFloat("depth", 0);
    device.SetBlendFunc(kBlendSrcAlpha, kBlendInvSrcAlpha, 0, 0);
    for (const Triangle& t : scene) {
        const float vertices[] = {t.x0, t.y0, t.x1, t.y1, t.x2, t.y2};
        program.SetVec4("color", t.rgba);
        buffer->UploadVertices(sizeof(vertices), vertices);
        device.SetVertexAttribute(program.GetAttribLocation("position"), 2, 8, 0, 4);
        device.DrawTriangles(0, 3);
    }
}

GLuint Name(TFramebuffer& target) { return static_cast<TFramebufferGL&>(target).framebufferId; }

std::vector<uint8_t> Pixels(TFramebuffer& target) {
    std::vector<uint8_t> pixels(size_t(target.width) * target.height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Name(target));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Where two images differ: the count of bytes and the largest difference.
struct Difference {
    int bytes = 0, largest = 0;
};
Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Difference d;
    if (a.size() != b.size()) return {-1, 255};
    for (size_t i = 0; i < a.size(); ++i) {
        const int delta = std::abs(int(a[i]) - int(b[i]));
        if (delta) ++d.bytes;
        d.largest = std::max(d.largest, delta);
    }
    return d;
}

// The context state a pass must give back, beside what the device caches:
// the viewport, bindings and capabilities, in this order. The 2D texture
// binding is left out where the call leaves its texture bound, as the
// driver's does.
std::vector<GLint> ContextState(bool withTexture2D = true) {
    std::vector<GLint> state(4);
    glGetIntegerv(GL_VIEWPORT, state.data());
    for (GLenum binding : {GL_DRAW_FRAMEBUFFER_BINDING, GL_READ_FRAMEBUFFER_BINDING, GL_CURRENT_PROGRAM,
                           GL_VERTEX_ARRAY_BINDING, GL_ARRAY_BUFFER_BINDING, GL_ACTIVE_TEXTURE, GL_SAMPLER_BINDING,
                           GL_TEXTURE_BINDING_2D_MULTISAMPLE, GL_TEXTURE_BINDING_2D}) {
        if (binding == GL_TEXTURE_BINDING_2D && !withTexture2D) continue;
        GLint value = -1;
        glGetIntegerv(binding, &value);
        state.push_back(value);
    }
    for (GLenum capability : {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST, GL_STENCIL_TEST})
        state.push_back(glIsEnabled(capability));
    return state;
}

// The resolve is exact: both average the same four float samples and store
// them with the same conversion. Odd sizes catch a pixel-centre slip, the
// scissor case that the pass honours it as a blit does, and the pass must
// leave the context's state as it was.
TEST_F(ShaderPassesGL, ResolveEqualsTheDriversBlit) {
    ASSERT_TRUE(BuildGLPasses(150));  // else both sides would be the driver's
    std::unique_ptr<TShader> program = LoadProgram("color.bin");
    struct Case {
        int32_t width, height;
        bool scissor;
    };
    const Case cases[] = {{64, 48, false}, {37, 29, false}, {1, 1, false}, {64, 48, true}};
    uint32_t seed = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.scissor ? " scissored" : ""));
        std::unique_ptr<TFramebuffer> samples(device->CreateFramebuffer()), ours(device->CreateFramebuffer()),
            driver(device->CreateFramebuffer());
        samples->CreateMultisampled(false, true, c.width, c.height);
        ours->Create(false, false, false, c.width, c.height, false);
        driver->Create(false, false, false, c.width, c.height, false);
        // A colour no resolve gives, so that a pixel left out shows.
        for (TFramebuffer* plain : {ours.get(), driver.get()}) {
            plain->Bind();
            device->SetClearColor(0.2f, 0.9f, 0.4f, 0.6f);
            device->Clear(false);
        }
        samples->Bind();
        device->SetClearColor(0.1f, 0.1f, 0.3f, 1);
        device->Clear(true);
        DrawScene(*device, *program, c.width, c.height, Scene(float(c.width), float(c.height), seed++));
        if (c.scissor) device->EnableScissor(5, 7, 20, 11);

        const std::vector<GLint> before = ContextState();
        samples->ResolveTo(ours.get());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(ContextState(), before);
        EXPECT_EQ(device->GetCurrentTarget(), samples.get());

        glBindFramebuffer(GL_READ_FRAMEBUFFER, Name(*samples));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, Name(*driver));
        glBlitFramebuffer(0, 0, c.width, c.height, 0, 0, c.width, c.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        device->DisableScissor();

        const std::vector<uint8_t> mine = Pixels(*ours), theirs = Pixels(*driver);
        const Difference d = Compare(mine, theirs);
        EXPECT_EQ(d.bytes, 0) << "largest difference " << d.largest;
        if (c.width > 1 && !c.scissor) {
            // The scene is no flat picture: edges hold mixed samples.
            std::vector<uint32_t> colours;
            for (size_t i = 0; i < mine.size(); i += 4)
                colours.push_back(uint32_t(mine[i]) << 16 | uint32_t(mine[i + 1]) << 8 | mine[i + 2]);
            std::sort(colours.begin(), colours.end());
            EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 40);
        }
        device->BindBackBuffer();
    }
}

// The bound texture is put back: the device caches it.
std::vector<uint8_t> Level(GLuint texture, int32_t level, GLenum format) {
    GLint width = 0, height = 0, bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
    std::vector<uint8_t> texels(size_t(width) * height * (format == GL_RGB ? 3 : 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    return texels;
}

int32_t LevelCount(int32_t width, int32_t height) {
    int32_t levels = 1;
    while ((width >> levels) > 0 || (height >> levels) > 0) ++levels;
    return levels;
}

// Each level equals the driver's, texel by texel, also for odd sizes, where
// the bilinear fetch at the mapped texel centre weighs the texels as the
// driver's blit does. Both the texture and the render target's forms.
TEST_F(ShaderPassesGL, MipmapsEqualTheDriversGenerateMipmap) {
    ASSERT_TRUE(BuildGLPasses(150));
    struct Case {
        int32_t bytesPerTexel, width, height;
    };
    const Case cases[] = {{4, 64, 64}, {4, 32, 8}, {4, 1, 16}, {4, 5, 3}, {4, 33, 17}, {3, 16, 16}, {3, 7, 12}};
    std::mt19937 random(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytesPerTexel << " bytes, " << c.width << "x" << c.height);
        std::vector<uint8_t> texels(size_t(c.width) * c.height * c.bytesPerTexel);
        for (uint8_t& t : texels) t = uint8_t(random());
        const TTextureOptions options{
            .mipmaps = true, .bytesPerTexel = c.bytesPerTexel, .width = c.width, .height = c.height};
        std::unique_ptr<TTexture> ours(device->CreateTexture()), driver(device->CreateTexture());
        for (TTexture* t : {ours.get(), driver.get()}) {
            t->Create(options);
            t->Upload(texels.data());
        }
        const std::vector<GLint> before = ContextState(false);
        ours->GenerateMipmaps();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(ContextState(false), before);
        driver->Bind(0);
        glGenerateMipmap(GL_TEXTURE_2D);
        const GLenum format = c.bytesPerTexel == 3 ? GL_RGB : GL_RGBA;
        const GLuint mine = static_cast<TTextureGL&>(*ours).textureId;
        const GLuint theirs = static_cast<TTextureGL&>(*driver).textureId;
        for (int32_t level = 1; level < LevelCount(c.width, c.height); ++level) {
            SCOPED_TRACE(testing::Message() << "level " << level);
            const std::vector<uint8_t> a = Level(mine, level, format), b = Level(theirs, level, format);
            ASSERT_FALSE(a.empty());
            const Difference d = Compare(a, b);
            EXPECT_EQ(d.bytes, 0) << "largest difference " << d.largest;
        }
    }

    // The 3D model's form: a drawn target's colour image, made every frame.
    std::unique_ptr<TShader> program = LoadProgram("color.bin");
    std::unique_ptr<TFramebuffer> ours(device->CreateFramebuffer()), driver(device->CreateFramebuffer());
    const std::vector<Triangle> scene = Scene(256, 256, 5);
    for (TFramebuffer* target : {ours.get(), driver.get()}) {
        target->Create(false, false, false, 256, 256, false);
        target->Bind();
        device->SetClearColor(0.5f, 0.25f, 0, 1);
        device->Clear(false);
        DrawScene(*device, *program, 256, 256, scene);
    }
    device->BindBackBuffer();
    for (int frame = 0; frame < 2; ++frame) {
        ours->GenerateMipmaps();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        driver->BindColorTexture(0);
        glGenerateMipmap(GL_TEXTURE_2D);
        for (int32_t level = 1; level < 9; ++level) {
            SCOPED_TRACE(testing::Message() << "target, frame " << frame << ", level " << level);
            const Difference d = Compare(Level(static_cast<TFramebufferGL&>(*ours).colorTexture, level, GL_RGBA),
                                         Level(static_cast<TFramebufferGL&>(*driver).colorTexture, level, GL_RGBA));
            EXPECT_EQ(d.bytes, 0) << "largest difference " << d.largest;
        }
    }
}

// Without GLSL 1.50 no pass is built and the driver's calls serve: the
// results are still the resolved and filtered images, and nothing is logged.
TEST_F(ShaderPassesGL, WithoutTheShadingLanguageTheDriverServes) {
    GLLogCapture log;
    EXPECT_FALSE(BuildGLPasses(140));
    std::unique_ptr<TShader> program = LoadProgram("color.bin");
    std::unique_ptr<TFramebuffer> samples(device->CreateFramebuffer()), plain(device->CreateFramebuffer());
    samples->CreateMultisampled(false, false, 16, 16);
    plain->Create(false, false, false, 16, 16, false);
    samples->Bind();
    device->SetClearColor(1, 0, 0, 1);
    device->Clear(false);
    samples->ResolveTo(plain.get());
    EXPECT_EQ(Pixels(*plain)[0], 255);
    plain->GenerateMipmaps();
    EXPECT_EQ(Level(static_cast<TFramebufferGL&>(*plain).colorTexture, 4, GL_RGBA),
              (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(log.Lines().size(), 0u);
    device->BindBackBuffer();
    ReleaseGLPasses();
}

}  // namespace
