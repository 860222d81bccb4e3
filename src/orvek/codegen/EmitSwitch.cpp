// Branch-built values and statements: switch, "??", "x is T name", and the
// conditional expression's string and struct values and its use as a place.
#include <string>
#include <unordered_set>

#include "orvek/codegen/NodeEmit.h"
#include "orvek/codegen/ValueEmit.h"
#include "orvek/runtime/DynamicCast.h"
#include "orvek/runtime/StringCore.h"
#include "orvek/semantic/Nodes.h"

namespace orvekgen {

using mir::TCode;
using mir::TInsn;
using mir::TOp;
using mir::TOpKind;
using mir::TType;

namespace {

TOp CaseText(const std::string& text) {
    static std::unordered_set<std::string> texts;
    return mir::IntOp(int64_t(reinterpret_cast<intptr_t>(texts.insert(text).first->c_str())));
}

// The integer a case of an int or enum switch compares with, if it has one.
bool CaseInteger(const INode* value, int64_t& out) {
    if (value->kind == kNodeInt) {
        out = static_cast<const IntNode*>(value)->value;
        return true;
    }
    // Character cases compare by their code, as an int switch sees them.
    if (value->kind == kNodeChar) {
        out = static_cast<const CharNode*>(value)->value;
        return true;
    }
    if (value->kind == kNodeIndex) {
        const INode* target = static_cast<const IndexNode*>(value)->target;
        if (target && target->kind == kNodeInt) {
            out = static_cast<const IntNode*>(target)->value;
            return true;
        }
    }
    return false;
}

void EmitCaseBody(EmitContext& emit, INode* body) {
    emit.fBlockDepth++;
    if (body && body->kind == kNodeBlock)
        for (INode* statement : static_cast<BlockNode*>(body)->statements) EmitStatement(emit, statement);
    else
        EmitStatement(emit, body);
    emit.EndBlock();
}

}  // namespace

void EmitSwitch(EmitContext& emit, SwitchNode* node) {
    if (!node->valueType || !node->value) return;
    const bpType type = *node->valueType;
    if (type.kind != kTypeInt && type.kind != kTypeEnum && type.kind != kTypeString) return;
    const bool text = type.kind == kTypeString;
    emit.fBlockDepth++;
    const TOp slot = emit.MakeValueSlot(type, -1, "switch", false, true, false);
    emit.fStatementDepth++;
    EmitNode(emit, node->value, &type, int32_t(slot.fReg));
    const TOp value = emit.fValue;
    if (!(value.fKind == TOpKind::Reg && value.fReg == slot.fReg)) {
        // A string that was not built in the slot (a variable) is copied,
        // so that the slot always holds a string of its own to clean up.
        if (text)
            EmitAggregateCopy(emit, type, slot, value, true);
        else
            emit.Append(TCode::Mov, {slot, value});
    }
    emit.EndStatement();
    const TOp compared = text ? Reg(emit.NewTemp(TType::I64, "c", true)) : TOp();
    TInsn* end = emit.fContext->NewLabel();
    TInsn* next = emit.fContext->NewLabel();
    emit.fLoops.push_back({node, end, nullptr, emit.fBlockDepth, emit.fStatementDepth});
    const size_t count = node->caseBodies.size();
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) {
            Place(emit, next);
            next = (i + 1 == count && !node->defaultBody) ? end : emit.fContext->NewLabel();
        } else if (count == 1 && !node->defaultBody) {
            next = end;
        }
        const NodeList& values = i < node->caseValues.size() ? node->caseValues[i] : NodeList();
        TInsn* match = values.size() >= 2 ? emit.fContext->NewLabel() : nullptr;
        for (INode* caseValue : values) {
            if (!caseValue) continue;
            int64_t number = 0;
            if (text && caseValue->kind == kNodeString) {
                emit.EmitCall(GetProto(TType::I8, {TType::P, TType::P}, false),
                              {TOp(),
                               ImportNative("StringEqualsText", reinterpret_cast<void*>(&orvekrt::StringEqualsText)),
                               compared, slot, CaseText(static_cast<StringNode*>(caseValue)->text)});
                emit.Append(match ? TCode::BT : TCode::BF, {mir::LabelOp(match ? match : next), compared});
            } else if (!text && CaseInteger(caseValue, number)) {
                emit.Append(match ? TCode::BEqS : TCode::BNeS,
                            {mir::LabelOp(match ? match : next), slot, mir::IntOp(number)});
            }
        }
        if (match) {
            emit.Append(TCode::Jmp, {mir::LabelOp(next)});
            Place(emit, match);
        }
        EmitCaseBody(emit, node->caseBodies[i]);
        emit.Append(TCode::Jmp, {mir::LabelOp(end)});
    }
    if (node->defaultBody) {
        if (count > 0) Place(emit, next);
        EmitCaseBody(emit, node->defaultBody);
    }
    Place(emit, end);
    emit.fLoops.pop_back();
    emit.EndBlock();
}

void EmitOpt(EmitContext& emit, OptNode* node, const bpType* expected, int32_t destination) {
    const bpType type = node->ResultType();
    if (!type.IsRefCounted()) {
        // Only references can be null; the left side is the value.
        EmitNode(emit, node->value, &type, destination);
        return;
    }
    // The result holds one reference whichever side gave it; it is released
    // with the statement unless a destination takes it.
    const TOp result =
        destination >= 0 ? Reg(destination) : Reg(emit.NewTemp(RegMirType(type.kind, false), "opt", false));
    TInsn* end = emit.fContext->NewLabel();
    for (INode* side : {node->value, node->fallback}) {
        emit.fStatementDepth++;
        EmitNode(emit, side, &type, -1);
        const TOp value = emit.fValue;
        emit.AddRef(value, false);
        emit.Append(TCode::Mov, {result, value});
        emit.EndStatement();
        if (side == node->value) emit.Append(TCode::BNe, {mir::LabelOp(end), result, mir::IntOp(0)});
    }
    Place(emit, end);
    if (destination < 0) emit.TrackPending({result, emit.fStatementDepth, true, false}, true);
    emit.fValue = result;
    emit.fFresh = true;
    emit.ToInterface(type, expected, false);
}

