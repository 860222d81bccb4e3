#pragma once
#include <cstdint>

// Small text helpers shared by the data model and the project readers.

// An empty text and "-" give 0; otherwise an optional leading '-' is
// skipped and every further byte c up to the terminator, digit or not,
// makes value = value * 10 + (c - '0') with 32-bit wrap-around; the value is
// negated after a leading '-'. Null gives 0.
int32_t ParseDecimalInt(const char* text);
// Every '\\' becomes '/', in place.
void ToForwardSlashes(char* text);
