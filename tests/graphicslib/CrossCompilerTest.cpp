// The shader cross-compiler: the texts it writes for each target, the layout
// records it gives the device back ends, and the judgement of outside tools
// (glslang's HLSL front end through the compiler stand-in, glslangValidator,
// spirv-val) on what it writes for every built-in program.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "base/FileTestSupport.h"
#include "graphicslib/ShaderContainer.h"
#include "graphicslib/crosscompiler/CrossCompiler.h"
#include "platform/d3d/D3DBytecode.h"

namespace {

const char* const kFragmentStub = "void main() { gl_FragColor = vec4(1.0); }\n";
const char* const kVertexStub = "void main() { gl_Position = vec4(0.0); }\n";

std::string Translate(const std::string& source, bool fragment, int target, bool compile = false) {
    std::string errors;
    std::string text = TranslateGlslStage(fragment ? kVertexStub : source, fragment ? source : kFragmentStub, fragment,
                                          target, compile, errors);
    EXPECT_FALSE(text.empty()) << errors;
    return text;
}

// The layout text of a container entry: variant;stage;length;layout...
std::string LayoutOf(const std::string& entry) {
    size_t at = entry.find(';', entry.find(';') + 1) + 1;
    const size_t semi = entry.find(';', at);
    const size_t length = std::stoul(entry.substr(at, semi - at));
    return entry.substr(semi + 1, length);
}

std::string CodeOf(const std::string& entry) {
    size_t at = entry.find(';', entry.find(';') + 1) + 1;
    size_t semi = entry.find(';', at);
    at = semi + 1 + std::stoul(entry.substr(at, semi - at));
    semi = entry.find(';', at);
    return entry.substr(semi + 1);
}

int RunShell(const std::string& command, std::string* output = nullptr) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) text.append(buffer, n);
    const int status = pclose(pipe);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct TGoldenCase {
    const char* what;
    const char* source;
    bool fragment;
    int target;
    bool layout;  // expected is the entry's layout text, else a piece of the text
    const char* expected;
};

const char* const kExampleVertex = "attribute vec2 position;\nattribute vec2 uv;\nuniform mat4 mvp_mat;\n"
                                   "varying vec2 v_uv;\n"
                                   "void main() { v_uv = uv; gl_Position = mvp_mat * vec4(position, 0.0, 1.0); }\n";
const char* const kExampleFragment = "uniform sampler2D texel;\nvarying vec2 v_uv;\n"
                                     "void main() { gl_FragColor = texture2D(texel, v_uv); }\n";
const char* const kThreeUniforms = "uniform float a;\nuniform vec2 b;\nuniform mat4 c;\n"
                                   "void main() { gl_FragColor = c * vec4(b, a, 1.0); }\n";
const char* const kLights = "uniform vec4 lights[2];\nvoid main() { gl_FragColor = lights[0] + lights[1]; }\n";
const char* const kStructFits = "struct S { float x; vec3 y; };\nuniform S s;\n"
                                "void main() { gl_FragColor = vec4(s.y, s.x); }\n";
const char* const kStructMoves = "struct S { vec2 x; vec3 y; };\nuniform S s;\n"
                                 "void main() { gl_FragColor = vec4(s.y, s.x.x); }\n";
const char* const kTwoSamplers = "uniform sampler2D first;\nuniform sampler2D second;\nvarying vec2 v_uv;\n"
                                 "void main() { gl_FragColor = texture2D(first, v_uv) + texture2D(second, v_uv); }\n";
const char* const kNoUniforms = "void main() { gl_FragColor = vec4(0.5); }\n";
const char* const kColorInput = "attribute vec4 a_color;\nvarying vec4 v_color;\n"
                                "void main() { v_color = a_color; gl_Position = vec4(0.0); }\n";
const char* const kTwoVaryings = "varying vec2 v_uv;\nvarying vec2 v_extra;\n"
                                 "void main() { gl_FragColor = vec4(v_uv, v_extra); }\n";
const char* const kOperators =
    "uniform vec4 v;\nuniform mat4 m;\nuniform float a;\nuniform float b;\nuniform sampler2D tex;\n"
    "void main() {\n"
    "  bool le = a <= b;\n  bool lt = a < b;\n  float x = a + b * a;\n  x = a;\n"
    "  float p = pow(a, b);\n  float mx = mix(a, b, 0.5);\n  float fr = fract(a);\n"
    "  float at = atan(a, b);\n  float d = dot(v, v);\n  float ds = dot(a, b);\n"
    "  vec4 mv = m * v;\n  vec4 t = texture2D(tex, v.xy);\n  vec4 sw = v.wzyx;\n"
    "  float c = a > b ? a : b;\n  int i = 0;\n  i++;\n"
    "  gl_FragColor = mv + t + sw + vec4(le ? 1.0 : 0.0, lt ? 1.0 : 0.0, x + p + mx + fr + at + d + ds + c, "
    "float(i));\n"
    "}\n";

