#pragma once
// Compiling one Orvek source: parsing it into the unit's syntax trees with its
// token vector (CompileSource), then declaring, checking and generating the
// unit (CompileUnits). Problems are diagnostics in a compile context, logged
// with the source line and a marker under the faulty range; nothing is thrown
// to the caller.
#include <string>
#include <vector>

#include "orvek/runtime/TokenStream.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/treebuilder/CompileResult.h"

class ClassDef;

namespace orvekrt {

// Parses UTF-8 source text. Syntax errors (and text the lexer or parser cannot
// take at all) are logged and recorded in the context, and the result is then
// empty: no definitions, no tokens. Otherwise the result lists the unit's
// definitions and owns its token vector (ReleaseTokenVector frees it).
CompileResult CompileSource(const std::string& source, OrvekCompileContext& context);

// Declares and checks the unit that CompileSource made of the same text, in a
// context of its own. Without diagnostics every class is generated and the
// static initialisers that are due run; the answer is true. Otherwise each
// error is logged with its line and marker, nothing is generated and the
// answer is false. Classes made while checking (array classes of the unit's
// types) are appended to the result, which owns them from then on.
bool CompileUnits(CompileResult& result, const std::string& source);

// Generation of one class's code with the unit's tokens (null for built-in
// classes); false when it failed. Class finalisation registers it; until
// then CompileUnits checks units without generating them.
using TClassGenerator = bool (*)(ClassDef* cls, const TokenVector* tokens);

// The two halves of CompileUnits for callers with a context of their own (a
// language service reads the checked trees; a snippet runs one function):
// CheckUnit declares and checks the unit, leaving the diagnostics in the
// context and the classes made on the way in the result; GenerateUnit gives
// every class of a unit without diagnostics its code and runs the static
// initialisers that are due.
void CheckUnit(CompileResult& result, OrvekCompileContext& context);
void GenerateUnit(CompileResult& result, TClassGenerator generator);
void SetClassGenerator(TClassGenerator generator);
TClassGenerator ClassGenerator();

// Whether the static initialiser of the class has been called (it runs once,
// whether or not it ended in a runtime error).
bool StaticInitializerRan(const ClassDef* cls);
// Resolves the classes made while checking (the context's own and the
// process-wide ones that are not templates) that are not resolved yet.
void ResolvePendingClasses(OrvekCompileContext& context);
// Runs the class's static initialiser unless it has run.
void RunStaticInitializer(ClassDef* cls);
// Forgets every class's record (the runtime's teardown).
void ForgetStaticInitializers();

// The unit's static Main() without parameters that has compiled code, or
// null: what the run tools call.
FunctionDef* StaticMainOf(const CompileResult& result);

// The log texts of the errors (severity 1) among the diagnostics, in list
// order: "line N: message:\n<source line>\n<marker>", or "<unknown>: message"
// for a diagnostic without a source range. Other severities give no text.
std::vector<std::string> DiagnosticReports(const std::vector<Diagnostic>& diagnostics, const TokenVector& tokens,
                                           const std::string& source);

}  // namespace orvekrt
