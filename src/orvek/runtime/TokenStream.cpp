/*
 * Lexes a whole source into a vector of tokens and then serves that vector to a parser as a
 * stream. LexAll fills the vector and ReleaseTokenVector frees it, while TTokenStream only borrows
 * it, so the vector must outlive the streams that read it. The stream's one changing state is the
 * index p_, moved by consume and seek, which skip tokens off the default channel. Lookahead and
 * the hidden-token queries walk the vector from an index, and the text queries join token texts
 * between two inclusive indexes.
 */
#include "orvek/runtime/TokenStream.h"

#include <algorithm>
#include <memory>

namespace orvekrt {

TokenVector* LexAll(antlr4::TokenSource& lexer) {
    auto tokens = std::make_unique<TokenVector>();
    for (;;) {
        std::unique_ptr<antlr4::Token> token = lexer.nextToken();
        if (auto* writable = dynamic_cast<antlr4::WritableToken*>(token.get())) {
            // The size before the push is the position this token is about to take; getText with
            // two tokens turns these indexes back into a range.
            writable->setTokenIndex(tokens->size());
            // The tokens outlive the input they were read from: each keeps its
            // text instead of reading it back from there.
            writable->setText(token->getText());
        }
        // Read before release() below, which leaves the pointer null.
        const bool atEnd = token->getType() == antlr4::Token::EOF;
        tokens->push_back(token.release());
        if (atEnd) break;
    }
    return tokens.release();
}

void ReleaseTokenVector(const TokenVector* tokens) {
    if (!tokens) return;
    for (antlr4::Token* token : *tokens) delete token;
    delete tokens;
}

TTokenStream::TTokenStream(antlr4::TokenSource* source, const TokenVector* tokens, size_t p)
    : source_(source),
      tokens_(tokens),
      p_(p) {}

// Only channel 1 is skipped here, so a first token on some other channel stays current, whereas
// seek(0) would pass over it. The bound on p_ + 1 stops at the last token and leaves p_ at 0 for
// an empty vector.
TTokenStream::TTokenStream(antlr4::TokenSource* source, const TokenVector* tokens) : TTokenStream(source, tokens, 0) {
    while (p_ + 1 < tokens_->size() && (*tokens_)[p_]->getChannel() == kHiddenChannel) ++p_;
}

size_t TTokenStream::NextOnChannel(size_t i, size_t channel) const {
    if (i >= tokens_->size()) return tokens_->size() - 1;
    for (;; ++i) {
        const antlr4::Token* token = (*tokens_)[i];
        // EOF ends the search whatever its channel, so a query past the last token of a channel
        // still ends on an index.
        if (token->getChannel() == channel || token->getType() == antlr4::Token::EOF) return i;
        // The vector always ends with EOF; a vector without one stops at its end.
        if (i + 1 >= tokens_->size()) return i;
    }
}

ssize_t TTokenStream::PreviousOnChannel(size_t i, size_t channel) const {
    if (i >= tokens_->size()) return static_cast<ssize_t>(tokens_->size()) - 1;
    for (;; --i) {
        const antlr4::Token* token = (*tokens_)[i];
        if (token->getType() == antlr4::Token::EOF || token->getChannel() == channel) return static_cast<ssize_t>(i);
        // Nothing on the channel before: -1, so that a hidden token at the
        // very start is neither taken for one on the channel nor left out.
        if (i == 0) return -1;
    }
}

std::vector<antlr4::Token*> TTokenStream::FilterForChannel(size_t from, size_t to, ssize_t channel) const {
    std::vector<antlr4::Token*> out;
    to = std::min(to, tokens_->size() - 1);
    for (size_t i = from; i <= to; ++i) {
        antlr4::Token* token = (*tokens_)[i];
        const bool hidden = token->getChannel() != kDefaultChannel;
        if (channel == kAnyHiddenChannel ? hidden : token->getChannel() == static_cast<size_t>(channel))
            out.push_back(token);
    }
    return out;
}

void TTokenStream::consume() {
    // On the last token the stream moves no further: an EOF there throws, and another token stays
    // current, since NextOnChannel answers the last index for a position past the end.
    if (p_ + 1 >= tokens_->size() && LA(1) == antlr4::Token::EOF)
        throw antlr4::IllegalStateException("cannot consume EOF");
    p_ = NextOnChannel(p_ + 1, kDefaultChannel);
}

size_t TTokenStream::LA(ssize_t i) {
    // LT(0) and a step back past the start name no token.
    antlr4::Token* token = LT(i);
    return token ? token->getType() : antlr4::Token::INVALID_TYPE;
}

// Landing on a hidden token moves on to the next one on the default channel, so index() can
// afterwards be greater than i.
void TTokenStream::seek(size_t i) { p_ = NextOnChannel(i, kDefaultChannel); }

antlr4::Token* TTokenStream::LT(ssize_t k) {
    if (k == 0 || tokens_->empty()) return nullptr;
    if (k < 0) return LB(static_cast<size_t>(-k));
    // LT(1) is the token at p_ itself. For the tokens A, hidden, B, EOF and p_ 0, LT(2) steps to
    // 1, passes the hidden token and gives B; LT(3) and LT(4) both give EOF.
    size_t i = std::min(p_, tokens_->size() - 1);
    for (ssize_t n = 1; n < k; ++n) {
        i = std::min(i + 1, tokens_->size() - 1);
        while (i + 1 < tokens_->size() && (*tokens_)[i]->getChannel() != kDefaultChannel &&
               (*tokens_)[i]->getType() != antlr4::Token::EOF)
            ++i;
    }
    return (*tokens_)[i];
}

antlr4::Token* TTokenStream::LB(size_t k) {
    if (k == 0 || k > p_) return nullptr;
    ssize_t i = static_cast<ssize_t>(p_);
    for (size_t n = 0; n < k && i >= 0; ++n) {
        --i;
        // Back over hidden tokens; none left on the default channel is -1.
        while (i >= 0 && (*tokens_)[static_cast<size_t>(i)]->getChannel() != kDefaultChannel &&
               (*tokens_)[static_cast<size_t>(i)]->getType() != antlr4::Token::EOF)
            --i;
    }
    return i < 0 ? nullptr : (*tokens_)[static_cast<size_t>(i)];
}

antlr4::Token* TTokenStream::get(size_t i) const { return tokens_->at(i); }

// The range includes stop but leaves EOF out, which is why getText has no text of EOF in its
// result.
std::vector<antlr4::Token*> TTokenStream::get(size_t start, size_t stop) const {
    std::vector<antlr4::Token*> out;
    if (tokens_->empty()) return out;
    stop = std::min(stop, tokens_->size() - 1);
    for (size_t i = start; i <= stop; ++i) {
        antlr4::Token* token = (*tokens_)[i];
        if (token->getType() == antlr4::Token::EOF) break;
        out.push_back(token);
    }
    return out;
}

std::string TTokenStream::getText(antlr4::Token* start, antlr4::Token* stop) {
    if (!start || !stop) return std::string();
    return getText(antlr4::misc::Interval(start->getTokenIndex(), stop->getTokenIndex()));
}

std::string TTokenStream::getText(antlr4::RuleContext* context) { return getText(context->getSourceInterval()); }

std::string TTokenStream::getText() {
    if (tokens_->empty()) return std::string();
    return getText(antlr4::misc::Interval(size_t(0), tokens_->size() - 1));
}

std::string TTokenStream::getText(const antlr4::misc::Interval& interval) {
    // Checked while still signed: cast to size_t, a negative bound would become a huge index.
    if (interval.a < 0 || interval.b < 0) return std::string();
    std::string text;
    for (antlr4::Token* token : get(static_cast<size_t>(interval.a), static_cast<size_t>(interval.b)))
        text += token->getText();
    return text;
}

std::vector<antlr4::Token*> TTokenStream::getTokens(size_t start, size_t stop, size_t type) const {
    return getTokens(start, stop, std::vector<size_t>{type});
}

std::vector<antlr4::Token*> TTokenStream::getTokens(size_t start, size_t stop, const std::vector<size_t>& types) const {
    std::vector<antlr4::Token*> out;
    if (tokens_->empty()) return out;
    // Ranges reaching past the vector end at its last token.
    stop = std::min(stop, tokens_->size() - 1);
    for (size_t i = start; i <= stop; ++i) {
        antlr4::Token* token = (*tokens_)[i];
        // An empty list of types accepts each token, which getTokens(start, stop) relies on.
        // Unlike the get over a range, this keeps EOF.
        if (types.empty() || std::find(types.begin(), types.end(), token->getType()) != types.end())
            out.push_back(token);
    }
    return out;
}

std::vector<antlr4::Token*> TTokenStream::getTokens(size_t start, size_t stop) const {
    return getTokens(start, stop, std::vector<size_t>{});
}

std::vector<antlr4::Token*> TTokenStream::getHiddenTokensToRight(size_t i) {
    return getHiddenTokensToRight(i, kAnyHiddenChannel);
}

std::vector<antlr4::Token*> TTokenStream::getHiddenTokensToRight(size_t i, ssize_t channel) {
    // For the tokens A, hidden, hidden, B and i 0, n is 3. The filter's range includes B, but
    // kAnyHiddenChannel drops it again, leaving the tokens 1 and 2.
    const size_t n = NextOnChannel(i + 1, kDefaultChannel);
    return FilterForChannel(i + 1, n, channel);
}

std::vector<antlr4::Token*> TTokenStream::getHiddenTokensToLeft(size_t i) {
    return getHiddenTokensToLeft(i, kAnyHiddenChannel);
}

std::vector<antlr4::Token*> TTokenStream::getHiddenTokensToLeft(size_t i, ssize_t channel) {
    if (i == 0 || i >= tokens_->size() + 1) return {};
    const ssize_t q = PreviousOnChannel(i - 1, kDefaultChannel);
    // The direct neighbour is on the default channel or is EOF, so nothing hidden lies between.
    // With q at -1 the filter below starts from index 0.
    if (q == static_cast<ssize_t>(i) - 1) return {};
    return FilterForChannel(static_cast<size_t>(q + 1), i - 1, channel);
}

}  // namespace orvekrt
