#include "orvek/runtime/LoadedClasses.h"

#include <algorithm>

#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/Nodes.h"

namespace orvekrt {

namespace {

std::vector<ClassDef*>& Loaded() {
    static std::vector<ClassDef*> classes;
    return classes;
}

}  // namespace

void AdoptLoadedClasses(const std::vector<ClassDef*>& classes) {
    for (ClassDef* cls : classes)
        if (cls && std::find(Loaded().begin(), Loaded().end(), cls) == Loaded().end()) Loaded().push_back(cls);
}

size_t LoadedClassCount() { return Loaded().size(); }

void UnloadLoadedClasses() {
    std::vector<ClassDef*> classes;
    classes.swap(Loaded());
    // Every finaliser runs before any class goes: one may still reach
    // another's statics.
    for (ClassDef* cls : classes)
        if (cls->staticFinalizer && cls->staticFinalizer->compiledCode) CallStatic(*cls->staticFinalizer);
    for (ClassDef* cls : classes) delete cls;
}

}  // namespace orvekrt
