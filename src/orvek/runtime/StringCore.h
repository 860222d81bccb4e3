#pragma once
// The script string's own routines: construction, appending, copying,
// assignment, clean-up and comparison. Strings arrive and results are built
// by address; the text is kept zero-terminated (null while empty).
#include <cstdint>

#include "orvek/semantic/FrontEndSupport.h"

namespace orvekrt {

void StringInit(OrvekString* target);
void StringInitChar(OrvekString* target, const char* text);
OrvekString* StringAddAssignChar(OrvekString* target, const char* text);
void StringAddAssign(OrvekString* target, const OrvekString* source);
// a + b built at result.
OrvekString* StringAdd(OrvekString* result, const OrvekString* a, const OrvekString* b);
bool StringEq(const OrvekString* a, const OrvekString* b);
bool StringNeq(const OrvekString* a, const OrvekString* b);
// Equal lengths and bytes with a zero-terminated text (a switch's case).
bool StringEqualsText(const OrvekString* value, const char* text);
// The string's text, "" while empty.
const char* StringText(const OrvekString* value);

// Gives the registered string class these routines.
void BindStringCore();

}  // namespace orvekrt
