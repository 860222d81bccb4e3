#include "orvek/runtime/LoadedClasses.h"

#include <vector>

#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/TokenStream.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/treebuilder/CompileResult.h"

namespace orvekrt {

namespace {

std::vector<CompileResult>& Loaded() {
    static std::vector<CompileResult> units;
    return units;
}

}  // namespace

void AdoptLoadedUnit(CompileResult& unit) {
    Loaded().push_back(unit);
    unit = CompileResult();
}

size_t LoadedClassCount() {
    size_t count = 0;
    for (const CompileResult& unit : Loaded()) count += unit.classes.size();
    return count;
}

void UnloadLoadedClasses() {
    std::vector<CompileResult> units;
    units.swap(Loaded());
    // Every finaliser runs before any class goes: one may still reach
    // another's statics.
    for (const CompileResult& unit : units)
        for (ClassDef* cls : unit.classes)
            if (cls && cls->staticFinalizer && cls->staticFinalizer->compiledCode) CallStatic(*cls->staticFinalizer);
    for (CompileResult& unit : units) {
        unit.WithdrawExtensions();
        unit.DeleteAll();
        ReleaseTokenVector(unit.tokens);
    }
}

}  // namespace orvekrt
