#pragma once

// Standard headers before the runtime's: its common header undefines EOF.
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <antlr4-runtime.h>

#include "orvek/OrvekArena.h"

// A token factory that places the lexer's tokens in large blocks instead of
// one heap allocation each: a lexer makes a token for about every four
// characters, and allocating them one by one was most of the lexing time.
//
// The tokens are ordinary CommonTokens handed out in the runtime's
// unique_ptrs; deleting one runs its destructor and leaves the memory to the
// arena. So every token it made must be deleted (its token stream, lexer or
// error strategy gone) before the arena is destroyed or Reset.
class OrvekTokenArena : public antlr4::TokenFactory<antlr4::CommonToken> {
public:
    OrvekTokenArena();
    ~OrvekTokenArena() override;
    OrvekTokenArena(const OrvekTokenArena&) = delete;
    OrvekTokenArena& operator=(const OrvekTokenArena&) = delete;

    std::unique_ptr<antlr4::CommonToken> create(std::pair<antlr4::TokenSource*, antlr4::CharStream*> source,
                                                size_t type, const std::string& text, size_t channel, size_t start,
                                                size_t stop, size_t line, size_t charPositionInLine) override;
    std::unique_ptr<antlr4::CommonToken> create(size_t type, const std::string& text) override;

    // A token as the lexer makes one for the text between start and stop,
    // with no text of its own: the same values as a CommonToken from create
    // in little more than half the memory (a large text has a token every
    // few bytes, and the first parse of a process pays for every fresh page).
    std::unique_ptr<antlr4::Token> MakeToken(antlr4::TokenSource* source, antlr4::CharStream* input, size_t type,
                                             size_t channel, size_t start, size_t stop, size_t line,
                                             size_t charPositionInLine);

    // Makes all memory free for the next text, keeping it.
    void Reset();

    // Where a token made by MakeToken comes from; shared by the tokens of one
    // source and input, placed in the arena with them.
    struct Origin {
        antlr4::TokenSource* source;
        antlr4::CharStream* input;
    };

    size_t TokensMade() const { return made_; }

private:
    void* Place();

    OrvekArena memory_;
    size_t made_ = 0;
    const Origin* origin_ = nullptr;  // the last one placed
};
