#include "orvek/OrvekBaseLexer.h"

#include "orvek/generated/OrvekLexer.h"

OrvekBaseLexer::OrvekBaseLexer(antlr4::CharStream* input) : antlr4::Lexer(input) {}

OrvekBaseLexer::~OrvekBaseLexer() = default;

std::unique_ptr<antlr4::Token> OrvekBaseLexer::nextToken() {
    std::unique_ptr<antlr4::Token> token = antlr4::Lexer::nextToken();
    if (token && token->getChannel() == antlr4::Token::DEFAULT_CHANNEL) {
        hasLastToken_ = true;
        lastTokenType_ = token->getType();
    }
    return token;
}

bool OrvekBaseLexer::regexAllowed() const {
    if (!hasLastToken_) return true;
    // After the end of an operand a '/' divides. ']' is deliberately not in the
    // list: «a[1] / 2 / 3» lexes «/ 2 /» as one regular expression.
    switch (lastTokenType_) {
    case OrvekLexer::T24:  // '--'
    case OrvekLexer::T26:  // '++'
    case OrvekLexer::T52:  // 'null'
    case OrvekLexer::T53:  // 'false'
    case OrvekLexer::T54:  // 'true'
    case OrvekLexer::EXP_CLOSE:
    case OrvekLexer::BLOCK_CLOSE:
    case OrvekLexer::NAME:
    case OrvekLexer::INT:
    case OrvekLexer::HEX:
    case OrvekLexer::FLOAT:
    case OrvekLexer::HEX_FLOAT:
    case OrvekLexer::CLOSE_BRACE_INSIDE: return false;
    default: return true;
    }
}
