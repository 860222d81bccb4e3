#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "base/FileTestSupport.h"
#include "graphicslib/GLTestSupport.h"
#include "graphicslib/ShaderContainer.h"

// The renderer's group of built-in programs: present, accepted by the
// reference GLSL front end, and built by the driver.

namespace {

const char* const kRendererGroup[] = {
    "textured.bin",
    "color.bin",
    "color2.bin",
    "stipple.bin",
    "particles.bin",
    "text.bin",
    "outline.bin",
    "tunnel.bin",
    "commitShift.bin",
    "yuv.bin",
    "revAA.bin",
    "recolor.bin",
    "particleHaduken.bin",
    "recoloralpha.bin",
    "textured_grayscale.bin",
    "colorinterpolate.bin",
    // The post effects that the compose passes drive through their pass index.
    "sht_glow.bin",
    "sht_glowradial.bin",
    "sht_blur.bin",
    "sht_transition.bin",
    // The single-pass post effects.
    "sht_ascii.bin",
    "sht_chroma.bin",
    "sht_color.bin",
    "sht_edgeglow.bin",
    "sht_fourbit.bin",
    "sht_highlight.bin",
    "sht_light.bin",
    "sht_lut.bin",
    "sht_pearls.bin",
    "sht_ripple1.bin",
    "sht_ripple2.bin",
    "sht_ripple3.bin",
    "sht_ripple4.bin",
    "sht_tv1.bin",
    "sht_tv2.bin",
    "sht_tv3.bin",
    "sht_tv4.bin",
    "sht_warp1.bin",
    "sht_warp2.bin",
    // The text drawing's program for animated glyphs.
    "texfx",
};

// Runs glslangValidator on one stage; the tool's output when it fails.
bool Validate(const std::string& code, const char* stage, std::string& output) {
    ScopedTempDir folder;
    const std::string path = folder.OS(std::string("program.") + stage);
    WriteBytes(path, code);
    const std::string command = "glslangValidator -S " + std::string(stage) + " " + path + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        output = "cannot run glslangValidator";
        return false;
    }
    char buffer[512];
    while (fgets(buffer, sizeof(buffer), pipe)) output += buffer;
    return pclose(pipe) == 0;
}

}  // namespace

TEST(BuiltInProgramsTest, RendererGroupPassesGlslangValidator) {
    for (const char* name : kRendererGroup) {
        std::string text;
        ASSERT_TRUE(FindBuiltInShader(text, name)) << name;
        for (const auto& [stage, tool] : {std::pair{"vs", "vert"}, std::pair{"ps", "frag"}}) {
            ShaderStageData data;
            ASSERT_TRUE(ReadShaderContainer(text, name, "glsl", stage, data)) << name << " " << stage;
            std::string output;
            EXPECT_TRUE(Validate(data.code, tool, output)) << name << " " << stage << ":\n" << output;
        }
    }
}

TEST_F(GLTest, RendererGroupBuildsOnTheDriver) {
    for (const char* name : kRendererGroup) {
        std::unique_ptr<TShader> program(device->CreateShader());
        EXPECT_TRUE(program->Load(name)) << name;
        EXPECT_GE(program->GetAttribLocation("position"), 0) << name;
    }
}
