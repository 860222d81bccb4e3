#pragma once
// Function bodies: the calling convention of compiled code (receiver first,
// then the stack-return address for aggregate results, then the parameters)
// and what each kind of function's body holds.
#include "orvek/codegen/CodeGen.h"

class ClassDef;
class FunctionDef;

namespace orvekgen {

class EmitContext;

// Emits the function once into the current module: nothing for a native,
// a generic one, or one already emitted.
void EmitBody(FunctionDef* function, EmitQueue& queue);

// Allocates the class's tables (filled when the class is finalised), so that
// constructors can write their addresses into new objects.
void EnsureTables(ClassDef* cls);

// Whether values of the script struct hold something to let go of (a text,
// a reference, a struct that does): only those get clean-up and copy
// routines; the others are plain bytes.
bool StructNeedsCleanUp(const ClassDef* cls);
// The script struct's generated copy into fresh storage ("Clone") or over a
// live value ("Assign"), or null.
FunctionDef* StructCopyFunction(const ClassDef* cls, bool construct);

// A function's own code as a callee, never a table slot: its compiled entry,
// its function in this module, or a forward under its name.
mir::TOp DirectCallee(EmitContext& emit, FunctionDef* function);

}  // namespace orvekgen
