// The model renderer's twelve programs: each GLSL stage passes the reference
// compiler, each program builds on the driver with the inputs the model and
// quad buffers feed, and the containers carry the Direct3D translations.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "base/FileTestSupport.h"
#include "graphicslib/GLTestSupport.h"
#include "graphicslib/ShaderContainer.h"

namespace {

// The two lists differ in their vertex inputs: model programs need bone indices and weights, while
// quad programs are asked for a position only.
const char* const kModelPrograms[] = {"3d_diffuse.bin", "3d_toon.bin", "3d_geomonly.bin", "3d_normal.bin"};
const char* const kQuadPrograms[] = {"3d_blobshadow.bin", "3d_shadowproj.bin", "3d_ao.bin",   "3d_blur.bin",
                                     "3d_blurhori.bin",   "3d_blurvert.bin",   "3d_edge.bin", "3d_dilation.bin"};

// Writes the code to a temporary file and runs the external compiler on it. Gives true only if the
// tool ends with status 0, and appends all it prints to `output`, error stream included.
bool Validate(const std::string& code, const char* stage, std::string& output) {
    ScopedTempDir folder;
    const std::string path = folder.OS(std::string("program.") + stage);
    WriteBytes(path, code);
    const std::string command = "glslangValidator -S " + std::string(stage) + " " + path + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    // Null means the pipe or its process could not be created. A tool that is not installed shows
    // up later, as a nonzero status from pclose.
    if (!pipe) {
        output = "cannot run glslangValidator";
        return false;
    }
    char buffer[512];
    while (fgets(buffer, sizeof(buffer), pipe)) output += buffer;
    return pclose(pipe) == 0;
}

TEST(Model3DProgramsTest, EveryStagePassesGlslangValidator) {
    std::vector<const char*> all(std::begin(kModelPrograms), std::end(kModelPrograms));
    all.insert(all.end(), std::begin(kQuadPrograms), std::end(kQuadPrograms));
    for (const char* name : all) {
        std::string text;
        ASSERT_TRUE(FindBuiltInShader(text, name)) << name;
        // Containers call the stages "vs" and "ps", while the validator expects "vert" and "frag".
        for (const auto& [stage, tool] : {std::pair{"vs", "vert"}, std::pair{"ps", "frag"}}) {
            ShaderStageData data;
            ASSERT_TRUE(ReadShaderContainer(text, name, "glsl", stage, data)) << name << " " << stage;
            // Searching backward from position 0 can match only there, so this tests how the code
            // starts.
            EXPECT_EQ(data.code.rfind("//gl_100", 0), 0u) << name;
            std::string output;
            EXPECT_TRUE(Validate(data.code, tool, output)) << name << " " << stage << ":\n" << output;
        }
        // For the Direct3D variants only the presence of the pixel stage is checked; nothing is
        // compiled.
        for (const char* variant : {"hlsl3", "hlsl4"}) {
            ShaderStageData data;
            EXPECT_TRUE(ReadShaderContainer(text, name, variant, "ps", data)) << name << " " << variant;
        }
    }
}

TEST_F(GLTest, ModelProgramsBuildWithTheirInputs) {
    for (const char* name : kModelPrograms) {
        std::unique_ptr<TShader> program(device->CreateShader());
        ASSERT_TRUE(program->Load(name)) << name;
        EXPECT_TRUE(program->IsValid());
        for (const char* input : {"inPosition", "inBoneIndices", "inBoneWeights"})
            EXPECT_GE(program->GetAttribLocation(input), 0) << name << " " << input;
        // The silhouette needs no normal; the driver drops the input.
        if (std::string(name) != "3d_geomonly.bin") {
            // An input the linked program does not use has no location and gives -1, so this also
            // shows that the shader reads the normal.
            EXPECT_GE(program->GetAttribLocation("inNormal"), 0) << name;
        }
    }
    std::unique_ptr<TShader> diffuse(device->CreateShader());
    ASSERT_TRUE(diffuse->Load("3d_diffuse.bin"));
    // Vertex colour and texture coordinates are asked of the diffuse program alone.
    EXPECT_GE(diffuse->GetAttribLocation("inColor"), 0);
    EXPECT_GE(diffuse->GetAttribLocation("inTexCoord"), 0);
    for (const char* name : kQuadPrograms) {
        std::unique_ptr<TShader> program(device->CreateShader());
        ASSERT_TRUE(program->Load(name)) << name;
        EXPECT_GE(program->GetAttribLocation("inPosition"), 0) << name;
    }
}

}  // namespace