const TGoldenCase kGolden[] = {
    {"HLSL 4.0 vertex example", kExampleVertex, false, kTargetHlsl4, false,
     "//hlsl_4_0\n//Input Layout:\n//float2 positionPOSITION\n//float2 uvTEXCOORD\n\n//Constant Layout:\n"
     "//size 16\ncbuffer constants\n{\n  column_major matrix mvp_mat;\n}\n\nstruct VS_INPUT\n{\n"
     "  float2 position : POSITION;\n  float2 uv : TEXCOORD;\n};\nstruct VS_OUTPUT\n{\n"
     "  float4 Position : SV_POSITION;\n  float2 v_uv : TEXCOORD;\n};\n\n"
     "VS_OUTPUT main(VS_INPUT input)\n{\n  VS_OUTPUT output;\n  output.v_uv = input.uv;\n"},
    {"HLSL 4.0 vertex example layout", kExampleVertex, false, kTargetHlsl4, true,
     "position;2;4;POSITION;uv;2;4;TEXCOORD;#mvp_mat;0;0;#size;16;"},
    {"GLSL ES fragment example", kExampleFragment, true, kTargetGlslEs, false,
     "//gl_100\n#ifdef GL_ES\nprecision mediump float;\nprecision lowp int;\n#endif\n"
     "uniform sampler2D texel;\nvarying vec2 v_uv;\n\nvoid main()\n{\n"},
    {"GLSL ES fragment layout is empty", kExampleFragment, true, kTargetGlslEs, true, ""},
    {"HLSL 3.0 constant rows", kThreeUniforms, true, kTargetHlsl3, true, "#a;0;1;b;4;2;c;8;0;#size;24;"},
    {"HLSL 3.0 registers", kThreeUniforms, true, kTargetHlsl3, false,
     "float a : register(c0);\nfloat2 b : register(c1);\ncolumn_major matrix c : register(c2);\n"},
    {"HLSL 4.0 packed constants", kThreeUniforms, true, kTargetHlsl4, true, "#a;0;1;b;1;2;c;4;0;#size;20;"},
    {"HLSL 4.0 size line", kThreeUniforms, true, kTargetHlsl4, false, "//size 20\n"},
    {"array elements", kLights, true, kTargetHlsl4, true, "#lights[0];0;lights[1];4;#size;8;"},
    {"struct vector stays in the row", kStructFits, true, kTargetHlsl4, true, "#s.x;0;0;s.y;1;0;#size;4;"},
    {"struct vector moves to the next row", kStructMoves, true, kTargetHlsl4, true, "#s.x;0;0;s.y;4;0;#size;7;"},
    {"sampler records", kTwoSamplers, true, kTargetHlsl4, true, "#_t_first;0;5;_t_second;1;5;#size;0;"},
    {"sampler declarations", kTwoSamplers, true, kTargetHlsl4, false,
     "SamplerState first_samp : register(s0);\nTexture2D first : register(t0);\n"
     "SamplerState second_samp : register(s1);\nTexture2D second : register(t1);\n"},
    {"SPIR-V fragment block", kNoUniforms, true, kTargetSpirv, false,
     "layout (binding = 1) uniform buf {\n  int empty;\n} ubuf;\n"},
    {"SPIR-V vertex block", kColorInput, false, kTargetSpirv, false, "layout (binding = 0) uniform buf {\n"},
    {"SPIR-V sampler bindings", kTwoSamplers, true, kTargetSpirv, false,
     "layout (binding = 2) uniform sampler2D first;\nlayout (binding = 3) uniform sampler2D second;\n"},
    {"colour input HLSL 4.0", kColorInput, false, kTargetHlsl4, false, "  uint4 a_color : COLOR;\n"},
    {"colour input HLSL 4.0 record", kColorInput, false, kTargetHlsl4, true, "a_color;4;1;COLOR;#"},
    {"colour input HLSL 3.0", kColorInput, false, kTargetHlsl3, false, "  float4 a_color : COLOR;\n"},
    {"colour input HLSL 3.0 record", kColorInput, false, kTargetHlsl3, true, "a_color;4;1;COLOR;#"},
    {"colour input GLSL ES record", kColorInput, false, kTargetGlslEs, true, "a_color;4;4;COLOR;"},
    {"texture coordinates HLSL", kTwoVaryings, true, kTargetHlsl4, false,
     "  float2 v_uv : TEXCOORD;\n  float2 v_extra : TEXCOORD1;\n"},
    {"texture coordinates PSSL", kTwoVaryings, true, kTargetPssl, false,
     "  float2 v_uv : TEXCOORD0;\n  float2 v_extra : TEXCOORD1;\n"},
    {"PSSL structure position", kTwoVaryings, true, kTargetPssl, false, "  float4 Position : S_POSITION;\n"},
    {"second position semantic", "varying vec4 v_position;\nvoid main() { gl_FragColor = v_position; }\n", true,
     kTargetHlsl4, false, "  float4 v_position : POSITION1;\n"},
    {"Metal constant block", kThreeUniforms, true, kTargetMetal, false,
     "struct Constants\n{\n  float a;\n  float2 b;\n  float4x4 c;\n};\n"},
    {"less-equal has no parentheses", kOperators, true, kTargetHlsl4, false, "bool le = a <= b;\n"},
    {"less-than has parentheses", kOperators, true, kTargetHlsl4, false, "bool lt = (a < b);\n"},
    {"declaration on first assignment", kOperators, true, kTargetHlsl4, false,
     "  float x = (a + (b * a));\n  x = a;\n"},
    {"pow wraps its base", kOperators, true, kTargetGlslEs, false, "pow(abs(a), b)"},
    {"mix is lerp on HLSL", kOperators, true, kTargetHlsl3, false, "lerp(a, b, 0.500000)"},
    {"mix stays on Metal", kOperators, true, kTargetMetal, false, "mix(constants.a, constants.b, 0.500000)"},
    {"fract is frac on HLSL", kOperators, true, kTargetHlsl4, false, "frac(a)"},
    {"fract on GLSL ES", kOperators, true, kTargetGlslEs, false, "fract(a)"},
    {"atan of two", kOperators, true, kTargetHlsl4, false, "atan2(a, b)"},
    {"atan of two GLSL", kOperators, true, kTargetGlslEs, false, "atan(a, b)"},
    {"dot of vectors", kOperators, true, kTargetHlsl4, false, "dot(v, v)"},
    {"dot of scalars", kOperators, true, kTargetHlsl4, false, "float ds = (a * b);"},
    {"matrix times vector HLSL", kOperators, true, kTargetHlsl4, false, "mul(v,m)"},
    {"matrix times vector GLSL", kOperators, true, kTargetGlslEs, false, "(m * v)"},
    {"texture HLSL 4.0", kOperators, true, kTargetHlsl4, false, "tex.Sample(tex_samp, v.xy)"},
    {"texture HLSL 3.0", kOperators, true, kTargetHlsl3, false, "tex2D(tex, v.xy)"},
    {"texture GLSL ES", kOperators, true, kTargetGlslEs, false, "texture2D(tex, v.xy)"},
    {"texture SPIR-V", kOperators, true, kTargetSpirv, false, "texture(tex, ubuf.v.xy)"},
    {"texture Metal", kOperators, true, kTargetMetal, false, "tex.sample(tex_samp, constants.v.xy)"},
    {"swizzle", kOperators, true, kTargetHlsl4, false, "v.wzyx"},
    {"conditional expression", kOperators, true, kTargetHlsl4, false, "float c = ((a > b) ? a : b);"},
    {"statement increment", kOperators, true, kTargetHlsl4, false, "  i++;\n"},
    {"constant formatting", kOperators, true, kTargetHlsl4, false, "0.500000"},
    {"fragment entry HLSL", kOperators, true, kTargetHlsl4, false,
     "float4 main(PS_INPUT input) : SV_TARGET\n{\n  float4 outColor;\n"},
    {"fragment entry PSSL", kOperators, true, kTargetPssl, false, " main(PS_INPUT input) : S_TARGET_OUTPUT\n"},
    {"GLSL output on SPIR-V", kNoUniforms, true, kTargetSpirv, false, "  uFragColor = vec4(0.500000"},
    {"vertex output names", kExampleVertex, false, kTargetHlsl3, false,
     "output.Position = mul(float4(input.position, 0.000000, 1.000000),mvp_mat);\n  return output;\n}\n"},
};

