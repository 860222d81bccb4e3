/*
 * Checks HLSL by parsing and linking it with glslang, then packs the unchanged source as tagged
 * text. For a vertex shader the linked tree is also searched for the inputs that an input layout
 * must match. A failure at any stage returns early with errors filled, succeeded false and code
 * empty.
 */
#include "platform/d3d/D3DCompiler.h"

#include <cctype>
#include <cstring>
#include <mutex>

#include <glslang/Include/intermediate.h>
#include <glslang/MachineIndependent/localintermediate.h>
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>

#include "platform/d3d/D3DBytecode.h"

void EnsureGlslangProcess() {
    // call_once makes threads that arrive together wait until the first has finished the set-up.
    static std::once_flag once;
    std::call_once(once, [] { glslang::InitializeProcess(); });
}

namespace {

void CollectInputs(glslang::TIntermediate* intermediate, std::vector<TD3DShaderInput>& inputs) {
    glslang::TIntermAggregate* root =
        intermediate->getTreeRoot() ? intermediate->getTreeRoot()->getAsAggregate() : nullptr;
    if (!root || root->getSequence().empty()) return;
    // glslang puts the list of linker objects last under the root; the operator check below
    // confirms it before the children are read.
    glslang::TIntermAggregate* objects = root->getSequence().back()->getAsAggregate();
    if (!objects || objects->getOp() != glslang::EOpLinkerObjects) return;
    for (TIntermNode* child : objects->getSequence()) {
        glslang::TIntermSymbol* symbol = child->getAsSymbolNode();
        if (!symbol || symbol->getQualifier().storage != glslang::EvqVaryingIn) continue;
        const char* semanticName = symbol->getQualifier().semanticName;
        // Inputs that glslang treats as built-in are supplied by the pipeline, not by a vertex
        // buffer, so they stay out of the signature.
        if (!semanticName || symbol->getQualifier().builtIn != glslang::EbvNone) continue;
        std::string semantic(semanticName);
        for (char& c : semantic) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Walks back over the trailing digits: "texcoord12" has become "TEXCOORD12", digits stops
        // at 8, and the result is "TEXCOORD" with index 12. Without digits the index is 0.
        size_t digits = semantic.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(semantic[digits - 1]))) --digits;
        TD3DShaderInput input;
        input.index = digits < semantic.size() ? static_cast<uint32_t>(std::stoul(semantic.substr(digits))) : 0;
        input.semantic = semantic.substr(0, digits);
        input.isUnsigned = symbol->getBasicType() == glslang::EbtUint;
        // A matrix is entered as one input of 4 components, whatever its size.
        input.components = static_cast<uint32_t>(symbol->getType().isMatrix() ? 4 : symbol->getVectorSize());
        inputs.push_back(input);
    }
}

}  // namespace

TD3DCompileOutput D3DCompileHlsl(const std::string& source, const char* profile, const char* entryPoint) {
    TD3DCompileOutput out;
    const bool vertex = std::strncmp(profile, "vs_", 3) == 0;
    if (!vertex && std::strncmp(profile, "ps_", 3) != 0) {
        out.errors = std::string("unknown profile ") + profile;
        return out;
    }
    EnsureGlslangProcess();
    // Parsing makes the shader's pool the thread's pool and leaves it so;
    // the caller may be walking a tree of its own pool, which must be the
    // thread's pool again once this shader is gone.
    struct TPoolRestore {
        // Bound before the shader exists. Locals are destroyed in reverse order, so the program
        // goes first, then the shader, then this object, which puts the pool back on the early
        // returns too.
        glslang::TPoolAllocator& saved = glslang::GetThreadPoolAllocator();
        ~TPoolRestore() { glslang::SetThreadPoolAllocator(&saved); }
    } restore;
    const EShLanguage stage = vertex ? EShLangVertex : EShLangFragment;
    glslang::TShader shader(stage);
    const char* text = source.c_str();
    const int length = static_cast<int>(source.size());
    const char* name = "shader(tmp)";
    shader.setStringsWithLengthsAndNames(&text, &length, &name, 1);
    shader.setEntryPoint(entryPoint);
    shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientOpenGL, 100);
    shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
    shader.setEnvTarget(glslang::EShTargetNone, glslang::EShTargetSpv_1_0);
    const EShMessages messages = static_cast<EShMessages>(EShMsgReadHlsl | EShMsgHlslLegalization);
    if (!shader.parse(GetDefaultResources(), 100, false, messages)) {
        out.errors = shader.getInfoLog();
        return out;
    }
    // The program keeps a pointer to the shader, so it must be declared after it and be destroyed
    // before it.
    glslang::TProgram program;
    program.addShader(&shader);
    if (!program.link(messages)) {
        out.errors = program.getInfoLog();
        return out;
    }
    TD3DShaderCode code;
    code.target = profile;
    // Pixel shaders keep an empty input list, which is encoded as a count of 0.
    if (vertex) CollectInputs(program.getIntermediate(stage), code.inputs);
    code.body = source;
    out.code = EncodeD3DBytecode(code);
    out.succeeded = true;
    return out;
}
