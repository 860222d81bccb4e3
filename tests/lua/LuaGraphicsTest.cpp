// The scripts' graphics table on the headless OpenGL context: draw lists run
// at their places in the frame, shapes and device objects read back as
// pixels and buffer bytes, and the utility functions.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "base/Utf8.h"
#include "data/DataTestSupport.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/control/FrameDrawing.h"
#include "game/control/GameControl.h"
#include "game/control/GameFontService.h"
#include "game/scene/EntityUpdate.h"
#include "lua/LuaGameHost.h"
#include "lua/LuaGraphicsFunctions.h"
#include "lua/LuaGraphicsTable.h"
#include "lua/LuaHost.h"
#include "lua/LuaObject.h"
#include "lua/LuaTestSupport.h"
#include "lua/commands/CommandRegistry.h"
#include "lua/commands/ScriptCommands.h"
#include "render/RenderTestSupport.h"
#include "render/fonts/GameFont.h"
#include "render/fonts/TextDraw.h"

namespace {

// Fixture with a Lua state over a test data set and the graphics bindings registered. It gives the
// bindings no renderer: a test that draws calls UseRenderer first, and the others run the bindings
// without one.
class LuaGraphics : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before anything is built on top of it.
        if (HasFatalFailure()) return;
        fDataSet = std::make_unique<testdata::TTestDataSet>();
        // The host gets a raw pointer to the data set, which therefore has to outlive it; TearDown
        // destroys the host before it frees the set.
        ASSERT_TRUE(TLuaHost::Create(fDataSet.get(), L"", L""));
        L = TLuaHost::GetState();
        RegisterGraphicsBindings(L);
    }
    // Takes SetUp apart in reverse. The bindings let go of the renderer first, then the Lua state
    // goes, then the data it points to, and the base with its graphics device comes last.
    // GoogleTest calls this even when SetUp ended early with a fatal failure.
    void TearDown() override {
        SetRenderer(nullptr);
        ResetGraphicsBindings();
        TLuaHost::Destroy();
        fDataSet.reset();
        RendererTest::TearDown();
    }
    // The bindings keep a plain pointer to the fixture's renderer, so one made in any other way
    // has to be handed over with SetRenderer too.
    void UseRenderer(int32_t width, int32_t height) {
        MakeRenderer(width, height);
        SetRenderer(renderer.get());
    }
    // Results are compared as Lua prints them, so an expected "10.0" also checks that the value is
    // a float and "2" that it is an integer.
    std::string Eval(const std::string& expression) { return testlua::EvalToString(L, expression); }
    // The ASSERT ends only this helper. After a script that fails, the calling test is marked as
    // failed but goes on with its next line.
    void Run(const std::string& code) { ASSERT_TRUE(TLuaHost::RunString(code, "=test")) << code; }
    // True only when the code raises an error and the error's text contains the message. It is a
    // substring search because Lua may put the chunk name and line in front. The stack goes back
    // to its old height on both outcomes, so calls can follow each other freely.
    bool Fails(const std::string& code, const std::string& message) {
        const int top = lua_gettop(L);
        const bool failed = luaL_dostring(L, code.c_str()) != LUA_OK;
        const std::string text = failed && lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_settop(L, top);
        return failed && text.find(message) != std::string::npos;
    }

    std::unique_ptr<testdata::TTestDataSet> fDataSet;
    testdata::TLogCapture fLog;
    // Borrowed from TLuaHost, which creates and destroys the state; the fixture never closes it.
    lua_State* L = nullptr;
};

// Output of a coreutils digest over the bytes, without the file name.
std::string Coreutils(const std::string& tool, const std::string& bytes) {
    // mkstemp replaces the six X characters in place, so this has to be a writable array and holds
    // the real path afterwards.
    char path[] = "/tmp/qm_digestXXXXXX";
    const int fd = mkstemp(path);
    // Every failure in here ends in an empty string, which cannot equal a digest, so the
    // comparison in the test fails instead of passing by accident.
    if (fd < 0) return "";
    FILE* file = fdopen(fd, "wb");
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    std::string out;
    if (FILE* pipe = popen((tool + " " + path).c_str(), "r")) {
        char buffer[128];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    std::remove(path);
    // The tools print the digest, spaces and then the path, so everything from the first space on
    // is cut. With no output at all, find gives npos and the result is the empty string.
    return out.substr(0, out.find(' '));
}

}  // namespace

// The frame runs the three lists at their places: -1 under the scene, 0
// before the interfaces, 1 over them; an entry that fails is logged once
// and the entries after it still draw, frame after frame.
TEST_F(LuaGraphics, DrawListsRunAtTheirPlacesInTheFrame) {
    UseRenderer(kSurfaceWidth, kSurfaceHeight);
    TGameControl control;
    // Game resolution and window both have the size of the surface, so a box drawn at 40, 30 is
    // read back at pixel 40, 30 without any scaling.
    control.SetGameResolution(kSurfaceWidth, kSurfaceHeight);
    control.SetWindowSize(kSurfaceWidth, kSurfaceHeight);
    control.SetRenderer(renderer.get());
    control.SetLuaHost(&LuaGameScriptHost());
    // One blue box at -1, then at the default place 0 a failing entry followed by a red box, then
    // at 1 a green box inside the red one. The red box comes after the error in the same list, so
    // seeing it proves that the list went on.
    Run("graphics.addDrawFunc('graphics.drawBox(40, 30, 10, 10, 0xff0000)', -1)\n"
        "graphics.addDrawFunc('error(\"draw failed\")')\n"
        "graphics.addDrawFunc('graphics.drawBox(10, 10, 20, 20, 0x0000ff)')\n"
        "graphics.addDrawFunc('graphics.drawBox(15, 15, 5, 5, 0x00ff00)', 1)\n");
    TFrameDrawing drawing(control, *renderer);
    size_t firstFrameReports = 0;
    for (int frame = 0; frame < 3; ++frame) {
        drawing.DrawFrame();
        device->BindBackBuffer();
        // Colour words hold red in their lowest byte.
        EXPECT_TRUE(Near(PixelAt(12, 12, kSurfaceHeight), {255, 0, 0, 255}));
        // The box starts at 10 and is 20 wide, so 29 is its last pixel and 31 lies outside it.
        EXPECT_TRUE(Near(PixelAt(29, 29, kSurfaceHeight), {255, 0, 0, 255}));
        EXPECT_TRUE(Near(PixelAt(31, 12, kSurfaceHeight), {0, 0, 0, 255}));
        EXPECT_TRUE(Near(PixelAt(16, 16, kSurfaceHeight), {0, 255, 0, 255}));
        EXPECT_TRUE(Near(PixelAt(45, 35, kSurfaceHeight), {0, 0, 255, 255}));
        // One report may contain the text more than once, so the count after the first frame is
        // the measure, not the number one.
        if (frame == 0) firstFrameReports = Occurrences(fLog.Text(), "draw failed");
    }
    // Without this check the comparison below would also hold if the error were never logged, as
    // zero equals zero.
    EXPECT_GT(firstFrameReports, 0);
    EXPECT_EQ(Occurrences(fLog.Text(), "draw failed"), firstFrameReports) << fLog.Text();
    control.SetLuaHost(nullptr);
    control.SetRenderer(nullptr);
}