TEST(CrossCompiler, GoldenTexts) {
    for (const TGoldenCase& c : kGolden) {
        SCOPED_TRACE(c.what);
        if (c.layout) {
            const std::string entry = Translate(c.source, c.fragment, c.target, true);
            EXPECT_EQ(LayoutOf(entry).substr(0, std::string(c.expected).size()), c.expected) << entry;
            if (std::string(c.expected).find("#size") != std::string::npos) {
                EXPECT_EQ(LayoutOf(entry).find(c.expected), 0u) << entry;
            }
        } else {
            const std::string text = Translate(c.source, c.fragment, c.target);
            EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        }
    }
}

TEST(CrossCompiler, GlslEsFragmentEntryHasNoLayout) {
    const std::string entry = Translate(kExampleFragment, true, kTargetGlslEs, true);
    const std::string text = Translate(kExampleFragment, true, kTargetGlslEs);
    EXPECT_EQ(entry, "glsl;ps;0;" + std::to_string(text.size()) + ";" + text);
}

TEST(CrossCompiler, HlslEntriesCarryStandInCodeWithTheInputSignature) {
    const std::string entry = Translate(kColorInput, false, kTargetHlsl4, true);
    ASSERT_EQ(entry.rfind("hlsl4;vs;", 0), 0u);
    const std::string code = CodeOf(entry);
    TD3DShaderCode decoded;
    ASSERT_TRUE(DecodeD3DBytecode(code.data(), code.size(), decoded));
    EXPECT_EQ(decoded.target, "vs_4_0");
    ASSERT_EQ(decoded.inputs.size(), 1u);
    EXPECT_EQ(decoded.inputs[0].semantic, "COLOR");
    EXPECT_TRUE(decoded.inputs[0].isUnsigned);
    EXPECT_EQ(decoded.inputs[0].components, 4u);
    EXPECT_EQ(code.back(), '\n');
}

