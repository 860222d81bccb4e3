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
// for the Direct3D back ends: their layouts give the constants of each stage,
// packed as each Direct3D version packs them, and their code is the tagged
// code that the in-memory Direct3D devices accept (platform/d3d/D3DBytecode.h),
// carrying the GLSL it stands for. The colour inputs ("color", "inColor") are
// unsigned bytes there.

#include <zlib.h>

#include "platform/d3d/D3DBytecode.h"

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

struct Uniform {
    std::string type;
    std::string name;
    int arrayLength = 0;  // 0: not an array
};

// The floats of one value of a GLSL type; 0 for a type the layouts do not
// describe (structures).
int TypeFloats(const std::string& type) {
    if (type == "float" || type == "int" || type == "bool") return 1;
    if (type == "vec2" || type == "ivec2") return 2;
    if (type == "vec3" || type == "ivec3") return 3;
    if (type == "vec4" || type == "ivec4") return 4;
    if (type == "mat3") return 12;  // three registers
    if (type == "mat4") return 16;
    return 0;
}

// The uniforms a GLSL source declares, in order ("uniform type name;" or
// "uniform type name[N];", precision words skipped).
std::vector<Uniform> ReadUniforms(const std::string& source) {
    std::vector<Uniform> uniforms;
    std::istringstream lines(source);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word != "uniform") continue;
        Uniform u;
        while (words >> word && (word == "lowp" || word == "mediump" || word == "highp")) {
        }
        u.type = word;
        if (!(words >> word)) continue;
        word = word.substr(0, word.find(';'));
        const size_t bracket = word.find('[');
        if (bracket != std::string::npos) {
            u.arrayLength = std::atoi(word.c_str() + bracket + 1);
            word = word.substr(0, bracket);
        }
        u.name = word;
        uniforms.push_back(u);
    }
    return uniforms;
}

// The constant part of a Direct3D layout: "#", the records, "#size;N;".
// Direct3D 9 starts every uniform at a register; Direct3D 11 lets a value
// share the register of the ones before it when it fits.
std::string ConstantPart(const std::vector<Uniform>& uniforms, bool registerPerUniform) {
    std::string part = "#";
    int cursor = 0, samplers = 0;
    for (const Uniform& u : uniforms) {
        if (u.type == "sampler2D") {
            part += "_t_" + u.name + ";" + std::to_string(samplers++) + ";";
            continue;
        }
        const int floats = TypeFloats(u.type);
        if (floats == 0) continue;
        const bool wide = u.arrayLength > 0 || floats > 4;
        if (registerPerUniform || wide || cursor % 4 + floats > 4) cursor = (cursor + 3) / 4 * 4;
        part += u.name + (u.arrayLength > 0 ? "[0]" : "") + ";" + std::to_string(cursor) + ";";
        if (u.arrayLength > 0)
            cursor += (u.arrayLength - 1) * ((floats + 3) / 4 * 4) + floats;
        else
            cursor += floats;
    }
    return part + "#size;" + std::to_string(cursor) + ";";
}

struct Input {
    std::string name, semantic;
    int components = 0, bytesPerComponent = 0;
};

std::vector<Input> ReadInputs(const std::string& text) {
    std::vector<Input> inputs;
    std::vector<std::string> fields;
    std::string field;
    for (char c : text) {
        if (c != ';') {
            field += c;
            continue;
        }
        fields.push_back(field);
        field.clear();
        if (fields.size() == 4) {
            inputs.push_back({fields[0], fields[3], std::atoi(fields[1].c_str()), std::atoi(fields[2].c_str())});
            fields.clear();
        }
    }
    return inputs;
}

// The "hlsl3" or "hlsl4" entries of a program.
std::string DirectXEntries(const std::string& variant, const std::string& inputText, const std::string& vertexCode,
                           const std::string& pixelCode) {
    const bool d3d9 = variant == "hlsl3";
    const std::string version = d3d9 ? "_3_0" : "_4_0";
    TD3DShaderCode vertex;
    vertex.target = "vs" + version;
    vertex.body = vertexCode;
    std::string layout;
    for (Input input : ReadInputs(inputText)) {
        if (input.name == "color" || input.name == "inColor") input.bytesPerComponent = 1;
        layout += input.name + ";" + std::to_string(input.components) + ";" + std::to_string(input.bytesPerComponent) +
                  ";" + input.semantic + ";";
        TD3DShaderInput signature;
        signature.semantic = input.semantic;
        if (input.semantic.size() == 9 && input.semantic.compare(0, 8, "TEXCOORD") == 0) {
            signature.semantic = "TEXCOORD";
            signature.index = uint32_t(input.semantic[8] - '0');
        }
        signature.isUnsigned = input.bytesPerComponent == 1;
        signature.components = signature.isUnsigned ? 4 : uint32_t(input.components);
        vertex.inputs.push_back(signature);
    }
    TD3DShaderCode pixel;
    pixel.target = "ps" + version;
    pixel.body = pixelCode;
    // The compiled code of a Direct3D entry ends with a line feed.
    return Entry(variant, "vs", layout + ConstantPart(ReadUniforms(vertexCode), d3d9),
                 EncodeD3DBytecode(vertex) + "\n") +
           Entry(variant, "ps", ConstantPart(ReadUniforms(pixelCode), d3d9), EncodeD3DBytecode(pixel) + "\n");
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
        std::string container = "QMBIN\n" + Entry("glsl", "vs", inputs, vertexCode) +
                                Entry("glsl", "ps", "", pixelCode) +
                                DirectXEntries("hlsl3", inputs, vertexCode, pixelCode) +
                                DirectXEntries("hlsl4", inputs, vertexCode, pixelCode);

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
