#pragma once
// Small helpers on zero-terminated byte texts of the project format.
#include <cstddef>
#include <cstdint>
#include <string>

// An optional leading '-', then every further byte c up to the terminating
// zero, digit or not, makes value = value * 10 + (c - '0') with 32-bit
// wraparound. An empty text and "-" give 0. Nothing is checked or reported.
int32_t ParseDecimalInt(const char* text);
// The same over [first, end): ends at end or at a zero byte, whichever
// comes first, and gives what ParseDecimalInt gives for that text.
int32_t ParseDecimalInt(const char* first, const char* end);

// What static_cast<float>(strtod(text, nullptr)) gives for the text of
// [first, end) (up to a zero byte inside it): strtod in the "C" locale for
// anything but a plain decimal number. 0 for an empty range.
float ParseDecimalFloat(const char* first, const char* end);

// Every '\\' becomes '/', in place.
void ToForwardSlashes(char* text);

// The text itself when it has at most limit bytes; otherwise its bytes up to
// the start of the character at limit, followed by "...". A cut never falls
// inside a UTF-8 sequence.
std::string CutUTF8Text(const std::string& text, size_t limit);
