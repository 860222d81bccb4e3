// Build-time tool: packs the built-in GLSL programs into shader containers,
// compresses each with zlib and writes the C++ table that the graphics
// library links in.
//
//   qm_shaderpack <manifest> <output.cpp>
//
// Each manifest line: program name, vertex source, pixel source and the
// vertex-input layout (name;components;bytesPerComponent;semantic; per input).
// Source paths are relative to the manifest's folder; '#' starts a comment.
//
// Besides the "glsl" entries every container gets "hlsl3" and "hlsl4" entries
// for the Direct3D back ends, written by the shader cross-compiler from the
// GLSL: its layouts give the inputs and the constants of each stage (HLSL 3
// gives each constant registers of its own; HLSL 4 packs them by HLSL's
// constant-buffer rules, which the cross-compiler's tests hold against
// glslang's reflection of the same HLSL), and its code is the translated HLSL,
// checked by the compiler stand-in and tagged as the in-memory devices accept
// it (platform/d3d/D3DBytecode.h). A program that does not translate fails
// the build.

#include <zlib.h>

#include "graphicslib/crosscompiler/CrossCompiler.h"

#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool ReadWhole(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

std::string Entry(const std::string& variant, const std::string& stage, const std::string& layout,
                  const std::string& code) {
    return variant + ";" + stage + ";" + std::to_string(layout.size()) + ";" + layout + std::to_string(code.size()) +
           ";" + code;
}

// The "hlsl3" or "hlsl4" entries of a program, vertex stage first, as the
// shader cross-compiler writes them; empty with the reason in errors when a
// stage does not translate or compile.
std::string DirectXEntries(int target, const std::string& vertexCode, const std::string& pixelCode,
                           std::string& errors) {
    const std::string vertex = TranslateGlslStage(vertexCode, pixelCode, false, target, true, errors);
    if (vertex.empty()) return {};
    const std::string pixel = TranslateGlslStage(vertexCode, pixelCode, true, target, true, errors);
    if (pixel.empty()) return {};
    return vertex + pixel;
}

std::string CIdentifier(const std::string& name) {
    std::string id = "kShader_";
    for (char c : name) id += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return id;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: qm_shaderpack <manifest> <output.cpp>\n";
        return 2;
    }
    std::string manifestPath = argv[1];
    std::string folder = manifestPath.substr(0, manifestPath.find_last_of('/') + 1);
    std::ifstream manifest(manifestPath);
    if (!manifest) {
        std::cerr << "qm_shaderpack: cannot read " << manifestPath << "\n";
        return 1;
    }

    std::ostringstream table, data;
    int count = 0;
    std::string line;
    int lineNumber = 0;
    while (std::getline(manifest, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, vertexFile, pixelFile, inputs;
        if (!(fields >> name >> vertexFile >> pixelFile >> inputs)) {
            std::cerr << manifestPath << ":" << lineNumber << ": expected name, two sources and the inputs\n";
            return 1;
        }
        std::string vertexCode, pixelCode;
        if (!ReadWhole(folder + vertexFile, vertexCode) || !ReadWhole(folder + pixelFile, pixelCode)) {
            std::cerr << manifestPath << ":" << lineNumber << ": cannot read the sources of " << name << "\n";
            return 1;
        }
        std::string errors;
        const std::string hlsl3 = DirectXEntries(kTargetHlsl3, vertexCode, pixelCode, errors);
        const std::string hlsl4 =
            hlsl3.empty() ? std::string() : DirectXEntries(kTargetHlsl4, vertexCode, pixelCode, errors);
        if (hlsl4.empty()) {
            std::cerr << manifestPath << ":" << lineNumber << ": " << name << " does not translate to HLSL:\n"
                      << errors;
            return 1;
        }
        std::string container =
            "QMBIN\n" + Entry("glsl", "vs", inputs, vertexCode) + Entry("glsl", "ps", "", pixelCode) + hlsl3 + hlsl4;

        uLongf packedLength = compressBound(container.size());
        std::vector<unsigned char> packed(packedLength);
        if (compress2(packed.data(), &packedLength, reinterpret_cast<const Bytef*>(container.data()), container.size(),
                      Z_BEST_COMPRESSION) != Z_OK) {
            std::cerr << "qm_shaderpack: compressing " << name << " failed\n";
            return 1;
        }
        std::string id = CIdentifier(name);
        data << "const unsigned char " << id << "[] = {";
        for (uLongf i = 0; i < packedLength; ++i) data << (i % 16 ? " " : "\n    ") << int(packed[i]) << ",";
        data << "\n};\n";
        table << "    {\"" << name << "\", " << id << ", " << container.size() << "u, " << packedLength << "u},\n";
        ++count;
    }

    std::ostringstream out;
    out << "// Generated by qm_shaderpack from " << manifestPath << ". Do not edit.\n"
        << "#include \"graphicslib/BuiltInShaders.h\"\n\nnamespace {\n"
        << data.str() << "}  // namespace\n\n"
        << "const TBuiltInShader BuiltInShaderTable[] = {\n"
        << table.str() << "};\n"
        << "const int32_t BuiltInShaderCount = " << count << ";\n";

    // Written through a temporary file so that an interrupted build never
    // leaves a half-written table behind.
    std::string outputPath = argv[2];
    std::string temporary = outputPath + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << out.str();
        if (!file.flush()) {
            std::cerr << "qm_shaderpack: cannot write " << temporary << "\n";
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), outputPath.c_str()) != 0) {
        std::cerr << "qm_shaderpack: cannot replace " << outputPath << "\n";
        return 1;
    }
    return 0;
}
