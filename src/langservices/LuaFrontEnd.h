#pragma once
// One lexing and parsing run over a Lua 5.4 text: the tokens (hidden-channel
// ones included, numbered by their list position, the end-of-input token
// last), the parse tree of the rule `chunk` and the syntax errors.

// Standard headers before the runtime's: its common header undefines EOF.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <antlr4-runtime.h>

#include "langservices/generated/LuaLexer.h"
#include "langservices/generated/LuaParser.h"

// Longest message of a syntax error, in bytes; longer ones are cut.
inline constexpr size_t kMaxDiagnosticBytes = 300;

struct LuaSyntaxError {
    enum class EKind {
        Refused,  // the text was not parsed at all (nesting too deep)
        Lexer,    // characters no token matches; they are dropped
        Parser,
    };
    EKind kind;
    size_t line;    // from 1
    size_t column;  // from 0, in characters
    std::string message;
    // The list index of the token the parser stopped at; -1 for errors of
    // the lexer and for refused texts.
    int64_t token = -1;
};

// The runtime's input stream over a UTF-8 text. The runtime's own throws on
// bytes that are not UTF-8; this one puts U+FFFD in place of each invalid
// sequence (and of encoded surrogates), so any text lexes. Like the
// runtime's, it drops a leading byte order mark.
class LuaInputStream : public antlr4::ANTLRInputStream {
public:
    explicit LuaInputStream(std::string_view text);
};

struct LuaParseOptions {
    // Deepest nesting of brackets and blocks the parser is given; a deeper text
    // is refused before parsing (the parser's look-ahead would otherwise
    // recurse once per level). The stock compiler stops at 200 as well.
    size_t maxNesting = 200;
    // Deepest chain of rule calls while parsing (prefix operators and the
    // right-associative '..' and '^' nest without brackets); past it the
    // parse stops with an error instead of exhausting the stack.
    size_t maxRuleDepth = 1000;
    // Deepest parse tree handed on. Left-associative operators loop in the
    // parser but nest in the tree (a + b + c is ((a + b) + c)), so a long
    // chain of them makes a deep tree without deep parsing; every walk of the
    // tree recurses once per level.
    size_t maxTreeDepth = 2000;
    // The runtime's console listener echoes every error to stderr as well.
    bool consoleErrors = false;
};

class LuaFrontEnd {
public:
    explicit LuaFrontEnd(std::string_view text, LuaParseOptions options = {});
    ~LuaFrontEnd();
    LuaFrontEnd(const LuaFrontEnd&) = delete;
    LuaFrontEnd& operator=(const LuaFrontEnd&) = delete;

    // Every token in text order, white space excepted, then end of input.
    // Token texts are read from the input stream, which lives as long as this.
    const std::vector<antlr4::Token*>& Tokens() const { return tokens_; }

    // Parses from `chunk` (once; later calls return the same tree). Null when
    // the text was refused or the parse stopped at the depth limit.
    LuaParser::ChunkContext* Parse();

    const std::vector<LuaSyntaxError>& Errors() const { return errors_; }

private:
    class Listener;
    class GuardedParser;
    bool CheckNesting();
    bool CheckTreeDepth();

    LuaParseOptions options_;
    std::unique_ptr<LuaInputStream> input_;
    std::unique_ptr<LuaLexer> lexer_;
    std::unique_ptr<antlr4::ListTokenSource> source_;
    std::unique_ptr<antlr4::CommonTokenStream> stream_;
    std::unique_ptr<Listener> listener_;
    std::unique_ptr<GuardedParser> parser_;
    std::vector<antlr4::Token*> tokens_;
    std::vector<LuaSyntaxError> errors_;
    LuaParser::ChunkContext* tree_ = nullptr;
    bool parsed_ = false;
};
