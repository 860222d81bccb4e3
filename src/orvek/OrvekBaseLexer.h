#pragma once

// Standard headers first: the runtime's common header undefines EOF, and a
// later <cstdio> must not bring the macro back.
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <antlr4-runtime.h>

// The layer between the runtime lexer and the generated OrvekLexer. It
// remembers the last token produced on the default channel, which is all the
// grammar needs to tell a regular-expression literal from a division.
class OrvekBaseLexer : public antlr4::Lexer {
public:
    explicit OrvekBaseLexer(antlr4::CharStream* input);
    ~OrvekBaseLexer() override;

    std::unique_ptr<antlr4::Token> nextToken() override;

    // True when a '/' at the current position may open a regular expression:
    // at the start of the text and after any token that cannot end an operand.
    bool regexAllowed() const;

    bool hasLastToken() const { return hasLastToken_; }
    size_t lastTokenType() const { return lastTokenType_; }

private:
    bool hasLastToken_ = false;
    size_t lastTokenType_ = 0;
};
