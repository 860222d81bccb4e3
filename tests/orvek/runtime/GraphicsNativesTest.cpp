// Pictures, programs, buffers, render targets and movies from compiled
// scripts, drawn headless on Mesa and read back: a picture drawn with a
// 4x4 matrix lands where the matrix puts it (mirrored pictures swap their
// sides), program numbers count up from 1, a bundle that does not inflate
// stops the script, a script draws with its own program, buffers and
// targets, and a movie's settings go through its handle.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/FileTestSupport.h"
#include "audio/movies/Movie.h"
#include "base/Hash.h"
#include "base/Noise.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/SubSystemGL.h"
#include "orvek/runtime/ArrayNatives.h"
#include "orvek/runtime/EngineTestSupport.h"
#include "orvek/runtime/GraphicsNatives.h"
#include "orvek/runtime/NativeTestSupport.h"
#include "orvek/runtime/RuntimeTestSupport.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/ScriptObject.h"
#include "render/RenderTestSupport.h"
#include "render/fonts/TextDraw.h"
#include "render/pictures/Picture.h"

namespace {

using orvektest::TestString;

// The renderer's headless context with the built-in registration over a
// game's data set and the class generator.
class GraphicsNatives : public RendererTest, protected orvektest::CompiledSource {
protected:
    // The data set must exist before the built-in types are registered over it, and the renderer
    // must be set before any script draws. The class generator goes in last, ahead of the compile
    // each test starts with.
    void SetUp() override {
        RendererTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be checked here. TearDown runs even then, with game still null.
        if (HasFatalFailure()) return;
        MakeRenderer(kSurfaceWidth, kSurfaceHeight);
        SetRenderer(renderer.get());
        orvektest::ResetFrontEnd();
        game = orvektest::NewGameDataSet();
        orvekrt::RegisterBuiltinTypes(game.get());
        orvekrt::InstallClassGenerator();
        // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/orvekpicturesXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    // Undoes SetUp from the scripts outwards: compiled code goes first, then the cached wrappers
    // while the data set they belong to still exists, then the data set, and only then the
    // built-in types. The global renderer pointer is cleared before the base fixture takes its own
    // state down.
    void TearDown() override {
        ReleaseCompiled();
        if (game) orvekrt::ReleaseCachedWrappers(*game);
        game.reset();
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
        // Pixels run row by row, four bytes each, so i % 8 is the column: pixel 13 is row 1,
        // column 5, and therefore blue.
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
        // An ASSERT cannot be used in a function that returns a value, so a failed save is
        // recorded and the test goes on. Widening the path byte by byte is right for ASCII only,
        // which the folder's name is.
        EXPECT_TRUE(picture.Save(std::wstring(path.begin(), path.end()), false));
        return path;
    }
    // A shader object of the game's table storing this text.
    TQulObjRef StoredShader(const std::string& compiled) {
        TQulObjRef shader;
        // Creates the shader linked under the game object through GameShaderLinks, so it belongs
        // to the game as a stored shader does.
        game->CreateObject(shader, kShadersTable, game->GetGameObject(), orvektest::Field("GameShaderLinks"), false);
        shader.SetName(TCountedString("Copy"));
        shader.SetString(orvektest::Field("ShaderCompiled"), std::wstring(compiled.begin(), compiled.end()));
        return shader;
    }

    static constexpr int32_t kShadersTable = 36;
    std::unique_ptr<TQuillmoran> game;
    std::string folder;
};

// Each text is preceded by its length in decimal, so a layout may itself contain semicolons. The
// layout "position;2;4;POSITION;" gives "glsl;vs;22;" followed by those 22 characters, then the
// code's length and the code; an empty layout is written as "0;".
std::string ContainerEntry(const std::string& stage, const std::string& layout, const std::string& code) {
    return "glsl;" + stage + ";" + std::to_string(layout.size()) + ";" + layout + std::to_string(code.size()) + ";" +
           code;
}

// The compressed container form the editor stores with a shader.
std::string Bundle(const char* vertex, const char* fragment) {
    const std::string container =
        "QMBIN\n" + ContainerEntry("vs", "position;2;4;POSITION;", vertex) + ContainerEntry("ps", "", fragment);
    // compressBound gives the worst case for the buffer, and compress then overwrites packedLength
    // with the size really used. The append below must therefore take packedLength, not
    // packed.size().
    uLongf packedLength = compressBound(container.size());
    std::vector<unsigned char> packed(packedLength);
    compress(packed.data(), &packedLength, reinterpret_cast<const Bytef*>(container.data()), container.size());
    std::string body;
    // The unpacked size goes ahead of the zlib stream as four bytes, lowest first, so the reader
    // knows how much to allocate: 300 becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i) body += static_cast<char>((container.size() >> (8 * i)) & 0xFF);
    body.append(reinterpret_cast<const char*>(packed.data()), packedLength);
    // The marker stays outside the Base64 text, since it is what tells a bundle from a program
    // name.
    return "QMCBIN" + Base64Encode(body.data(), static_cast<int32_t>(body.size()));
}

// Copies the render target bound to "_t_source" over the whole target.
const char* kCopyVertex = "//gl_100\nattribute vec2 position;\nvarying vec2 uv;\n"
                          "void main() { uv = position * 0.5 + 0.5; gl_Position = vec4(position, 0.0, 1.0); }\n";
// The sampler's name carries a "_t_" prefix which the script leaves out: it passes "source" when
// it binds the target. Plain uniforms are set under exactly the name given.
const char* kCopyFragment = "//gl_100\nuniform sampler2D _t_source;\nvarying vec2 uv;\n"
                            "void main() { gl_FragColor = texture2D(_t_source, uv); }\n";

// The log lines the body wrote, run under a recovery point.
template <typename F> std::string LogOf(F body) {
    orvektest::RuntimeLog log;
    // TrapCall takes a plain function pointer, so the lambda captures nothing and reaches body
    // through data. If the script stops, control comes back here without reaching the return of 1;
    // the result is ignored because callers judge by the log.
    orvekrt::TrapCall(
        [](void* data) -> uint64_t {
            (*static_cast<F*>(data))();
            return 1;
        },
        &body);
    return log.Text();
}

// Works on whichever target is bound, so bind first. Pixels that no draw touches then read back as
// 0,0,0,0.
void ClearTarget() {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

// A pixel of the read-back bytes (rows bottom-up, each byte with its top bit
// flipped), counted from the top-left.
RGBA ReadPixel(void* bytes, int32_t x, int32_t y, int32_t width, int32_t height) {
    auto* array = static_cast<orvekrt::ScriptArray*>(bytes);
    // Turns a top-left position into one in bottom-up rows. In a 16x16 target, pixel (2, 2) lies
    // in stored row 13, at byte 4 * (13 * 16 + 2) = 840.
    const uint8_t* p = array->Elements<uint8_t>() + 4 * (size_t(height - 1 - y) * size_t(width) + size_t(x));
    // Flipping the top bit back restores the channel: a stored 0x7F is 255 and a stored 0x80 is 0.
    return {p[0] ^ 0x80, p[1] ^ 0x80, p[2] ^ 0x80, p[3] ^ 0x80};
}

// The matrix sends y 48 to the bottom edge and y 0 to the top, so script positions count from the
// top-left. The 8x4 picture at (10, 6) covers x 10 to 17 and y 6 to 9, red up to x 13 and blue
// from 14. The black samples lie just outside it: left at x 9, below at y 10, right at x 18.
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
    // A string result is written through a pointer passed ahead of the script's own parameters, so
    // Size takes the result first and the picture second.
    auto size = Entry<void (*)(OrvekString*, void*)>("P", "Size");
    ASSERT_TRUE(load && draw && size);
    const std::string path = WritePicture();
    TestString missing(folder + "/missing.png"), plain(path), prefixed("qulpath:" + path);
    orvektest::RuntimeLog log;
    // A file that is not there gives null and lets the script go on. The path loads both with and
    // without the "qulpath:" prefix.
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
    // Bound again before clearing, so that the first drawing is wiped from this target and cannot
    // pass for the mirrored one.
    target->Bind();
    ClearTarget();
    pixels = draw(picture, framebuffer, true);
    EXPECT_TRUE(Near(ReadPixel(pixels, 11, 7, kSurfaceWidth, kSurfaceHeight), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(ReadPixel(pixels, 16, 8, kSurfaceWidth, kSurfaceHeight), {255, 0, 0, 255}));
    ScriptObjectRelease(pixels);

    OrvekString text{};
    size(&text, picture);
    // Draw set the position on the picture object itself, so it is still there in this later call.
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
    static int Stored(Shader s) { return s.Compile(); }
    static int Twice() {
        int first = Shader.Compile("textured.bin");
        int second = Shader.Compile("textured.bin");
        return first * 10 + second;
    }
}
)"));
    auto compile = Entry<int32_t (*)(OrvekString*)>("S", "Compile");
    auto twice = Entry<int32_t (*)()>("S", "Twice");
    auto stored = Entry<int32_t (*)(void*)>("S", "Stored");
    ASSERT_TRUE(compile && twice && stored);
    ASSERT_TRUE(renderer->scriptShaders.empty());
    // The two calls give 1 and 2, so 1 * 10 + 2 = 12: the same name compiled twice makes two
    // programs. A program's number is its index in scriptShaders plus one.
    EXPECT_EQ(twice(), 12);
    EXPECT_TRUE(renderer->scriptShaders[0]->IsValid());
    TestString broken("QMCBIN" + std::string("AAAAAAAA"));
    // Reported once, as the script's failure.
    const std::string logged = LogOf([&] { compile(broken); });
    EXPECT_EQ(Occurrences(logged, "decompressing shader failed"), 1u) << logged;
    EXPECT_NE(logged.find("fail: decompressing shader failed"), std::string::npos) << logged;
    // The program that did not build keeps its number.
    EXPECT_EQ(renderer->scriptShaders.size(), 3u);
    TestString name("textured.bin");
    EXPECT_EQ(compile(name), 4);

