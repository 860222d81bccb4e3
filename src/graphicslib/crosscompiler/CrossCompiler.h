#pragma once
// Translates one linked GLSL stage, as glslang's GLSL front end leaves it,
// into GLSL ES 1.00, HLSL 3.0, HLSL 4.0, PSSL, Metal or GLSL 4.50 for SPIR-V,
// and optionally compiles the HLSL and wraps it as a shader container entry.

#include <string>

#include <glslang/Include/InfoSink.h>

namespace glslang {
class TIntermediate;
}

enum : int {
    kTargetGlslEs = 0,
    kTargetHlsl3 = 1,
    kTargetHlsl4 = 2,
    kTargetPssl = 3,
    kTargetMetal = 4,
    kTargetSpirv = 5,
};

// info collects messages, debug receives the translated text; disassembly
// receives the compiler's listing of compiled HLSL.
struct TTranslatorSink : TInfoSink {
    std::string disassembly;
};

// Empty on failure (the only failure signal); with compile false the
// translated text, else one container entry.
std::string TranslateShader(glslang::TIntermediate* intermediate, TTranslatorSink& sink, bool tree, int target,
                            bool compile);

// Parses and links a vertex and a fragment source with glslang's GLSL front
// end and translates the stage asked for. On a parse or link failure the
// result is empty and glslang's log is in errorLog.
std::string TranslateGlslStage(const std::string& vertexSource, const std::string& fragmentSource, bool fragment,
                               int target, bool compile, std::string& errorLog);

// The in-memory container of a program built at run time on Direct3D 11:
// "QMBIN\n", then the HLSL 4.0 entries of the fragment and the vertex stage.
// On failure false, with glslang's or the compiler's log in output (also
// logged).
bool BuildRuntimeShaderContainer(const std::string& fragmentSource, const std::string& vertexSource,
                                 std::string& output);

// glslang's process-wide set-up, done once.
void EnsureGlslangInitialised();
