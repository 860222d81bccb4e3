#include "orvek/OrvekTokenArena.h"

#include <new>

namespace {

// A CommonToken that lives in an arena block. Its class deallocation
// function is the one a delete through a Token pointer calls (Token's
// destructor is virtual), and it leaves the memory to the arena.
class ArenaToken final : public antlr4::CommonToken {
public:
    using antlr4::CommonToken::CommonToken;

    // The runtime's constructor with a source asks the lexer for its line and
    // column, through two dynamic casts a token; the factory has them at hand.
    ArenaToken(std::pair<antlr4::TokenSource*, antlr4::CharStream*> source, size_t type, size_t channel,
               size_t start, size_t stop, size_t line, size_t charPositionInLine)
        : antlr4::CommonToken(type) {
        _source = source;
        _channel = channel;
        _start = start;
        _stop = stop;
        _line = line;
        _charPositionInLine = charPositionInLine;
    }

    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}
    static void operator delete(void*) noexcept {}
};

}  // namespace

OrvekTokenArena::OrvekTokenArena() = default;

OrvekTokenArena::~OrvekTokenArena() = default;

static_assert(alignof(ArenaToken) <= OrvekArena::kAlignment);

void* OrvekTokenArena::Place() {
    ++made_;
    return memory_.Allocate(sizeof(ArenaToken));
}

std::unique_ptr<antlr4::CommonToken> OrvekTokenArena::create(
    std::pair<antlr4::TokenSource*, antlr4::CharStream*> source, size_t type, const std::string& text,
    size_t channel, size_t start, size_t stop, size_t line, size_t charPositionInLine) {
    // As the runtime's default factory does without copying text: a token's
    // text is read from the input when asked for, unless the lexer set one.
    std::unique_ptr<antlr4::CommonToken> token(
        new (Place()) ArenaToken(source, type, channel, start, stop, line, charPositionInLine));
    if (!text.empty()) token->setText(text);
    return token;
}

std::unique_ptr<antlr4::CommonToken> OrvekTokenArena::create(size_t type, const std::string& text) {
    return std::unique_ptr<antlr4::CommonToken>(new (Place()) ArenaToken(type, text));
}

void OrvekTokenArena::Reset() {
    memory_.Reset();
    made_ = 0;
}
