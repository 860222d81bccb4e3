#pragma once
// The token stream the Orvek parser reads: the runtime's stream interface over
// a token vector that the driver lexed completely beforehand, so nothing is
// ever fetched while parsing and every lookahead is an index step. Tokens off
// the default channel are skipped the way the runtime's buffered streams skip
// them.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include <antlr4-runtime.h>

namespace orvekrt {

// The tokens of one source in order, hidden ones included, ending with the EOF
// token; each token's index is its position and it keeps its text when the
// input is gone. The vector owns its tokens (ReleaseTokenVector frees them).
using TokenVector = std::vector<antlr4::Token*>;

// Lexes the whole input: every token the lexer yields, numbered by position,
// the EOF token last. The caller owns the result.
TokenVector* LexAll(antlr4::TokenSource& lexer);
// Frees the tokens and the vector (null allowed).
void ReleaseTokenVector(const TokenVector* tokens);

class TTokenStream : public antlr4::TokenStream {
public:
    static constexpr size_t kDefaultChannel = 0;
    static constexpr size_t kHiddenChannel = 1;
    // Channel -1 of the hidden-token queries: every channel but the default one.
    static constexpr ssize_t kAnyHiddenChannel = -1;

    // The vector is not owned. p is the index of the current token.
    TTokenStream(antlr4::TokenSource* source, const TokenVector* tokens, size_t p);
    // Starts on the first token that is not on the hidden channel.
    TTokenStream(antlr4::TokenSource* source, const TokenVector* tokens);
    ~TTokenStream() override = default;

    void consume() override;
    size_t LA(ssize_t i) override;
    ssize_t mark() override { return 0; }
    void release(ssize_t) override {}
    size_t index() override { return p_; }
    void seek(size_t i) override;
    size_t size() override { return tokens_->size(); }
    std::string getSourceName() const override { return std::string(); }
    antlr4::Token* LT(ssize_t k) override;
    antlr4::Token* get(size_t i) const override;
    antlr4::TokenSource* getTokenSource() const override { return source_; }
    std::string getText(antlr4::Token* start, antlr4::Token* stop) override;
    std::string getText(antlr4::RuleContext* context) override;
    std::string getText() override;
    std::string getText(const antlr4::misc::Interval& interval) override;

    virtual void reset() { seek(0); }
    virtual std::vector<antlr4::Token*> get(size_t start, size_t stop) const;
    virtual antlr4::Token* LB(size_t k);
    virtual std::vector<antlr4::Token*> getTokens(size_t start, size_t stop, size_t type) const;
    virtual std::vector<antlr4::Token*> getTokens(size_t start, size_t stop, const std::vector<size_t>& types) const;
    virtual std::vector<antlr4::Token*> getTokens(size_t start, size_t stop) const;
    virtual std::vector<antlr4::Token*> getTokens() const { return *tokens_; }
    virtual std::vector<antlr4::Token*> getHiddenTokensToRight(size_t i);
    virtual std::vector<antlr4::Token*> getHiddenTokensToRight(size_t i, ssize_t channel);
    virtual std::vector<antlr4::Token*> getHiddenTokensToLeft(size_t i);
    virtual std::vector<antlr4::Token*> getHiddenTokensToLeft(size_t i, ssize_t channel);
    virtual void fill() {}

private:
    size_t NextOnChannel(size_t i, size_t channel) const;
    ssize_t PreviousOnChannel(size_t i, size_t channel) const;
    std::vector<antlr4::Token*> FilterForChannel(size_t from, size_t to, ssize_t channel) const;

    antlr4::TokenSource* source_;
    const TokenVector* tokens_;
    size_t p_;
};

}  // namespace orvekrt
