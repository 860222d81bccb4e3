// The GLSL ES translation draws what the GLSL it came from draws: each test
// program is built once from its own source and once from the cross-
// compiler's GLSL ES output, both run on Mesa, and the pixels are compared.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "graphicslib/GLTestSupport.h"
#include "graphicslib/ShaderContainer.h"
#include "graphicslib/crosscompiler/CrossCompiler.h"

namespace {

class CrossCompilerGL : public GLTest {};

const char* const kFragments[] = {
    // Texture lookup, swizzles, constructors and a conditional expression.
    "uniform sampler2D texel;\nuniform vec4 color;\nvarying vec2 v_uv;\n"
    "void main() { vec4 t = texture2D(texel, v_uv); float g = t.r > 0.5 ? 1.0 : 0.25;\n"
    "  gl_FragColor = vec4(t.bgr * g, 1.0) * color; }\n",
    // Built-in functions with their target spellings.
    "uniform sampler2D texel;\nvarying vec2 v_uv;\n"
    "void main() { float a = atan(v_uv.y - 0.5, v_uv.x - 0.5);\n"
    "  float p = pow(v_uv.x, 2.5);\n  float m = mix(v_uv.x, v_uv.y, 0.25);\n  float f = fract(v_uv.x * 3.0);\n"
    "  float s = smoothstep(0.2, 0.8, v_uv.y);\n  float d = dot(v_uv, vec2(0.5, 0.25));\n"
    "  gl_FragColor = vec4(a / 6.283185 + 0.5, p * m, f * s, clamp(d + length(v_uv) * 0.25, 0.0, 1.0)); }\n",
    // Statements: loops, if and else, a user function, compound assignments.
    "uniform sampler2D texel;\nvarying vec2 v_uv;\n"
    "float wave(float x, float k) { return 0.5 + 0.5 * sin(x * k); }\n"
    "void main() { float sum = 0.0;\n  for (int i = 0; i < 4; ++i) { sum += wave(v_uv.x, float(i + 1)) * 0.25; }\n"
    "  vec3 c = vec3(0.0);\n  if (v_uv.y < 0.5) { c = vec3(sum, 0.0, 1.0); } else { c = vec3(0.0, sum, 0.5); }\n"
    "  c *= 0.9;\n  gl_FragColor = vec4(c, 1.0); }\n",
    // Matrices and uniform arrays.
    "uniform sampler2D texel;\nuniform vec4 color;\nuniform mat4 mvp_mat;\nvarying vec2 v_uv;\n"
    "void main() { mat2 r = mat2(0.8, 0.6, -0.6, 0.8);\n  vec2 q = r * (v_uv - 0.5);\n"
    "  gl_FragColor = vec4(abs(q), floor(v_uv.x * 4.0) / 4.0, 1.0) * color; }\n",
};

std::vector<uint8_t> Draw(CrossCompilerGL& test, const char* fragment, const char* vertex, TTexture& texture) {
    std::unique_ptr<TShader> program(test.device->CreateShader());
    EXPECT_TRUE(program->CreateRuntime(fragment, vertex, nullptr, nullptr));
    std::unique_ptr<TFramebuffer> target(test.device->CreateFramebuffer());
    target->Create(true, false, false, 32, 32, false);
    target->Bind();
    test.DrawTexturedQuad(*program, texture, 32, 32, 0, 0, 32, 32);
    std::vector<uint8_t> pixels(32 * 32 * 4);
    target->ReadPixels(pixels.data());
    test.device->BindBackBuffer();
    return pixels;
}

TEST_F(CrossCompilerGL, GlslEsOutputDrawsTheSamePixels) {
    std::string container;
    ASSERT_TRUE(FindBuiltInShader(container, "textured.bin"));
    ShaderStageData vs;
    ASSERT_TRUE(ReadShaderContainer(container, "textured.bin", "glsl", "vs", vs));
    std::vector<uint8_t> texels(16 * 16 * 4);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t((i * 37) ^ (i >> 3));
    std::unique_ptr<TTexture> texture(device->CreateTexture());
    texture->Create({.nearestMin = true, .nearestMag = true, .bytesPerTexel = 4, .width = 16, .height = 16});
    texture->Upload(texels.data());
    texture->SetSampler(true, kWrapClamp, 0, 0, 0, 0);

    for (const char* fragment : kFragments) {
        SCOPED_TRACE(fragment);
        std::string errors;
        const std::string esFragment = TranslateGlslStage(vs.code, fragment, true, kTargetGlslEs, false, errors);
        const std::string esVertex = TranslateGlslStage(vs.code, fragment, false, kTargetGlslEs, false, errors);
        ASSERT_FALSE(esFragment.empty() || esVertex.empty()) << errors;
        const std::vector<uint8_t> original = Draw(*this, fragment, vs.code.c_str(), *texture);
        const std::vector<uint8_t> translated = Draw(*this, esFragment.c_str(), esVertex.c_str(), *texture);
        int worst = 0, distinct = 0;
        for (size_t i = 0; i < original.size(); ++i) {
            worst = std::max(worst, std::abs(int(original[i]) - int(translated[i])));
            distinct += original[i] != original[0];
        }
        // Constants are written with six decimals, so a step of one is allowed.
        EXPECT_LE(worst, 1) << esFragment;
        EXPECT_GT(distinct, 0) << "the picture is flat, so it shows nothing";
    }
}

}  // namespace
