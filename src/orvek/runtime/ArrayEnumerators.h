#pragma once
// The enumerators that walk an array for script code holding an
// Enumerator<T>: runtime objects laid out like a script object whose
// function table follows the interface (0 deleting destructor, 1 MoveNext,
// 2 Reset, 3 the Current getter).
#include <cstdint>

#include "orvek/runtime/ArrayNatives.h"

class ClassDef;
class FunctionDef;
class OrvekCompileContext;
struct bpType;

namespace orvekrt {

struct ArrayEnumeratorObject {
    void** table;
    uint64_t count;
    ScriptArray* array;
    int32_t index;        // -1 before the first MoveNext
    int32_t elementSize;  // the copying kind only
    void* reserved;       // the copying kind only
};

// A new enumerator over the array with a count of 1, or null for an array
// whose elements no enumerator serves (void, any, bool, type names).
void* ArrayGetEnumerator(ScriptArray* array);

// Adds "GetEnumerator" (returning Enumerator<T>) to an array class once the
// interface Enumerator is registered; nothing before that.
void AddArrayEnumeratorMember(ClassDef* arrayClass, OrvekCompileContext& context);

// Makes a native class with a native GetEnumerator (an array class, a
// table's list class) derive from Enumerable of the element type, so that
// the sequence extensions take it, its GetEnumerator overriding Enumerable's
// in the slot that a native class's table keeps free. Nothing while
// Enumerable is unknown.
void DeriveFromEnumerable(ClassDef* cls, const bpType& element, FunctionDef* getEnumerator, void* code,
                          OrvekCompileContext& scope);

}  // namespace orvekrt
