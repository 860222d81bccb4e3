// Fuzz target for the shader container reader and the bundle unpacker: any
// byte string must be refused or read without reading outside it.

#include <cstdint>
#include <cstdio>
#include <string>

#include "graphicslib/ShaderContainer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every refused input logs; keep the fuzzer's own output readable.
    std::freopen("/dev/null", "w", stdout);
    return 0;
}

namespace {

void ReadEveryEntry(const std::string& text) {
    static const char* const kVariants[] = {"glsl", "hlsl3", "hlsl4", ""};
    static const char* const kStages[] = {"vs", "ps"};
    for (const char* variant : kVariants) {
        for (const char* stage : kStages) {
            ShaderStageData out;
            if (!ReadShaderContainer(text, "fuzz", variant, stage, out)) continue;
            // What was read lies inside the text.
            if (out.code.size() > text.size()) __builtin_trap();
            for (const ShaderAttributeRecord& record : out.attributes)
                if (record.name.empty()) __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ReadEveryEntry(text);
    std::string unpacked = UnpackShaderBundle(text);
    if (!unpacked.empty()) ReadEveryEntry(unpacked);
    int32_t position = 0;
    while (position <= static_cast<int32_t>(text.size())) {
        int32_t before = position;
        (void)ReadShaderIntField(std::string_view(text), position);
        if (position <= before) __builtin_trap();
    }
    return 0;
}
