/*
 * Builds real OpenGL programs on the fixture's device and then asks the driver itself what became
 * of them. Sources go either straight to CreateRuntime or through Entry and Container to Compile
 * and Load, with Bundle packing the container once more. ProgramOf, UniformInt and
 * Texture2DParameter look past the TShader interface at the context's own state. Textures given to
 * a shader are checked after Apply, which binds them to units. The picture factory and
 * FakePicture's static members are shared by the whole process, so the test that sets them also
 * resets them.
 */
#include <GL/glew.h>
#include <zlib.h>

#include <fstream>

#include "GLTestSupport.h"
#include "base/FileTestSupport.h"
#include "base/Hash.h"
#include "graphicslib/SamplerPicture.h"
#include "graphicslib/ShaderContainer.h"

namespace {

using ShaderGL = GLTest;

// Writes v_pos, which kTwoSamplers reads. The two must agree on its name and type or the pair does
// not link.
const char* kVertex = "//gl_100\n"
                      "attribute vec2 position;\n"
                      "uniform mat4 mvp_mat;\n"
                      "varying vec2 v_pos;\n"
                      "void main() { v_pos = position; gl_Position = mvp_mat * vec4(position, 0.0, 1.0); }\n";
// Both samplers go into the colour. A linker may drop a uniform without effect, and its location
// would then be -1.
const char* kTwoSamplers = "//gl_100\n"
                           "uniform sampler2D first;\n"
                           "uniform sampler2D second;\n"
                           "varying vec2 v_pos;\n"
                           "void main() { gl_FragColor = texture2D(first, v_pos) + texture2D(second, v_pos); }\n";

// Lengths count bytes and the layout runs straight into the code length. For the vertex entry of
// Container the text starts "glsl;vs;22;position;2;4;POSITION;", followed by the length of the
// code.
std::string Entry(const std::string& variant, const std::string& stage, const std::string& layout,
                  const std::string& code) {
    return variant + ";" + stage + ";" + std::to_string(layout.size()) + ";" + layout + std::to_string(code.size()) +
           ";" + code;
}

// The fragment entry has an empty layout, as vertex inputs belong to the vertex stage alone.
std::string Container(const char* vertex, const char* fragment) {
    return "QMBIN\n" + Entry("glsl", "vs", "position;2;4;POSITION;", vertex) + Entry("glsl", "ps", "", fragment);
}

// Takes the declared length from the container, so the result is a bundle that unpacks.
std::string Bundle(const std::string& container) {
    uLongf packedLength = compressBound(container.size());
    std::vector<unsigned char> packed(packedLength);
    compress(packed.data(), &packedLength, reinterpret_cast<const Bytef*>(container.data()), container.size());
    std::string body;
    for (int i = 0; i < 4; ++i) body += static_cast<char>((container.size() >> (8 * i)) & 0xFF);
    body.append(reinterpret_cast<const char*>(packed.data()), packedLength);
    return "QMCBIN" + Base64Encode(body.data(), static_cast<int32_t>(body.size()));
}

// The cast is unchecked and holds only for shaders made by the OpenGL device. The shader keeps
// ownership of the program, so the number is good only while the shader lives.
GLuint ProgramOf(const TShader& shader) { return static_cast<const GLShader&>(shader).program; }

GLint UniformInt(const TShader& shader, const char* name) {
    // Stays -1 if the program has no such uniform, because a failed query writes nothing. No
    // sampler unit is negative, so the two cannot be confused.
    GLint value = -1;
    glGetUniformiv(ProgramOf(shader), glGetUniformLocation(ProgramOf(shader), name), &value);
    return value;
}

// Asks the context directly, leaving the active unit as it was.
GLint Texture2DParameter(int unit, GLenum name) {
    GLint active = 0, value = -1;
    // Returns the full enum, for example GL_TEXTURE2 and not 2, which is why it goes back to
    // glActiveTexture below without GL_TEXTURE0 added.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GL_TEXTURE0 + unit);
    // The binding is state of the active unit, while filters and wrap modes belong to the texture
    // bound there, so they need different queries.
    if (name == GL_TEXTURE_BINDING_2D)
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    else
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    glActiveTexture(active);
    return value;
}

// No texels are uploaded: the tests compare only the texture's name and parameters. The caller
// owns the texture and must keep it alive while a shader may still bind it.
std::unique_ptr<TTexture> SmallTexture(TGraphicsSubSystem& device) {
    std::unique_ptr<TTexture> texture(device.CreateTexture());
    texture->Create({.width = 2, .height = 2});
    return texture;
}

TEST_F(ShaderGL, ProgramsFromTextBundleFileAndTable) {
    const std::string container = Container(kVertex, kTwoSamplers);
    std::unique_ptr<TShader> fromText(device->CreateShader());
    EXPECT_TRUE(fromText->Compile(container, "text"));
    EXPECT_TRUE(fromText->IsValid());

    std::unique_ptr<TShader> fromBundle(device->CreateShader());
    // Compile receives the container's text, so a bundle has to be unpacked first.
    EXPECT_TRUE(fromBundle->Compile(UnpackShaderBundle(Bundle(container)), "memory-file"));

    ScopedTempDir folder;
    const std::string path = folder.OS("shader.bin");
    WriteBytes(path, container);
    std::unique_ptr<TShader> fromFile(device->CreateShader());
    // Load takes a path here and the name of a built-in program below.
    EXPECT_TRUE(fromFile->Load(path.c_str()));

    for (const std::string& name : BuiltInShaderNames()) {
        std::unique_ptr<TShader> builtIn(device->CreateShader());
        EXPECT_TRUE(builtIn->Load(name.c_str())) << name;
    }

    GLLogCapture log;
    std::unique_ptr<TShader> missing(device->CreateShader());
    EXPECT_FALSE(missing->Load("no-such-shader.bin"));
    EXPECT_FALSE(missing->IsValid());
    // Neither stage can be read, yet the failure is reported once.
    EXPECT_EQ(log.Count("Shader Binary doesnt exist no-such-shader.bin"), 1);
}

TEST_F(ShaderGL, ContainerWithoutBothGlslStagesFails) {
    // In the first text both stages are absent, in the second only the fragment stage. Either way
    // one message is expected, so a build must not report each absent stage for itself.
    const std::string hlslOnly =
        "QMBIN\n" + Entry("hlsl4", "vs", "##size;0;", "x\n") + Entry("hlsl4", "ps", "#", "y\n");
    const std::string vertexOnly = "QMBIN\n" + Entry("glsl", "vs", "", kVertex);
    for (const std::string& text : {hlslOnly, vertexOnly}) {
        GLLogCapture log;
        std::unique_ptr<TShader> shader(device->CreateShader());
        EXPECT_FALSE(shader->Compile(text, "prog"));
        EXPECT_FALSE(shader->IsValid());
        EXPECT_EQ(log.Count("Shader Binary doesnt contain glsl prog"), 1);
    }
}

// A program that does not compile or link is invalid, and its driver log
// reaches the log at error level.
TEST_F(ShaderGL, BuildErrorsLeaveTheProgramInvalid) {
    struct Case {
        const char* what;
        const char* vertex;
        const char* fragment;
        const char* message;
    };
    // In the link case each stage compiles by itself. The fragment shader reads a varying that the
    // vertex shader never declares, which shows only when the two are joined.
    const Case cases[] = {
        {"fragment", kVertex, "void main() { gl_FragColor = vec4(1.0) + undefinedThing; }",
         "Compiling the fragment shader failed"},
        {"vertex", "void main() { gl_Position = nope; }", kTwoSamplers, "Compiling the vertex shader failed"},
        {"link", kVertex, "varying vec3 neverWritten;\nvoid main() { gl_FragColor = vec4(neverWritten, 1.0); }",
         "Linking the shader program failed"},
    };
    for (const Case& c : cases) {
        GLLogCapture log;
        std::unique_ptr<TShader> shader(device->CreateShader());
        // The fragment source comes first and the vertex source second, then the geometry source
        // and the name of the output to capture. Both sources are plain strings, so the compiler
        // does not notice a swap.
        EXPECT_FALSE(shader->CreateRuntime(c.fragment, c.vertex, nullptr, nullptr)) << c.what;
        EXPECT_FALSE(shader->IsValid()) << c.what;
        EXPECT_EQ(log.Count(c.message), 1) << c.what;
        for (const std::string& line : log.Lines()) {
            if (line.find(c.message) != std::string::npos) {
                // A line barely longer than the message would mean that the driver's text was
                // lost; the 3 leaves room for punctuation.
                EXPECT_GT(line.size(), std::string(c.message).size() + 3) << "no driver log: " << line;
            }
        }
        // The same object builds once given sound sources.
        EXPECT_TRUE(shader->CreateRuntime(kTwoSamplers, kVertex, nullptr, nullptr)) << c.what;
    }

    GLLogCapture log;
    std::unique_ptr<TShader> shader(device->CreateShader());
    // The container itself is well formed, so reading succeeds and the build fails. The message
    // then carries the name given to Compile.
    EXPECT_FALSE(shader->Compile(Container(kVertex, "void main() { broken"), "broken.bin"));
    EXPECT_EQ(log.Count("Building shader program broken.bin failed"), 1);
}

TEST_F(ShaderGL, SecondBuildIsRefusedAndKeepsTheFirst) {
    std::unique_ptr<TShader> shader(device->CreateShader());
    ASSERT_TRUE(shader->CreateRuntime(kTwoSamplers, kVertex, nullptr, nullptr));
    GLuint first = ProgramOf(*shader);
    // Differs from a retry after a failed build, which is allowed: an object that already holds a
    // linked program refuses another and must not touch the one it has.
    EXPECT_FALSE(shader->CreateRuntime(kTwoSamplers, kVertex, nullptr, nullptr));
    EXPECT_EQ(ProgramOf(*shader), first);
    EXPECT_TRUE(shader->IsValid());
}

TEST_F(ShaderGL, RuntimeProgramsWithGeometryAndFeedback) {
    // Doubles a value and writes no gl_Position, since the result is meant to be captured, not
    // drawn.
    const char* vertex = "#version 150\nin float value;\nout float doubled;\nvoid main() { doubled = value * 2.0; }\n";
    std::unique_ptr<TShader> feedback(device->CreateShader());
    // Transform feedback needs no fragment stage. The output's name is passed with the sources
    // because OpenGL takes captured outputs into account at link time.
    EXPECT_TRUE(feedback->CreateRuntime(nullptr, vertex, nullptr, "doubled"));

    const char* passVertex = "#version 150\nin vec2 position;\nvoid main() { gl_Position = vec4(position, 0, 1); }\n";
    const char* geometry = "#version 150\nlayout(points) in;\nlayout(points, max_vertices = 1) out;\n"
                           "void main() { gl_Position = gl_in[0].gl_Position; EmitVertex(); EndPrimitive(); }\n";
    const char* fragment = "#version 150\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";
    std::unique_ptr<TShader> withGeometry(device->CreateShader());
    EXPECT_TRUE(withGeometry->CreateRuntime(fragment, passVertex, geometry, nullptr));
    // The vertex and fragment sources would link without the geometry stage as well, so success
    // alone would not show that it was used.
    EXPECT_NE(static_cast<GLShader*>(withGeometry.get())->geometryShader, 0u);
}

TEST_F(ShaderGL, MissingNamesAreLoggedOncePerProgram) {
    std::unique_ptr<TShader> program = LoadProgram("textured.bin");
    GLLogCapture log;
    EXPECT_EQ(program->GetUniformLocation("nope"), -1);
    EXPECT_EQ(program->GetUniformLocation("nope"), -1);
    // Setters look names up by the same route, so this third use of "nope" must add no line
    // either.
    program->SetFloat("nope", 1.0f);
    EXPECT_EQ(log.Count("no uniform nope in shader"), 1);
    EXPECT_EQ(program->GetAttribLocation("missing"), -1);
    EXPECT_EQ(program->GetAttribLocation("missing"), -1);
    // Attributes are reported separately from uniforms, but by the same rule of one line for each
    // name.
    EXPECT_EQ(log.Count("no attrib missing in shader"), 1);

    // Sampler names with the "_t_" prefix find the plain uniform.
    GLint texel = glGetUniformLocation(ProgramOf(*program), "texel");
    // If the plain name were not found, the comparison below would hold as -1 == -1 and prove
    // nothing.
    ASSERT_NE(texel, -1);
    EXPECT_EQ(program->GetUniformLocation("_t_texel"), texel);
    // Shorter than the prefix itself, so there is nothing to strip and the lookup just fails.
    EXPECT_EQ(program->GetUniformLocation("_t"), -1);
    EXPECT_GE(program->GetAttribLocation("position"), 0);

    // Another program reports its own missing names.
    std::unique_ptr<TShader> other = LoadProgram("color.bin");
    other->GetUniformLocation("nope");
    // The capture covers both programs: one line from the first and one from this one.
    EXPECT_EQ(log.Count("no uniform nope in shader"), 2);
}

// Matrices reach the program as stored, untransposed.
TEST_F(ShaderGL, UniformValuesArePassedAsGiven) {
    // Every uniform contributes to gl_Position, so the linker has no reason to remove one before
    // it is read back.
    const char* vertex =
        "attribute vec2 position;\nuniform mat4 bones[3];\nuniform mat3 m3;\nuniform vec3 v3;\nuniform vec2 v2;\n"
        "void main() { gl_Position = bones[0] * bones[1] * bones[2] * vec4(m3 * v3, 1.0) + vec4(v2, position); }\n";
    std::unique_ptr<TShader> shader(device->CreateShader());
    ASSERT_TRUE(shader->CreateRuntime("void main() { gl_FragColor = vec4(1.0); }", vertex, nullptr, nullptr));
    float bones[48];
    for (int i = 0; i < 48; ++i) bones[i] = float(i);
    TMatrix3 m3;
    for (int i = 0; i < 9; ++i) m3.m[i] = float(100 + i);
    // The count is in matrices, not floats: 3 matrices of 16 values use up the 48 floats.
    shader->SetMat4Array("bones", 3, bones);
    shader->SetMat3("m3", m3);
    shader->SetVec3("v3", 1, 2, 3);
    const float v2[2] = {4, 5};
    shader->SetVec2("v2", v2);

    GLuint program = ProgramOf(*shader);
    // Sized for a mat4, the largest value read here; the smaller ones fill only the front.
    float read[16];
    glGetUniformfv(program, glGetUniformLocation(program, "bones[2]"), read);
    // bones[2] starts at float 32, so its elements 1 and 4 are 33 and 36. A transposed upload
    // would swap them, as it would swap 101 and 103 in the mat3 below.
    EXPECT_EQ(read[1], 33.0f);
    EXPECT_EQ(read[4], 36.0f);
    glGetUniformfv(program, glGetUniformLocation(program, "m3"), read);
    EXPECT_EQ(read[1], 101.0f);
    EXPECT_EQ(read[3], 103.0f);
    glGetUniformfv(program, glGetUniformLocation(program, "v3"), read);
    EXPECT_EQ(read[2], 3.0f);
    glGetUniformfv(program, glGetUniformLocation(program, "v2"), read);
    EXPECT_EQ(read[1], 5.0f);
}

TEST_F(ShaderGL, ApplyBindsSamplersFromUnitTwo) {
    std::unique_ptr<TShader> shader(device->CreateShader());
    ASSERT_TRUE(shader->CreateRuntime(kTwoSamplers, kVertex, nullptr, nullptr));
    std::unique_ptr<TTexture> a = SmallTexture(*device), b = SmallTexture(*device), c = SmallTexture(*device);
    // glGetIntegerv reports bindings as GLint, so the texture's unsigned name is converted for the
    // comparison.
    auto name = [](const std::unique_ptr<TTexture>& t) { return GLint(static_cast<TTextureGL*>(t.get())->textureId); };

    shader->SetTexture("first", a.get());
    shader->SetTexture("second", b.get());
    shader->SetSamplerState("second", kWrapRepeat, 0, 0, 0, 0);
    shader->SetSamplerState("nope", kWrapRepeat, 0, 0, 0, 0);  // ignored
    shader->SetTexture("nope", c.get());                       // ignored
    shader->Apply();
    EXPECT_EQ(Texture2DParameter(2, GL_TEXTURE_BINDING_2D), name(a));
    EXPECT_EQ(Texture2DParameter(3, GL_TEXTURE_BINDING_2D), name(b));
    // A sampler uniform holds the number of its unit, not the name of the texture. Both this and
    // the binding must be right for the shader to sample the picture.
    EXPECT_EQ(UniformInt(*shader, "first"), 2);
    EXPECT_EQ(UniformInt(*shader, "second"), 3);
    // Read from the texture object itself, so the sampler state has to arrive there as texture
    // parameters.
    EXPECT_EQ(Texture2DParameter(3, GL_TEXTURE_WRAP_S), GL_REPEAT);
    // Without a state: linear filtering, border wrap, transparent black.
    EXPECT_EQ(Texture2DParameter(2, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_BORDER);
    EXPECT_EQ(Texture2DParameter(2, GL_TEXTURE_MAG_FILTER), GL_LINEAR);

    // A second texture for a sampler replaces the first in the same unit.
    shader->SetTexture("first", c.get());
    shader->Apply();
    EXPECT_EQ(Texture2DParameter(2, GL_TEXTURE_BINDING_2D), name(c));
    // Two entries remain: replacing "first" adds none, and neither do the calls for "nope".
    EXPECT_EQ(static_cast<GLShader*>(shader.get())->samplerPictures.size(), 2u);
}

// A picture holder standing in for the renderer's pictures.
struct FakePicture : TSamplerPicture {
    // Static because the factory hands its pictures to the shader and the test keeps no pointer to
    // them.
    static inline std::vector<std::wstring> loaded;
    // Borrowed from the test, which clears it before the framebuffer is destroyed.
    static inline TFramebuffer* target = nullptr;
    TTexture* texture = nullptr;
    void ReleaseSpriteHandle() override { texture = nullptr; }
    void CreateSpriteHandle(TTexture* t) override { texture = t; }
    void LoadFile(const std::wstring& path) override { loaded.push_back(path); }
    // A texture takes precedence over the shared target. With neither set, the source names
    // nothing to bind.
    BindSource GetBindSource() override {
        BindSource source;
        if (texture)
            source.texture = texture;
        else
            source.target = target;
        return source;
    }
};

TEST_F(ShaderGL, PicturesComeFromTheRegisteredFactory) {
    std::unique_ptr<TShader> shader(device->CreateShader());
    // The first half relies on no factory being registered, which is why the second half takes its
    // own out again.
    ASSERT_TRUE(shader->CreateRuntime(kTwoSamplers, kVertex, nullptr, nullptr));
    {
        GLLogCapture log;
        shader->SetTextureFile("first", "pictures/sky.png");
        EXPECT_EQ(log.Count("no picture loader is registered"), 1);
        shader->Apply();  // the unloaded picture binds nothing
    }

    std::unique_ptr<TFramebuffer> target(device->CreateFramebuffer());
    target->Create(false, false, false, 4, 4, false);
    FakePicture::target = target.get();
    FakePicture::loaded.clear();
    // Has to come before SetTextureFile, as the picture is made and its file loaded during that
    // call.
    SetSamplerPictureFactory([] { return new FakePicture(); });
    std::unique_ptr<TShader> other(device->CreateShader());
    ASSERT_TRUE(other->CreateRuntime(kTwoSamplers, kVertex, nullptr, nullptr));
    other->SetTextureFile("second", "pictures//sky.png");
    other->Apply();
    // A factory left in place would serve every later test in the process and change the first
    // half of this one on a repeated run.
    SetSamplerPictureFactory(nullptr);
    FakePicture::target = nullptr;

    ASSERT_EQ(FakePicture::loaded.size(), 1u);
    // The wide literal contains a single backslash: the doubled slash of the given path is reduced
    // to one separator.
    EXPECT_EQ(FakePicture::loaded[0], L"pictures\\sky.png");
    // The picture shows a render target: its colour image is bound.
    EXPECT_EQ(Texture2DParameter(2, GL_TEXTURE_BINDING_2D),
              GLint(static_cast<TFramebufferGL*>(target.get())->colorTexture));
    // Units go to the samplers that were given a picture, not to all those declared. "second" gets
    // unit 2 here, but 3 in the test where "first" is set too.
    EXPECT_EQ(UniformInt(*other, "second"), 2);
    // Moves the device off the framebuffer, which is destroyed when the test ends.
    device->BindBackBuffer();
}

TEST_F(ShaderGL, DeletedCurrentProgramIsNotTakenForANewOne) {
    // Each round destroys its shader at the end, and a driver may give the freed number to the
    // next program. A device that compared the number with a remembered one could then skip the
    // bind and leave the new program unused.
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<TShader> shader(device->CreateShader());
        ASSERT_TRUE(shader->CreateRuntime(kTwoSamplers, kVertex, nullptr, nullptr));
        shader->Use();
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        // Asks the context and not the device, whose own record could be out of date.
        EXPECT_EQ(GLuint(current), ProgramOf(*shader)) << i;
    }
}

}  // namespace
