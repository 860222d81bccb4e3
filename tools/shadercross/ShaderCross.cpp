// qm_shader_cross [--target N] [--stage vs|ps] [--compile] FILE
// Prints the translation of a GLSL stage for target N (0 GLSL ES, 1 HLSL 3.0,
// 2 HLSL 4.0, 3 PSSL, 4 Metal, 5 GLSL for SPIR-V), or the error and exit 1.
// Without --stage a file that writes gl_FragColor, or whose name holds ".ps."
// or ends in ".frag", is a fragment stage.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "graphicslib/crosscompiler/CrossCompiler.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: qm_shader_cross [--target N] [--stage vs|ps] [--compile] FILE\n");
    return 1;
}

bool EndsWith(const std::string& text, const char* tail) {
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    int target = kTargetHlsl4;
    std::string stage, file;
    bool compile = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--target" && i + 1 < argc) {
            char* end = nullptr;
            target = static_cast<int>(std::strtol(argv[++i], &end, 10));
            // The translator writes untagged text for a code it does not
            // know; the tool names only the targets there are.
            if (!end || *end || target < kTargetGlslEs || target > kTargetSpirv) return Usage();
        } else if (arg == "--stage" && i + 1 < argc) {
            stage = argv[++i];
            if (stage != "vs" && stage != "ps") return Usage();
        } else if (arg == "--compile") {
            compile = true;
        } else if (file.empty() && !arg.empty() && arg[0] != '-') {
            file = arg;
        } else {
            return Usage();
        }
    }
    if (file.empty()) return Usage();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "qm_shader_cross: cannot read %s\n", file.c_str());
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    const bool fragment = stage.empty() ? (source.find("gl_FragColor") != std::string::npos ||
                                           file.find(".ps.") != std::string::npos || EndsWith(file, ".frag"))
                                        : stage == "ps";
    std::string errors;
    const std::string result = TranslateGlslStage(fragment ? std::string() : source, fragment ? source : std::string(),
                                                  fragment, target, compile, errors);
    if (result.empty()) {
        std::fprintf(stderr, "qm_shader_cross: %s: %s\n", file.c_str(),
                     errors.empty() ? "translation failed" : errors.c_str());
        return 1;
    }
    std::fwrite(result.data(), 1, result.size(), stdout);
    return 0;
}