TEST_F(LuaGraphics, GradientsAndLinesDrawWithTheirColoursAndAlpha) {
    UseRenderer(kSurfaceWidth, kSurfaceHeight);
    // Here the pixels are read from the scene's layer, which starts as transparent black.
    // Untouched pixels therefore read 0, 0, 0, 0, while the finished frame in the test above has
    // alpha 255.
    renderer->BeginScene(true, 0);
    Run("graphics.drawGradient(0, 0, 10, 40, 0x0000ff, 0xff0000)\n"
        "graphics.drawLine(20, 5, 40, 5, 0x00ff00)\n"
        "graphics.drawBox(50, 0, 10, 10, 0xffffff, 0.5)");
    // Rows 0 and 39 are the outermost of the 40. The centre of a pixel there is half a row from
    // the end, so about 252 of 255 of the near colour and 3 of the far one are left, hence the
    // limits 240 and 15.
    const RGBA top = PixelAt(5, 0, kSurfaceHeight), bottom = PixelAt(5, 39, kSurfaceHeight);
    EXPECT_GT(top.r, 240);
    EXPECT_LT(top.b, 15);
    EXPECT_GT(bottom.b, 240);
    EXPECT_LT(bottom.r, 15);
    EXPECT_TRUE(Near(PixelAt(30, 5, kSurfaceHeight), {0, 255, 0, 255}));
    // The line is one pixel thick: row 5 is green and row 6 untouched.
    EXPECT_TRUE(Near(PixelAt(30, 6, kSurfaceHeight), {0, 0, 0, 0}));
    // White at alpha 0.5 over an empty layer reads 128 in all four channels: the layer holds
    // colours already multiplied by their alpha.
    EXPECT_TRUE(Near(PixelAt(55, 5, kSurfaceHeight), {128, 128, 128, 128}));
}

TEST_F(LuaGraphics, DrawListsKeepOneEntryPerCodeAndPlace) {
    // Place 2 does not exist and adds nothing. Leaving the place out means 0, so the second and
    // third calls name the same entry and it is kept once. The same code may still stand in each
    // of the three lists.
    Run("graphics.addDrawFunc('x = 1', 2)\n"
        "graphics.addDrawFunc('x = 1')\n"
        "graphics.addDrawFunc('x = 1', 0)\n"
        "graphics.addDrawFunc('x = 1', -1)\n"
        "graphics.addDrawFunc('x = 1', 1)\n"
        "graphics.addDrawFunc('y = 2', 1)");
    EXPECT_EQ(ScriptDrawList(-1), std::vector<std::string>{"x = 1"});
    EXPECT_EQ(ScriptDrawList(0), std::vector<std::string>{"x = 1"});
    EXPECT_EQ(ScriptDrawList(1), (std::vector<std::string>{"x = 1", "y = 2"}));
    EXPECT_TRUE(ScriptDrawList(2).empty());
    // Removing takes no place: the code leaves all three lists at once, and only the other entry
    // at 1 stays.
    Run("graphics.removeDrawFunc('x = 1')");
    EXPECT_TRUE(ScriptDrawList(-1).empty());
    EXPECT_TRUE(ScriptDrawList(0).empty());
    EXPECT_EQ(ScriptDrawList(1), std::vector<std::string>{"y = 2"});
    // An entry that adds another runs it in the same pass.
    Run("graphics.addDrawFunc('n = (n or 0) + 1; graphics.addDrawFunc(\"m = n\")')");
    // The list grows while it is being walked, so the walk must not rely on its length or storage
    // staying as they were. The first entry sets n to 1 and appends the second, which copies it;
    // run one pass later, m would still be nil here.
    RunScriptDrawList(0);
    EXPECT_EQ(Eval("m"), "1");
    EXPECT_TRUE(Fails("graphics.addDrawFunc({})", "bad argument #1"));
}

