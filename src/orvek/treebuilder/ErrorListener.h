#pragma once
// Syntax errors of one parse: remembers that one happened, logs a report with
// the offending source line and a marker under the column (at error level, so
// a script that fails to compile does not go unnoticed), and records a
// diagnostic in the compile context.
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include <antlr4-runtime.h>

class OrvekCompileContext;

class ErrorListener : public antlr4::BaseErrorListener {
public:
    // Takes the source text over (the caller's string is left empty).
    ErrorListener(std::string& sourceText, OrvekCompileContext* context);

    void syntaxError(antlr4::Recognizer* recognizer, antlr4::Token* offendingSymbol, size_t line,
                     size_t charPositionInLine, const std::string& msg, std::exception_ptr e) override;

    OrvekCompileContext* checker;
    bool hasError = false;
    std::string source;
    int32_t firstErrorLine = 0;
    std::vector<int32_t> lineEnds;
    // The last report built ("line N: msg:\nsource line\nmarker"), empty when
    // the line lay outside the text or the log level let no error through.
    std::string lastReport;
};
