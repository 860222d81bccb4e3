#pragma once
// Function literals and closures: a literal without captures is a plain
// function whose address is the value; a closure is an object of the scope
// class that checking made, whose table slot after the destructor holds its
// "Call". Calls through either are value calls.
#include <cstdint>

#include "orvek/codegen/EmitContext.h"

class FunctionCallNode;
class FunctionNode;

namespace orvekgen {

// Emits a function literal's own body once into the current module.
void EmitClosure(FunctionNode* closure, EmitQueue& queue);

// A function literal used as a value.
void EmitFunctionValue(EmitContext& emit, FunctionNode* node, int32_t destination);

// Whether the call goes through a function pointer or closure value.
bool IsValueCall(const FunctionCallNode* call);
void EmitValueCall(EmitContext& emit, FunctionCallNode* call, const bpType* expected, int32_t destination);

}  // namespace orvekgen
