// The shader cross-compiler: the texts it writes for each target, the layout
// records it gives the device back ends, and the judgement of outside tools
// (glslang's HLSL front end through the compiler stand-in, glslangValidator,
// spirv-val) on what it writes for every built-in program.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "base/FileTestSupport.h"
#include "graphicslib/ShaderContainer.h"
#include "graphicslib/crosscompiler/CrossCompiler.h"
#include "graphicslib/crosscompiler/SourceDepth.h"
#include "platform/d3d/D3DBytecode.h"

namespace {

// Feeds GLSL ES stage texts to TranslateGlslStage and checks the result at three depths: exact
// pieces of text and layout records, entries decoded back from built-in containers, and verdicts
// of glslang and the SPIR-V tools. Small inline shaders go through Translate, whose result is
// either plain text or, with compile set, a container entry that LayoutOf and CodeOf take apart.
// Outside tools run through RunShell; larger batches are collected first, then handed to
// RunSideBySide and judged by index. Constant offsets in the layout records are compared with
// those ReflectedOffsets gets from the translated HLSL itself. The refusal tests pass an errors
// string by reference and read the reason from it.
const char* const kFragmentStub = "void main() { gl_FragColor = vec4(1.0); }\n";
// TranslateGlslStage takes a vertex and a fragment text on each call, so these two stubs stand in
// for whichever stage a test is not about. They share no varyings, so the stage under test may
// declare its own.
const char* const kVertexStub = "void main() { gl_Position = vec4(0.0); }\n";

// Puts the source in the slot that fragment selects and a stub in the other. With compile false
// the result is the bare translated text; with compile true it is a container entry,
// variant;stage;lengths and contents. A refused shader marks the test failed but still returns the
// empty text, and the test runs on.
std::string Translate(const std::string& source, bool fragment, int target, bool compile = false) {
    std::string errors;
    std::string text = TranslateGlslStage(fragment ? kVertexStub : source, fragment ? source : kFragmentStub, fragment,
                                          target, compile, errors);
    EXPECT_FALSE(text.empty()) << errors;
    return text;
}

// The layout text of a container entry: variant;stage;length;layout...
std::string LayoutOf(const std::string& entry) {
    // The inner find gives the first semicolon and the outer one the second, so at is the first
    // digit of the layout length. In "glsl;ps;0;85;..." the semicolons are at 4 and 7, and at is
    // 8. The length has to be honoured because the layout is itself full of semicolons. An empty
    // entry makes std::stoul throw std::invalid_argument.
    size_t at = entry.find(';', entry.find(';') + 1) + 1;
    const size_t semi = entry.find(';', at);
    const size_t length = std::stoul(entry.substr(at, semi - at));
    return entry.substr(semi + 1, length);
}

// Steps over the layout by its stated length, then over the code length, and returns everything up
// to the entry's end. In "glsl;ps;0;85;text" the layout length is at 8, at becomes 10 + 0, the
// next semicolon is at 12 and the code starts at 13. The code length itself is not compared with
// what is returned.
std::string CodeOf(const std::string& entry) {
    size_t at = entry.find(';', entry.find(';') + 1) + 1;
    size_t semi = entry.find(';', at);
    // The right-hand side still uses the old at, the start of the length digits, and only then
    // moves at past the layout. Splitting this statement needs a separate variable for the length.
    at = semi + 1 + std::stoul(entry.substr(at, semi - at));
    semi = entry.find(';', at);
    return entry.substr(semi + 1);
}

// Runs the command through the shell and gives its exit code, or -1 when the pipe cannot be opened
// or the shell ended without a normal exit. Output is optional and receives the text that was
// read; if popen fails it is left as it was.
int RunShell(const std::string& command, std::string* output = nullptr) {
    // Appending the redirection puts error text into the same stream as the normal output, so
    // callers that compare the output exactly also notice stray error messages.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) text.append(buffer, n);
    // The pipe is read to its end before this call. Closing it earlier could end a child that is
    // still writing and turn a good run into a failed one.
    const int status = pclose(pipe);
    if (output) *output = text;
    // pclose returns a wait status, not an exit code, so an exit with 1 would read as 256 without
    // this unpacking. A shell ended by a signal becomes -1, which no expected code in these tests
    // matches.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An outside tool's run: its command, its exit code and what it printed.
struct TToolRun {
    std::string command;
    // Stays at -1 until the command has run, so an entry that was not run cannot pass for a
    // success.
    int code = -1;
    std::string output;
};

// Runs the commands side by side, as many at once as there are cores.
void RunSideBySide(std::vector<TToolRun>& runs) {
    // The shared counter hands out work: next++ gives each index to one worker, so no two threads
    // write the same entry and no lock is needed. Each worker stops at its first index past the
    // end. The vector must not change size while the workers run, since they write into its
    // elements.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next++) < runs.size();) runs[i].code = RunShell(runs[i].command, &runs[i].output);
    };
    std::vector<std::thread> workers;
    // hardware_concurrency may return 0 when the number is not known, and the lower bound of two
    // still gives progress then. The loop below also caps the workers at the number of runs, so an
    // empty list starts no thread.
    const size_t count = std::max(2u, std::thread::hardware_concurrency());
    for (size_t i = 0; i < std::min(count, runs.size()); ++i) workers.emplace_back(work);
    // The workers hold references to next and runs, so they must be finished before this function
    // returns. Destroying a std::thread that has not been joined would also end the program.
    for (std::thread& worker : workers) worker.join();
}

// One row of kGolden: a shader, the stage and target to translate it for, and the text expected of
// it. The what text is put into the trace, so a failing row is found by it.
struct TGoldenCase {
    const char* what;
    const char* source;
    bool fragment;
    int target;
    bool layout;  // expected is the entry's layout text, else a piece of the text
    // Compared character for character, blanks and line ends included, so a change in the writer's
    // indentation shows up here as well. For a layout row it is matched from the start of the
    // layout; otherwise it may stand anywhere in the text.
    const char* expected;
};

const char* const kExampleVertex = "attribute vec2 position;\nattribute vec2 uv;\nuniform mat4 mvp_mat;\n"
                                   "varying vec2 v_uv;\n"
                                   "void main() { v_uv = uv; gl_Position = mvp_mat * vec4(position, 0.0, 1.0); }\n";
const char* const kExampleFragment = "uniform sampler2D texel;\nvarying vec2 v_uv;\n"
                                     "void main() { gl_FragColor = texture2D(texel, v_uv); }\n";
// The three sizes show how targets place constants, counted in floats. HLSL 3.0 starts each on a
// register of four: a at 0, b at 4, c at 8, and 8 + 16 gives size 24. HLSL 4.0 packs a and b into
// one register: a at 0, b at 2, c at 4, and 4 + 16 gives 20.
const char* const kThreeUniforms = "uniform float a;\nuniform vec2 b;\nuniform mat4 c;\n"
                                   "void main() { gl_FragColor = c * vec4(b, a, 1.0); }\n";
// An array is recorded element by element, each on a register of its own, so lights[1] is at 4
// floats. These records hold a name and an offset only, without the third field that plain
// constants have.
const char* const kLights = "uniform vec4 lights[2];\nvoid main() { gl_FragColor = lights[0] + lights[1]; }\n";
// After the float x three floats are left in the register, enough for y, yet y is expected at 4
// and not at 1. The members end at 7, and the size is expected rounded up to 8.
const char* const kStructFits = "struct S { float x; vec3 y; };\nuniform S s;\n"
                                "void main() { gl_FragColor = vec4(s.y, s.x); }\n";
// Here y could not follow x in any case: two floats are taken, and a vec3 at 2 would cross the
// register's end at 4. It moves to 4, so this layout comes out the same as that of kStructFits.
const char* const kStructMoves = "struct S { vec2 x; vec3 y; };\nuniform S s;\n"
                                 "void main() { gl_FragColor = vec4(s.y, s.x.x); }\n";
// Samplers are numbered in order of declaration. For HLSL 4.0 they take registers 0 and 1, with
// records named _t_first and _t_second of kind 5, and add nothing to the constant size. For SPIR-V
// they take bindings 2 and 3, since 0 and 1 are the vertex and fragment constant blocks.
const char* const kTwoSamplers = "uniform sampler2D first;\nuniform sampler2D second;\nvarying vec2 v_uv;\n"
                                 "void main() { gl_FragColor = texture2D(first, v_uv) + texture2D(second, v_uv); }\n";
// Without uniforms the SPIR-V text still declares its block, and GLSL does not allow a block
// without members, hence the member named empty in the expected text.
const char* const kNoUniforms = "void main() { gl_FragColor = vec4(0.5); }\n";
// The same vec4 attribute is expected as uint4 for HLSL 4.0 and as float4 for HLSL 3.0, while both
// layout records carry 1 as their third field. The GLSL ES record carries 4 there. In each the
// second field is the number of components.
const char* const kColorInput = "attribute vec4 a_color;\nvarying vec4 v_color;\n"
                                "void main() { v_color = a_color; gl_Position = vec4(0.0); }\n";
// The first texture coordinate semantic differs by target: HLSL writes TEXCOORD without an index
// and PSSL writes TEXCOORD0. The second is TEXCOORD1 for both.
const char* const kTwoVaryings = "varying vec2 v_uv;\nvarying vec2 v_extra;\n"
                                 "void main() { gl_FragColor = vec4(v_uv, v_extra); }\n";
// Many rows of kGolden each look for one construct in the translation of this single shader, so
// renaming a variable or reordering an expression here changes the expected text of several rows.
// The second assignment to x is there for the row that expects a type on the first assignment and
// none on the next.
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

// The bias is 0.5 in each expected text, but its place differs: an extra argument of SampleBias,
// the fourth component of the float4 that tex2Dbias reads, or bias(0.5) on Metal. The 0.0 before
// it in the HLSL 3.0 text only fills the third component.
const char* const kBiasedLookup = "uniform sampler2D tex;\nvarying vec2 v_uv;\n"
                                  "void main() { gl_FragColor = texture2D(tex, v_uv, 0.5); }\n";

// Rows are independent of one another and may stand in any order. A layout row is translated with
// compile set, because the records exist only in the container entry; a text row looks at the
// plain translation. An expected text that also occurs elsewhere in the same shader's output would
// match there too, so it should be long enough to be unique.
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
    {"HLSL 4.0 packed constants", kThreeUniforms, true, kTargetHlsl4, true, "#a;0;1;b;2;2;c;4;0;#size;20;"},
    {"HLSL 4.0 size line", kThreeUniforms, true, kTargetHlsl4, false, "//size 20\n"},
    {"array elements", kLights, true, kTargetHlsl4, true, "#lights[0];0;lights[1];4;#size;8;"},
    {"struct vec3 takes a register of its own", kStructFits, true, kTargetHlsl4, true, "#s.x;0;0;s.y;4;0;#size;8;"},
    {"struct vector moves to the next row", kStructMoves, true, kTargetHlsl4, true, "#s.x;0;0;s.y;4;0;#size;8;"},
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
    {"mix is lerp on HLSL", kOperators, true, kTargetHlsl3, false, "lerp(a, b, 0.5)"},
    {"mix stays on Metal", kOperators, true, kTargetMetal, false, "mix(constants.a, constants.b, 0.5)"},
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
    // The third operand is the bias, where HLSL's Sample reads an offset.
    {"biased texture HLSL 4.0", kBiasedLookup, true, kTargetHlsl4, false, "tex.SampleBias(tex_samp, input.v_uv, 0.5)"},
    {"biased texture HLSL 3.0", kBiasedLookup, true, kTargetHlsl3, false,
     "tex2Dbias(tex, float4(input.v_uv, 0.0, 0.5))"},
    {"biased texture Metal", kBiasedLookup, true, kTargetMetal, false, "tex.sample(tex_samp, input.v_uv, bias(0.5))"},
    {"biased texture GLSL ES", kBiasedLookup, true, kTargetGlslEs, false, "texture2D(tex, v_uv, 0.5)"},
    {"swizzle", kOperators, true, kTargetHlsl4, false, "v.wzyx"},
    {"conditional expression", kOperators, true, kTargetHlsl4, false, "float c = ((a > b) ? a : b);"},
    {"statement increment", kOperators, true, kTargetHlsl4, false, "  i++;\n"},
    {"constant formatting", kOperators, true, kTargetHlsl4, false, "0.5)"},
    {"fragment entry HLSL", kOperators, true, kTargetHlsl4, false,
     "float4 main(PS_INPUT input) : SV_TARGET\n{\n  float4 outColor;\n"},
    {"fragment entry PSSL", kOperators, true, kTargetPssl, false, " main(PS_INPUT input) : S_TARGET_OUTPUT\n"},
    {"GLSL output on SPIR-V", kNoUniforms, true, kTargetSpirv, false, "  uFragColor = vec4(0.5"},
    {"vertex output names", kExampleVertex, false, kTargetHlsl3, false,
     "output.Position = mul(float4(input.position, 0.0, 1.0),mvp_mat);\n  return output;\n}\n"},
};

