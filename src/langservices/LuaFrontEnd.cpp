/*
 * Turns Lua text into tokens, a parse tree and an error list, refusing input that would drive
 * recursive code too deep. The constructor does all the lexing, so tokens and lexer errors exist
 * before Parse is called. Parse then applies three limits in turn: a bracket and block count over
 * the tokens, a rule depth check while parsing, and a walk over the finished tree. The listener
 * puts lexer and parser errors into one list, and each limit adds its own entry there when it is
 * passed.
 */
#include "langservices/LuaFrontEnd.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "base/ByteText.h"
#include "base/Utf8.h"

LuaInputStream::LuaInputStream(std::string_view text) {
    if (text.substr(0, 3) == "\xef\xbb\xbf") text.remove_prefix(3);
    _data.reserve(text.size());
    const char* cursor = text.data();
    const char* end = cursor + text.size();
    while (cursor < end) {
        const unsigned char lead = static_cast<unsigned char>(*cursor++);
        if (lead < 0x80) {
            _data.push_back(lead);
            continue;
        }
        // The decoder moves the cursor past the bytes it uses: C3 A9 becomes the single character
        // E9, so the runtime's indexes count characters and not bytes.
        unsigned value = DecodeUTF8Char(lead, &cursor, end);
        if (value == kUTF8Invalid || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) value = 0xFFFD;
        _data.push_back(static_cast<char32_t>(value));
    }
    // The characters went straight into the base class's buffer, so its read index is set to the
    // start here.
    p = 0;
}

class LuaFrontEnd::Listener : public antlr4::BaseErrorListener {
public:
    explicit Listener(std::vector<LuaSyntaxError>& errors) : errors_(errors) {}
    void syntaxError(antlr4::Recognizer* recognizer, antlr4::Token* offending, size_t line, size_t column,
                     const std::string& message, std::exception_ptr) override {
        const bool lexer = dynamic_cast<antlr4::Lexer*>(recognizer) != nullptr;
        const int64_t token = !lexer && offending ? int64_t(offending->getTokenIndex()) : -1;
        // The runtime quotes the offending text whole: an unclosed string of
        // 100 KB would make a message as long.
        errors_.push_back({lexer ? LuaSyntaxError::EKind::Lexer : LuaSyntaxError::EKind::Parser, line, column,
                           CutUTF8Text(message, kMaxDiagnosticBytes), token});
    }

private:
    std::vector<LuaSyntaxError>& errors_;
};

namespace {
// Not derived from the runtime's RecognitionException, which the generated rules catch in order to
// recover; this one passes through them up to Parse.
struct RuleDepthExceeded : std::exception {};
}  // namespace

// The generated parser with a bound on how deep its rule calls nest. The check
// throws before the rule is entered, so the rules being left on the way out
// still see a consistent context stack.
class LuaFrontEnd::GuardedParser : public LuaParser {
public:
    GuardedParser(antlr4::TokenStream* input, size_t maxDepth) : LuaParser(input), maxDepth_(maxDepth) {}
    void enterRule(antlr4::ParserRuleContext* localctx, size_t state, size_t ruleIndex) override {
        Check(localctx);
        LuaParser::enterRule(localctx, state, ruleIndex);
    }
    void enterRecursionRule(antlr4::ParserRuleContext* localctx, size_t state, size_t ruleIndex,
                            int precedence) override {
        Check(localctx);
        LuaParser::enterRecursionRule(localctx, state, ruleIndex, precedence);
    }

private:
    // Counts contexts from this one up to the root through the parent links, so the start rule has
    // depth 1 and, with a limit of 1000, the 1001st nested rule throws. The loop over
    // left-associative operators does not come through here, which is why CheckTreeDepth is needed
    // too.
    void Check(antlr4::ParserRuleContext* context) const {
        size_t depth = 0;
        for (antlr4::tree::ParseTree* node = context; node != nullptr; node = node->parent)
            if (++depth > maxDepth_) throw RuleDepthExceeded();
    }
    size_t maxDepth_;
};

