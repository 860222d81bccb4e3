#pragma once
// Emitters of strings and aggregate copies, switch, null coalescing, named
// type tests, foreach loops and array literals (beside NodeEmit.cpp).
#include <cstdint>

#include "orvek/codegen/EmitContext.h"

class ArrayConstructor;
class ForeachNode;
class IsNode;
class MapConstructor;
class OptNode;
class StringNode;
class SwitchNode;
class TernaryNode;

namespace orvekgen {

// A string literal, plain or interpolated, built at the destination.
void EmitStringNode(EmitContext& emit, StringNode* literal, int32_t destination);
// The empty string built in the slot whose address the operand holds.
void EmitEmptyString(EmitContext& emit, const mir::TOp& slot);
// Copies an inline aggregate (string, struct) from one address to another:
// constructing fresh storage, or assigning over a live value.
void EmitAggregateCopy(EmitContext& emit, const bpType& type, const mir::TOp& target, const mir::TOp& source,
                       bool construct);

void EmitSwitch(EmitContext& emit, SwitchNode* node);
void EmitOpt(EmitContext& emit, OptNode* node, const bpType* expected, int32_t destination);
// "x is T name": the test's truth value; the variable holds the cast object.
void EmitNamedTypeTest(EmitContext& emit, IsNode* node);

// "c ? a : b" of strings and structs, built in a slot of its own; and the
// conditional used as the place an assignment stores into.
void EmitAggregateTernary(EmitContext& emit, TernaryNode* node, int32_t destination);
void EmitTernaryStore(EmitContext& emit, TernaryNode* node, INode* value);

void EmitForeach(EmitContext& emit, ForeachNode* node);
void EmitArrayLiteral(EmitContext& emit, ArrayConstructor* node, int32_t destination);
void EmitMapLiteral(EmitContext& emit, MapConstructor* node, const bpType* expected, int32_t destination);

// From NodeEmit.cpp: a body in a block scope of its own, and a condition
// that branches to the false label when it does not hold.
void EmitScopedBody(EmitContext& emit, INode* body);
void EmitBranchCondition(EmitContext& emit, INode* condition, mir::TInsn* trueLabel, mir::TInsn* falseLabel);

}  // namespace orvekgen
