#pragma once
// Reference counting of script objects. A script object starts with a pointer
// to its function table (slot 0 the destructor, called with a flag that says
// whether to free; the word before slot 0 points to the table's object
// locator) and one 64-bit count word: the strong count in bits 0 to 15, weak
// references in units of 0x10000 above. Not atomic: one thread at a time.
#include <cstdint>
#include <cstring>

struct BoxDescriptor;

using ScriptDestructor = void (*)(void* object, int freeMemory);

struct ScriptObjectHeader {
    void** table;
    uint64_t count;
};

// The record in front of a function table (slot -1); the second field is the
// offset of that table pointer within the object.
struct ScriptObjectLocator {
    int32_t signature;
    int32_t offset;
    int32_t tableIndex;
};

constexpr uint64_t kWeakReferenceUnit = 0x10000;

// Fields follow one another without padding, and an interface view points
// at its table pointer among them: such words may sit at any address, so
// they are read and written as bytes.
inline void* LoadUnalignedPointer(const void* at) {
    void* value;
    std::memcpy(&value, at, sizeof value);
    return value;
}
inline void StoreUnalignedPointer(void* at, void* value) { std::memcpy(at, &value, sizeof value); }
// The function table of an object or of an interface view.
inline void** ScriptObjectTable(const void* object) { return static_cast<void**>(LoadUnalignedPointer(object)); }

void ScriptObjectAddRef(void* object);
void ScriptObjectRelease(void* object);
void ScriptObjectWeakAddRef(void* object);
void ScriptObjectWeakRelease(void* object);
void SetScriptObjectRef(void** slot, void* object);
// Stores the object in a weak slot: the new object gains a weak reference,
// the old one loses its own (and is freed when no reference is left).
void ObjectAssignWeak(void** slot, void* object);
void ReleaseClosure(void* closure);
// The destructor of every array class: lets go of the elements through the
// routine the runtime installs (nothing until then).
void ReleaseArrayObject(void* array, int freeMemory);
using TArrayElementRelease = void (*)(void* array);
void SetArrayElementRelease(TArrayElementRelease release);

// A value type boxed into an object.
struct BoxClass {
    void** table;
    uint64_t count;
    BoxDescriptor* descriptor;
    uint64_t value;  // the payload in place, or a pointer to a counted payload
};
// The shared table that marks an object as a box.
void** BoxClassTable();
// A new box holding a copy of the value (count 1).
BoxClass* NewBox(BoxDescriptor* descriptor, const void* value);
bool UnboxCastCheck(void* object, BoxDescriptor* descriptor);
// Copies the boxed value out; false (the runtime raises "nullcheck fail")
// when the object is no box of that type.
bool UnboxCast(void* destination, void* object, BoxDescriptor* descriptor);