TEST_F(LuaGraphics, OnlyTheTablesOwnKeysCanBeWritten) {
    // Unknown keys are dropped without an error. Known ones are stored on the C++ side and never
    // in the Lua table, which the rawget below shows. That matters because Lua calls __newindex
    // only for absent keys: a value really stored in the table would let later writes pass the
    // handler by.
    Run("graphics.something = 5\ngraphics.fontShader = 3\n"
        "graphics.fontShaderIndizes = {1, 2.7, 'x', 4}\ngraphics.textMatrix = {1, 2}");
    EXPECT_EQ(Eval("graphics.something"), "nil");
    EXPECT_EQ(Eval("graphics.fontShader"), "nil");
    EXPECT_EQ(Eval("rawget(graphics, 'fontShader')"), "nil");
    EXPECT_EQ(ScriptGraphicsSettings().fontShader, 3);
    // 2.7 is cut to 2, and the list ends at the first value that is no number, so the 4 after the
    // 'x' is lost.
    EXPECT_EQ(ScriptGraphicsSettings().fontShaderIndices, (std::vector<int32_t>{1, 2}));
    // The text drawing reads them.
    EXPECT_EQ(GetFontShader(), 3);
    EXPECT_EQ(FontShaderIndizes(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(ScriptGraphicsSettings().textMatrix, (std::vector<float>{1, 2}));
    EXPECT_EQ(Eval("type(graphics.drawBox)"), "function");
    EXPECT_EQ(Eval("graphics[1]"), "nil");

    EXPECT_EQ(Eval("table.concat({graphics.getMatrix1Properties()}, ' ')"), "1.0 1.0 0.0 0.0");
    // Eight numbers are not a matrix: the write is ignored and the earlier values stay.
    Run("graphics.matrix1 = {2, 0, 0, 0, 3, 0, 7, 8}");
    EXPECT_EQ(Eval("table.concat({graphics.getMatrix1Properties()}, ' ')"), "1.0 1.0 0.0 0.0");
    Run("graphics.matrix1 = {2, 0, 0, 0, 3, 0, 7, 8, 1}");
    // The nine numbers are taken column by column. The scales are elements 1 and 5, here 2 and 3,
    // and the translation is elements 7 and 8.
    EXPECT_EQ(Eval("table.concat({graphics.getMatrix1Properties()}, ' ')"), "2.0 3.0 7.0 8.0");
    // The scene's entity update multiplies the same matrix in; it goes with
    // the bindings.
    EXPECT_EQ(SceneMatrixList(), (std::vector<float>{2, 0, 0, 0, 3, 0, 7, 8, 1}));
    ResetGraphicsBindings();
    EXPECT_TRUE(SceneMatrixList().empty());
}

TEST_F(LuaGraphics, TweensNoiseAndMatrices) {
    // The progress is clamped to 0 to 1, so 1.5 gives the end value and -1 the start value, with
    // no overshoot.
    EXPECT_EQ(Eval("graphics.evalTween(0, 10, 1.5, 15)"), "10.0");
    EXPECT_EQ(Eval("graphics.evalTween(0, 10, -1, 15)"), "0.0");
    // A curve number outside the list falls back to 17, which is the linear one: a quarter of the
    // way from 0 to 10 is 2.5.
    EXPECT_EQ(Eval("graphics.evalTween(0, 10, 0.25, 99)"), Eval("graphics.evalTween(0, 10, 0.25, 17)"));
    EXPECT_EQ(Eval("graphics.evalTween(0, 10, 0.25, 17)"), "2.5");
    // QuadIn: t squared.
    EXPECT_EQ(Eval("graphics.evalTween(2, 6, 0.5, 21)"), "3.0");
    EXPECT_TRUE(Fails("graphics.evalTween(0, 1, 'x', 1)", "bad argument #3"));

    // A number of coordinates the function does not support returns no value at all, which is not
    // the same as nil; select('#') tells the two apart. noise refuses three and noise2 refuses
    // five.
    EXPECT_EQ(Eval("select('#', graphics.noise(1, 2, 3))"), "0");
    EXPECT_EQ(Eval("select('#', graphics.noise(1.5))"), "1");
    EXPECT_EQ(Eval("graphics.noise(0.3, 0.7) == graphics.noise(0.3, 0.7)"), "true");
    EXPECT_EQ(Eval("graphics.noise2(1.25, 2.5, 3.75) ~= graphics.noise2(1.25, 2.5)"), "true");
    EXPECT_EQ(Eval("select('#', graphics.noise2(1, 2, 3, 4, 5))"), "0");
    EXPECT_EQ(Eval("math.abs(graphics.noise2(1.3)) <= 1"), "true");

    // Left 0, right 100, bottom 50, top 0: x scales by 2/100, y by -2/50.
    Run("m = graphics.orthogonal(0, 50, 100, 0)");
    EXPECT_EQ(Eval("#m"), "16");
    EXPECT_EQ(Eval("string.format('%.6f', m[1])"), "0.020000");
    EXPECT_EQ(Eval("string.format('%.6f', m[6])"), "-0.040000");
    UseRenderer(32, 24);
    // Without arguments the function answers the renderer's current projection, so this part needs
    // a renderer where the part above does not.
    Run("p = graphics.orthogonal()");
    for (int i = 0; i < 16; ++i) {
        char expected[32];
        // Both sides are printed with five decimals, which hides rounding between float and
        // double. Lua counts from 1, so m[i] is compared with p[i + 1].
        std::snprintf(expected, sizeof expected, "%.5f", double(renderer->viewProjection.m[i]));
        EXPECT_EQ(Eval("string.format('%.5f', p[" + std::to_string(i + 1) + "])"), expected) << i;
    }
}

TEST_F(LuaGraphics, DigestsAgreeWithCoreutils) {
    const std::string text = "The quick brown fox";
    EXPECT_EQ(Eval("sha1('" + text + "')"), Coreutils("sha1sum", text));
    EXPECT_EQ(Eval("md5('" + text + "')"), Coreutils("md5sum", text));
    // sha1 stops at a zero byte, md5 takes the whole string.
    EXPECT_EQ(Eval("sha1('abc\\0def')"), Coreutils("sha1sum", "abc"));
    // The length is given because a std::string made from the bare literal would end at the zero
    // byte. In the Lua text, \0 is followed by a letter and not a digit, so the escape is exactly
    // one zero byte there too.
    EXPECT_EQ(Eval("md5('abc\\0def')"), Coreutils("md5sum", std::string("abc\0def", 7)));
    EXPECT_EQ(Eval("md5('')"), Coreutils("md5sum", ""));
}

TEST_F(LuaGraphics, RenderHookAndDelaysRefuseWhatTheyCannotTake) {
    // The game object is a valid object of the wrong type, so this reaches the check of the type
    // and not the check of the argument.
    EXPECT_TRUE(Fails("graphics.registerRenderHook(game, 'f')",
                      "registerRenderHook: object type not supported, supports button, object"));
    EXPECT_TRUE(Fails("setDelay(10, 5)", "param 2 should be string or function"));
    EXPECT_TRUE(Fails("startCallbackTween(10, 5)", "function expected at #2"));
    // The call answers its own first argument.
    EXPECT_EQ(Eval("startCallbackTween(250, function() end)"), "250");
}

namespace {

// Each uniform of the two programs contributes to the output. A GLSL compiler may drop one that
// does not, its location would then be -1 and the tests could not read it back.
const char* kVertex = "attribute vec2 position;\n"
                      "uniform mat3 m3;\n"
                      "void main() { vec3 p = m3 * vec3(position, 1.0); gl_Position = vec4(p.xy, 0.0, 1.0); }\n";
const char* kFragment = "uniform int count;\n"
                        "uniform float level;\n"
                        "uniform vec2 offset;\n"
                        "void main() { gl_FragColor = vec4(float(count) * 0.1, level, offset.x, offset.y); }\n";

// Asks OpenGL itself, so the answer is the program really bound, whatever the renderer's own
// bookkeeping says. The tests also use it to get a program's id right after Use().
GLint CurrentProgram() {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
}

}  // namespace

// Program 1 is the scripts' own: uniforms by name, "_i_" for integers,
// tables by their length; numbers outside the list are ignored.
TEST_F(LuaGraphics, ShaderUniformsFollowTheirPrefixesAndShapes) {
    UseRenderer(32, 24);
    TShader* program = device->CreateShader();
    // The fragment source comes first and the vertex source second.
    ASSERT_TRUE(program->CreateRuntime(kFragment, kVertex, nullptr, nullptr));
    // The script's number is the index plus one: element 0 of this list is program 1.
    renderer->scriptShaders.push_back(program);
    program->Use();
    const GLint id = CurrentProgram();
    auto intUniform = [&](const char* name) {
        // OpenGL leaves the variable alone when the uniform does not exist, so -1 in a failed
        // comparison points to a name that was not found.
        GLint value = -1;
        glGetUniformiv(id, glGetUniformLocation(id, name), &value);
        return value;
    };
    auto floats = [&](const char* name, int count) {
        std::vector<GLfloat> values(size_t(count), -1.0f);
        glGetUniformfv(id, glGetUniformLocation(id, name), values.data());
        return values;
    };

    // The prefix is cut off and tells the type: '_i_count' sets the integer uniform count to 2,
    // the 2.9 truncated. The same number without a prefix arrives as the float 2.9.
    Run("graphics.shaderUniform(1, '_i_count', 2.9)\ngraphics.shaderUniform(1, 'level', 2.9)");
    EXPECT_EQ(intUniform("count"), 2);
    EXPECT_EQ(floats("level", 1), std::vector<GLfloat>{2.9f});
    // The length of the table picks the kind of uniform: two numbers make a vec2 and nine a mat3.
    // Five fit none, so that call changes nothing and offset still reads 0.25, 0.5 afterwards.
    Run("graphics.shaderUniform(1, 'offset', {0.25, 0.5})\n"
        "graphics.shaderUniform(1, 'offset', {1, 2, 3, 4, 5})\n"
        "graphics.shaderUniform(1, 'm3', {1, 2, 3, 4, 5, 6, 7, 8, 9})");
    EXPECT_EQ(floats("offset", 2), (std::vector<GLfloat>{0.25f, 0.5f}));
    EXPECT_EQ(floats("m3", 9), (std::vector<GLfloat>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // A string value without the texture prefix sets nothing.
    Run("graphics.shaderUniform(1, 'level', 'pictures/none.png')");
    EXPECT_EQ(floats("level", 1), std::vector<GLfloat>{2.9f});

    // Outside the list nothing happens, whatever the value.
    Run("graphics.shaderUniform(0, 'level', nil)\ngraphics.shaderUniform(2, 'level', 7)\n"
        "graphics.shaderUse(2)\ngraphics.shaderCallback(0, 'f')");
    EXPECT_EQ(floats("level", 1), std::vector<GLfloat>{2.9f});
    // With a number that is in the list, the same nil that was ignored above is an error: the
    // program number is looked up before the value is checked.
    EXPECT_TRUE(Fails("graphics.shaderUniform(1, 'level', nil)", "invalid argument to fastShaderUniform"));
    EXPECT_TRUE(Fails("graphics.shaderUniform(1, 'level', true)", "invalid argument to fastShaderUniform"));
    EXPECT_TRUE(Fails("graphics.shaderUniform('x', 'level', 1)", "bad argument #1"));

    EXPECT_EQ(Eval("graphics.shaderAttrib(1, 'position')"), std::to_string(glGetAttribLocation(id, "position")));
    EXPECT_EQ(Eval("select('#', graphics.shaderAttrib(2, 'position'))"), "0");
    // Only the names are stored. Neither function exists in this test, so a callback may be
    // registered before the script defines it.
    Run("graphics.shaderCallback(1, 'onObject')\ngraphics.shaderDrawCallback(1, 'onDraw')");
    EXPECT_EQ(program->callbackName, "onObject");
    EXPECT_EQ(program->drawCallbackName, "onDraw");
    // Another program is bound first; otherwise the check after shaderUse would also pass if the
    // call did nothing.
    renderer->colorProgram->Use();
    ASSERT_NE(CurrentProgram(), id);
    Run("graphics.shaderUse(1)");
    EXPECT_EQ(CurrentProgram(), id);
}

TEST_F(LuaGraphics, BuffersUploadTheirNumbers) {
    UseRenderer(32, 24);
    // Reads back whatever buffer is bound to the target at that moment, so the script has to call
    // bind() just before.
    auto boundBytes = [](GLenum target) {
        GLint size = 0;
        glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        glGetBufferSubData(target, 0, size, bytes.data());
        return bytes;
    };
    // 24 bytes hold six indices of 4 bytes, so the seventh and eighth table entries have no room
    // and are not uploaded. The sixth, 3.7, is stored as 3.
    Run("indices = graphics.createIndexBuffer(true, 24)\nindices:update({0, 1, 2, 2, 1, 3.7, 'x', 9})\n"
        "indices:bind()");
    std::vector<uint8_t> bytes = boundBytes(GL_ELEMENT_ARRAY_BUFFER);
    ASSERT_EQ(bytes.size(), 24u);
    std::vector<int32_t> indices(6);
    std::memcpy(indices.data(), bytes.data(), 24);
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 1, 2, 2, 1, 3}));

    Run("vertices = graphics.createBuffer(false, 8)\nvertices:update({0.5, -2})\nvertices:bind()");
    bytes = boundBytes(GL_ARRAY_BUFFER);
    ASSERT_EQ(bytes.size(), 8u);
    float values[2];
    std::memcpy(values, bytes.data(), 8);
    EXPECT_EQ(values[0], 0.5f);
    EXPECT_EQ(values[1], -2.0f);

    // A method can be taken from one object and called with another, so it has to check what kind
    // of object it is given: a framebuffer is not a buffer.
    EXPECT_TRUE(Fails("vertices.bind(graphics.createFramebuffer(4, 4))", "invalid object"));
    EXPECT_TRUE(Fails("vertices.update(vertices, 5)", "bad argument #2"));
    // -1 is what OpenGL answers for an attribute the program does not have, so the result of a
    // failed shaderAttrib lookup is stopped here.
    EXPECT_TRUE(Fails("graphics.setupOffsets(-1, 2, 8, 0)", "setupOffsets: invalid id"));
    // The variables are dropped and collected inside the test so that the device objects are
    // released while the renderer and its context still exist. setupOffsets comes first because it
    // needs the vertex buffer still bound.
    Run("graphics.setupOffsets(0, 2, 8, 0)\nvertices = nil\nindices = nil\ncollectgarbage()");
}

TEST_F(LuaGraphics, RenderTargetsTakeTheScriptsDrawing) {
    UseRenderer(32, 24);
    renderer->BeginScene(true, 0);
    Run("target = graphics.createFramebuffer(8, 4)\ntarget:bind()\ngraphics.clear(0, 1, 0, 1)");
    // The target is bound with a viewport of its own size.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 8);
    EXPECT_EQ(viewport[3], 4);
    // The last argument of PixelAt is the height of what is bound: 4 for the script's target here,
    // 24 for the layer below.
    EXPECT_TRUE(Near(PixelAt(6, 3, 4), {0, 255, 0, 255}));
    // Without an argument the call goes back to the renderer's layer. Its empty pixel shows that
    // the green clear stayed inside the target.
    Run("graphics.bindFramebuffer()");
    EXPECT_TRUE(Near(PixelAt(6, 3, 24), {0, 0, 0, 0}));
    Run("target = nil\ncollectgarbage()");
}

namespace {

// The graphics fixture with the script commands registered.
class LuaShaderCommands : public LuaGraphics {
protected:
    void SetUp() override {
        LuaGraphics::SetUp();
        if (HasFatalFailure()) return;
        AttachScripting(fDataSet.get());
        RegisterPlayerCommands(L);
        UseRenderer(32, 24);
        // The sources span several lines, so they are handed over as Lua globals instead of being
        // quoted inside each script.
        lua_pushstring(L, kVertex);
        lua_setglobal(L, "vsh");
        lua_pushstring(L, kFragment);
        lua_setglobal(L, "fsh");
    }
    // The scripting goes while the Lua state and the data set still exist; the base TearDown
    // destroys both.
    void TearDown() override {
        DetachScripting();
        ClearScriptHookNames();
        LuaGraphics::TearDown();
    }
};

}  // namespace

TEST_F(LuaShaderCommands, CompiledProgramsAreNumberedFromOne) {
    EXPECT_EQ(Eval("shaderCompile(vsh, fsh)"), "1");
    // A pair that does not build still takes its number.
    EXPECT_EQ(Eval("shaderCompile(vsh, 'void main() { oops }')"), "2");
    EXPECT_EQ(Eval("shaderCompile('textured.bin')"), "3");
    ASSERT_EQ(renderer->scriptShaders.size(), 3u);
    EXPECT_TRUE(renderer->scriptShaders[0]->IsValid());
    EXPECT_FALSE(renderer->scriptShaders[1]->IsValid());
    EXPECT_TRUE(renderer->scriptShaders[2]->IsValid());
    // Unlike a pair that does not compile, a text that cannot be decompressed raises an error. It
    // takes a number all the same: the list has four entries afterwards, so the numbers of later
    // programs shift.
    EXPECT_TRUE(Fails("shaderCompile('QMCBIN%%%')", "Failed to execute command shaderCompile"));
    EXPECT_TRUE(fLog.Contains("decompressing shader failed"));
    EXPECT_EQ(renderer->scriptShaders.size(), 4u);
    // The graphics table reaches the same list.
    EXPECT_EQ(Eval("graphics.shaderAttrib(1, 'position') ~= nil"), "true");
}

TEST_F(LuaShaderCommands, UniformsOfTheCommandMatchTheTables) {
    ASSERT_EQ(Eval("shaderCompile(vsh, fsh)"), "1");
    TShader* program = renderer->scriptShaders[0];
    program->Use();
    const GLint id = CurrentProgram();
    // The command follows the same rules as the table's function: 3.7 is cut to 3, a table of five
    // numbers leaves the offset at 1, 2, and program 99 is ignored.
    Run("shaderUniform(1, '_i_count', 3.7)\nshaderUniform(1, 'offset', {1, 2})\n"
        "shaderUniform(1, 'offset', {5, 6, 7, 8, 9})\nshaderUniform(99, 'level', 1)\nshaderUniform(1, 'level', 0.5)");
    GLint count = 0;
    glGetUniformiv(id, glGetUniformLocation(id, "count"), &count);
    EXPECT_EQ(count, 3);
    GLfloat offset[2] = {};
    glGetUniformfv(id, glGetUniformLocation(id, "offset"), offset);
    EXPECT_EQ(offset[0], 1.0f);
    EXPECT_EQ(offset[1], 2.0f);
    GLfloat level = 0;
    glGetUniformfv(id, glGetUniformLocation(id, "level"), &level);
    EXPECT_EQ(level, 0.5f);
    // An error inside a command reaches the script under the command's name, so that is the text
    // to look for here.
    EXPECT_TRUE(Fails("shaderUniform(1, 'level', true)", "Failed to execute command shaderUniform"));
}

TEST_F(LuaShaderCommands, PassConfigurationsTakeTheirDefaults) {
    // String keys of the outer table are options of the whole configuration, and each table
    // without a key is a pass. The first pass names only its program and so shows the defaults;
    // the second names no program and sets the rest. Without a second argument this is
    // configuration 0.
    Run("shaderSetOptions({renderbuffers = 2, transition = 3, {shader = 1}, "
        "{source = 1, target = 2, downsize = 0.5, comp_src = 9, comp_dst = 4, clear = 0, blur = 1}})");
    ASSERT_EQ(renderer->renderPassLists.size(), 1u);
    const std::vector<TRenderPass>& passes = renderer->renderPassLists[0];
    ASSERT_EQ(passes.size(), 2u);
    // Table entries come in traversal order: find each by its program.
    const TRenderPass& plain = passes[0].shader == 1 ? passes[0] : passes[1];
    const TRenderPass& other = passes[0].shader == 1 ? passes[1] : passes[0];
    EXPECT_EQ(plain.source, 0);
    EXPECT_EQ(plain.target, 0);
    EXPECT_EQ(plain.downsize, 1.0f);
    // One and zero as blend factors mean that a pass replaces what its target held, unless the
    // script asks for something else.
    EXPECT_EQ(plain.compSrc, kBlendOne);
    EXPECT_EQ(plain.compDst, kBlendZero);
    EXPECT_EQ(plain.clear, 1);
    EXPECT_EQ(other.source, 1);
    EXPECT_EQ(other.target, 2);
    EXPECT_EQ(other.downsize, 0.5f);
    EXPECT_EQ(other.compSrc, kBlendInvDestAlpha);
    EXPECT_EQ(other.compDst, kBlendSrcAlpha);
    EXPECT_EQ(other.clear, 0);
    EXPECT_EQ(renderer->renderBufferCount, 2);
    EXPECT_EQ(renderer->transitionShaderIndex, 3);
    // An unknown option is only logged; its pass is still made with the other values.
    EXPECT_TRUE(fLog.Contains("ShaderSetOptions: blur option not recognized"));

    // The next free id is made; one past it is refused.
    EXPECT_TRUE(Fails("shaderSetOptions({{shader = 2}}, 2)", "Failed to execute command shaderSetOptions"));
    EXPECT_TRUE(fLog.Contains("invalid pass number 2"));
    // 4 means source alpha for comp_src just as it did for comp_dst above: both options use the
    // same numbering.
    Run("shaderSetOptions({{comp_dst = 1, comp_src = 4}}, 1)");
    ASSERT_EQ(renderer->renderPassLists.size(), 2u);
    ASSERT_EQ(renderer->renderPassLists[1].size(), 1u);
    EXPECT_EQ(renderer->renderPassLists[1][0].compSrc, kBlendSrcAlpha);
    // A configuration is rebuilt whole.
    Run("shaderSetOptions({})");
    // The configuration keeps its place in the list, but none of the earlier passes survive, so a
    // script has to give all of them each time.
    EXPECT_TRUE(renderer->renderPassLists[0].empty());
}

namespace {

// A 12 x 12 picture of nine 4 x 4 blocks: red 40, 140 or 240 by column,
// green by row, blue 128.
std::string NineBlocksPpm() {
    // A binary PPM is this text header with size and highest value, followed by three raw bytes
    // per pixel, row by row from the top.
    std::string ppm = "P6\n12 12\n255\n";
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // The integer division picks the block: x = 9 gives 9 / 4 = 2 and so 40 + 200 = 240,
            // which still fits into a byte.
            ppm += char(40 + 100 * (x / 4));
            ppm += char(40 + 100 * (y / 4));
            ppm += char(128);
        }
    return ppm;
}

// The colour to expect in a block. It repeats the formula of NineBlocksPpm, so the two have to
// change together.
RGBA Block(int column, int row) { return {40 + 100 * column, 40 + 100 * row, 128, 255}; }

// The picture through an encoder: "pnmtopng", "cwebp -lossless" or "cjpeg".
std::string Encoded(const std::string& command) {
    // Every run gets a directory of its own, so tests running side by side do not overwrite each
    // other's pictures.
    char dir[] = "/tmp/qm_spritesXXXXXX";
    if (!mkdtemp(dir)) return "";
    const std::string in = std::string(dir) + "/in.ppm", out = std::string(dir) + "/out";
    {
        FILE* file = std::fopen(in.c_str(), "wb");
        const std::string ppm = NineBlocksPpm();
        std::fwrite(ppm.data(), 1, ppm.size(), file);
        // The file has to be closed before the encoder starts, or part of the picture could still
        // sit in the stream's buffer.
        std::fclose(file);
    }
    std::string run;
    // For JPEG, full quality and 1x1 sampling keep the colour at full resolution, so it does not
    // bleed across the block edges. The result is still lossy, which is why the test allows it a
    // wider tolerance.
    if (command == "cwebp")
        run = "cwebp -quiet -lossless " + in + " -o " + out;
    else if (command == "cjpeg")
        run = "cjpeg -quality 100 -sample 1x1 " + in + " > " + out;
    else
        run = "pnmtopng " + in + " > " + out + " 2>/dev/null";
    std::string bytes;
    // An encoder that is missing or fails gives a non-zero status and an empty result, which the
    // callers that assert on it report as a failure.
    if (std::system(run.c_str()) == 0)
        if (FILE* file = std::fopen(out.c_str(), "rb")) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
            std::fclose(file);
        }
    // rmdir removes only an empty directory, so both files go first. Removing an output that was
    // never written does no harm.
    std::remove(in.c_str());
    std::remove(out.c_str());
    rmdir(dir);
    return bytes;
}

}  // namespace

