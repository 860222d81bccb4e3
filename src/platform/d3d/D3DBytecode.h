#pragma once
// The compiled shader code that the stand-in devices accept: a tagged text
// that names the shader's target and its vertex-input signature and carries
// the source it was made from. The stand-ins do not run the code; they check
// the tag, the target against the stage asked for, and an input layout
// against the signature. docs/formats.md describes the layout:
//
//   "QMSB1;" target ";" inputCount ";"
//   inputCount times: semantic ";" semanticIndex ";" type ";"
//   bodyLength ";" body
//
// target is "vs_4_0", "ps_4_0" (Direct3D 11) or "vs_3_0", "ps_3_0" (Direct3D
// 9); type is "float1" to "float4" or "uint1" to "uint4". Bytes after the body
// (the line feed that ends a container entry) are not part of the code.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TD3DShaderInput {
    std::string semantic;     // "POSITION", "TEXCOORD", "COLOR", ...
    uint32_t index = 0;       // semantic index
    bool isUnsigned = false;  // uint components, else float
    uint32_t components = 4;
};

struct TD3DShaderCode {
    std::string target;
    std::vector<TD3DShaderInput> inputs;
    std::string body;
};

inline constexpr char kD3DBytecodeTag[] = "QMSB1;";

std::string EncodeD3DBytecode(const TD3DShaderCode& code);
// False when the bytes are not stand-in code or are cut short; reads at most
// size bytes.
bool DecodeD3DBytecode(const void* bytes, size_t size, TD3DShaderCode& out);
