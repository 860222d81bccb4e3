/*
 * Holds the basic operations on a script string and binds them to the string class. Appending goes
 * through Append, which grows the text, keeps it zero-terminated and stops the script when memory
 * is refused. Loading the unit installs AllocateText as the string allocator, so texts come from
 * malloc and Append can pass them to realloc. BindStringCore needs the string class to be
 * registered already.
 */
#include "orvek/runtime/StringCore.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/Utf8.h"
#include "orvek/codegen/CodeGen.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/FrontEndSupport.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/Types.h"

namespace orvekrt {

namespace {

// Appends length bytes, growing the text geometrically so that a loop of
// appends stays linear. The bytes may be the target's own, which growing
// moves.
void Append(OrvekString* target, const char* text, uint64_t length) {
    // Appending nothing leaves an empty target without a text, so the readers of a string have to
    // accept a null one.
    if (!length) return;
    const uint64_t size = target->length + length;
    // Noted before the text can move: when a string is appended to itself, the source pointer
    // would dangle after realloc, so it is rebuilt from its offset.
    const bool own = target->text && text >= target->text && text <= target->text + target->capacity;
    const uint64_t offset = own ? uint64_t(text - target->text) : 0;
    if (!target->text || size > target->capacity) {
        // Capacity leaves out the terminator, hence the + 1 in the allocation. Appending 40 bytes
        // to an empty string goes 15, 30, 60 and allocates 61.
        uint64_t capacity = target->capacity ? target->capacity : 15;
        while (capacity < size) capacity *= 2;
        auto* grown = orvekgen::ScriptAllocationAllowed(int64_t(capacity + 1))
                          ? static_cast<char*>(std::realloc(target->text, capacity + 1))
                          : nullptr;
        if (!grown) RaiseFail("out of memory");
        // Stored only after success, so a refused growth leaves the old text and capacity as they
        // were.
        target->text = grown;
        target->capacity = capacity;
        if (own) text = grown + offset;
    }
    std::memmove(target->text + target->length, text, length);
    target->length = size;
    target->text[size] = 0;
}

// A text of a script's string: one the script cannot have stops it, as
// any allocation of its code does.
void* AllocateText(uint64_t bytes) {
    void* memory = orvekgen::ScriptAllocationAllowed(int64_t(bytes)) ? std::malloc(bytes) : nullptr;
    if (!memory) RaiseFail("out of memory");
    return memory;
}

// The comma expression runs the installation during static initialisation; the constant only gives
// it a place to run.
const bool kTextAllocatorInstalled = (SetStringAllocator(AllocateText), true);

// The length test comes first, and memcmp is skipped for empty strings because their text may be
// null.
bool SameBytes(const OrvekString* a, const char* text, uint64_t length) {
    return a->length == length && (length == 0 || std::memcmp(a->text, text, length) == 0);
}

}  // namespace

const char* StringText(const OrvekString* value) { return value && value->text ? value->text : ""; }

void StringInit(OrvekString* target) { *target = OrvekString{}; }

void StringInitChar(OrvekString* target, const char* text) {
    *target = OrvekString{};
    if (text) OrvekStringSet(target, text, std::strlen(text));
}

OrvekString* StringAddAssignChar(OrvekString* target, const char* text) {
    if (text) Append(target, text, std::strlen(text));
    return target;
}

void StringAddAssign(OrvekString* target, const OrvekString* source) {
    // The source may be the target itself; its length is read before Append changes anything. It
    // must not be null.
    Append(target, StringText(source), source->length);
}

OrvekString* StringAdd(OrvekString* result, const OrvekString* a, const OrvekString* b) {
    *result = OrvekString{};
    // The result was emptied before a and b are read, so it must be neither of them.
    Append(result, StringText(a), a->length);
    Append(result, StringText(b), b->length);
    return result;
}

int UnitToUtf8(int32_t unit, char buffer[5]) {
    const wchar_t wide[2] = {static_cast<wchar_t>(unit & 0xFFFF), 0};
    // With the buffer zeroed and only 4 of its 5 bytes offered to the encoder, the bytes stay
    // terminated. Unit 0x00E9 gives C3 A9 and the answer 2; a failed encoding answers 0.
    std::memset(buffer, 0, 5);
    const int length = EncodeUTF8(0, wide, 1, buffer, 4);
    return length > 0 ? length : 0;
}

void StringAddAssignUnit(OrvekString* target, int32_t unit) {
    char buffer[5];
    Append(target, buffer, uint64_t(UnitToUtf8(unit, buffer)));
}

OrvekString* StringAddUnit(OrvekString* result, const OrvekString* a, int32_t unit) {
    std::wstring wide;
    // The unit is joined on in UTF-16 and the whole is encoded again, unlike StringAddAssignUnit,
    // which leaves the existing bytes alone.
    FromUTF8(wide, StringText(a));
    wide += static_cast<wchar_t>(unit & 0xFFFF);
    const std::string text = ToUTF8(wide);
    *result = OrvekString{};
    Append(result, text.data(), text.size());
    return result;
}

bool StringEq(const OrvekString* a, const OrvekString* b) { return SameBytes(a, StringText(b), b->length); }

bool StringNeq(const OrvekString* a, const OrvekString* b) { return !StringEq(a, b); }

bool StringEqualsText(const OrvekString* value, const char* text) {
    // A null text counts as the empty one.
    return SameBytes(value, text ? text : "", text ? std::strlen(text) : 0);
}

namespace {

// The parameterless construction as a stack-returned value.
OrvekString* StringMake(OrvekString* result) {
    *result = OrvekString{};
    return result;
}

void StringAssignRef(OrvekString* target, const OrvekString* source) { StringAssign(target, source); }

bool IsKind(const FunctionDef* f, size_t parameter, uint8_t kind) {
    // The signature has one entry more than there are parameters, and this never reads that last
    // one: a method of two parameters has three entries, so 0 and 1 are tested and 2 is refused.
    return f->signature.args.size() > parameter + 1 && f->signature.args[parameter].kind == kind;
}

}  // namespace

void BindStringCore() {
    ClassDef* cls = PrimitiveClassTable().Lookup(static_cast<int8_t>(kTypeString));
    if (!cls) return;
    cls->releaseRoutine = reinterpret_cast<void*>(&OrvekStringCleanUp);
    cls->cloneRoutine = reinterpret_cast<void*>(&StringClone);
    cls->assignRoutine = reinterpret_cast<void*>(&StringAssignRef);
    for (FunctionDef* f : cls->methods) {
        const std::string_view name = NameOfId(f->name);
        void* code = nullptr;
        // Add and AddAssign are overloaded, so their names alone do not decide the routine. The
        // second parameter has a single kind, so the string and character cases cannot both match.
        const bool twoStrings = IsKind(f, 0, kTypeString) && IsKind(f, 1, kTypeString);
        if (name == "Clone") code = reinterpret_cast<void*>(&StringClone);
        if (name == "Assign") code = reinterpret_cast<void*>(&StringAssignRef);
        if (name == "AddAssign" && twoStrings) code = reinterpret_cast<void*>(&StringAddAssign);
        if (name == "Add" && twoStrings) code = reinterpret_cast<void*>(&StringAdd);
        if (name == "AddAssign" && IsKind(f, 1, kTypeChar)) code = reinterpret_cast<void*>(&StringAddAssignUnit);
        if (name == "Add" && IsKind(f, 1, kTypeChar)) code = reinterpret_cast<void*>(&StringAddUnit);
        if (name == "Eq") code = reinterpret_cast<void*>(&StringEq);
        if (name == "Neq") code = reinterpret_cast<void*>(&StringNeq);
        // Methods that matched nothing keep the code they had.
        if (code) f->nativeCode = code;
    }
    if (cls->constructors)
        for (FunctionDef* f : cls->constructors->members)
            if (f->signature.args.size() == 1) f->nativeCode = reinterpret_cast<void*>(&StringMake);
}

}  // namespace orvekrt