// Bytes of each format decode into a picture that draws at its position.
TEST_F(LuaGraphics, PicturesFromMemoryDrawTheirPixels) {
    UseRenderer(kSurfaceWidth, kSurfaceHeight);
    const struct {
        const char* loader;
        const char* encoder;
        int tolerance;
    } cases[] = {{"loadMemoryPNG", "pnmtopng", 1}, {"loadMemoryWEBP", "cwebp", 1}, {"loadMemoryJPG", "cjpeg", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loader);
        const std::string bytes = Encoded(c.encoder);
        ASSERT_FALSE(bytes.empty());
        // Pushed with its length because encoded pictures contain zero bytes.
        lua_pushlstring(L, bytes.data(), bytes.size());
        lua_setglobal(L, "bytes");
        renderer->BeginScene(true, 0);
        Run(std::string("s = graphics.") + c.loader + "(bytes)\ns.position = {x = 20, y = 10}\ngraphics.drawSprite(s)");
        EXPECT_EQ(Eval("s.width .. 'x' .. s.height"), "12.0x12.0");
        // The blocks start at 20, 24 and 28, and the samples are taken at 22, 26 and 30, away from
        // the edges where neighbouring colours could mix.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                EXPECT_TRUE(Near(PixelAt(21 + 4 * column + 1, 11 + 4 * row + 1, kSurfaceHeight), Block(column, row),
                                 c.tolerance))
                    << column << "," << row;
        EXPECT_TRUE(Near(PixelAt(19, 15, kSurfaceHeight), {0, 0, 0, 0}));
    }
    // Bytes that do not decode give an empty sprite that draws nothing.
    renderer->BeginScene(true, 0);
    Run("e = graphics.loadMemoryPNG('not a picture')\ne.position = {x = 0, y = 0}\ngraphics.drawSprite(e)\n"
        "j = graphics.loadMemoryJPG('')\ngraphics.drawSprite(j)");
    EXPECT_EQ(Eval("e.width"), "0.0");
    EXPECT_TRUE(Near(PixelAt(2, 2, kSurfaceHeight), {0, 0, 0, 0}));
    // A missing file answers nil, whereas the memory loaders answer an empty sprite; a script has
    // to test for the two in different ways.
    EXPECT_EQ(Eval("graphics.loadFromFile('qulpath:pictures/none.png')"), "nil");
}

