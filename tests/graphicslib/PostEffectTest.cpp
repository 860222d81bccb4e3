/*
 * Checks post-effect shaders by computing on the CPU what each pixel should be. Picture supplies
 * both the texture that Upload sends to the device and the Sample function the formulas read, so
 * the two sides start from the same data. A test loads a program, sets the uniforms peculiar to
 * it, and calls Run, which sets the common ones, draws, and returns the pixels top row first.
 * Compare then evaluates the formula at each pixel centre and counts mismatches. A formula may
 * answer NaN to have a pixel left out.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "GLTestSupport.h"

// The single-pass post effects, each drawn over a small picture as a compose
// pass draws it (a full-screen quad, the picture as "composite" on unit 0)
// and compared pixel by pixel with the effect's formula evaluated here.

namespace {

constexpr int kSide = 16;

// Small vectors with the few operators the formulas need, so these can be written much as they
// would be in a shader.
struct V2 {
    float x, y;
};
struct V4 {
    float r, g, b, a;
};
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
V4 operator+(V4 a, V4 b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
float Length(V2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
// Like GLSL's fract, the result is not negative for negative input: -0.25 gives 0.75.
float Fract(float x) { return x - std::floor(x); }
// Rounds down as GLSL's mod does, unlike std::fmod: Mod(-0.25, 1) is 0.75, not -0.25. Formulas
// that wrap coordinates depend on this.
float Mod(float x, float y) { return x - y * std::floor(x / y); }
float Mix(float a, float b, float t) { return a + (b - a) * t; }
V2 Mix(V2 a, V2 b, float t) { return {Mix(a.x, b.x, t), Mix(a.y, b.y, t)}; }
float Clamp(float x, float lo, float hi) { return std::min(std::max(x, lo), hi); }
// A hash from a scaled sine. The large factor magnifies tiny differences: an error of 0.000001 in
// the sine already moves the result by about 0.04.
float Rand(V2 p) { return Fract(std::sin(p.x * 12.9898f + p.y * 78.233f) * 43758.5453f); }

// The picture: smooth ramps in every channel, alpha below one.
uint8_t Channel(int x, int y, int c) {
    // The factors keep the values in a byte for coordinates 0 to 15: red ends at 237, green at
    // 230, blue falls to 20 and alpha to 135. A larger kSide could make them wrap and break the
    // smooth ramps.
    switch (c) {
    case 0: return uint8_t(12 + 15 * x);
    case 1: return uint8_t(20 + 14 * y);
    case 2: return uint8_t(200 - 6 * (x + y));
    default: return uint8_t(255 - 5 * x - 3 * y);
    }
}

// A picture read the way the driver filters it: bilinear, clamped to the edge.
struct Picture {
    // Size and texel function can be replaced together to describe another image, as the lookup
    // table and grey tests do.
    int width = kSide, height = kSide;
    std::function<uint8_t(int, int, int)> texel = Channel;

    V4 Sample(V2 at) const {
        // Texel centres lie at half positions, hence the -0.5. For width 16, 0.25 gives 3.5: an
        // equal mix of texels 3 and 4. At 0 the result is -0.5, and both neighbours clamp to texel
        // 0.
        const float fx = at.x * float(width) - 0.5f, fy = at.y * float(height) - 0.5f;
        const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
        const float wx = fx - float(x0), wy = fy - float(y0);
        float out[4];
        for (int c = 0; c < 4; ++c) {
            auto t = [&](int x, int y) {
                return float(texel(std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1), c)) / 255.0f;
            };
            out[c] = Mix(Mix(t(x0, y0), t(x0 + 1, y0), wx), Mix(t(x0, y0 + 1), t(x0 + 1, y0 + 1), wx), wy);
        }
        return {out[0], out[1], out[2], out[3]};
    }
};

std::unique_ptr<TTexture> Upload(TGraphicsSubSystemGL& device, const Picture& picture) {
    std::vector<uint8_t> bytes;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            for (int c = 0; c < 4; ++c) bytes.push_back(picture.texel(x, y, c));
    std::unique_ptr<TTexture> texture(device.CreateTexture());
    TTextureOptions options;
    options.width = picture.width;
    options.height = picture.height;
    texture->Create(options);
    texture->Upload(bytes.data());
    // Wrapping must match the clamping in Picture::Sample, or pixels displaced past the border
    // would differ from the formula.
    texture->SetSampler(false, kWrapClamp, 0, 0, 0, 0);
    return texture;
}

class PostEffects : public GLTest {
protected:
    // Draws the effect over the picture into a fresh target of its size;
    // the pixels come back top row first, in 0..1.
    std::vector<V4> Run(TShader& program, const Picture& picture, float time, TTexture* second = nullptr) {
        std::unique_ptr<TTexture> composite = Upload(*device, picture);
        target.reset(device->CreateFramebuffer());
        target->Create(true, false, false, picture.width, picture.height, false);
        target->Bind();
        // A half-grey background makes a part the quad failed to cover stand out from the values
        // most formulas expect.
        device->SetClearColor(0.5f, 0.5f, 0.5f, 0.5f);
        device->Clear(false);
        program.Use();
        program.SetInt("composite", 0);
        program.SetInt("renderpass", 0);
        program.SetFloat("time", time);
        program.SetVec2("mouse", 0, 0);
        program.SetVec2("resolution", float(picture.width), float(picture.height));
        // Goes to unit 1, so the caller must already have pointed the matching sampler uniform
        // there.
        if (second) second->Bind(1);
        // Texture coordinates run from 0 to 1 over the whole target, so pixel centres match the
        // coordinates Compare computes. Blending is off in this call, so the effect's alpha
        // arrives unmixed.
        DrawTexturedQuad(program, *composite, float(picture.width), float(picture.height), 0, 0, float(picture.width),
                         float(picture.height));
        const std::vector<uint8_t> bottomUp = ReadRGBA(0, 0, picture.width, picture.height);
        std::vector<V4> rows;
        // ReadRGBA delivers the bottom row first; walking y downwards turns the rows round so that
        // index 0 is the top left, as in the picture.
        for (int y = picture.height - 1; y >= 0; --y)
            for (int x = 0; x < picture.width; ++x) {
                const uint8_t* p = &bottomUp[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
                rows.push_back({p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f});
            }
        return rows;
    }

    // Compares every pixel with the formula at the pixel's centre; answers
    // how many differ by more than the tolerance in some channel.
    int Compare(const std::vector<V4>& got, const Picture& picture, const std::function<V4(V2)>& formula,
                const std::string& what, float tolerance = 2.5f / 255.0f) {
        int wrong = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                // The centre of the pixel, where the rasteriser evaluates the quad's coordinates:
                // pixel 0 of 16 is at 0.03125.
                const V2 u{(float(x) + 0.5f) / float(picture.width), (float(y) + 0.5f) / float(picture.height)};
                V4 want = formula(u);
                // Only red is examined, so a formula that wants a pixel skipped has to put its NaN
                // there.
                if (std::isnan(want.r)) continue;  // the formula stands too near a tie to call
                // An eight-bit target cannot hold values outside 0..1, so formulas may overshoot
                // and are cut here instead.
                want = {Clamp(want.r, 0, 1), Clamp(want.g, 0, 1), Clamp(want.b, 0, 1), Clamp(want.a, 0, 1)};
                const V4 g = got[size_t(y) * size_t(picture.width) + size_t(x)];
                const bool near = std::abs(g.r - want.r) <= tolerance && std::abs(g.g - want.g) <= tolerance &&
                                  std::abs(g.b - want.b) <= tolerance && std::abs(g.a - want.a) <= tolerance;
                // The counter moves only for a bad pixel. The first three are reported in detail,
                // and the rest just add to the returned count.
                if (!near && ++wrong <= 3)
                    ADD_FAILURE() << what << " at (" << x << ", " << y << "): got (" << g.r * 255 << ", " << g.g * 255
                                  << ", " << g.b * 255 << ", " << g.a * 255 << "), want (" << want.r * 255 << ", "
                                  << want.g * 255 << ", " << want.b * 255 << ", " << want.a * 255 << ")";
            }
        return wrong;
    }

    // The target of the latest Run. It stays bound after Run returns, until the next Run replaces
    // it.
    std::unique_ptr<TFramebuffer> target;
};

}  // namespace

TEST_F(PostEffects, DisplacementEffectsReadTheDisplacedTexel) {
    const Picture picture;
    const float aspect = 1.0f, t = 0.37f;
    struct Case {
        const char* name;
        float strength;
        std::function<V4(V2)> formula;
    } cases[] = {
        {"sht_ripple2.bin", 0,
         [&](V2 u) {
             // Points from the pixel to the centre. Dividing by its length leaves only a
             // direction, so the cosine alone sets how far the sample moves.
             const V2 w{(0.5f - u.x) * aspect, 0.5f - u.y};
             // Never zero here: with an even side no pixel centre falls on 0.5, and the nearest
             // ones are about 0.044 away. An odd side would divide by zero in the middle.
             const float d = Length(w);
             return picture.Sample(u + w * (1.0f / d) * (0.9f * std::cos(10 * d - 10 * t) * 0.05f));
         }},
        {"sht_ripple3.bin", 0,
         [&](V2 u) {
             // The shift depends on the row and the time only, so a row moves as a whole. u is a
             // copy, so changing it does not affect the caller.
             u.x += std::sin((u.y + 0.07f * t) * 45) * 0.009f + std::sin((u.y + 0.1f * t) * 35) * 0.005f;
             return picture.Sample(u);
         }},
        {"sht_ripple4.bin", 0,
         [&](V2 u) {
             const V2 w{(0.5f - u.x) * aspect, 0.5f - u.y};
             const float d = Length(w);
             return picture.Sample(u + w * (1.0f / d) * (std::cos(10 * d - 10 * t) * 0.01f));
         }},
        {"sht_warp2.bin", 0.8f,
         [&](V2 u) {
             const float a = 0.7f * std::sin(4 * (u.y + t)) * 0.038f + 0.3f * std::sin(8 * (u.y + t)) * 0.01f +
                             0.05f * std::sin(40 * (u.y + t)) * 0.05f;
             const float b = 0.5f * std::sin(5 * (u.y + t)) * 0.1f + 0.2f * std::sin(10 * (u.x + t)) * 0.05f +
                             0.2f * std::sin(30 * (u.x + t)) * 0.02f;
             // The last weight repeats this case's strength of 0.8; the two have to change
             // together. The same holds for 0.6 in the next case.
             return picture.Sample(Mix(u, (u + V2{a + 0.11f, b + 0.11f}) * 0.79f, 0.8f));
         }},
        {"sht_warp1.bin", 0.6f,
         [&](V2 u) {
             const float s = 0.5f * t;
             V2 q{std::cos(std::sin(s)) * u.x - std::sin(s / 4) * u.y + 0.2f * std::cos(s / 2),
                  std::sin(s / 4) * u.x + std::cos(std::cos(s)) * u.y + 0.2f * std::sin(s)};
             q.x *= aspect;
             // The right side still reads the old q.x. The following line then takes the length of
             // q with the new one, so these statements cannot be swapped.
             q.x -= std::sin(s) + std::cos(2 * s + 2 * std::cos(q.x) * std::sin(2 * s)) / 2;
             q.y += std::cos(s + 0.5f * q.y) + std::sin(q.y * std::cos(s)) + std::sin(std::cos(0.5f * s) * Length(q));
             // Wrapping comes before the mix, so a coordinate of 1.2 counts as 0.2 when it is
             // blended with the undistorted position.
             return picture.Sample(Mix(u, V2{Mod(q.x, 1), Mod(q.y, 1)}, 0.6f));
         }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TShader> program = LoadProgram(c.name);
        program->SetFloat("strength", c.strength);
        EXPECT_EQ(Compare(Run(*program, picture, t), picture, c.formula, c.name), 0) << c.name;
    }
}

TEST_F(PostEffects, ColourEffectsFollowTheirFormulas) {
    const Picture picture;
    const float t = 1.3f;
    // The weights add up to 1, so a grey pixel keeps its own level.
    auto lum = [](V4 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
    // Edge glow at time 0 samples 1.5 texels apart, halfway between texels,
    // where the driver's filter weights are exact.
    const float te = 0;
    struct Case {
        const char* name;
        float time;
        std::function<V4(V2)> formula;
    } cases[] = {
        {"sht_highlight.bin", t,
         [&](V2 u) {
             // A sum of slow waves drifting with time. It can be negative, and the clamp below
             // then adds nothing, so the highlight only brightens.
             float b = -0.2f * std::sin(5 * u.y + 30 * u.x + 3.1f * t) -
                       0.1f * std::sin(7 * u.y + 37 * u.x + 3.1f * t) - 0.1f * std::cos(2 * u.x + 2.1f * t) -
                       0.3f * std::sin(-5 * u.x + 2 * t);
             b *= std::abs(0.5f * std::cos(0.3f * t) + std::sin(0.7f * t)) * 0.5f;
             const V4 c = picture.Sample(u);
             const float add = Clamp(b, 0, 1);
             return V4{c.r + add, c.g + add, c.b + add, c.a};
         }},
        {"sht_chroma.bin", t,
         [&](V2 u) {
             const float d = Length(u - V2{0.5f, 0.5f});
             const float pulse = (1 + std::sin(6 * t)) * 0.5f * (1 + 0.5f * std::sin(16 * t));
             // The shift grows with distance from the centre. At t = 1.3 the pulse is about 1.46,
             // so a corner pixel with d = 0.66 moves by about 0.10, or 1.7 texels. Red is taken
             // from the right and blue from the left by that amount.
             const float b = pulse * pulse * pulse * 0.05f * d;
             const float scan = std::sin(800 * u.y) * 0.04f, keep = 1 - 0.5f * d;
             return V4{(picture.Sample({u.x + b, u.y}).r - scan) * keep, (picture.Sample(u).g - scan) * keep,
                       (picture.Sample({u.x - b, u.y}).b - scan) * keep, 1};
         }},
        {"sht_edgeglow.bin", te,
         [&](V2 u) {
             // At time 0 the sine vanishes and e is exactly 1.5, so from a texel centre the offset
             // samples fall midway between texels.
             const float e = 1.5f + 0.5f * std::sin(5 * te);
             const V2 s{e / kSide, e / kSide};
             auto L = [&](float dx, float dy) { return lum(picture.Sample({u.x + dx * s.x, u.y + dy * s.y})); };
             // Horizontal and vertical brightness differences over the eight neighbours, with the
             // middle row or column counted twice.
             const float gx = (L(1, -1) + 2 * L(1, 0) + L(1, 1)) - (L(-1, -1) + 2 * L(-1, 0) + L(-1, 1));
             const float gy = (L(-1, 1) + 2 * L(0, 1) + L(1, 1)) - (L(-1, -1) + 2 * L(0, -1) + L(1, -1));
             // The squared strength is used without a root, so weak edges fade much faster than
             // strong ones.
             const float g = gx * gx + gy * gy;
             // Green gains the edge strength and blue half of it at time 0. Alpha ends above 1 and
             // is cut to 1 by Compare.
             return picture.Sample(u) + V4{0, g, g * (0.5f + 0.5f * std::sin(te)), 1};
         }},
        {"sht_tv2.bin", t,
         [&](V2 u) {
             const float s = std::sin(6 * u.y + 5.6f * t);
             // The bar takes three values. s below -0.95 gives 0, s from there to just under 0.05
             // gives 1, and from 0.05 the floor is 2, cut to 1.2.
             const float blurBar = Clamp(s + 1.25f, 0, 1), bar = Clamp(std::floor(s + 1.95f), 0, 1.2f);
             const V2 cell{std::floor(u.x * 250), std::floor(u.y * 250)};
             float g = Clamp(Rand(V2{cell.x * t / 1000, cell.y * t / 1000}) + 1 - 0.75f, 0, 1);
             g = Mix(g - 0.1875f, g, blurBar);
             // With a bar of 1.2 the mix goes past its end: g - 0.06 plus 1.2 * 0.06 is g + 0.012,
             // slightly brighter than before. Clamping the weight to 1 would lose that.
             g = Mix(g - 0.06f, g, bar);
             const V4 c = picture.Sample(u);
             // Darkens towards the corners. At a corner pixel the distance is about 0.66 and keep
             // is about -0.18; the negative colour becomes black when Compare clamps it.
             const float keep = 1 - std::pow(Length(u - V2{0.5f, 0.5f}), 2.1f) * 2.8f;
             return V4{c.r * g * keep, c.g * g * keep, (c.b * g + 0.042f) * keep, c.a};
         }},
        {"sht_tv3.bin", t,
         [&](V2 u) {
             // Differs from the shared Rand: the argument is reduced by 3.14 before the sine,
             // which changes the hash, so the two are not interchangeable.
             auto rand = [](V2 p) { return Fract(std::sin(Mod(p.x * 12.9898f + p.y * 78.233f, 3.14f)) * 43758.5453f); };
             const float red =
                 picture
                     .Sample({u.x + rand({0.03f * t, 0.42f * u.y}) * 0.001f + std::sin(rand({0.2f * t, u.y})) * 0.0009f,
                              u.y})
                     .r;
             const float green =
                 picture.Sample({u.x + rand({0.004f * t, 0.002f * u.y}) * 0.004f + std::sin(9 * t) * 0.0009f, u.y}).g;
             // Blue is read without displacement, and alpha is 0 whatever the picture holds.
             return V4{red, green, picture.Sample(u).b, 0};
         }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TShader> program = LoadProgram(c.name);
        EXPECT_EQ(Compare(Run(*program, picture, c.time), picture, c.formula, c.name), 0) << c.name;
    }
}

namespace {

// The 5 x 5 glyph of a code: bit x + 5y lights grid point (x, y).
float Lit(float code, V2 p) {
    // Turns a position in -1..1 into a grid point. The y term is negated, so glyph row 0 is the
    // lowest on screen.
    const float gx = std::floor(4 * p.x + 2.5f), gy = std::floor(-4 * p.y + 2.5f);
    // Positions outside the grid form the gap between glyphs. The check also keeps the shift below
    // within 0 to 24.
    if (gx < 0 || gx > 4 || gy < 0 || gy > 4) return 0;
    return float((uint32_t(code) >> uint32_t(gx + 5 * gy)) & 1);
}

V4 Ascii(const Picture& picture, V2 u) {
    const V2 pixel{u.x * kSide, u.y * kSide};
    // The cell takes its colour from its top-left corner, which lies where four texels meet: at
    // pixel 8 the filter averages texels 7 and 8 each way. In the first cell clamping leaves texel
    // 0.
    const V2 corner{std::floor(pixel.x / 8) * 8, std::floor(pixel.y / 8) * 8};
    const V4 c = picture.Sample(corner * (1.0f / kSide));
    const float grey = (c.r + c.g + c.b) / 3;
    float code = 65536;
    // Ordered from bright to dark, and the first threshold exceeded wins: grey 0.65 takes the
    // entry for 0.6. The codes survive as floats: only 23385164 exceeds 2^24, where floats step by
    // two, and it is even.
    const std::pair<float, float> steps[] = {{0.8f, 11512810}, {0.7f, 13199452}, {0.6f, 15252014}, {0.5f, 23385164},
                                             {0.4f, 15255086}, {0.3f, 332772},   {0.2f, 65600}};
    for (auto [threshold, glyph] : steps)
        if (grey > threshold + 1e-6f) {
            code = glyph;
            break;
        }
    // Maps the eight pixels of a cell to -1..1. Pixel column k gives grid column k - 1, so columns
    // 1 to 5 carry the glyph; pixel rows 2 to 6 carry grid rows 4 down to 0.
    const float on = Lit(code, {Mod(pixel.x / 4, 2) - 1, Mod(pixel.y / 4, 2) - 1});
    return {c.r * on, c.g * on, c.b * on, 1};
}

V4 Pearls(const Picture& picture, V2 u) {
    const V2 pixel{u.x * kSide, u.y * kSide};
    const V2 corner{std::floor(pixel.x / 7) * 7, std::floor(pixel.y / 7) * 7};
    // Pixel centres lie whole steps away from the cell's centre, so squared distances are
    // integers. The squared radius is about 6.89: 5 is inside and 8 outside, and no pixel is near
    // the limit. Outside the circle a fixed 0.25 is returned.
    if (Length(pixel - (corner + V2{3.5f, 3.5f})) <= 2.625f) return picture.Sample(corner * (1.0f / kSide));
    return {0.25f, 0.25f, 0.25f, 0.25f};
}

// Declared ahead because FourBit calls it repeatedly: once for the real colour and then for
// slightly changed ones.
V4 FourBitAt(V4 c, V2 cell, float t);

// A cell's choice of palette colours, or NaN where the driver's rounding of
// the filtered corner texel (half a step) could tip two near-equal distances.
V4 FourBit(const Picture& picture, V2 u, float t) {
    const V2 cell{std::floor(u.x * kSide / 4), std::floor(u.y * kSide / 4)};
    const V4 c = picture.Sample(cell * (4.0f / kSide));
    const V4 choice = FourBitAt(c, cell, t);
    // A little more than half an eight-bit step, so that a rounding difference of half a step lies
    // inside the probed range.
    const float step = 0.6f / 255;
    // Six probes: k / 2 picks the channel and k % 2 the sign. Each starts again from c, so one
    // channel changes at a time.
    for (int k = 0; k < 6; ++k) {
        V4 nudged = c;
        float* channel = k / 2 == 0 ? &nudged.r : k / 2 == 1 ? &nudged.g : &nudged.b;
        *channel += k % 2 ? step : -step;
        const V4 other = FourBitAt(nudged, cell, t);
        // One differing answer is enough to give the pixel up. Whether the device rounds that way
        // is unknown, so neither colour could be demanded.
        if (other.r != choice.r || other.g != choice.g || other.b != choice.b) return {NAN, NAN, NAN, NAN};
    }
    return choice;
}

V4 FourBitAt(V4 c, V2 cell, float t) {
    static const int palette[16][3] = {{20, 12, 28},    {68, 36, 52},    {48, 52, 109},   {78, 74, 78},
                                       {133, 76, 48},   {52, 101, 36},   {208, 70, 72},   {117, 113, 97},
                                       {89, 125, 206},  {210, 125, 44},  {133, 149, 161}, {109, 170, 44},
                                       {210, 170, 153}, {109, 194, 202}, {218, 212, 94},  {222, 238, 214}};
    // Takes a quarter of the smallest channel off each one and cubes the rest, so the strongest
    // channel dominates the distance: (1, 0.5, 0) becomes (1, 0.125, 0). Palette and source
    // colours must both pass through it.
    auto weigh = [](float r, float g, float b, float out[3]) {
        const float m = 0.25f * std::min(r, std::min(g, b));
        const float in[3] = {r, g, b};
        for (int k = 0; k < 3; ++k) {
            // A probe can push a black channel slightly below zero; the limit keeps its cube from
            // turning negative.
            const float w = std::max(in[k] - m, 0.0f);
            out[k] = w * w * w;
        }
    };
    float src[3];
    weigh(c.r, c.g, c.b, src);
    // Larger than any distance that can occur, since three squared differences of values in 0..1
    // add up to at most 3. Entry 0 is therefore always accepted.
    float best0 = 1000, best1 = 1000;
    int first = -1, second = -1;
    for (int i = 0; i < 16; ++i) {
        float w[3];
        weigh(palette[i][0] / 255.0f, palette[i][1] / 255.0f, palette[i][2] / 255.0f, w);
        const float d =
            (w[0] - src[0]) * (w[0] - src[0]) + (w[1] - src[1]) * (w[1] - src[1]) + (w[2] - src[2]) * (w[2] - src[2]);
        // The runner-up is the former leader, not necessarily the second nearest: distances 5, 3,
        // 4 leave 3 and 5. If entry 0 stays the best, second remains -1.
        if (d < best0) {
            best1 = best0;
            second = first;
            best0 = d;
            first = i;
        }
    }
    best0 = std::sqrt(best0);
    best1 = std::sqrt(best1);
    // Time enters only through whole steps of t and 1.7 t, so the pattern holds still between
    // them. At t = 2.6 these are 2 and 4.
    const V2 p = cell * 2 + V2{Fract(std::sin(std::floor(t))), Fract(std::sin(std::floor(1.7f * t)))};
    const float hash = Fract(10000 * std::sin(17 * p.x + 0.1f * p.y) * (0.1f + std::abs(std::sin(13 * p.y + p.x))));
    // The left side is 0 or 1 in a checkerboard, so even cells always keep the nearest colour. The
    // ratio runs from 0.5 for a near tie to 1 for an exact match: a near tie with hash 0.2 gives
    // 0.65, and an odd cell then takes the runner-up.
    const int pick = Mod(cell.x + cell.y, 2) > hash * 0.75f + best1 / (best0 + best1) ? second : first;
    // Reached when the runner-up is chosen but none was ever recorded; the cell is then black.
    if (pick < 0) return {0, 0, 0, 1};
    return {palette[pick][0] / 255.0f, palette[pick][1] / 255.0f, palette[pick][2] / 255.0f, 1};
}

}  // namespace

TEST_F(PostEffects, CellEffectsReadTheirCellsCorner) {
    const Picture picture;
    const float t = 2.6f;
    struct Case {
        const char* name;
        std::function<V4(V2)> formula;
    } cases[] = {
        {"sht_ascii.bin", [&](V2 u) { return Ascii(picture, u); }},
        {"sht_pearls.bin", [&](V2 u) { return Pearls(picture, u); }},
        {"sht_fourbit.bin", [&](V2 u) { return FourBit(picture, u, t); }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TShader> program = LoadProgram(c.name);
        EXPECT_EQ(Compare(Run(*program, picture, t), picture, c.formula, c.name), 0) << c.name;
    }

    // Few cells stand too near a tie to be checked.
    int unsure = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            unsure += std::isnan(FourBit(picture, {(x * 4 + 2.0f) / kSide, (y * 4 + 2.0f) / kSide}, t).r);
    // Compare passes over NaN pixels, so without this limit the fourbit case could succeed after
    // checking very little.
    EXPECT_LE(unsure, 3);

    // A grey level of exactly 0.2 is not above the last threshold: the code
    // stays 65536, one lit point per glyph.
    Picture grey;
    // 51 / 255 is 0.2 in all three colour channels, right on the threshold that must not be
    // exceeded.
    grey.texel = [](int, int, int c) { return uint8_t(c == 3 ? 255 : 51); };
    std::unique_ptr<TShader> ascii = LoadProgram("sht_ascii.bin");
    const std::vector<V4> pixels = Run(*ascii, grey, t);
    EXPECT_EQ(Compare(
                  pixels, grey, [&](V2 u) { return Ascii(grey, u); }, "grey 0.2"),
              0);
    const int lit = int(std::count_if(pixels.begin(), pixels.end(), [](V4 p) { return p.r > 0.1f; }));
    // The 16 x 16 picture holds four 8 x 8 cells. Bit 16 lights grid point (1, 3), one pixel in
    // each.
    EXPECT_EQ(lit, 4);
}

TEST_F(PostEffects, LookupTableGradesThroughTheGamesTable) {
    // A 64 x 64 table of 8 x 8 tiles; the effect addresses it in texture
    // coordinates, so any size with that tiling works.
    Picture table;
    table.width = table.height = 64;
    // Each channel follows a different ramp that stays within a byte, so a swapped axis or a wrong
    // tile shows up as a colour error.
    table.texel = [](int x, int y, int c) {
        switch (c) {
        case 0: return uint8_t(255 - 3 * x);
        case 1: return uint8_t(4 * y);
        case 2: return uint8_t(100 + x + y);
        default: return uint8_t(200 + (x + y) / 4);
        }
    };
    std::unique_ptr<TTexture> lut = Upload(*device, table);
    const Picture picture;
    std::unique_ptr<TShader> program = LoadProgram("sht_lut.bin");
    // Run binds the second texture to unit 1, so the sampler must name the same unit.
    program->SetInt("LUT", 1);
    auto formula = [&](V2 u) {
        const V4 c = picture.Sample(u);
        // Blue chooses between 64 tiles. A blue of 0.5 gives 31.5: tiles 31 and 32 are both read
        // and mixed half and half. On a whole number both reads hit the same tile and the fraction
        // is 0.
        const float blue = Clamp(c.b, 0, 1) * 63;
        // Tiles run row by row, eight to a row: 31 is column 7 of row 3, and 32 is column 0 of row
        // 4.
        auto tile = [](float k) { return V2{k - std::floor(k / 8) * 8, std::floor(k / 8)}; };
        // Red moves across the tile and green down it. At full intensity the offset is 0.124024,
        // just short of the tile width of 0.125, so the sample position stays in its tile.
        const V2 inside{0.000977f + 0.123047f * c.r, 0.000977f + 0.123047f * c.g};
        const V4 a = table.Sample(tile(std::floor(blue)) * 0.125f + inside);
        const V4 b = table.Sample(tile(std::ceil(blue)) * 0.125f + inside);
        const float f = Fract(blue);
        return V4{Mix(a.r, b.r, f), Mix(a.g, b.g, f), Mix(a.b, b.b, f), Mix(a.a, b.a, f)};
    };
    EXPECT_EQ(Compare(Run(*program, picture, 0, lut.get()), picture, formula, "lut"), 0);

    // Without the game's table the effect draws black, not the picture.
    std::unique_ptr<TShader> bare = LoadProgram("sht_lut.bin");
    EXPECT_EQ(Compare(
                  Run(*bare, picture, 0), picture,
                  [](V2) {
                      return V4{0, 0, 0, 1};
                  },
                  "no table"),
              0);
}

TEST_F(PostEffects, LightsAddTheirContributions) {
    const Picture picture;
    std::unique_ptr<TShader> program = LoadProgram("sht_light.bin");
    // Type 0 is limited to a cone around the line from position to target; for type 1 the formula
    // ignores target, exponent and cutoff. Positions are in pixels, with z as the height above the
    // picture.
    struct Light {
        int type;
        float position[3], target[3], falloff[3], ambient[3], diffuse[3];
        float factor, exponent, cutoff;
    };
    const Light lights[3] = {
        {0, {2, 3, 12}, {12, 12, 0}, {1, 0.01f, 0.002f}, {0.02f, 0.03f, 0.04f}, {1, 0.8f, 0.6f}, 1.5f, 3, 0.85f},
        {1, {12, 4, 6}, {0, 0, 0}, {0.8f, 0.02f, 0.004f}, {0.05f, 0.02f, 0.0f}, {0.7f, 0.9f, 1}, 1.2f, 1, 0},
        // Beyond lights_count: must add nothing.
        {1, {8, 8, 1}, {0, 0, 0}, {0.1f, 0, 0}, {1, 1, 1}, {1, 1, 1}, 5, 1, 0},
    };
    for (int i = 0; i < 3; ++i) {
        const std::string at = "lights[" + std::to_string(i) + "].";
        const Light& l = lights[i];
        program->SetInt((at + "type").c_str(), l.type);
        program->SetVec3((at + "position").c_str(), l.position);
        program->SetVec3((at + "targetpos").c_str(), l.target);
        program->SetVec3((at + "lightfalloff").c_str(), l.falloff);
        program->SetVec3((at + "ambient").c_str(), l.ambient);
        program->SetVec3((at + "diffuse").c_str(), l.diffuse);
        program->SetFloat((at + "diffusefactor").c_str(), l.factor);
        program->SetFloat((at + "exponent").c_str(), l.exponent);
        program->SetFloat((at + "cutoff").c_str(), l.cutoff);
    }
    // A fractional count shows that the effect rounds down: 2.7 must light with entries 0 and 1
    // only, which is why the formula's loop ends at 2.
    program->SetFloat("lights_count", 2.7f);
    auto formula = [&](V2 u) {
        const V4 texel = picture.Sample(u);
        const float point[3] = {u.x * kSide, u.y * kSide, 0};
        float sum[3] = {0, 0, 0};
        for (int i = 0; i < 2; ++i) {
            const Light& l = lights[i];
            const float L[3] = {l.position[0] - point[0], l.position[1] - point[1], l.position[2] - point[2]};
            const float dist = std::sqrt(L[0] * L[0] + L[1] * L[1] + L[2] * L[2]);
            // The picture lies flat and faces +z, so the cosine with the surface normal is just
            // the z part of the direction to the light. Both lights used are above the plane, so
            // dist is never zero.
            const float NdotL = std::max(L[2] / dist, 0.0f);
            float attenuation = 1 / (l.falloff[0] + l.falloff[1] * dist + l.falloff[2] * dist * dist);
            if (l.type == 0) {
                const float D[3] = {l.target[0] - l.position[0], l.target[1] - l.position[1],
                                    l.target[2] - l.position[2]};
                const float dl = std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
                // L points towards the light and D away from it, so the sign is turned: a point on
                // the cone's axis gives 1.
                const float s = -(D[0] * L[0] + D[1] * L[1] + D[2] * L[2]) / (dl * dist);
                // Outside the cone the light is skipped altogether, its ambient part included.
                if (NdotL <= 0 || s <= l.cutoff) continue;
                attenuation *= std::pow(s, l.exponent);
            }
            const float t[3] = {texel.r, texel.g, texel.b};
            // The picture colours only the diffuse part; ambient is added as it is. Attenuation
            // weakens both.
            for (int k = 0; k < 3; ++k) sum[k] += attenuation * (t[k] * l.diffuse[k] * NdotL * l.factor + l.ambient[k]);
        }
        return V4{sum[0], sum[1], sum[2], 1};
    };
    const std::vector<V4> pixels = Run(*program, picture, 0);
    EXPECT_EQ(Compare(pixels, picture, formula, "lights"), 0);
    // The spot's cone reaches some pixels and not others.
    int lit = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const V2 u{(x + 0.5f) / kSide, (y + 0.5f) / kSide};
            // Repeats light 0 by hand: position (2, 3, 12) and axis (10, 9, -12), whose squared
            // length is 100 + 81 + 144 = 325. A change to that light has to be carried over here.
            const float dx = 2 - u.x * kSide, dy = 3 - u.y * kSide, dz = 12;
            const float s =
                -(10 * dx + 9 * dy - 12 * dz) / (std::sqrt(325.0f) * std::sqrt(dx * dx + dy * dy + dz * dz));
            lit += s > 0.85f;
        }
    // Together the two limits make sure that pixels on both sides of the cutoff were compared.
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, kSide * kSide);
}

namespace {

// Two-dimensional simplex noise, as the tearing effect computes it.
float Permute(float x) { return Mod((x * 34 + 1) * x, 289); }

// Skews the plane to find the cell that holds v, then adds up the contributions of the three
// corners of the triangle around it. The constants are tied together: cz is 2 * cx - 1, which
// places the far corner relative to x0.
float SimplexNoise(V2 v) {
    const float cx = 0.211324865405187f, cy = 0.366025403784439f, cz = -0.577350269189626f, cw = 0.024390243902439f;
    V2 i{std::floor(v.x + (v.x + v.y) * cy), std::floor(v.y + (v.x + v.y) * cy)};
    const V2 x0{v.x - i.x + (i.x + i.y) * cx, v.y - i.y + (i.x + i.y) * cx};
    // Each cell is split along its diagonal. The larger coordinate tells which half holds the
    // point, and so whether the middle corner is (1, 0) or (0, 1).
    const V2 i1 = x0.x > x0.y ? V2{1, 0} : V2{0, 1};
    const V2 x1{x0.x + cx - i1.x, x0.y + cx - i1.y}, x2{x0.x + cz, x0.y + cz};
    // Keeps the hash exact in floats. Permute's largest input becomes 288 + 288 + 1 = 577, and
    // (577 * 34 + 1) * 577 = 11320163 is still below 2^24.
    i = {Mod(i.x, 289), Mod(i.y, 289)};
    const float p[3] = {Permute(Permute(i.y) + i.x), Permute(Permute(i.y + i1.y) + i.x + i1.x),
                        Permute(Permute(i.y + 1) + i.x + 1)};
    const V2 corners[3] = {x0, x1, x2};
    float sum = 0;
    for (int k = 0; k < 3; ++k) {
        // A corner's influence falls to zero at a squared distance of 0.5. The limit matters
        // because the value is raised to an even power next, which would make negative values
        // count.
        float m = std::max(0.5f - (corners[k].x * corners[k].x + corners[k].y * corners[k].y), 0.0f);
        m = m * m;
        m = m * m;
        const float x = 2 * Fract(p[k] * cw) - 1, h = std::abs(x) - 0.5f, a0 = x - std::floor(x + 0.5f);
        m *= 1.79284291400159f - 0.85373472095314f * (a0 * a0 + h * h);
        sum += m * (a0 * corners[k].x + h * corners[k].y);
    }
    return 130 * sum;
}

// Returns hue, saturation, value and the untouched alpha in r, g, b, a. The two selectors sort the
// channels without branches: p starts with the larger of green and blue, q with the largest of all
// three.
V4 ToHsv(V4 c) {
    const float Kx = 0, Ky = -1.0f / 3, Kz = 2.0f / 3, Kw = -1;
    const float sp = c.g >= c.b ? 1.0f : 0.0f;
    const V4 p{Mix(c.b, c.g, sp), Mix(c.g, c.b, sp), Mix(Kw, Kx, sp), Mix(Kz, Ky, sp)};
    const float sq = c.r >= p.r ? 1.0f : 0.0f;
    const V4 q{Mix(p.r, c.r, sq), Mix(p.g, p.g, sq), Mix(p.a, p.b, sq), Mix(c.r, p.r, sq)};
    const float d = q.r - std::min(q.a, q.g), e = 1.0e-10f;
    // The tiny e keeps greys and black from dividing by zero; they get saturation 0. Pure green
    // gives q = (1, 0, -1/3, 0), so the hue is 1/3 and both saturation and value are 1.
    return {std::abs(q.b + (q.a - q.g) / (6 * d + e)), d / (q.r + e), q.r, c.a};
}

// Each channel follows the same trapezoid over the hue, shifted by thirds. Hue 1/3 gives 0 for red
// and blue and 1 for green, undoing ToHsv. With saturation 0 all three channels equal v.
V4 ToRgb(float h, float s, float v) {
    auto channel = [&](float offset) {
        const float p = std::abs(Fract(h + offset) * 6 - 3);
        return v * Mix(1, Clamp(p - 1, 0, 1), s);
    };
    return {channel(1), channel(2.0f / 3), channel(1.0f / 3), 1};
}

}  // namespace

TEST_F(PostEffects, GradingRipplesFilmAndTearing) {
    const Picture picture;
    const float t = 0.8f;
    const float aspect = 1;

    // Colour grading in HSV, with and without the noise term.
    for (float noise : {0.0f, 1.0f}) {
        std::unique_ptr<TShader> program = LoadProgram("sht_color.bin");
        // The formula repeats these as hue shift 0.3, saturation factor 0.8, contrast 1.2 and
        // brightness 0.05; the weights below reappear as the 0.25 blend and the fixed hue 0.6.
        program->SetVec4("shader_coeff", 0.3f, 0.8f, 1.2f, 0.05f);
        program->SetVec2("weights", 0.25f, 0.6f);
        program->SetFloat("noise", noise);
        program->SetFloat("noiseFactor", 0.1f);
        program->SetFloat("iTime", 0.5f);
        auto formula = [&](V2 u) {
            const V4 texel = picture.Sample(u);
            V4 hsv = ToHsv(texel);
            hsv.r = Clamp(Mod(hsv.r + 0.3f, 1), 0, 0.99f);
            hsv.g *= 0.8f;
            // Contrast is applied around the middle before brightness is added: 0.7 becomes 0.24 +
            // 0.5 + 0.05 = 0.79.
            hsv.b = Clamp((hsv.b - 0.5f) * 1.2f + 0.5f + 0.05f, 0, 1);
            const V4 graded = ToRgb(hsv.r, hsv.g, hsv.b), other = ToRgb(0.6f, hsv.g, hsv.b);
            V4 out{Mix(graded.r, other.r, 0.25f), Mix(graded.g, other.g, 0.25f), Mix(graded.b, other.b, 0.25f),
                   texel.a};
            if (noise == 1) {
                // Where rand wraps from 1 to 0, the device's sine decides.
                const float r = Rand({u.x + 2 * 0.5f, u.y});
                if (r < 0.02f || r > 0.98f) return V4{NAN, NAN, NAN, NAN};
                // The grain is added to alpha as well, by the same amount as to the colours.
                out = out + V4{0.1f * r, 0.1f * r, 0.1f * r, 0.1f * r};
            }
            return out;
        };
        EXPECT_EQ(Compare(Run(*program, picture, 0), picture, formula, "color"), 0) << noise;
    }

    // Caustic ripples.
    {
        std::unique_ptr<TShader> program = LoadProgram("sht_ripple1.bin");
        const float speed = 0.3f, speedX = 0.1f, speedY = 0.05f, intensity = 0.5f, frequency = 6;
        program->SetFloat("speed", speed);
        program->SetFloat("speed_x", speedX);
        program->SetFloat("speed_y", speedY);
        program->SetFloat("intensity", intensity);
        program->SetFloat("frequency", frequency);
        // Sums eight waves, each along its own direction. c is a copy that keeps drifting from
        // pass to pass, so later waves depend on earlier ones and the loop order counts.
        auto caustic = [&](V2 c) {
            float sum = 0;
            for (int i = 0; i < 8; ++i) {
                const float theta = 0.897598f * float(i);
                c.x += std::cos(theta) * t * speed + t * speedX;
                c.y -= std::sin(theta) * t * speed - t * speedY;
                sum += std::cos((c.x * std::cos(theta) - c.y * std::sin(theta)) * frequency) * intensity;
            }
            return std::cos(sum);
        };
        auto formula = [&](V2 u) {
            const float v = caustic(u);
            // Slope from a second sample a fixed step away. The cosines differ by at most 2, so dx
            // stays within 0.0167, and the 0.012 limit below is passed only on steep slopes.
            const float dx = 0.5f * (v - caustic(u + V2{kSide / 60.0f, 0})) / 60;
            const float dy = 0.5f * (v - caustic(u + V2{0, kSide / 60.0f})) / 60;
            float alpha = 1 + dx * dy * 700;
            // Steep slopes in both directions at once sharpen the brightness by a power. At the
            // limit the exponent is 0 and alpha becomes 1, while the largest slopes reach about
            // 4.4.
            if (dx > 0.012f && dy > 0.012f) alpha = std::pow(std::abs(alpha), (dx - 0.012f) * (dy - 0.012f) * 200000);
            const V4 c = picture.Sample({Mod(u.x + 2 * dx, 1), Mod(u.y + 2 * dy, 1)});
            return V4{c.r * alpha, c.g * alpha, c.b * alpha, c.a * alpha};
        };
        EXPECT_EQ(Compare(Run(*program, picture, t), picture, formula, "ripple1"), 0);
    }

    // Old film: grey, vignette, scratches and blotches of frame int(15 t).
    {
        std::unique_ptr<TShader> program = LoadProgram("sht_tv1.bin");
        auto rand1 = [](float c) { return Rand({c, 1}); };
        auto formula = [&](V2 u) {
            // The random choices are seeded from this whole number, so scratches and blotches hold
            // still for a fifteenth of a second. At t = 0.8 the frame is 12.
            const float f = std::floor(15 * t);
            const V4 pic = picture.Sample(u + V2{rand1(f), rand1(f + 23)} * 0.002f);
            const float grey = 0.7f * (0.2126f * pic.r + 0.7152f * pic.g + 0.0722f * pic.b);
            // The vignette weight: 16 * 0.5^4 = 1 in the centre, falling to 0 along the borders.
            const float w = 16 * u.x * (1 - u.x) * u.y * (1 - u.y);
            float intensity = (w * Mix(0.7f, 1, rand1(f + 0.5f)) + 1 + 0.4f * rand1(f + 8)) * std::pow(w, 0.4f);
            const int lines = int(8 * rand1(f + 7));
            for (int k = 0; k < std::min(lines, 8); ++k) {
                // Seeds lie 17 apart while a scratch uses four consecutive ones, so two scratches
                // never share a random number.
                const float seed = f + 6 + 17 * float(k);
                const float a = rand1(seed + 1), b = 0.01f * rand1(seed), c = rand1(seed + 2) - 0.5f;
                const float e = std::pow(std::abs(a * u.x + b * u.y + c), 0.125f);
                // e is near 0 on the scratch. One kind halves the brightness there, the other uses
                // 2 - e and raises it to 1.5 times.
                intensity *= rand1(seed + 3) > 0.2f ? Mix(0.5f, 1, e) : Mix(0.5f, 1, 2 - e);
            }
            const int blotches = int(std::max(8 * rand1(f + 18) - 2, 0.0f));
            for (int k = 0; k < std::min(blotches, 6); ++k) {
                const float seed = f + 6 + 19 * float(k);
                const V2 centre{rand1(seed), rand1(seed + 1)};
                const float s = 0.01f * rand1(seed + 2);
                V2 p = centre - u;
                p.x *= aspect;
                // Varies the squared radius by up to a tenth with the angle, so a blotch is not a
                // perfect circle.
                const float ss = s * s * (1 + 0.1f * std::sin(6.2831f * std::atan2(p.y, p.x) * centre.x));
                const float pp = p.x * p.x + p.y * p.y;
                // Inside the blotch the value is flat. Outside, the small exponent makes a soft
                // edge: 0.01 beyond the squared radius it is already 0.75.
                const float v = pp < ss ? 0.2f : std::pow(pp - ss, 0.0625f);
                intensity *= Mix(0.3f + 0.2f * (1 - s / 0.02f), 1, v);
            }
            const float g = grey * intensity * (1 + (Rand(u + V2{0.01f * f, 0.01f * f}) - 0.2f) * 0.15f);
            return V4{g, g, g, 1};
        };
        EXPECT_EQ(Compare(Run(*program, picture, t), picture, formula, "tv1"), 0);
    }

    // Tearing: the rows shift by simplex noise, the channels 0.01 apart.
    {
        std::unique_ptr<TShader> program = LoadProgram("sht_tv4.bin");
        auto formula = [&](V2 u) {
            // Depends on time alone, so when the noise passes 0.8 the whole picture jumps sideways
            // together.
            const float jerk = SimplexNoise({1.3f * t, 5}) > 0.8f ? 0.05f : 0.0f;
            // These two terms depend on the row as well, so rows shift against each other by up to
            // about 0.007.
            const float x =
                u.x + jerk + SimplexNoise({15 * t, 80 * u.y}) * 0.003f + SimplexNoise({t, 25 * u.y}) * 0.004f;
            const float scan = std::sin(800 * u.y) * 0.04f;
            return V4{picture.Sample({x - 0.01f, u.y}).r - scan, picture.Sample({x, u.y}).g - scan,
                      picture.Sample({x + 0.01f, u.y}).b - scan, 1};
        };
        EXPECT_EQ(Compare(Run(*program, picture, t), picture, formula, "tv4"), 0);
        // The noise spans about -1..1.
        float lo = 0, hi = 0;
        // Tests SimplexNoise itself rather than the shader: noise stuck near zero would make the
        // formula almost a plain copy with split channels.
        for (int i = 0; i < 400; ++i) {
            const float n = SimplexNoise({i * 0.37f, i * 0.11f});
            lo = std::min(lo, n);
            hi = std::max(hi, n);
        }
        EXPECT_LT(lo, -0.6f);
        EXPECT_GT(hi, 0.6f);
        // Allows a slight overshoot, since the scaling is only approximate.
        EXPECT_LE(std::max(-lo, hi), 1.05f);
    }
}
