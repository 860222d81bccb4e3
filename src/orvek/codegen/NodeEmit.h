#pragma once
// Code of the checked syntax tree: each node appends its instructions to the
// function that the emit context is building and leaves its value in the
// context's value operand. Statements are emitted with destination -1;
// an expression given a destination register builds its value there.
#include <cstdint>
#include <vector>

#include "orvek/codegen/EmitContext.h"
#include "orvek/semantic/Nodes.h"

class INode;

namespace orvekgen {

// Emits the node. A condition emitted with labels may branch to them itself
// (the answer is then true); otherwise the caller tests the value.
bool EmitNode(EmitContext& emit, INode* node, const bpType* expected, int32_t destination,
              mir::TInsn* trueLabel = nullptr, mir::TInsn* falseLabel = nullptr);
// A statement in a statement scope of its own.
void EmitStatement(EmitContext& emit, INode* node);
// Emits the value and stores it into the place the target names.
void EmitStore(EmitContext& emit, INode* target, INode* value);
// A constructor's arguments, each emitted as its parameter's type.
std::vector<mir::TOp> EmitConstructorArguments(EmitContext& emit, FunctionDef* constructor, const NodeList& arguments);

}  // namespace orvekgen
