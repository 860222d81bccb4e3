/*
 * Draws small pictures through the built-in shader programs and compares the pixels read back with
 * colours worked out by hand. Render covers programs that take a textured quad: it draws one texel
 * through the fixture's helper and returns a single pixel. DrawRaw covers programs with their own
 * vertex layouts: a test packs bytes with Put, describes them as attributes, and looks up pixels
 * of the returned rows with At. In both cases the test loads the program and sets its uniforms
 * before drawing.
 */
#include <algorithm>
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
    texture->Create(TTextureOptions{.nearestMin = true, .nearestMag = true, .width = 1, .height = 1});
    texture->Upload(texel);
    texture->SetSampler(true, kWrapClamp, 0, 0, 0, 0);
    std::unique_ptr<TFramebuffer> target(device.CreateFramebuffer());
    target->Create(true, false, false, 4, 4, false);
    target->Bind();
    // Transparent black is what remains wherever the program draws nothing.
    device.SetClearColor(0, 0, 0, 0);
    device.Clear(false);
    test.DrawTexturedQuad(program, *texture, 4, 4, 0, 0, 4, 4);
    // Reads the single pixel at (1, 1), which lies inside the quad, so no edge affects it.
    const std::vector<uint8_t> p = GLTest::ReadRGBA(1, 1, 1, 1);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void ExpectColour(const Colour& actual, const Colour& expected, const char* what) {
    // Two and a half steps of an 8-bit channel, about 0.0098. This absorbs rounding in the texel
    // and in the target, such as 0.5 being stored as 128/255 = 0.502.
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
    // Worked through, the outline row is (0.4, 0.4, 0.4, 0.4) plus (0, 0, 0.6, 0.6), which gives
    // (0.4, 0.4, 1, 1). The last row expects color1 scaled by the texel's alpha of 0.8, so (0.4,
    // 0.8, 0.2, 0.8), with nothing of the texel's own red, green or blue.
    const Case cases[] = {
        {"textured.bin", [](TShader&) {}, {r, g, b, a}},
        {"textured_grayscale.bin", [](TShader&) {}, {0.4f, 0.4f, 0.4f, a}},
        {"outline.bin",
         [](TShader& p) { p.SetVec4("borderColor", 0, 0, 1, 1); },
         // red x colour (white) + green x border (blue)
         {r, r, std::min(1.0f, r + g), std::min(1.0f, r + g)}},
        {"recolor.bin",
         [](TShader& p) {
             p.SetVec4("color1", 1, 0, 0, 1);
             p.SetVec4("color2", 0, 0, 1, 1);
         },
         // 0.4 of colour1, 0.6 of colour2, no own colour left
         {0.4f, 0.0f, 0.6f, a}},
        {"recoloralpha.bin", [](TShader& p) { p.SetVec4("color1", 0.5f, 1, 0.25f, 1); }, {0.5f * a, a, 0.25f * a, a}},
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
    // Red and green are 0.4 x 1 + 0.6 x 0 = 0.4, and blue is 0.4 x 1 + 0.6 x 1 = 1.
    ExpectColour(Render(*this, *device, *program, grey), {0.4f, 0.4f, 1.0f, 1.0f}, "grey glyph texel");
    // This texel is opaque, yet the expected pixel is fully transparent: the glyph's coverage
    // comes from its brightness, not from the texel's alpha.
    const uint8_t black[4] = {0, 0, 0, 255};
    ExpectColour(Render(*this, *device, *program, black), {0, 0, 0, 0}, "black is outside the glyph");
}

TEST_F(BuiltInProgramOutput, RevAAKeepsAFlatPicture) {
    std::unique_ptr<TShader> program = LoadProgram("revAA.bin");
    program->SetVec2("resolution", 1, 1);
    program->SetInt("tex", 0);
    // With one clamped texel, lookups beside the pixel find the same colour, so there is no edge
    // to smooth and 51, 102, 153 must come back as 0.2, 0.4, 0.6.
    const uint8_t texel[4] = {51, 102, 153, 255};
    ExpectColour(Render(*this, *device, *program, texel), {0.2f, 0.4f, 0.6f, 1.0f}, "flat input");
}

namespace {

// One vertex input: offset counts bytes from the start of a vertex, and bytesPerComponent is 4 for
// floats and 1 for colour bytes.
struct Attribute {
    const char* name;
    int32_t offset, components, bytesPerComponent;
};

// Draws two triangles of six vertices (stride bytes each) through the
// program into a fresh 8x8 target, blending off, with the textures on units
// 0, 1, ..., and reads the target back (RGBA, top row first).
std::vector<uint8_t> DrawRaw(TGraphicsSubSystemGL& device, TShader& program, const std::vector<uint8_t>& vertices,
                             int32_t stride, const std::vector<Attribute>& attributes,
                             std::unique_ptr<TFramebuffer>& target, const std::vector<TTexture*>& textures = {}) {
    // The caller owns the target, so it outlives this call; passing the same pointer again
    // replaces the earlier target.
    target.reset(device.CreateFramebuffer());
    target->Create(true, false, false, 8, 8, false);
    target->Bind();
    // Made after the target, whose creation takes over the active unit.
    for (size_t i = 0; i < textures.size(); ++i) textures[i]->Bind(int32_t(i));
    device.SetClearColor(0, 0, 0, 0);
    device.Clear(false);
    // One and zero let the program's output replace the clear colour, so the alpha and colour read
    // back are just what it wrote.
    device.SetBlendFunc(kBlendOne, kBlendZero, 0, 0);
    program.Use();
    // Made and filled before the attributes are set, because OpenGL attribute pointers refer to
    // the vertex buffer bound at that moment. It must live until the draw below.
    std::unique_ptr<TBuffer> buffer(device.CreateBuffer(false, true, int32_t(vertices.size())));
    buffer->UploadVertices(int32_t(vertices.size()), vertices.data());
    for (const Attribute& a : attributes)
        device.SetVertexAttribute(program.GetAttribLocation(a.name), a.components, stride, a.offset,
                                  a.bytesPerComponent);
    // The count is fixed, so vertices must hold six times stride bytes.
    device.DrawTriangles(0, 6);
    std::vector<uint8_t> bottomUp = GLTest::ReadRGBA(0, 0, 8, 8), rows(bottomUp.size());
    // OpenGL returns the bottom row first. A row is 8 pixels of 4 bytes, 32 in all, so output row
    // 0 is copied from byte 7 x 32 = 224.
    for (int y = 0; y < 8; ++y) std::copy_n(&bottomUp[size_t(7 - y) * 32], 32, &rows[size_t(y) * 32]);
    return rows;
}

// Appends one value's bytes.
template <typename T> void Put(std::vector<uint8_t>& out, T value) {
    // Values are packed without padding, and the size follows the deduced type: 0.0f adds 4 bytes,
    // but a plain 0.0 would add 8 and shift every later offset.
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}

// The six corners of the quad (x0, y0)-(x1, y1) in two triangles.
std::vector<std::pair<float, float>> QuadCorners(float x0, float y0, float x1, float y1) {
    // Both triangles share the diagonal from (x0, y0) to (x1, y1), so together they cover the quad
    // without a gap.
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}};
}

