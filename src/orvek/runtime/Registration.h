#pragma once
// The built-in type registration: everything a script can name without
// declaring it, built from the binding tables into the process-wide
// registries (system classes by name, primitive classes by kind, built-in
// globals by name) and declared and checked like script classes.
#include <string>
#include <vector>

#include "orvek/semantic/CompileContext.h"

class ClassDef;
class TQuillmoran;

namespace orvekrt {

// Fills the registries once per run; again only after ShutdownBuiltinTypes.
// With a data set the engine's classes join: one class per table of the
// game's data model with its fields as properties, their lists and plural
// companions, QulObj, QulField and the global "game" (the data set's game
// object); the behaviour classes then find the classes they derive from.
void RegisterBuiltinTypes();
void RegisterBuiltinTypes(TQuillmoran* dataSet);
// Releases the registries (with ShutdownOrvekRuntime) and the records kept
// for natives that are not written yet.
void ShutdownBuiltinTypes();

struct BuiltinTypeDescriptor;
// Makes and registers the class of one descriptor (what registration does for
// each row of the descriptor table): storage, base, members. The class is
// neither declared nor checked here.
ClassDef* RegisterDescriptor(const BuiltinTypeDescriptor& descriptor);

// What resolving the registered classes reported: names of classes that
// registration does not make yet (the table classes that behaviours derive
// from). Empty when everything resolved.
const std::vector<Diagnostic>& RegistrationDiagnostics();

// The member a native that is not written yet stands for ("string::Split"),
// from the address that registration gave it; empty for any other address.
std::string NotWrittenNativeName(const void* code);

// Where Debug.Print sends its text: by default the log at the info level
// (only when the log level admits info messages); a developer tool may print
// it instead. Null restores the default.
using TDebugPrintSink = void (*)(const char* text);
void SetDebugPrintSink(TDebugPrintSink sink);

}  // namespace orvekrt
