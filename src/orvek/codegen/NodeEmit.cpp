// Code of literals, names, local declarations, assignment, returns, blocks,
// branches, loops and calls.
#include "orvek/codegen/NodeEmit.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "orvek/codegen/Bodies.h"
#include "orvek/codegen/EmitBoxing.h"
#include "orvek/codegen/EmitClosures.h"
#include "orvek/codegen/EmitIndexing.h"
#include "orvek/codegen/ValueEmit.h"
#include "orvek/runtime/BindingTables.h"
#include "orvek/runtime/DynamicCast.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/FrontEndSupport.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/ScriptObject.h"

namespace orvekgen {

using mir::TCode;
using mir::TInsn;
using mir::TOp;
using mir::TOpKind;
using mir::TType;

namespace {

// Floats and doubles have move opcodes of their own in MIR because they live in registers of their
// own type. Other kinds, including references and the addresses of strings and structs, take the
// plain integer move.
TCode MoveFor(uint8_t kind) {
    if (kind == kTypeDouble) return TCode::DMov;
    if (kind == kTypeFloat) return TCode::FMov;
    return TCode::Mov;
}

// A property changed in place: its access and the receiver's register.
struct TPropertyPlace {
    // Null means that no property is involved. LoadPlace, StorePlace, WriteBackOwner and
    // EmitFunctionCall test this field alone to decide whether the accessors are called.
    IndexNode* fAccess = nullptr;
    // Stays -1 when the property has no receiver to pass. Otherwise the read and the write share
    // this one register, so the object expression runs once.
    int32_t fReceiver = -1;
};
bool IsPropertyAccess(const INode* node);
TOp InRegister(EmitContext& emit, const TOp& value, uint8_t kind);
bool PropertyPlace(EmitContext& emit, IndexNode* access, TPropertyPlace& place);
TOp LoadProperty(EmitContext& emit, const TPropertyPlace& place, int32_t destination);
void StorePropertyPlace(EmitContext& emit, const TPropertyPlace& place, const TOp& value);

// Where a named value lives: a register, memory at base + displacement, an
// element behind an index operator, or a property behind its accessors.
struct TPlace {
    // While this is false the other fields mean nothing, and callers such as EmitStore and
    // EmitName return without loading or storing.
    bool fValid = false;
    // A value that lives in a register. LoadPlace and StorePlace look at this before the memory
    // form, so it has to stay -1 for a place in memory.
    int32_t fReg = -1;
    // The register that holds an address, not the address itself. The value sits fDisplacement
    // bytes past it.
    int32_t fBase = -1;
    int64_t fDisplacement = 0;
    // The kind of the stored value. It picks the move, load or store opcode, and tells LoadPlace
    // whether memory is read or only its address is formed.
    uint8_t fKind = 0;
    // Tested before everything else in LoadPlace and StorePlace. When it is set, fReg and fBase
    // are not used.
    bool fOperator = false;
    TIndexOperatorPlace fIndexOperator;
    TPropertyPlace fProperty;
    // A field of a struct read through a property lives in the getter's
    // copy, which a store hands back to the setter.
    TPropertyPlace fOwner;
};

// Follows a chain of names to what finally stands for them: a name replaced by a name replaced by
// a member access gives the member access. Only VarNode replacements are followed, so an IndexNode
// with a replacement of its own comes back as it is. Null gives null.
const INode* Unwrapped(const INode* node) {
    while (node && node->kind == kNodeVar && static_cast<const VarNode*>(node)->replacement)
        node = static_cast<const VarNode*>(node)->replacement;
    return node;
}

// Callers cast a node accepted here to VarDefNode and read its slot and referenceMode. A kind
// added to this list must therefore derive from VarDefNode.
bool IsLocalDeclaration(const INode* node) {
    return node && (node->kind == kNodeVarDef || node->kind == kNodeIs || node->kind == kNodeAs);
}

// Working out a place can emit code: the object expression, a null check, an index. Call it once
// per access and use the same place for both load and store, since a second call would run the
// side effects of something like Next().count again.
TPlace PlaceOf(EmitContext& emit, INode* node) {
    TPlace place;
    node = const_cast<INode*>(Unwrapped(node));
    if (!node) return place;
    if (node->kind == kNodeVar) {
        auto* name = static_cast<VarNode*>(node);
        if (IsLocalDeclaration(name->local)) {
            const auto* local = static_cast<const VarDefNode*>(name->local);
            // A declaration that has no register yet gives an invalid place, so a caller emits
            // nothing instead of using register -1.
            place.fValid = local->slot >= 0;
            place.fReg = local->slot;
            place.fKind = local->ResultType().kind;
            return place;
        }
        // A loop variable of foreach has no declaration node of the VarDefNode sort. Its register
        // is kept in the ForeachNode, and its kind is taken from the name.
        if (!name->local && name->declaration && name->declaration->kind == kNodeForeach) {
            place.fReg = static_cast<const ForeachNode*>(name->declaration)->slot;
            place.fValid = place.fReg >= 0;
            place.fKind = name->type.kind;
            return place;
        }
        // The slot of a parameter is an index into the function's argument registers, so it is
        // checked against their count. Names of types and void names are left out because there is
        // no value to load from them.
        if (!name->local && name->slot >= 0 && size_t(name->slot) < emit.fArgumentRegs.size() &&
            name->type.kind != kTypeType && name->type.kind != kTypeVoid) {
            const int32_t argument = emit.fArgumentRegs[size_t(name->slot)];
            place.fValid = true;
            place.fKind = name->type.kind;
            // A ref parameter's register holds the address of the storage.
            if (name->deref || name->type.isRef)
                place.fBase = argument;
            else
                place.fReg = argument;
        }
        return place;
    }
    if (node->kind == kNodeIndex) {
        auto* access = static_cast<IndexNode*>(node);
        // The forms of access are tried in turn and the first that fits fills its own part of the
        // place: array element, index operator, property, then plain field. ArrayElementAddress
        // fills base, displacement and kind directly, so an element is then handled like a field
        // in memory.
        if (IsArrayElement(access)) {
            ArrayElementAddress(emit, access, place.fBase, place.fDisplacement, place.fKind);
            place.fValid = true;
            return place;
        }
        if (IndexOperatorPlace(emit, access, place.fIndexOperator)) {
            place.fValid = place.fOperator = true;
            place.fKind = place.fIndexOperator.fKind;
            return place;
        }
        if (IsPropertyAccess(access)) {
            place.fValid = PropertyPlace(emit, access, place.fProperty);
            place.fKind = static_cast<FieldDef*>(access->target)->type.kind;
            return place;
        }
        // From here on only a plain field remains. Another mode or another kind of target leaves
        // fValid false.
        if (access->mode != 1 || !access->target || access->target->kind != kNodeVariableDef) return place;
        auto* field = static_cast<VariableDef*>(access->target);
        place.fKind = field->ResultType().kind;
        INode* owner = const_cast<INode*>(Unwrapped(access->object));
        // A static field has a fixed address, so the displacement stays 0 and the object
        // expression is not evaluated.
        if (field->isStatic) {
            place.fBase = emit.StaticAddress(*field);
        } else if (access->object->ResultType().isRef && IsPropertyAccess(owner) &&
                   PropertyPlace(emit, static_cast<IndexNode*>(owner), place.fOwner)) {
            // LoadProperty leaves the address of the getter's copy, and fBase needs it in a
            // register. For o.pos.x the base is the copy of pos and the displacement is the offset
            // of x. Because fOwner is filled in, StorePlace later passes the whole copy to the
            // setter.
            place.fBase = int32_t(InRegister(emit, LoadProperty(emit, place.fOwner, -1), kTypeLong).fReg);
            place.fDisplacement = field->offset;
        } else {
            EmitNode(emit, access->object, nullptr, -1);
            TOp object = emit.fValue;
            // The object may come back as a constant, as a null literal does. A base has to be a
            // register number, so the constant is moved into one first.
            if (object.fKind != TOpKind::Reg) {
                const int32_t reg = emit.NewTemp(TType::I64, "obj", false);
                emit.Append(TCode::Mov, {Reg(reg), object});
                object = Reg(reg);
            }
            // The check must come before the offset is used. A field at offset 24 of a null object
            // would otherwise be read or written at address 24.
            emit.EmitNullCheck(object);
            place.fBase = int32_t(object.fReg);
            place.fDisplacement = field->offset;
        }
        place.fValid = true;
    }
    return place;
}

// For a register place this returns the variable's own register, not a copy. A caller that needs
// the old value after a store has to copy it first, as EmitStore does with its "old" register.
TOp LoadPlace(EmitContext& emit, const TPlace& place) {
    if (place.fOperator) return LoadIndexOperator(emit, place.fIndexOperator);
    if (place.fProperty.fAccess) return LoadProperty(emit, place.fProperty, -1);
    if (place.fReg >= 0) return Reg(place.fReg);
    if (place.fKind == kTypeString || place.fKind == kTypeStruct || place.fKind == kTypeRange) {
        // An inline aggregate's value is its address.
        const int32_t reg = emit.NewTemp(TType::I64, "at", false);
        // Strings, structs and ranges are not loaded. The result is a pointer into the owner's
        // storage, so it sees later changes there.
        emit.Append(TCode::Add, {Reg(reg), Reg(place.fBase), mir::IntOp(place.fDisplacement)});
        return Reg(reg);
    }
    const int32_t reg = emit.NewTemp(RegMirType(place.fKind, false), "ld", false);
    emit.LoadByKind(place.fKind, place.fBase, place.fDisplacement, Reg(reg));
    return Reg(reg);
}

// Hands a changed struct copy back to the property it was read from.
void WriteBackOwner(EmitContext& emit, const TPlace& place) {
    // For o.pos.x = 5, the getter has filled a copy of pos, StorePlace has written 5 into that
    // copy, and this passes the copy to the setter. Without it the change would be lost with the
    // copy. When fOwner is unset nothing is emitted.
    if (place.fOwner.fAccess) StorePropertyPlace(emit, place.fOwner, Reg(place.fBase));
}

// Tests the forms in the same order as LoadPlace, so that both treat a place alike. It does no
// reference counting of its own on a register or memory place; EmitStore counts the new value and
// arranges the release of the old one around this call.
void StorePlace(EmitContext& emit, const TPlace& place, const TOp& value) {
    if (place.fOperator) return StoreIndexOperator(emit, place.fIndexOperator, value);
    if (place.fProperty.fAccess) return StorePropertyPlace(emit, place.fProperty, value);
    if (place.fReg >= 0) {
        // A value already computed in the variable's register needs no move.
        if (!(value.fKind == TOpKind::Reg && int32_t(value.fReg) == place.fReg))
            emit.Append(MoveFor(place.fKind), {Reg(place.fReg), value});
        return;
    }
    emit.StoreByKind(place.fKind, place.fBase, place.fDisplacement, value);
    WriteBackOwner(emit, place);
}

// An operand in a register (constants are moved into one).
TOp InRegister(EmitContext& emit, const TOp& value, uint8_t kind) {
    // The kind matters only for a constant, where it picks the type of the new register. A value
    // that is already in a register is returned unchanged, whatever kind is passed.
    if (value.fKind == TOpKind::Reg) return value;
    const int32_t reg = emit.NewTemp(RegMirType(kind, false), "k", false);
    emit.Append(MoveFor(kind), {Reg(reg), value});
    return Reg(reg);
}

// EmitDivision relies on this call not coming back: the code after it falls through to the next
// label and from there reaches the division.
void CallRangeCheckFail(EmitContext& emit) {
    emit.Append(TCode::Call, {GetProto(TType::Undef, {}, false),
                              ImportNative("rangecheck_fail", reinterpret_cast<void*>(&orvekrt::RaiseRangeCheckFail))});
}

// These are the signed integer forms, which can trap in the processor. Floating-point division
// yields infinity or NaN instead, so its opcodes are appended without checks.
bool IsDivision(TCode code) {
    return code == TCode::Div || code == TCode::DivS || code == TCode::Mod || code == TCode::ModS;
}

// Integer division never reaches the processor's trap: a zero divisor and the
// one quotient that does not fit (the smallest value by -1) stop the script
// with a range check failure.
void EmitDivision(EmitContext& emit, TCode code, const TOp& result, TOp a, TOp b) {
    // The S forms work on 32 bits, the others on 64. The width decides which smallest value is
    // tested: -2147483648 divided by -1 would be 2147483648, one more than 32 bits can hold.
    const bool narrow = code == TCode::DivS || code == TCode::ModS;
    const bool remainder = code == TCode::Mod || code == TCode::ModS;
    const int64_t smallest = narrow ? INT32_MIN : INT64_MIN;
    // A constant divisor other than 0 and -1 can cause neither failure, so x / 10 becomes a single
    // instruction without branches.
    if (b.fKind == TOpKind::Int && b.fInt != 0 && b.fInt != -1) {
        emit.Append(code, {result, a, b});
        return;
    }
    // Both operands are used by several instructions below, so constants go into registers first.
    a = InRegister(emit, a, narrow ? kTypeInt : kTypeLong);
    b = InRegister(emit, b, narrow ? kTypeInt : kTypeLong);
    TInsn* nonZero = emit.fContext->NewLabel();
    TInsn* divide = emit.fContext->NewLabel();
    TInsn* done = emit.fContext->NewLabel();
    // Traced with a = -5 and b = -1: b is not 0, so control jumps to nonZero; b equals -1, so the
    // next branch is not taken; a is not the smallest value, so control jumps to divide and the
    // quotient is 5. With b = 3 the second branch goes straight to divide.
    emit.Append(TCode::BNe, {mir::LabelOp(nonZero), b, mir::IntOp(0)});
    CallRangeCheckFail(emit);
    Place(emit, nonZero);
    emit.Append(TCode::BNe, {mir::LabelOp(divide), b, mir::IntOp(-1)});
    if (remainder) {
        // Any value modulo -1 is 0.
        emit.Append(TCode::Mov, {result, mir::IntOp(0)});
        // The remainder by -1 is already in the result, so the instruction at divide must be
        // skipped: processors trap on the smallest value here too, even though the remainder
        // itself would fit.
        emit.Append(TCode::Jmp, {mir::LabelOp(done)});
    } else {
        emit.Append(TCode::BNe, {mir::LabelOp(divide), a, mir::IntOp(smallest)});
        CallRangeCheckFail(emit);
    }
    Place(emit, divide);
    emit.Append(code, {result, a, b});
    Place(emit, done);
}

// Lists the opcodes with a single source operand. EmitIntrinsic appends two sources for an opcode
// that is missing here, so a new unary opcode used by an intrinsic has to be added.
bool IsUnary(TCode code) {
    switch (code) {
    case TCode::Neg:
    case TCode::NegS:
    case TCode::FNeg:
    case TCode::DNeg:
    case TCode::I2F:
    case TCode::I2D:
    case TCode::F2I:
    case TCode::D2I:
    case TCode::F2D:
    case TCode::D2F:
    case TCode::Ext8:
    case TCode::Ext16:
    case TCode::Ext32:
    case TCode::UExt8:
    case TCode::UExt16:
    case TCode::UExt32:
    case TCode::Mov:
    case TCode::FMov:
    case TCode::DMov: return true;
    default: return false;
    }
}

// Plain functions, because std::fmod is overloaded and generated code needs one definite address.
// The result takes the sign of the dividend: -7.5 modulo 2 is -1.5.
float FloatRemainder(float a, float b) { return std::fmod(a, b); }
double DoubleRemainder(double a, double b) { return std::fmod(a, b); }

// The definition a call's callee names: a function, or an interface method.
INode* CalledDefinition(INode* callee) {
    // Unlike CalledFunction, the result may be a definition of another kind, so the caller checks
    // the kind before casting.
    callee = const_cast<INode*>(Unwrapped(callee));
    INode* target = nullptr;
    if (!callee) return nullptr;
    if (callee->kind == kNodeIndex) target = static_cast<IndexNode*>(callee)->target;
    if (callee->kind == kNodeVar) target = static_cast<VarNode*>(callee)->declaration;
    // An overload set stands for several functions; chosen is the one picked for this call.
    if (target && target->kind == kNodeOverload) target = static_cast<OverloadNode*>(target)->chosen;
    return target;
}

// The function a call's callee names.
FunctionDef* CalledFunction(INode* callee) {
    callee = const_cast<INode*>(Unwrapped(callee));
    INode* target = nullptr;
    if (!callee) return nullptr;
    if (callee->kind == kNodeIndex) target = static_cast<IndexNode*>(callee)->target;
    if (callee->kind == kNodeVar) target = static_cast<VarNode*>(callee)->declaration;
    // The callee may also be the definition itself and not a name that leads to it. Whatever the
    // way here, anything that does not end in a FunctionDef gives null, and EmitFunctionCall then
    // tries interface methods and native globals.
    if (callee->kind == kNodeFunctionDef || callee->kind == kNodeOverload) target = callee;
    if (target && target->kind == kNodeOverload) target = static_cast<OverloadNode*>(target)->chosen;
    return target && target->kind == kNodeFunctionDef ? static_cast<FunctionDef*>(target) : nullptr;
}

// The receiver node of a call of a method on a value (null for a call on a
// type or of a plain function).
INode* ReceiverOf(INode* callee) {
    callee = const_cast<INode*>(Unwrapped(callee));
    if (!callee || callee->kind != kNodeIndex) return nullptr;
    INode* object = static_cast<IndexNode*>(callee)->object;
    // In A.Who() the object is the name of a type, which has no value to pass as a receiver.
    if (!object || object->ResultType().kind == kTypeType) return nullptr;
    return object;
}

// Here nativeCode is a small number and not an address. The kIntrinsic values have their own
// cases, and a code below 1000 without a case is used directly as the MIR opcode. The first
// operand is the receiver when there is one, so a method and an operator with the same operands
// give the same code.
void EmitIntrinsic(EmitContext& emit, FunctionCallNode* call, FunctionDef* function, int32_t destination) {
    const auto code = uint64_t(reinterpret_cast<uintptr_t>(function->nativeCode));
    NodeList operands;
    if (INode* receiver = ReceiverOf(call->callee)) operands.push_back(receiver);
    for (INode* argument : call->arguments) operands.push_back(argument);
    const bpType& signature = function->signature;
    // A signature lists the parameters and then the result. With {int, int, bool} operands 0 and 1
    // are ints, the result is bool, and operandType(2) is null because 3 is not below 3.
    const bpType result = signature.args.empty() ? bpType() : signature.args.back();
    auto operandType = [&](size_t i) -> const bpType* {
        return i + 1 < signature.args.size() ? &signature.args[i] : nullptr;
    };
    // Each call emits the operand's code again, so it must be called once per operand and in
    // order. Clearing isRef asks for the operand's value even where the parameter is a reference.
    auto value = [&](size_t i) {
        bpType type = operandType(i) ? *operandType(i) : bpType();
        type.isRef = 0;
        EmitNode(emit, operands[i], operandType(i) ? &type : nullptr, -1);
        return emit.fValue;
    };
    auto resultReg = [&]() {
        if (destination >= 0) return Reg(destination);
        return Reg(emit.NewTemp(RegMirType(result.kind, false), "op", false));
    };
    // The compound assignments and increments work on their first operand's place.
    const bool inPlace = result.kind == kTypeVoid && !operands.empty();
    // A void result marks the operators that change their first operand. For i += 2 the place of i
    // is found once, i + 2 is computed in a work register, and StorePlace writes it back.
    if (inPlace) {
        TPlace place = PlaceOf(emit, operands[0]);
        if (!place.fValid) return;
        const TOp current = LoadPlace(emit, place);
        // A work register is used because the place may be memory or a property, which an
        // arithmetic instruction cannot write directly. The store then happens once, after the
        // computation.
        const int32_t work = emit.NewTemp(RegMirType(place.fKind, false), "acc", false);
        const TOp target = Reg(work);
        switch (code) {
        case orvekrt::kIntrinsicIntIncrement: emit.Append(TCode::AddS, {target, current, mir::IntOp(1)}); break;
        case orvekrt::kIntrinsicIntDecrement: emit.Append(TCode::SubS, {target, current, mir::IntOp(1)}); break;
        case orvekrt::kIntrinsicLongIncrement: emit.Append(TCode::Add, {target, current, mir::IntOp(1)}); break;
        case orvekrt::kIntrinsicLongDecrement: emit.Append(TCode::Sub, {target, current, mir::IntOp(1)}); break;
        default: {
            // The second operand is emitted only on this path; the increments and decrements above
            // supply the constant 1 themselves.
            const TOp other = operands.size() > 1 ? value(1) : TOp();
            if (code < 1000 && IsDivision(TCode(code)))
                EmitDivision(emit, TCode(code), target, current, other);
            else if (code == orvekrt::kIntrinsicFloatRemainder || code == orvekrt::kIntrinsicDoubleRemainder) {
                const bool isFloat = code == orvekrt::kIntrinsicFloatRemainder;
                const TType t = isFloat ? TType::F : TType::D;
                const TOp callee = isFloat ? ImportNative("fmodf", reinterpret_cast<void*>(&FloatRemainder))
                                           : ImportNative("fmod", reinterpret_cast<void*>(&DoubleRemainder));
                emit.EmitCall(GetProto(t, {t, t}, false), {TOp(), callee, target, current, other});
            } else if (code < 1000)
                emit.Append(TCode(code), {target, current, other});
            break;
        }
        }
        StorePlace(emit, place, target);
        // These operators yield no value, so the work register must not be left behind as a
        // result.
        emit.fValue = TOp();
        return;
    }
    std::vector<TOp> values;
    switch (code) {
    case orvekrt::kIntrinsicBoolAnd:
    case orvekrt::kIntrinsicBoolOr: {
        // The second operand runs only when the first does not decide.
        const TOp target = resultReg();
        // The first operand goes straight into the result, since it is the final answer whenever
        // the second is skipped. For false && x the result is 0, BF jumps to done, and the code of
        // x does not run.
        emit.Append(TCode::Mov, {target, value(0)});
        TInsn* done = emit.fContext->NewLabel();
        emit.Append(code == orvekrt::kIntrinsicBoolAnd ? TCode::BF : TCode::BT, {mir::LabelOp(done), target});
        // What the second operand makes is released on its own path: when
        // the first decides, those temporaries never held anything.
        emit.fStatementDepth++;
        emit.Append(TCode::Mov, {target, value(1)});
        emit.EndStatement();
        Place(emit, done);
        emit.fValue = target;
        return;
    }
    default: break;
    }
    // Operands are emitted from left to right, and all of them before the result register is
    // chosen.
    for (size_t i = 0; i < operands.size(); ++i) values.push_back(value(i));
    const TOp target = resultReg();
    const TOp a = values.empty() ? TOp() : values[0];
    const TOp b = values.size() > 1 ? values[1] : TOp();
    switch (code) {
    // Keeps the low 32 bits and extends their sign: 4294967297 becomes 1 and 2147483648 becomes
    // -2147483648.
    case orvekrt::kIntrinsicIntFromLong: emit.Append(TCode::Ext32, {target, a}); break;
    case orvekrt::kIntrinsicLongFromInt: emit.Append(TCode::Mov, {target, a}); break;
    case orvekrt::kIntrinsicIntComplement:
    // Exclusive or with -1 flips every bit, so 5 becomes -6.
    case orvekrt::kIntrinsicLongComplement: emit.Append(TCode::Xor, {target, a, mir::IntOp(-1)}); break;
    case orvekrt::kIntrinsicBoolNot: emit.Append(TCode::Eq, {target, a, mir::IntOp(0)}); break;
    case orvekrt::kIntrinsicFloatRemainder:
        emit.EmitCall(GetProto(TType::F, {TType::F, TType::F}, false),
                      {TOp(), ImportNative("fmodf", reinterpret_cast<void*>(&FloatRemainder)), target, a, b});
        break;
    case orvekrt::kIntrinsicDoubleRemainder:
        emit.EmitCall(GetProto(TType::D, {TType::D, TType::D}, false),
                      {TOp(), ImportNative("fmod", reinterpret_cast<void*>(&DoubleRemainder)), target, a, b});
        break;
    default:
        if (code >= 1000) break;
        // The order of these tests matters: division needs its checks, a unary opcode accepts one
        // source, and what is left takes two.
        if (IsDivision(TCode(code)))
            EmitDivision(emit, TCode(code), target, a, b);
        else if (IsUnary(TCode(code)))
            emit.Append(TCode(code), {target, a});
        else
            emit.Append(TCode(code), {target, a, b});
        break;
    }
    emit.fValue = target;
    emit.fFresh = false;
}

// A call of a global the runtime provides ("GetTime"): its type is the
// signature and its value the native's address.
void EmitNativeGlobalCall(EmitContext& emit, FunctionCallNode* call, const bpType* expected, int32_t destination) {
    const INode* callee = Unwrapped(call->callee);
    if (!callee || callee->kind != kNodeVar) return;
    const auto* global = static_cast<const VarNode*>(callee);
    // A callee that is not a name with native code leaves the function here with nothing emitted.
    if (!global->nativeCode) return;
    const bpType signature = callee->ResultType();
    // MIR orders a call's operands as prototype, callee, results, arguments. The first is left
    // empty for the prototype, and the result slot has to be pushed before the arguments.
    std::vector<TOp> operands{TOp(), ImportNative(std::string("global ") + NameOfId(global->name), global->nativeCode)};
    std::vector<TOp> arguments;
    for (size_t i = 0; i < call->arguments.size(); ++i) {
        const bpType* parameter = i + 1 < signature.args.size() ? &signature.args[i] : nullptr;
        EmitNode(emit, call->arguments[i], parameter, -1);
        arguments.push_back(emit.fValue);
    }
    const bpType result = signature.args.empty() ? bpType() : signature.args.back();
    TOp resultOp;
    if (result.kind != kTypeVoid) {
        resultOp = emit.MakeValueSlot(result, destination, "funcret", false, false, false);
        operands.push_back(resultOp);
    }
    for (const TOp& argument : arguments) operands.push_back(argument);
    emit.EmitCallBySignature(signature, std::move(operands));
    emit.fValue = resultOp;
    // A native that returns a counted reference hands one count to the caller, so the result is
    // marked fresh and whoever stores it must not count it again.
    emit.fFresh = result.IsRefCounted();
    emit.ToInterface(result, expected, false);
}

// The natives that answer for a null receiver themselves: the reference
// tests of object and the text of an object or an address.
bool TakesNullReceiver(const FunctionDef* function) {
    // A true answer makes EmitFunctionCall leave out its null check, so a method may be listed
    // here only if its native code copes with null. A null function, as in a call of an interface
    // method, gives false and keeps the check.
    if (!function || !function->nativeCode || !function->owner) return false;
    const ClassDef* owner = function->owner;
    if (owner->name == kNameObject)
        return function->name == kNameToString || function->name == kNameEq ||
               function->name == InternName(std::string_view("Neq"));
    return function->name == kNameToString && owner == PrimitiveClassTable().Lookup(int8_t(kTypeIntPtr));
}

// Handles the special forms first: calls of values, native globals and intrinsics. For the rest it
// emits the receiver, then the arguments, then the callee, and pushes the operands as prototype,
// callee, result, receiver, arguments. The result is left in fValue, and fFresh tells whether it
// carries a reference.
void EmitFunctionCall(EmitContext& emit, FunctionCallNode* call, const bpType* expected, int32_t destination) {
    if (IsValueCall(call)) return EmitValueCall(emit, call, expected, destination);
    FunctionDef* function = CalledFunction(call->callee);
    INode* definition = function;
    if (!function) {
        definition = CalledDefinition(call->callee);
        if (!definition || definition->kind != kNodeIFunctionDef) {
            EmitNativeGlobalCall(emit, call, expected, destination);
            return;
        }
    }
    // This must come before an address is taken for the callee, because an intrinsic's nativeCode
    // is a number and cannot be called.
    if (function && orvekrt::IsIntrinsicCode(uint64_t(reinterpret_cast<uintptr_t>(function->nativeCode))))
        return EmitIntrinsic(emit, call, function, destination);
    const bool isStatic = function && function->isStatic;
    const bpType& signature = function ? function->signature : static_cast<IFunctionDef*>(definition)->signature;
    // The prototype and the callee. The callee is filled in only after the arguments have been
    // emitted.
    std::vector<TOp> operands{TOp(), TOp()};
    int32_t receiverReg = -1;
    // The index of the first argument's type in the signature, which counts the receiver. For a
    // method of Foo with two ints and an int result the signature is {Foo, int, int, int}, so
    // argument 0 is at position 1 and argument 1 at position 2.
    size_t firstParameter = 0;
    // A method that takes its receiver by reference changes a property's
    // value in a copy read through the getter; the setter gets it back.
    TPropertyPlace changed;
    if (INode* receiver = ReceiverOf(call->callee)) {
        INode* reached = const_cast<INode*>(Unwrapped(receiver));
        if (receiver->ResultType().isRef && IsPropertyAccess(reached) &&
            PropertyPlace(emit, static_cast<IndexNode*>(reached), changed))
            LoadProperty(emit, changed, -1);
        else
            EmitNode(emit, receiver, nullptr, -1);
        // Only references can be null: a number's zero is a value, and a
        // float or double lives in a register of its own kind.
        const bpType& receiverType = receiver->ResultType();
        const bool real = receiverType.kind == kTypeFloat || receiverType.kind == kTypeDouble;
        TOp object = InRegister(emit, emit.fValue, uint8_t(real ? receiverType.kind : int32_t(kTypeClass)));
        // A number cannot be null, so only references and addresses are checked, and of those not
        // the ones whose native method accepts null.
        if ((receiverType.IsRefCounted() || receiverType.kind == kTypeIntPtr) && !TakesNullReceiver(function))
            emit.EmitNullCheck(object);
        receiverReg = int32_t(object.fReg);
        firstParameter = 1;
    } else if (!isStatic && signature.args.size() > 1 + call->arguments.size() && emit.fHasThis &&
               !emit.fArgumentRegs.empty()) {
        // A method of this object named without "this.".
        receiverReg = emit.fArgumentRegs[0];
        // A signature that is more than one entry longer than the argument list has room for a
        // receiver: {Foo, int, void} with one argument is 3 against 2. In the static form the
        // receiver is among the arguments, the counts match, and this branch is not taken.
        firstParameter = 1;
    }
    std::vector<TOp> arguments;
    for (size_t i = 0; i < call->arguments.size(); ++i) {
        const size_t position = firstParameter + i;
        // This expected is the parameter's type and hides the function's own parameter of that
        // name. The outer one, used at the end, is the type that the surrounding expression wants.
        const bpType* expected = position + 1 < signature.args.size() ? &signature.args[position] : nullptr;
        EmitNode(emit, call->arguments[i], expected, -1);
        arguments.push_back(emit.fValue);
    }
    // Kept apart from receiverReg because in the static form the receiver is already the first
    // argument. Setting receiverReg there would pass the object twice.
    int32_t dispatchReg = receiverReg;
    const bpType* first = call->arguments.empty() ? nullptr : &call->arguments[0]->ResultType();
    if (receiverReg < 0 && !isStatic && first && first->IsRefCounted() && arguments[0].fKind != TOpKind::None &&
        call->arguments.size() + 1 == signature.args.size()) {
        // A method called in static form (A.Who(d)): the first argument is
        // the receiver, whose table a virtual call reads.
        arguments[0] = InRegister(emit, arguments[0], kTypeClass);
        if (!TakesNullReceiver(function)) emit.EmitNullCheck(arguments[0]);
        dispatchReg = int32_t(arguments[0].fReg);
    }
    // Taken after the null checks, since a virtual call reads the table of the object in
    // dispatchReg.
    operands[1] = emit.CalleeOperand(definition, dispatchReg);
    const bpType result = signature.args.empty() ? bpType() : signature.args.back();
    TOp resultOp;
    if (result.kind != kTypeVoid) {
        resultOp = emit.MakeValueSlot(result, destination, "funcret", false, false, false);
        operands.push_back(resultOp);
    }
    if (receiverReg >= 0) operands.push_back(Reg(receiverReg));
    for (const TOp& argument : arguments) operands.push_back(argument);
    // An interface method has no FunctionDef and so no native code or body to choose between; it
    // is called by its signature alone.
    if (function)
        EmitNativeOrBoundCall(emit, *function, signature, std::move(operands), function->nativeCode && !function->body);
    else
        emit.EmitCallBySignature(signature, std::move(operands), false);
    // The method has changed the copy at receiverReg, and passing that copy to the setter makes
    // the change reach the property. The receiver register in changed is a different one: it holds
    // the object that owns the property.
    if (changed.fAccess) StorePropertyPlace(emit, changed, Reg(receiverReg));
    emit.fValue = resultOp;
    emit.fFresh = result.IsRefCounted();
    emit.ToInterface(result, expected, false);
}

void EmitVarDef(EmitContext& emit, VarDefNode* definition) {
    const bpType& type = definition->ResultType();
    const bool weak = definition->referenceMode == 2;
    const TOp slot = emit.MakeValueSlot(type, -1, NameOfId(definition->name), false, true, weak);
    // Recorded before the initializer is emitted, as the slot is also the destination offered to
    // it.
    definition->slot = slot.fKind == TOpKind::Reg ? int32_t(slot.fReg) : -1;
    // Not every path of EmitNode sets this flag; an int literal, for one, leaves it alone. Without
    // the reset a flag left by an earlier expression could be taken for this value's.
    emit.fFresh = false;
    if (definition->initializer)
        EmitNode(emit, definition->initializer, &type, definition->slot);
    else if (type.kind == kTypeString)
        EmitEmptyString(emit, slot);
    else
        emit.EmitDefaultValue(type, definition->slot);
    const TOp value = emit.fValue;
    if (type.IsRefCounted() && weak) {
        // The local holds one weak count; a new object's only strong
        // reference goes at once, so the object dies and the local reads null.
        // A new object whose release is pending at the statement's end loses
        // its strong reference there; otherwise it loses it here.
        emit.CountRef(value, true);
        // words
        if (emit.fFresh && value.fKind == TOpKind::Reg && emit.StatementRelease(value) < 0)
            emit.Append(TCode::Call,
                        {GetProto(TType::Undef, {TType::P}, false),
                         ImportNative("StructDeref", reinterpret_cast<void*>(&ScriptObjectRelease)), value});
    } else if (type.IsRefCounted() && !emit.fFresh) {
        // The value is borrowed from some other holder, so the local adds a count for itself,
        // which its scope gives back. A fresh value already brings its count.
        emit.AddRef(value, false);
    }
    // The destination offered to EmitNode is only a wish. A string read from another variable
    // comes back at that variable's address and is copied, so that two variables do not share one
    // storage.
    if (type.IsInlineAggregate() && definition->initializer && value.fKind == TOpKind::Reg && value.fReg != slot.fReg)
        EmitAggregateCopy(emit, type, slot, value, true);
    if (!type.IsInlineAggregate() && value.fKind != TOpKind::None &&
        !(value.fKind == TOpKind::Reg && value.fReg == slot.fReg))
        emit.Append(MoveFor(type.kind), {slot, value});
    emit.fValue = slot;
}

void EmitReturn(EmitContext& emit, ReturnNode* node) {
    TOp value;
    bpType type;
    if (node->value) {
        // Offering the return storage as destination lets a string or struct be built where the
        // caller wants it. The copy below runs only if the value ended up elsewhere.
        EmitNode(emit, node->value, &emit.fReturnType, emit.fStackReturnReg);
        value = emit.fValue;
        type = emit.fReturnType;
        if (type.IsInlineAggregate() && !type.isRef && emit.fStackReturnReg >= 0 && value.fKind == TOpKind::Reg &&
            int32_t(value.fReg) != emit.fStackReturnReg)
            EmitAggregateCopy(emit, type, Reg(emit.fStackReturnReg), value, true);
        // The caller receives exactly one count. A fresh value already has it, so its pending
        // release is cancelled; a borrowed one, such as a local or a field, gets a new count.
        if (type.IsRefCounted()) {
            if (emit.fFresh) {
                for (size_t i = emit.fPendingReleases.size(); i-- > 0;)
                    if (value.fKind == TOpKind::Reg && emit.fPendingReleases[i].fValue.fKind == TOpKind::Reg &&
                        emit.fPendingReleases[i].fValue.fReg == value.fReg) {
                        emit.DropPending(i);
                        break;
                    }
            } else {
                emit.AddRef(value, false);
            }
        }
    }
    // The scopes may be released only now that the value has been counted. For a returned local
    // the count goes from 1 to 2 and back to 1; the other way round the object would die before
    // the return.
    emit.EndFunctionScope();
    // A string or struct has already been written through fStackReturnReg, so nothing is returned
    // in a register. One returned by reference is an address and is returned like any scalar.
    if (node->value && type.kind != kTypeVoid && (!type.IsInlineAggregate() || type.isRef))
        emit.Append(TCode::Ret, {value});
    else
        emit.Append(TCode::Ret, {});
}

// Emits a condition and branches to the false label when it does not hold.
void EmitCondition(EmitContext& emit, INode* condition, TInsn* trueLabel, TInsn* falseLabel, bool jumpIfTrue,
                   bool emitted = false) {
    const bpType boolean = SharedTypes::Bool();
    if (!emitted && EmitNode(emit, condition, &boolean, -1, trueLabel, falseLabel)) return;
    TOp value = emit.fValue;
    if (value.fKind == TOpKind::Int) {
        // A constant condition needs no test. For while (true) with jumpIfTrue false, holds
        // differs from jumpIfTrue and control simply falls into the body; for while (false) they
        // agree and a plain jump to the exit is emitted.
        const bool holds = value.fInt != 0;
        if (holds == jumpIfTrue) emit.Append(TCode::Jmp, {mir::LabelOp(jumpIfTrue ? trueLabel : falseLabel)});
        return;
    }
    // Only one side gets a jump; the other falls through. The caller must therefore place the
    // other label directly after this code.
    if (jumpIfTrue)
        emit.Append(TCode::BT, {mir::LabelOp(trueLabel), value});
    else
        emit.Append(TCode::BF, {mir::LabelOp(falseLabel), value});
}

// A loop's condition runs once per iteration, so the counted temporaries it
// makes are released before its branch, on every iteration, not once after
// the loop.
void EmitLoopCondition(EmitContext& emit, INode* condition, TInsn* trueLabel, TInsn* falseLabel, bool jumpIfTrue) {
    // The two sizes are compared after the condition has been emitted, to see whether it made
    // anything that needs releasing.
    const size_t releases = emit.fPendingReleases.size();
    const size_t slots = emit.fFrameSlots.size();
    // Kept past the condition's own statement end, whose release code may
    // take pooled registers again.
    const int32_t kept = emit.NewTemp(TType::I64, "cond", false);
    emit.fStatementDepth++;
    const bpType boolean = SharedTypes::Bool();
    // No labels are passed, so that the value comes back here and the releases can be placed ahead
    // of the branch.
    EmitNode(emit, condition, &boolean, -1);
    // Nothing was added, so there is nothing to release: the depth is put back by hand and the
    // value is branched on directly. Passing true for emitted keeps EmitCondition from generating
    // the condition a second time.
    if (emit.fPendingReleases.size() == releases && emit.fFrameSlots.size() == slots) {
        emit.fStatementDepth--;
        return EmitCondition(emit, condition, trueLabel, falseLabel, jumpIfTrue, true);
    }
    emit.Append(TCode::Mov, {Reg(kept), emit.fValue});
    emit.EndStatement();
    if (jumpIfTrue)
        emit.Append(TCode::BT, {mir::LabelOp(trueLabel), Reg(kept)});
    else
        emit.Append(TCode::BF, {mir::LabelOp(falseLabel), Reg(kept)});
}

void EmitBlockBody(EmitContext& emit, INode* body) {
    if (!body) return;
    // A single statement without braces gets a scope as well, so a variable declared in it is
    // released at its end just as in a block.
    emit.fBlockDepth++;
    if (body->kind == kNodeBlock)
        for (INode* statement : static_cast<BlockNode*>(body)->statements) EmitStatement(emit, statement);
    else
        EmitStatement(emit, body);
    emit.EndBlock();
}

void EmitWhile(EmitContext& emit, WhileNode* loop) {
    TInsn* body = emit.fContext->NewLabel();
    TInsn* exit = emit.fContext->NewLabel();
    TInsn* next = emit.fContext->NewLabel();
    // The depths are those outside the body. EmitJumpOut uses them to release what the body has
    // opened without touching what encloses the loop.
    emit.fLoops.push_back({loop, exit, next, emit.fBlockDepth, emit.fStatementDepth});
    if (loop->isDoWhile) {
        Place(emit, body);
        EmitBlockBody(emit, loop->body);
        // In a do-while loop continue has to go to the test and not to the top of the body, so
        // next stands after the body. The plain loop below has its test at the top and places next
        // there.
        Place(emit, next);
        emit.EmitQuitCheck();
        EmitLoopCondition(emit, loop->condition, body, exit, true);
    } else {
        Place(emit, next);
        emit.EmitQuitCheck();
        EmitLoopCondition(emit, loop->condition, body, exit, false);
        Place(emit, body);
        EmitBlockBody(emit, loop->body);
        // Goes back to next and not to body, so that the quit check and the condition run before
        // each further pass.
        emit.Append(TCode::Jmp, {mir::LabelOp(next)});
    }
    Place(emit, exit);
    emit.fLoops.pop_back();
}

void EmitFor(EmitContext& emit, ForNode* loop) {
    // The head's variables live in the loop's own scope.
    emit.fBlockDepth++;
    for (INode* init : loop->init) EmitStatement(emit, init);
    TInsn* test = emit.fContext->NewLabel();
    TInsn* body = emit.fContext->NewLabel();
    TInsn* exit = emit.fContext->NewLabel();
    TInsn* next = emit.fContext->NewLabel();
    // Pushed after the head's scope was opened and its variables emitted, so the recorded depth
    // includes them. Break and continue then leave those variables alone, and the EndBlock after
    // the exit label releases them.
    emit.fLoops.push_back({loop, exit, next, emit.fBlockDepth, emit.fStatementDepth});
    Place(emit, test);
    // Without a condition nothing is tested, and the loop runs until something in the body leaves
    // it.
    if (loop->condition) EmitLoopCondition(emit, loop->condition, body, exit, false);
    Place(emit, body);
    EmitBlockBody(emit, loop->body);
    // Continue lands here, ahead of the step, so that the counter still advances.
    Place(emit, next);
    emit.EmitQuitCheck();
    if (loop->step) EmitStatement(emit, loop->step);
    emit.Append(TCode::Jmp, {mir::LabelOp(test)});
    Place(emit, exit);
    emit.fLoops.pop_back();
    // Comes after the exit label, so both a failed condition and a break pass through the release
    // of the head's variables.
    emit.EndBlock();
}

void EmitJumpOut(EmitContext& emit, const INode* target, bool toExit) {
    // Searches from the innermost entry outward. EmitSwitch pushes entries too, which is how a
    // break finds the end of its switch. A null target accepts the first entry met.
    for (size_t i = emit.fLoops.size(); i-- > 0;) {
        const EmitContext::TLoop& loop = emit.fLoops[i];
        if (target && loop.fNode != target) continue;
        // The jump bypasses the code that EndBlock puts at the end of each block, so the releases
        // have to be emitted here, ahead of it.
        emit.ReleaseScopesBeyond(loop.fBlockDepth, loop.fStatementDepth);
        emit.Append(TCode::Jmp, {mir::LabelOp(toExit ? loop.fExit : loop.fContinue)});
        return;
    }
}

void EmitBranch(EmitContext& emit, BranchNode* branch) {
    bool decided = false;
    if (branch->condition && branch->condition->kind == kNodeIs &&
        static_cast<IsNode*>(branch->condition)->DecidesBranch(decided)) {
        // Checking decided the test from the classes and checked only the
        // branch that runs; the other one is never generated. A declared
        // variable still gets its value.
        if (static_cast<IsNode*>(branch->condition)->name != 0) EmitNode(emit, branch->condition, nullptr, -1);
        // Only the chosen block is generated. It may be null, for instance when the test is false
        // and there is no else, and EmitBlockBody then emits nothing.
        EmitBlockBody(emit, decided ? branch->thenBlock : branch->elseBlock);
        return;
    }
    TInsn* thenLabel = emit.fContext->NewLabel();
    TInsn* elseLabel = emit.fContext->NewLabel();
    TInsn* done = emit.fContext->NewLabel();
    // With jumpIfTrue false only the false side jumps, which is why thenLabel is placed
    // immediately after.
    EmitCondition(emit, branch->condition, thenLabel, elseLabel, false);
    Place(emit, thenLabel);
    EmitBlockBody(emit, branch->thenBlock);
    // Without an else block elseLabel and done fall on the same spot, and no jump is needed.
    if (branch->elseBlock) emit.Append(TCode::Jmp, {mir::LabelOp(done)});
    Place(emit, elseLabel);
    if (branch->elseBlock) EmitBlockBody(emit, branch->elseBlock);
    Place(emit, done);
}

void EmitName(EmitContext& emit, VarNode* name, const bpType* expected, int32_t destination) {
    if (name->replacement) {
        EmitNode(emit, name->replacement, expected, destination);
        return;
    }
    // A name yields a value that something else holds, so whoever keeps it has to count it.
    emit.fFresh = false;
    if (IsLocalDeclaration(name->local)) {
        const auto* local = static_cast<const VarDefNode*>(name->local);
        emit.fValue = Reg(local->slot);
        const bpType& type = local->ResultType();
        if (name->type.isRef && !type.IsInlineAggregate()) {
            // A local passed by reference lives in the frame during the call,
            // which reads it back afterwards.
            const int32_t size = type.SizeOf() > 0 ? type.SizeOf() : 8;
            // A type that reports no size gets 8 bytes, the width of an address. The variable's
            // value is copied into this slot, the slot's address becomes the argument, and the
            // entry in fRefWriteBacks records which register takes the value back, so that the
            // callee's changes reach the variable.
            const int32_t offset = emit.AllocFrameSlot(size, TOp(), true);
            emit.StoreByKind(type.kind, emit.fFrameReg, offset, Reg(local->slot));
            const int32_t address = emit.NewTemp(TType::I64, "refaddr", false);
            emit.Append(TCode::Add, {Reg(address), Reg(emit.fFrameReg), mir::IntOp(offset)});
            emit.RootThroughSlot(local->slot, address);
            emit.fRefWriteBacks.push_back({address, offset, local->slot, type.kind});
            emit.fValue = Reg(address);
            return;
        }
        if (local->referenceMode == 2) {
            // The check works on a copy: the variable keeps its weak
            // reference, which its scope's end gives back.
            const int32_t copy = emit.NewTemp(TType::I64, "weak", false);
            emit.Append(TCode::Mov, {Reg(copy), emit.fValue});
            emit.fValue = Reg(copy);
            emit.EmitWeakRefCheck(emit.fValue);
        }
        emit.ToInterface(local->ResultType(), expected, true);
        return;
    }
    if (!name->local && name->declaration && name->declaration->kind == kNodeForeach) {
        emit.fValue = Reg(static_cast<const ForeachNode*>(name->declaration)->slot);
        emit.ToInterface(name->type, expected, true);
        return;
    }
    // The name of a class used as a value is the address of its ClassDef, built into the code as a
    // constant.
    if (name->type.kind == kTypeType) {
        emit.fValue = mir::IntOp(int64_t(reinterpret_cast<intptr_t>(name->namedClass)));
        return;
    }
    if (!name->local && name->nativeCode && name->type.kind == kTypeClass) {
        // A global object of the engine ("game"): its code is the cell that
        // holds it, read at each use.
        const int32_t cell = emit.NewTemp(TType::I64, "global", false);
        // The first move loads the address of the cell and the second loads what the cell holds,
        // into the same register. Building in the object's own address would keep using the old
        // object after the cell changed.
        emit.Append(TCode::Mov, {Reg(cell), mir::IntOp(int64_t(reinterpret_cast<intptr_t>(name->nativeCode)))});
        emit.Append(TCode::Mov, {Reg(cell), mir::MemOp(TType::I64, 0, uint32_t(cell))});
        emit.fValue = Reg(cell);
        emit.ToInterface(name->type, expected, true);
        return;
    }
    if (name->type.kind == kTypeVoid) return;
    // A name with deref set is a use of the value instead. It goes on to PlaceOf, which takes the
    // register as a base address and loads through it.
    if (name->type.isRef && !name->deref && !name->local && name->slot >= 0 &&
        size_t(name->slot) < emit.fArgumentRegs.size()) {
        // A ref parameter passed on by reference: its address.
        emit.fValue = Reg(emit.fArgumentRegs[size_t(name->slot)]);
        return;
    }
    TPlace place = PlaceOf(emit, name);
    if (!place.fValid) return;
    emit.fValue = LoadPlace(emit, place);
    emit.ToInterface(name->type, expected, true);
}

// The receiver of a property access in a register (-1 for a static one).
int32_t PropertyReceiver(EmitContext& emit, IndexNode* access, const FieldDef& property) {
    // When there is no object to pass, the object expression is not emitted at all, and the
    // accessor is called without a receiver.
    if (property.isStatic || !access->object || access->object->ResultType().kind == kTypeType) return -1;
    EmitNode(emit, access->object, nullptr, -1);
    const TOp object = InRegister(emit, emit.fValue, kTypeClass);
    emit.EmitNullCheck(object);
    return int32_t(object.fReg);
}

// A script property read through its getter, on a receiver in a register.
void ReadProperty(EmitContext& emit, IndexNode* access, int32_t receiver, const bpType* expected, int32_t destination) {
    auto* property = static_cast<FieldDef*>(access->target);
    emit.AccessorOperand(*property, receiver, false);
    // AccessorOperand leaves the callee in fValue, which later steps overwrite, so it is saved at
    // once.
    const TOp callee = emit.fValue;
    const bpType type = property->type;
    const TOp result = emit.MakeValueSlot(type, destination, "prop", false, false, false);
    // The result slot precedes the receiver, as MIR wants results before arguments.
    std::vector<TOp> operands{TOp(), callee, result};
    if (receiver >= 0) operands.push_back(Reg(receiver));
    emit.EmitCallBySignature(property->getter->signature, std::move(operands));
    emit.fValue = result;
    emit.fFresh = type.IsRefCounted();
    emit.ToInterface(type, expected, false);
}

void EmitPropertyRead(EmitContext& emit, IndexNode* access, const bpType* expected, int32_t destination) {
    auto* property = static_cast<FieldDef*>(access->target);
    if (!property->getter || property->nativeGetter) return;
    // The receiver is emitted here and passed on by register, so that ReadProperty also serves
    // LoadProperty, where the receiver has already been evaluated.
    ReadProperty(emit, access, PropertyReceiver(emit, access, *property), expected, destination);
}

// A script property written through its setter, on a receiver in a register.
void StoreProperty(EmitContext& emit, IndexNode* access, int32_t receiver, const TOp stored) {
    auto* property = static_cast<FieldDef*>(access->target);
    emit.AccessorOperand(*property, receiver, true);
    // A setter has no result, so the receiver or, without one, the value follows the callee
    // directly.
    std::vector<TOp> operands{TOp(), emit.fValue};
    if (receiver >= 0) operands.push_back(Reg(receiver));
    operands.push_back(stored);
    emit.EmitCallBySignature(property->setter->signature, std::move(operands));
}

void EmitPropertyWrite(EmitContext& emit, IndexNode* access, INode* value) {
    auto* property = static_cast<FieldDef*>(access->target);
    if (property->nativeSetter) return EmitNativePropertyWrite(emit, access, value);
    if (!property->setter) return;
    // The receiver is evaluated and checked before the value: Next().size = Count() calls Next
    // first, and a null receiver is noticed before Count runs. For a plain field EmitStore works
    // the other way round, value first.
    const int32_t receiver = PropertyReceiver(emit, access, *property);
    EmitNode(emit, value, &property->type, -1);
    StoreProperty(emit, access, receiver, emit.fValue);
}

// A property that a compound assignment, an increment or a method taking its
// receiver by reference changes: read through the getter and written back
// through the setter, on one evaluation of the object. False when the
// property cannot be both read and written.
bool PropertyPlace(EmitContext& emit, IndexNode* access, TPropertyPlace& place) {
    auto* property = static_cast<FieldDef*>(access->target);
    const bool native = property->nativeGetter != nullptr;
    // Decided before anything is emitted. On false the caller can still evaluate the access in
    // another way without running the object expression twice.
    if (native ? !property->nativeSetter : !property->getter || !property->setter) return false;
    place.fAccess = access;
    // The one evaluation of the object. For Next().count += 1 the getter and the setter both use
    // this register, and Next is called once.
    place.fReceiver =
        native ? NativePropertyReceiver(emit, access, *property) : PropertyReceiver(emit, access, *property);
    return true;
}

TOp LoadProperty(EmitContext& emit, const TPropertyPlace& place, int32_t destination) {
    auto* property = static_cast<FieldDef*>(place.fAccess->target);
    // Null is passed as the expected type because the caller wants the property's own value, which
    // may go back to the setter, and no conversion to an interface.
    if (property->nativeGetter)
        ReadNativeProperty(emit, place.fAccess, place.fReceiver, nullptr, destination);
    else
        ReadProperty(emit, place.fAccess, place.fReceiver, nullptr, destination);
    return emit.fValue;
}

void StorePropertyPlace(EmitContext& emit, const TPropertyPlace& place, const TOp& value) {
    auto* property = static_cast<FieldDef*>(place.fAccess->target);
    // Chooses by the setter, as LoadProperty does by the getter. PropertyPlace has already made
    // certain that a native getter comes with a native setter and a script getter with a script
    // one.
    if (property->nativeSetter)
        StoreNativeProperty(emit, place.fAccess, place.fReceiver, value);
    else
        StoreProperty(emit, place.fAccess, place.fReceiver, value);
}

bool IsPropertyAccess(const INode* node) {
    // True for native and script properties alike, since both have a FieldDef as target; a plain
    // field has a VariableDef. Null is accepted and gives false.
    return node && node->kind == kNodeIndex && static_cast<const IndexNode*>(node)->mode == 1 &&
           static_cast<const IndexNode*>(node)->target &&
           static_cast<const IndexNode*>(node)->target->kind == kNodeFieldDef;
}

// A property of an interface read through its table slot, on the interface
// reference (the slot's thunk moves it back to the whole object).
void EmitInterfacePropertyRead(EmitContext& emit, IndexNode* access, const bpType* expected, int32_t destination) {
    auto* property = static_cast<IFieldDef*>(access->target);
    if (!access->object) return;
    EmitNode(emit, access->object, nullptr, -1);
    const TOp object = InRegister(emit, emit.fValue, kTypeClass);
    emit.EmitNullCheck(object);
    const TOp callee = emit.CalleeOperand(property, int32_t(object.fReg));
    bpType type = property->type;
    // The getter returns the value itself, so the reference mark is removed before the type is
    // used for the result slot and the signature.
    type.isRef = 0;
    bpType signature(uint8_t(kTypeMemFuncPtr), false);
    // There is no getter definition to take a signature from, so one is put together: the
    // receiver, then the result.
    signature.args = {access->object->ResultType(), type};
    const TOp result = emit.MakeValueSlot(type, destination, "prop", false, false, false);
    emit.EmitCallBySignature(signature, {TOp(), callee, result, object});
    emit.fValue = result;
    emit.fFresh = type.IsRefCounted();
    emit.ToInterface(type, expected, false);
}

void EmitMemberRead(EmitContext& emit, IndexNode* access, const bpType* expected, int32_t destination) {
    // The special forms are tried before PlaceOf, and the first that fits emits the whole read.
    // What reaches PlaceOf in the end is an access that can be described as storage.
    if (access->replacement) {
        EmitNode(emit, access->replacement, expected, destination);
        return;
    }
    if (EmitsIndexing(access)) return EmitIndexing(emit, access, expected, destination);
    if (IsPropertyAccess(access)) return EmitPropertyRead(emit, access, expected, destination);
    if (access->mode == 1 && access->target && access->target->kind == kNodeIFieldDef)
        return EmitInterfacePropertyRead(emit, access, expected, destination);
    if (access->mode == 1 && access->ResultType().kind == kTypeFuncPtr) {
        // A static function named as a value ("FuncPtr<int, int> f = Twice"):
        // its code's address.
        if (FunctionDef* function = CalledFunction(access)) {
            const TOp address = Reg(emit.NewTemp(TType::I64, "fn", false));
            emit.Append(TCode::Mov, {address, DirectCallee(emit, function)});
            emit.fValue = address;
            emit.fFresh = false;
            return;
        }
    }
    // A value read from storage is still held by that storage, so it is reported as borrowed.
    emit.fFresh = false;
    TPlace place = PlaceOf(emit, access);
    if (!place.fValid) return;
    // Only memory has an address to pass on; an index operator or a register has none. Strings and
    // structs are left to LoadPlace, which yields their address anyway.
    if (access->byRef && !place.fOperator && place.fReg < 0 && !access->ResultType().IsInlineAggregate()) {
        // A field passed by reference ("ref o.x"): its address.
        const int32_t address = emit.NewTemp(TType::I64, "refaddr", false);
        emit.Append(TCode::Add, {Reg(address), Reg(place.fBase), mir::IntOp(place.fDisplacement)});
        emit.fValue = Reg(address);
        return;
    }
    emit.fValue = LoadPlace(emit, place);
    // A weak field may refer to an object that has died, so the loaded value is checked before
    // use. The check works on the temporary that LoadPlace filled and leaves the field as it is.
    if (access->target->kind == kNodeVariableDef && static_cast<VariableDef*>(access->target)->referenceMode == 2 &&
        access->ResultType().IsRefCounted())
        emit.EmitWeakRefCheck(emit.fValue);
    emit.ToInterface(access->ResultType(), expected, true);
}

// A down-cast of a class reference: the object as the target class, or null.
TOp EmitDownCast(EmitContext& emit, INode* operand, const bpType& target) {
    EmitNode(emit, operand, nullptr, -1);
    const TOp value = emit.fValue;
    const ClassDef* source = operand->ResultType().classDef;
    const TOp result = Reg(emit.NewTemp(TType::I64, "tmpIs", false));
    const auto record = [](const ClassDef* cls) {
        return mir::IntOp(int64_t(reinterpret_cast<intptr_t>(cls ? cls->typeDescriptor : nullptr)));
    };
    // The call gets the object, the type descriptors of its declared class and of the wanted
    // class, and two zero constants. A class that is not known is passed as a null descriptor.
    emit.EmitCall(GetProto(TType::P, {TType::P, TType::I64, TType::P, TType::P, TType::I8}, false),
                  {TOp(), ImportNative("RTDynamicCast", reinterpret_cast<void*>(&orvekrt::RTDynamicCast)), result,
                   value, mir::IntOp(0), record(source), record(target.classDef), mir::IntOp(0)});
    emit.fValue = result;
    // The result is the operand's object without a count of its own, so whoever keeps it has to
    // add one.
    emit.fFresh = false;
    return result;
}

bool IsClassCast(const VarDefNode* node) {
    // Both sides have to be class references, since the runtime cast works on objects. The
    // parameter is a VarDefNode because "as" and "is" nodes share that base.
    const bpType* target = node->type;
    return target && target->kind == kTypeClass && target->classDef && node->initializer &&
           node->initializer->ResultType().kind == kTypeClass;
}

// A field or local declared weak.
bool IsWeakStorage(INode* target) {
    // EmitStore uses this to choose which sort of count to take and drop. The answer must agree
    // with how the variable was declared in EmitVarDef, or a strong count would be given back as a
    // weak one.
    const INode* node = Unwrapped(target);
    if (!node) return false;
    if (node->kind == kNodeVar) {
        const INode* local = static_cast<const VarNode*>(node)->local;
        return IsLocalDeclaration(local) && static_cast<const VarDefNode*>(local)->referenceMode == 2;
    }
    if (node->kind != kNodeIndex) return false;
    const INode* field = static_cast<const IndexNode*>(node)->target;
    return field && field->kind == kNodeVariableDef && static_cast<const VariableDef*>(field)->referenceMode == 2;
}

}  // namespace

void EmitScopedBody(EmitContext& emit, INode* body) { EmitBlockBody(emit, body); }

std::vector<TOp> EmitConstructorArguments(EmitContext& emit, FunctionDef* constructor, const NodeList& arguments) {
    std::vector<TOp> values;
    for (size_t i = 0; i < arguments.size(); ++i) {
        // The signature is receiver, parameters, result. For a constructor with an int and a float
        // it is {Foo, int, float, void}: argument 0 uses entry 1, argument 1 uses entry 2, and for
        // an argument 2 the test 4 < 4 fails and no type is expected.
        const bpType* type = i + 2 < constructor->signature.args.size() ? &constructor->signature.args[i + 1] : nullptr;
        EmitNode(emit, arguments[i], type, -1);
        values.push_back(emit.fValue);
    }
    return values;
}

void EmitBranchCondition(EmitContext& emit, INode* condition, TInsn* trueLabel, TInsn* falseLabel) {
    // Jumps only when the condition is false, so the caller has to place trueLabel right after
    // this call, as EmitEachBranch does.
    EmitCondition(emit, condition, trueLabel, falseLabel, false);
}

void EmitStore(EmitContext& emit, INode* target, INode* value) {
    // The target is checked as a reference to its storage; the value is of
    // the storage's own type.
    if (const INode* reached = Unwrapped(target); reached && reached->kind == kNodeTernary)
        return EmitTernaryStore(emit, static_cast<TernaryNode*>(const_cast<INode*>(reached)), value);
    if (const INode* reached = Unwrapped(target); IsPropertyAccess(reached))
        return EmitPropertyWrite(emit, static_cast<IndexNode*>(const_cast<INode*>(reached)), value);
    // False means that the target is not stored through an index operator, and the ordinary store
    // goes on.
    if (target->kind == kNodeIndex && EmitIndexOperatorStore(emit, static_cast<IndexNode*>(target), value)) return;
    bpType type = target->ResultType();
    type.isRef = 0;
    EmitNode(emit, value, &type, -1);
    TOp stored = emit.fValue;
    // Saved before PlaceOf, which may evaluate the target's object and overwrite the flag.
    const bool fresh = emit.fFresh;
    TPlace place = PlaceOf(emit, target);
    if (!place.fValid) return;
    if (type.IsInlineAggregate()) {
        // Strings and structs are assigned where they live.
        TOp address = Reg(place.fReg >= 0 ? place.fReg : place.fBase);
        // A field that does not start at its base needs an address of its own, since the copy
        // takes a single register as destination.
        if (place.fReg < 0 && place.fDisplacement != 0) {
            address = Reg(emit.NewTemp(TType::I64, "at", false));
            emit.Append(TCode::Add, {address, Reg(place.fBase), mir::IntOp(place.fDisplacement)});
        }
        // The last argument is false here, while the copies that fill a new slot pass true: this
        // destination already holds a value.
        EmitAggregateCopy(emit, type, address, stored, false);
        WriteBackOwner(emit, place);
        return;
    }
    if (type.IsRefCounted() && IsWeakStorage(target)) {
        // A weak place adds and drops weak references only; a fresh object
        // keeps its own release, so nothing else holding it, it goes.
        const int32_t counted = emit.NewTemp(TType::I64, "weak", false);
        emit.Append(TCode::Mov, {Reg(counted), stored});
        emit.AddRef(Reg(counted), true);
        // LoadPlace may return the variable's own register, which the store is about to overwrite.
        // The old reference is therefore moved aside first, or the release would hit the new
        // object.
        const TOp old = LoadPlace(emit, place);
        const int32_t keep = emit.NewTemp(TType::I64, "old", false);
        emit.Append(TCode::Mov, {Reg(keep), old});
        StorePlace(emit, place, Reg(counted));
        // The old object loses its weak count at the end of the statement, after the new one is in
        // place.
        emit.TrackPending({Reg(keep), emit.fStatementDepth, true, true}, true);
        return;
    }
    if (type.IsRefCounted()) {
        // The new value is counted before the old one is let go, so that
        // storing a variable into itself keeps the object.
        if (!fresh) emit.AddRef(stored, false);
        const TOp old = LoadPlace(emit, place);
        // As in the weak case, the old reference needs a register of its own, because the store
        // can overwrite the one that LoadPlace returned.
        const int32_t keep = emit.NewTemp(TType::I64, "old", false);
        emit.Append(TCode::Mov, {Reg(keep), old});
        StorePlace(emit, place, stored);
        emit.TrackPending({Reg(keep), emit.fStatementDepth, true, false}, true);
        // The count of a fresh object passes to the storage. For x = new Foo() the object has
        // count 1 and may have a release pending; dropping that entry leaves the 1 with x, whereas
        // keeping it would destroy the object at the end of the statement.
        if (fresh)
            for (size_t i = emit.fPendingReleases.size(); i-- > 0;)
                if (stored.fKind == TOpKind::Reg && emit.fPendingReleases[i].fValue.fKind == TOpKind::Reg &&
                    emit.fPendingReleases[i].fValue.fReg == stored.fReg) {
                    emit.DropPending(i);
                    break;
                }
        return;
    }
    StorePlace(emit, place, stored);
}

void EmitStatement(EmitContext& emit, INode* node) {
    if (!node) return;
    const int32_t outer = emit.fLine;
    // A line that cannot be found leaves the enclosing statement's line in force. The old line is
    // restored at the end, so code emitted after a nested statement is again attributed to the
    // outer one.
    if (const int32_t line = TokenLine(emit.fTokens, node->range.start); line > 0) emit.fLine = line;
    // Temporaries made from here on belong to this depth, and EndStatement releases them. Nested
    // statements go one deeper and do not release what the outer one still uses.
    emit.fStatementDepth++;
    EmitNode(emit, node, nullptr, -1);
    emit.EndStatement();
    emit.fLine = outer;
}

// The result is left in fValue, with fFresh telling whether it brings a reference of its own. The
// destination is a wish and not a promise: a float literal, for example, comes back as a constant
// and ignores it. Callers therefore compare fValue with the register they offered and move or copy
// when the two differ.
bool EmitNode(EmitContext& emit, INode* node, const bpType* expected, int32_t destination, TInsn* trueLabel,
              TInsn* falseLabel) {
    if (!node) return false;
    switch (node->kind) {
    case kNodeInt: {
        auto* literal = static_cast<IntNode*>(node);
        // The conversion happens while generating: float f = 3 gets the constant 3.0 and needs no
        // conversion instruction.
        if (literal->asFloat || (expected && expected->kind == kTypeFloat)) {
            emit.fValue = mir::FloatOp(float(literal->value));
            return false;
        }
        if (expected && expected->kind == kTypeDouble) {
            emit.fValue = mir::DoubleOp(double(literal->value));
            return false;
        }
        emit.fValue = mir::IntOp(literal->value);
        if (destination >= 0) {
            emit.Append(TCode::Mov, {Reg(destination), emit.fValue});
            emit.fValue = Reg(destination);
        }
        return false;
    }
    case kNodeString: {
        EmitStringNode(emit, static_cast<StringNode*>(node), destination);
        return false;
    }
    case kNodeSwitch: EmitSwitch(emit, static_cast<SwitchNode*>(node)); return false;
    case kNodeOpt: EmitOpt(emit, static_cast<OptNode*>(node), expected, destination); return false;
    case kNodeForeach: EmitForeach(emit, static_cast<ForeachNode*>(node)); return false;
    case kNodeArrayConstructor: EmitArrayLiteral(emit, static_cast<ArrayConstructor*>(node), destination); return false;
    case kNodeMapConstructor:
        EmitMapLiteral(emit, static_cast<MapConstructor*>(node), expected, destination);
        return false;
    case kNodeInt64: emit.fValue = mir::IntOp(static_cast<Int64Node*>(node)->value); return false;
    case kNodeBool: emit.fValue = mir::IntOp(static_cast<BoolNode*>(node)->value ? 1 : 0); return false;
    case kNodeChar: emit.fValue = mir::IntOp(static_cast<CharNode*>(node)->value); return false;
    case kNodeFloat: emit.fValue = mir::FloatOp(static_cast<FloatNode*>(node)->value); return false;
    case kNodeDouble: emit.fValue = mir::DoubleOp(static_cast<DoubleNode*>(node)->value); return false;
    case kNodeNull:
        emit.fValue = mir::IntOp(0);
        // Null has no object to count, so it is marked fresh and callers that look at the flag add
        // no reference.
        emit.fFresh = true;
        return false;
    case kNodeVar: EmitName(emit, static_cast<VarNode*>(node), expected, destination); return false;
    case kNodeIndex: EmitMemberRead(emit, static_cast<IndexNode*>(node), expected, destination); return false;
    case kNodeFunction: EmitFunctionValue(emit, static_cast<FunctionNode*>(node), destination); return false;
    case kNodeLocal:
        emit.fValue = Reg(static_cast<LocalNode*>(node)->slot);
        emit.fFresh = false;
        return false;
    case kNodeRange: EmitRange(emit, static_cast<RangeNode*>(node), destination); return false;
    case kNodeVarDef: EmitVarDef(emit, static_cast<VarDefNode*>(node)); return false;
    case kNodeReturn: EmitReturn(emit, static_cast<ReturnNode*>(node)); return false;
    case kNodeBlock: EmitBlockBody(emit, node); return false;
    case kNodeBranch: EmitBranch(emit, static_cast<BranchNode*>(node)); return false;
    case kNodeWhile: EmitWhile(emit, static_cast<WhileNode*>(node)); return false;
    case kNodeFor: EmitFor(emit, static_cast<ForNode*>(node)); return false;
    case kNodeBreak: EmitJumpOut(emit, static_cast<BreakNode*>(node)->target, true); return false;
    case kNodeContinue: EmitJumpOut(emit, static_cast<ContinueNode*>(node)->target, false); return false;
    case kNodeAssign: {
        auto* assign = static_cast<AssignNode*>(node);
        EmitStore(emit, assign->target, assign->value);
        return false;
    }
    case kNodeNew: {
        auto* creation = static_cast<NewNode*>(node);
        ClassDef* cls = creation->type.classDef;
        if (!cls) return false;
        if (cls->isArray) {
            const bpType count = SharedTypes::Int();
            EmitNode(emit, creation->arguments.empty() ? nullptr : creation->arguments[0], &count, -1);
            emit.EmitNewArray(cls, emit.fValue, destination);
            return false;
        }
        FunctionDef* constructor =
            cls->constructors ? cls->constructors->FindByArguments(creation->arguments) : nullptr;
        if (!constructor) return false;
        // A number made from another ("new double(n)") is its conversion row, emitted inline.
        if (creation->type.kind != kTypeClass &&
            orvekrt::IsIntrinsicCode(uint64_t(reinterpret_cast<uintptr_t>(constructor->nativeCode)))) {
            // A call node on the stack lends the arguments to EmitIntrinsic. Its callee is null,
            // so no receiver is found and the operands are the arguments alone.
            FunctionCallNode conversion(nullptr, creation->arguments, creation->range);
            EmitIntrinsic(emit, &conversion, constructor, destination);
            // The argument nodes belong to the creation node, so the temporary node gives them up
            // before it is destroyed.
            conversion.arguments.clear();
            return false;
        }
        const std::vector<TOp> values = EmitConstructorArguments(emit, constructor, creation->arguments);
        if (creation->initializers.empty()) {
            emit.EmitNewObject(cls, constructor, values, destination, false, expected);
            return false;
        }
        // No expected type is passed, because the initializers work on the object itself. The
        // conversion to an interface comes after them.
        emit.EmitNewObject(cls, constructor, values, destination, false, nullptr);
        EmitObjectInitializers(emit, creation, emit.fValue);
        emit.ToInterface(creation->type, expected, false);
        return false;
    }
    case kNodeNewClass: {
        // An object of the class written in place ("new Base() { ... }").
        auto* creation = static_cast<NewClassNode*>(node);
        ClassDef* cls = creation->classDef;
        FunctionDef* constructor =
            cls && cls->constructors ? cls->constructors->FindByArguments(creation->arguments) : nullptr;
        if (!constructor) return false;
        const std::vector<TOp> values = EmitConstructorArguments(emit, constructor, creation->arguments);
        emit.EmitNewObject(cls, constructor, values, destination, false, expected);
        return false;
    }
    case kNodeDefault: EmitNode(emit, static_cast<DefaultNode*>(node)->value, expected, destination); return false;
    case kNodeAs: {
        auto* cast = static_cast<AsNode*>(node);
        if (EmitsBoxing(cast)) {
            EmitBoxing(emit, cast, expected, destination);
            return false;
        }
        if (cast->boxing || cast->unboxing || !IsClassCast(cast)) return false;
        EmitDownCast(emit, cast->initializer, *cast->type);
        emit.ToInterface(*cast->type, expected, false);
        return false;
    }
    case kNodeIs: {
        auto* test = static_cast<IsNode*>(node);
        // A test that declares a variable needs a register which outlives the expression, so it is
        // handled apart from the plain test below.
        if (test->name != 0 && !test->unbox && IsClassCast(test)) {
            EmitNamedTypeTest(emit, test);
            return false;
        }
        if (EmitsUnboxTest(test)) {
            EmitUnboxTest(emit, test);
            return false;
        }
        if (test->unbox || test->name != 0 || !IsClassCast(test)) return false;
        const TOp cast = EmitDownCast(emit, test->initializer, *test->type);
        const TOp result = Reg(emit.NewTemp(TType::I64, "is", false));
        // Turns the cast's result into a truth value: 1 for an object that fits, 0 for null.
        emit.Append(TCode::Ne, {result, cast, mir::IntOp(0)});
        emit.fValue = result;
        return false;
    }
    case kNodeTernary: {
        auto* ternary = static_cast<TernaryNode*>(node);
        const bpType type = ternary->ResultType();
        // A string or struct is built in memory and needs a slot, while one taken by reference is
        // only an address and fits the register path below.
        if (type.IsInlineAggregate() && !type.isRef) {
            EmitAggregateTernary(emit, ternary, destination);
            return false;
        }
        TInsn* elseLabel = emit.fContext->NewLabel();
        TInsn* thenLabel = emit.fContext->NewLabel();
        TInsn* done = emit.fContext->NewLabel();
        const TOp result =
            destination >= 0 ? Reg(destination) : Reg(emit.NewTemp(RegMirType(type.kind, type.isRef), "sel", false));
        EmitCondition(emit, ternary->condition, thenLabel, elseLabel, false);
        Place(emit, thenLabel);
        // Each branch releases its own temporaries, since only one of them
        // runs, and leaves one reference in the result.
        for (INode* branch : {ternary->thenValue, ternary->elseValue}) {
            emit.fStatementDepth++;
            EmitNode(emit, branch, &type, -1);
            // The count is added even to a fresh value, since EndStatement gives back the
            // temporary's own. A new object goes from 1 to 2 and back to 1; a borrowed one is
            // raised by 1 and keeps it. Either way the result holds one reference.
            if (type.IsRefCounted()) emit.AddRef(emit.fValue, false);
            // The value has to be moved before EndStatement, whose release code may use registers
            // again.
            emit.Append(MoveFor(type.kind), {result, emit.fValue});
            emit.EndStatement();
            if (branch == ternary->thenValue) {
                emit.Append(TCode::Jmp, {mir::LabelOp(done)});
                Place(emit, elseLabel);
            }
        }
        Place(emit, done);
        emit.fValue = result;
        if (type.IsRefCounted()) {
            // A destination owns the reference; a temporary is released with
            // its statement unless taken over.
            if (destination < 0) emit.TrackPending({result, emit.fStatementDepth, true, false}, true);
            emit.fFresh = true;
        }
        return false;
    }
    case kNodeFunctionCall: {
        auto* call = static_cast<FunctionCallNode*>(node);
        // A struct made by calling its type: "vec2(1, 2)".
        if (call->construction) return EmitNode(emit, call->construction, expected, destination);
        EmitFunctionCall(emit, call, expected, destination);
        return false;
    }
    default: return false;
    }
}

}  // namespace orvekgen
