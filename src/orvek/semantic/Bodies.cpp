/*
 * Resolves the given classes, then the extensions, then sweeps unitClasses repeatedly until a pass
 * finds no unresolved class left.
 */
#include "orvek/semantic/Bodies.h"

#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Nodes.h"

void CheckBodies(OrvekCompileContext& context, const std::vector<ClassDef*>& classes,
                 const std::vector<ExtensionDef*>& extensions) {
    context.phase = 1;
    for (ClassDef* cls : classes)
        if (cls) cls->Resolve(context);
    for (ExtensionDef* extension : extensions)
        if (extension) extension->Resolve(context);
    // Array classes and template instances made while checking; resolving
    // one may make more.
    std::vector<ClassDef*> pending;
    do {
        pending.clear();
        // Collected first and resolved afterwards, because Resolve may add entries to the table
        // that ForEach is walking.
        context.unitClasses.ForEach([&](int16_t, ClassDef*& cls) {
            if (cls && !cls->isResolved) pending.push_back(cls);
        });
        for (ClassDef* cls : pending) cls->Resolve(context);
    } while (!pending.empty());
}
