#pragma once
// Boxing a value into "object" and reading it back out.
#include <cstdint>

#include "orvek/codegen/EmitContext.h"

class AsNode;
class IsNode;

namespace orvekgen {

// Whether the cast boxes or unboxes a value this generator can hold in a
// box (numbers, bool, char, enums, closures, strings, ranges and structs
// whose values can be copied).
bool EmitsBoxing(const AsNode* node);
void EmitBoxing(EmitContext& emit, AsNode* node, const bpType* expected, int32_t destination);
// "x is int" on an object: whether it is a box of that type.
bool EmitsUnboxTest(const IsNode* node);
void EmitUnboxTest(EmitContext& emit, IsNode* node);

}  // namespace orvekgen