// Uses EXPECT throughout, so a failing row does not hide those after it.
TEST(CrossCompiler, GoldenTexts) {
    for (const TGoldenCase& c : kGolden) {
        SCOPED_TRACE(c.what);
        if (c.layout) {
            const std::string entry = Translate(c.source, c.fragment, c.target, true);
            // Only as many characters as the row gives are compared, so a row may stop early, as
            // the colour input rows do at the # that ends the attributes. Rows that go on to the
            // #size record also pin the offsets and total.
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

// Compares the whole entry: variant, stage, a layout length of 0 with nothing after it, the code
// length and the code. For this target the code in the entry is the same text that a call without
// compile returns.
TEST(CrossCompiler, GlslEsFragmentEntryHasNoLayout) {
    const std::string entry = Translate(kExampleFragment, true, kTargetGlslEs, true);
    const std::string text = Translate(kExampleFragment, true, kTargetGlslEs);
    EXPECT_EQ(entry, "glsl;ps;0;" + std::to_string(text.size()) + ";" + text);
}

TEST(CrossCompiler, HlslEntriesCarryStandInCodeWithTheInputSignature) {
    const std::string entry = Translate(kColorInput, false, kTargetHlsl4, true);
    // rfind with position 0 can match only at the very start, so this is a test for a prefix. The
    // same idiom is used for prefixes further down.
    ASSERT_EQ(entry.rfind("hlsl4;vs;", 0), 0u);
    const std::string code = CodeOf(entry);
    TD3DShaderCode decoded;
    // The code of an HLSL entry is not plain text: it is decoded into a target, an input list and
    // a body. The ASSERT matters because the checks below read the decoded fields.
    ASSERT_TRUE(DecodeD3DBytecode(code.data(), code.size(), decoded));
    EXPECT_EQ(decoded.target, "vs_4_0");
    ASSERT_EQ(decoded.inputs.size(), 1u);
    EXPECT_EQ(decoded.inputs[0].semantic, "COLOR");
    // The shader declares a plain vec4, yet the decoded input is unsigned. That follows the uint4
    // which HLSL 4.0 gets for a colour input, so the input signature agrees with the translated
    // structure.
    EXPECT_TRUE(decoded.inputs[0].isUnsigned);
    EXPECT_EQ(decoded.inputs[0].components, 4u);
    EXPECT_EQ(code.back(), '\n');
}

// Direct3D 9 puts pixel centres on whole coordinates, half a pixel away from where OpenGL has
// them. The shift is looked for in the compiled entry; the golden row with the HLSL 3.0 vertex
// example shows input.position unshifted in the plain text.
TEST(CrossCompiler, Hlsl3ShiftsThePositionInputByHalfAPixel) {
    const std::string vs =
        "attribute vec2 position;\nvoid main() { gl_Position = vec4(position.x, position.y, 0.0, 1.0); }\n";
    const std::string code = CodeOf(Translate(vs, false, kTargetHlsl3, true));
    EXPECT_NE(code.find("(input.position.x - 0.5)"), std::string::npos) << code;
    EXPECT_NE(code.find("(input.position.y - 0.5)"), std::string::npos) << code;
    // Rules out the shift being applied twice, which would move the picture by a whole pixel. The
    // two checks above would still pass then, because the doubled form contains the single one.
    EXPECT_EQ(code.find("((input.position.x - 0.5) - 0.5)"), std::string::npos) << code;
}

// Eleven varyings reach the first two-digit index, where a semantic number built from a single
// character would go wrong. Indices 9 and 10 are checked on either side of that step, and the last
// line also puts the result through the compile step.
TEST(CrossCompiler, ElevenTextureCoordinatesKeepValidSemantics) {
    // The sum starts from a zero vector so that each varying can be appended with a leading plus,
    // the first one included.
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
    // The string is reused, and the next check asks only whether it holds anything. Without
    // clearing it, the syntax error of the first shader would satisfy that check.
    errors.clear();
    EXPECT_TRUE(TranslateGlslStage(kVertexStub, "#include \"other.glsl\"\nvoid main() { gl_FragColor = vec4(1.0); }\n",
                                   true, kTargetHlsl4, true, errors)
                    .empty());
    EXPECT_FALSE(errors.empty());
    // A construct without a translation refuses the stage, naming it.
    errors.clear();
    // This is valid GLSL, so the refusal comes from the translation and not from the parser. The
    // log has to name the construct, which tells a shader's author what to take out.
    const char* unsupported = "uniform int n;\nvoid main() { gl_FragColor = vec4(float(n), 0.0, 0.0, 1.0); "
                              "if (gl_FrontFacing) gl_FragColor = vec4(0.5); }\n";
    EXPECT_TRUE(TranslateGlslStage(kVertexStub, unsupported, true, kTargetHlsl4, true, errors).empty());
    EXPECT_NE(errors.find("cannot translate gl_FrontFacing"), std::string::npos) << errors;
}

// A fragment shader whose one statement sums terms: each adds two operators.
std::string FragmentSumming(int terms, const std::string& before = "") {
    std::string sum = "0.0";
    // Each round adds one plus and one times to a single statement; the dot of texcoord.x does not
    // count. Together with the assignment, n terms make 2n + 1 operators.
    for (int i = 0; i < terms; ++i) sum += " + texcoord.x * 1.5";
    return "varying vec2 texcoord;\n" + before + "void main() {\n  float x = " + sum +
           ";\n  gl_FragColor = vec4(x);\n}\n";
}

// The statements the compilers would recurse through too deeply are told by
// line; what only looks long (many statements, a long list of values,
// comments, directives) passes.
TEST(ShaderSourceDepth, RefusesOnlyAStatementTooDeepAndTellsItsLine) {
    const std::string deepBrackets =
        "void main() {\n\n gl_FragColor = vec4(" + std::string(5000, '(') + "1.0" + std::string(5000, ')') + ");\n}\n";
    // Each statement has three operators, so 3000 of them hold 9000, well above the limit. That
    // this passes shows the count starts afresh with each statement.
    std::string manyStatements = "void main() { float x = 0.0;\n";
    for (int i = 0; i < 3000; ++i) manyStatements += "  x = x + 0.5 * x;\n";
    manyStatements += "  gl_FragColor = vec4(x); }\n";
    std::string longList = "const float w[3000] = float[3000](";
    for (int i = 0; i < 3000; ++i) longList += (i ? ", " : "") + std::to_string(i) + ".0";
    longList += ");\nvoid main() { gl_FragColor = vec4(w[7]); }\n";
    // Each run is 9000 characters long, so operators inside comments would exceed the limit if
    // they were counted. The define shows a long directive passing as well.
    const std::string commented = "/* " + std::string(9000, '+') + "\n */\n// " + std::string(9000, '-') +
                                  "\n#define ONE (" + std::string(9000, '1') +
                                  ")\nvoid main() { gl_FragColor = vec4(1.0); }\n";
    // The sources in this table go to CheckShaderSourceDepth alone and are not compiled, so they
    // need not be complete shaders, as the unclosed comment and the empty text show. The line
    // field is the prefix expected of a refusal's message and is not read for rows that pass.
    const struct {
        const char* what;
        std::string source;
        bool passes;
        const char* line;
    } cases[] = {
        {"a sum of 50000 terms", FragmentSumming(50000, "// the sum\n\n"), false, "line 5: "},
        {"5000 nested brackets", deepBrackets, false, "line 3: "},
        // With the assignment, one operator more than twice the terms.
        {"a sum at the limit", FragmentSumming(kMaxShaderStatementDepth / 2 - 1), true, ""},
        {"a sum just past it", FragmentSumming(kMaxShaderStatementDepth / 2), false, "line 3: "},
        {"3000 statements", manyStatements, true, ""},
        {"3000 values in a list", longList, true, ""},
        {"comments and a directive", commented, true, ""},
        {"an unclosed comment", "void main() { gl_FragColor = vec4(1.0); }\n/* " + std::string(9000, '*'), true, ""},
        {"an empty text", "", true, ""},
    };
    // The two rows at the limit fix it exactly. With the 4096 named in the refusal message, 2047
    // terms give 4095 operators and pass, while 2048 terms give 4097 and are refused.
    for (const auto& c : cases) {
        std::string message;
        EXPECT_EQ(CheckShaderSourceDepth(c.source, message), c.passes) << c.what << ": " << message;
        if (!c.passes) EXPECT_EQ(message.rfind(c.line, 0), 0u) << c.what << ": " << message;
    }
    std::string errors;
    // The same refusal has to reach callers of the full translation, where the result is empty and
    // the reason is in errors.
    EXPECT_TRUE(TranslateGlslStage(kVertexStub, FragmentSumming(50000), true, kTargetHlsl4, true, errors).empty());
    EXPECT_NE(errors.find("too deep to compile"), std::string::npos) << errors;
    std::string container;
    // This call takes the fragment text first and the vertex text second, the reverse of
    // TranslateGlslStage. On failure it returns false and leaves the message in the string that
    // would otherwise hold the container.
    EXPECT_FALSE(BuildRuntimeShaderContainer(FragmentSumming(50000), kVertexStub, container));
    EXPECT_NE(container.find("too deep to compile"), std::string::npos) << container;
}

// Translates both stages of each built-in program from its stored GLSL. HLSL is judged at once by
// the compile step; GLSL ES and SPIR-V texts are written to files and judged by outside tools
// after the loop.
TEST(CrossCompiler, EveryBuiltInProgramPassesTheOutsideTools) {
    // Missing tools fail the test at once with the names of the packages, and not later as a list
    // of shader failures.
    ASSERT_EQ(RunShell("command -v glslangValidator && command -v spirv-val"), 0)
        << "glslangValidator (glslang-tools) and spirv-val (spirv-tools) are needed";
    ScopedTempDir folder;
    // The GLSL ES texts go to one glslangValidator run, which checks each
    // file alone; the SPIR-V ones run side by side. What failed is named by
    // each file's own run.
    struct TChecked {
        std::string what, text;
    };
    // The file and run lists are matched by index, so whatever is added to one has to be added to
    // the other in the same round of the loop.
    std::vector<TChecked> esFiles, spirvFiles;
    std::vector<TToolRun> esRuns, spirvRuns;
    std::string allEs = "glslangValidator";
    for (const std::string& name : BuiltInShaderNames()) {
        std::string container;
        ASSERT_TRUE(FindBuiltInShader(container, name.c_str()));
        // Both stored stages are read before either is translated, since the translation of one
        // stage is given its real partner and not a stub.
        ShaderStageData vs, ps;
        ASSERT_TRUE(ReadShaderContainer(container, name.c_str(), "glsl", "vs", vs));
        ASSERT_TRUE(ReadShaderContainer(container, name.c_str(), "glsl", "ps", ps));
        for (bool fragment : {false, true}) {
            SCOPED_TRACE(name + (fragment ? " ps" : " vs"));
            std::string errors;
            for (int target : {kTargetHlsl3, kTargetHlsl4}) {
                // With compile set, an empty entry means that the translation or the compile step
                // refused the stage. The operands streamed after the check are evaluated only when
                // it fails, so the second translation, which shows the plain text, costs nothing
                // on a good run.
                const std::string entry = TranslateGlslStage(vs.code, ps.code, fragment, target, true, errors);
                EXPECT_FALSE(entry.empty()) << target << ": " << errors << "\n"
                                            << TranslateGlslStage(vs.code, ps.code, fragment, target, false, errors);
            }
            // glslangValidator tells the stage from the file extension, so the names must end in
            // .vert or .frag.
            const std::string stem = folder.OS(name + (fragment ? ".frag" : ".vert"));
            const std::string es = TranslateGlslStage(vs.code, ps.code, fragment, kTargetGlslEs, false, errors);
            WriteBytes(stem, es);
            allEs += " '" + stem + "'";
            esFiles.push_back({name + (fragment ? " ps" : " vs"), es});
            esRuns.push_back({"glslangValidator '" + stem + "'"});
            const std::string spirv = TranslateGlslStage(vs.code, ps.code, fragment, kTargetSpirv, false, errors);
            // The added .450 keeps this file apart from the GLSL ES one of the same program and
            // stage. Without it the second text would overwrite the first before the shared run at
            // the end reads it.
            const std::string spirvFile = folder.OS(name + ".450" + (fragment ? ".frag" : ".vert"));
            WriteBytes(spirvFile, spirv);
            spirvFiles.push_back({name + (fragment ? " ps" : " vs"), spirv});
            // The -G option makes glslangValidator write SPIR-V for OpenGL. The && lets spirv-val
            // run only after that succeeded, so one exit code covers both steps.
            spirvRuns.push_back({"glslangValidator -G -o '" + spirvFile + ".spv' '" + spirvFile + "' && spirv-val '" +
                                 spirvFile + ".spv'"});
        }
    }
    std::string allOutput;
    // A good run needs a single process for all GLSL ES files. Only when it fails is each file run
    // by itself to find the ones at fault.
    if (RunShell(allEs, &allOutput) != 0) {
        RunSideBySide(esRuns);
        const bool named = std::any_of(esRuns.begin(), esRuns.end(), [](const TToolRun& r) { return r.code != 0; });
        // If no single file fails, the shared run failed for a reason of its own. Without this
        // check the loop below would then pass and hide the failure.
        EXPECT_TRUE(named) << "the run of all GLSL ES files failed, each alone passes:\n" << allOutput;
        for (size_t i = 0; i < esRuns.size(); ++i)
            EXPECT_EQ(esRuns[i].code, 0) << esFiles[i].what << "\n" << esRuns[i].output << esFiles[i].text;
    }
    RunSideBySide(spirvRuns);
    // The trace of the translating loop has ended by now, so the stored label and text are what
    // tell which shader a failure belongs to.
    for (size_t i = 0; i < spirvRuns.size(); ++i)
        EXPECT_EQ(spirvRuns[i].code, 0) << spirvFiles[i].what << "\n" << spirvRuns[i].output << spirvFiles[i].text;
}

}  // namespace

namespace {

// Reads the stored Direct3D entries instead of translating afresh, so it shows that the containers
// hold what the translation writes. Only the vertex stage is looked at, because attributes are
// compared.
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
            // The character at index 4 of "hlsl3" or "hlsl4" is the version digit, which picks the
            // header expected as the first line of the body.
            EXPECT_EQ(code.body.rfind(variant[4] == '3' ? "//hlsl_3_0\n" : "//hlsl_4_0\n", 0), 0u);
            // The stored GLSL entry serves as the reference: the Direct3D code has one input for
            // each attribute listed there.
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
    // QM_SHADER_CROSS is a macro defined outside this code and holds the tool's path. As a
    // std::string it can be joined to the quoted command parts below.
    const std::string tool = QM_SHADER_CROSS;
    std::string output;
    EXPECT_EQ(RunShell("'" + tool + "' --target 2 '" + good + "'", &output), 0);
    // Compares the full output, and RunShell mixes error output into it, so the tool must print
    // the translation and nothing else. It also ties target number 2 to kTargetHlsl4.
    EXPECT_EQ(output, Translate(kExampleFragment, true, kTargetHlsl4));
    EXPECT_EQ(RunShell("'" + tool + "' --target 0 '" + good + "'", &output), 0);
    EXPECT_EQ(output.rfind("//gl_100\n", 0), 0u) << output;
    // The exit code is checked for exactly 1 and not merely for failure, because a crash would
    // show up as another code.
    EXPECT_EQ(RunShell("'" + tool + "' --target 2 '" + bad + "'", &output), 1);
    EXPECT_NE(output.find("ERROR"), std::string::npos) << output;
    EXPECT_EQ(RunShell("'" + tool + "' --target 2 '" + folder.OS("missing.glsl") + "'", &output), 1);
    EXPECT_EQ(RunShell("'" + tool + "' --target x '" + good + "'", &output), 1);
    // A target there is not: the usage, where it printed untagged text.
    for (const char* target : {"6", "-1"}) {
        // Both values are well-formed numbers, so they get past the parsing that stops the x above
        // and have to be refused for their range.
        EXPECT_EQ(RunShell("'" + tool + "' --target " + target + " '" + good + "'", &output), 1) << target;
        EXPECT_NE(output.find("usage: qm_shader_cross"), std::string::npos) << output;
    }
}

// A statement too deep for glslang, which ended the tool with a crash.
TEST(CrossCompilerTool, RefusesAStatementTooDeepWithItsLine) {
    ScopedTempDir folder;
    const std::string deep = folder.OS("deep.frag");
    WriteBytes(deep, FragmentSumming(50000));
    std::string output;
    EXPECT_EQ(RunShell("'" + std::string(QM_SHADER_CROSS) + "' --target 2 '" + deep + "'", &output), 1);
    EXPECT_NE(output.find("line 3: a statement of more than 4096 operators and brackets, too deep to compile"),
              std::string::npos)
        << output;
}

}  // namespace

#include <map>

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>

namespace {

// Byte offsets of the constants of an HLSL text as glslang's HLSL front end
// places them under HLSL's packing rules; each array element by name.
std::map<std::string, int> ReflectedOffsets(const std::string& hlsl, bool fragment, int& blockSize, std::string& log) {
    // glslang needs its process-wide setup before a shader object is used.
    EnsureGlslangInitialised();
    const EShLanguage stage = fragment ? EShLangFragment : EShLangVertex;
    glslang::TShader shader(stage);
    // setStrings keeps the pointers it is given, not a copy, so this variable and hlsl have to
    // stay alive until parse has run.
    const char* text = hlsl.c_str();
    shader.setStrings(&text, 1);
    shader.setEntryPoint("main");
    shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientOpenGL, 100);
    shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
    shader.setEnvTarget(glslang::EShTargetNone, glslang::EShTargetSpv_1_0);
    // EShMsgHlslOffsets makes the front end place block members by HLSL's rules. Without it the
    // offsets would follow GLSL's, and the comparison with the layout records would be against the
    // wrong rules.
    const EShMessages messages = static_cast<EShMessages>(EShMsgReadHlsl | EShMsgHlslOffsets);
    std::map<std::string, int> offsets;
    blockSize = 0;
    // Declared after the shader so that it is destroyed first: glslang asks that a linked program
    // go before the shaders linked into it.
    glslang::TProgram program;
    if (!shader.parse(GetDefaultResources(), 100, false, messages)) {
        // On failure the map is empty and blockSize is 0, which is also what a text without
        // constants gives. Only the log tells the two apart, so callers have to check it.
        log = shader.getInfoLog();
        return offsets;
    }
    program.addShader(&shader);
    // EShReflectionAllBlockVariables lists the members of a block that the shader does not read as
    // well. Callers compare the number of reflected names with the number of constants in the
    // records, which would not agree without it.
    if (!program.link(messages) || !program.buildReflection(EShReflectionDefault | EShReflectionAllBlockVariables |
                                                            EShReflectionSeparateBuffers)) {
        log = program.getInfoLog();
        return offsets;
    }
    for (int i = 0; i < program.getNumUniformVariables(); ++i) {
        const glslang::TObjectReflection& uniform = program.getUniform(i);
        if (uniform.offset < 0) continue;  // a texture or sampler, outside the block
        std::string name = uniform.name;
        const size_t bracket = name.rfind("[0]");
        const size_t dot = name.find('.');
        // A structure member inside an array needs the index put before the dot. With an array of
        // two, offset 0 and a stride of 32, a name "s.x" becomes "s[0].x" at 0 and "s[1].x" at 32.
        if (dot != std::string::npos && uniform.topLevelArraySize > 1) {
            // A member of an array of structures, reflected once for all
            // elements.
            for (int e = 0; e < uniform.topLevelArraySize; ++e)
                offsets[name.substr(0, dot) + "[" + std::to_string(e) + "]" + name.substr(dot)] =
                    uniform.offset + e * uniform.topLevelArrayStride;
        } else if (uniform.size > 1) {
            // Reflection may name an array by its first element. "list[0]" is cut to "list" when
            // the bracket ends the name, then one entry is made per element. With the offset at 96
            // and a stride of 16, list[0] to list[2] are at 96, 112 and 128.
            if (bracket != std::string::npos && bracket + 3 == name.size()) name.resize(bracket);
            for (int e = 0; e < uniform.size; ++e)
                offsets[name + "[" + std::to_string(e) + "]"] = uniform.offset + e * uniform.arrayStride;
        } else if (dot == std::string::npos || name.find('[') != std::string::npos) {
            // (A member of an array of structures also comes once without an
            // element, which names no constant.)
            offsets[name] = uniform.offset;
        }
    }
    for (int i = 0; i < program.getNumUniformBlocks(); ++i)
        blockSize = std::max(blockSize, program.getUniformBlock(i).size);
    // blockSize is now the size in bytes of the largest block, or 0 if none was reflected.
    return offsets;
}

// Checks the stored offsets against an independent placement: the HLSL text is taken out of the
// Direct3D code, reflected by glslang and compared name by name.
TEST(CrossCompiler, Hlsl4ConstantLayoutsAreWhereGlslangReflectionPutsThem) {
    int checked = 0;
    for (const std::string& name : BuiltInShaderNames()) {
        std::string container;
        ASSERT_TRUE(FindBuiltInShader(container, name.c_str()));
        for (const char* stage : {"vs", "ps"}) {
            SCOPED_TRACE(name + " " + stage);
            ShaderStageData data;
            ASSERT_TRUE(ReadShaderContainer(container, name.c_str(), "hlsl4", stage, data));
            TD3DShaderCode code;
            ASSERT_TRUE(DecodeD3DBytecode(data.code.data(), data.code.size(), code));
            int blockSize = 0;
            std::string log;
            const std::map<std::string, int> reflected = ReflectedOffsets(code.body, stage[0] == 'p', blockSize, log);
            EXPECT_TRUE(log.empty()) << log;
            // A block the stage never reads is not reflected at all.
            if (reflected.empty()) continue;
            int constants = 0;
            for (const ShaderUniformRecord& record : data.uniforms) {
                if (record.kind == 5) continue;  // samplers name registers, not offsets
                ++constants;
                const auto found = reflected.find(record.name);
                // Has to be an ASSERT, since the next line reads through found.
                ASSERT_NE(found, reflected.end()) << record.name << "\n" << code.body;
                // The records count in floats and the reflection in bytes, hence the factor of 4:
                // an offset of 4 in the record has to be 16 in the reflection.
                EXPECT_EQ(record.offset * 4, found->second) << record.name;
                ++checked;
            }
            // The loop above finds records without a reflected constant; this one collects
            // reflected constants without a record. The names go into the message of the count
            // check, which by itself would show only two numbers.
            std::string unlisted;
            for (const auto& entry : reflected) {
                bool listed = false;
                for (const ShaderUniformRecord& record : data.uniforms) listed = listed || record.name == entry.first;
                if (!listed) unlisted += " " + entry.first;
            }
            EXPECT_EQ(constants, int(reflected.size())) << "reflected, not listed:" << unlisted;
            // The block the back end allocates holds all that the HLSL reads.
            EXPECT_GE((data.constantSize * 4 + 15) / 16 * 16, blockSize);
        }
    }
    // Stages without reflected constants are skipped, so the loops could pass without comparing
    // anything. This floor makes sure that a good number of offsets were really checked.
    EXPECT_GT(checked, 150);
}

TEST(CrossCompiler, Hlsl4PackingOfTheHardCases) {
    // A vec2 after three floats, a mat3 (three registers), a float after it
    // (a register of its own), an array of floats (a register each), a float
    // after it, a vec2 after that float and a vec3 after a float.
    const std::string source = "uniform float a;\nuniform float b;\nuniform float c;\nuniform vec2 resolution;\n"
                               "uniform mat3 m;\nuniform float after;\nuniform float list[3];\nuniform float tail;\n"
                               "uniform vec2 direction;\nuniform float single;\nuniform vec3 colour;\n"
                               "void main() { gl_FragColor = vec4(m * vec3(resolution + direction, a + b + c), after + "
                               "list[0] + list[1] + list[2] + tail + single + colour.x); }\n";
    const std::string entry = Translate(source, true, kTargetHlsl4, true);
    // In floats: a, b and c fill 0 to 2, and resolution would cross the register's end from 3, so
    // it goes to 4. The matrix takes 8 to 19, after is at 20, and the list elements are at 24, 28
    // and 32. From tail at 36, direction moves on to 38, and colour goes from 41 to 44. The size
    // is 44 + 3 = 47, not rounded here.
    EXPECT_EQ(LayoutOf(entry), "#a;0;1;b;1;1;c;2;1;resolution;4;2;m;8;0;after;20;1;list[0];24;list[1];28;list[2];32;"
                               "tail;36;1;direction;38;2;single;40;1;colour;44;3;#size;47;");
    int blockSize = 0;
    std::string log;
    const std::map<std::string, int> reflected =
        ReflectedOffsets(Translate(source, true, kTargetHlsl4), true, blockSize, log);
    ASSERT_TRUE(log.empty()) << log;
    // This value and the next are the record offsets 4 and 8 in bytes. Written out, they check the
    // reflection itself and not only its agreement with the records.
    EXPECT_EQ(reflected.at("resolution"), 16);
    EXPECT_EQ(reflected.at("m"), 32);
    // Ten constants are single names and the list adds three elements, which makes 13.
    EXPECT_EQ(reflected.size(), 13u);
    // Goes from the reflection back to the layout text: each offset is divided by 4 and looked up
    // as "name;offset;", so resolution at 16 has to appear as "resolution;4;".
    for (const auto& [name, offset] : reflected)
        EXPECT_NE(LayoutOf(entry).find(name + ";" + std::to_string(offset / 4) + ";"), std::string::npos)
            << name << " at " << offset;
}

}  // namespace

