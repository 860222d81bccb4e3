#pragma once
// The library units written in Orvek itself: lists, sequence extensions with
// sorting, random numbers, hash maps and the coroutine base classes. A host
// tool compiles their sources when the program is built and stores each as
// the text of stored code without its "#"; registration loads them last.
#include <cstddef>
#include <string>
#include <vector>

class ExtensionDef;

namespace orvekrt {

struct PreludeUnitText {
    const char* name;
    const char* text;  // base64 of a u32 length and a zlib stream of a unit
};

// Declares and resolves the definitions of one unit (the decoded bytes of its
// text) into the system class registry and its extensions into the prelude
// extension list. A stream that does not inflate is logged as "decompressing
// code failed" and nothing of the unit is loaded; a damaged unit is logged by
// the unit reader. Diagnostics of the passes go to PreludeDiagnostics().
void LoadPreludeUnit(const std::string& bytes, const char* name = "prelude");

// The units RegisterBuiltinTypes loads at its end, in order; none until a
// program installs them. The texts are not copied.
void SetPreludeUnitTexts(const PreludeUnitText* units, size_t count);
// Loads each installed unit. The unit named "interfaces" (the enumeration
// interfaces) is skipped when the registry has "Enumerable" already.
void LoadPreludeUnits();
// Installs the units built with the program (the generated library
// qm_orvek_prelude_units defines it).
void InstallPreludeUnits();

// What the declaration and resolution passes of the loaded units reported.
const std::vector<std::string>& PreludeDiagnostics();
// The extensions the loaded units declared; freed by ShutdownPreludeUnits.
const std::vector<ExtensionDef*>& PreludeExtensions();
void ShutdownPreludeUnits();

}  // namespace orvekrt
