#pragma once
// Running the Orvek compiler on a source text without an editor: a statement
// block compiled and run at once, a whole unit compiled into the running
// program, calls of a compiled class's methods by name and constructions
// through a constructor chosen by its signature. Everything reports through
// the log; nothing is kept here.
#include <cstdint>
#include <string>
#include <vector>

class ClassDef;
class OrvekCompileContext;

namespace orveklang {

// Compiles the statements as the body of a function without parameters and
// runs it: what the code returns, 0 when the text has a syntax error (logged
// by the parser's listener) or a semantic error (not logged), or when the
// code stops with a runtime error (logged by the runtime).
uint64_t RunSnippet(std::string source);

// Compiles a unit, generates its code, runs the static initialisers and hands
// the classes to the runtime, which keeps them until its teardown. Empty when
// the text has a syntax or a semantic error; the errors are logged with their
// line and a marker, and nothing of the unit stays behind.
std::vector<ClassDef*> CompileSourceText(std::string source);

// Calls the class's method of that name with the object and the argument; 0
// when the class has no such method.
uint64_t CallMethodByName(ClassDef* cls, const std::string& name, void* object, uint64_t argument);
uint64_t CallMethodByName(ClassDef* cls, const std::string& name, void* object, uint32_t argument);

// A new object made by the class's constructor taking one object of the
// named class; null when the class has no such constructor.
void* ConstructWithPointer(ClassDef* cls, const std::string& argumentClass, void* pointer);
// A new object made by the constructor without parameters; null when there
// is none.
void* ConstructDefault(ClassDef* cls);

// Logs each error of the context at the information level.
void LogContextErrors(const OrvekCompileContext& context);

}  // namespace orveklang
