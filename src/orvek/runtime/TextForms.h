#pragma once
// Script values as text and text as numbers: the ToString natives of the
// number kinds and bool (with and without a format), Parse, the text forms of
// object references and text records, and two small text helpers.
#include <cstdint>
#include <string>

#include "orvek/semantic/FrontEndSupport.h"

namespace orvekrt {

// Each writes its text into the caller's (unconstructed) string storage.
OrvekString* BoolToString(OrvekString* out, bool value);
OrvekString* IntToString(OrvekString* out, int32_t value);
OrvekString* LongToString(OrvekString* out, int64_t value);
OrvekString* FloatToString(OrvekString* out, float value);
OrvekString* DoubleToString(OrvekString* out, double value);
// The script's format with the one value. A format that would read anything
// but that one value (a second conversion, "*", "%n", "%s", a conversion of
// another kind) gives the empty text instead of reading past the arguments.
OrvekString* IntToStringFormat(OrvekString* out, int32_t value, const OrvekString* format);
OrvekString* LongToStringFormat(OrvekString* out, int64_t value, const OrvekString* format);
OrvekString* FloatToStringFormat(OrvekString* out, float value, const OrvekString* format);
// A text as itself, or through a format that takes exactly the one text
// ("[%-8s]"); any other format gives the empty text.
OrvekString* StringToString(OrvekString* out, const OrvekString* value);
OrvekString* StringToStringFormat(OrvekString* out, const OrvekString* value, const OrvekString* format);

// strtol / strtoll with base 0 (int saturates at its own limits) and strtod
// narrowed to float; text without a number gives 0.
int32_t IntParse(const OrvekString* text);
int64_t LongParse(const OrvekString* text);
float FloatParse(const OrvekString* text);

// "{Class:address}" for an instance of a script class, "{object:address}"
// for anything else, "{object:null}" for null.
OrvekString* ObjectToString(OrvekString* out, void* object);

// The text record's form "{text='...',sound='...',language=N}" from its parts
// (the text escaped, the sound path with forward slashes).
std::wstring TextRecordForm(const char* text, const std::wstring& sound, int32_t language);

// Backslashes doubled, then a backslash before every apostrophe.
std::wstring EscapeSingleQuoted(const char* utf8);
std::wstring LowerCaseCopy(const std::wstring& text);

// The string's bytes, or "" when it holds none.
inline const char* StringText(const OrvekString* text) { return text && text->text ? text->text : ""; }
// Replaces whatever the storage holds by a copy of the bytes.
OrvekString* MakeString(OrvekString* out, const char* bytes, uint64_t length);
inline OrvekString* MakeString(OrvekString* out, const std::string& bytes) {
    return MakeString(out, bytes.data(), bytes.size());
}

}  // namespace orvekrt