TEST(CrossCompiler, Hlsl3ShiftsThePositionInputByHalfAPixel) {
    const std::string vs =
        "attribute vec2 position;\nvoid main() { gl_Position = vec4(position.x, position.y, 0.0, 1.0); }\n";
    const std::string code = CodeOf(Translate(vs, false, kTargetHlsl3, true));
    EXPECT_NE(code.find("(input.position.x - 0.5)"), std::string::npos) << code;
    EXPECT_NE(code.find("(input.position.y - 0.5)"), std::string::npos) << code;
    EXPECT_EQ(code.find("((input.position.x - 0.5) - 0.5)"), std::string::npos) << code;
}

TEST(CrossCompiler, ElevenTextureCoordinatesKeepValidSemantics) {
    std::string fs, sum = "vec4(0.0)";
    for (int i = 0; i < 11; ++i) {
        fs += "varying vec4 v_" + std::to_string(i) + ";\n";
        sum += " + v_" + std::to_string(i);
    }
    fs += "void main() { gl_FragColor = " + sum + "; }\n";
    const std::string text = Translate(fs, true, kTargetHlsl4);
    EXPECT_NE(text.find("v_9 : TEXCOORD9;"), std::string::npos) << text;
    EXPECT_NE(text.find("v_10 : TEXCOORD10;"), std::string::npos) << text;
    EXPECT_FALSE(Translate(fs, true, kTargetHlsl4, true).empty());
}

TEST(CrossCompiler, FailuresGiveAnEmptyResultAndTheLog) {
    std::string errors;
    EXPECT_TRUE(TranslateGlslStage(kVertexStub, "void main() { gl_FragColor = ; }\n", true, kTargetHlsl4, true, errors)
                    .empty());
    EXPECT_NE(errors.find("ERROR"), std::string::npos) << errors;
    errors.clear();
    EXPECT_TRUE(TranslateGlslStage(kVertexStub, "#include \"other.glsl\"\nvoid main() { gl_FragColor = vec4(1.0); }\n",
                                   true, kTargetHlsl4, true, errors)
                    .empty());
    EXPECT_FALSE(errors.empty());
    // A construct without a translation comes out as its description, which
    // the compiler stand-in then rejects.
    errors.clear();
    const char* unsupported = "uniform mat4 m;\nuniform vec4 v;\nvoid main() { gl_FragColor = v * m; }\n";
    EXPECT_NE(Translate(unsupported, true, kTargetHlsl4).find("vector-times-matrix"), std::string::npos);
    EXPECT_TRUE(TranslateGlslStage(kVertexStub, unsupported, true, kTargetHlsl4, true, errors).empty());
    EXPECT_FALSE(errors.empty());
}