Colour At(const std::vector<uint8_t>& rows, int x, int y) {
    // x and y run from 0 to 7, with y counted from the top. Pixel (3, 3) starts at byte (3 x 8 +
    // 3) x 4 = 108.
    const uint8_t* p = &rows[(size_t(y) * 8 + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::unique_ptr<TTexture> WhiteTexture(TGraphicsSubSystemGL& device) {
    // White leaves a vertex colour unchanged when multiplied, so the particle tests can expect
    // that colour itself.
    const uint8_t white[4] = {255, 255, 255, 255};
    std::unique_ptr<TTexture> texture(device.CreateTexture());
    texture->Create(TTextureOptions{.nearestMin = true, .nearestMag = true, .width = 1, .height = 1});
    texture->Upload(white);
    return texture;
}

}  // namespace

TEST_F(BuiltInProgramOutput, StippleDrawsDiagonalStripes) {
    std::unique_ptr<TShader> program = LoadProgram("stipple.bin");
    program->SetMat4("mvp_mat", Ortho(8, 8));
    program->SetFloat("depth", 0);
    program->SetVec4("color1", 1, 0, 0, 1);
    program->SetVec4("color2", 0, 0, 1, 1);
    std::vector<uint8_t> vertices;
    for (auto [x, y] : QuadCorners(0, 0, 8, 8)) Put(vertices, x), Put(vertices, y);
    std::unique_ptr<TFramebuffer> target;
    const auto rows = DrawRaw(*device, *program, vertices, 8, {{"position", 0, 2, 4}}, target);
    // At pixel centres x + y + 1 runs 1, 2, 3, 4, ...: colour2, colour1,
    // colour1, colour2, repeating along each diagonal.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Pixel (0, 0) has its centre at (0.5, 0.5), so the sum is 1 and colour2 is expected.
            // (1, 0) gives 2 and colour1, while (3, 0) gives 4, phase 0, and colour2 again.
            const int phase = (x + y + 1) % 4;
            const bool first = phase == 2 || phase == 3;
            ExpectColour(At(rows, x, y), first ? Colour{1, 0, 0, 1} : Colour{0, 0, 1, 1}, "stripe");
        }
    }
}