// errors_ is declared after listener_ and is not yet constructed when the listener is made, so the
// listener's constructor may only keep the reference.
LuaFrontEnd::LuaFrontEnd(std::string_view text, LuaParseOptions options)
    : options_(options),
      listener_(std::make_unique<Listener>(errors_)) {
    input_ = std::make_unique<LuaInputStream>(text);
    lexer_ = std::make_unique<LuaLexer>(input_.get());
    // Removal has to come first, as it drops every listener, including the one added next.
    if (!options_.consoleErrors) lexer_->removeErrorListeners();
    lexer_->addErrorListener(listener_.get());
    // The lexer's own end-of-input token is kept: it carries the line where
    // the text ends, which the runtime's list source would not know.
    std::vector<std::unique_ptr<antlr4::Token>> lexed;
    do {
        lexed.push_back(lexer_->nextToken());
    } while (lexed.back()->getType() != antlr4::Token::EOF);
    source_ = std::make_unique<antlr4::ListTokenSource>(std::move(lexed));
    // The stream numbers each token by its list position and ends the list
    // with the end-of-input token.
    stream_ = std::make_unique<antlr4::CommonTokenStream>(source_.get());
    // Loads the whole list now, so that getTokens returns all of it. The pointers copied to
    // tokens_ stay owned by the stream.
    stream_->fill();
    tokens_ = stream_->getTokens();
}

LuaFrontEnd::~LuaFrontEnd() {
    // The tree belongs to the parser, the tokens to the stream; both go first.
    parser_.reset();
    stream_.reset();
    source_.reset();
    lexer_.reset();
}

// A while or for loop counts once, through its do, and an if counts once with all its branches:
// "while a do if b then c() elseif d then e() end end" has two block levels.
bool LuaFrontEnd::CheckNesting() {
    size_t depth = 0;
    for (antlr4::Token* token : tokens_) {
        switch (token->getType()) {
        case LuaLexer::T7:
        case LuaLexer::T9:
        case LuaLexer::T11:
        case LuaLexer::TFUNCTION:
        case LuaLexer::TDO:
        case LuaLexer::TIF:
        case LuaLexer::TREPEAT:
            if (++depth > options_.maxNesting) {
                errors_.push_back({LuaSyntaxError::EKind::Refused, token->getLine(), token->getCharPositionInLine(),
                                   "nesting deeper than " + std::to_string(options_.maxNesting) +
                                       " levels; the text was not parsed"});
                return false;
            }
            break;
        case LuaLexer::T8:
        case LuaLexer::T10:
        case LuaLexer::T12:
        case LuaLexer::TEND:
        case LuaLexer::TUNTIL:
            // A stray closer at depth 0 is ignored; decrementing would wrap the unsigned count to
            // a huge depth.
            if (depth > 0) --depth;
            break;
        default: break;
        }
    }
    return true;
}

bool LuaFrontEnd::CheckTreeDepth() {
    // An explicit list replaces recursion, since a tree too deep to recurse over is just what is
    // looked for. The root counts as 1, so with a limit of 2000 a node at depth 2001 refuses the
    // text.
    std::vector<std::pair<antlr4::tree::ParseTree*, size_t>> pending{{tree_, 1}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > options_.maxTreeDepth) {
            antlr4::Token* at = nullptr;
            if (auto* rule = dynamic_cast<antlr4::ParserRuleContext*>(node)) at = rule->getStart();
            errors_.push_back({LuaSyntaxError::EKind::Refused, at ? at->getLine() : 1,
                               at ? at->getCharPositionInLine() : 0,
                               "expression nested deeper than " + std::to_string(options_.maxTreeDepth) +
                                   " levels; the text was not parsed"});
            return false;
        }
        for (antlr4::tree::ParseTree* child : node->children) pending.push_back({child, depth + 1});
    }
    return true;
}

LuaParser::ChunkContext* LuaFrontEnd::Parse() {
    if (parsed_) return tree_;
    // Set before any work, so a refused text stays refused and its error is not added a second
    // time.
    parsed_ = true;
    if (!CheckNesting()) return nullptr;
    parser_ = std::make_unique<GuardedParser>(stream_.get(), options_.maxRuleDepth);
    // SLL prediction ignores the calling context, which makes it faster than full LL. No LL pass
    // follows, so the errors found in this mode stand.
    parser_->getInterpreter<antlr4::atn::ParserATNSimulator>()->setPredictionMode(antlr4::atn::PredictionMode::SLL);
    if (!options_.consoleErrors) parser_->removeErrorListeners();
    parser_->addErrorListener(listener_.get());
    try {
        tree_ = parser_->chunk();
        if (!CheckTreeDepth()) tree_ = nullptr;
    } catch (const RuleDepthExceeded&) {
        antlr4::Token* at = parser_->getCurrentToken();
        errors_.push_back({LuaSyntaxError::EKind::Refused, at->getLine(), at->getCharPositionInLine(),
                           "expression nested deeper than " + std::to_string(options_.maxRuleDepth) +
                               " rule levels; parsing stopped"});
        tree_ = nullptr;
    }
    // Lexer errors were all reported before the parse began: order by place.
    std::stable_sort(errors_.begin(), errors_.end(), [](const LuaSyntaxError& a, const LuaSyntaxError& b) {
        // Errors at the same place compare equal and keep the order in which they were reported.
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    return tree_;
}
