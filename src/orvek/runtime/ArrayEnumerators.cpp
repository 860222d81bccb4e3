/*
 * Builds the enumerators that script code uses to walk an array, and adds GetEnumerator to array
 * classes. ArrayGetEnumerator sorts the element type into a kind, picks the function table written
 * for that kind and returns a new object that starts with a pointer to it. Calls then go through
 * the table: MoveNext advances the index, and the Current function reads the element there.
 * AddArrayEnumeratorMember declares the method on a class, and DeriveFromEnumerable ties the class
 * to Enumerable. The flag gAdding is shared by the whole process and keeps the adding from
 * nesting.
 */
#include "orvek/runtime/ArrayEnumerators.h"

#include <cstdlib>
#include <cstring>

#include "orvek/codegen/CodeGen.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/ScriptObject.h"
#include "orvek/semantic/TypeRecords.h"
#include "orvek/semantic/Types.h"

namespace orvekrt {

namespace {

using TEnumerator = ArrayEnumeratorObject;

// The kinds of enumerator, by what Current hands out.
enum class TKind { Int32, Int64, Float, Double, Byte, Object, Copy, Bool, None };

// Types are grouped by how an element is read and who owns it, so chars and enums share the 32-bit
// kind with int. Bool stays apart from None because AddArrayEnumeratorMember refuses only None.
TKind KindOf(const bpType& element) {
    switch (element.kind) {
    case kTypeInt:
    case kTypeChar:
    case kTypeEnum: return TKind::Int32;
    case kTypeFloat: return TKind::Float;
    case kTypeDouble: return TKind::Double;
    case kTypeLong:
    case kTypeFuncPtr:
    case kTypeMemFuncPtr:
    case kTypeIntPtr: return TKind::Int64;
    case kTypeByte: return TKind::Byte;
    // A bool[] has no enumerator: it is walked by its index.
    case kTypeBool: return TKind::Bool;
    case kTypeClass:
    case kTypeArray:
    case kTypeClosure: return TKind::Object;
    case kTypeString:
    case kTypeStruct:
    case kTypeRange: return TKind::Copy;
    default: return TKind::None;
    }
}

// Current is asked for the element MoveNext moved to; asked before the
// first MoveNext or after the last, it would read outside the array.
char* CurrentElement(TEnumerator* e, int32_t size) {
    // The 24 must equal kElementsOffset in ArrayNatives.cpp, since both describe where the
    // elements begin. Element 2 of an int array lies at byte 24 + 2 * 4 = 32.
    if (!e->array || e->index < 0 || e->index >= e->array->length) RaiseRangeCheckFail();
    return reinterpret_cast<char*>(e->array) + 24 + int64_t(e->index) * size;
}

// Bit 0 of the flags asks for the memory to be freed as well; without it the object's storage is
// left to the caller.
void Destroy(TEnumerator* e, int32_t flags) {
    if (flags & 1) std::free(e);
}

// Counterpart of the reference that ArrayGetEnumerator takes for the object and copying kinds. The
// field is cleared before the release, so the enumerator no longer points at an array that may be
// going away.
void DestroyHolding(TEnumerator* e, int32_t flags) {
    ScriptArray* array = e->array;
    e->array = nullptr;
    ScriptObjectRelease(array);
    if (flags & 1) std::free(e);
}

bool MoveNext(TEnumerator* e) {
    ++e->index;
    // One unsigned comparison covers both ends, as a negative index turns into a huge number. With
    // length 3 the index runs -1, 0, 1, 2 with true and reaches 3 with false.
    return e->array && uint64_t(int64_t(e->index)) < uint64_t(e->array->length);
}

void Reset(TEnumerator* e) { e->index = -1; }

// The size of T also serves as the distance between elements, so T must be as wide as the array's
// elements.
template <typename T> T CurrentValue(TEnumerator* e) {
    T value;
    std::memcpy(&value, CurrentElement(e, int32_t(sizeof(T))), sizeof(T));
    return value;
}

void* CurrentObject(TEnumerator* e) {
    void* object = *reinterpret_cast<void**>(CurrentElement(e, 8));
    // The caller receives a reference of its own, independent of the one the array holds.
    ScriptObjectAddRef(object);
    return object;
}

// A script getter takes its receiver before the result's storage.
void* CurrentCopy(TEnumerator* e, void* result) {
    // Called for its range check alone; the address is not used, because CopyArrayElementInto
    // finds the element itself and checks no bounds.
    CurrentElement(e, e->elementSize);
    CopyArrayElementInto(e->array, e->index, result);
    return result;
}

template <typename F> void* Code(F* function) { return reinterpret_cast<void*>(function); }

// The record in front of each table: the object starts at its table.
const OrvekObjectLocator kLocator{0, 0, 0, nullptr, nullptr, 0, nullptr};

#define QM_TABLE(NAME, DESTROY, CURRENT)                                                                               \
    void* const NAME[] = {const_cast<OrvekObjectLocator*>(&kLocator), Code(&DESTROY), Code(&MoveNext), Code(&Reset),   \
                          Code(&CURRENT)};
// Float and double have their own instances although their widths match the integer kinds, because
// the calling convention returns floating-point values in other registers.
QM_TABLE(kInt32Table, Destroy, CurrentValue<int32_t>)
QM_TABLE(kInt64Table, Destroy, CurrentValue<int64_t>)
QM_TABLE(kFloatTable, Destroy, CurrentValue<float>)
QM_TABLE(kDoubleTable, Destroy, CurrentValue<double>)
QM_TABLE(kByteTable, Destroy, CurrentValue<uint8_t>)
QM_TABLE(kObjectTable, DestroyHolding, CurrentObject)
QM_TABLE(kCopyTable, DestroyHolding, CurrentCopy)
#undef QM_TABLE

void* const* TableOf(TKind kind) {
    switch (kind) {
    case TKind::Int32: return kInt32Table;
    case TKind::Int64: return kInt64Table;
    case TKind::Float: return kFloatTable;
    case TKind::Double: return kDoubleTable;
    case TKind::Byte: return kByteTable;
    case TKind::Object: return kObjectTable;
    case TKind::Copy: return kCopyTable;
    case TKind::Bool:
    case TKind::None: return nullptr;
    }
    return nullptr;
}

bool gAdding = false;

}  // namespace

void* ArrayGetEnumerator(ScriptArray* array) {
    if (!array) RaiseNullCheckFail();
    const ClassDef* cls = ArrayClassOf(array);
    if (!cls) return nullptr;
    const TKind kind = KindOf(cls->elementType);
    void* const* table = TableOf(kind);
    if (!table) return nullptr;
    const bool copying = kind == TKind::Copy;
    // The 32 bytes end right after elementSize, and only the copying kind gets the 8 more that
    // hold reserved. Code for the other kinds must not touch that field.
    auto* e = static_cast<TEnumerator*>(std::calloc(1, copying ? 40 : 32));
    if (!e) return nullptr;
    // Entry 0 of each table is the locator, so the object points at entry 1. The locator is then
    // found at table[-1] and the destructor at slot 0.
    e->table = const_cast<void**>(table + 1);
    e->count = 1;
    e->array = array;
    e->index = -1;
    // The copying kind copies out of the array long after this call, and the
    // objects' kind hands out references: both keep the array alive.
    if (kind == TKind::Object || copying) ScriptObjectAddRef(array);
    if (copying) e->elementSize = orvekgen::ArrayElementSize(cls);
    return e;
}

void AddArrayEnumeratorMember(ClassDef* arrayClass, OrvekCompileContext& context) {
    ClassDef* iface = GlobalClassTable().Lookup(kNameEnumerator);
    // A call that arrives while another is still resolving its types returns at once. The
    // interface must also have exactly one template parameter, as one argument is supplied below.
    if (gAdding || !arrayClass || !iface || iface->templateParameters.size() != 1) return;
    if (KindOf(arrayClass->elementType) == TKind::None) return;
    // Makes a repeated call harmless: a class that already has the member is left as it is.
    if (arrayClass->members.Lookup(kNameGetEnumerator)) return;
    gAdding = true;
    // A shared array class outlives the run that resolves it, so its
    // enumerator type is made for the whole process too.
    OrvekCompileContext process;
    process.globalRegistration = 1;
    // Shared means that the global table holds this very class under its name, not merely another
    // class of the same name.
    const bool shared = GlobalClassTable().Lookup(arrayClass->name) == arrayClass;
    OrvekCompileContext& scope = shared ? process : context;
    bpType result(NameId(kNameEnumerator), false);
    result.args.push_back(arrayClass->elementType);
    if (result.Resolve(scope, nullptr)) {
        auto* f = new FunctionDef("GetEnumerator", Code(&ArrayGetEnumerator), result,
                                  {bpType(kTypeArray, arrayClass->elementType)});
        f->owner = arrayClass;
        f->functionKind = -2;
        f->ResolveSignature(scope);
        arrayClass->methods.push_back(f);
        arrayClass->members.GetOrInsert(kNameGetEnumerator) = f;
        // The member is already registered here, so it stays even when Enumerable cannot be
        // resolved and no base class is set.
        DeriveFromEnumerable(arrayClass, arrayClass->elementType, f, Code(&ArrayGetEnumerator), scope);
    }
    gAdding = false;
}

void DeriveFromEnumerable(ClassDef* cls, const bpType& element, FunctionDef* getEnumerator, void* code,
                          OrvekCompileContext& scope) {
    bpType enumerable(NameId(kNameEnumerable), false);
    enumerable.args.push_back(element);
    // The checks come before the first change to the class, so an early return leaves its base,
    // its method and its table untouched.
    if (!cls || !getEnumerator || !enumerable.Resolve(scope, nullptr) || !enumerable.classDef ||
        !enumerable.classDef->templateOrigin)
        return;
    INode* inherited = ClassDef::FindMethod(enumerable.classDef, kNameGetEnumerator, &scope);
    if (!inherited || inherited->kind != kNodeFunctionDef) return;
    const int32_t slot = static_cast<FunctionDef*>(inherited)->slot;
    // The table holds the destructor and the one free slot.
    if (slot != 1) return;
    cls->baseClass = enumerable.classDef;
    getEnumerator->virtualKind = 2;
    getEnumerator->slot = slot;
    // This write is what makes a call through the Enumerable base reach the native code; the slot
    // number must be the one inherited from the base method.
    if (auto** table = static_cast<void**>(orvekgen::MainTableAddress(cls))) table[slot] = code;
}

}  // namespace orvekrt
