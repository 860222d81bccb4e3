// Checks against tools that know nothing of this code: the reference GLSL
// compiler for the built-in programs, and bundles packed by coreutils' base64
// and Python's zlib.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "base/FileTestSupport.h"
#include "graphicslib/ShaderContainer.h"

namespace {

// Runs a shell command line built by the test itself from fixed text and
// its own temporary paths; returns the exit status and the output.
int RunShell(const std::string& command, std::string* output = nullptr) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) text.append(buffer, n);
    int status = pclose(pipe);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ToolInterop, GlslangValidatorAcceptsEveryGlslEntry) {
    ASSERT_EQ(RunShell("command -v glslangValidator"), 0) << "glslangValidator (package glslang-tools) is missing";
    ScopedTempDir folder;
    for (const std::string& name : BuiltInShaderNames()) {
        std::string text;
        ASSERT_TRUE(FindBuiltInShader(text, name.c_str()));
        for (const char* stage : {"vs", "ps"}) {
            ShaderStageData data;
            ASSERT_TRUE(ReadShaderContainer(text, name.c_str(), "glsl", stage, data));
            const std::string file = folder.OS(name + (stage[0] == 'v' ? ".vert" : ".frag"));
            WriteBytes(file, data.code);
            std::string output;
            EXPECT_EQ(RunShell("glslangValidator '" + file + "'", &output), 0) << name << " " << stage << "\n"
                                                                               << output;
        }
    }
}

TEST(ToolInterop, BundlesPackedByBase64AndPythonZlibUnpack) {
    ASSERT_EQ(RunShell("command -v python3 && command -v base64"), 0) << "python3 and base64 are needed";
    ScopedTempDir folder;
    std::string container;
    ASSERT_TRUE(FindBuiltInShader(container, "textured.bin"));
    const std::string source = folder.OS("container.bin");
    const std::string bundle = folder.OS("bundle.txt");
    WriteBytes(source, container);
    const std::string pack = "import struct, sys, zlib\n"
                             "data = open(sys.argv[1], 'rb').read()\n"
                             "sys.stdout.buffer.write(struct.pack('<I', len(data)) + zlib.compress(data, 9))\n";
    const std::string script = folder.OS("pack.py");
    WriteBytes(script, pack);
    std::string output;
    ASSERT_EQ(RunShell("{ printf QMCBIN; python3 '" + script + "' '" + source + "' | base64 -w 0; } > '" + bundle + "'",
                       &output),
              0)
        << output;
    std::string text = ReadBytes(bundle);
    ASSERT_EQ(text.rfind("QMCBIN", 0), 0u);
    EXPECT_EQ(UnpackShaderBundle(text), container);

    // Base64 with line breaks stops decoding at the first break: the stream
    // is cut and the bundle fails.
    ASSERT_EQ(
        RunShell("{ printf QMCBIN; python3 '" + script + "' '" + source + "' | base64 -w 16; } > '" + bundle + "'"), 0);
    EXPECT_EQ(UnpackShaderBundle(ReadBytes(bundle)), "");
}

}  // namespace
