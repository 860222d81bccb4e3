#pragma once
// Function bodies: the calling convention of compiled code (receiver first,
// then the stack-return address for aggregate results, then the parameters)
// and what each kind of function's body holds.
#include "orvek/codegen/CodeGen.h"

class ClassDef;
class FunctionDef;

namespace orvekgen {

// Emits the function once into the current module: nothing for a native,
// a generic one, or one already emitted.
void EmitBody(FunctionDef* function, EmitQueue& queue);

// Allocates the class's tables (filled when the class is finalised), so that
// constructors can write their addresses into new objects.
void EnsureTables(ClassDef* cls);

}  // namespace orvekgen
