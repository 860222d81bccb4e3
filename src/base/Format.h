#pragma once
// The engine's printf-style formatter for wide strings (it never calls the C
// library's printf family).
//
// Grammar: '%' [flags #+-0]* [width] ['.' precision] [l | I64 | h]* conversion.
//   %d %i     signed decimal; 32-bit, or 64-bit with "ll"/"I64" ("%ld" is 32-bit)
//   %u %o %x %X  unsigned decimal / octal / hex; always padded with '0'
//   %c        one unit from the low 8 bits taken as a signed byte (ASCII only)
//   %s        wide string (const wchar_t*); "NULL" for a null pointer
//   %f %g     real number, digits cut rather than rounded (see below)
//   %p        pointer in lower-case hex: low 32 bits in Format, all 64 in WVsnprintf
//   %P        upper-case 64-bit pointer hex (WVsnprintf only)
//   %%        one '%'; any other conversion character produces nothing and
//             reads no argument.
// Only the width pads, always on the left and in front of the sign ("%05d"
// of -42 gives "00-42"). '-' is accepted and ignored; '+' and '#' act on real
// numbers only; the precision acts on real numbers only. Width and precision
// above 100000 count as 100000.
//
// Real numbers: Format prints, without a precision, as many fraction digits as
// the value shows in single precision (at least one, at most six: 0.5 gives
// "0.5", 1.0 gives "1.0"); WVsnprintf prints six ("0.500000"). Both cut the
// digits: "%.2f" of 1.005 gives "1.00". Zero prints "0" whatever the precision.
//
// Never pass `long` as an argument: use int32_t or int64_t (with "%lld").
#include <cstdarg>
#include <cstddef>
#include <string>

std::wstring Format(const wchar_t* format, ...);
// Appends to out; returns the new length of out.
size_t FormatV(std::wstring& out, const wchar_t* format, va_list arguments);

// Writes into a buffer of count units: at most count - 1 units and always a
// terminator (when count > 0); what does not fit is cut. Returns the number of
// units stored, the terminator not counted.
int WVsnprintf(wchar_t* buffer, size_t count, const wchar_t* format, ...);
int WVsnprintfV(wchar_t* buffer, size_t count, const wchar_t* format, va_list arguments);

std::wstring IntToWString(int value);
std::wstring Int64ToWString(const long long& value);

// [-]digits[.digits], nothing else (no blanks, exponent or '+'); whatever
// follows the number is ignored, and a text without one gives 0.
float ParseFloat(const wchar_t* text);
// strtod / strtol of the UTF-8 form of the text; a text without a number
// stores 0, and ToLong saturates at the int32 limits. Both always return
// true: callers check the value's range.
bool ToDouble(const std::wstring& text, double* out);
bool ToLong(const std::wstring& text, int* out, int base);
