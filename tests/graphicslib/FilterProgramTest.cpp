// The filters that only a game names ("yuv2.bin", "hq2x.bin",
// "bicubic.bin", "depth.bin", "lightmap.bin"), drawn on the OpenGL device and
// compared pixel by pixel with a numpy transcription of what each computes
// (oracles/filter_oracle.py).

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

#include <GL/glew.h>

#include "GLTestSupport.h"
#include "base/FileTestSupport.h"

namespace {

struct Input {
    std::string name;  // the sampler constant
    int width, height;
    std::vector<uint8_t> rgba;  // top row (v = 0) first
};

// A picture nobody would guess: every byte from a small linear congruence.
Input Noise(const std::string& name, int width, int height, uint32_t seed, int low = 0) {
    Input input{name, width, height, {}};
    for (int i = 0; i < width * height * 4; ++i) {
        seed = seed * 1664525u + 1013904223u;
        input.rgba.push_back(uint8_t(low + int((seed >> 24) % uint32_t(256 - low))));
    }
    return input;
}

using Params = std::map<std::string, std::vector<float>>;

class FilterPrograms : public GLTest {
protected:
    // Draws the program over a width x height target with the inputs on
    // units 0, 1, ... and compares with the transcription; answers the
    // number of pixels that differ by more than the tolerance.
    int DrawAndCompare(const char* name, int width, int height, const std::vector<Input>& inputs, const Params& params,
                       const char* vertexCoordinate = "uv", const TMatrix4* projection = nullptr) {
        std::unique_ptr<TShader> program = LoadProgram(name);
        std::vector<std::unique_ptr<TTexture>> textures;
        for (const Input& input : inputs) {
            textures.emplace_back(device->CreateTexture());
            TTextureOptions options;
            options.width = input.width;
            options.height = input.height;
            textures.back()->Create(options);
            textures.back()->Upload(input.rgba.data());
            textures.back()->SetSampler(true, kWrapClamp, 0, 0, 0, 0);
        }
        target.reset(device->CreateFramebuffer());
        target->Create(true, true, false, width, height, false);
        target->Bind();
        device->SetClearColor(0.5f, 0.5f, 0.5f, 0.5f);
        device->Clear(true);
        program->Use();
        program->SetMat4("mvp_mat", projection ? *projection : Ortho(float(width), float(height)));
        program->SetFloat("depth", 0.0f);
        for (const auto& [constant, values] : params) {
            if (values.size() == 1) program->SetFloat(constant.c_str(), values[0]);
            if (values.size() == 2) program->SetVec2(constant.c_str(), values[0], values[1]);
            if (values.size() == 4) program->SetVec4(constant.c_str(), values[0], values[1], values[2], values[3]);
        }
        for (size_t i = 0; i < inputs.size(); ++i) {
            program->SetInt(inputs[i].name.c_str(), int32_t(i));
            textures[i]->Bind(int32_t(i));
        }
        device->SetBlendFunc(kBlendOne, kBlendZero, 0, 0);
        // Depth writes on, so that the depth a program places reaches the
        // depth buffer.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        const float w = float(width), h = float(height);
        const float vertices[] = {0, 0, 0, 0, w, 0, 1, 0, w, h, 1, 1, 0, h, 0, 1};
        const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
        std::unique_ptr<TBuffer> vertexBuffer(device->CreateBuffer(false, true, sizeof(vertices)));
        std::unique_ptr<TBuffer> indexBuffer(device->CreateBuffer(true, false, sizeof(indices)));
        vertexBuffer->UploadVertices(sizeof(vertices), vertices);
        indexBuffer->UploadIndices(sizeof(indices), indices);
        VertexAttributeRecord position{program->GetAttribLocation("position"), 0, 16, 2, 4};
        VertexAttributeRecord texcoord{program->GetAttribLocation(vertexCoordinate), 8, 16, 2, 4};
        device->SetVertexAttributes2(&position, &texcoord);
        device->DrawIndexedTriangles(0, 6);
        glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        const std::vector<uint8_t> bottomUp = ReadRGBA(0, 0, width, height);

        ScopedTempDir folder;
        for (const Input& input : inputs) {
            WriteBytes(folder.OS(input.name + ".rgba"),
                       std::string(reinterpret_cast<const char*>(input.rgba.data()), input.rgba.size()));
            WriteBytes(folder.OS(input.name + ".size"),
                       std::to_string(input.width) + " " + std::to_string(input.height));
        }
        std::string text;
        for (const auto& [constant, values] : params) {
            text += constant;
            for (float value : values) text += " " + std::to_string(value);
            text += "\n";
        }
        WriteBytes(folder.OS("params.txt"), text);
        const std::string command =
            std::string("/usr/bin/python3 " QM_SOURCE_DIR "/tests/graphicslib/oracles/filter_oracle.py ") + name + " " +
            folder.OS() + " " + std::to_string(width) + " " + std::to_string(height);
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        const std::string expected = ReadBytes(folder.OS("expected.f32"));
        EXPECT_EQ(expected.size(), size_t(width) * size_t(height) * 16);
        if (expected.size() != size_t(width) * size_t(height) * 16) return -1;
        int wrong = 0, compared = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t* got = &bottomUp[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4];
                float want[4];
                std::memcpy(want, expected.data() + (size_t(y) * size_t(width) + size_t(x)) * 16, 16);
                if (std::isnan(want[0])) continue;
                ++compared;
                bool same = true;
                for (int c = 0; c < 4; ++c) same = same && std::fabs(float(got[c]) / 255.0f - want[c]) <= 3.0f / 255.0f;
                if (!same && wrong++ < 3)
                    ADD_FAILURE() << name << " at (" << x << ", " << y << "): got " << int(got[0]) << " " << int(got[1])
                                  << " " << int(got[2]) << " " << int(got[3]) << ", want " << want[0] * 255 << " "
                                  << want[1] * 255 << " " << want[2] * 255 << " " << want[3] * 255;
            }
        // The transcription leaves out only pixels on a texel edge.
        EXPECT_GT(compared, width * height / 2) << name;
        return wrong;
    }