// Corners keep their size, edges stretch one way, the centre both.
TEST_F(LuaGraphics, NineRectSpritesDrawNinePieces) {
    UseRenderer(kSurfaceWidth, kSurfaceHeight);
    const std::string bytes = Encoded("pnmtopng");
    ASSERT_FALSE(bytes.empty());
    lua_pushlstring(L, bytes.data(), bytes.size());
    lua_setglobal(L, "bytes");
    renderer->BeginScene(true, 0);
    Run("s = graphics.loadMemoryPNG(bytes)\n"
        "graphics.drawSpriteWithNineRect(s, {x = 2, y = 2, width = 30, height = 20}, "
        "{x = 4, y = 4, width = 4, height = 4})");
    // Columns [2, 6), [6, 28), [28, 32); rows [2, 6), [6, 18), [18, 22).
    const int xs[3][2] = {{2, 5}, {7, 26}, {28, 31}}, ys[3][2] = {{2, 5}, {7, 16}, {18, 21}};
    // The borders are 4 wide, so the middle runs from 2 + 4 = 6 to 2 + 30 - 4 = 28. Corners are
    // sampled up to their last pixel, while the stretched pieces are sampled one pixel in from the
    // seams, where a neighbour's colour could show.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            for (int x : xs[column])
                for (int y : ys[row])
                    EXPECT_TRUE(Near(PixelAt(x, y, kSurfaceHeight), Block(column, row))) << x << "," << y;
    EXPECT_TRUE(Near(PixelAt(32, 10, kSurfaceHeight), {0, 0, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(10, 22, kSurfaceHeight), {0, 0, 0, 0}));

    // Narrower than both borders: no middle column, the right one starts
    // after the left border and ends at the destination's edge.
    renderer->BeginScene(true, 0);
    // The borders need 4 + 4 = 8 columns and only 6 are there. The left piece keeps 40 to 43, the
    // right one gets 44 and 45, and 46 is outside.
    Run("graphics.drawSpriteWithNineRect(s, {x = 40, y = 30, width = 6, height = 12}, "
        "{x = 4, y = 4, width = 4, height = 4})");
    EXPECT_TRUE(Near(PixelAt(41, 31, kSurfaceHeight), Block(0, 0)));
    EXPECT_TRUE(Near(PixelAt(44, 31, kSurfaceHeight), Block(2, 0)));
    EXPECT_TRUE(Near(PixelAt(45, 31, kSurfaceHeight), Block(2, 0)));
    EXPECT_TRUE(Near(PixelAt(46, 31, kSurfaceHeight), {0, 0, 0, 0}));

    // Each rectangle is checked on its own and must be complete: here only the height is missing,
    // below the second rectangle is empty.
    EXPECT_TRUE(Fails("graphics.drawSpriteWithNineRect(s, {x = 1, y = 1, width = 2}, {x=1, y=1, width=1, height=1})",
                      "destRect invalid"));
    EXPECT_TRUE(
        Fails("graphics.drawSpriteWithNineRect(s, {x = 1, y = 1, width = 2, height = 2}, {})", "ninerect invalid"));
    EXPECT_TRUE(Fails("graphics.drawSprite(graphics)", "invalid object"));
}

TEST_F(LuaGraphics, SpritePropertiesReadBackAsWritten) {
    // Nothing is drawn in this half, so the properties work on an empty sprite and without a
    // renderer.
    Run("s = graphics.loadMemoryPNG('')\nn = s:new()");
    EXPECT_EQ(Eval("n.scaleX .. ' ' .. n.scaleY .. ' ' .. n.rotation .. ' ' .. n.shaderSet"), "1.0 1.0 0.0 0");
    EXPECT_EQ(Eval("n.rotationCenter.x .. ' ' .. n.rotationCenter.y"), "-1 -1");
    // scale sets both axes. A table for rotationCenter replaces the whole point, so the missing y
    // becomes 0 and does not stay at -1. Writes to path and to unknown keys raise no error but
    // read back as nil.
    Run("n.scale = 2\nn.rotation = 0.5\nn.shaderSet = 3\nn.rotationCenter = {x = 4}\nn.path = 'a.png'\n"
        "n.position = {x = 7, y = 9}\nn.unknown = 1");
    EXPECT_EQ(Eval("n.scaleX .. ' ' .. n.scaleY .. ' ' .. n.scale"), "2.0 2.0 2.0");
    EXPECT_EQ(Eval("n.rotationCenter.x .. ' ' .. n.rotationCenter.y"), "4 0");
    EXPECT_EQ(Eval("n.position.x .. ' ' .. n.position.y"), "7 9");
    EXPECT_EQ(Eval("n.path"), "nil");
    EXPECT_EQ(Eval("n.unknown"), "nil");
    EXPECT_EQ(Eval("select('#', n())"), "0");
    // A program number past the list draws without a program.
    UseRenderer(kSurfaceWidth, kSurfaceHeight);
    const std::string bytes = Encoded("pnmtopng");
    lua_pushlstring(L, bytes.data(), bytes.size());
    lua_setglobal(L, "bytes");
    renderer->BeginScene(true, 0);
    // No program is registered, so number 3 is past the end. At scale 2 the picture is 24 pixels
    // wide and its last block covers 16 to 23, which contains the sample at 22.
    Run("p = graphics.loadMemoryPNG(bytes)\np.shaderSet = 3\np.scale = 2\ngraphics.drawSprite(p)");
    EXPECT_TRUE(Near(PixelAt(22, 22, kSurfaceHeight), Block(2, 2)));
    EXPECT_TRUE(Near(PixelAt(1, 1, kSurfaceHeight), Block(0, 0)));
}

// A script draws into its own target, then draws that target back over the
// layer with its own program, buffers and attribute layout.
TEST_F(LuaGraphics, ARenderTargetDrawnBackGivesItsPixels) {
    UseRenderer(kSurfaceWidth, kSurfaceHeight);
    TShader* program = device->CreateShader();
    // The vertex program uses no projection: the quad's corners are already in clip space, and
    // position * 0.5 + 0.5 turns -1 to 1 into texture coordinates 0 to 1.
    ASSERT_TRUE(
        program->CreateRuntime("uniform sampler2D _t_source;\nvarying vec2 uv;\n"
                               "void main() { gl_FragColor = texture2D(_t_source, uv); }\n",
                               "attribute vec2 position;\nvarying vec2 uv;\n"
                               "void main() { uv = position * 0.5 + 0.5; gl_Position = vec4(position, 0.0, 1.0); }\n",
                               nullptr, nullptr));
    renderer->scriptShaders.push_back(program);
    renderer->BeginScene(true, 0);
    // The box covers the left half of the projection, so of the target.
    Run("target = graphics.createFramebuffer(8, 8)\ntarget:bind()\ngraphics.clear(0, 1, 0, 1)\n"
        "graphics.drawBox(0, 0, 32, 48, 0x0000ff)\ngraphics.bindFramebuffer()\n"
        "graphics.shaderUniform(1, '_t_source', target)\n"
        // Clamped to the edge texels: the default border is transparent.
        "graphics.shaderAddressHandling(1, '_t_source', 1)\n"
        "quad = graphics.createBuffer(false, 32)\nquad:update({-1, -1, 1, -1, 1, 1, -1, 1})\n"
        "corners = graphics.createIndexBuffer(false, 24)\ncorners:update({0, 1, 2, 0, 2, 3})\n"
        "graphics.shaderUse(1)\nquad:bind()\ncorners:bind()\n"
        "graphics.setupOffsets(graphics.shaderAttrib(1, 'position'), 2, 8, 0)\n"
        "graphics.transferMode(2, 1, 0, 0)\ngraphics.drawIndexed(0, 6)");
    // The 8 texels of the target are spread over 64 pixels, 8 pixels each, so the centres beside
    // the colour edge lie at 28 and 36. Linear filtering mixes red and green only between those
    // two, and the samples at 27 and 36 are just outside.
    for (int y : {0, 20, 47}) {
        for (int x : {0, 20, 27}) EXPECT_TRUE(Near(PixelAt(x, y, kSurfaceHeight), {255, 0, 0, 255})) << x << "," << y;
        for (int x : {36, 50, 63}) EXPECT_TRUE(Near(PixelAt(x, y, kSurfaceHeight), {0, 255, 0, 255})) << x << "," << y;
    }
    // Another value than a render target for a sampler is refused.
    EXPECT_TRUE(Fails("graphics.shaderUniform(1, '_t_source', quad)", "invalid object"));
    Run("target = nil\nquad = nil\ncorners = nil\ncollectgarbage()");
}

TEST_F(LuaGraphics, ClipboardAndAspectRatio) {
    // The clipboard is written like a field but read by calling it.
    Run("graphics.clipboard = 'from a script'");
    EXPECT_EQ(Eval("graphics.clipboard()"), "from a script");

    UseRenderer(32, 24);
    // Clears older window events, so the one taken from the queue below can only come from the
    // call in between.
    SDL_FlushEvent(SDL_WINDOWEVENT);
    Run("graphics.unlockAspectRatio()");
    EXPECT_TRUE(renderer->widescreenUnlocked);
    // A size-changed event has the viewport recomputed.
    SDL_Event event{};
    // SDL_GETEVENT takes the event out of the queue, and the result 1 says that there was one.
    ASSERT_EQ(SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT), 1);
    EXPECT_EQ(event.window.event, SDL_WINDOWEVENT_SIZE_CHANGED);
    Run("graphics.lockAspectRatio()");
    EXPECT_FALSE(renderer->widescreenUnlocked);
    SDL_FlushEvent(SDL_WINDOWEVENT);
    EXPECT_EQ(Eval("graphics.isUpsideDown()"), device->upsideDown ? "true" : "false");
}