    // A shader object builds the program it stores: a name, or a bundle.
    ASSERT_TRUE(renderer->scriptShaders[3]->IsValid());
    orvekrt::QulObj* named = orvekrt::GetScriptWrapper(StoredShader("textured.bin"));
    orvekrt::QulObj* damaged = orvekrt::GetScriptWrapper(StoredShader("QMCBIN////"));
    // The object's program takes the next number in the same list, so stored and directly compiled
    // programs share one count.
    EXPECT_EQ(stored(named), 5);
    EXPECT_TRUE(renderer->scriptShaders[4]->IsValid());
    EXPECT_EQ(orvektest::ErrorOf([&] { stored(damaged); }), "fail: decompressing shader failed");
    ScriptObjectRelease(named);
    ScriptObjectRelease(damaged);
}

// The script draws a picture into a target of its own, then copies that
// target into a second one with the program a shader object of the game
// stores, through its own vertex and index buffers and attribute layout.
TEST_F(GraphicsNatives, AScriptDrawsWithItsOwnProgramBuffersAndTargets) {
    ASSERT_TRUE(Compile(R"(
class D {
    static byte[] Run(Shader stored, string file) {
        Picture p = Graphics.LoadFromFile(file);
        Framebuffer source = Graphics.CreateFramebuffer(8, 8);
        source.Bind();
        p.Draw(mat4.Ortho(0.0, 4.0, 8.0, 0.0), 1.0, 0xffffff);
        Framebuffer result = Graphics.CreateFramebuffer(16, 16);
        result.Bind();
        int program = stored.Compile();
        Graphics.ShaderUniform(program, "source", source);
        Buffer quad = Graphics.CreateBuffer(false, 32);
        float[] corners = [-1.0, -1.0, 1.0, -1.0, 1.0, 1.0, -1.0, 1.0];
        quad.Update(corners);
        Buffer triangles = Graphics.CreateIndexBuffer(false, 24);
        int[] indices = [0, 1, 2, 0, 2, 3];
        triangles.Update(indices);
        Graphics.ShaderUse(program);
        quad.Bind();
        triangles.Bind();
        Graphics.SetupOffsets(Graphics.ShaderAttrib(program, "position"), 2, 8, 0);
        Graphics.SetBlendMode(2, 1, 0, 0);
        Graphics.DrawIndexed(0, 6);
        return result.Read();
    }
    static int Sizes() {
        Framebuffer small = Graphics.CreateFramebuffer(2, 1);
        Framebuffer refused = Graphics.CreateFramebuffer(-4, 3);
        return small.Read().Len * 100 + refused.Read().Len;
    }
}
)"));
    auto run = Entry<void* (*)(void*, OrvekString*)>("D", "Run");
    auto sizes = Entry<int32_t (*)()>("D", "Sizes");
    ASSERT_TRUE(run && sizes);
    orvekrt::QulObj* stored = orvekrt::GetScriptWrapper(StoredShader(Bundle(kCopyVertex, kCopyFragment)));
    TestString file(WritePicture());
    orvektest::RuntimeLog log;
    void* pixels = run(stored, file);
    ASSERT_NE(pixels, nullptr) << log.Text();
    ASSERT_EQ(static_cast<orvekrt::ScriptArray*>(pixels)->length, 16 * 16 * 4);
    // The script compiles once, so exactly one program is expected, and its validity shows whether
    // the bundle unpacked and built.
    ASSERT_EQ(renderer->scriptShaders.size(), 1u);
    EXPECT_TRUE(renderer->scriptShaders[0]->IsValid()) << log.Text();
    // The samples keep clear of the colour edge at x 8, where filtering could mix the halves. The
    // rows near the top, middle and bottom show that both triangles were drawn.
    for (int32_t y : {2, 8, 13}) {
        for (int32_t x : {2, 5}) EXPECT_TRUE(Near(ReadPixel(pixels, x, y, 16, 16), {255, 0, 0, 255})) << x << "," << y;
        for (int32_t x : {10, 13})
            EXPECT_TRUE(Near(ReadPixel(pixels, x, y, 16, 16), {0, 0, 255, 255})) << x << "," << y;
    }
    ScriptObjectRelease(pixels);
    ScriptObjectRelease(stored);
    // 2x1 gives its 8 bytes; a target the device could not make reads empty.
    EXPECT_EQ(sizes(), 800);
}

// Uniforms of each type reach the program under the name as given; numbers
// outside the list change nothing.
TEST_F(GraphicsNatives, UniformsReachTheProgramByTheirOwnNames) {
    ASSERT_TRUE(Compile(R"(
class U {
    static int Set(int n) {
        Graphics.ShaderUniform(n, "i", 7);
        Graphics.ShaderUniform(n, "f", 0.5);
        Graphics.ShaderUniform(n, "v2", 1.0, 2.0);
        Graphics.ShaderUniform(n, "v3", 1.0, 2.0, 3.0);
        Graphics.ShaderUniform(n, "v4", 1.0, 2.0, 3.0, 4.0);
        mat3 m3 = mat3.Scale(2.0, 3.0);
        Graphics.ShaderUniform(n, "m3", m3);
        mat4 m4 = mat4.Ortho(0.0, 0.0, 2.0, 2.0);
        Graphics.ShaderUniform(n, "m4", m4);
        Graphics.ShaderUniform(0, "i", 9);
        Graphics.ShaderUniform(n + 1, "i", 9);
        Graphics.SetupOffsets(17, 2, 8, 0);
        return Graphics.ShaderAttrib(n, "position") * 100 + Graphics.ShaderAttrib(n, "missing") * 10 +
            Graphics.ShaderAttrib(0, "position");
    }
    static string Font() {
        Graphics.FontShader = 2;
        int[] groups = [4, 5, 6];
        Graphics.FontIndizes = groups;
        groups[0] = 9;
        int[] back = Graphics.FontIndizes;
        return "${Graphics.FontShader} ${back.Len} ${back[0]} ${back[2]}";
    }
}
)"));
    auto set = Entry<int32_t (*)(int32_t)>("U", "Set");
    auto font = Entry<void (*)(OrvekString*)>("U", "Font");
    ASSERT_TRUE(set && font);
    TShader* program = device->CreateShader();
    // Each uniform feeds the colour, because a GLSL compiler may drop an unused one; it would then
    // have location -1 and nothing could be read back.
    ASSERT_TRUE(program->CreateRuntime(
        "uniform int i;\nuniform float f;\nuniform vec2 v2;\nuniform vec3 v3;\nuniform vec4 v4;\n"
        "uniform mat3 m3;\nuniform mat4 m4;\n"
        "void main() { gl_FragColor = vec4(float(i) + f + v2.y + v3.z + v4.w + m3[1][1] + m4[0][0]); }\n",
        "attribute vec2 position;\nvoid main() { gl_Position = vec4(position, 0.0, 1.0); }\n", nullptr, nullptr));
    // Puts the program into the script list as its first entry, which makes it number 1 for the
    // script.
    renderer->scriptShaders.push_back(program);
    // The sum is 0 * 100 + (-1) * 10 + 0, the last term being the answer for program number 0,
    // which is not in the list.
    EXPECT_EQ(set(1), -10);  // position is location 0, a missing name -1

    const GLuint name = static_cast<GLShader*>(program)->program;
    auto floats = [&](const char* uniform, int count) {
        // Sixteen floats hold the largest uniform read, a mat4, since glGetUniformfv writes the
        // whole value whatever count asks for.
        float values[16] = {};
        glGetUniformfv(name, glGetUniformLocation(name, uniform), values);
        return std::vector<float>(values, values + count);
    };
    GLint integer = 0;
    glGetUniformiv(name, glGetUniformLocation(name, "i"), &integer);
    // The script also sent 9 to numbers 0 and 2, both outside the list, so a 7 here shows that
    // neither reached this program.
    EXPECT_EQ(integer, 7);
    EXPECT_EQ(floats("f", 1), std::vector<float>{0.5f});
    EXPECT_EQ(floats("v2", 2), (std::vector<float>{1, 2}));
    EXPECT_EQ(floats("v3", 3), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(floats("v4", 4), (std::vector<float>{1, 2, 3, 4}));
    // The scale by 2 and 3 sits on the diagonal, with 1 in the last place; the mat4 below spans 2
    // units in x, so its first element is 2 / 2 = 1.
    EXPECT_EQ(floats("m3", 9), (std::vector<float>{2, 0, 0, 0, 3, 0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(floats("m4", 16)[0], 1.0f);

    OrvekString text{};
    font(&text);
    // The script changes groups[0] to 9 after assigning the array, yet reads back 4: the setter
    // keeps its own copy of the numbers.
    EXPECT_EQ(orvektest::Take(&text), "2 3 4 6");
    EXPECT_EQ(GetFontShader(), 2);
    EXPECT_EQ(FontShaderIndizes(), (std::vector<int32_t>{4, 5, 6}));
    // The font shader and its indices are global and outlive the fixture, so they are put back for
    // the tests that follow.
    SetFontShader(0);
    FontShaderIndizes().clear();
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
    // Ortho takes the point that goes to (-1, -1) first and the one that goes to (1, 1) second, so
    // (800, 600) lands at 1,1 and the origin at -1,-1.
    EXPECT_EQ(orvektest::Take(&text), "(1,1,0,1)(-1,-1,0,1)");
    EXPECT_FALSE(culling());
    // Compared exactly, not nearly: the native has to hand the arguments to the same noise
    // function without further arithmetic. The number of arguments picks the one or two
    // dimensional form.
    EXPECT_EQ(noise1(0.3f), SimplexNoise1(0.3f));
    EXPECT_EQ(noise2(1.5f, -2.25f), SimplexNoise2(1.5f, -2.25f));
    blend();

    // Stands in for a device buffer and keeps what the script's Update sends. The bytes are copied
    // because the script's array need not live past the call. Update is expected to arrive at
    // UploadStream, so the other two uploads record nothing.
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
    // Sizes arrive in bytes: three floats are 12, and the single int of the second update is 4,
    // with its value 7 in the lowest byte, which comes first.
    ASSERT_EQ(buffer->uploads[0].size(), 12u);
    float floats[3];
    std::memcpy(floats, buffer->uploads[0].data(), 12);
    EXPECT_EQ(floats[2], 3.0f);
    EXPECT_EQ(buffer->uploads[1].size(), 4u);
    EXPECT_EQ(buffer->uploads[1][0], 7);
    EXPECT_EQ(buffer->binds, 1);
    // The raw buffer pointer is good only up to this release, so everything recorded has to be
    // checked before it.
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
        m.Callback = () => Bump();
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
    // Colour channels are kept as bytes: 0.5 * 255 = 127.5 is cut to 127 and reads back as
    // 127/255, while 1 and 0 survive unchanged.
    EXPECT_EQ(orvektest::Take(&text), "true true 1 " + std::to_string(127.0f / 255.0f) + " 0 1 true");
    // The callback runs when the movie ends, also after its handle went.
    ASSERT_TRUE(movie->endCallback);
    // A copy of the callback, since releasing the handle deletes the movie and its member with it.
    // The copy keeps the script's function callable, so calls() reaches 1 at the end.
    auto ending = movie->endCallback;
    void* empty = orvekrt::NewMovieObject(nullptr, false);
    set(&text, empty);
    // A handle without a movie does not stop the script: the settings are dropped and each
    // property reads as false, zero or null.
    EXPECT_EQ(orvektest::Take(&text), "false false 0 0 0 0 false");
    ScriptObjectRelease(empty);
    ScriptObjectRelease(handle);  // deletes the movie
    ending();
    EXPECT_EQ(calls(), 1);
}

}  // namespace