namespace {

// Ten shaders as a game's author writes them, each through every target the
// outside tools here can judge: GLSL ES and HLSL by glslangValidator (the
// HLSL by its HLSL front end), GLSL 4.50 by glslangValidator and spirv-val.
// PSSL and Metal have no compiler on this machine.
const char* const kPlainVertex = "attribute vec2 position;\nattribute vec2 uv;\nuniform mat4 mvp_mat;\n"
                                 "varying vec2 v_uv;\n"
                                 "void main() { v_uv = uv; gl_Position = mvp_mat * vec4(position, 0.0, 1.0); }\n";

// A null stage is replaced when the test runs. The two stages have to agree on their varyings, so
// a fragment without its own vertex stage may read only v_uv, and a vertex stage with other
// varyings has to bring its own fragment.
struct TOrdinaryShader {
    const char* what;
    const char* vertex;    // kPlainVertex when null
    const char* fragment;  // a stub when null
};

// The expressions are meant to be plausible as well as valid. The first loop, for example, skips i
// = 2 and stops at 6, which leaves five lookups and explains the division by 5.0.
const TOrdinaryShader kOrdinaryShaders[] = {
    {"loop with continue and break", nullptr,
     "uniform sampler2D tex;\nvarying vec2 v_uv;\n"
     "void main() {\n  vec4 sum = vec4(0.0);\n  for (int i = 0; i < 8; i++) {\n    if (i == 2) continue;\n"
     "    if (i == 6) break;\n    sum += texture2D(tex, v_uv + vec2(float(i) * 0.01, 0.0));\n  }\n"
     "  gl_FragColor = sum / 5.0;\n}\n"},
    {"local array", nullptr,
     "uniform sampler2D tex;\nvarying vec2 v_uv;\n"
     "void main() {\n  float w[3];\n  w[0] = 0.25;\n  w[1] = 0.5;\n  w[2] = 0.25;\n  vec4 c = vec4(0.0);\n"
     "  for (int i = 0; i < 3; i++) c += w[i] * texture2D(tex, v_uv + vec2(0.0, float(i - 1) * 0.02));\n"
     "  gl_FragColor = c;\n}\n"},
    {"structures", nullptr,
     "struct Light { vec3 colour; float reach; };\nuniform Light lamp;\nvarying vec2 v_uv;\n"
     "Light Dimmed(Light l) { return Light(l.colour * 0.5, l.reach); }\n"
     "void main() {\n  Light local = Light(vec3(1.0, 0.8, 0.6), 2.0);\n  Light dim = Dimmed(lamp);\n"
     "  float f = clamp(1.0 - length(v_uv - vec2(0.5)) / local.reach, 0.0, 1.0);\n"
     "  gl_FragColor = vec4(local.colour * f + dim.colour, 1.0);\n}\n"},
    {"matrices", nullptr,
     "uniform mat3 grade;\nuniform mat4 view;\nvarying vec2 v_uv;\n"
     "void main() {\n  mat3 turn = mat3(vec3(0.0, 1.0, 0.0), vec3(-1.0, 0.0, 0.0), vec3(0.0, 0.0, 1.0));\n"
     "  mat3 both = turn * grade;\n  vec3 p = both * vec3(v_uv, 1.0);\n  vec3 q = vec3(v_uv, 1.0) * turn;\n"
     "  vec3 column = turn[1];\n  vec4 r = view * vec4(p, 1.0);\n"
     "  gl_FragColor = vec4(p + q + column, r.w);\n}\n"},
    {"texture fetches", nullptr,
     "uniform sampler2D picture;\nuniform sampler2D offsets;\nvarying vec2 v_uv;\n"
     "void main() {\n  vec2 shift = texture2D(offsets, v_uv).rg * 2.0 - 1.0;\n"
     "  vec4 c = texture2D(picture, v_uv + shift * 0.01);\n  gl_FragColor = vec4(c.rgb * c.a, c.a);\n}\n"},
    {"out parameters", nullptr,
     "uniform sampler2D tex;\nvarying vec2 v_uv;\n"
     "void Split(vec4 c, out vec3 rgb, out float alpha) {\n  rgb = c.rgb;\n  alpha = c.a;\n}\n"
     "void Brighten(inout vec3 c) { c = c * 1.2; }\n"
     "void main() {\n  vec3 rgb;\n  float alpha;\n  Split(texture2D(tex, v_uv), rgb, alpha);\n"
     "  Brighten(rgb);\n  gl_FragColor = vec4(rgb, alpha);\n}\n"},
    {"conditions and discard", nullptr,
     "uniform float threshold;\nuniform bool inverted;\nuniform sampler2D tex;\nvarying vec2 v_uv;\n"
     "void main() {\n  vec4 c = texture2D(tex, v_uv);\n  bool dark = c.r < threshold && !(c.g > 0.9);\n"
     "  if (!inverted && dark) discard;\n  float k = (dark || inverted) ? 0.5 : 1.0;\n"
     "  if (c.b > 0.5) {\n    k = k * 2.0;\n  } else if (c.b > 0.25) {\n    k = k * 1.5;\n  } else {\n    k = k * "
     "0.5;\n  }\n"
     "  gl_FragColor = c * k;\n}\n"},
    {"while and do loops", nullptr,
     "uniform float start;\nvarying vec2 v_uv;\n"
     "void main() {\n  float x = start;\n  int n = 0;\n  while (x > 0.1) {\n    x = x * 0.5;\n    n++;\n  }\n"
     "  do {\n    x = x + 0.05;\n  } while (x < 0.3);\n  gl_FragColor = vec4(x, float(n) / 10.0, v_uv);\n}\n"},
    {"arithmetic built-ins", nullptr,
     "uniform float time;\nvarying vec2 v_uv;\n"
     "void main() {\n  vec2 m = mod(v_uv * 7.0 - time, 1.0);\n  float s = smoothstep(0.2, 0.8, fract(time));\n"
     "  vec3 h = mix(vec3(0.1), vec3(0.9), step(0.5, m.x));\n  float e = mod(-time, 3.0);\n"
     "  gl_FragColor = vec4(h * s, e / 3.0 + 1.0e-10);\n}\n"},
    {"vertex stage with an array of offsets",
     "attribute vec2 position;\nattribute vec4 color;\nuniform mat4 mvp_mat;\nuniform vec4 offsets[4];\n"
     "uniform float sway;\nvarying vec4 v_color;\n"
     "void main() {\n  vec4 p = vec4(position, 0.0, 1.0);\n  for (int i = 0; i < 4; i++) p.xy += offsets[i].xy * "
     "sway;\n"
     "  v_color = color / 255.0;\n  gl_Position = mvp_mat * p;\n}\n",
     "varying vec4 v_color;\nvoid main() { gl_FragColor = v_color; }\n"},
    // The tree keeps no declaration: the calls before the definitions came
    // out calling functions not yet declared.
    {"functions declared ahead of their definitions", nullptr,
     "uniform sampler2D tex;\nvarying vec2 v_uv;\nfloat Weight(int i);\nvec4 Tap(vec2 at, out float w);\n"
     "void main() {\n  float w;\n  vec4 c = Tap(v_uv, w);\n  gl_FragColor = c * Weight(1) * w;\n}\n"
     "vec4 Tap(vec2 at, out float w) {\n  w = Weight(2);\n  return texture2D(tex, at);\n}\n"
     "float Weight(int i) { if (i == 0) return 0.25; return 0.375; }\n"},
    // GLSL ES 1.00 has the derivatives only through an extension, which the
    // text did not ask for.
    {"derivatives", nullptr,
     "uniform sampler2D tex;\nvarying vec2 v_uv;\n"
     "void main() {\n  float edge = fwidth(v_uv.x) + abs(dFdx(v_uv.y)) + abs(dFdy(v_uv.x));\n"
     "  gl_FragColor = texture2D(tex, v_uv) * edge;\n}\n"},
    // GLSL's comparison operators take scalars only: the component-wise
    // functions came out as operators.
    {"component-wise comparisons", nullptr,
     "uniform vec3 limit;\nvarying vec2 v_uv;\n"
     "void main() {\n  vec3 c = vec3(v_uv, 0.5);\n  bvec3 lt = lessThan(c, limit);\n"
     "  bvec3 le = lessThanEqual(c, limit);\n  bvec3 gt = greaterThan(c, limit);\n"
     "  bvec3 ge = greaterThanEqual(c, limit);\n  bvec3 eq = equal(c, limit);\n  bvec3 ne = notEqual(c, limit);\n"
     "  float k = (any(lt) && all(le)) ? 1.0 : 0.5;\n  if (any(gt) || any(ge) || all(eq) || any(ne)) k = k * 0.5;\n"
     "  gl_FragColor = vec4(c * k, 1.0);\n}\n"},
};

TEST(CrossCompiler, OrdinaryShadersTranslateForEveryTargetAndPassTheOutsideTools) {
    ASSERT_EQ(RunShell("command -v glslangValidator && command -v spirv-val"), 0)
        << "glslangValidator (glslang-tools) and spirv-val (spirv-tools) are needed";
    ScopedTempDir folder;
    // Numbers the files across all shaders, stages and targets. The SPIR-V output is named after
    // its source, so unique sources also keep the parallel runs from writing over each other.
    int file = 0;
    // The outside tools' runs go side by side once every text is written.
    std::vector<TToolRun> runs;
    // Holds the label and text for the run of the same index. The checks come after the loop,
    // where its trace no longer applies.
    std::vector<std::string> runWhat;
    for (const TOrdinaryShader& shader : kOrdinaryShaders) {
        const std::string vertex = shader.vertex ? shader.vertex : kPlainVertex;
        const std::string fragment = shader.fragment
                                         ? shader.fragment
                                         : "varying vec2 v_uv;\nvoid main() { gl_FragColor = vec4(v_uv, 0.0, 1.0); }\n";
        for (bool isFragment : {false, true}) {
            SCOPED_TRACE(std::string(shader.what) + (isFragment ? " ps" : " vs"));
            const char* extension = isFragment ? ".frag" : ".vert";
            for (int target : {kTargetGlslEs, kTargetHlsl3, kTargetHlsl4, kTargetPssl, kTargetMetal, kTargetSpirv}) {
                std::string errors;
                const std::string text = TranslateGlslStage(vertex, fragment, isFragment, target, false, errors);
                // An empty text ends the whole test here, before any outside tool has been
                // started.
                ASSERT_FALSE(text.empty()) << target << ": " << errors;
                // Never a description of a construct in place of code.
                EXPECT_EQ(text.find("/* "), std::string::npos) << text;
                const std::string path = folder.OS("s" + std::to_string(++file) + extension);
                WriteBytes(path, text);
                std::string command;
                // Picks the judge by target. GLSL ES needs only the file, whose extension gives
                // the stage. For HLSL, -D selects the HLSL front end and the entry point and stage
                // are given outright. SPIR-V text is compiled and then validated.
                if (target == kTargetGlslEs)
                    command = "glslangValidator '" + path + "'";
                else if (target == kTargetHlsl3 || target == kTargetHlsl4)
                    command = std::string("glslangValidator -D -V -e main -S ") + (isFragment ? "frag" : "vert") +
                              " -o '" + path + ".spv' '" + path + "'";
                else if (target == kTargetSpirv)
                    command =
                        "glslangValidator -G -o '" + path + ".spv' '" + path + "' && spirv-val '" + path + ".spv'";
                else
                    continue;
                // Targets without a compiler have left through the continue above, so neither list
                // gets an entry for them and the two stay in step.
                runs.push_back({command});
                runWhat.push_back(std::string(shader.what) + (isFragment ? " ps, target " : " vs, target ") +
                                  std::to_string(target) + "\n" + text);
                // The HLSL targets are translated once more with compile set, which puts the text
                // through the compile step used for container entries.
                if (target == kTargetHlsl3 || target == kTargetHlsl4) {
                    EXPECT_FALSE(TranslateGlslStage(vertex, fragment, isFragment, target, true, errors).empty())
                        << errors;
                }
            }
        }
    }
    RunSideBySide(runs);
    for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].code, 0) << runs[i].output << runWhat[i];
}

