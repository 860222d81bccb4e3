#pragma once
// Small helpers on zero-terminated byte texts of the project format.
#include <cstdint>

// An optional leading '-', then every further byte c up to the terminating
// zero, digit or not, makes value = value * 10 + (c - '0') with 32-bit
// wraparound. An empty text and "-" give 0. Nothing is checked or reported.
int32_t ParseDecimalInt(const char* text);

// Every '\\' becomes '/', in place.
void ToForwardSlashes(char* text);
