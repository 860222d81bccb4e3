// Boxes of numbers, bool, char, enums, closures, strings, ranges and the
// built-in structs: the box class's table, one reference, the type's box
// information, then the value (a closure's reference) at byte 24.
#include "orvek/codegen/EmitBoxing.h"

#include <algorithm>
#include <cstring>

#include "orvek/codegen/NodeEmit.h"
#include "orvek/codegen/ValueEmit.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/ScriptObject.h"

namespace orvekgen {

using mir::TCode;
using mir::TOp;
using mir::TOpKind;
using mir::TType;

namespace {

// Strings, ranges and structs: copied through their routines (a script
// struct's once its compile is done), else as plain data.
bool BoxableAggregate(const bpType& type) {
    if (type.kind == kTypeString || type.kind == kTypeRange) return true;
    return type.kind == kTypeStruct && type.classDef;
}

bool Boxable(const bpType& type) {
    if (type.isRef) return false;
    if (type.IsInlineAggregate()) return BoxableAggregate(type);
    switch (type.kind) {
    case kTypeBool:
    case kTypeInt:
    case kTypeChar:
    case kTypeEnum:
    case kTypeLong:
    case kTypeFloat:
    case kTypeDouble:
    case kTypeClosure: return true;
    default: return false;
    }
}

// Reading a value back stops the script with a null check failure when the
// object is null, no box, or a box of another type.
const BoxClass* CheckedBox(void* object, BoxDescriptor* descriptor) {
    if (!UnboxCastCheck(object, descriptor)) orvekrt::RaiseNullCheckFail();
    return static_cast<const BoxClass*>(object);
}

int32_t UnboxInt(void* object, BoxDescriptor* descriptor) {
    int32_t value = 0;
    std::memcpy(&value, &CheckedBox(object, descriptor)->value, sizeof value);
    return value;
}
int64_t UnboxLong(void* object, BoxDescriptor* descriptor) {
    int64_t value = 0;
    std::memcpy(&value, &CheckedBox(object, descriptor)->value, sizeof value);
    return value;
}
float UnboxFloat(void* object, BoxDescriptor* descriptor) {
    float value = 0;
    std::memcpy(&value, &CheckedBox(object, descriptor)->value, sizeof value);
    return value;
}
double UnboxDouble(void* object, BoxDescriptor* descriptor) {
    double value = 0;
    std::memcpy(&value, &CheckedBox(object, descriptor)->value, sizeof value);
    return value;
}
// A boxed closure: the box holds a reference, lent to the reader.
void* UnboxPointer(void* object, BoxDescriptor* descriptor) {
    return reinterpret_cast<void*>(CheckedBox(object, descriptor)->value);
}
int64_t IsBoxOf(void* object, BoxDescriptor* descriptor) { return UnboxCastCheck(object, descriptor) ? 1 : 0; }

// A string, range or struct read back into the (live) value at destination:
// through the type's assign routine, else its bytes.
void UnboxAggregate(void* destination, void* object, BoxDescriptor* descriptor, int64_t size) {
    const BoxClass* box = CheckedBox(object, descriptor);
    if (descriptor->assign)
        reinterpret_cast<void (*)(void*, const void*)>(descriptor->assign)(destination, &box->value);
    else
        std::memcpy(destination, &box->value, size_t(size));
}

// Builds a copy of the value in the (zeroed, so an empty value) payload of a
// new box.
void BoxAggregate(void* payload, const void* value, BoxDescriptor* descriptor, int64_t size) {
    if (descriptor->clone)
        reinterpret_cast<void* (*)(void*, const void*)>(descriptor->clone)(payload, value);
    else if (descriptor->assign)
        reinterpret_cast<void (*)(void*, const void*)>(descriptor->assign)(payload, value);
    else
        std::memcpy(payload, value, size_t(size));
}

TOp Address(const void* pointer) { return mir::IntOp(int64_t(reinterpret_cast<intptr_t>(pointer))); }

// The value of a box of that kind (a closure's reference, lent) read into
// the register; the routine checks the box.
void EmitUnboxCall(EmitContext& emit, uint8_t kind, const TOp& into, const TOp& object, BoxDescriptor* descriptor) {
    TType result = TType::I32;
    void* routine = reinterpret_cast<void*>(&UnboxInt);
    const char* name = "UnboxInt";
    if (kind == kTypeLong) result = TType::I64, routine = reinterpret_cast<void*>(&UnboxLong), name = "UnboxLong";
    if (kind == kTypeFloat) result = TType::F, routine = reinterpret_cast<void*>(&UnboxFloat), name = "UnboxFloat";
    if (kind == kTypeDouble) result = TType::D, routine = reinterpret_cast<void*>(&UnboxDouble), name = "UnboxDouble";
    if (kind == kTypeClosure)
        result = TType::P, routine = reinterpret_cast<void*>(&UnboxPointer), name = "UnboxPointer";
    emit.EmitCall(GetProto(result, {TType::P, TType::P}, false),
                  {TOp(), ImportNative(name, routine), into, object, Address(descriptor)});
}

void EmitBox(EmitContext& emit, AsNode* node, int32_t destination) {
    const bpType value = node->initializer->ResultType();
    BoxDescriptor* descriptor = node->boxDescriptor ? node->boxDescriptor : value.GetBoxDescriptor();
    const TOp box = emit.MakeValueSlot(*node->type, destination, "box", false, false, false);
    EmitNode(emit, node->initializer, &value, -1);
    TOp stored = emit.fValue;
    if (value.kind == kTypeClosure) {
        // The box holds the closure by reference: a new one's release is
        // taken over, a borrowed one is counted.
        if (stored.fKind != TOpKind::Reg) {
            const int32_t reg = emit.NewTemp(TType::I64, "clo", false);
            emit.Append(TCode::Mov, {Reg(reg), stored});
            stored = Reg(reg);
        }
        emit.EmitNullCheck(stored);
        emit.AddRef(stored, false);
    }
    const bool aggregate = value.IsInlineAggregate();
    int32_t size = descriptor && descriptor->size > 0 ? descriptor->size : 8;
    if (aggregate) size = std::max(value.SizeOf(), 8);
    // An aggregate's payload is zeroed, so the box is whole (an empty value)
    // before the copy is built in it.
    const TOp allocate = aggregate ? ImportNative("operator new zeroed", reinterpret_cast<void*>(&ScriptAllocateZeroed))
                                   : ImportNative("operator new", reinterpret_cast<void*>(&ScriptAllocate));
    emit.Append(TCode::Call, {GetProto(TType::P, {TType::I64}, false), allocate, box, mir::IntOp(size + 24)});
    emit.Append(TCode::Mov, {mir::MemOp(TType::I64, 0, box.fReg), Address(BoxClassTable())});
    emit.Append(TCode::Mov, {mir::MemOp(TType::I64, 8, box.fReg), mir::IntOp(1)});
    emit.Append(TCode::Mov, {mir::MemOp(TType::I64, 16, box.fReg), Address(descriptor)});
    if (aggregate) {
        if (stored.fKind != TOpKind::Reg) return;
        const TOp payload = Reg(emit.NewTemp(TType::I64, "payload", false));
        emit.Append(TCode::Add, {payload, box, mir::IntOp(24)});
        emit.EmitCall(GetProto(TType::Undef, {TType::P, TType::P, TType::P, TType::I64}, false),
                      {TOp(), ImportNative("BoxAggregate", reinterpret_cast<void*>(&BoxAggregate)), payload, stored,
                       Address(descriptor), mir::IntOp(size)});
    } else {
        emit.StoreByKind(value.kind, int32_t(box.fReg), 24, stored);
    }
    emit.fValue = box;
    emit.fFresh = true;
}

void EmitUnbox(EmitContext& emit, AsNode* node, int32_t destination) {
    const bpType& target = *node->type;
    BoxDescriptor* descriptor = node->boxDescriptor ? node->boxDescriptor : target.GetBoxDescriptor();
    if (target.IsInlineAggregate()) {
        // Read into the destination (zero-filled storage), else an empty
        // value of the statement's own.
        const TOp slot = emit.MakeValueSlot(target, destination, "cast", false, false, false);
        if (target.kind == kTypeString && destination < 0) EmitEmptyString(emit, slot);
        EmitNode(emit, node->initializer, nullptr, -1);
        emit.EmitCall(GetProto(TType::Undef, {TType::P, TType::P, TType::P, TType::I64}, false),
                      {TOp(), ImportNative("UnboxAggregate", reinterpret_cast<void*>(&UnboxAggregate)), slot,
                       emit.fValue, Address(descriptor), mir::IntOp(target.SizeOf())});
        emit.fValue = slot;
        emit.fFresh = false;
        return;
    }
    const bool pointer = target.kind == kTypeClosure;
    const TOp slot = emit.MakeValueSlot(target, -1, "cast", pointer, false, false);
    EmitNode(emit, node->initializer, nullptr, -1);
    EmitUnboxCall(emit, target.kind, slot, emit.fValue, descriptor);
    emit.fValue = slot;
    emit.fFresh = false;
}

// "o is int n": when the test holds, the variable (one for the whole
// function) takes the value out of the box; otherwise it keeps what it had.
void EmitUnboxInto(EmitContext& emit, IsNode* node, const TOp& object, const TOp& holds, BoxDescriptor* descriptor) {
    bpType target = *node->type;
    target.isRef = 0;
    if (node->slot < 0) node->slot = int32_t(emit.MakeFunctionValueSlot(target, "is").fReg);
    const TOp variable = Reg(node->slot);
    mir::TInsn* skip = emit.fContext->NewLabel();
    emit.Append(TCode::BF, {mir::LabelOp(skip), holds});
    if (target.IsInlineAggregate()) {
        // Assigned over the value it holds.
        emit.EmitCall(GetProto(TType::Undef, {TType::P, TType::P, TType::P, TType::I64}, false),
                      {TOp(), ImportNative("UnboxAggregate", reinterpret_cast<void*>(&UnboxAggregate)), variable,
                       object, Address(descriptor), mir::IntOp(target.SizeOf())});
    } else if (target.kind == kTypeClosure) {
        const TOp closure = Reg(emit.NewTemp(TType::I64, "clo", false));
        EmitUnboxCall(emit, target.kind, closure, object, descriptor);
        // The new reference is counted before the old one goes.
        emit.AddRef(closure, false);
        emit.EmitCall(GetProto(TType::Undef, {TType::P}, false),
                      {TOp(), emit.ReleaseRoutineOperand(target, false, false), variable});
        emit.Append(TCode::Mov, {variable, closure});
    } else {
        EmitUnboxCall(emit, target.kind, variable, object, descriptor);
    }
    Place(emit, skip);
}

}  // namespace

bool EmitsBoxing(const AsNode* node) {
    if (!node || !node->type || !node->initializer) return false;
    if (node->boxing) return Boxable(node->initializer->ResultType());
    if (node->unboxing) return Boxable(*node->type);
    return false;
}

void EmitBoxing(EmitContext& emit, AsNode* node, const bpType* expected, int32_t destination) {
    if (node->boxing)
        EmitBox(emit, node, destination);
    else
        EmitUnbox(emit, node, destination);
    emit.ToInterface(*node->type, expected, false);
}

bool EmitsUnboxTest(const IsNode* node) {
    return node && node->unbox && node->type && node->initializer && Boxable(*node->type);
}

void EmitUnboxTest(EmitContext& emit, IsNode* node) {
    BoxDescriptor* descriptor = node->boxDescriptor ? node->boxDescriptor : node->type->GetBoxDescriptor();
    EmitNode(emit, node->initializer, nullptr, -1);
    const TOp object = emit.fValue;
    const TOp result = Reg(emit.NewTemp(TType::I64, "is", false));
    emit.EmitCall(
        GetProto(TType::I64, {TType::P, TType::P}, false),
        {TOp(), ImportNative("IsBoxOf", reinterpret_cast<void*>(&IsBoxOf)), result, object, Address(descriptor)});
    if (node->name != 0) EmitUnboxInto(emit, node, object, result, descriptor);
    emit.fValue = result;
    emit.fFresh = false;
}

}  // namespace orvekgen
