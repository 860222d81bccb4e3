#pragma once
// Code of member access and indexing that is not a script field or property:
// array elements, the arrays' own members, slices, index operators, enum
// members, native properties, and range values.
#include <cstdint>
#include <vector>

#include "orvek/codegen/EmitContext.h"

class IndexNode;
class NewNode;
class RangeNode;

namespace orvekgen {

// Whether the node reads or writes one element of an array.
bool IsArrayElement(const IndexNode* node);
// Whether EmitIndexing handles the node (the rest are fields and properties).
bool EmitsIndexing(const IndexNode* node);

// The element's storage after the null and range checks: base register plus
// displacement, and its type kind.
void ArrayElementAddress(EmitContext& emit, IndexNode* node, int32_t& base, int64_t& displacement, uint8_t& kind);

void EmitIndexing(EmitContext& emit, IndexNode* node, const bpType* expected, int32_t destination);
// A call of a native by its signature; a native shared by the engine's
// tables gets its table id after the declared arguments.
void EmitNativeOrBoundCall(EmitContext& emit, const FunctionDef& function, const bpType& signature,
                           std::vector<mir::TOp> operands, bool nativeCallee);
// A store into a property of a built-in type through its native setter.
void EmitNativePropertyWrite(EmitContext& emit, IndexNode* node, INode* value);
// The same in parts, for a property read and written back on one receiver:
// the receiver in a register, checked for null (-1 for a static property),
// the getter's value (in emit.fValue) and the setter's call.
int32_t NativePropertyReceiver(EmitContext& emit, IndexNode* node, const FieldDef& property);
void ReadNativeProperty(EmitContext& emit, IndexNode* node, int32_t receiver, const bpType* expected,
                        int32_t destination);
void StoreNativeProperty(EmitContext& emit, IndexNode* node, int32_t receiver, mir::TOp stored);
// The call of a property's native getter: the result into slot (an inline
// aggregate by address), the receiver unless it is empty, then the bound
// value of a shared accessor.
void CallNativeGetter(EmitContext& emit, const FieldDef& property, uint8_t receiverKind, const mir::TOp& receiver,
                      const mir::TOp& slot);
// An assignment through an index operator that stores (true when handled).
bool EmitIndexOperatorStore(EmitContext& emit, IndexNode* node, INode* value);

// An element behind a class's Index/Newindex pair, for the compound
// assignments and increments: the receiver and the index are worked out once,
// a read calls Index and a write Newindex.
struct TIndexOperatorPlace {
    FunctionDef* fGetter = nullptr;
    FunctionDef* fSetter = nullptr;
    int32_t fReceiver = -1;
    mir::TOp fIndex;
    uint8_t fKind = 0;
};
// False when the node is no such element of a plain value type (numbers,
// bool, char, enum).
bool IndexOperatorPlace(EmitContext& emit, IndexNode* node, TIndexOperatorPlace& place);
mir::TOp LoadIndexOperator(EmitContext& emit, const TIndexOperatorPlace& place);
void StoreIndexOperator(EmitContext& emit, const TIndexOperatorPlace& place, const mir::TOp& value);
void EmitRange(EmitContext& emit, RangeNode* node, int32_t destination);
// new T(...) { a = 1, b = 2 }: the stores after the constructor, in order,
// into the object in the register.
void EmitObjectInitializers(EmitContext& emit, NewNode* node, const mir::TOp& object);

}  // namespace orvekgen