// A program with a draw callback hands each sprite quad to the script, which
// draws it itself: here with its own program, which samples the sprite's
// page on unit 1 (bound by bindCurrentTexture) with red and blue swapped.
TEST_F(LuaGraphics, DrawCallbacksDrawTheirSpritesThemselves) {
    UseRenderer(kSurfaceWidth, kSurfaceHeight);
    TShader* program = device->CreateShader();
    ASSERT_TRUE(program->CreateRuntime(
        "uniform sampler2D picture;\nvarying vec2 v;\nvoid main() { gl_FragColor = texture2D(picture, v).bgra; }\n",
        "attribute vec2 position;\nattribute vec2 uv;\nuniform mat4 mvp_mat;\nvarying vec2 v;\n"
        "void main() { v = uv; gl_Position = mvp_mat * vec4(position, 0.0, 1.0); }\n",
        nullptr, nullptr));
    renderer->scriptShaders.push_back(program);
    const std::string bytes = Encoded("pnmtopng");
    ASSERT_FALSE(bytes.empty());
    lua_pushlstring(L, bytes.data(), bytes.size());
    lua_setglobal(L, "bytes");
    // The script gets four vertices of four floats, x, y, u and v: 16 bytes each and 64 for the
    // quad, with uv starting at byte 8. Elements 9 and 10 are therefore the position of the third
    // vertex, the corner opposite the first. The function may name quad and corners before they
    // are created, because Lua looks globals up when it runs.
    Run("calls = 0\n"
        "function drawQuad(v, w, h)\n"
        "  calls = calls + 1\n  size = w .. 'x' .. h\n  corner = v[1] .. ',' .. v[2] .. ',' .. v[9] .. ',' .. v[10]\n"
        "  quad:update(v)\n  graphics.shaderUse(1)\n  graphics.shaderUniform(1, '_i_picture', 1)\n"
        "  graphics.bindCurrentTexture(1)\n  quad:bind()\n  corners:bind()\n"
        "  graphics.setupOffsets(graphics.shaderAttrib(1, 'position'), 2, 16, 0)\n"
        "  graphics.setupOffsets(graphics.shaderAttrib(1, 'uv'), 2, 16, 8)\n"
        "  graphics.drawIndexed(0, 6)\n"
        "end\n"
        "quad = graphics.createBuffer(true, 64)\ncorners = graphics.createIndexBuffer(false, 24)\n"
        "corners:update({0, 1, 2, 0, 2, 3})\ngraphics.shaderDrawCallback(1, 'drawQuad')\n"
        "s = graphics.loadMemoryPNG(bytes)\ns.position = {x = 20, y = 10}\ns.shaderSet = 1\n"
        // Outside a callback there is no texture to bind.
        "graphics.bindCurrentTexture(1)");
    renderer->BeginScene(true, 0);
    Run("graphics.drawSprite(s)");
    EXPECT_EQ(Eval("calls"), "1");
    // The sprite is placed at 20, 10 and is 12 by 12, so the opposite corner is at 32, 22.
    EXPECT_EQ(Eval("corner"), "20.0,10.0,32.0,22.0");
    ASSERT_FALSE(renderer->GetTextureAtlas().empty());
    const TPageTexture& page = *renderer->GetTextureAtlas()[0]->texture;
    // The size handed to the callback is that of the whole atlas page the sprite lies on, not the
    // 12 by 12 of the picture.
    EXPECT_EQ(Eval("size"), std::to_string(page.texture->width) + "x" + std::to_string(page.texture->height));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            // Red and blue come out exchanged, which only the script's program does. Had the
            // renderer drawn the sprite itself, the colours would be the plain ones.
            const RGBA block = Block(column, row);
            EXPECT_TRUE(
                Near(PixelAt(21 + 4 * column + 1, 11 + 4 * row + 1, kSurfaceHeight), {block.b, block.g, block.r, 255}))
                << column << "," << row;
        }

    // A callback that fails is reported once; the renderer does not draw the
    // sprite in its place, and the frame goes on.
    Run("function drawQuad() error('quad failed') end");
    // Several frames, because a single one could not show that the report is not repeated. The
    // sprite's pixel stays empty, and the box drawn after it in the same script still appears.
    for (int frame = 0; frame < 3; ++frame) {
        renderer->BeginScene(true, 0);
        Run("graphics.drawSprite(s)\ngraphics.drawBox(0, 0, 4, 4, 0x00ff00)");
        EXPECT_TRUE(Near(PixelAt(22, 12, kSurfaceHeight), {0, 0, 0, 0}));
        EXPECT_TRUE(Near(PixelAt(1, 1, kSurfaceHeight), {0, 255, 0, 255}));
    }
    EXPECT_EQ(Occurrences(fLog.Text(), "Failed to execute hook function 'drawQuad'"), 1u) << fLog.Text();
    Run("s = nil\nquad = nil\ncorners = nil\ncollectgarbage()");
}

