#pragma once
// A bound on how deeply one statement of a GLSL text nests, checked before
// the text reaches a compiler. The GLSL compilers (the driver's and glslang)
// walk an expression tree recursively, so a statement of some ten thousand
// operators overflows their stack and ends the program instead of failing.
#include <string>

// Operators and opening brackets that one statement may hold; a shader that
// a person writes stays far below, a compiler far above.
constexpr int kMaxShaderStatementDepth = 4096;

// Answers true when no statement of source holds more than
// kMaxShaderStatementDepth operators and opening brackets; otherwise false,
// with message telling the line of the first such statement. Comments and
// preprocessor lines do not count.
bool CheckShaderSourceDepth(const std::string& source, std::string& message);
