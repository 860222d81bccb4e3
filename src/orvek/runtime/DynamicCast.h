#pragma once
// The run-time cast over the type records in the platform compiler's layout,
// for engine and script classes alike.
namespace orvekrt {

// object (any sub-object of it), an ignored word, the source and target type
// records, and whether a failure raises ("Bad dynamic_cast!") rather than
// answering null. Null gives null; an object without type records raises
// "Access violation - no RTTI data!".
void* RTDynamicCast(void* object, long long ignored, const void* sourceRecord, const void* targetRecord,
                    int isReference);

}  // namespace orvekrt
