#include "orvek/OrvekTokenArena.h"

#include <cstdint>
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
    ArenaToken(std::pair<antlr4::TokenSource*, antlr4::CharStream*> source, size_t type, size_t channel, size_t start,
               size_t stop, size_t line, size_t charPositionInLine)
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

// A token of the lexed text, placed like ArenaToken. It keeps what a
// CommonToken keeps but the text, which it reads from the input like a
// CommonToken without text of its own; a text set later is kept apart.
class CompactToken final : public antlr4::WritableToken {
public:
    CompactToken(const OrvekTokenArena::Origin* origin, size_t type, size_t channel, size_t start, size_t stop,
                 size_t line, size_t charPositionInLine)
        : origin_(origin),
          type_(type),
          start_(start),
          stop_(stop),
          column_(charPositionInLine),
          line_(static_cast<uint32_t>(line)),
          channel_(static_cast<uint32_t>(channel)) {}
    ~CompactToken() override { delete text_; }

    std::string getText() const override {
        if (text_ && !text_->empty()) return *text_;
        antlr4::CharStream* input = origin_->input;
        if (!input) return std::string();
        const size_t size = input->size();
        if (start_ < size && stop_ < size) return input->getText(antlr4::misc::Interval(start_, stop_));
        return "<EOF>";
    }
    size_t getType() const override { return type_; }
    size_t getLine() const override { return line_; }
    size_t getCharPositionInLine() const override { return column_; }
    size_t getChannel() const override { return channel_; }
    size_t getTokenIndex() const override { return index_; }
    size_t getStartIndex() const override { return start_; }
    size_t getStopIndex() const override { return stop_; }
    antlr4::TokenSource* getTokenSource() const override { return origin_->source; }
    antlr4::CharStream* getInputStream() const override { return origin_->input; }
    // Exactly as a CommonToken with the same values shows itself.
    std::string toString() const override {
        antlr4::CommonToken same(const_cast<CompactToken*>(this));
        return same.toString();
    }

    void setText(const std::string& text) override {
        if (text_)
            *text_ = text;
        else
            text_ = new std::string(text);
    }
    void setType(size_t type) override { type_ = type; }
    void setLine(size_t line) override { line_ = static_cast<uint32_t>(line); }
    void setCharPositionInLine(size_t position) override { column_ = position; }
    void setChannel(size_t channel) override { channel_ = static_cast<uint32_t>(channel); }
    void setTokenIndex(size_t index) override { index_ = index; }

    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}
    static void operator delete(void*) noexcept {}

private:
    const OrvekTokenArena::Origin* origin_;
    std::string* text_ = nullptr;
    size_t type_;
    size_t start_;
    size_t stop_;
    size_t index_ = INVALID_INDEX;
    size_t column_;
    uint32_t line_;
    uint32_t channel_;
};

}  // namespace

OrvekTokenArena::OrvekTokenArena() = default;

OrvekTokenArena::~OrvekTokenArena() = default;

static_assert(alignof(ArenaToken) <= OrvekArena::kAlignment && alignof(CompactToken) <= OrvekArena::kAlignment &&
              alignof(OrvekTokenArena::Origin) <= OrvekArena::kAlignment);

void* OrvekTokenArena::Place() {
    ++made_;
    return memory_.Allocate(sizeof(ArenaToken));
}

std::unique_ptr<antlr4::CommonToken>
OrvekTokenArena::create(std::pair<antlr4::TokenSource*, antlr4::CharStream*> source, size_t type,
                        const std::string& text, size_t channel, size_t start, size_t stop, size_t line,
                        size_t charPositionInLine) {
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

std::unique_ptr<antlr4::Token> OrvekTokenArena::MakeToken(antlr4::TokenSource* source, antlr4::CharStream* input,
                                                          size_t type, size_t channel, size_t start, size_t stop,
                                                          size_t line, size_t charPositionInLine) {
    if (!origin_ || origin_->source != source || origin_->input != input) {
        void* place = memory_.Allocate(sizeof(Origin));
        origin_ = new (place) Origin{source, input};
    }
    ++made_;
    void* place = memory_.Allocate(sizeof(CompactToken));
    return std::unique_ptr<antlr4::Token>(
        new (place) CompactToken(origin_, type, channel, start, stop, line, charPositionInLine));
}

void OrvekTokenArena::Reset() {
    memory_.Reset();
    made_ = 0;
    origin_ = nullptr;
}
