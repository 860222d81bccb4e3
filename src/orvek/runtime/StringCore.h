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
// The UTF-8 bytes of one UTF-16 unit into buffer (room for 4 and the
// terminator); a lone surrogate has none. Answers the byte count.
int UnitToUtf8(int32_t unit, char buffer[5]);
// a += c and a + c of a character: the unit's UTF-8 bytes appended. The sum
// takes a through UTF-16 and back, so invalid UTF-8 in a is not kept byte
// for byte.
void StringAddAssignUnit(OrvekString* target, int32_t unit);
OrvekString* StringAddUnit(OrvekString* result, const OrvekString* a, int32_t unit);
// Equal lengths and bytes with a zero-terminated text (a switch's case).
bool StringEqualsText(const OrvekString* value, const char* text);
// The string's text, "" while empty.
const char* StringText(const OrvekString* value);

// Gives the registered string class these routines.
void BindStringCore();

}  // namespace orvekrt
