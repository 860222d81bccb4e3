/*
 * Implements the operations on script arrays that depend on what the elements own: releasing,
 * clearing, copying and slicing, besides the hash functions and some equality operators.
 * ElementsOf reads the element type from the array's class and sorts it into a category, and
 * ReleaseElement and CopyElement act by that category, so strings, structs and references keep
 * their ownership right. The array operations check their arguments first and then go through
 * these two helpers, or move raw bytes for plain elements. RegisterCoreMembers makes the
 * operations known to the script compiler.
 */
#include "orvek/runtime/ArrayNatives.h"

#include <cstdlib>
#include <cstring>

#include "orvek/codegen/CodeGen.h"
#include "orvek/runtime/CoreBuiltins.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/StringCore.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/ScriptObject.h"
#include "orvek/semantic/TypeRecords.h"
#include "orvek/semantic/Types.h"
#include "platform/mir/Mir.h"

namespace orvekrt {

namespace {

constexpr int64_t kElementsOffset = 24;
// Marks a bound left out of a range, so this one value cannot serve as an index.
constexpr int32_t kAbsent = INT32_MIN;

// The index is 64 bits wide, so the product is not cut to an int. Element 3 of an array with
// 8-byte elements lies at byte 24 + 3 * 8 = 48.
char* ElementAt(ScriptArray* array, int64_t index, int32_t size) {
    return reinterpret_cast<char*>(array) + kElementsOffset + index * size;
}

// Counted and Closure elements are both single pointers and are copied alike, but they are
// released by different functions.
enum class TCategory { Plain, String, Struct, Counted, Closure };

TCategory CategoryOf(const bpType& type) {
    switch (type.kind) {
    case kTypeString: return TCategory::String;
    case kTypeStruct: return TCategory::Struct;
    case kTypeClass:
    case kTypeArray: return TCategory::Counted;
    case kTypeClosure: return TCategory::Closure;
    default: return TCategory::Plain;
    }
}

struct TElements {
    TCategory fCategory = TCategory::Plain;
    int32_t fSize = 0;
    const ClassDef* fStruct = nullptr;
};

TElements ElementsOf(const void* array) {
    TElements e;
    const ClassDef* cls = ArrayClassOf(array);
    // Without a class the result is Plain with size 0, so releasing does nothing and a copy moves
    // no bytes.
    if (!cls) return e;
    e.fCategory = CategoryOf(cls->elementType);
    e.fSize = orvekgen::ArrayElementSize(cls);
    e.fStruct = cls->elementType.classDef;
    return e;
}

// The element's bytes are not reset here. A caller that keeps the array alive has to overwrite or
// zero them, or the same contents would be released twice.
void ReleaseElement(const TElements& e, char* element) {
    switch (e.fCategory) {
    case TCategory::String: OrvekStringCleanUp(reinterpret_cast<OrvekString*>(element)); break;
    case TCategory::Struct:
        if (e.fStruct && e.fStruct->releaseRoutine)
            reinterpret_cast<void (*)(void*)>(e.fStruct->releaseRoutine)(element);
        break;
    case TCategory::Counted: ScriptObjectRelease(*reinterpret_cast<void**>(element)); break;
    case TCategory::Closure: ReleaseClosure(*reinterpret_cast<void**>(element)); break;
    case TCategory::Plain: break;
    }
}

// Copies one element over a live one (assign) or into fresh storage.
void CopyElement(const TElements& e, char* target, const char* source, bool fresh) {
    switch (e.fCategory) {
    case TCategory::String: {
        auto* to = reinterpret_cast<OrvekString*>(target);
        const auto* from = reinterpret_cast<const OrvekString*>(source);
        if (fresh)
            StringClone(to, from);
        else
            StringAssign(to, from);
        return;
    }
    case TCategory::Struct: {
        // Fresh storage holds nothing to release, so it is cloned into; a live element goes
        // through the assign routine, which gets the chance to drop the old contents.
        void* routine = e.fStruct ? (fresh ? e.fStruct->cloneRoutine : e.fStruct->assignRoutine) : nullptr;
        if (routine)
            reinterpret_cast<void (*)(void*, const void*)>(routine)(target, source);
        else if (!e.fStruct || !e.fStruct->releaseRoutine)
            std::memcpy(target, source, size_t(e.fSize));
        return;
    }
    case TCategory::Counted:
    case TCategory::Closure: {
        // Counting first matters when source and target hold the same object: releasing first
        // could drop its last reference just before it is stored again.
        void* object = *reinterpret_cast<void* const*>(source);
        // The copied reference is counted before the overwritten one goes.
        if (object) ScriptObjectAddRef(object);
        if (!fresh) ReleaseElement(e, target);
        *reinterpret_cast<void**>(target) = object;
        return;
    }
    case TCategory::Plain: std::memmove(target, source, size_t(e.fSize)); return;
    }
}

// Whether [start, start + count) lies inside the length: negative starts and
// counts, and sums past the largest int, are outside.
bool RunFits(int32_t start, int32_t count, int64_t length) {
    // With length 5, start 3 and count 2 fit because the sum is exactly 5, and so do start 5 and
    // count 0. The sum is taken in 64 bits, so 2147483647 + 1 fails the test and does not wrap to
    // a negative number.
    if (start < 0 || count < 0) return false;
    return int64_t(start) + int64_t(count) <= length;
}

// A one-at-a-time hash with its shifts written as products: times 1025 is h + (h << 10), times 9
// is h + (h << 3) and times 32769 is r + (r << 15). The accumulator has 64 bits and bytes from 128
// up are added as negative numbers; changing either changes the results. Reading stops at the
// first zero byte, and an empty text gives 0.
uint32_t HashBytes(const char* text) {
    uint64_t h = 0;
    for (const char* p = text; *p; ++p) {
        h += uint64_t(int64_t(static_cast<signed char>(*p)));
        h *= 1025;
        h ^= h >> 6;
    }
    h *= 9;
    const auto r = uint32_t(h ^ (h >> 11));
    return r * 32769u;
}

}  // namespace

// The target must be raw storage, since whatever it held is overwritten without a release. The
// index is not checked here, so the caller has to do it.
void CopyArrayElementInto(const ScriptArray* array, int64_t index, void* target) {
    const TElements e = ElementsOf(array);
    CopyElement(e, static_cast<char*>(target), ElementAt(const_cast<ScriptArray*>(array), index, e.fSize), true);
}

// The class is found through the locator stored just before the function table. A null array,
// table or locator gives null, which callers have to expect.
ClassDef* ArrayClassOf(const void* array) {
    if (!array) return nullptr;
    void** table = *static_cast<void** const*>(array);
    const auto* locator = table ? static_cast<const OrvekObjectLocator*>(table[-1]) : nullptr;
    return locator ? locator->cls : nullptr;
}

// Only the elements' contents are released; the array's memory, its length and the element bytes
// stay as they are. Plain elements own nothing, so the walk is skipped.
void ReleaseArrayElements(void* object) {
    auto* array = static_cast<ScriptArray*>(object);
    const TElements e = ElementsOf(array);
    if (e.fCategory == TCategory::Plain) return;
    for (int64_t i = 0; i < array->length; ++i) ReleaseElement(e, ElementAt(array, i, e.fSize));
}

void ArrayClear(ScriptArray* array, int32_t start, int32_t count) {
    if (!array) RaiseNullCheckFail();
    if (!RunFits(start, count, array->length)) RaiseRangeCheckFail();
    const TElements e = ElementsOf(array);
    for (int32_t i = 0; i < count; ++i) {
        char* element = ElementAt(array, int64_t(start) + i, e.fSize);
        ReleaseElement(e, element);
        // Zeroing right after the release leaves no stale pointer for a later release of the same
        // element to find.
        std::memset(element, 0, size_t(e.fSize));
    }
}

void ArrayCopy(ScriptArray* source, int32_t sourceIndex, ScriptArray* destination, int32_t destinationIndex,
               int32_t count) {
    if (!source || !destination) RaiseNullCheckFail();
    // Arrays of different classes are left alone.
    if (source->table[-1] != destination->table[-1] && ArrayClassOf(source) != ArrayClassOf(destination)) return;
    if (!RunFits(sourceIndex, count, source->length) || !RunFits(destinationIndex, count, destination->length))
        RaiseRangeCheckFail();
    const TElements e = ElementsOf(source);
    if (e.fCategory == TCategory::Plain) {
        // memmove copes with overlapping runs, so plain elements need no choice of direction.
        std::memmove(ElementAt(destination, destinationIndex, e.fSize), ElementAt(source, sourceIndex, e.fSize),
                     size_t(count) * size_t(e.fSize));
        return;
    }
    // Overlapping runs of one array are walked so that no element is read
    // after it was overwritten.
    const bool backwards = source == destination && destinationIndex > sourceIndex;
    // Copying 3 elements from index 0 to index 1 of one array takes i = 2, 1, 0. Going forwards,
    // element 1 would be overwritten before it was read.
    for (int32_t k = 0; k < count; ++k) {
        const int32_t i = backwards ? count - 1 - k : k;
        // The destination's elements are live, so they are assigned over and their old contents
        // released.
        CopyElement(e, ElementAt(destination, int64_t(destinationIndex) + i, e.fSize),
                    ElementAt(source, int64_t(sourceIndex) + i, e.fSize), false);
    }
}

// The first two values of the range are its bounds and the fourth is its kind; the third is not
// read. With length 5 and bounds 1 and 3, kind 0 moves the end to 4 and yields 3 elements, while
// kind 1 leaves it at 3 and yields 2.
ScriptArray* ArraySlice(ScriptArray* array, const int32_t* range) {
    if (!array) RaiseNullCheckFail();
    const int32_t from = range[0];
    const int32_t to = range[1];
    const int32_t kind = range[3];
    const int64_t length = array->length;
    int64_t end = to;
    if (kind == 0 && to >= 0) end = int64_t(to) + 1;
    if (kind == 1 && to < 0 && to != kAbsent) end = int64_t(to) - 1;
    int64_t start = from;
    if (from < 0 && from != kAbsent) start = int64_t(from) - 1;
    if (end < 0 && to != kAbsent) end += length;
    if (from == kAbsent)
        start = 0;
    else if (start < 0)
        start += length;
    if (to == kAbsent) end = length - 1;
    // A run that starts before the array or ends before it starts selects
    // nothing that exists.
    if (end > length || start < 0 || end < start) RaiseRangeCheckFail();
    const TElements e = ElementsOf(array);
    // The end is exclusive by now, so equal bounds give a count of 0 and a valid empty array.
    const int64_t count = end - start;
    auto* slice = static_cast<ScriptArray*>(std::calloc(1, size_t(kElementsOffset + count * e.fSize)));
    if (!slice) RaiseFail("out of memory");
    // Sharing the function table makes the slice an array of the same class. Its count of 1
    // belongs to the caller.
    slice->table = array->table;
    slice->count = 1;
    slice->length = count;
    for (int64_t i = 0; i < count; ++i)
        CopyElement(e, ElementAt(slice, i, e.fSize), ElementAt(array, start + i, e.fSize), true);
    return slice;
}

int32_t HashString(const OrvekString* text) { return int32_t(HashBytes(StringText(text))); }
int32_t HashInt(int32_t value) { return value; }
// The hash is the bit pattern and not the rounded value: 1.0f gives 1065353216, which is
// 0x3F800000.
int32_t HashFloat(float value) {
    int32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}
int32_t HashDouble(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return int32_t(uint32_t(bits) * 2u);
}
// Keeps the low 32 bits, so 4294967301, which is 2^32 + 5, gives 5.
int32_t HashLong(int64_t value) { return int32_t(uint32_t(uint64_t(value))); }
// Hashes the address, so it tells objects apart by identity and never looks at their contents.
int32_t HashObject(void* object) { return int32_t(uint32_t(reinterpret_cast<uintptr_t>(object))); }

namespace {

// Packs an instruction code into the parameter meant for a function address. Such a pointer is a
// number and must never be called.
void* Instruction(mir::TCode code) { return reinterpret_cast<void*>(static_cast<uintptr_t>(code)); }

void AddEquality(ClassDef* cls, const bpType& type, mir::TCode eq, mir::TCode ne) {
    if (!cls) return;
    AddNativeMember(cls, "Eq", Instruction(eq), SharedTypes::Bool(), {type, type}, false);
    AddNativeMember(cls, "Neq", Instruction(ne), SharedTypes::Bool(), {type, type}, false);
}

}  // namespace

void RegisterCoreMembers() {
    SetArrayElementRelease(&ReleaseArrayElements);
    // The indexing of an array by a range calls it by this name.
    orvekgen::RuntimeSymbolTable().Enter("ArrayRange", reinterpret_cast<void*>(&ArraySlice));
    const bpType object(NameId(kNameObject), false);
    const bpType pobject(NameId(kNamePObject), false);
    AddEquality(GlobalClassTable().Lookup(kNameObject), object, mir::TCode::Eq, mir::TCode::Ne);
    AddEquality(GlobalClassTable().Lookup(kNamePObject), pobject, mir::TCode::Eq, mir::TCode::Ne);
    // Enums use the S forms, MIR's 32-bit comparisons, while the pointer-sized types compare all
    // 64 bits.
    AddEquality(PrimitiveClassTable().Lookup(static_cast<int8_t>(kTypeEnum)), bpType(kTypeEnum, false), mir::TCode::EqS,
                mir::TCode::NeS);
    AddEquality(PrimitiveClassTable().Lookup(static_cast<int8_t>(kTypeIntPtr)), bpType(kTypeIntPtr, false),
                mir::TCode::Eq, mir::TCode::Ne);
    ClassDef* array = GenericArrayClass;
    // Without the generic array class only the members below are left out; the equality operators
    // and the ArrayRange symbol are already in place.
    if (!array) return;
    const bpType any(array->name, false);
    const bpType integer = SharedTypes::Int();
    const bpType none = SharedTypes::Void();
    AddNativeMember(array, "Clear", reinterpret_cast<void*>(&ArrayClear), none, {any, integer, integer}, true);
    AddNativeMember(array, "Copy", reinterpret_cast<void*>(&ArrayCopy), none, {any, integer, any, integer, integer},
                    true);
    AddNativeMember(array, "GetHashCode", reinterpret_cast<void*>(&HashString), integer, {SharedTypes::String()}, true);
    AddNativeMember(array, "GetHashCode", reinterpret_cast<void*>(&HashInt), integer, {integer}, true);
    AddNativeMember(array, "GetHashCode", reinterpret_cast<void*>(&HashFloat), integer, {SharedTypes::Float()}, true);
    AddNativeMember(array, "GetHashCode", reinterpret_cast<void*>(&HashDouble), integer, {SharedTypes::Double()}, true);
    AddNativeMember(array, "GetHashCode", reinterpret_cast<void*>(&HashLong), integer, {SharedTypes::Long()}, true);
    AddNativeMember(array, "GetHashCode", reinterpret_cast<void*>(&HashObject), integer, {object}, true);
    // HashLong serves this type as well as long, since both are passed as 64-bit integers.
    AddNativeMember(array, "GetHashCode", reinterpret_cast<void*>(&HashLong), integer, {bpType(kTypeIntPtr, false)},
                    true);
}

}  // namespace orvekrt