// The object callback gets the entity's object; the light-map function gets
// the colour's bytes lowest first and its three answers make the colour.
TEST_F(LuaGraphics, ObjectAndLightMapCallbacksCallTheirFunctions) {
    UseRenderer(32, 24);
    TShader* program = device->CreateShader();
    ASSERT_TRUE(program->CreateRuntime(kFragment, kVertex, nullptr, nullptr));
    renderer->scriptShaders.push_back(program);
    Run("seen = 0\nfunction onObject(o) if o == game then seen = seen + 1 end end\n"
        "function light(o, a, b, c) lit = (o == game) return c, b, 0.5 end");
    const TQulObjRef game = fDataSet->GetGameObject();
    // The program has no callback name yet, so the call does nothing and seen stays 0.
    RunShaderObjectCallback(program, game);
    EXPECT_EQ(Eval("seen"), "0");
    // Number 7 is past the end of the list and is ignored without an error.
    Run("graphics.shaderCallback(1, 'onObject')\ngraphics.shaderCallback(7, 'elsewhere')");
    RunShaderObjectCallback(program, game);
    EXPECT_EQ(Eval("seen"), "1");

    const float in[3] = {0.25f, 0.5f, 1.0f};
    float out[3] = {};
    // a, b and c arrive as 0.25, 0.5 and 1.0. The function returns c, b and 0.5, so the new colour
    // is 1.0, 0.5, 0.5, which also shows that the order is kept.
    ASSERT_TRUE(RunLightMapCallback("light", game, in, out));
    EXPECT_EQ(Eval("lit"), "true");
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    EXPECT_FLOAT_EQ(out[2], 0.5f);
    // A function that answers no numbers leaves the colour to the map.
    Run("function light() return 'x' end");
    EXPECT_FALSE(RunLightMapCallback("light", game, in, out));
}

