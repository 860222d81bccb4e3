#include "orvek/OrvekParse.h"

#include "orvek/OrvekArena.h"
#include "orvek/OrvekInputStream.h"
#include "orvek/OrvekRuleContext.h"
#include "orvek/OrvekTokenArena.h"
#include "orvek/OrvekTokenStream.h"

#include <cstdint>
#include <exception>
#include <utility>

#include "base/Format.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "orvek/generated/OrvekLexer.h"
#include "orvek/generated/OrvekParser.h"

class OrvekParse::ErrorCollector : public antlr4::BaseErrorListener {
public:
    ErrorCollector(OrvekParse& owner, OrvekSyntaxError::EKind kind) : owner_(owner), kind_(kind) {}

    void syntaxError(antlr4::Recognizer*, antlr4::Token* offending, size_t line, size_t column,
                     const std::string& message, std::exception_ptr) override {
        const long long index = offending ? static_cast<long long>(offending->getTokenIndex()) : -1;
        owner_.errors_.push_back({kind_, line, column, message, index});
        if (kind_ == OrvekSyntaxError::EKind::Lexer)
            ++owner_.lexerErrors_;
        else
            ++owner_.parserErrors_;
    }

private:
    OrvekParse& owner_;
    OrvekSyntaxError::EKind kind_;
};

namespace {

// True when a token of this type ends an operand, so that a following '-',
// '!' or range operator is binary or postfix rather than a prefix operator.
bool EndsOperand(size_t type) {
    switch (type) {
    case OrvekLexer::NAME:
    case OrvekLexer::INT:
    case OrvekLexer::HEX:
    case OrvekLexer::FLOAT:
    case OrvekLexer::HEX_FLOAT:
    case OrvekLexer::REGEX:
    case OrvekLexer::ONECHAR_STRING:
    case OrvekLexer::DOUBLE_QUOTE_INSIDE:
    case OrvekLexer::T52:  // 'null'
    case OrvekLexer::T53:  // 'false'
    case OrvekLexer::T54:  // 'true'
    case OrvekLexer::TDEFAULT:
    case OrvekLexer::TARR:  // '[]'
    case OrvekLexer::T39:   // ']'
    case OrvekLexer::EXP_CLOSE:
    case OrvekLexer::BLOCK_CLOSE:
    case OrvekLexer::T24:  // '--'
    case OrvekLexer::T26:  // '++'
        return true;
    default: return false;
    }
}

bool IsPrefixOperator(size_t type) {
    switch (type) {
    case OrvekLexer::T1:   // '~'
    case OrvekLexer::T23:  // '-'
    case OrvekLexer::T28:  // '!'
    case OrvekLexer::T29:  // '#'
    case OrvekLexer::TRANGE:
    case OrvekLexer::TRANGEL:
    case OrvekLexer::TRANGER: return true;
    default: return false;
    }
}

// Binary and postfix operators other than '<' and '>': in a valid text
// neither a type argument list nor a prefix operator's operand goes on
// across one of them.
bool IsInfixOperator(size_t type) {
    switch (type) {
    case OrvekLexer::T0:   // '^'
    case OrvekLexer::T2:   // '%'
    case OrvekLexer::T4:   // '&'
    case OrvekLexer::T5:   // '|'
    case OrvekLexer::T7:   // '<<'
    case OrvekLexer::T11:  // '||'
    case OrvekLexer::T12:  // '&&'
    case OrvekLexer::T13:  // '??'
    case OrvekLexer::T15:  // '!='
    case OrvekLexer::T16:  // '=='
    case OrvekLexer::T18:  // '<='
    case OrvekLexer::T19:  // '>='
    case OrvekLexer::T22:  // '/'
    case OrvekLexer::T23:  // '-'
    case OrvekLexer::T25:  // '+'
    case OrvekLexer::T27:  // '*'
    case OrvekLexer::T34:  // '='
    case OrvekLexer::T42:  // 'is'
    case OrvekLexer::TAS:
    case OrvekLexer::TRANGE:
    case OrvekLexer::TRANGEL:
    case OrvekLexer::TRANGER: return true;
    default: return false;
    }
}

}  // namespace

