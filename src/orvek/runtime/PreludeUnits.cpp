/*
 * Turns installed unit texts into classes in the global class table and extensions in a
 * process-wide list. LoadPreludeUnits walks the installed array, decodes each text from base64 and
 * passes the bytes to LoadPreludeUnit, which inflates them, reads a syntax tree, sorts its top
 * nodes by kind and runs the declaring and checking passes. The texts must be installed before
 * that load; with none installed it only clears the diagnostics.
 */
#include "orvek/runtime/PreludeUnits.h"

#include <algorithm>

#include "base/Hash.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "orvek/semantic/BinaryUnit.h"
#include "orvek/semantic/Bodies.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Declarations.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/Types.h"

namespace orvekrt {

namespace {

// Only the pointer is kept, so the array given to SetPreludeUnitTexts must stay alive for as long
// as a load may run.
const PreludeUnitText* gUnits = nullptr;
size_t gUnitCount = 0;
std::vector<ExtensionDef*> gExtensions;
std::vector<std::string> gDiagnostics;

}  // namespace

void LoadPreludeUnit(const std::string& bytes, const char* name) {
    std::string unit;
    if (!InflateStoredUnit(bytes, unit)) {
        if (LogLevel >= 0) LogMessageUTF8Arg(0, L"Orvek prelude unit %s: decompressing code failed", name);
        return;
    }
    std::vector<INode*> nodes;
    if (!ReadAstUnit(unit, UTF8ToWide((std::string("prelude unit ") + name).c_str()), nodes)) return;

    std::vector<ClassDef*> classes;
    std::vector<EnumDef*> enums;
    std::vector<ExtensionDef*> extensions;
    // Each non-null node ends up in one of the three lists or is deleted on the spot, because the
    // raw pointers in nodes free nothing themselves.
    for (INode* node : nodes) {
        if (!node) continue;
        if (node->kind == kNodeClassDef) {
            classes.push_back(static_cast<ClassDef*>(node));
        } else if (node->kind == kNodeExtensionDef) {
            extensions.push_back(static_cast<ExtensionDef*>(node));
        } else if (node->kind == kNodeEnumDef) {
            // Collected, never registered: the library declares no enumeration.
            enums.push_back(static_cast<EnumDef*>(node));
        } else {
            delete node;
        }
    }
    // Entered before the passes run, so a table lookup during them can already find the unit's own
    // classes, whatever their order in the unit.
    for (ClassDef* cls : classes) GlobalClassTable().GetOrInsert(cls->name) = cls;

    // Instances the passes make belong to the whole process, like the units.
    OrvekCompileContext context;
    context.globalRegistration = 1;
    DeclareUnits(context, classes, {}, extensions);
    CheckBodies(context, classes, extensions);
    gExtensions.insert(gExtensions.end(), extensions.begin(), extensions.end());
    for (EnumDef* e : enums) delete e;

    std::vector<ClassDef*> made;
    context.unitClasses.ForEach([&](const int16_t& id, ClassDef*& cls) {
        if (!cls) return;
        GlobalClassTable().GetOrInsert(id) = cls;
        made.push_back(cls);
    });
    // Registered classes outlive the run, so the run must not free them.
    auto& owned = context.madeClasses;
    owned.erase(std::remove_if(owned.begin(), owned.end(),
                               [&](ClassDef* cls) { return std::find(made.begin(), made.end(), cls) != made.end(); }),
                owned.end());
    // The unit's name goes in front, so message "m" of unit "lists" is kept as "lists: m".
    for (const Diagnostic& d : context.diagnostics) gDiagnostics.push_back(std::string(name) + ": " + d.message);
}

void SetPreludeUnitTexts(const PreludeUnitText* units, size_t count) {
    gUnits = units;
    gUnitCount = count;
}

void LoadPreludeUnits() {
    gDiagnostics.clear();
    for (size_t i = 0; i < gUnitCount; ++i) {
        const PreludeUnitText& u = gUnits[i];
        // The lookup happens when the loop reaches this unit, so a class entered by an earlier
        // unit counts too.
        if (std::string(u.name) == "interfaces" && GlobalClassTable().Lookup(kNameEnumerable)) continue;
        LoadPreludeUnit(Base64Decode(u.text), u.name);
    }
}

const std::vector<std::string>& PreludeDiagnostics() { return gDiagnostics; }

const std::vector<ExtensionDef*>& PreludeExtensions() { return gExtensions; }

void ShutdownPreludeUnits() {
    for (ExtensionDef* e : gExtensions) delete e;
    // Cleared after the deletes, so a second shutdown finds nothing left to free.
    gExtensions.clear();
    gDiagnostics.clear();
}

}  // namespace orvekrt
