// Array and map literals: a new array whose elements are the listed values
// in order; a new map given each pair in order through its "Newindex".
#include "orvek/codegen/NodeEmit.h"
#include "orvek/codegen/ValueEmit.h"
#include "orvek/semantic/Nodes.h"

namespace orvekgen {

using mir::TCode;
using mir::TOp;
using mir::TOpKind;
using mir::TType;

void EmitArrayLiteral(EmitContext& emit, ArrayConstructor* node, int32_t destination) {
    ClassDef* cls = node->type.classDef;
    if (!cls || !cls->isArray) return;
    const bpType element = cls->elementType;
    const int64_t size = ArrayElementSize(cls);
    emit.EmitNewArray(cls, mir::IntOp(int64_t(node->elements.size())), destination);
    const TOp array = emit.fValue;
    if (array.fKind != TOpKind::Reg) return;
    for (size_t i = 0; i < node->elements.size(); ++i) {
        const int64_t offset = 24 + int64_t(i) * size;
        emit.fStatementDepth++;
        EmitNode(emit, node->elements[i], &element, -1);
        const TOp value = emit.fValue;
        if (element.IsInlineAggregate()) {
            // The new array holds built (empty) values: each is assigned.
            const TOp address = mir::RegOp(uint32_t(emit.NewTemp(TType::I64, "elt", false)));
            emit.Append(TCode::Add, {address, array, mir::IntOp(offset)});
            EmitAggregateCopy(emit, element, address, value, false);
        } else if (value.fKind != TOpKind::None) {
            // A counted element takes over a fresh value's reference.
            if (element.IsRefCounted()) emit.AddRef(value, false);
            emit.StoreByKind(element.kind, int32_t(array.fReg), offset, value);
        }
        emit.EndStatement();
    }
    emit.fValue = array;
    emit.fFresh = true;
}

void EmitMapLiteral(EmitContext& emit, MapConstructor* node, const bpType* expected, int32_t destination) {
    ClassDef* cls = node->type.classDef;
    if (!cls || !cls->constructors) return;
    FunctionDef* constructor = cls->constructors->FindByArguments({});
    INode* store = ClassDef::FindMethod(cls, kNameNewindex, nullptr);
    if (store && store->kind == kNodeOverload) store = static_cast<OverloadNode*>(store)->chosen;
    if (!constructor || !store || store->kind != kNodeFunctionDef) return;
    auto* newindex = static_cast<FunctionDef*>(store);
    const bpType& signature = newindex->signature;
    if (signature.args.size() < 4) return;
    emit.EmitNewObject(cls, constructor, {}, destination, false, nullptr);
    const TOp map = emit.fValue;
    if (map.fKind != TOpKind::Reg) return;
    for (size_t i = 0; i < node->keys.size() && i < node->values.size(); ++i) {
        // What a pair's values hold goes at the end of the pair: the map
        // keeps what it needs.
        emit.fStatementDepth++;
        EmitNode(emit, node->keys[i], &signature.args[1], -1);
        const TOp key = emit.fValue;
        EmitNode(emit, node->values[i], &signature.args[2], -1);
        const TOp value = emit.fValue;
        const TOp callee = emit.CalleeOperand(newindex, int32_t(map.fReg));
        emit.EmitCallBySignature(signature, {TOp(), callee, map, key, value});
        emit.EndStatement();
    }
    emit.fValue = map;
    emit.fFresh = true;
    emit.ToInterface(node->type, expected, false);
}

}  // namespace orvekgen