TEST_F(BuiltInProgramOutput, ColourPickerSquare) {
    std::unique_ptr<TShader> program = LoadProgram("colorinterpolate.bin");
    program->SetMat4("mvp_mat", Ortho(8, 8));
    program->SetVec3("color", 1, 0, 0);
    // a moves from white to the chosen colour and b darkens the result to black. For 0.5 and 0.5
    // with red, the mix is (1, 0.5, 0.5), and halving it gives (0.5, 0.25, 0.25).
    const struct {
        float a, b;
        Colour expected;
    } cases[] = {
        {0, 0, {1, 1, 1, 1}}, {1, 0, {1, 0, 0, 1}}, {1, 1, {0, 0, 0, 1}}, {0.5f, 0.5f, {0.5f, 0.25f, 0.25f, 1}}};
    for (const auto& c : cases) {
        // All six vertices carry the same a and b, so interpolation leaves them constant across
        // the quad and one inner pixel is enough.
        std::vector<uint8_t> vertices;
        for (auto [x, y] : QuadCorners(0, 0, 8, 8))
            Put(vertices, x), Put(vertices, y), Put(vertices, c.a), Put(vertices, c.b);
        std::unique_ptr<TFramebuffer> target;
        const auto rows =
            DrawRaw(*device, *program, vertices, 16, {{"position", 0, 2, 4}, {"interpolate", 8, 2, 4}}, target);
        ExpectColour(At(rows, 3, 3), c.expected, "picker");
    }
}

TEST_F(BuiltInProgramOutput, ParticleProgramsPlaceAndTintTheirVertices) {
    std::unique_ptr<TTexture> white = WhiteTexture(*device);
    TMatrix4 identity;
    identity.SetIdentity();
    const uint8_t orange[4] = {255, 128, 0, 255};

    // "particles": p_mat x mv_mat x t_mat; a translation in t_mat moves the
    // quad (0, 0)-(4, 4) to (4, 4)-(8, 8).
    std::unique_ptr<TShader> particles = LoadProgram("particles.bin");
    particles->SetMat4("p_mat", Ortho(8, 8));
    particles->SetMat4("mv_mat", identity);
    TMatrix4 shift;
    shift.MakeTranslation(4, 4, 0);
    particles->SetMat4("t_mat", shift);
    particles->SetInt("texel", 0);
    std::vector<uint8_t> vertices;
    for (auto [x, y] : QuadCorners(0, 0, 4, 4)) {
        // A vertex is 24 bytes: three position floats, two uv floats at 12 and four colour bytes
        // at 20. The uv of 0.5 stays at the middle of the white texel.
        Put(vertices, x), Put(vertices, y), Put(vertices, 0.0f), Put(vertices, 0.5f), Put(vertices, 0.5f);
        vertices.insert(vertices.end(), orange, orange + 4);
    }
    std::unique_ptr<TFramebuffer> target;
    auto rows = DrawRaw(*device, *particles, vertices, 24,
                        {{"position", 0, 3, 4}, {"uv", 12, 2, 4}, {"color", 20, 4, 1}}, target, {white.get()});
    // Pixel (6, 6) is covered only if the shift was applied, and (1, 1) only if it was not, so the
    // pair shows that the quad moved.
    ExpectColour(At(rows, 6, 6), {1, 128 / 255.0f, 0, 1}, "moved particle");
    ExpectColour(At(rows, 1, 1), {0, 0, 0, 0}, "left behind");

    // "particleHaduken": the quad (2, 2)-(6, 6) scaled by 2 about its centre
    // (4, 4) and turned a quarter covers the whole target.
    std::unique_ptr<TShader> haduken = LoadProgram("particleHaduken.bin");
    haduken->SetMat4("mvp_mat", Ortho(8, 8));
    haduken->SetInt("texel", 0);
    vertices.clear();
    for (auto [x, y] : QuadCorners(2, 2, 6, 6)) {
        Put(vertices, x), Put(vertices, y), Put(vertices, 0.5f), Put(vertices, 0.5f);
        vertices.insert(vertices.end(), orange, orange + 4);
        // Centre, rotation and scale are repeated for each vertex, since each corner is
        // transformed on its own. Corner (2, 2) lies at (-2, -2) from the centre and doubles to
        // (-4, -4); the quarter turn then takes it to another corner of the 8x8 area. These 16
        // bytes bring the vertex to 36.
        Put(vertices, 4.0f), Put(vertices, 4.0f), Put(vertices, float(M_PI / 2)), Put(vertices, 2.0f);
    }
    rows = DrawRaw(*device, *haduken, vertices, 36,
                   {{"position", 0, 2, 4},
                    {"uv", 8, 2, 4},
                    {"color", 16, 4, 1},
                    {"center", 20, 2, 4},
                    {"rotation", 28, 1, 4},
                    {"scale", 32, 1, 4}},
                   target, {white.get()});
    // Unscaled, the quad would cover only pixels 2 to 5 each way, leaving both corners clear.
    ExpectColour(At(rows, 0, 0), {1, 128 / 255.0f, 0, 1}, "scaled corner");
    ExpectColour(At(rows, 7, 7), {1, 128 / 255.0f, 0, 1}, "scaled corner");
}

