#pragma once

// Standard headers before the runtime's: its common header undefines EOF.
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <antlr4-runtime.h>

class OrvekLexer;
class OrvekParser;
class OrvekArena;
class OrvekTokenArena;

// The entry rules of the Orvek grammar that callers parse a text with.
enum class EOrvekEntryRule {
    CompileUnit,  // a whole source text
    BlockEof,     // statements only, to the end of the text
    Block,        // one statement block; tokens after it stay unread
    TypeEof,      // exactly one type
    Types,        // a comma-separated type list
    TypeList,     // a callable's signature: name, type arguments, parameter types
};

// How the parser predicts alternatives.
enum class EOrvekPrediction {
    // SLL first and, only when that reports an error, again with full LL. SLL
    // alone rejects a few valid sources (such as «x = a.m < b > c(1);»); for
    // texts that full LL rejects as well, the SLL errors are reported.
    SllThenLl,
    Sll,
    Ll,
    LlExactAmbiguity,
};

struct OrvekSyntaxError {
    enum class EKind {
        Refused,  // the text was not lexed or parsed at all (encoding, nesting)
        Lexer,    // characters no token matches; they are dropped from the tokens
        Parser,
    };
    EKind kind;
    size_t line;          // 1-based
    size_t column;        // 0-based, in characters
    std::string message;  // UTF-8
    // Index of the offending token in the token stream; -1 when none.
    long long tokenIndex = -1;
};

struct OrvekParseOptions {
    EOrvekEntryRule entry = EOrvekEntryRule::CompileUnit;
    EOrvekPrediction prediction = EOrvekPrediction::SllThenLl;
    // The runtime's console listener echoes every error to stderr as well.
    bool consoleErrors = true;
    // Deepest nesting of brackets, strings, interpolations and unbracketed
    // chains (prefix operators, closures, conditionals) accepted; deeper texts
    // are refused before parsing instead of exhausting the stack.
    size_t maxNesting = 256;
};

// The first token at which parsing these tokens (every token of a text, in
// order) would nest deeper than maxNesting levels (see
// OrvekParseOptions::maxNesting); null when none does.
antlr4::Token* FindTooDeepNesting(const std::vector<antlr4::Token*>& tokens, size_t maxNesting);
// The refusal's message.
std::string TooDeepNestingMessage(size_t maxNesting);

// Parses one Orvek text. Owns everything the parse needs and everything the
// parse tree points into: the input stream, the lexer, the token stream and
// the parser, which owns the tree. They are destroyed together, parser first,
// so the tree and its tokens stay valid exactly as long as this object.
class OrvekParse {
public:
    explicit OrvekParse(OrvekParseOptions options = {});
    ~OrvekParse();
    OrvekParse(const OrvekParse&) = delete;
    OrvekParse& operator=(const OrvekParse&) = delete;

    // Parses UTF-8 text with the entry rule of the options; the source name is
    // used in messages only. Returns true when the text was lexed and parsed
    // without any error. A previous parse and its tree are discarded.
    bool Parse(const std::wstring& sourceName, std::string_view text);

    bool Succeeded() const { return parsed_ && errors_.empty(); }
    // True when the text was refused before lexing or parsing.
    bool Refused() const { return refused_; }
    // The root context of the entry rule; null when nothing was parsed. Trees
    // with errors are returned as far as the parser built them.
    antlr4::ParserRuleContext* Tree() const { return tree_; }
    template <class TContext> TContext* TreeAs() const { return dynamic_cast<TContext*>(tree_); }

    // In source order within each kind; lexer errors come before parser errors.
    const std::vector<OrvekSyntaxError>& Errors() const { return errors_; }
    size_t LexerErrorCount() const { return lexerErrors_; }
    size_t SyntaxErrorCount() const { return parserErrors_; }
    // True when SLL prediction failed and the text was parsed again with full LL.
    bool UsedFullContext() const { return usedFullContext_; }

    const std::wstring& SourceName() const { return sourceName_; }
    OrvekLexer* Lexer() const { return lexer_.get(); }
    antlr4::CommonTokenStream* Tokens() const { return tokens_.get(); }
    OrvekParser* Parser() const { return parser_.get(); }

    // Logs every recorded error as an error line naming the source. Parse logs
    // refusals itself; lexer and syntax errors are left to the caller, which
    // knows whether it reports them (a language service may not).
    void LogErrors() const;

private:
    class ErrorCollector;

    void Reset();
    bool CheckEncoding(std::string_view text);
    bool CheckNesting();
    std::unique_ptr<OrvekParser> RunParser(antlr4::atn::PredictionMode mode, bool trial,
                                           antlr4::ParserRuleContext*& tree);
    void Refuse(size_t line, size_t column, std::string message);
    void LogError(const OrvekSyntaxError& error) const;

    OrvekParseOptions options_;
    std::wstring sourceName_;
    std::vector<OrvekSyntaxError> errors_;
    size_t lexerErrors_ = 0;
    size_t parserErrors_ = 0;
    bool parsed_ = false;
    bool refused_ = false;
    bool usedFullContext_ = false;

    // Members are destroyed in reverse order: the parser (with the tree) first,
    // then the tokens, the lexer and the input; the listeners and the arenas
    // holding the tokens and the tree's rule contexts outlive them all. The
    // arenas are kept from one parse to the next.
    std::unique_ptr<ErrorCollector> lexerListener_;
    std::unique_ptr<ErrorCollector> parserListener_;
    std::unique_ptr<OrvekTokenArena> tokenArena_;
    std::unique_ptr<OrvekArena> contextArena_;
    std::unique_ptr<antlr4::ANTLRInputStream> input_;
    std::unique_ptr<OrvekLexer> lexer_;
    std::unique_ptr<antlr4::CommonTokenStream> tokens_;
    std::unique_ptr<OrvekParser> parser_;
    antlr4::ParserRuleContext* tree_ = nullptr;
};