namespace {

// The graphics table over a game with one DejaVu font in the player's font
// manager.
class LuaGraphicsFonts : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (HasFatalFailure()) return;
        MakeRenderer(kSurfaceWidth, kSurfaceHeight);
        SetRenderer(renderer.get());
        // With the fallback off, glyphs come only from the font named below and not from whatever
        // else the machine has installed. The setting is static and outlives the fixture, so
        // TearDown turns it on again.
        TFreetypeFont::SetSystemFallback(false);
        fGame = std::make_unique<TQuillmoranGame>();
        ASSERT_TRUE(TLuaHost::Create(fGame.get(), L"", L""));
        L = TLuaHost::GetState();
        RegisterGraphicsBindings(L);
        StartFontService(fControl);
        // The reference is emptied first because CreateObject fills it with the new object.
        fFont.Reset();
        fGame->CreateObject(fFont, eFonts, fGame->GetGameObject(), NameId::GameFontLinks, false);
        fFont.SetName(TCountedString("Story"));
        fFont.SetBool(NameId::FontTrueTypeFont, true);
        fFont.SetPath(NameId::FontTrueTypeFontPath, L"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        fFont.SetFloat(NameId::FontSize, 16);
        fFont.SetInt(NameId::FontColor, 0x0000ff);
        fFont.SetBool(NameId::FontAutoLineBreak, true);
        fFont.SetInt(NameId::FontLineWidth, 80);
        // The font manager is built from the game's font objects, so this has to come after the
        // service is started and after all properties are set.
        BuildGameFonts(*fGame);
        PushQulObjectRef(L, fFont);
        lua_setglobal(L, "story");
    }
    void TearDown() override {
        // The font reference points into the game, so it is released before the game; the Lua
        // state, which holds the font as a global, is destroyed before it too.
        fFont.Reset();
        StopFontService();
        SetRenderer(nullptr);
        ResetGraphicsBindings();
        TLuaHost::Destroy();
        fGame.reset();
        TFreetypeFont::SetSystemFallback(true);
        RendererTest::TearDown();
    }
    std::string Eval(const std::string& expression) { return testlua::EvalToString(L, expression); }
    void Run(const std::string& code) { ASSERT_TRUE(TLuaHost::RunString(code, "=test")) << code; }

    // A member and not a local of SetUp, so that it lives until StopFontService has run.
    TGameControl fControl;
    std::unique_ptr<TQuillmoranGame> fGame;
    TQulObjRef fFont;
    lua_State* L = nullptr;
};

}  // namespace

// Measures and line breaks agree with the font manager's own layout; the
// text draws where the manager draws it; without a font they are empty.
TEST_F(LuaGraphicsFonts, MeasuresBreaksAndDrawsAsTheEngineDoes) {
    // Without a current font the functions raise no error: sizes are zero and the colour is white.
    EXPECT_EQ(Eval("graphics.fontLineHeight()"), "0");
    EXPECT_EQ(Eval("graphics.fontDimension('Hello').x"), "0.0");
    EXPECT_EQ(Eval("table.concat({graphics.fontColor()}, ',')"), "1.0,1.0,1.0");
    Run("graphics.font = story");
    TFontManager& fonts = *GetGameFontManager();
    ASSERT_NE(fonts.GetCurrentFont(), nullptr);
    // The expected values are asked from the font manager, because exact glyph sizes depend on the
    // font file and the FreeType library of the machine.
    EXPECT_EQ(Eval("graphics.fontLineHeight()"), std::to_string(fonts.GetLineHeight()));
    const std::wstring text = L"The quick brown fox jumps over the lazy dog";
    int32_t width = 0, height = 0;
    fonts.MeasureText(text, width, height);
    // The text has to be wider than the line width of 80 set in SetUp, otherwise there would be
    // nothing to break.
    EXPECT_GT(width, 80);
    EXPECT_EQ(Eval("graphics.fontDimension('The quick brown fox jumps over the lazy dog').x"),
              std::to_string(width) + ".0");
    EXPECT_EQ(Eval("graphics.fontDimension('The quick brown fox jumps over the lazy dog').y"),
              std::to_string(height) + ".0");
    std::vector<std::wstring> lines;
    fonts.WrapText(text, lines, false);
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (const std::wstring& line : lines) joined += (joined.empty() ? "" : "|") + ToUTF8(line);
    EXPECT_EQ(Eval("table.concat(graphics.performLinebreaks('The quick brown fox jumps over the lazy dog'), '|')"),
              joined);
    // The lowest byte of the font's colour word is red.
    EXPECT_EQ(Eval("table.concat({graphics.fontColor()}, ',')"), "1.0,0.0,0.0");

    // Draws into a fresh layer and reads back its top 40 rows. Texts may wait in a queue until
    // DrawQueuedTexts runs, and the layer is bound again afterwards because the pixels are read
    // from whatever target is bound.
    auto frame = [&](const std::function<void()>& draw) {
        renderer->BeginScene(true, 0);
        draw();
        DrawQueuedTexts();
        renderer->GetLayerTarget()->Bind();
        std::vector<RGBA> pixels;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 64; ++x) pixels.push_back(PixelAt(x, y, kSurfaceHeight));
        return pixels;
    };
    const std::vector<RGBA> ours = frame([&] { Run("graphics.drawFont('Hi there', 4, 6, 1, 0)"); });
    const std::vector<RGBA> engine = frame([&] {
        TMatrix3 identity;
        identity.SetIdentity();
        fonts.DrawText(identity, L"Hi there", 0, TPoint(4, 6), 1, false);
    });
    int lit = 0, differing = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        // The font is red, so its glyphs show in the red channel. Counting lit pixels rules out
        // that two empty frames pass as equal.
        lit += ours[i].r > 128;
        differing += !Near(ours[i], engine[i]);
    }
    EXPECT_GT(lit, 20);
    EXPECT_EQ(differing, 0);
    // A text object without a running text draws nothing.
    Run("graphics.drawTextObject(story, 1, 2)");
    // This fixture has no Fails helper, so the error message stays on the Lua stack until it has
    // been checked and popped.
    ASSERT_NE(luaL_dostring(L, "graphics.drawFont(story, 1, 2)"), LUA_OK);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("bad argument #1"), std::string::npos);
    lua_pop(L, 1);
}