TEST_F(BuiltInProgramOutput, PlanarVideoToRgb) {
    std::unique_ptr<TShader> program = LoadProgram("yuv.bin");
    // Sizes count samples, not texels: 8 luma samples across fill 2 texels of four, and 4 chroma
    // samples fill one.
    program->SetMat4("mvp_mat", Ortho(8, 8));
    program->SetVec2("size", 8, 8);
    program->SetVec2("uvSize", 4, 4);
    // Each plane texel packs four samples; the luma plane holds 0.25, 0.5,
    // 0.75 and 1.0 along a row, the chroma planes are neutral.
    const uint8_t luma[8] = {64, 128, 191, 255, 64, 128, 191, 255};
    const uint8_t neutral[4] = {128, 128, 128, 128};
    std::unique_ptr<TTexture> y(device->CreateTexture()), u(device->CreateTexture()), v(device->CreateTexture());
    y->Create(TTextureOptions{.nearestMin = true, .nearestMag = true, .width = 2, .height = 1});
    y->Upload(luma);
    for (TTexture* plane : {u.get(), v.get()}) {
        plane->Create(TTextureOptions{.nearestMin = true, .nearestMag = true, .width = 1, .height = 1});
        plane->Upload(neutral);
    }
    // The unit numbers must match the order of the textures passed to DrawRaw below: y, u, v.
    program->SetInt("texy", 0);
    program->SetInt("texu", 1);
    program->SetInt("texv", 2);
    std::vector<uint8_t> vertices;
    // Dividing by 8 runs the texture coordinate from 0 to 1 across the quad; x and yy are floats,
    // so nothing is truncated.
    for (auto [x, yy] : QuadCorners(0, 0, 8, 8))
        Put(vertices, x), Put(vertices, yy), Put(vertices, x / 8), Put(vertices, yy / 8);
    std::unique_ptr<TFramebuffer> target;
    const auto rows = DrawRaw(*device, *program, vertices, 16, {{"position", 0, 2, 4}, {"texcoord", 8, 2, 4}}, target,
                              {y.get(), u.get(), v.get()});
    // Pixel x reads luma sample x mod 4 (u = (x + 0.5) / 8, times 8).
    const float chroma = 128 / 255.0f - 0.5f;
    // The luma pattern repeats after four samples, so four pixels of one row cover its values.
    for (int x = 0; x < 4; ++x) {
        const float luminance = luma[x] / 255.0f;
        // Neutral chroma is 128/255 - 0.5, about 0.002 rather than 0. For x = 0, luminance 0.251
        // gives red (0.251 + 0.003 - 0.066) x 1.071, about 0.20. For x = 3 the result slightly
        // exceeds 1, hence the clamp.
        const Colour expected{
            std::clamp((luminance + 1.403f * chroma - 0.06641f) * 1.071134f, 0.0f, 1.0f),
            std::clamp((luminance - 0.344f * chroma - 0.714f * chroma - 0.05859f) * 1.062236f, 0.0f, 1.0f),
            std::clamp((luminance + 1.770f * chroma - 0.06641f) * 1.071134f, 0.0f, 1.0f), 1};
        ExpectColour(At(rows, x, 3), expected, "luma sample");
    }
}
