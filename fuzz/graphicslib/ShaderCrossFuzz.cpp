// Fuzz target for the shader cross-compiler: any text as a fragment stage
// (first byte: the target) must be refused by glslang or translated, for
// every target, without a crash; an HLSL entry it gives must carry code that
// the stand-in devices accept.

#include <cstdint>
#include <cstdio>
#include <string>

#include "graphicslib/crosscompiler/CrossCompiler.h"
#include "platform/d3d/D3DBytecode.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Compiler errors are printed; keep the fuzzer's own output readable.
    std::freopen("/dev/null", "w", stdout);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 8192) return 0;
    const int target = data[0] % 6;
    const std::string source(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string vertex = "void main() { gl_Position = vec4(0.0); }\n";
    std::string errors;
    const std::string entry = TranslateGlslStage(vertex, source, true, target, true, errors);
    if (entry.empty() || (target != 1 && target != 2)) return 0;
    // variant;ps;layoutLength;layout codeLength;code
    const size_t lengthAt = entry.find(';', entry.find(';') + 1) + 1;
    const size_t layoutAt = entry.find(';', lengthAt) + 1;
    const size_t codeLengthAt = layoutAt + std::stoul(entry.substr(lengthAt, layoutAt - 1 - lengthAt));
    const size_t codeAt = entry.find(';', codeLengthAt) + 1;
    TD3DShaderCode code;
    if (!DecodeD3DBytecode(entry.data() + codeAt, entry.size() - codeAt, code)) __builtin_trap();
    return 0;
}