OrvekParse::OrvekParse(OrvekParseOptions options) : options_(options) {}

OrvekParse::~OrvekParse() { Reset(); }

void OrvekParse::Reset() {
    tree_ = nullptr;
    parser_.reset();
    tokens_.reset();
    lexer_.reset();
    input_.reset();
    // Every token and rule context is gone with the parser, the token stream
    // and the lexer.
    if (tokenArena_) tokenArena_->Reset();
    if (contextArena_) contextArena_->Reset();
    errors_.clear();
    lexerErrors_ = 0;
    parserErrors_ = 0;
    parsed_ = false;
    refused_ = false;
    usedFullContext_ = false;
}

void OrvekParse::Refuse(size_t line, size_t column, std::string message) {
    refused_ = true;
    errors_.push_back({OrvekSyntaxError::EKind::Refused, line, column, std::move(message)});
    LogError(errors_.back());
}

void OrvekParse::LogError(const OrvekSyntaxError& error) const {
    if (LogLevel < 0) return;
    const wchar_t* what = error.kind == OrvekSyntaxError::EKind::Refused ? L"refused"
                          : error.kind == OrvekSyntaxError::EKind::Lexer ? L"lexer error"
                                                                         : L"syntax error";
    const std::wstring line = Format(L"OrvekParse::Parse: '%s' line %d, column %d: %s: %s", sourceName_.c_str(),
                                     static_cast<int32_t>(error.line), static_cast<int32_t>(error.column), what,
                                     UTF8StringToWide(error.message).c_str());
    LogMessage(0, L"%s", line.c_str());
}

void OrvekParse::LogErrors() const {
    for (const OrvekSyntaxError& error : errors_) LogError(error);
}

bool OrvekParse::CheckEncoding(std::string_view text) {
    // The runtime converts the text to code points and throws on bytes that are
    // not UTF-8; encoded surrogates it would pass on as characters. Both are
    // refused here with their position.
    const char* begin = text.data();
    const char* end = begin + text.size();
    const char* p = begin;
    size_t line = 1;
    size_t column = 0;
    while (p < end) {
        const char* start = p;
        unsigned char lead = static_cast<unsigned char>(*p++);
        if (lead == '\n') {
            ++line;
            column = 0;
            continue;
        }
        if (lead >= 0x80) {
            unsigned value = DecodeUTF8Char(lead, &p, end);
            if (value == kUTF8Invalid || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
                Refuse(line, column, "text is not valid UTF-8 at byte offset " + std::to_string(start - begin));
                return false;
            }
        }
        ++column;
    }
    return true;
}

