/*
 * Counts strong and weak references to script objects, runs their destructors and boxes values
 * into counted objects. Both counts share one word: its low 16 bits decide when to destroy, the
 * whole word when to free. Pointers that may be interface views are first moved back to the
 * object's start, where that word lives. Boxes carry a table of their own, so they go through the
 * same release path.
 */
#include "orvek/semantic/ScriptObject.h"

#include <cstdlib>
#include <cstring>

#include "orvek/semantic/Types.h"

namespace {

// Moves an interface view back to the object's start.
ScriptObjectHeader* StartOf(void* object) {
    void** table = ScriptObjectTable(object);
    if (table) {
        // A locator offset of 24 moves the view back 24 bytes; without a table or locator the
        // pointer is taken as the start.
        auto* locator = static_cast<ScriptObjectLocator*>(table[-1]);
        if (locator && locator->offset < 100)
            return reinterpret_cast<ScriptObjectHeader*>(static_cast<char*>(object) - locator->offset);
    }
    return static_cast<ScriptObjectHeader*>(object);
}

void CallDestructor(ScriptObjectHeader* header) {
    auto destructor = reinterpret_cast<ScriptDestructor>(header->table[0]);
    // Flag 0 leaves the memory to the caller, because weak references may still need the count
    // word.
    if (destructor) destructor(header, 0);
}

}  // namespace

void ScriptObjectAddRef(void* object) {
    if (!object) return;
    StartOf(object)->count += 1;
}

void ScriptObjectRelease(void* object) {
    if (!object) return;
    ScriptObjectHeader* header = StartOf(object);
    // From 0x10001 the low bits reach zero, so the destructor runs, and the word ends at 0x10000:
    // the block stays for the weak reference.
    const uint64_t word = header->count;
    header->count = word - 1;
    if (((word - 1) & 0xFFFF) == 0) {
        // One strong reference stays while the destructor runs, so that a
        // reference it takes and drops cannot start a second destruction.
        header->count = word;
        CallDestructor(header);
        // Subtracts from the current word instead of storing word - 1, since the destructor may
        // have changed the weak part.
        header->count -= 1;
    }
    if (header->count == 0) std::free(header);
}

namespace {
TArrayElementRelease gArrayElementRelease = nullptr;
}

void SetArrayElementRelease(TArrayElementRelease release) { gArrayElementRelease = release; }

void ReleaseArrayObject(void* array, int) {
    if (array && gArrayElementRelease) gArrayElementRelease(array);
}

void ScriptObjectWeakAddRef(void* object) {
    if (!object) return;
    StartOf(object)->count += kWeakReferenceUnit;
}

void ScriptObjectWeakRelease(void* object) {
    if (!object) return;
    ScriptObjectHeader* header = StartOf(object);
    // No destructor call here: the word can reach zero only once the strong count is gone.
    header->count -= kWeakReferenceUnit;
    if (header->count == 0) std::free(header);
}

void SetScriptObjectRef(void** slot, void* object) {
    void* old = LoadUnalignedPointer(slot);
    // Counting the new object before releasing the old one keeps self-assignment alive: a count of
    // 1 goes to 2 and back to 1.
    StoreUnalignedPointer(slot, object);
    ScriptObjectAddRef(object);
    ScriptObjectRelease(old);
}

void ObjectAssignWeak(void** slot, void* object) {
    void* old = LoadUnalignedPointer(slot);
    StoreUnalignedPointer(slot, object);
    ScriptObjectWeakAddRef(object);
    ScriptObjectWeakRelease(old);
}

void ReleaseClosure(void* closure) {
    if (!closure) return;
    auto* header = static_cast<ScriptObjectHeader*>(closure);
    // The whole word is a single count here, and the pointer must be the closure's start, not a
    // view.
    auto* count = reinterpret_cast<int64_t*>(&header->count);
    *count -= 1;
    if (*count == 0) {
        CallDestructor(header);
        std::free(header);
    }
}

namespace {

void BoxDestructor(void* object, int freeMemory) {
    auto* box = static_cast<BoxClass*>(object);
    BoxDescriptor* d = box->descriptor;
    if (d && d->release) {
        auto release = reinterpret_cast<void (*)(void*)>(d->release);
        release(d->refCounted ? reinterpret_cast<void*>(box->value) : static_cast<void*>(&box->value));
    }
    if (freeMemory) std::free(box);
}

// Slot -1 (the locator, offset 0) and slot 0 (the destructor).
ScriptObjectLocator gBoxLocator = {0, 0, 0};
void* gBoxTable[2] = {&gBoxLocator, reinterpret_cast<void*>(&BoxDestructor)};

}  // namespace

void** BoxClassTable() { return &gBoxTable[1]; }

BoxClass* NewBox(BoxDescriptor* descriptor, const void* value) {
    // Payloads larger than the value word live behind the box in the same block.
    const size_t payload = descriptor && descriptor->size > 8 ? static_cast<size_t>(descriptor->size) : 8;
    // A payload of 24 bytes makes a block of 32 - 8 + 24 = 48; calloc leaves the unused bytes of a
    // short value zero.
    auto* box = static_cast<BoxClass*>(std::calloc(1, sizeof(BoxClass) - 8 + payload));
    box->table = BoxClassTable();
    box->count = 1;
    box->descriptor = descriptor;
    if (value) {
        if (descriptor && descriptor->clone && !descriptor->refCounted) {
            auto clone = reinterpret_cast<void* (*)(void*, const void*)>(descriptor->clone);
            clone(&box->value, value);
        } else {
            // The value holds its type's size, which may be less than the word.
            std::memcpy(&box->value, value,
                        descriptor && descriptor->size > 0 ? static_cast<size_t>(descriptor->size) : 8);
        }
    }
    return box;
}

bool UnboxCastCheck(void* object, BoxDescriptor* descriptor) {
    if (!object) return false;
    auto* box = static_cast<BoxClass*>(object);
    // The table is compared first, so the descriptor field is read only from real boxes.
    // Descriptors match by address, not by content.
    return box->table == BoxClassTable() && box->descriptor == descriptor;
}

bool UnboxCast(void* destination, void* object, BoxDescriptor* descriptor) {
    if (!UnboxCastCheck(object, descriptor)) return false;
    auto* box = static_cast<BoxClass*>(object);
    if (descriptor->assign) {
        auto assign = reinterpret_cast<void (*)(void*, const void*)>(descriptor->assign);
        assign(destination, &box->value);
    } else {
        std::memcpy(destination, &box->value, 8);
    }
    return true;
}
