#include <cmath>
#include <functional>

#include "GLTestSupport.h"

// What the renderer's textured programs compute, from a one-texel texture
// drawn into a small target.

namespace {

using BuiltInProgramOutput = GLTest;

struct Colour {
    float r, g, b, a;
};

// Draws a 4x4 quad of the texel through the program into a 4x4 target and
// returns the centre pixel in 0..1.
Colour Render(GLTest& test, TGraphicsSubSystemGL& device, TShader& program, const uint8_t texel[4]) {
    std::unique_ptr<TTexture> texture(device.CreateTexture());
    texture->Create(true, true, false, false, 4, 1, 1);
    texture->Upload(texel);
    texture->SetSampler(true, kWrapClamp, 0, 0, 0, 0);
    std::unique_ptr<TFramebuffer> target(device.CreateFramebuffer());
    target->Create(true, false, false, 4, 4, false);
    target->Bind();
    device.SetClearColor(0, 0, 0, 0);
    device.Clear(false);
    test.DrawTexturedQuad(program, *texture, 4, 4, 0, 0, 4, 4);
    const std::vector<uint8_t> p = GLTest::ReadRGBA(1, 1, 1, 1);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void ExpectColour(const Colour& actual, const Colour& expected, const char* what) {
    const float tolerance = 2.5f / 255.0f;
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
    EXPECT_NEAR(actual.a, expected.a, tolerance) << what;
}

}  // namespace

TEST_F(BuiltInProgramOutput, TexturedProgramsComputeTheirColours) {
    const uint8_t texel[4] = {102, 153, 51, 204};  // 0.4, 0.6, 0.2, 0.8
    const float r = 0.4f, g = 0.6f, b = 0.2f, a = 0.8f;
    struct Case {
        const char* name;
        std::function<void(TShader&)> uniforms;
        Colour expected;
    };
    const Case cases[] = {
        {"textured.bin", [](TShader&) {}, {r, g, b, a}},
        {"textured_grayscale.bin", [](TShader&) {}, {0.4f, 0.4f, 0.4f, a}},
        {"outline.bin",
         [](TShader& p) {
             p.SetVec4("borderColor", 0, 0, 1, 1);
         },
         // red x colour (white) + green x border (blue)
         {r, r, std::min(1.0f, r + g), std::min(1.0f, r + g)}},
        {"recolor.bin",
         [](TShader& p) {
             p.SetVec4("color1", 1, 0, 0, 1);
             p.SetVec4("color2", 0, 0, 1, 1);
         },
         // 0.4 of colour1, 0.6 of colour2, no own colour left
         {0.4f, 0.0f, 0.6f, a}},
        {"recoloralpha.bin", [](TShader& p) { p.SetVec4("color1", 0.5f, 1, 0.25f, 1); },
         {0.5f * a, a, 0.25f * a, a}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TShader> program = LoadProgram(c.name);
        c.uniforms(*program);
        ExpectColour(Render(*this, *device, *program, texel), c.expected, c.name);
    }
}

TEST_F(BuiltInProgramOutput, TextProgramBlendsGlyphOverBackground) {
    std::unique_ptr<TShader> program = LoadProgram("text.bin");
    program->SetVec2("offset", 0, 0);
    program->SetVec4("bg", 0, 0, 1, 1);
    // The drawing helper sets colour white; a glyph texel of 0.4 grey mixes
    // white with the blue background, and alpha is the colour's.
    const uint8_t grey[4] = {102, 102, 102, 255};
    ExpectColour(Render(*this, *device, *program, grey), {0.4f, 0.4f, 1.0f, 1.0f}, "grey glyph texel");
    const uint8_t black[4] = {0, 0, 0, 255};
    ExpectColour(Render(*this, *device, *program, black), {0, 0, 0, 0}, "black is outside the glyph");
}

TEST_F(BuiltInProgramOutput, RevAAKeepsAFlatPicture) {
    std::unique_ptr<TShader> program = LoadProgram("revAA.bin");
    program->SetVec2("resolution", 1, 1);
    program->SetInt("tex", 0);
    const uint8_t texel[4] = {51, 102, 153, 255};
    ExpectColour(Render(*this, *device, *program, texel), {0.2f, 0.4f, 0.6f, 1.0f}, "flat input");
}