namespace {

// The first token at which the parser would recurse deeper than the bound; null
// when none does. get(i) gives the i-th of count tokens.
template <class TGet> antlr4::Token* FirstTooDeep(size_t count, TGet get, size_t maxNesting) {
    // An upper bound of how deep the parser and its look-ahead will recurse,
    // taken from the tokens. Each open bracket, string or interpolation is one
    // level. Within a level the expression in progress recurses further:
    //  - for each '?' until its ':', and for each '=>' until the expression
    //    ends at a ',' or ';' (a closure body runs that far);
    //  - for each prefix operator until its operand ends at an infix operator
    //    or a '?'; a '=>' after them keeps them, as the closure is their operand;
    //  - for each '<' until its '>', or until an infix operator shows it was a
    //    comparison. Only ';' ends these: a ',' may separate type arguments,
    //    which nest without brackets.
    struct Level {
        size_t questions = 0;  // '?' waiting for their ':'
        size_t arrows = 0;     // '=>' and the prefix operators before them
        size_t angles = 0;     // '<'
        size_t prefix = 0;     // prefix operators of the operand in progress
        size_t Sum() const { return questions + arrows + angles + prefix; }
    };
    std::vector<Level> levels(1);
    size_t depth = 0;
    size_t previous = 0;  // type of the previous default-channel token
    for (size_t index = 0; index < count; ++index) {
        antlr4::Token* token = get(index);
        const size_t type = token->getType();
        const bool afterOperand = EndsOperand(previous);
        Level& level = levels.back();
        switch (type) {
        case OrvekLexer::EXP_OPEN:
        case OrvekLexer::T38:  // '['
        case OrvekLexer::BLOCK_OPEN:
        case OrvekLexer::INTERPOLATED_REGULAR_WSTRING_START:
        case OrvekLexer::INTERPOLATED_VERBATIM_WSTRING_START:
        case OrvekLexer::INTERPOLATED_REGULAR_STRING_START:
        case OrvekLexer::INTERPOLATED_VERBATIM_STRING_START:
        case OrvekLexer::OPEN_BRACE_INSIDE:
            levels.emplace_back();
            ++depth;
            break;
        case OrvekLexer::EXP_CLOSE:
        case OrvekLexer::T39:  // ']'
        case OrvekLexer::BLOCK_CLOSE:
        case OrvekLexer::DOUBLE_QUOTE_INSIDE:
        case OrvekLexer::CLOSE_BRACE_INSIDE:
            if (levels.size() > 1) {
                depth -= 1 + level.Sum();
                levels.pop_back();
            }
            break;
        case OrvekLexer::T36:  // ','
            depth -= level.questions + level.arrows + level.prefix;
            level.questions = level.arrows = level.prefix = 0;
            break;
        case OrvekLexer::T3:  // ';'
            depth -= level.Sum();
            level = Level();
            break;
        case OrvekLexer::T17:  // '=>'
            level.arrows += level.prefix + 1;
            level.prefix = 0;
            ++depth;
            break;
        case OrvekLexer::T20:  // '<'
            ++level.angles;
            ++depth;
            break;
        case OrvekLexer::T21:  // '>'
            if (level.angles > 0) {
                --level.angles;
                --depth;
            }
            break;
        case OrvekLexer::T14:  // '?'
            depth -= level.prefix + level.angles;
            level.prefix = level.angles = 0;
            ++level.questions;
            ++depth;
            break;
        case OrvekLexer::T35:  // ':'
            if (level.questions > 0) {
                --level.questions;
                --depth;
            }
            break;
        default:
            if (IsPrefixOperator(type) && !afterOperand) {
                ++level.prefix;
                ++depth;
            } else if (afterOperand && IsInfixOperator(type)) {
                depth -= level.prefix + level.angles;
                level.prefix = level.angles = 0;
            }
            break;
        }
        if (depth > maxNesting) return token;
        if (token->getChannel() == antlr4::Token::DEFAULT_CHANNEL) previous = type;
    }
    return nullptr;
}

}  // namespace

antlr4::Token* FindTooDeepNesting(const std::vector<antlr4::Token*>& tokens, size_t maxNesting) {
    return FirstTooDeep(
        tokens.size(), [&](size_t i) { return tokens[i]; }, maxNesting);
}

std::string TooDeepNestingMessage(size_t maxNesting) {
    return "nesting deeper than " + std::to_string(maxNesting) + " levels; the text is not parsed";
}

bool OrvekParse::CheckNesting() {
    // By index: the runtime's token list is a copy.
    antlr4::Token* token = FirstTooDeep(
        tokens_->size(), [this](size_t i) { return tokens_->get(i); }, options_.maxNesting);
    if (!token) return true;
    Refuse(token->getLine(), token->getCharPositionInLine(), TooDeepNestingMessage(options_.maxNesting));
    return false;
}