TEST(CrossCompiler, WhatATargetCannotExpressIsRefusedByName) {
    // Direct3D counts pixel rows from the top: gl_FragCoord has no
    // counterpart there that means the same.
    const char* fragCoord = "void main() { gl_FragColor = vec4(gl_FragCoord.xy / 100.0, 0.0, 1.0); }\n";
    // Each target is tried with and without the compile step: the refusal comes from the
    // translation, so the plain text has to be empty too.
    for (int target : {kTargetHlsl3, kTargetHlsl4, kTargetMetal}) {
        std::string errors;
        EXPECT_TRUE(TranslateGlslStage(kVertexStub, fragCoord, true, target, false, errors).empty());
        EXPECT_NE(errors.find("cannot translate gl_FragCoord"), std::string::npos) << errors;
        EXPECT_TRUE(TranslateGlslStage(kVertexStub, fragCoord, true, target, true, errors).empty());
    }
    std::string errors;
    // GLSL 4.50 has gl_FragCoord of its own.
    EXPECT_FALSE(TranslateGlslStage(kVertexStub, fragCoord, true, kTargetSpirv, false, errors).empty()) << errors;
    // A projective lookup is named as the author wrote it, where the log
    // told the number of glslang's operation.
    const char* projective = "uniform sampler2D tex;\nvarying vec2 v_uv;\n"
                             "void main() { gl_FragColor = texture2DProj(tex, vec3(v_uv, 1.0)); }\n";
    // The lookup itself is valid GLSL ES, so the refusal is about the target. The message has to
    // give both the function and the target's readable name.
    EXPECT_TRUE(TranslateGlslStage(kVertexStub, projective, true, kTargetHlsl4, false, errors).empty());
    EXPECT_NE(errors.find("cannot translate texture2DProj for HLSL 4.0"), std::string::npos) << errors;
}

}  // namespace

