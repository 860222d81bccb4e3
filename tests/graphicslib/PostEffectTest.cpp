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
float Fract(float x) { return x - std::floor(x); }
float Mod(float x, float y) { return x - y * std::floor(x / y); }
float Mix(float a, float b, float t) { return a + (b - a) * t; }
V2 Mix(V2 a, V2 b, float t) { return {Mix(a.x, b.x, t), Mix(a.y, b.y, t)}; }
float Clamp(float x, float lo, float hi) { return std::min(std::max(x, lo), hi); }
float Rand(V2 p) { return Fract(std::sin(p.x * 12.9898f + p.y * 78.233f) * 43758.5453f); }

// The picture: smooth ramps in every channel, alpha below one.
uint8_t Channel(int x, int y, int c) {
    switch (c) {
    case 0: return uint8_t(12 + 15 * x);
    case 1: return uint8_t(20 + 14 * y);
    case 2: return uint8_t(200 - 6 * (x + y));
    default: return uint8_t(255 - 5 * x - 3 * y);
    }
}

// A picture read the way the driver filters it: bilinear, clamped to the edge.
struct Picture {
    int width = kSide, height = kSide;
    std::function<uint8_t(int, int, int)> texel = Channel;

    V4 Sample(V2 at) const {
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
        device->SetClearColor(0.5f, 0.5f, 0.5f, 0.5f);
        device->Clear(false);
        program.Use();
        program.SetInt("composite", 0);
        program.SetInt("renderpass", 0);
        program.SetFloat("time", time);
        program.SetVec2("mouse", 0, 0);
        program.SetVec2("resolution", float(picture.width), float(picture.height));
        if (second) second->Bind(1);
        DrawTexturedQuad(program, *composite, float(picture.width), float(picture.height), 0, 0, float(picture.width),
                         float(picture.height));
        const std::vector<uint8_t> bottomUp = ReadRGBA(0, 0, picture.width, picture.height);
        std::vector<V4> rows;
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
                const V2 u{(float(x) + 0.5f) / float(picture.width), (float(y) + 0.5f) / float(picture.height)};
                V4 want = formula(u);
                want = {Clamp(want.r, 0, 1), Clamp(want.g, 0, 1), Clamp(want.b, 0, 1), Clamp(want.a, 0, 1)};
                const V4 g = got[size_t(y) * size_t(picture.width) + size_t(x)];
                const bool near = std::abs(g.r - want.r) <= tolerance && std::abs(g.g - want.g) <= tolerance &&
                                  std::abs(g.b - want.b) <= tolerance && std::abs(g.a - want.a) <= tolerance;
                if (!near && ++wrong <= 3)
                    ADD_FAILURE() << what << " at (" << x << ", " << y << "): got (" << g.r * 255 << ", " << g.g * 255
                                  << ", " << g.b * 255 << ", " << g.a * 255 << "), want (" << want.r * 255 << ", "
                                  << want.g * 255 << ", " << want.b * 255 << ", " << want.a * 255 << ")";
            }
        return wrong;
    }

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
             const V2 w{(0.5f - u.x) * aspect, 0.5f - u.y};
             const float d = Length(w);
             return picture.Sample(u + w * (1.0f / d) * (0.9f * std::cos(10 * d - 10 * t) * 0.05f));
         }},
        {"sht_ripple3.bin", 0,
         [&](V2 u) {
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
             return picture.Sample(Mix(u, (u + V2{a + 0.11f, b + 0.11f}) * 0.79f, 0.8f));
         }},
        {"sht_warp1.bin", 0.6f,
         [&](V2 u) {
             const float s = 0.5f * t;
             V2 q{std::cos(std::sin(s)) * u.x - std::sin(s / 4) * u.y + 0.2f * std::cos(s / 2),
                  std::sin(s / 4) * u.x + std::cos(std::cos(s)) * u.y + 0.2f * std::sin(s)};
             q.x *= aspect;
             q.x -= std::sin(s) + std::cos(2 * s + 2 * std::cos(q.x) * std::sin(2 * s)) / 2;
             q.y += std::cos(s + 0.5f * q.y) + std::sin(q.y * std::cos(s)) + std::sin(std::cos(0.5f * s) * Length(q));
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
             const float b = pulse * pulse * pulse * 0.05f * d;
             const float scan = std::sin(800 * u.y) * 0.04f, keep = 1 - 0.5f * d;
             return V4{(picture.Sample({u.x + b, u.y}).r - scan) * keep, (picture.Sample(u).g - scan) * keep,
                       (picture.Sample({u.x - b, u.y}).b - scan) * keep, 1};
         }},
        {"sht_edgeglow.bin", te,
         [&](V2 u) {
             const float e = 1.5f + 0.5f * std::sin(5 * te);
             const V2 s{e / kSide, e / kSide};
             auto L = [&](float dx, float dy) { return lum(picture.Sample({u.x + dx * s.x, u.y + dy * s.y})); };
             const float gx = (L(1, -1) + 2 * L(1, 0) + L(1, 1)) - (L(-1, -1) + 2 * L(-1, 0) + L(-1, 1));
             const float gy = (L(-1, 1) + 2 * L(0, 1) + L(1, 1)) - (L(-1, -1) + 2 * L(0, -1) + L(1, -1));
             const float g = gx * gx + gy * gy;
             return picture.Sample(u) + V4{0, g, g * (0.5f + 0.5f * std::sin(te)), 1};
         }},
        {"sht_tv2.bin", t,
         [&](V2 u) {
             const float s = std::sin(6 * u.y + 5.6f * t);
             const float blurBar = Clamp(s + 1.25f, 0, 1), bar = Clamp(std::floor(s + 1.95f), 0, 1.2f);
             const V2 cell{std::floor(u.x * 250), std::floor(u.y * 250)};
             float g = Clamp(Rand(V2{cell.x * t / 1000, cell.y * t / 1000}) + 1 - 0.75f, 0, 1);
             g = Mix(g - 0.1875f, g, blurBar);
             g = Mix(g - 0.06f, g, bar);
             const V4 c = picture.Sample(u);
             const float keep = 1 - std::pow(Length(u - V2{0.5f, 0.5f}), 2.1f) * 2.8f;
             return V4{c.r * g * keep, c.g * g * keep, (c.b * g + 0.042f) * keep, c.a};
         }},
        {"sht_tv3.bin", t,
         [&](V2 u) {
             auto rand = [](V2 p) { return Fract(std::sin(Mod(p.x * 12.9898f + p.y * 78.233f, 3.14f)) * 43758.5453f); };
             const float red =
                 picture
                     .Sample({u.x + rand({0.03f * t, 0.42f * u.y}) * 0.001f + std::sin(rand({0.2f * t, u.y})) * 0.0009f,
                              u.y})
                     .r;
             const float green =
                 picture.Sample({u.x + rand({0.004f * t, 0.002f * u.y}) * 0.004f + std::sin(9 * t) * 0.0009f, u.y}).g;
             return V4{red, green, picture.Sample(u).b, 0};
         }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TShader> program = LoadProgram(c.name);
        EXPECT_EQ(Compare(Run(*program, picture, c.time), picture, c.formula, c.name), 0) << c.name;
    }
}
