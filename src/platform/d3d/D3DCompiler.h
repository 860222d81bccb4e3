#pragma once
// The stand-in for the Direct3D shader compiler library: checks HLSL with
// glslang's HLSL front end and wraps the accepted source as stand-in code
// (D3DBytecode.h) carrying the entry point's vertex inputs.

#include <string>

struct TD3DCompileOutput {
    bool succeeded = false;
    std::string code;    // EncodeD3DBytecode text; empty on failure
    std::string errors;  // the front end's log on failure
    std::string disassembly;
};

// profile: "vs_4_0", "ps_4_0", "vs_3_0" or "ps_3_0".
TD3DCompileOutput D3DCompileHlsl(const std::string& source, const char* profile, const char* entryPoint);

// glslang's process-wide set-up, done once for the process.
void EnsureGlslangProcess();
