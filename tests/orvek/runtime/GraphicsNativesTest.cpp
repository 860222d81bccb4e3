// Pictures, programs, buffers, render targets and movies from compiled
// scripts, drawn headless on Mesa and read back: a picture drawn with a
// 4x4 matrix lands where the matrix puts it (mirrored pictures swap their
// sides), program numbers count up from 1, a bundle that does not inflate
// stops the script, and a movie's settings go through its handle.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/movies/Movie.h"
#include "base/Noise.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "orvek/runtime/ArrayNatives.h"
#include "orvek/runtime/GraphicsNatives.h"
#include "orvek/runtime/NativeTestSupport.h"
#include "orvek/runtime/RuntimeTestSupport.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/ScriptObject.h"
#include "render/RenderTestSupport.h"
#include "render/pictures/Picture.h"

namespace {

using orvektest::TestString;

// The renderer's headless context with the built-in registration and the
// class generator.
class GraphicsNatives : public RendererTest, protected orvektest::CompiledSource {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (HasFatalFailure()) return;
        MakeRenderer(kSurfaceWidth, kSurfaceHeight);
        SetRenderer(renderer.get());
        orvektest::ResetFrontEnd();
        orvekrt::RegisterBuiltinTypes();
        orvekrt::InstallClassGenerator();
        char pattern[] = "/tmp/orvekpicturesXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        ReleaseCompiled();
        orvekrt::SetClassGenerator(nullptr);
        orvekrt::ShutdownBuiltinTypes();
        orvektest::ResetFrontEnd();
        SetRenderer(nullptr);
        std::system(("rm -rf '" + folder + "'").c_str());
        RendererTest::TearDown();
    }
    // An 8x4 picture file: the left half red, the right half blue.
    std::string WritePicture() {
        TPictureIO picture;
        // The picture frees its pixels.
        auto* bytes = static_cast<uint8_t*>(std::malloc(8 * 4 * 4));
        for (int32_t i = 0; i < 32; ++i) {
            const bool left = i % 8 < 4;
            bytes[4 * i] = left ? 255 : 0;
            bytes[4 * i + 1] = 0;
            bytes[4 * i + 2] = left ? 0 : 255;
            bytes[4 * i + 3] = 255;
        }
        picture.SetPixels(bytes, 8, 4, 1, true, false);
        picture.SetAlpha(true);
        const std::string path = folder + "/halves.png";
        EXPECT_TRUE(picture.Save(std::wstring(path.begin(), path.end()), false));
        return path;
    }

    std::string folder;
};

