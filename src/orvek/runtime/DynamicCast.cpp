// The dynamic cast of generated code.
#include "orvek/runtime/DynamicCast.h"

#include <cstring>

#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/ScriptObject.h"
#include "orvek/semantic/TypeRecords.h"

namespace orvekrt {

namespace {

// Compares addresses first and names second; a record without a name matches just itself.
bool SameType(const void* a, const void* b) {
    if (a == b) return true;
    if (!a || !b) return false;
    // Records made by different compilations name the same class alike.
    const char* first = static_cast<const OrvekTypeDescriptor*>(a)->name;
    const char* second = static_cast<const OrvekTypeDescriptor*>(b)->name;
    return first && second && std::strcmp(first, second) == 0;
}

}  // namespace

// Finds the whole object, then searches its base list for the target. The source record is not
// used.
void* RTDynamicCast(void* object, long long, const void*, const void* targetRecord, int isReference) {
    if (!object) return nullptr;
    void** table = ScriptObjectTable(object);
    const auto* locator = table ? static_cast<const OrvekObjectLocator*>(table[-1]) : nullptr;
    const auto* hierarchy =
        locator ? static_cast<const OrvekHierarchyDescriptor*>(locator->hierarchyDescriptor) : nullptr;
    if (!hierarchy || !hierarchy->baseArray) RaiseFail("Access violation - no RTTI data!");
    // The object may be a sub-object: address 1016 with offset 16 belongs to a whole object at
    // 1000.
    char* complete = static_cast<char*>(object) - locator->offset;
    auto** bases = static_cast<OrvekBaseClassDescriptor**>(*hierarchy->baseArray);
    for (int32_t i = 0; i < hierarchy->baseCount; ++i) {
        const OrvekBaseClassDescriptor* base = bases[i];
        // The first matching entry wins, and its displacement counts from the whole object: 1000
        // with mdisp 32 gives 1032.
        if (base && SameType(base->typeDescriptor, targetRecord)) return complete + base->mdisp;
    }
    if (isReference) RaiseFail("Bad dynamic_cast!");
    return nullptr;
}

}  // namespace orvekrt
