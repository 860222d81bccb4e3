// foreach over ranges, enumerators, arrays and indexers.
#include <climits>

#include "orvek/codegen/EmitIndexing.h"
#include "orvek/codegen/NodeEmit.h"
#include "orvek/codegen/ValueEmit.h"
#include "orvek/semantic/Nodes.h"

namespace orvekgen {

using mir::TCode;
using mir::TInsn;
using mir::TOp;
using mir::TOpKind;
using mir::TType;

namespace {

INode* Chosen(INode* member) {
    if (member && member->kind == kNodeOverload) {
        auto* set = static_cast<OverloadNode*>(member);
        if (set->chosen) return set->chosen;
        return set->members.empty() ? nullptr : set->members.front();
    }
    return member;
}

const bpType* SignatureOf(INode* member) {
    if (!member) return nullptr;
    if (member->kind == kNodeFunctionDef) return &static_cast<FunctionDef*>(member)->signature;
    if (member->kind == kNodeIFunctionDef) return &static_cast<IFunctionDef*>(member)->signature;
    return nullptr;
}

bool IsStatic(INode* member) {
    return member && member->kind == kNodeFunctionDef && static_cast<FunctionDef*>(member)->isStatic;
}

// Emits the collection into its block-scoped slot, which then holds a
// reference of its own.
TOp HoldCollection(EmitContext& emit, INode* collection, const char* name) {
    const bpType type = collection->ResultType();
    const TOp slot = emit.MakeValueSlot(type, -1, name, false, true, false);
    emit.fStatementDepth++;
    EmitNode(emit, collection, &type, int32_t(slot.fReg));
    const TOp value = emit.fValue;
    if (value.fKind == TOpKind::Reg && value.fReg == slot.fReg) {
        if (!emit.fFresh && type.IsRefCounted()) emit.AddRef(slot, false);
    } else {
        // Takes over the value's own pending release, or counts.
        if (type.IsRefCounted()) emit.AddRef(value, false);
        emit.Append(TCode::Mov, {slot, value.fKind == TOpKind::None ? mir::IntOp(0) : value});
    }
    emit.EndStatement();
    return slot;
}

void EmitBody(EmitContext& emit, ForeachNode* node, TInsn* exit, TInsn* next, int32_t loopDepth) {
    // break and continue let go of the element's block as well.
    emit.fLoops.push_back({node, exit, next, loopDepth, emit.fStatementDepth});
    EmitScopedBody(emit, node->body);
    emit.fLoops.pop_back();
}

// The labels, scope and counters of a loop that counts an index up to a
// bound; the loop's block is open from the start to Close.
struct TCountedLoop {
    explicit TCountedLoop(EmitContext& emit)
        : fEmit(emit),
          fBody(emit.fContext->NewLabel()),
          fExit(emit.fContext->NewLabel()),
          fNext(emit.fContext->NewLabel()) {
        emit.fBlockDepth++;
        fDepth = emit.fBlockDepth;
        fIndex = Reg(emit.NewTemp(TType::I64, "index", true));
        fUpper = Reg(emit.NewTemp(TType::I64, "upper", true));
    }
    // The step from the continue label (index + 1 while below the bound),
    // then the exit, and the end of the loop's block.
    void Close(TCode below) {
        Place(fEmit, fNext);
        fEmit.EmitQuitCheck();
        fEmit.Append(TCode::Add, {fIndex, fIndex, mir::IntOp(1)});
        fEmit.Append(below, {mir::LabelOp(fBody), fIndex, fUpper});
        Place(fEmit, fExit);
        fEmit.EndBlock();
    }
    EmitContext& fEmit;
    TInsn* fBody;
    TInsn* fExit;
    TInsn* fNext;
    int32_t fDepth = 0;
    TOp fIndex, fUpper;
};

void EmitRangeLoop(EmitContext& emit, ForeachNode* node) {
    TCountedLoop loop(emit);
    TInsn* body = loop.fBody;
    TInsn* exit = loop.fExit;
    TInsn* next = loop.fNext;
    const int32_t loopDepth = loop.fDepth;
    const TOp index = loop.fIndex;
    const TOp upper = loop.fUpper;
    const TOp action = Reg(emit.NewTemp(TType::I64, "action", true));
    const bpType integer = SharedTypes::Int();
    emit.fStatementDepth++;
    if (node->collection->kind == kNodeRange) {
        // A literal range is read from its bounds directly.
        auto* range = static_cast<RangeNode*>(node->collection);
        for (auto [bound, target] : {std::pair{range->from, index}, std::pair{range->to, upper}}) {
            if (bound) {
                EmitNode(emit, bound, &integer, -1);
                emit.Append(TCode::Mov, {target, emit.fValue});
            } else {
                emit.Append(TCode::Mov, {target, mir::IntOp(INT32_MIN)});
            }
        }
        emit.Append(TCode::Mov, {action, mir::IntOp(range->form)});
    } else {
        EmitNode(emit, node->collection, nullptr, -1);
        const TOp value = emit.fValue;
        if (value.fKind != TOpKind::Reg) {
            emit.EndStatement();
            emit.EndBlock();
            return;
        }
        emit.Append(TCode::Mov, {index, mir::MemOp(TType::I32, 0, value.fReg)});
        emit.Append(TCode::Mov, {upper, mir::MemOp(TType::I32, 4, value.fReg)});
        emit.Append(TCode::Mov, {action, mir::MemOp(TType::I32, 12, value.fReg)});
    }
    emit.EndStatement();
    // An open upper bound gives no elements; a bound that excludes itself is
    // lowered only when that cannot wrap.
    emit.Append(TCode::BEqS, {mir::LabelOp(exit), upper, mir::IntOp(INT32_MIN)});
    TInsn* inclusive = emit.fContext->NewLabel();
    emit.Append(TCode::BF, {mir::LabelOp(inclusive), action});
    emit.Append(TCode::SubS, {upper, upper, mir::IntOp(1)});
    Place(emit, inclusive);
    emit.Append(TCode::BGtS, {mir::LabelOp(exit), index, upper});
    Place(emit, body);
    node->slot = int32_t(index.fReg);
    EmitBody(emit, node, exit, next, loopDepth);
    Place(emit, next);
    emit.EmitQuitCheck();
    // The last element ends the loop before the step, so that an upper
    // bound of the largest int never wraps around.
    emit.Append(TCode::BEqS, {mir::LabelOp(exit), index, upper});
    emit.Append(TCode::AddS, {index, index, mir::IntOp(1)});
    emit.Append(TCode::Jmp, {mir::LabelOp(body)});
    Place(emit, exit);
    emit.EndBlock();
}

void EmitArrayLoop(EmitContext& emit, ForeachNode* node) {
    const bpType arrayType = node->collection->ResultType();
    const bpType element = node->variableType;
    const ClassDef* arrayClass = arrayType.classDef;
    const int64_t size = arrayClass ? ArrayElementSize(arrayClass) : element.SizeOf();
    TCountedLoop loop(emit);
    TInsn* body = loop.fBody;
    TInsn* exit = loop.fExit;
    const TOp index = loop.fIndex;
    const TOp upper = loop.fUpper;
    const TOp idx = Reg(emit.NewTemp(TType::I64, "idx", true));
    emit.Append(TCode::Mov, {index, mir::IntOp(0)});
    const TOp array = HoldCollection(emit, node->collection, "feobj");
    emit.EmitNullCheck(array);
    // The length is read once.
    emit.Append(TCode::Mov, {upper, mir::MemOp(TType::I64, 16, array.fReg)});
    emit.Append(TCode::BGe, {mir::LabelOp(exit), index, upper});
    Place(emit, body);
    emit.fBlockDepth++;
    const TOp value = emit.MakeValueSlot(element, -1, "lobj", false, true, false);
    node->slot = int32_t(value.fReg);
    emit.Append(TCode::Mul, {idx, index, mir::IntOp(size)});
    emit.Append(TCode::Add, {idx, idx, array});
    if (element.IsInlineAggregate()) {
        emit.Append(TCode::Add, {idx, idx, mir::IntOp(24)});
        EmitAggregateCopy(emit, element, value, idx, true);
    } else {
        emit.LoadByKind(element.kind, int32_t(idx.fReg), 24, value);
        if (element.IsRefCounted()) emit.AddRef(value, false);
    }
    EmitBody(emit, node, exit, loop.fNext, loop.fDepth);
    emit.EndBlock();
    loop.Close(TCode::BLt);
}

void EmitEnumeratorLoop(EmitContext& emit, ForeachNode* node) {
    INode* getEnumerator = Chosen(node->enumeratorMethod);
    INode* moveNext = Chosen(node->moveNextMethod);
    const bpType* getSignature = SignatureOf(getEnumerator);
    const bpType* moveSignature = SignatureOf(moveNext);
    if ((getEnumerator && !getSignature) || !moveSignature || !node->currentMember ||
        node->currentMember->kind != kNodeFieldDef)
        return;
    auto* current = static_cast<FieldDef*>(node->currentMember);
    if (!current->getter && !current->nativeGetter) return;
    TInsn* exit = emit.fContext->NewLabel();
    TInsn* next = emit.fContext->NewLabel();
    emit.fBlockDepth++;
    const int32_t loopDepth = emit.fBlockDepth;
    TOp enumerator;
    if (!getEnumerator) {
        enumerator = HoldCollection(emit, node->collection, "Enumerator");
    } else {
        int32_t enumerableReg = -1;
        if (!IsStatic(getEnumerator)) {
            const TOp enumerable = HoldCollection(emit, node->collection, "Enumerable");
            emit.EmitNullCheck(enumerable);
            enumerableReg = int32_t(enumerable.fReg);
        }
        const bpType enumeratorType = getSignature->args.back();
        enumerator = emit.MakeValueSlot(enumeratorType, -1, "Enumerator", false, true, false);
        std::vector<TOp> operands{TOp(), emit.CalleeOperand(getEnumerator, enumerableReg), enumerator};
        if (enumerableReg >= 0) operands.push_back(Reg(enumerableReg));
        // A table class's enumerator is asked with the table's id.
        if (getEnumerator->kind == kNodeFunctionDef)
            EmitNativeOrBoundCall(emit, *static_cast<FunctionDef*>(getEnumerator), *getSignature, std::move(operands),
                                  static_cast<FunctionDef*>(getEnumerator)->nativeCode &&
                                      !static_cast<FunctionDef*>(getEnumerator)->body);
        else
            emit.EmitCallBySignature(*getSignature, std::move(operands));
    }
    emit.EmitNullCheck(enumerator);
    Place(emit, next);
    emit.EmitQuitCheck();
    const TOp more = Reg(emit.NewTemp(TType::I64, "more", true));
    emit.EmitCallBySignature(*moveSignature,
                             {TOp(), emit.CalleeOperand(moveNext, int32_t(enumerator.fReg)), more, enumerator});
    emit.Append(TCode::BF, {mir::LabelOp(exit), more});
    emit.fBlockDepth++;
    const TOp value = emit.MakeValueSlot(current->type, -1, "current", false, true, false);
    node->slot = int32_t(value.fReg);
    if (current->nativeGetter) {
        CallNativeGetter(emit, *current, current->isStatic ? 0 : kTypeClass, current->isStatic ? TOp() : enumerator,
                         value);
    } else {
        emit.AccessorOperand(*current, int32_t(enumerator.fReg), false);
        emit.EmitCallBySignature(current->getter->signature, {TOp(), emit.fValue, value, enumerator});
    }
    EmitBody(emit, node, exit, next, loopDepth);
    emit.EndBlock();
    emit.Append(TCode::Jmp, {mir::LabelOp(next)});
    Place(emit, exit);
    emit.EndBlock();
}

void EmitIndexerLoop(EmitContext& emit, ForeachNode* node) {
    INode* len = Chosen(node->lenMethod);
    INode* indexer = Chosen(node->indexMethod);
    const bpType* indexSignature = SignatureOf(indexer);
    if (!len || !indexSignature) return;
    TCountedLoop loop(emit);
    TInsn* body = loop.fBody;
    TInsn* exit = loop.fExit;
    const TOp index = loop.fIndex;
    const TOp upper = loop.fUpper;
    emit.Append(TCode::Mov, {index, mir::IntOp(0)});
    const bool onObject = !IsStatic(indexer);
    const TOp collection = onObject ? HoldCollection(emit, node->collection, "feobj") : TOp();
    if (onObject) emit.EmitNullCheck(collection);
    const int32_t receiver = onObject ? int32_t(collection.fReg) : -1;
    // The length is asked once, before the first element.
    if (len->kind == kNodeFieldDef) {
        auto* property = static_cast<FieldDef*>(len);
        if (property->nativeGetter) {
            // A native length (a string's).
            CallNativeGetter(emit, *property, node->collection->ResultType().kind,
                             !property->isStatic && onObject ? collection : TOp(), upper);
        } else if (!property->getter) {
            emit.EndBlock();
            return;
        } else {
            emit.AccessorOperand(*property, property->isStatic ? -1 : receiver, false);
            std::vector<TOp> operands{TOp(), emit.fValue, upper};
            if (!property->isStatic && onObject) operands.push_back(collection);
            emit.EmitCallBySignature(property->getter->signature, std::move(operands));
        }
    } else if (const bpType* lenSignature = SignatureOf(len)) {
        std::vector<TOp> operands{TOp(), emit.CalleeOperand(len, IsStatic(len) ? -1 : receiver), upper};
        if (!IsStatic(len) && onObject) operands.push_back(collection);
        emit.EmitCallBySignature(*lenSignature, std::move(operands));
    }
    emit.Append(TCode::BGeS, {mir::LabelOp(exit), index, upper});
    Place(emit, body);
    emit.fBlockDepth++;
    const bpType element = indexSignature->args.back();
    const TOp value = emit.MakeValueSlot(element, -1, "lobj", false, true, false);
    node->slot = int32_t(value.fReg);
    std::vector<TOp> operands{TOp(), emit.CalleeOperand(indexer, receiver), value};
    if (onObject) operands.push_back(collection);
    operands.push_back(index);
    emit.EmitCallBySignature(*indexSignature, std::move(operands));
    EmitBody(emit, node, exit, loop.fNext, loop.fDepth);
    emit.EndBlock();
    loop.Close(TCode::BLtS);
}

}  // namespace

void EmitForeach(EmitContext& emit, ForeachNode* node) {
    if (!node->collection) return;
    const uint8_t kind = node->collection->ResultType().kind;
    if (kind == kTypeRange) return EmitRangeLoop(emit, node);
    if (node->enumeratorMethod || (node->moveNextMethod && kind != kTypeArray)) return EmitEnumeratorLoop(emit, node);
    if (kind == kTypeArray) return EmitArrayLoop(emit, node);
    return EmitIndexerLoop(emit, node);
}

}  // namespace orvekgen