TEST(CrossCompiler, EveryBuiltInProgramPassesTheOutsideTools) {
    ASSERT_EQ(RunShell("command -v glslangValidator && command -v spirv-val"), 0)
        << "glslangValidator (glslang-tools) and spirv-val (spirv-tools) are needed";
    ScopedTempDir folder;
    for (const std::string& name : BuiltInShaderNames()) {
        std::string container;
        ASSERT_TRUE(FindBuiltInShader(container, name.c_str()));
        ShaderStageData vs, ps;
        ASSERT_TRUE(ReadShaderContainer(container, name.c_str(), "glsl", "vs", vs));
        ASSERT_TRUE(ReadShaderContainer(container, name.c_str(), "glsl", "ps", ps));
        for (bool fragment : {false, true}) {
            SCOPED_TRACE(name + (fragment ? " ps" : " vs"));
            std::string errors;
            for (int target : {kTargetHlsl3, kTargetHlsl4}) {
                const std::string entry = TranslateGlslStage(vs.code, ps.code, fragment, target, true, errors);
                EXPECT_FALSE(entry.empty()) << target << ": " << errors << "\n"
                                            << TranslateGlslStage(vs.code, ps.code, fragment, target, false, errors);
            }
            const std::string stem = folder.OS(name + (fragment ? ".frag" : ".vert"));
            const std::string es = TranslateGlslStage(vs.code, ps.code, fragment, kTargetGlslEs, false, errors);
            WriteBytes(stem, es);
            std::string output;
            EXPECT_EQ(RunShell("glslangValidator '" + stem + "'", &output), 0) << output << es;
            const std::string spirv = TranslateGlslStage(vs.code, ps.code, fragment, kTargetSpirv, false, errors);
            const std::string spirvFile = folder.OS(name + ".450" + (fragment ? ".frag" : ".vert"));
            WriteBytes(spirvFile, spirv);
            EXPECT_EQ(RunShell("glslangValidator -G -o '" + spirvFile + ".spv' '" + spirvFile + "' && spirv-val '" +
                                   spirvFile + ".spv'",
                               &output),
                      0)
                << output << spirv;
        }
    }
}

}  // namespace

namespace {

TEST(CrossCompiler, BuiltInDirect3DEntriesHoldTheTranslation) {
    for (const std::string& name : BuiltInShaderNames()) {
        SCOPED_TRACE(name);
        std::string container;
        ASSERT_TRUE(FindBuiltInShader(container, name.c_str()));
        for (const char* variant : {"hlsl3", "hlsl4"}) {
            ShaderStageData glsl, hlsl;
            ASSERT_TRUE(ReadShaderContainer(container, name.c_str(), "glsl", "vs", glsl));
            ASSERT_TRUE(ReadShaderContainer(container, name.c_str(), variant, "vs", hlsl));
            TD3DShaderCode code;
            ASSERT_TRUE(DecodeD3DBytecode(hlsl.code.data(), hlsl.code.size(), code));
            EXPECT_EQ(code.body.rfind(variant[4] == '3' ? "//hlsl_3_0\n" : "//hlsl_4_0\n", 0), 0u);
            EXPECT_EQ(code.inputs.size(), glsl.attributes.size());
        }
    }
}

}  // namespace

namespace {

TEST(CrossCompilerTool, PrintsTheTranslationOrTheErrorAndExitsOne) {
    ScopedTempDir folder;
    const std::string good = folder.OS("good.ps.glsl"), bad = folder.OS("bad.ps.glsl");
    WriteBytes(good, kExampleFragment);
    WriteBytes(bad, "void main() { gl_FragColor = ; }\n");
    const std::string tool = QM_SHADER_CROSS;
    std::string output;
    EXPECT_EQ(RunShell("'" + tool + "' --target 2 '" + good + "'", &output), 0);
    EXPECT_EQ(output, Translate(kExampleFragment, true, kTargetHlsl4));
    EXPECT_EQ(RunShell("'" + tool + "' --target 0 '" + good + "'", &output), 0);
    EXPECT_EQ(output.rfind("//gl_100\n", 0), 0u) << output;
    EXPECT_EQ(RunShell("'" + tool + "' --target 2 '" + bad + "'", &output), 1);
    EXPECT_NE(output.find("ERROR"), std::string::npos) << output;
    EXPECT_EQ(RunShell("'" + tool + "' --target 2 '" + folder.OS("missing.glsl") + "'", &output), 1);
    EXPECT_EQ(RunShell("'" + tool + "' --target x '" + good + "'", &output), 1);
}

}  // namespace