void ClearTarget() {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

// A pixel of the read-back bytes (rows bottom-up, each byte with its top bit
// flipped), counted from the top-left.
RGBA ReadPixel(void* bytes, int32_t x, int32_t y, int32_t width, int32_t height) {
    auto* array = static_cast<orvekrt::ScriptArray*>(bytes);
    const uint8_t* p = array->Elements<uint8_t>() + 4 * (size_t(height - 1 - y) * size_t(width) + size_t(x));
    return {p[0] ^ 0x80, p[1] ^ 0x80, p[2] ^ 0x80, p[3] ^ 0x80};
}

TEST_F(GraphicsNatives, APictureDrawnWithAMatrixLandsWhereTheMatrixPutsIt) {
    ASSERT_TRUE(Compile(R"(
class P {
    static Picture Load(string path) { return Graphics.LoadFromFile(path); }
    static byte[] Draw(Picture p, Framebuffer target, bool mirrored) {
        target.Bind();
        point at = new point(10, 6);
        p.Position = at;
        mat4 screen = mat4.Ortho(0.0, 48.0, 64.0, 0.0);
        p.Draw(screen, 1.0, 0xffffff);
        return target.Read();
    }
    static string Size(Picture p) { return "${p.Size.x}x${p.Size.y} at ${p.Position.x},${p.Position.y}"; }
}
)"));
    auto load = Entry<void* (*)(OrvekString*)>("P", "Load");
    auto draw = Entry<void* (*)(void*, void*, bool)>("P", "Draw");
    auto size = Entry<void (*)(OrvekString*, void*)>("P", "Size");
    ASSERT_TRUE(load && draw && size);
    const std::string path = WritePicture();
    TestString missing(folder + "/missing.png"), plain(path), prefixed("qulpath:" + path);
    orvektest::RuntimeLog log;
    EXPECT_EQ(load(missing), nullptr);
    void* picture = load(prefixed);
    ASSERT_NE(picture, nullptr) << log.Text();

    TFramebuffer* target = device->CreateFramebuffer();
    target->Create(true, false, false, kSurfaceWidth, kSurfaceHeight, false);
    ASSERT_TRUE(target->IsValid());
    target->Bind();
    ClearTarget();
    void* framebuffer = orvekrt::NewFramebufferObject(target);
    void* pixels = draw(picture, framebuffer, false);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(static_cast<orvekrt::ScriptArray*>(pixels)->length, kSurfaceWidth * kSurfaceHeight * 4);
    EXPECT_TRUE(Near(ReadPixel(pixels, 11, 7, kSurfaceWidth, kSurfaceHeight), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(ReadPixel(pixels, 16, 8, kSurfaceWidth, kSurfaceHeight), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(ReadPixel(pixels, 9, 7, kSurfaceWidth, kSurfaceHeight), {0, 0, 0, 0}));
    EXPECT_TRUE(Near(ReadPixel(pixels, 11, 10, kSurfaceWidth, kSurfaceHeight), {0, 0, 0, 0}));
    EXPECT_TRUE(Near(ReadPixel(pixels, 18, 8, kSurfaceWidth, kSurfaceHeight), {0, 0, 0, 0}));
    ScriptObjectRelease(pixels);

    // Mirrored, the halves change sides.
    orvekrt::PictureOfObject(picture)->SetMirrored(true);
    target->Bind();
    ClearTarget();
    pixels = draw(picture, framebuffer, true);
    EXPECT_TRUE(Near(ReadPixel(pixels, 11, 7, kSurfaceWidth, kSurfaceHeight), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(ReadPixel(pixels, 16, 8, kSurfaceWidth, kSurfaceHeight), {255, 0, 0, 255}));
    ScriptObjectRelease(pixels);

    OrvekString text{};
    size(&text, picture);
    EXPECT_EQ(orvektest::Take(&text), "8x4 at 10,6");
    void* same = load(plain);
    ASSERT_NE(same, nullptr);
    ScriptObjectRelease(same);
    ScriptObjectRelease(picture);
    ScriptObjectRelease(framebuffer);
}

TEST_F(GraphicsNatives, ProgramsAreNumberedFromOneAndABrokenBundleStopsTheScript) {
    ASSERT_TRUE(Compile(R"(
class S {
    static int Compile(string s) { return Shader.Compile(s); }
    static int Twice() {
        int first = Shader.Compile("textured.bin");
        int second = Shader.Compile("textured.bin");
        return first * 10 + second;
    }
}
)"));
    auto compile = Entry<int32_t (*)(OrvekString*)>("S", "Compile");
    auto twice = Entry<int32_t (*)()>("S", "Twice");
    ASSERT_TRUE(compile && twice);
    ASSERT_TRUE(renderer->scriptShaders.empty());
    EXPECT_EQ(twice(), 12);
    EXPECT_TRUE(renderer->scriptShaders[0]->IsValid());
    TestString broken("QMCBIN" + std::string("AAAAAAAA"));
    EXPECT_EQ(orvektest::ErrorOf([&] { compile(broken); }), "fail: decompressing shader failed");
    // The program that did not build keeps its number.
    EXPECT_EQ(renderer->scriptShaders.size(), 3u);
    TestString name("textured.bin");
    EXPECT_EQ(compile(name), 4);
}

TEST_F(GraphicsNatives, GraphicsHelpersAndTheOrthographicMatrix) {
    ASSERT_TRUE(Compile(R"(
class H {
    static string Ortho() {
        mat4 m = mat4.Ortho(0.0, 0.0, 800.0, 600.0);
        vec4 corner = new vec4(800.0, 600.0, 0.0, 1.0);
        vec4 origin = new vec4(0.0, 0.0, 0.0, 1.0);
        vec4 a = m * corner;
        vec4 b = m * origin;
        return a.ToString() + b.ToString();
    }
    static bool Culling() {
        Graphics.EnableCulling = true;
        return Graphics.EnableCulling;
    }
    static float Noise1(float x) { return Graphics.Noise(x); }
    static float Noise2(float x, float y) { return Graphics.Noise(x, y); }
    static void Blend() { Graphics.SetBlendMode(5, 2, 0, 0); }
    static void Fill(Buffer b) {
        float[] data = [1.0, 2.0, 3.0];
        b.Update(data);
        int[] more = [7];
        b.Update(more);
        b.Bind();
    }
}
)"));
    auto ortho = Entry<void (*)(OrvekString*)>("H", "Ortho");
    auto culling = Entry<bool (*)()>("H", "Culling");
    auto noise1 = Entry<float (*)(float)>("H", "Noise1");
    auto noise2 = Entry<float (*)(float, float)>("H", "Noise2");
    auto blend = Entry<void (*)()>("H", "Blend");
    auto fill = Entry<void (*)(void*)>("H", "Fill");
    ASSERT_TRUE(ortho && culling && noise1 && noise2 && blend && fill);
    OrvekString text{};
    ortho(&text);
    EXPECT_EQ(orvektest::Take(&text), "(1,1,0,1)(-1,-1,0,1)");
    EXPECT_FALSE(culling());
    EXPECT_EQ(noise1(0.3f), SimplexNoise1(0.3f));
    EXPECT_EQ(noise2(1.5f, -2.25f), SimplexNoise2(1.5f, -2.25f));
    blend();

    struct TRecordingBuffer : TBuffer {
        std::vector<std::vector<uint8_t>> uploads;
        int binds = 0;
        void UploadVertices(int32_t, const void*) override {}
        void UploadIndices(int32_t, const void*) override {}
        void UploadStream(int32_t size, const void* data) override {
            const auto* bytes = static_cast<const uint8_t*>(data);
            uploads.emplace_back(bytes, bytes + size);
        }
        void Bind() override { ++binds; }
    };
    auto* buffer = new TRecordingBuffer;
    void* object = orvekrt::NewBufferObject(buffer);
    fill(object);
    ASSERT_EQ(buffer->uploads.size(), 2u);
    ASSERT_EQ(buffer->uploads[0].size(), 12u);
    float floats[3];
    std::memcpy(floats, buffer->uploads[0].data(), 12);
    EXPECT_EQ(floats[2], 3.0f);
    EXPECT_EQ(buffer->uploads[1].size(), 4u);
    EXPECT_EQ(buffer->uploads[1][0], 7);
    EXPECT_EQ(buffer->binds, 1);
    ScriptObjectRelease(object);  // deletes the buffer
}

TEST_F(GraphicsNatives, AMovieHandleCarriesItsSettings) {
    ASSERT_TRUE(Compile(R"(
class M {
    static int calls;
    static void Bump() { calls++; }
    static string Set(Movie m) {
        m.Loop = true;
        m.Blend = true;
        Color c = new Color(1.0, 0.5, 0.0, 1.0);
        m.Color = c;
        Func<void> f = () => Bump();
        m.Callback = f;
        Color back = m.Color;
        return "${m.Loop} ${m.Blend} ${back.R} ${back.G} ${back.B} ${back.A} ${m.Callback != null}";
    }
    static int Calls() { return calls; }
}
)"));
    auto set = Entry<void (*)(OrvekString*, void*)>("M", "Set");
    auto calls = Entry<int32_t (*)()>("M", "Calls");
    ASSERT_TRUE(set && calls);
    auto* movie = new TMovie;
    ASSERT_TRUE(movie->CreatePlayer(true));
    void* handle = orvekrt::NewMovieObject(movie, true);
    OrvekString text{};
    set(&text, handle);
    EXPECT_EQ(orvektest::Take(&text), "true true 1 " + std::to_string(127.0f / 255.0f) + " 0 1 true");
    // The callback runs when the movie ends, also after its handle went.
    ASSERT_TRUE(movie->endCallback);
    auto ending = movie->endCallback;
    void* empty = orvekrt::NewMovieObject(nullptr, false);
    set(&text, empty);
    EXPECT_EQ(orvektest::Take(&text), "false false 0 0 0 0 false");
    ScriptObjectRelease(empty);
    ScriptObjectRelease(handle);  // deletes the movie
    ending();
    EXPECT_EQ(calls(), 1);
}

}  // namespace
