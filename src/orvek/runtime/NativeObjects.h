#pragma once
// Script objects whose payload is C++: the library classes (File, Regex,
// JsonDocument, Picture ...) that natives make and scripts hold by counted
// reference. Each kind has one function table whose only slot is the
// destructor; the payload is built in place after the header and destroyed
// when the last reference goes (the release frees the memory).
#include <cstdlib>
#include <new>
#include <utility>

#include "orvek/codegen/CodeGen.h"
#include "orvek/semantic/ScriptObject.h"
#include "orvek/semantic/TypeRecords.h"

namespace orvekrt {

// The record in front of each table: the object starts at its table pointer
// (generated code finds an object's start through it when it counts a
// reference), and there is no class hierarchy to cast through.
inline const OrvekObjectLocator kNativeObjectLocator{0, 0, 0, nullptr, nullptr, 0, nullptr};

// T starts with a ScriptObjectHeader named header.
template <typename T> struct TNativeClass {
    static void Destroy(void* object, int freeMemory) {
        static_cast<T*>(object)->~T();
        if (freeMemory & 1) std::free(object);
    }
    static inline void* table[2] = {const_cast<OrvekObjectLocator*>(&kNativeObjectLocator),
                                    reinterpret_cast<void*>(&Destroy)};
};

// A new object with one reference. ScriptAllocate stops the script when
// memory runs out, before anything is built.
template <typename T, typename... A> T* NewNativeObject(A&&... arguments) {
    void* memory = orvekgen::ScriptAllocateZeroed(int64_t(sizeof(T)));
    T* object = new (memory) T(std::forward<A>(arguments)...);
    object->header.table = &TNativeClass<T>::table[1];
    object->header.count = 1;
    return object;
}

// Whether a script object was made as a T (a null one is not).
template <typename T> bool IsNativeObject(const void* object) {
    return object && static_cast<const ScriptObjectHeader*>(object)->table == &TNativeClass<T>::table[1];
}

}  // namespace orvekrt
