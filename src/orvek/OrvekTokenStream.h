#pragma once

// Standard headers before the runtime's: its common header undefines EOF.
#include <cstddef>
#include <cstdio>

#include <antlr4-runtime.h>

// The runtime's token stream over a lexer whose tokens are WritableTokens
// (every token a runtime lexer makes through its token factory is one, and so
// is every token of OrvekTokenArena::MakeToken). It reserves
// room for the tokens of a text of the given size up front, instead of
// copying the token list at each regrowth, and numbers the tokens without the
// runtime's dynamic cast a token.
class OrvekTokenStream : public antlr4::CommonTokenStream {
public:
    OrvekTokenStream(antlr4::TokenSource* source, size_t textBytes);

protected:
    size_t fetch(size_t n) override;
};
