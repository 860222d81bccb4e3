#pragma once
// The wide script string (wstring) and the path value built on it: the
// narrow string's 32-byte layout with 16-bit units (UTF-16; a character
// above U+FFFF is a surrogate pair), kept zero-terminated, null while empty.
// Positions and lengths count units.
#include <cstdint>
#include <string>

#include "orvek/runtime/ValueTypes.h"
#include "orvek/semantic/FrontEndSupport.h"

namespace orvekrt {

struct ScriptArray;

// At any address, as the narrow string.
struct __attribute__((packed)) OrvekWString {
    uint16_t* text;
    uint64_t length;
    uint64_t capacity;
    uint64_t reserved;
};
static_assert(sizeof(OrvekWString) == 32 && alignof(OrvekWString) == 1, "a wide string is 32 bytes, any address");

OrvekWString* WStringInit(OrvekWString* out);
// The UTF-16 form of a UTF-8 text (a wide literal, a string's text).
OrvekWString* WStringInitUtf8(OrvekWString* out, const char* utf8);
OrvekWString* WStringInitText(OrvekWString* out, const OrvekString* text);
void WStringCleanUp(OrvekWString* value);
OrvekWString* WStringClone(OrvekWString* out, const OrvekWString* source);
void WStringAssign(OrvekWString* target, const OrvekWString* source);
void WStringAddAssign(OrvekWString* target, const OrvekWString* source);
void WStringAddAssignText(OrvekWString* target, const OrvekString* text);
void WStringAddAssignUtf8(OrvekWString* target, const char* utf8);
void WStringAddAssignChar(OrvekWString* target, int32_t unit);
OrvekWString* WStringAdd(OrvekWString* out, const OrvekWString* a, const OrvekWString* b);
OrvekWString* WStringAddChar(OrvekWString* out, const OrvekWString* a, int32_t unit);
bool WStringEq(const OrvekWString* a, const OrvekWString* b);
bool WStringNeq(const OrvekWString* a, const OrvekWString* b);
// Units compared as unsigned 16-bit values.
bool WStringLess(const OrvekWString* a, const OrvekWString* b);
bool WStringLessOrEqual(const OrvekWString* a, const OrvekWString* b);
bool WStringGreater(const OrvekWString* a, const OrvekWString* b);
bool WStringGreaterOrEqual(const OrvekWString* a, const OrvekWString* b);
// A unit, zero-extended; a position outside the text is "rangecheck fail".
int32_t WStringIndex(const OrvekWString* a, int32_t i);
void WStringNewindex(OrvekWString* a, int32_t i, int32_t unit);
int32_t WStringLen(const OrvekWString* a);
OrvekString* WStringToString(OrvekString* out, const OrvekWString* a);
// The units as the engine's wide string (one unit per element).
std::wstring WStringWide(const OrvekWString* a);

// The text rows, as the string's with units for bytes: positions past the
// end (Substring, Insert, Remove, slices) are "rangecheck fail", checked
// before anything changes.
OrvekWString* WStringReverse(OrvekWString* out, const OrvekWString* a);
OrvekWString* WStringSubstring(OrvekWString* out, const OrvekWString* a, int32_t from, int32_t count);
bool WStringContains(const OrvekWString* a, const OrvekWString* v);
int32_t WStringIndexOf(const OrvekWString* a, const OrvekWString* v);
int32_t WStringIndexOfFrom(const OrvekWString* a, const OrvekWString* v, int32_t offset);
int32_t WStringLastIndexOf(const OrvekWString* a, const OrvekWString* v);
int32_t WStringLastIndexOfFrom(const OrvekWString* a, const OrvekWString* v, int32_t offset);
bool WStringStartsWith(const OrvekWString* a, const OrvekWString* v);
bool WStringEndsWith(const OrvekWString* a, const OrvekWString* v);
void WStringInsert(OrvekWString* a, int32_t position, const OrvekWString* b);
void WStringRemove(OrvekWString* a, int32_t position, int32_t count);
OrvekWString* WStringReplace(OrvekWString* out, const OrvekWString* a, const OrvekWString* search,
                             const OrvekWString* replacement);
OrvekWString* WStringSlice(OrvekWString* out, const OrvekWString* a, const OrvekRange* range);
void WStringNewindexSlice(OrvekWString* a, const OrvekRange* range, const OrvekWString* replacement);
void WStringTrim(OrvekWString* a);
OrvekWString* WStringTrimmed(OrvekWString* out, const OrvekWString* a);
OrvekRange* WStringRange(OrvekRange* out, const OrvekWString* a);
// Each unit through the C library's towupper / towlower.
OrvekWString* WStringUppercased(OrvekWString* out, const OrvekWString* a);
OrvekWString* WStringLowercased(OrvekWString* out, const OrvekWString* a);

// The rows that make or read script arrays, as the narrow string's: a
// char[] element holds one unit.
OrvekWString* WStringFromCharArray(OrvekWString* out, ScriptArray* chars);
ScriptArray* WStringToCharArray(const OrvekWString* w);
ScriptArray* WStringSplit(const OrvekWString* a, const OrvekWString* separator);
OrvekWString* WStringJoin(OrvekWString* out, const OrvekWString* separator, ScriptArray* strings);
OrvekWString* WStringJoinChars(OrvekWString* out, const OrvekWString* separator, ScriptArray* chars);

// path: a wide string holding a normalised file path.
void PathInit(OrvekWString* target);
void PathInitText(OrvekWString* target, const OrvekString* text);
void PathClone(OrvekWString* target, const OrvekWString* source);
OrvekString* PathToString(OrvekString* out, const OrvekWString* path);

struct BuiltinTypeDescriptor;
// The rows and value routines of wstring and path.
void AttachWideNatives(BuiltinTypeDescriptor& descriptor);

}  // namespace orvekrt
