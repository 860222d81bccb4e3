#pragma once

// Standard headers first: the runtime's common header undefines EOF, and a
// later <cstdio> must not bring the macro back.
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <antlr4-runtime.h>

class OrvekTokenArena;

// The layer between the runtime lexer and the generated OrvekLexer. It
// remembers the last token produced on the default channel, which is all the
// grammar needs to tell a regular-expression literal from a division.
//
// It also replaces the runtime's lexer simulator. The runtime caches no DFA
// state that a predicate was evaluated for, so every string part (the
// predicates on verbatim strings sit at the start of the string mode) and
// every line after a division (the regular expression's predicate follows
// its body) was lexed by simulating the ATN. Here each predicate of the
// grammar has one value per DFA: the lexer keeps a DFA set for each value of
// what the predicates read (PredicateKey), and caches every state.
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

    // What every predicate of the grammar in the mode depends on, as a number
    // below kPredicateKeys. A predicate reading anything else must be added
    // here, or the cached DFA would apply its first value everywhere.
    size_t PredicateKey(size_t mode) const;
    static constexpr size_t kPredicateKeys = 2;

private:
    class Simulator;

    void InstallSimulator();

    // The token factory as an OrvekTokenArena, looked up again when the
    // factory changes; null when it is another.
    OrvekTokenArena* Arena();

    bool hasLastToken_ = false;
    antlr4::TokenFactory<antlr4::CommonToken>* seenFactory_ = nullptr;
    OrvekTokenArena* arena_ = nullptr;
    size_t lastTokenType_ = 0;
    // The generated lexer's own simulator once replaced; the generated
    // destructor deletes the current one.
    antlr4::atn::ATNSimulator* replaced_ = nullptr;
};