namespace {

TEST(CrossCompiler, ModAndFloatConstantsKeepTheirGlslMeaning) {
    // fmod() rounds towards zero: mod(-0.25, 1.0) is 0.75 in GLSL and -0.25
    // through fmod. A constant printed with six decimals turns 1.0e-10 into
    // zero, and a division by it into 0/0.
    const char* source = "uniform float hue;\nvoid main() { gl_FragColor = vec4(mod(hue, 1.0), mod(vec2(hue), 3.0), "
                         "1.0 / (hue + 1.0e-10)); }\n";
    for (int target : {kTargetHlsl3, kTargetHlsl4, kTargetPssl, kTargetMetal}) {
        SCOPED_TRACE(target);
        const std::string text = Translate(source, true, target);
        EXPECT_EQ(text.find("fmod("), std::string::npos) << text;
        // The helper is looked for as a full line. For -0.25 and 1.0 it computes -0.25 - 1.0 *
        // floor(-0.25), which is -0.25 + 1.0 = 0.75, as GLSL's mod does.
        EXPECT_NE(text.find("float glsl_mod(float x, float y) { return x - y * floor(x / y); }"), std::string::npos)
            << text;
        // Metal reaches uniforms through its constants argument, while the other three targets
        // here use the bare name.
        EXPECT_NE(text.find(target == kTargetMetal ? "glsl_mod(constants.hue, 1.0)" : "glsl_mod(hue, 1.0)"),
                  std::string::npos)
            << text;
        const size_t at = text.find("e-10");
        ASSERT_NE(at, std::string::npos) << text;
        // Walks back from the exponent to the nearest bracket or blank, so start is the first
        // character of the number. In "(hue + 1.0e-10)" that is the 1. strtof then reads the
        // number and stops at what follows it. This way the digits may be written in any form that
        // gives the same float.
        const size_t start = text.find_last_of("( ", at) + 1;
        EXPECT_EQ(std::strtof(text.c_str() + start, nullptr), 1.0e-10f) << text.substr(start, at + 4 - start);
    }
    // Constants are always float literals, exact where six decimals were not.
    const std::string text =
        Translate("void main() { gl_FragColor = vec4(1.0, 0.1, 3.0e7, 0.333333343); }\n", true, kTargetHlsl4);
    // Nine significant digits are enough to restore any float, so 0.1 appears as 0.100000001.
    // 3.0e7 is written out with a decimal point, which keeps it a float literal.
    EXPECT_NE(text.find("float4(1.0, 0.100000001, 30000000.0, 0.333333343)"), std::string::npos) << text;
    // The built-in colour grading no longer divides by a zero.
    std::string container;
    ASSERT_TRUE(FindBuiltInShader(container, "sht_color.bin"));
    ShaderStageData ps;
    ASSERT_TRUE(ReadShaderContainer(container, "sht_color.bin", "hlsl4", "ps", ps));
    TD3DShaderCode code;
    ASSERT_TRUE(DecodeD3DBytecode(ps.code.data(), ps.code.size(), code));
    EXPECT_EQ(code.body.find("fmod("), std::string::npos);
    // With fmod ruled out above, this shows that a constant of that small size is still in the
    // stored shader and was not written as zero.
    EXPECT_NE(code.body.find("e-10"), std::string::npos) << code.body;
}

}  // namespace
