/*
 * Checks the Lua lexer and parser by building a LuaFrontEnd over a text and comparing what it
 * reports. Tokens and lexer errors can be read as soon as it is constructed, while the tree and
 * the parser's errors are read after Parse(). Parse() still returns a tree for a text with
 * ordinary syntax errors, and null when it refuses one that nests too deeply. Small cases sit in
 * tables; the last two tests run over installed Lua sources and compare error lines with luac5.4.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "langservices/LuaFrontEnd.h"
#include "langservices/LuaTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Symbolic names of every token but end of input, hidden ones included.
std::string TokenNames(const std::string& text) {
    LuaFrontEnd front(text);
    // The lexer is made only to reach its names and never reads input. The reference stays valid
    // after the temporary is gone, because generated ANTLR lexers keep their vocabulary in static
    // data.
    const antlr4::dfa::Vocabulary& vocabulary = LuaLexer(nullptr).getVocabulary();
    std::string names;
    for (antlr4::Token* token : front.Tokens()) {
        if (token->getType() == antlr4::Token::EOF) break;
        if (!names.empty()) names += ' ';
        names += vocabulary.getSymbolicName(token->getType());
    }
    return names;
}

// Separates lexer errors and refusals from the rest, since one front end gathers all kinds in a
// single list.
size_t ErrorsOfKind(const LuaFrontEnd& front, LuaSyntaxError::EKind kind) {
    return std::count_if(front.Errors().begin(), front.Errors().end(),
                         [kind](const LuaSyntaxError& e) { return e.kind == kind; });
}

}  // namespace

TEST(LuaLexer, TokensOfTheTrickyCases) {
    // Most rows follow from the longest match winning. "1..2" splits into "1." and ".2", two
    // floats and no concatenation. "5e" has no exponent digits, so it falls back to the integer 5
    // and the name e, and "0x" likewise to 0 and x. An unclosed "--[[" is no comment at all but
    // two minus signs and two brackets, followed by names.
    struct Case {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"", ""},
        {"end endx End", "TEND NAME NAME"},
        {"a..b ...", "NAME T5 NAME T4"},
        {"1..2", "FLOAT FLOAT"},
        {"5 5. .5 5e 5e-3", "INT FLOAT FLOAT INT NAME FLOAT"},
        {"0x 0x1F 0x1e 0x1p4 0x.8 0xA.8p-1", "INT NAME HEX HEX HEX_FLOAT HEX_FLOAT HEX_FLOAT"},
        {"a//b x~=y ~x <<=", "NAME T24 NAME NAME T15 NAME T31 NAME T28 TEQ"},
        {"local x <const> = 1", "TLOCAL NAME T17 NAME T18 TEQ INT"},
        {"-- c\nx", "LINE_COMMENT NAME"},
        {"x --", "NAME LINE_COMMENT"},
        {"--[[ a\nb ]] x", "COMMENT NAME"},
        {"--[==[ x ]] ]==]", "COMMENT"},
        {"--[ x\ny", "LINE_COMMENT NAME"},
        {"--[[ never closed", "T20 T20 T9 T9 NAME NAME"},
        {"[==[a]=]b]==] t[ [[x]] ]", "LONGSTRING NAME T9 LONGSTRING T10"},
        {"\"a\nb\" 'it''s'", "NORMALSTRING CHARSTRING CHARSTRING"},
        {"'a\\z   b' \"\\300\" \"\\u{7FF}\"", "CHARSTRING NORMALSTRING NORMALSTRING"},
        {"#!/usr/bin/lua\nx = #!y\n#t", "SHEBANG NAME TEQ SHEBANG T30 NAME"},
        {"a\fb", "NAME NAME"},
    };
    for (const Case& c : cases) EXPECT_EQ(TokenNames(c.text), c.tokens) << c.text;
}

TEST(LuaLexer, TokensAreNumberedAndEndWithEndOfInput) {
    LuaFrontEnd front("x = 1 -- note\nprint(x)");
    const auto& tokens = front.Tokens();
    // x, =, 1, the comment, print, (, x, ) and the end of input; blanks and line breaks yield no
    // token.
    ASSERT_EQ(tokens.size(), 9u);
    for (size_t i = 0; i + 1 < tokens.size(); ++i) EXPECT_EQ(tokens[i]->getTokenIndex(), i);
    // The comment keeps its place in the list and its index, but on the hidden channel the parser
    // does not see it.
    EXPECT_EQ(tokens[3]->getChannel(), antlr4::Token::HIDDEN_CHANNEL);
    EXPECT_EQ(tokens.back()->getType(), antlr4::Token::EOF);
    EXPECT_EQ(tokens[4]->getLine(), 2u);
}

// One error covers one failed match, which may be a single character or a long piece. An unclosed
// string takes the rest of the text with it as one error. In 'bad \q escape' y the first error
// ends at the q, so escape becomes a name, and the closing quote then opens a second string that
// never ends: two errors, and y is swallowed. The two-byte character in the last row counts once.
TEST(LuaLexer, UnmatchedCharactersAreDroppedWithOneErrorEach) {
    struct Case {
        const char* text;
        const char* tokens;
        size_t errors;
    } cases[] = {
        {"a $ b", "NAME NAME", 1},
        {"a @ ? ` \\ \v b", "NAME NAME", 5},
        {"x = \"never closed", "NAME TEQ", 1},
        {"x = 'bad \\q escape' y", "NAME TEQ NAME", 2},
        {"s = \"\\u{}\"", "NAME TEQ", 2},
        {"a \xc3\xa9 b", "NAME NAME", 1},
    };
    for (const Case& c : cases) {
        LuaFrontEnd front(c.text);
        // TokenNames builds its own front end over the same text, so the errors counted below come
        // from front alone.
        EXPECT_EQ(TokenNames(c.text), c.tokens) << c.text;
        EXPECT_EQ(ErrorsOfKind(front, LuaSyntaxError::EKind::Lexer), c.errors) << c.text;
    }
}

TEST(LuaLexer, InvalidUtf8IsRepairedNotThrown) {
    // The byte ff and the lone lead byte c3 each become one replacement character, and the quote
    // after c3 survives to close the string. The comment holds an encoded surrogate, which is also
    // invalid UTF-8. Eight tokens remain, the comment and end of input included.
    const std::string text = "s = 'a\xff\xc3' -- \xed\xa0\x80\nt = 1";
    ASSERT_NO_THROW({
        LuaFrontEnd front(text);
        ASSERT_EQ(front.Tokens().size(), 8u);
        EXPECT_EQ(front.Tokens()[2]->getText(), "'a\xef\xbf\xbd\xef\xbf\xbd'");
        EXPECT_NE(front.Parse(), nullptr);
        EXPECT_TRUE(front.Errors().empty());
    });
}

TEST(LuaParser, ShapesOfStatements) {
    struct Case {
        const char* text;
        // The grammar's statement alternatives each have their own context class, so the type
        // tells which one was chosen. Plain StatContext, as for "local 5", means that none was.
        const std::type_info& first;
        size_t statements;
        size_t errors;
    } cases[] = {
        {";", typeid(LuaParser::EColonContext), 1, 0},
        {"::top:: goto top", typeid(LuaParser::ELabelContext), 2, 0},
        {"(f)(x)", typeid(LuaParser::EFunccallContext), 1, 0},
        {"(f).g(x)", typeid(LuaParser::EAssignOrCallContext), 1, 0},
        {"a = b\n(f)(x)", typeid(LuaParser::EAssignOrCallContext), 1, 0},
        {"obj:m(1) f{1} f 'text'", typeid(LuaParser::EAssignOrCallContext), 3, 0},
        {"local function f() end", typeid(LuaParser::EDefLocalFuncContext), 1, 0},
        {"for i = 1, 10, 2 do end", typeid(LuaParser::EForContext), 1, 0},
        {"for k, v in pairs(t) do end", typeid(LuaParser::EForInContext), 1, 0},
        {"local 5", typeid(LuaParser::StatContext), 2, 1},
        {"x y", typeid(LuaParser::EAssignOrCallContext), 2, 2},
    };
    for (const Case& c : cases) {
        LuaFrontEnd front(c.text);
        LuaParser::ChunkContext* chunk = front.Parse();
        ASSERT_NE(chunk, nullptr);
        auto stats = chunk->block()->stat();
        // The count is asserted first, because the next check dereferences the first statement. A
        // line break does not end a statement: "a = b\n(f)(x)" is one assignment that calls b.
        ASSERT_EQ(stats.size(), c.statements) << c.text;
        // Dereferencing the pointer makes typeid report the dynamic class and not the declared
        // StatContext.
        EXPECT_EQ(typeid(*stats[0]), c.first) << c.text;
        EXPECT_EQ(front.Errors().size(), c.errors) << c.text;
    }
    LuaFrontEnd local("local x <const>, y <close> = 1, 2");
    auto* stat = dynamic_cast<LuaParser::EDefLocalVarContext*>(local.Parse()->block()->stat(0));
    ASSERT_NE(stat, nullptr);
    EXPECT_EQ(stat->attnamelist()->attrib().size(), 2u);
    EXPECT_EQ(stat->explist()->exp().size(), 2u);
    LuaFrontEnd late("return 1 x = 2");
    late.Parse();
    ASSERT_EQ(late.Errors().size(), 1u);
    // Columns count from 0: "return 1 " is nine characters, so the x lies at column 9. Nothing may
    // follow a return in its block.
    EXPECT_EQ(late.Errors()[0].column, 9u);
}

// The runtime quotes the offending text in its messages; an unclosed string
// of 100 KB (of two-byte characters) still gives a short message, cut before
// a character.
TEST(LuaParser, AnUnclosedLongStringGivesAShortMessage) {
    std::string text = "x = \"";
    for (int i = 0; i < 50000; ++i) text += "\xc3\xa9";
    LuaFrontEnd front(text);
    front.Parse();
    ASSERT_FALSE(front.Errors().empty());
    const std::string& first = front.Errors()[0].message;
    EXPECT_EQ(first.substr(first.size() - 3), "...") << first.substr(0, 80);
    for (const LuaSyntaxError& error : front.Errors()) {
        const std::string& message = error.message;
        // The three dots are added on top of the byte limit.
        EXPECT_LE(message.size(), kMaxDiagnosticBytes + 3);
        if (message.size() > 3 && message.substr(message.size() - 3) == "...") {
            // c3 is the lead byte of each character in the string; if it stood just before the
            // dots, the cut would have split a character. The size check above keeps the index
            // from wrapping below zero.
            EXPECT_NE(static_cast<unsigned char>(message[message.size() - 4]), 0xC3) << message;
        }
    }
}

TEST(LuaParser, OperatorGrouping) {
    // Each text is "x = <expression>"; the expected text is the root
    // operator's left and right operand.
    struct Case {
        // getText joins the tokens without the hidden blanks, hence "aorb". The first two rows pin
        // that this grammar groups | and & more loosely than "or" and "==". Powers and
        // concatenation group to the right, so "2 ^ 3 ^ 2" has 3^2 on its right, while "a - b - c"
        // has a-b on its left.
        const char* expression;
        const char* left;
        const char* right;
    } cases[] = {
        {"a or b | c", "aorb", "c"},  {"x == y & z", "x==y", "z"}, {"2 ^ 3 ^ 2", "2", "3^2"},
        {"a .. b .. c", "a", "b..c"}, {"a - b - c", "a-b", "c"},   {"a < b < c", "a<b", "c"},
        {"not a == b", "nota", "b"},  {"7 // 2 * 3", "7//2", "3"}, {"2 ^ -3", "2", "-3"},
    };
    for (const Case& c : cases) {
        LuaFrontEnd front(std::string("x = ") + c.expression);
        LuaParser::ChunkContext* chunk = front.Parse();
        ASSERT_NE(chunk, nullptr);
        EXPECT_TRUE(front.Errors().empty()) << c.expression;
        auto* assign = dynamic_cast<LuaParser::EAssignOrCallContext*>(chunk->block()->stat(0));
        ASSERT_NE(assign, nullptr) << c.expression;
        // explist()->exp(0) is the whole right-hand side, and exp() on it gives its direct
        // operands, two for a binary operator.
        auto operands = assign->explist()->exp(0)->exp();
        ASSERT_EQ(operands.size(), 2u) << c.expression;
        EXPECT_EQ(operands[0]->getText(), c.left) << c.expression;
        EXPECT_EQ(operands[1]->getText(), c.right) << c.expression;
    }
    LuaFrontEnd unary("x = -x ^ 2");
    auto* assign = dynamic_cast<LuaParser::EAssignOrCallContext*>(unary.Parse()->block()->stat(0));
    // The root is the minus sign, so the power is grouped first: -(x ^ 2).
    EXPECT_NE(assign->explist()->exp(0)->operatorUnary(), nullptr);
}

TEST(LuaParser, DeepNestingStopsWithAClearError) {
    const std::string n(10000, ' ');
    auto repeat = [](const std::string& piece, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) out += piece;
        return out;
    };
    const std::string texts[] = {
        "x = " + repeat("(", 10000) + "1" + repeat(")", 10000),
        "x = " + repeat("{", 10000) + repeat("}", 10000),
        "x = " + repeat("a[", 10000) + "1" + repeat("]", 10000),
        repeat("function f() ", 10000) + repeat("end ", 10000),
        repeat("do ", 10000) + repeat("end ", 10000),
        "x = " + repeat("- ", 10000) + "1",
        "x = " + repeat("not ", 10000) + "1",
        "x = " + repeat("a .. ", 10000) + "1",
        "x = " + repeat("2 ^ ", 10000) + "1",
        "x = " + repeat("f(", 10000),
        // Left-associative operators loop in the parser but nest in the tree.
        "x = " + repeat("1 + ", 100000) + "1",
    };
    for (const std::string& text : texts) {
        LuaFrontEnd front(text);
        EXPECT_EQ(front.Parse(), nullptr) << text.substr(0, 20);
        // Exactly one refusal, and below it must be the last error. Ordinary syntax errors may
        // come before it, which is why this counts by kind and not the whole list.
        ASSERT_EQ(ErrorsOfKind(front, LuaSyntaxError::EKind::Refused), 1u) << text.substr(0, 20);
        EXPECT_NE(front.Errors().back().message.find("nest"), std::string::npos);
    }
    // Nesting real code uses stays well inside the limits.
    LuaFrontEnd moderate("x = " + repeat("f(", 150) + "1" + repeat(")", 150) + repeat(" .. a", 500));
    EXPECT_NE(moderate.Parse(), nullptr);
    EXPECT_TRUE(moderate.Errors().empty());
}

// Every Lua file of two real code bases from Debian packages and the Lua test
// suite's chunks that the Lua host runs.
TEST(LuaParser, RealCodeBasesParseWithoutErrors) {
    const std::vector<std::pair<fs::path, std::string>> trees = {
        {"/usr/share/nmap/scripts", ".nse"},
        {"/usr/share/nmap/nselib", ".lua"},
        {"/usr/share/lua/5.1/pl", ".lua"},
        {fs::path(QM_SOURCE_DIR) / "tests/lua/data/lua53-suite", ".lua"},
    };
    for (const auto& [root, ending] : trees) {
        // A missing folder fails the test here with a hint, instead of letting the directory
        // iterator throw.
        ASSERT_TRUE(fs::is_directory(root)) << root << " is missing: run tools/setup test";
        size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file() || entry.path().extension() != ending) continue;
            ++files;
            LuaFrontEnd front(ReadLuaFile(entry.path()));
            EXPECT_NE(front.Parse(), nullptr) << entry.path();
            for (const LuaSyntaxError& error : front.Errors())
                ADD_FAILURE() << entry.path() << ":" << error.line << ": " << error.message;
        }
        // Guards against passing without having parsed anything, for example when no file has the
        // expected ending.
        EXPECT_GT(files, 20u) << root;
    }
}

// Files broken on purpose: the first error is on the line the stock compiler
// names. (An unclosed quoted string is left out: this lexer lets a quoted
// string run over line breaks, so it ends at the next quote, lines later.)
TEST(LuaParser, ErrorLinesMatchTheStockCompiler) {
    // Checks the printed version and not just that the command runs, because the expected lines
    // must come from a 5.4 compiler.
    if (RunCommand("luac5.4 -v").find("Lua 5.4") == std::string::npos) GTEST_SKIP() << "luac5.4 is missing";
    TempFolder folder;
    const fs::path broken = folder.Path() / "broken.lua";
    const char* breakers[] = {"local = 1",       "x y",          ")", "end", "x = = 1", "goto", "if x then",
                              "for i in do end", "return return"};
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator("/usr/share/lua/5.1/pl"))
        if (entry.path().extension() == ".lua") sources.push_back(entry.path());
    // Directory order is unspecified. Sorting makes the step of four below pick the same files on
    // each run.
    std::sort(sources.begin(), sources.end());
    ASSERT_GT(sources.size(), 10u);
    size_t compared = 0;
    for (size_t s = 0; s < sources.size(); s += 4) {
        std::vector<std::string> lines;
        std::ifstream in(sources[s]);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        for (size_t b = 0; b < std::size(breakers); ++b) {
            // Break a line in the first, middle or last third.
            const size_t at = lines.size() * (1 + b % 3) / 4;
            std::string text;
            for (size_t i = 0; i < lines.size(); ++i)
                text += (i == at ? std::string(breakers[b]) + " " : "") + lines[i] + "\n";
            // The temporary stream closes the file at the end of this statement, so luac reads it
            // complete. Each round overwrites the one before.
            std::ofstream(broken, std::ios::binary) << text;
            const std::string luac = RunCommand("luac5.4 -p '" + broken.string() + "'");
            const size_t colon = luac.find(".lua:");
            if (colon == std::string::npos) continue;  // inside a long string or comment: still valid
            // The message holds "broken.lua:26:". Five characters past the match is the first
            // digit, and stoul stops at the next colon.
            const size_t expected = std::stoul(luac.substr(colon + 5));
            LuaFrontEnd front(text);
            front.Parse();
            ASSERT_FALSE(front.Errors().empty()) << sources[s] << " with " << breakers[b] << ": " << luac;
            // Only the first error is compared; recovery may add more after it, while luac stops
            // at its first.
            EXPECT_EQ(front.Errors().front().line, expected)
                << sources[s] << " with " << breakers[b] << " at line " << at + 1 << ": " << luac
                << front.Errors().front().message;
            ++compared;
        }
    }
    // Variants that luac accepts are skipped, so this makes sure that enough real comparisons were
    // left.
    EXPECT_GT(compared, 30u);
}