std::unique_ptr<OrvekParser> OrvekParse::RunParser(antlr4::atn::PredictionMode mode, bool trial,
                                                   antlr4::ParserRuleContext*& tree) {
    tokens_->seek(0);
    OrvekContextArenaScope arenaScope(*contextArena_);
    auto parser = std::make_unique<OrvekParser>(tokens_.get());
    parser->UseCachedPrediction();
    parser->getInterpreter<antlr4::atn::ParserATNSimulator>()->setPredictionMode(mode);
    // A parse makes about two tree nodes a token, and one more context for
    // every labelled alternative it takes.
    parser->ReserveTreeNodes(3 * tokens_->size() + 16);
    // Errors are collected, not echoed: whether they stand is decided after
    // the last pass (see Parse).
    parser->removeErrorListeners();
    if (trial)
        parser->setErrorHandler(std::make_shared<antlr4::BailErrorStrategy>());
    else
        parser->addErrorListener(parserListener_.get());
    switch (options_.entry) {
    case EOrvekEntryRule::CompileUnit: tree = parser->compileUnit(); break;
    case EOrvekEntryRule::BlockEof: tree = parser->blockEof(); break;
    case EOrvekEntryRule::Block: tree = parser->block(); break;
    case EOrvekEntryRule::TypeEof: tree = parser->typeEof(); break;
    case EOrvekEntryRule::Types: tree = parser->types(); break;
    case EOrvekEntryRule::TypeList: tree = parser->typeList(); break;
    }
    return parser;
}

bool OrvekParse::Parse(const std::wstring& sourceName, std::string_view text) {
    Reset();
    sourceName_ = sourceName;
    if (!lexerListener_) {
        lexerListener_ = std::make_unique<ErrorCollector>(*this, OrvekSyntaxError::EKind::Lexer);
        parserListener_ = std::make_unique<ErrorCollector>(*this, OrvekSyntaxError::EKind::Parser);
        tokenArena_ = std::make_unique<OrvekTokenArena>();
        contextArena_ = std::make_unique<OrvekArena>();
    }

    if (!CheckEncoding(text)) return false;
    input_ = std::make_unique<OrvekInputStream>(text);

    lexer_ = std::make_unique<OrvekLexer>(input_.get());
    lexer_->setTokenFactory(tokenArena_.get());
    // Lexer errors drop characters silently ("café = 1;" would lex as
    // "caf = 1;"), so they are counted and fail the parse like syntax errors.
    if (!options_.consoleErrors) lexer_->removeErrorListeners();
    lexer_->addErrorListener(lexerListener_.get());
    tokens_ = std::make_unique<OrvekTokenStream>(lexer_.get(), text.size());
    tokens_->fill();

    if (!CheckNesting()) return false;

    const size_t errorsBefore = errors_.size();
    switch (options_.prediction) {
    case EOrvekPrediction::SllThenLl: {
        // First SLL with the bail strategy, which stops at the first error
        // and skips the default strategy's re-synchronising before every
        // loop and sub-rule, and nearly every text passes. It fails exactly
        // where an SLL parse with the default strategy reports an error, and
        // otherwise builds the same tree.
        antlr4::ParserRuleContext* tree = nullptr;
        try {
            parser_ = RunParser(antlr4::atn::PredictionMode::SLL, true, tree);
            tree_ = tree;
            break;
        } catch (const antlr4::ParseCancellationException&) {
        }
        // SLL ignores the calling context and so rejects a few valid texts.
        // Full LL settles whether the text is valid; if it is, its tree stands.
        try {
            parser_ = RunParser(antlr4::atn::PredictionMode::LL, true, tree);
            usedFullContext_ = true;
            tree_ = tree;
            break;
        } catch (const antlr4::ParseCancellationException&) {
        }
        // If not, the errors of an SLL parse with the default strategy
        // stand: they are the ones every SLL caller sees.
        parser_ = RunParser(antlr4::atn::PredictionMode::SLL, false, tree_);
        break;
    }
    case EOrvekPrediction::Sll: parser_ = RunParser(antlr4::atn::PredictionMode::SLL, false, tree_); break;
    case EOrvekPrediction::Ll: parser_ = RunParser(antlr4::atn::PredictionMode::LL, false, tree_); break;
    case EOrvekPrediction::LlExactAmbiguity:
        parser_ = RunParser(antlr4::atn::PredictionMode::LL_EXACT_AMBIG_DETECTION, false, tree_);
        break;
    }
    if (options_.consoleErrors) {
        for (size_t i = errorsBefore; i < errors_.size(); ++i)
            antlr4::ConsoleErrorListener::INSTANCE.syntaxError(parser_.get(), nullptr, errors_[i].line,
                                                               errors_[i].column, errors_[i].message, nullptr);
    }
    parsed_ = true;
    return Succeeded();
}
