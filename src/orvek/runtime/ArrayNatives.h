#pragma once
// Natives of script arrays: the element release run when an array dies,
// clearing and copying runs of elements, slices by a range, and the hash
// codes of the class Array. An array object is its table pointer, the count
// word, the 64-bit length, then the elements from byte 24; the element type
// and size come from the array's class.
#include <cstdint>

#include "orvek/semantic/FrontEndSupport.h"

class ClassDef;

namespace orvekrt {

struct ScriptArray {
    void** table;
    uint64_t count;
    int64_t length;
    template <typename T> T* Elements() { return reinterpret_cast<T*>(reinterpret_cast<char*>(this) + 24); }
};
static_assert(sizeof(ScriptArray) == 24, "elements start at byte 24");
using OrvekArray = ScriptArray;

// The class of an array object (through its table's locator).
ClassDef* ArrayClassOf(const void* array);

// Copies element `index` of the array into fresh storage the way the array's
// own copies do (a string cloned, a struct through its copy routine, a
// reference counted).
void CopyArrayElementInto(const ScriptArray* array, int64_t index, void* target);

// The elements' share of an array's destruction.
void ReleaseArrayElements(void* array);
void ArrayClear(ScriptArray* array, int32_t start, int32_t count);
void ArrayCopy(ScriptArray* source, int32_t sourceIndex, ScriptArray* destination, int32_t destinationIndex,
               int32_t count);
// A new array of the elements the range selects.
ScriptArray* ArraySlice(ScriptArray* array, const int32_t* range);

int32_t HashString(const OrvekString* text);
int32_t HashInt(int32_t value);
int32_t HashFloat(float value);
int32_t HashDouble(double value);
int32_t HashLong(int64_t value);
int32_t HashObject(void* object);

// Adds the members of the core built-in classes: reference equality of
// object and pobject, enum and IntPtr comparison, and the static helpers of
// Array.
void RegisterCoreMembers();

}  // namespace orvekrt
