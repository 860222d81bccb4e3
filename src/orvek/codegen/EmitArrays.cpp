// Array literals: a new array whose elements are the listed values in order.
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
    const int64_t size = cls->elementSize > 0 ? cls->elementSize : element.SizeOf();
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

}  // namespace orvekgen
