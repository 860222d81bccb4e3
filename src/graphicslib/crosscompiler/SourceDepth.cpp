/*
 * Scans the text once, character by character, skipping blanks, directives and comments, and
 * counts operators and opening brackets since the last semicolon or brace. It stops at the first
 * statement whose count passes the limit. Newlines inside skipped text still advance the line
 * number, so the message names the right line.
 */
#include "graphicslib/crosscompiler/SourceDepth.h"

#include <cstring>

bool CheckShaderSourceDepth(const std::string& source, std::string& message) {
    int line = 1, statementLine = 1, count = 0;
    bool lineStart = true;
    for (size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '\n') {
            ++line;
            lineStart = true;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') continue;
        if (lineStart && c == '#') {
            // A directive runs to the end of its line, continued lines
            // included.
            while (i + 1 < source.size() && !(source[i + 1] == '\n' && source[i] != '\\')) {
                if (source[i] == '\\' && source[i + 1] == '\n') ++line;
                ++i;
            }
            continue;
        }
        lineStart = false;
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
            while (i + 1 < source.size() && source[i + 1] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
            for (i += 2; i < source.size() && !(source[i] == '*' && i + 1 < source.size() && source[i + 1] == '/'); ++i)
                if (source[i] == '\n') ++line;
            // i stands on the closing asterisk here; this step and the loop's own increment pass
            // the slash.
            ++i;
            continue;
        }
        if (c == ';' || c == '{' || c == '}') {
            count = 0;
            continue;
        }
        // Characters count, not tokens: a += b(c) adds three, for the plus, the equals sign and
        // the bracket.
        if (!std::strchr("+-*/%<>=!&|^~?([", c)) continue;
        if (count == 0) statementLine = line;
        if (++count > kMaxShaderStatementDepth) {
            message = "line " + std::to_string(statementLine) + ": a statement of more than " +
                      std::to_string(kMaxShaderStatementDepth) +
                      " operators and brackets, too deep to compile; split it into smaller ones";
            return false;
        }
    }
    return true;
}
