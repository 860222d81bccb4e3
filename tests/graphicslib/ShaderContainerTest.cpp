/*
 * Checks the shader container parser against texts built on the spot, down to the log lines of a
 * failed read. Entry, SampleContainer and Bundle write the format by hand, so a change to the
 * format has to be made here as well. A container starts with "QMBIN\n" and holds entries that
 * carry the lengths of their own layout and code. A bundle is a container packed with zlib, headed
 * by its length and written as Base64 behind "QMCBIN". The tests climb from single tokens to
 * containers, bundles and the built-in programs.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "AllocationProbe.h"
#include "GLTestSupport.h"
#include "base/Hash.h"
#include "graphicslib/ShaderContainer.h"

namespace {

// No separator stands between the layout and the code length, so a reader has to count off the
// layout's characters. Entry("glsl", "ps", "", "ps code") gives "glsl;ps;0;7;ps code".
std::string Entry(const std::string& variant, const std::string& stage, const std::string& layout,
                  const std::string& code) {
    return variant + ";" + stage + ";" + std::to_string(layout.size()) + ";" + layout + std::to_string(code.size()) +
           ";" + code;
}

// Four fields for each input: name, components, bytes per component and semantic. The two inputs
// take 22 and 16 characters, so Entry writes a layout length of 38.
const std::string kTexturedInputs = "position;2;4;POSITION;uv;2;4;TEXCOORD;";
// The first '#' ends the inputs and opens the uniforms, each a name and an offset. The second '#'
// opens the closing record, whose number becomes constantSize, here 17.
const std::string kTexturedHlsl3Layout = kTexturedInputs + "#mvp_mat;0;_t_texel;0;depth;16;#size;17;";

// Compiled code of the Direct3D variants may hold any byte, ';' and NUL
// among them, and ends in a line feed that its length includes.
const std::string kBinaryCode = std::string("DXBC\0;;#\xFF\x01", 10) + "\n";

// The pssl entry has separators in its layout and NULs in its code. A reader on its way to the
// pixel entries must step over it by its lengths; a search for ';' or a stop at NUL would lose the
// place.
std::string SampleContainer() {
    return "QMBIN\n" + Entry("glsl", "vs", kTexturedInputs, "//gl_100\nvoid main(){}") +
           Entry("hlsl3", "vs", kTexturedHlsl3Layout, kBinaryCode) +
           Entry("pssl", "vs", "#;;;;", std::string("\0\0;", 3)) + Entry("glsl", "ps", "", "//gl_100\nps code") +
           Entry("hlsl3", "ps", "#color;0;#size;4;", kBinaryCode) +
           Entry("hlsl4", "ps", "#color;0;4;_t_texel;4;5;boneMatrices[0];8;count;72;6;#size;73;", kBinaryCode);
}

// The declared length is a parameter of its own, so that a test can state one that differs from
// the container's real size.
std::string Bundle(const std::string& container, uint32_t declaredLength) {
    uLongf packedLength = compressBound(container.size());
    std::vector<unsigned char> packed(packedLength);
    // packedLength goes in as the room available and comes back as the bytes written. Only that
    // many are appended below, not the whole buffer.
    EXPECT_EQ(
        compress(packed.data(), &packedLength, reinterpret_cast<const Bytef*>(container.data()), container.size()),
        Z_OK);
    std::string body;
    // Lowest byte first: a declared length of 300, which is 0x012C, becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i) body += static_cast<char>((declaredLength >> (8 * i)) & 0xFF);
    body.append(reinterpret_cast<const char*>(packed.data()), packedLength);
    return "QMCBIN" + Base64Encode(body.data(), static_cast<int32_t>(body.size()));
}

TEST(ShaderNumbers, ParseTokensAndFields) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // A number ends at ';' or at the end of the text, and one without digits is 0. In the last
    // case 'a' counts as 97 - 48 = 49, which makes 10 + 49 = 59.
    const Case cases[] = {
        {"38;rest", 38},
        {"-12;", -12},
        {"-;", 0},
        {"", 0},
        {";", 0},
        {"7", 7},
        // Every character counts as a digit, unchecked.
        {"1a;", 10 + ('a' - '0')},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseShaderInt(c.text), c.value) << c.text;

    const char* text = "glsl;vs;38;x";
    int32_t position = 0;
    EXPECT_EQ(NextShaderToken(text, position, ';'), "glsl");
    EXPECT_EQ(position, 5);
    EXPECT_EQ(NextShaderToken(text, position, ';'), "vs");
    // Reads "38;" from position 8 and leaves the position behind the separator, at 11, where the
    // next field starts.
    EXPECT_EQ(ReadShaderIntField(text, position), 38);
    EXPECT_EQ(position, 11);
    EXPECT_EQ(NextShaderToken(text, position, ';'), "x");  // runs to the end
    // The text is 12 characters long, but the position moves on to 13 as if a separator had
    // followed "x". The next call therefore starts beyond the end and must still return an empty
    // token.
    EXPECT_EQ(position, 13);
    EXPECT_EQ(NextShaderToken(text, position, ';'), "");
}

TEST(ShaderContainer, ReadsTheFirstEntryOfVariantAndStage) {
    const std::string text = SampleContainer();
    ShaderStageData out;
    // The same `out` serves three reads in this test, so each read must replace the results of the
    // one before it.
    ASSERT_TRUE(ReadShaderContainer(text, "textured.bin", "hlsl3", "vs", out));
    // The code holds NULs and separators, so equality here shows that it was taken by its length.
    EXPECT_EQ(out.code, kBinaryCode);
    ASSERT_EQ(out.attributes.size(), 2u);
    EXPECT_EQ(out.attributes[0].name, "position");
    EXPECT_EQ(out.attributes[0].components, 2);
    EXPECT_EQ(out.attributes[0].bytesPerComponent, 4);
    EXPECT_EQ(out.attributes[0].semantic, "POSITION");
    EXPECT_EQ(out.attributes[1].name, "uv");
    EXPECT_EQ(out.attributes[1].semantic, "TEXCOORD");
    ASSERT_EQ(out.uniforms.size(), 3u);
    EXPECT_EQ(out.uniforms[0].name, "mvp_mat");
    EXPECT_EQ(out.uniforms[1].name, "_t_texel");
    EXPECT_EQ(out.uniforms[2].name, "depth");
    EXPECT_EQ(out.uniforms[2].offset, 16);
    // After "16;" comes '#', not a digit, so there is no kind to read and it stays 0.
    EXPECT_EQ(out.uniforms[2].kind, 0);
    EXPECT_EQ(out.constantSize, 17);

    // A pixel entry with an empty layout clears what an earlier read left.
    ASSERT_TRUE(ReadShaderContainer(text, "textured.bin", "glsl", "ps", out));
    EXPECT_EQ(out.code, "//gl_100\nps code");
    EXPECT_TRUE(out.attributes.empty());
    EXPECT_TRUE(out.uniforms.empty());
    EXPECT_EQ(out.constantSize, 0);

    // Kinds follow the offset when a digit comes next; array elements keep
    // their brackets and carry none.
    ASSERT_TRUE(ReadShaderContainer(text, "textured.bin", "hlsl4", "ps", out));
    // "color;0;4;" is read as offset 0 and kind 4, because a digit follows the offset. After
    // "boneMatrices[0];8;" comes the 'c' of "count", so that uniform ends there with kind 0.
    ASSERT_EQ(out.uniforms.size(), 4u);
    EXPECT_EQ(out.uniforms[0].kind, 4);
    EXPECT_EQ(out.uniforms[1].name, "_t_texel");
    EXPECT_EQ(out.uniforms[1].offset, 4);
    EXPECT_EQ(out.uniforms[1].kind, 5);
    EXPECT_EQ(out.uniforms[2].name, "boneMatrices[0]");
    EXPECT_EQ(out.uniforms[2].offset, 8);
    EXPECT_EQ(out.uniforms[2].kind, 0);
    EXPECT_EQ(out.uniforms[3].kind, 6);
    EXPECT_EQ(out.constantSize, 73);
}

TEST(ShaderContainer, LayoutsWithoutParts) {
    struct Case {
        std::string layout;
        size_t inputs;
        size_t uniforms;
        int32_t constantSize;
    };
    // The numbers are inputs, uniforms and constant size. "##size;0;" has an empty uniform part
    // and a closing record; "#" has neither uniforms nor a record, and its size stays 0.
    const Case cases[] = {
        {"##size;0;", 0, 0, 0},    {"#", 0, 0, 0},
        {"#a;1;b;2;", 0, 2, 0},  // no closing record: the part ends with the layout
        {"x;1;4;COLOR;", 1, 0, 0}, {"x;1;4;COLOR;#a;3;", 1, 1, 0},
    };
    for (const Case& c : cases) {
        std::string text = "QMBIN\n" + Entry("hlsl4", "vs", c.layout, "code");
        ShaderStageData out;
        ASSERT_TRUE(ReadShaderContainer(text, "p", "hlsl4", "vs", out)) << c.layout;
        EXPECT_EQ(out.attributes.size(), c.inputs) << c.layout;
        EXPECT_EQ(out.uniforms.size(), c.uniforms) << c.layout;
        EXPECT_EQ(out.constantSize, c.constantSize) << c.layout;
        // The code is found even where the layout has no closing record, since the layout length
        // alone marks where the code length begins.
        EXPECT_EQ(out.code, "code");
    }
}

TEST(ShaderContainer, FailuresAreLoggedInOrder) {
    const std::string glslOnly =
        "QMBIN\n" + Entry("glsl", "vs", kTexturedInputs, "vs code") + Entry("glsl", "ps", "", "ps code");
    // A well-formed container that lacks the wanted entry gives three messages, from the
    // particular to the general. Foreign magic gives the last two, and text too short to hold the
    // magic only the last.
    const std::vector<std::string> notContained = {"Shader Binary doesnt contain hlsl4 prog",
                                                   "Shader Binary incompatible prog",
                                                   "Shader Binary doesnt exist prog"};
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> messages;
    };
    // The damaged cases ask for hlsl4 too, though most of them hold a glsl entry. An entry that is
    // merely being skipped must have its lengths checked as well: 400 bytes of code are declared
    // here where 5 remain.
    const Case cases[] = {
        {"empty", "", {"Shader Binary doesnt exist prog"}},
        {"short", "QMBI", {"Shader Binary doesnt exist prog"}},
        {"foreign magic",
         "QMBOX\nglsl;vs;0;0;",
         {"Shader Binary incompatible prog", "Shader Binary doesnt exist prog"}},
        {"magic only", "QMBIN\n", notContained},
        {"other variants only", glslOnly, notContained},
        {"code length past the end",
         "QMBIN\nglsl;ps;0;400;short",
         {"Shader Binary prog is damaged", "Shader Binary doesnt exist prog"}},
        {"negative layout length",
         "QMBIN\nglsl;ps;-5;3;abc",
         {"Shader Binary prog is damaged", "Shader Binary doesnt exist prog"}},
        {"header cut short", "QMBIN\nglsl;ps", {"Shader Binary prog is damaged", "Shader Binary doesnt exist prog"}},
        {"length field cut short",
         "QMBIN\nhlsl4;ps;2;##",
         {"Shader Binary prog is damaged", "Shader Binary doesnt exist prog"}},
    };
    for (const Case& c : cases) {
        GLLogCapture log;
        ShaderStageData out;
        // A failed read must not leave old code behind, or a caller could build a program from the
        // previous entry.
        out.code = "stale";
        EXPECT_FALSE(ReadShaderContainer(c.text, "prog", "hlsl4", "ps", out)) << c.what;
        EXPECT_TRUE(out.code.empty()) << c.what;
        std::vector<std::string> lines = log.Lines();
        // Stops the test on a different count, because the loop below uses the line's index for
        // c.messages as well.
        ASSERT_EQ(lines.size(), c.messages.size()) << c.what;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_NE(lines[i].find(c.messages[i]), std::string::npos) << c.what << ": " << lines[i];
    }

    // The same glsl-only container serves OpenGL.
    ShaderStageData out;
    EXPECT_TRUE(ReadShaderContainer(glslOnly, "prog", "glsl", "ps", out));
}

TEST(ShaderBundle, UnpacksWhatWasPacked) {
    const std::string container = SampleContainer();
    // The sample holds NUL bytes, so the round trip also shows that the container is not cut at
    // the first of them.
    EXPECT_EQ(UnpackShaderBundle(Bundle(container, static_cast<uint32_t>(container.size()))), container);
}

TEST(ShaderBundle, BadBundlesFailWithOneMessage) {
    const std::string container = SampleContainer();
    const uint32_t size = static_cast<uint32_t>(container.size());
    std::string truncated = Bundle(container, size);
    // Half of the Base64 text still decodes to a length and the start of a stream, but the stream
    // never reaches its end.
    truncated.resize(truncated.size() / 2);
    struct Case {
        const char* what;
        std::string text;
    };
    // The declared length must match exactly: one byte less or more fails. With "xx" in front the
    // marker is still found, so the text counts as a bundle, but its body then starts at the "IN"
    // of the marker and does not unpack.
    const Case cases[] = {
        {"declared length too short", Bundle(container, size - 1)},
        {"declared length too long", Bundle(container, size + 1)},
        {"stream cut short", truncated},
        {"not zlib", "QMCBIN" + Base64Encode("\x05\0\0\0hello", 9)},
        {"no length", "QMCBIN" + Base64Encode("ab", 2)},
        {"empty body", "QMCBIN"},
        // The body is always taken from the seventh character on.
        {"marker in the middle", "xx" + Bundle(container, size)},
    };
    for (const Case& c : cases) {
        GLLogCapture log;
        EXPECT_EQ(UnpackShaderBundle(c.text), "") << c.what;
        EXPECT_EQ(log.Count("decompressing shader failed"), 1) << c.what;
    }

    // Texts without the marker are no bundles: no message.
    GLLogCapture log;
    EXPECT_EQ(UnpackShaderBundle("QMCBI"), "");
    EXPECT_EQ(UnpackShaderBundle("shaders\\blur.bin"), "");
    EXPECT_TRUE(log.Lines().empty());
}

TEST(ShaderBundle, HugeDeclaredLengthFailsWithoutHugeAllocation) {
    const std::string container = SampleContainer();
    // As a signed 32-bit number the first length is -1 and the second the largest possible. The
    // third is a believable size, so a check for absurd values would not stop it.
    for (uint32_t declared : {0xFFFFFFFFu, 0x7FFFFFFFu, 60u * 1024u * 1024u}) {
        // Built before the probe, which is meant to measure the unpacking alone.
        std::string bundle = Bundle(container, declared);
        GLLogCapture log;
        AllocationProbe probe;
        EXPECT_EQ(UnpackShaderBundle(bundle), "");
        // The limit is 1 MiB. Memory has to follow the data really present, not the length that
        // the bundle claims.
        EXPECT_LT(probe.Largest(), size_t(1) << 20) << declared;
        EXPECT_EQ(log.Count("decompressing shader failed"), 1);
    }
}

TEST(BuiltInShaders, EveryProgramInflatesWithBothGlslStages) {
    std::vector<std::string> names = BuiltInShaderNames();
    for (const char* expected : {"textured.bin", "color.bin", "color2.bin"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    for (const std::string& name : names) {
        std::string text;
        ASSERT_TRUE(FindBuiltInShader(text, name.c_str())) << name;
        ShaderStageData vs, ps;
        ASSERT_TRUE(ReadShaderContainer(text, name.c_str(), "glsl", "vs", vs)) << name;
        ASSERT_TRUE(ReadShaderContainer(text, name.c_str(), "glsl", "ps", ps)) << name;
        // rfind with position 0 can match only at the very start, so a result of 0 means that the
        // code begins with this line.
        EXPECT_EQ(vs.code.rfind("//gl_100\n", 0), 0u) << name;
        EXPECT_EQ(ps.code.rfind("//gl_100\n", 0), 0u) << name;
        EXPECT_FALSE(vs.attributes.empty()) << name;
    }
    std::string text = "unchanged";
    EXPECT_FALSE(FindBuiltInShader(text, "Textured.bin"));  // names are case-sensitive
    EXPECT_FALSE(FindBuiltInShader(text, "missing.bin"));
    EXPECT_FALSE(FindBuiltInShader(text, nullptr));
}

TEST(BuiltInShaders, TexturedDeclaresItsInputs) {
    std::string text;
    ASSERT_TRUE(FindBuiltInShader(text, "textured.bin"));
    ShaderStageData vs;
    ASSERT_TRUE(ReadShaderContainer(text, "textured.bin", "glsl", "vs", vs));
    // The indexed checks below need both inputs, so a different count ends the test here.
    ASSERT_EQ(vs.attributes.size(), 2u);
    EXPECT_EQ(vs.attributes[0].name, "position");
    EXPECT_EQ(vs.attributes[1].name, "uv");
    EXPECT_EQ(vs.attributes[1].semantic, "TEXCOORD");
}

}  // namespace