    std::unique_ptr<TFramebuffer> target;

    void SetUp() override {
        GLTest::SetUp();
        if (std::system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "numpy is not installed for /usr/bin/python3";
    }
};

TEST_F(FilterPrograms, TwoPlaneVideoConvertsAndClamps) {
    // Chroma at half the luma's size, as two-plane video stores it; the noise
    // drives many pixels past 0 and 1, where the program clamps.
    EXPECT_EQ(DrawAndCompare("yuv2.bin", 16, 12, {Noise("tex", 16, 12, 1), Noise("texuv", 8, 6, 2)},
                             {{"size", {16, 12}}}, "texcoord"),
              0);
}

TEST_F(FilterPrograms, Hq2xWeighsTheFourTexelsTheTableNames) {
    // Flat patches with a few sharp edges so that both equal and differing
    // neighbours occur; the weight table is noise with no zero sum.
    Input picture{"tex", 10, 8, {}};
    Input noise = Noise("unused", 10, 8, 7);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            for (int c = 0; c < 4; ++c) {
                const bool patch = (x / 3 + y / 2) % 2 == 0;
                const uint8_t flat = uint8_t(patch ? 40 + 60 * c : 220 - 50 * c);
                const size_t at = (size_t(y) * 10 + size_t(x)) * 4 + size_t(c);
                picture.rgba.push_back(x == 7 && y > 3 ? noise.rgba[at] : flat);
            }
    EXPECT_EQ(DrawAndCompare("hq2x.bin", 20, 16, {picture, Noise("LUT", 256, 64, 3, 16)}, {{"resolution", {10, 8}}}),
              0);
}

TEST_F(FilterPrograms, BicubicFiltersSixteenTapsAndSharpens) {
    EXPECT_EQ(DrawAndCompare("bicubic.bin", 24, 18, {Noise("texel", 8, 6, 4), Noise("kernelTex", 7, 1, 5)},
                             {{"resolution", {8, 6}}, {"color", {0.9f, 0.8f, 1.0f, 0.7f}}}),
              0);
}

TEST_F(FilterPrograms, LightmapMultipliesTheSourceByItsPartOfTheMap) {
    EXPECT_EQ(DrawAndCompare("lightmap.bin", 16, 16, {Noise("source", 16, 16, 8), Noise("lightmap", 8, 8, 9)},
                             {{"lmrect", {0.1f, 0.2f, 0.6f, 0.5f}},
                              {"srect", {0.25f, 0.125f, 0.5f, 0.5f}},
                              {"surfacefactor", {0.6f, 0.5f}},
                              {"texturePos", {0.5f, 0.75f}}}),
              0);
}

TEST_F(FilterPrograms, DepthDrawsTheTexelAtTheGivenDepth) {
    // A projection that would move z elsewhere: the program still puts the
    // constant itself in clip-space z.
    TMatrix4 projection = Ortho(12, 10);
    projection.m[10] = 0.25f;
    projection.m[14] = 0.5f;
    EXPECT_EQ(DrawAndCompare("depth.bin", 12, 10, {Noise("texel", 12, 10, 6)}, {{"depth", {0.5f}}}, "uv", &projection),
              0);
    float depth = -1;
    glReadPixels(6, 5, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    // NDC z 0.5 is window depth 0.75 under the default depth range.
    EXPECT_NEAR(depth, 0.75f, 1e-3f);
}

}  // namespace
