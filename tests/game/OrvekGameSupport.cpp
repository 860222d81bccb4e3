/*
 * Runs compiled static methods by name and turns class text into stored code. CallStatic searches
 * the game's class table, calls what it finds through TrapCall and fails the running test when it
 * finds nothing. StoredFunctions parses the text into nodes, writes them as one unit and encodes
 * it, while RuntimeErrors passes on the runtime's own count.
 */
#include "OrvekGameSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/BinaryUnit.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/treebuilder/CompileResult.h"
#include "orvek/treebuilder/CompileSource.h"

namespace orvekgametest {

int32_t CallStatic(const char* className, const char* method, uint64_t first, uint64_t second) {
    void* code = nullptr;
    if (ClassDef* cls = GameClassTable().Lookup(InternName(std::string_view(className))))
        for (FunctionDef* f : cls->methods)
            if (f && f->isStatic && f->compiledCode && std::strcmp(NameOfId(f->name), method) == 0)
                code = f->compiledCode;
    if (!code) {
        ADD_FAILURE() << "no compiled method " << className << "." << method;
        return -999;
    }
    struct TCall {
        void* code;
        uint64_t first, second;
    } call{code, first, second};
    // The lambda captures nothing, so the call's values travel through the data pointer. The int
    // result goes through uint32_t both ways: -1 becomes 4294967295 in the 64-bit word and comes
    // back as -1.
    return int32_t(uint32_t(orvekrt::TrapCall(
        [](void* data) -> uint64_t {
            auto* c = static_cast<TCall*>(data);
            return uint32_t(reinterpret_cast<int32_t (*)(uint64_t, uint64_t)>(c->code)(c->first, c->second));
        },
        &call)));
}

std::string StoredFunctions(const std::string& classText) {
    OrvekCompileContext context;
    CompileResult result;
    if (!CompileSourceText(classText, L"event functions", context, result) || result.classes.size() != 1) {
        ADD_FAILURE() << "the event functions do not parse";
        result.DeleteAll();
        return std::string();
    }
    // These pointers borrow nodes that belong to result, so the unit must be written before
    // DeleteAll.
    std::vector<const INode*> functions;
    for (FunctionDef* f : result.classes.front()->methods)
        if (f && f->isStatic) functions.push_back(f);
    std::string unit, error;
    const bool written = WriteAstUnit(functions, unit, &error);
    result.DeleteAll();
    EXPECT_TRUE(written) << error;
    return written ? EncodeStoredCode(unit) : std::string();
}

uint64_t RuntimeErrors() { return orvekrt::RuntimeErrorCount(); }

}  // namespace orvekgametest
