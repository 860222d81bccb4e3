// Array elements, the arrays' own members, slices, index operators, enum
// members, native properties and range values.
#include "orvek/codegen/EmitIndexing.h"

#include <climits>

#include "orvek/codegen/NodeEmit.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"

namespace orvekgen {

using mir::TCode;
using mir::TOp;
using mir::TOpKind;
using mir::TType;

namespace {

// An operand in a 64-bit register of its own kind (constants are moved).
int32_t InRegister(EmitContext& emit, const TOp& value) {
    if (value.fKind == TOpKind::Reg) return int32_t(value.fReg);
    const int32_t reg = emit.NewTemp(TType::I64, "r", false);
    emit.Append(TCode::Mov, {Reg(reg), value});
    return reg;
}

const ClassDef* ArrayClassOf(const IndexNode* node) {
    if (!node->target || node->target->kind != kNodeClassDef) return nullptr;
    const auto* cls = static_cast<const ClassDef*>(node->target);
    return cls->isArray ? cls : nullptr;
}

bool IsSlice(const IndexNode* node) {
    return node->mode == 0 && ArrayClassOf(node) && node->member && node->member->ResultType().kind == kTypeRange;
}

bool CountedOrPointer(const bpType& type) { return type.IsRefCounted() || type.kind == kTypeIntPtr; }

// The object of the access, null-checked, in a register.
int32_t CheckedObject(EmitContext& emit, IndexNode* node) {
    EmitNode(emit, node->object, nullptr, -1);
    const int32_t object = InRegister(emit, emit.fValue);
    emit.EmitNullCheck(Reg(object));
    return object;
}

// The object and the index of an element access, both checked.
void CheckedElement(EmitContext& emit, IndexNode* node, int32_t& object, int32_t& index) {
    object = CheckedObject(emit, node);
    EmitNode(emit, node->member, nullptr, -1);
    index = InRegister(emit, emit.fValue);
    emit.EmitRangeCheck(Reg(index), object);
}

bool ScaleFits(int32_t size) { return size == 1 || size == 2 || size == 4 || size == 8; }

void EmitArrayMember(EmitContext& emit, IndexNode* node, int32_t destination) {
    const int32_t object = CheckedObject(emit, node);
    if (node->type.kind == kTypeIntPtr) {
        const TOp slot = emit.MakeValueSlot(node->type, destination, "arridx", false, false, false);
        emit.Append(TCode::Add, {slot, Reg(object), mir::IntOp(24)});
        emit.fValue = slot;
    } else {
        const TOp slot = emit.MakeValueSlot(SharedTypes::Int(), destination, "arridx", false, false, false);
        emit.Append(TCode::Mov, {slot, mir::MemOp(TType::I64, 16, uint32_t(object))});
        emit.fValue = slot;
    }
    emit.fFresh = true;
}

// Until the array classes register their slice native, a slice stops the
// script instead of calling nowhere.
void SliceNotAvailable(void*, void*, void*) { orvekrt::RaiseFail("native ArrayRange is not available yet"); }

void EmitSlice(EmitContext& emit, IndexNode* node, int32_t destination) {
    const TOp slot = emit.MakeValueSlot(node->type, destination, "range", false, false, false);
    void* routine = RuntimeSymbolTable().Find("ArrayRange");
    const TOp callee = routine ? ImportNative("ArrayRange", routine)
                               : ImportNative("ArrayRange:missing", reinterpret_cast<void*>(&SliceNotAvailable));
    const int32_t object = CheckedObject(emit, node);
    EmitNode(emit, node->member, nullptr, -1);
    const TOp range = emit.fValue;
    emit.EmitCall(GetProto(TType::P, {TType::P, TType::P}, false), {TOp(), callee, slot, Reg(object), range});
    emit.fValue = slot;
    emit.fFresh = true;
}

void EmitElementRead(EmitContext& emit, IndexNode* node, const bpType* expected, int32_t destination) {
    const ClassDef* cls = ArrayClassOf(node);
    int32_t object = -1, index = -1;
    CheckedElement(emit, node, object, index);
    bpType element = node->type;
    const int32_t size = ArrayElementSize(cls);
    emit.fFresh = false;
    if ((element.IsInlineAggregate() && !element.isRef) || node->byRef || element.isRef || !ScaleFits(size)) {
        // The element's address; an aggregate is used in place.
        const int32_t address = emit.NewTemp(TType::I64, "r", false);
        emit.Append(TCode::Mul, {Reg(address), Reg(index), mir::IntOp(size)});
        emit.Append(TCode::Add, {Reg(address), Reg(address), mir::IntOp(24)});
        emit.Append(TCode::Add, {Reg(address), Reg(address), Reg(object)});
        if (node->byRef || element.isRef || element.IsInlineAggregate()) {
            emit.fValue = Reg(address);
            return;
        }
        const TOp slot = emit.MakeValueSlot(element, destination, "arridx", true, false, false);
        emit.LoadByKind(element.kind, address, 0, slot);
        emit.fValue = slot;
        emit.ToInterface(element, expected, true);
        return;
    }
    const TOp slot = emit.MakeValueSlot(element, destination, "arridx", true, false, false);
    emit.LoadByKind(element.kind, object, 24, slot, index, uint8_t(size));
    emit.fValue = slot;
    emit.ToInterface(element, expected, true);
}

// An index operator implemented by a method of the object's class.
void EmitIndexOperator(EmitContext& emit, IndexNode* node, FunctionDef* method, const bpType* expected,
                       int32_t destination) {
    const bpType& signature = method->signature;
    const bpType result = signature.args.empty() ? bpType() : signature.args.back();
    const TOp slot = emit.MakeValueSlot(result, destination, "fret", false, false, false);
    std::vector<TOp> operands{TOp(), TOp()};
    if (result.kind != kTypeVoid) operands.push_back(slot);
    int32_t receiver = -1;
    if (node->object && node->object->ResultType().kind != kTypeType) {
        EmitNode(emit, node->object, nullptr, -1);
        receiver = InRegister(emit, emit.fValue);
        if (CountedOrPointer(node->object->ResultType())) emit.EmitNullCheck(Reg(receiver));
        operands.push_back(Reg(receiver));
    }
    const size_t indexPosition = receiver >= 0 ? 1 : 0;
    const bpType* indexType = indexPosition + 1 < signature.args.size() ? &signature.args[indexPosition] : nullptr;
    EmitNode(emit, node->member, indexType, -1);
    operands.push_back(emit.fValue);
    operands[1] = emit.CalleeOperand(method, receiver);
    EmitNativeOrBoundCall(emit, *method, signature, std::move(operands), false);
    emit.fValue = slot;
    emit.fFresh = result.IsRefCounted();
    emit.ToInterface(result, expected, false);
}

FunctionDef* ChosenFunction(INode* target) {
    if (target && target->kind == kNodeOverload) target = static_cast<OverloadNode*>(target)->chosen;
    return target && target->kind == kNodeFunctionDef ? static_cast<FunctionDef*>(target) : nullptr;
}

// A property of a built-in type read through its native getter: the value
// by address, a text or struct result written through a hidden first
// argument.
void EmitNativePropertyRead(EmitContext& emit, IndexNode* node, const bpType* expected, int32_t destination) {
    auto* property = static_cast<FieldDef*>(node->target);
    const int32_t receiver = NativePropertyReceiver(emit, node, *property);
    ReadNativeProperty(emit, node, receiver, expected, destination);
}

}  // namespace

int32_t NativePropertyReceiver(EmitContext& emit, IndexNode* node, const FieldDef& property) {
    if (property.isStatic || !node->object || node->object->ResultType().kind == kTypeType) return -1;
    EmitNode(emit, node->object, nullptr, -1);
    const int32_t receiver = InRegister(emit, emit.fValue);
    if (CountedOrPointer(node->object->ResultType())) emit.EmitNullCheck(Reg(receiver));
    return receiver;
}

void CallNativeGetter(EmitContext& emit, const FieldDef& property, uint8_t receiverKind, const TOp& receiver,
                      const TOp& slot) {
    const bool aggregate = property.type.IsInlineAggregate();
    std::vector<TType> arguments;
    std::vector<TOp> operands{TOp(), ImportNative(FieldAccessorName(property, false), property.nativeGetter)};
    if (aggregate) arguments.push_back(TType::P);
    operands.push_back(slot);
    if (receiver.fKind != TOpKind::None) {
        arguments.push_back(ArgMirType(receiverKind, false));
        operands.push_back(receiver);
    }
    if (property.hasBoundValue) {
        arguments.push_back(TType::I32);
        operands.push_back(mir::IntOp(property.boundValue));
    }
    const TType result = aggregate ? TType::Undef : ArgMirType(property.type.kind, false);
    emit.EmitCall(GetProto(result, arguments, false), std::move(operands));
}

void ReadNativeProperty(EmitContext& emit, IndexNode* node, int32_t receiver, const bpType* expected,
                        int32_t destination) {
    auto* property = static_cast<FieldDef*>(node->target);
    bpType type = property->type;
    type.isRef = 0;
    const TOp slot = emit.MakeValueSlot(type, destination, "ret", false, false, false);
    CallNativeGetter(emit, *property, receiver >= 0 ? node->object->ResultType().kind : 0,
                     receiver >= 0 ? Reg(receiver) : TOp(), slot);
    emit.fValue = slot;
    emit.fFresh = type.IsRefCounted();
    emit.ToInterface(type, expected, false);
}

// The receiver, then the value (a text or struct by address), then the bound
// value of a shared accessor.
void StoreNativeProperty(EmitContext& emit, IndexNode* node, int32_t receiver, TOp stored) {
    auto* property = static_cast<FieldDef*>(node->target);
    bpType type = property->type;
    type.isRef = 0;
    const bool aggregate = type.IsInlineAggregate();
    if (!aggregate && stored.fKind != mir::TOpKind::Reg) {
        const int32_t reg = emit.NewTemp(RegMirType(type.kind, false), "set", false);
        const TCode move = type.kind == kTypeFloat ? TCode::FMov : type.kind == kTypeDouble ? TCode::DMov : TCode::Mov;
        emit.Append(move, {Reg(reg), stored});
        stored = Reg(reg);
    }
    const TOp callee = ImportNative(FieldAccessorName(*property, true), property->nativeSetter);
    std::vector<TType> arguments;
    std::vector<TOp> operands{TOp(), callee};
    if (receiver >= 0) {
        arguments.push_back(ArgMirType(node->object->ResultType().kind, false));
        operands.push_back(Reg(receiver));
    }
    arguments.push_back(aggregate ? TType::P : ArgMirType(type.kind, false));
    operands.push_back(stored);
    if (property->hasBoundValue) {
        arguments.push_back(TType::I32);
        operands.push_back(mir::IntOp(property->boundValue));
    }
    emit.EmitCall(GetProto(TType::Undef, arguments, false), std::move(operands));
    emit.fValue = TOp();
}

// A property of a built-in type written through its native setter.
void EmitNativePropertyWrite(EmitContext& emit, IndexNode* node, INode* value) {
    auto* property = static_cast<FieldDef*>(node->target);
    bpType type = property->type;
    type.isRef = 0;
    const int32_t receiver = NativePropertyReceiver(emit, node, *property);
    EmitNode(emit, value, &type, -1);
    StoreNativeProperty(emit, node, receiver, emit.fValue);
}

namespace {}  // namespace

void EmitNativeOrBoundCall(EmitContext& emit, const FunctionDef& function, const bpType& signature,
                           std::vector<TOp> operands, bool nativeCallee) {
    if (!function.nativeCode || !function.hasBoundValue)
        return emit.EmitCallBySignature(signature, std::move(operands), nativeCallee);
    bpType bound = signature;
    bound.args.insert(bound.args.end() - 1, SharedTypes::Int());
    operands.push_back(mir::IntOp(function.boundValue));
    emit.EmitCallBySignature(bound, std::move(operands), true);
}

bool IsArrayElement(const IndexNode* node) {
    return node && node->mode == 0 && ArrayClassOf(node) && node->member &&
           node->member->ResultType().kind != kTypeRange;
}

bool EmitsIndexing(const IndexNode* node) {
    if (!node || node->replacement) return false;
    if (ArrayClassOf(node)) return true;
    if (node->target && node->target->kind == kNodeInt) return true;
    if (node->mode == 0 && ChosenFunction(node->target)) return true;
    if (node->mode == 1 && node->target && node->target->kind == kNodeFieldDef) {
        const auto* property = static_cast<const FieldDef*>(node->target);
        return property->nativeGetter != nullptr;
    }
    return false;
}

void ArrayElementAddress(EmitContext& emit, IndexNode* node, int32_t& base, int64_t& displacement, uint8_t& kind) {
    const ClassDef* cls = ArrayClassOf(node);
    int32_t object = -1, index = -1;
    CheckedElement(emit, node, object, index);
    base = emit.NewTemp(TType::I64, "r", false);
    emit.Append(TCode::Mul, {Reg(base), Reg(index), mir::IntOp(ArrayElementSize(cls))});
    emit.Append(TCode::Add, {Reg(base), Reg(base), Reg(object)});
    displacement = 24;
    kind = cls->elementType.kind;
}

void EmitIndexing(EmitContext& emit, IndexNode* node, const bpType* expected, int32_t destination) {
    emit.fValue = TOp();
    if (ArrayClassOf(node)) {
        if (node->mode == 1) return EmitArrayMember(emit, node, destination);
        if (IsSlice(node)) return EmitSlice(emit, node, destination);
        return EmitElementRead(emit, node, expected, destination);
    }
    if (node->target && node->target->kind == kNodeInt) {
        // An enum member is its constant.
        EmitNode(emit, node->target, nullptr, -1);
        return;
    }
    if (node->mode == 0) {
        // A written index reads through its getter, the target being the setter.
        if (FunctionDef* method = ChosenFunction(node->indexGetter ? node->indexGetter : node->target))
            return EmitIndexOperator(emit, node, method, expected, destination);
        return;
    }
    if (node->target && node->target->kind == kNodeFieldDef)
        return EmitNativePropertyRead(emit, node, expected, destination);
}

bool EmitIndexOperatorStore(EmitContext& emit, IndexNode* node, INode* value) {
    if (!node || node->mode != 0 || ArrayClassOf(node)) return false;
    // Checking an assignment leaves the storing method as the target.
    FunctionDef* method = ChosenFunction(node->target);
    if (!method || method->name != kNameNewindex) return false;
    const bpType& signature = method->signature;
    std::vector<TOp> operands{TOp(), TOp()};
    int32_t receiver = -1;
    EmitNode(emit, node->object, nullptr, -1);
    receiver = InRegister(emit, emit.fValue);
    if (CountedOrPointer(node->object->ResultType())) emit.EmitNullCheck(Reg(receiver));
    operands.push_back(Reg(receiver));
    EmitNode(emit, node->member, nullptr, -1);
    operands.push_back(emit.fValue);
    EmitNode(emit, value, nullptr, -1);
    operands.push_back(emit.fValue);
    operands[1] = emit.CalleeOperand(method, receiver);
    emit.EmitCallBySignature(signature, std::move(operands));
    return true;
}

namespace {

// The class's (or a base's) method of that name taking count arguments
// besides the receiver.
FunctionDef* MethodOf(const ClassDef* cls, int name, size_t count) {
    for (; cls; cls = cls->baseClass)
        for (FunctionDef* method : cls->methods)
            if (method && method->name == name && !method->isStatic && method->signature.args.size() == count + 2)
                return method;
    return nullptr;
}

bool PlainValueKind(uint8_t kind) {
    switch (kind) {
    case kTypeBool:
    case kTypeInt:
    case kTypeChar:
    case kTypeEnum:
    case kTypeFloat:
    case kTypeDouble:
    case kTypeByte:
    case kTypeLong: return true;
    default: return false;
    }
}

}  // namespace

bool IndexOperatorPlace(EmitContext& emit, IndexNode* node, TIndexOperatorPlace& place) {
    if (!node || node->mode != 0 || ArrayClassOf(node) || !node->object || !node->member) return false;
    const bpType objectType = node->object->ResultType();
    if (objectType.kind != kTypeClass || !objectType.classDef) return false;
    FunctionDef* getter = MethodOf(objectType.classDef, kNameIndex, 1);
    FunctionDef* setter = MethodOf(objectType.classDef, kNameNewindex, 2);
    if (!getter || !setter) return false;
    const bpType& result = getter->signature.args.back();
    if (result.isRef || !PlainValueKind(result.kind) || setter->signature.args[2].kind != result.kind) return false;
    EmitNode(emit, node->object, nullptr, -1);
    place.fReceiver = InRegister(emit, emit.fValue);
    emit.EmitNullCheck(Reg(place.fReceiver));
    bpType indexType = getter->signature.args[1];
    indexType.isRef = 0;
    EmitNode(emit, node->member, &indexType, -1);
    place.fIndex = emit.fValue;
    if (place.fIndex.fKind != TOpKind::Reg) {
        const int32_t reg = emit.NewTemp(RegMirType(indexType.kind, false), "idx", false);
        const TCode move = indexType.kind == kTypeFloat    ? TCode::FMov
                           : indexType.kind == kTypeDouble ? TCode::DMov
                                                           : TCode::Mov;
        emit.Append(move, {Reg(reg), place.fIndex});
        place.fIndex = Reg(reg);
    }
    place.fGetter = getter;
    place.fSetter = setter;
    place.fKind = result.kind;
    return true;
}

TOp LoadIndexOperator(EmitContext& emit, const TIndexOperatorPlace& place) {
    const bpType& result = place.fGetter->signature.args.back();
    const TOp value = Reg(emit.NewTemp(RegMirType(result.kind, false), "elem", false));
    emit.EmitCallBySignature(place.fGetter->signature, {TOp(), emit.CalleeOperand(place.fGetter, place.fReceiver),
                                                        value, Reg(place.fReceiver), place.fIndex});
    return value;
}

void StoreIndexOperator(EmitContext& emit, const TIndexOperatorPlace& place, const TOp& value) {
    emit.EmitCallBySignature(place.fSetter->signature, {TOp(), emit.CalleeOperand(place.fSetter, place.fReceiver),
                                                        Reg(place.fReceiver), place.fIndex, value});
}

void EmitObjectInitializers(EmitContext& emit, NewNode* node, const TOp& object) {
    if (object.fKind != TOpKind::Reg) return;
    for (FieldInitializer& initializer : node->initializers) {
        INode* assign = initializer.value;
        if (!assign || assign->kind != kNodeAssign) continue;
        INode* target = static_cast<AssignNode*>(assign)->target;
        if (!target || target->kind != kNodeIndex) continue;
        INode* self = static_cast<IndexNode*>(target)->object;
        if (!self || self->kind != kNodeLocal) continue;
        static_cast<LocalNode*>(self)->slot = int32_t(object.fReg);
        EmitStatement(emit, assign);
    }
    emit.fValue = object;
    emit.fFresh = true;
}

void EmitRange(EmitContext& emit, RangeNode* node, int32_t destination) {
    const TOp slot = emit.MakeValueSlot(node->type, destination, "range", false, false, false);
    const int32_t address = InRegister(emit, slot);
    const bpType integer = SharedTypes::Int();
    int64_t offset = 0;
    for (INode* bound : {node->from, node->to}) {
        TOp value = mir::IntOp(INT32_MIN);
        if (bound) {
            EmitNode(emit, bound, &integer, -1);
            value = emit.fValue;
        }
        emit.Append(TCode::Mov, {mir::MemOp(TType::I32, offset, uint32_t(address)), value});
        offset += 4;
    }
    emit.Append(TCode::Mov, {mir::MemOp(TType::I32, 8, uint32_t(address)), mir::IntOp(1)});
    emit.Append(TCode::Mov, {mir::MemOp(TType::I32, 12, uint32_t(address)), mir::IntOp(node->form)});
    emit.fValue = slot;
    emit.fFresh = false;
}

}  // namespace orvekgen