void EmitNamedTypeTest(EmitContext& emit, IsNode* node) {
    const bpType target = *node->type;
    if (node->slot < 0) {
        // The variable starts null at the function's entry, and a test run
        // again (in a loop) lets go of the object it held before.
        // A register of its own (pooled ones serve earlier statements too).
        const int32_t reg = int32_t(
            emit.fContext->NewReg(emit.fFunction, TType::I64, "cast" + std::to_string(emit.fRegisterCounter + 1)));
        emit.fRegisterCounter = reg;
        const TOp variable = Reg(reg);
        // Released when the function returns: a block's end would leave the
        // register holding a released object for the next run of the block.
        emit.TrackPending({variable, 0, false, false}, false);
        node->slot = reg;
        emit.fContext->InsertBefore(emit.fFunction, emit.fFunction->fFunc->fFirst,
                                    emit.fContext->NewInsn(TCode::Mov, {variable, mir::IntOp(0)}));
    }
    const TOp variable = Reg(node->slot);
    const TOp release = emit.ReleaseRoutineOperand(target, false, false);
    const TOp result = Reg(emit.NewTemp(TType::I64, "is", false));
    bool decided = false;
    if (node->TryDecideStatically(decided)) {
        // The classes decide whether the object fits; only a null operand
        // can still make the test false, and then the variable is null.
        emit.Append(TCode::Call, {GetProto(TType::Undef, {TType::P}, false), release, variable});
        emit.Append(TCode::Mov, {variable, mir::IntOp(0)});
        if (!decided) {
            emit.fValue = mir::IntOp(0);
            emit.fFresh = false;
            return;
        }
        EmitNode(emit, node->initializer, nullptr, -1);
        emit.ToInterface(node->initializer->ResultType(), &target, true);
        emit.AddRef(emit.fValue, false);
        emit.Append(TCode::Mov, {variable, emit.fValue});
        emit.Append(TCode::Ne, {result, variable, mir::IntOp(0)});
        emit.fValue = result;
        emit.fFresh = false;
        return;
    }
    EmitNode(emit, node->initializer, nullptr, -1);
    const TOp operand = emit.fValue;
    const ClassDef* source = node->initializer->ResultType().classDef;
    const auto record = [](const ClassDef* cls) {
        return mir::IntOp(int64_t(reinterpret_cast<intptr_t>(cls ? cls->typeDescriptor : nullptr)));
    };
    const TOp cast = Reg(emit.NewTemp(TType::I64, "cast", false));
    emit.EmitCall(GetProto(TType::P, {TType::P, TType::I64, TType::P, TType::P, TType::I8}, false),
                  {TOp(), ImportNative("RTDynamicCast", reinterpret_cast<void*>(&orvekrt::RTDynamicCast)), cast,
                   operand, mir::IntOp(0), record(source), record(target.classDef), mir::IntOp(0)});
    // The new reference is counted before the old one goes, as the same
    // object may be in both.
    emit.AddRef(cast, false);
    emit.Append(TCode::Call, {GetProto(TType::Undef, {TType::P}, false), release, variable});
    emit.Append(TCode::Mov, {variable, cast});
    emit.Append(TCode::Ne, {result, cast, mir::IntOp(0)});
    emit.fValue = result;
    emit.fFresh = false;
}

namespace {

// Emits the condition, then each branch (as a statement of its own) through
// the callback: the chosen one runs.
template <typename Branch> void EmitEachBranch(EmitContext& emit, TernaryNode* node, Branch&& branch) {
    TInsn* thenLabel = emit.fContext->NewLabel();
    TInsn* elseLabel = emit.fContext->NewLabel();
    TInsn* done = emit.fContext->NewLabel();
    EmitBranchCondition(emit, node->condition, thenLabel, elseLabel);
    Place(emit, thenLabel);
    for (INode* side : {node->thenValue, node->elseValue}) {
        emit.fStatementDepth++;
        branch(side);
        emit.EndStatement();
        if (side == node->thenValue) {
            emit.Append(TCode::Jmp, {mir::LabelOp(done)});
            Place(emit, elseLabel);
        }
    }
    Place(emit, done);
}

}  // namespace

void EmitAggregateTernary(EmitContext& emit, TernaryNode* node, int32_t destination) {
    const bpType type = node->ResultType();
    // The chosen value is copied into a slot of the expression's own, as the
    // branches' temporaries end with them.
    const TOp result = emit.MakeValueSlot(type, destination, "sel", false, false, false);
    EmitEachBranch(emit, node, [&](INode* side) {
        EmitNode(emit, side, &type, int32_t(result.fReg));
        const TOp value = emit.fValue;
        if (!(value.fKind == TOpKind::Reg && value.fReg == result.fReg))
            EmitAggregateCopy(emit, type, result, value, true);
    });
    emit.fValue = result;
    emit.fFresh = true;
}

void EmitTernaryStore(EmitContext& emit, TernaryNode* node, INode* value) {
    // The value's code runs in the branch that stores it.
    EmitEachBranch(emit, node, [&](INode* side) { EmitStore(emit, side, value); });
}

}  // namespace orvekgen
