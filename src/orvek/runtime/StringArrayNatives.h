#pragma once
// The natives that make or read script arrays: splitting and joining texts,
// texts from and to character arrays, and the values of a range.
#include <cstdint>

#include "orvek/runtime/ArrayNatives.h"
#include "orvek/runtime/ValueTypes.h"
#include "orvek/semantic/FrontEndSupport.h"

namespace orvekrt {

// A new zeroed array of the named array class ("int[]") with a count of 1;
// stops the script when the class has no table yet.
OrvekArray* NewScriptArray(const char* className, int64_t length, int64_t elementSize);

OrvekArray* StringSplit(const OrvekString* a, const OrvekString* separator);
OrvekString* StringJoin(OrvekString* out, const OrvekString* separator, OrvekArray* strings);
OrvekString* StringJoinChars(OrvekString* out, const OrvekString* separator, OrvekArray* chars);
// The UTF-16 units of the text, one per element.
OrvekArray* StringToCharArray(const OrvekString* s);
OrvekString* StringFromCharArray(OrvekString* out, OrvekArray* chars);
// start, start + stride ... while not past end, whatever the kind; empty for
// an open bound or a stride that never reaches the end.
OrvekArray* RangeToArray(const OrvekRange* r);
OrvekArray* RangeShuffled(const OrvekRange* r);

}  // namespace orvekrt
