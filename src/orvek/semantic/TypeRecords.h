#pragma once
// The run-time type records of a script class, in the field order of the
// platform compiler's type information, with full 64-bit pointers. Each record
// is malloc'd and owned by its class's typeRecords.
#include <cstdint>
#include <cstdlib>

#include "orvek/semantic/Nodes.h"

struct OrvekTypeDescriptor {
    void* table;  // the primary table, once allocated
    uintptr_t spare;
    const char* name;
};

struct OrvekObjectLocator {
    int32_t signature;
    int32_t offset;  // of the table's sub-object inside the object
    int32_t cdOffset;
    void* typeDescriptor;
    void* hierarchyDescriptor;
    int32_t tableIndex;  // 0 primary, i + 1 for the i-th interface
    ClassDef* cls;
};

struct OrvekHierarchyDescriptor {
    int32_t signature;
    int32_t attributes;
    int32_t baseCount;  // the chain (class to root) plus the interfaces
    void** baseArray;   // a cell holding the address of the base descriptor array
};
static_assert(sizeof(OrvekHierarchyDescriptor) == 24, "the hierarchy descriptor is 24 bytes");

struct OrvekBaseClassDescriptor {
    void* typeDescriptor;
    int32_t containedBases;
    int32_t mdisp;
    int32_t pdisp;
    int32_t vdisp;
    int32_t attributes;
    void* hierarchyDescriptor;
};

// A zeroed record entered in the class's typeRecords.
template <class T> T* NewTypeRecord(ClassDef* owner, size_t count = 1) {
    auto* record = static_cast<T*>(std::calloc(count, sizeof(T)));
    owner->typeRecords.push_back(record);
    return record;
}
