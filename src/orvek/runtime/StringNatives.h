#pragma once
// The natives of the script string: searching, slicing, editing in place,
// comparing, hex, Base64 and digests. Positions and lengths count bytes.
// A position past the end raises the range-check failure instead of letting
// the string library's error escape into generated code.
#include <cstdint>

#include "orvek/runtime/ValueTypes.h"
#include "orvek/semantic/FrontEndSupport.h"

namespace orvekrt {

OrvekString* StringFromPointer(OrvekString* out, const char* bytes);
OrvekString* StringReverse(OrvekString* out, const OrvekString* a);
// At most count bytes from from; from past the end fails.
OrvekString* StringSubstring(OrvekString* out, const OrvekString* a, int32_t from, int32_t count);
bool StringContains(const OrvekString* a, const OrvekString* v);
int32_t StringIndexOf(const OrvekString* a, const OrvekString* v);
int32_t StringIndexOfFrom(const OrvekString* a, const OrvekString* v, int32_t offset);
int32_t StringLastIndexOf(const OrvekString* a, const OrvekString* v);
int32_t StringLastIndexOfFrom(const OrvekString* a, const OrvekString* v, int32_t offset);
bool StringStartsWith(const OrvekString* a, const OrvekString* v);
bool StringEndsWith(const OrvekString* a, const OrvekString* v);
void StringInsert(OrvekString* a, int32_t position, const OrvekString* b);
void StringRemove(OrvekString* a, int32_t position, int32_t count);
OrvekString* StringReplace(OrvekString* out, const OrvekString* a, const OrvekString* search,
                           const OrvekString* replacement);
OrvekString* StringFromHexString(OrvekString* out, const OrvekString* input);
OrvekString* StringFromBase64(OrvekString* out, const OrvekString* a);
bool StringLess(const OrvekString* a, const OrvekString* b);
bool StringLessOrEqual(const OrvekString* a, const OrvekString* b);
bool StringGreater(const OrvekString* a, const OrvekString* b);
bool StringGreaterOrEqual(const OrvekString* a, const OrvekString* b);
void StringResize(OrvekString* s, int32_t size);
// The byte at i, sign-extended; i must lie inside the text.
int32_t StringIndex(const OrvekString* a, int32_t i);
void StringNewindex(OrvekString* a, int32_t i, int32_t c);
OrvekString* StringSlice(OrvekString* out, const OrvekString* a, const OrvekRange* range);
void StringNewindexSlice(OrvekString* a, const OrvekRange* range, const OrvekString* replacement);
void StringTrim(OrvekString* a);

// Properties.
int32_t StringLen(const OrvekString* a);
OrvekRange* StringRange(OrvekRange* out, const OrvekString* a);
OrvekString* StringSha1(OrvekString* out, const OrvekString* a);
OrvekString* StringMD5(OrvekString* out, const OrvekString* a);
OrvekString* StringBase64(OrvekString* out, const OrvekString* a);
OrvekString* StringUppercased(OrvekString* out, const OrvekString* a);
OrvekString* StringLowercased(OrvekString* out, const OrvekString* a);
OrvekString* StringHexString(OrvekString* out, const OrvekString* a);
OrvekString* StringTrimmed(OrvekString* out, const OrvekString* a);
const char* StringIntPtr(const OrvekString* a);

}  // namespace orvekrt
