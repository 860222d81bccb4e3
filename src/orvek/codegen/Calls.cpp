// Calls, callees and object creation of generated code.
#include "orvek/codegen/EmitContext.h"
#include "orvek/codegen/ValueEmit.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"

#include <cstring>

namespace orvekgen {

using mir::TCode;
using mir::TOp;
using mir::TOpKind;
using mir::TType;

TOp EmitContext::CalleeOperand(INode* definition, int32_t receiverReg) {
    if (!definition) return TOp();
    auto tableSlot = [&](int32_t slot) {
        const int32_t vptr = NewTemp(TType::I64, "vptr", false);
        Append(TCode::Mov, {Reg(vptr), mir::MemOp(TType::I64, 0, uint32_t(receiverReg))});
        Append(TCode::Mov, {Reg(vptr), mir::MemOp(TType::I64, int64_t(slot) * 8, uint32_t(vptr))});
        return Reg(vptr);
    };
    switch (definition->kind) {
    case kNodeFunctionDef: {
        auto* function = static_cast<FunctionDef*>(definition);
        if (!function->nativeCode && fQueue) fQueue->GatherFunction(function);
        if (function->virtualKind != 0 && function->slot >= 0) return tableSlot(function->slot);
        if (function->nativeCode) return ImportNative(MangledFunctionName(*function), function->nativeCode);
        if (function->compiledCode) return ImportCompiled(*function);
        if (mir::TItem* item = MirFunctionOf(function)) return mir::RefOp(item);
        return mir::RefOp(fContext->NewForward(MangledFunctionName(*function)));
    }
    case kNodeVariableDef: {
        auto* variable = static_cast<VariableDef*>(definition);
        const bpType& type = variable->ResultType();
        const int32_t fptr = NewTemp(TType::I64, "fptr", false);
        if (variable->isStatic)
            LoadByKind(type.kind, StaticAddress(*variable), 0, Reg(fptr));
        else
            LoadByKind(type.kind, receiverReg, variable->offset, Reg(fptr));
        return Reg(fptr);
    }
    case kNodeFieldDef: {
        auto* property = static_cast<FieldDef*>(definition);
        if (property->nativeGetter) return ImportNative(FieldAccessorName(*property, false), property->nativeGetter);
        if (property->getter) {
            if (fQueue) fQueue->GatherFunction(property->getter);
            if (property->getter->compiledCode) return ImportCompiled(*property->getter);
            if (mir::TItem* item = MirFunctionOf(property->getter)) return mir::RefOp(item);
        }
        return mir::RefOp(fContext->NewForward(FieldAccessorName(*property, false)));
    }
    case kNodeIFunctionDef: return tableSlot(static_cast<IFunctionDef*>(definition)->slot);
    case kNodeIFieldDef: return tableSlot(static_cast<IFieldDef*>(definition)->slot);
    default: return TOp();
    }
}

void EmitContext::AccessorOperand(const FieldDef& property, int32_t receiverReg, bool setter) {
    if (property.isVirtual || (property.getter && property.getter->virtualKind == 3)) {
        const int32_t vptr = NewTemp(TType::I64, "vptr", false);
        Append(TCode::Mov, {Reg(vptr), mir::MemOp(TType::I64, 0, uint32_t(receiverReg))});
        Append(TCode::Mov,
               {Reg(vptr), mir::MemOp(TType::I64, int64_t(property.slot + (setter ? 1 : 0)) * 8, uint32_t(vptr))});
        fValue = Reg(vptr);
        return;
    }
    if (property.nativeGetter) {
        fValue =
            ImportNative(FieldAccessorName(property, setter), setter ? property.nativeSetter : property.nativeGetter);
        return;
    }
    fValue = CalleeOperand(setter ? property.setter : property.getter, receiverReg);
}

void EmitContext::ReloadRefVariables(const std::vector<TOp>& operands) {
    for (size_t i = 2; i < operands.size(); ++i) {
        if (operands[i].fKind != TOpKind::Reg) continue;
        for (size_t w = 0; w < fRefWriteBacks.size(); ++w) {
            const TRefWriteBack back = fRefWriteBacks[w];
            if (back.fAddressReg != int32_t(operands[i].fReg)) continue;
            LoadByKind(back.fKind, fFrameReg, back.fOffset, Reg(back.fVariableReg));
            RootBackInRegister(back.fVariableReg);
            fRefWriteBacks.erase(fRefWriteBacks.begin() + std::ptrdiff_t(w));
            break;
        }
    }
}

void EmitContext::EmitCall(const TOp& proto, std::vector<TOp> operands) {
    operands[0] = proto;
    const std::vector<TOp> kept = operands;
    Append(TCode::Call, std::move(operands));
    ReloadRefVariables(kept);
}

void EmitContext::EmitCallBySignature(const bpType& signature, std::vector<TOp> operands, bool nativeCallee) {
    operands[0] = ProtoForSignature(signature);
    // A native takes the result's storage first, before its receiver.
    if (!signature.args.empty() && !nativeCallee) {
        const bpType& result = signature.args.back();
        const bool receiverFirst = (signature.kind == kTypeMemFuncPtr || signature.kind == kTypeClosure) &&
                                   signature.args.size() > 1 && signature.args[0].kind == kTypeClass &&
                                   signature.args[0].nameId != kNameWString;
        // The callee takes its receiver before the stack-return address.
        if (result.IsInlineAggregate() && !result.isRef && receiverFirst && operands.size() > 3)
            std::swap(operands[2], operands[3]);
    }
    const std::vector<TOp> kept = operands;
    Append(TCode::Call, std::move(operands));
    ReloadRefVariables(kept);
}

void EmitContext::ToInterface(const bpType& source, const bpType* target, bool copy) {
    if (!target || source.kind != kTypeClass || target->kind != kTypeClass || source.nameId == target->nameId) return;
    const int32_t offset = ClassDef::InterfaceOffset(target->classDef, source.classDef);
    if (offset <= 0) return;
    TOp value = fValue;
    if (copy) {
        value = Reg(NewTemp(TType::I64, "itfoffset", false));
        Append(TCode::Mov, {value, fValue});
    }
    mir::TInsn* skip = fContext->NewLabel();
    Append(TCode::BEq, {mir::LabelOp(skip), value, mir::IntOp(0)});
    Append(TCode::Add, {value, value, mir::IntOp(offset)});
    fContext->Append(fFunction, skip);
    fValue = value;
}

void EmitContext::EmitDefaultValue(const bpType& type, int32_t destination) {
    switch (type.kind) {
    case kTypeBool:
    case kTypeInt:
    case kTypeChar:
    case kTypeLong:
    case kTypeEnum:
    case kTypeClass:
    case kTypeArray:
    case kTypeFuncPtr:
    case kTypeMemFuncPtr:
    case kTypeClosure:
    case kTypeIntPtr:
    case kTypeByte: fValue = mir::IntOp(0); return;
    case kTypeFloat: fValue = mir::FloatOp(0); return;
    case kTypeDouble: fValue = mir::DoubleOp(0); return;
    case kTypeString:
        if (destination >= 0) EmitEmptyString(*this, mir::RegOp(uint32_t(destination)));
        return;
    case kTypeStruct: {
        // The parameterless construction, built at the destination, chosen as
        // for a construction without arguments: counting parameters would take
        // a native constructor of one (Color from a packed int) for a script
        // one that takes only the receiver.
        ClassDef* cls = type.classDef;
        if (!cls || !cls->constructors) return;
        if (FunctionDef* constructor = cls->constructors->FindByArguments({}))
            EmitNewObject(cls, constructor, {}, destination, false, nullptr);
        return;
    }
    default: return;
    }
}

void EmitContext::EmitNewArray(ClassDef* arrayClass, const TOp& count, int32_t destination) {
    bpType arrayType(uint8_t(kTypeArray), arrayClass->elementType);
    arrayType.classDef = arrayClass;
    const TOp array = MakeValueSlot(arrayType, destination, nullptr, false, false, false);
    const int64_t elementSize = ArrayElementSize(arrayClass);
    // A negative length would make an array whose writes go past its memory.
    EmitNonNegativeCheck(count);
    const TOp size = Reg(NewTemp(TType::I64, "size", false));
    Append(TCode::Mul, {size, count, mir::IntOp(elementSize)});
    Append(TCode::Add, {size, size, mir::IntOp(24)});
    const TOp allocate = ImportNative("operator new", reinterpret_cast<void*>(&ScriptAllocate));
    Append(TCode::Call, {GetProto(TType::P, {TType::I64}, false), allocate, array, size});
    // Zeroed in every case, so that no element (ranges included) holds
    // garbage before the loop below or a later store reaches it.
    const TOp fill = ImportNative("memset", reinterpret_cast<void*>(&std::memset));
    Append(TCode::Call,
           {GetProto(TType::Undef, {TType::P, TType::I32, TType::I64}, false), fill, array, mir::IntOp(0), size});
    const bpType& element = arrayClass->elementType;
    if (element.IsInlineAggregate() && !element.isRef) {
        const int32_t adr = NewTemp(TType::I64, "adr", false);
        const int32_t index = NewTemp(TType::I64, "index", false);
        mir::TInsn* loop = fContext->NewLabel();
        mir::TInsn* end = fContext->NewLabel();
        Append(TCode::Add, {Reg(adr), array, mir::IntOp(24)});
        Append(TCode::Mov, {Reg(index), mir::IntOp(0)});
        fContext->Append(fFunction, loop);
        Append(TCode::BGe, {mir::LabelOp(end), Reg(index), count});
        const TOp kept = fValue;
        EmitDefaultValue(element, adr);
        fValue = kept;
        Append(TCode::Add, {Reg(index), Reg(index), mir::IntOp(1)});
        Append(TCode::Add, {Reg(adr), Reg(adr), mir::IntOp(elementSize)});
        Append(TCode::Jmp, {mir::LabelOp(loop)});
        fContext->Append(fFunction, end);
    }
    Append(TCode::Mov, {mir::MemOp(TType::I64, 0, array.fReg), mir::IntOp(int64_t(MainTableAddress(arrayClass)))});
    Append(TCode::Mov, {mir::MemOp(TType::I64, 8, array.fReg), mir::IntOp(1)});
    Append(TCode::Mov, {mir::MemOp(TType::I64, 16, array.fReg), count});
    fValue = array;
    fFresh = true;
}

void EmitContext::EmitNewObject(ClassDef* cls, FunctionDef* constructor, const std::vector<TOp>& arguments,
                                int32_t destination, bool useReceiver, const bpType* expected) {
    if (expected && (expected->kind == kTypeFuncPtr || expected->kind == kTypeMemFuncPtr)) {
        fValue = mir::IntOp(0);
        fFresh = true;
        return;
    }
    if (!constructor || constructor->signature.args.empty()) return;
    const bpType& signature = constructor->signature;
    bpType result = signature.args.back();
    if (result.kind == kTypeVoid) result = signature.args.front();
    result.isRef = 0;
    // A built-in constructor's signature may name its struct without the
    // class; the value's slot needs the class's size.
    if (result.kind == kTypeStruct && !result.classDef && result.nameId == cls->name) result.classDef = cls;
    const TOp target = MakeValueSlot(result, destination, nullptr, false, false, false);
    if (useReceiver) {
        for (size_t i = 0; i < fPendingReleases.size(); ++i)
            if (fPendingReleases[i].fValue.fKind == TOpKind::Reg && fPendingReleases[i].fValue.fReg == target.fReg) {
                DropPending(i);
                break;
            }
    }
    const uintptr_t native = uintptr_t(constructor->nativeCode);
    if (native >= 1 && native < 3000) {
        // A constructor that is one instruction of the form.
        if (native < uintptr_t(TCode::Count_) && !arguments.empty()) Append(TCode(native), {target, arguments.front()});
        fValue = target;
        fFresh = true;
        return;
    }
    const bool aggregate = result.IsInlineAggregate();
    // Built-in classes whose constructor is native code make their instances
    // themselves; script classes get theirs allocated here.
    const bool nativeInstances = cls->isNative && constructor->nativeCode;
    std::vector<TOp> operands = {TOp(), CalleeOperand(constructor, -1)};
    const bpType& ret = signature.args.back();
    if (!(aggregate && nativeInstances && ret.kind == kTypeVoid)) operands.push_back(target);
    if ((!aggregate && !nativeInstances) || constructor->functionKind == -2) {
        if (useReceiver && fHasThis && !fArgumentRegs.empty()) {
            operands.push_back(Reg(fArgumentRegs.front()));
        } else {
            const TOp allocate = ImportNative("operator new zeroed", reinterpret_cast<void*>(&ScriptAllocateZeroed));
            Append(TCode::Call,
                   {GetProto(TType::P, {TType::I64}, false), allocate, target, mir::IntOp(cls->InstanceSize())});
            operands.push_back(target);
        }
    }
    for (const TOp& argument : arguments) operands.push_back(argument);
    EmitCallBySignature(signature, std::move(operands));
    fValue = target;
    fFresh = true;
    ToInterface(result, expected, false);
}

}  // namespace orvekgen
