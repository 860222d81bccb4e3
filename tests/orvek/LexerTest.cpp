// The lexer's own state: the base lexer's record of the last token and the
// members that track nested strings and interpolations.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "orvek/generated/OrvekLexer.h"

namespace {

// After every token: the string depth, the number of open interpolations and
// whether the innermost string is verbatim.
struct Snapshot {
    std::string text;
    int32_t stringDepth;
    size_t interpolations;
    bool inVerbatim;
};

// Lexes a text token by token, recording the string-mode members after each.
struct SteppedLexer {
    explicit SteppedLexer(const std::string& text) : input(text), lexer(&input) {
        for (;;) {
            std::unique_ptr<antlr4::Token> token = lexer.nextToken();
            if (token->getType() == antlr4::Token::EOF) break;
            steps.push_back({token->getText(), lexer.stringDepth, lexer.braceDepths.size(), lexer.inVerbatim});
        }
    }
    antlr4::ANTLRInputStream input;
    OrvekLexer lexer;
    std::vector<Snapshot> steps;
};

TEST(OrvekLexer, NestedStringsRaiseAndRestoreTheDepths) {
    SteppedLexer stepped("\"x${\"y${z}\"}w\"");
    int32_t deepestString = 0;
    size_t deepestInterpolation = 0;
    for (const Snapshot& s : stepped.steps) {
        deepestString = std::max(deepestString, s.stringDepth);
        deepestInterpolation = std::max(deepestInterpolation, s.interpolations);
    }
    EXPECT_EQ(deepestString, 2);
    EXPECT_EQ(deepestInterpolation, 2u);
    EXPECT_EQ(stepped.lexer.stringDepth, 0);
    EXPECT_TRUE(stepped.lexer.verbatimStack.empty());
    EXPECT_TRUE(stepped.lexer.braceDepths.empty());
    EXPECT_EQ(stepped.lexer.mode, 0u);  // DEFAULT_MODE
    EXPECT_TRUE(stepped.lexer.modeStack.empty());
}

TEST(OrvekLexer, VerbatimAgainAfterAnInnerRegularString) {
    SteppedLexer stepped("@\"a${\"b\"}c\"");
    // @"  a  ${  "  b  "  }  c  "
    std::vector<bool> verbatim;
    for (const Snapshot& s : stepped.steps) verbatim.push_back(s.inVerbatim);
    EXPECT_EQ(verbatim, (std::vector<bool>{true, true, true, false, false, true, true, true, false}));
}

TEST(OrvekLexer, BracesInsideAnInterpolationAreCounted) {
    SteppedLexer stepped("\"${ f({ }) }\"");
    std::vector<size_t> open;
    for (const Snapshot& s : stepped.steps) open.push_back(s.interpolations);
    // "  ${  f  (  {  }  )  }  "
    EXPECT_EQ(open, (std::vector<size_t>{0, 1, 1, 1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(stepped.lexer.mode, 0u);
}

TEST(OrvekLexer, UnterminatedStringLeavesItsState) {
    SteppedLexer stepped("x = \"a ${ b");
    EXPECT_EQ(stepped.lexer.stringDepth, 1);
    EXPECT_EQ(stepped.lexer.braceDepths.size(), 1u);
    EXPECT_EQ(stepped.lexer.getNumberOfSyntaxErrors(), 0u);
}

TEST(OrvekBaseLexer, RecordsTheLastDefaultChannelToken) {
    antlr4::ANTLRInputStream input("a /* c */ ( // d\n");
    OrvekLexer lexer(&input);
    EXPECT_FALSE(lexer.hasLastToken());
    EXPECT_TRUE(lexer.regexAllowed());
    lexer.nextToken();  // a
    EXPECT_EQ(lexer.lastTokenType(), OrvekLexer::NAME);
    EXPECT_FALSE(lexer.regexAllowed());
    lexer.nextToken();  // hidden comment
    EXPECT_EQ(lexer.lastTokenType(), OrvekLexer::NAME);
    lexer.nextToken();  // (
    EXPECT_EQ(lexer.lastTokenType(), OrvekLexer::EXP_OPEN);
    EXPECT_TRUE(lexer.regexAllowed());
    lexer.nextToken();  // hidden line comment
    EXPECT_EQ(lexer.lastTokenType(), OrvekLexer::EXP_OPEN);
    lexer.nextToken();  // end of input
    EXPECT_TRUE(lexer.hasLastToken());
    EXPECT_EQ(lexer.lastTokenType(), antlr4::Token::EOF);
}

TEST(OrvekBaseLexer, RegexAdmissibleAfterEveryTokenButOperandEnds) {
    // Each default-mode token with fixed text, then the sample tokens of the
    // other kinds, followed by «/a/»: only after these types does '/' divide.
    const std::set<size_t> divides = {OrvekLexer::T24,         OrvekLexer::T26,   OrvekLexer::T52,
                                      OrvekLexer::T53,         OrvekLexer::T54,   OrvekLexer::EXP_CLOSE,
                                      OrvekLexer::BLOCK_CLOSE, OrvekLexer::NAME,  OrvekLexer::INT,
                                      OrvekLexer::HEX,         OrvekLexer::FLOAT, OrvekLexer::HEX_FLOAT};
    antlr4::ANTLRInputStream empty("");
    OrvekLexer names(&empty);
    std::vector<std::pair<size_t, std::string>> samples;
    for (size_t type = OrvekLexer::T0; type <= OrvekLexer::BLOCK_CLOSE; ++type) {
        std::string literal = names.getVocabulary().getLiteralName(type);
        samples.push_back({type, literal.substr(1, literal.size() - 2)});
    }
    samples.push_back({OrvekLexer::NAME, "n"});
    samples.push_back({OrvekLexer::INT, "1"});
    samples.push_back({OrvekLexer::HEX, "0x1"});
    samples.push_back({OrvekLexer::FLOAT, "1.5"});
    samples.push_back({OrvekLexer::HEX_FLOAT, "0x1p1"});
    samples.push_back({OrvekLexer::REGEX, "/r/"});
    samples.push_back({OrvekLexer::ONECHAR_STRING, "'c'"});
    samples.push_back({OrvekLexer::DOUBLE_QUOTE_INSIDE, "\"s\""});
    for (const auto& [type, text] : samples) {
        SCOPED_TRACE(text);
        // The first token only sets up the token under test: after a name a
        // '/' divides, so a regular expression needs an operator before it.
        const std::string before = type == OrvekLexer::REGEX ? "= " : "x ";
        antlr4::ANTLRInputStream input(before + text + " /a/");
        OrvekLexer lexer(&input);
        lexer.removeErrorListeners();
        std::vector<std::unique_ptr<antlr4::Token>> tokens = lexer.getAllTokens();
        ASSERT_GE(tokens.size(), 3u);
        // The first '/' or regular expression after the token under test.
        size_t slash = 2;
        while (slash < tokens.size() && tokens[slash]->getType() != OrvekLexer::REGEX &&
               tokens[slash]->getType() != OrvekLexer::T22)
            ++slash;
        ASSERT_LT(slash, tokens.size());
        EXPECT_EQ(tokens[slash - 1]->getType(), type);
        const bool regex = tokens[slash]->getType() == OrvekLexer::REGEX;
        EXPECT_EQ(regex, divides.count(type) == 0);
    }
}

// The lexer caches its DFA across texts and lexers, one set per value of
// what the predicates read. Texts in which that value flips back and forth,
// each lexed in both orders and twice, so that every text also meets the
// states the others left in the cache.
TEST(OrvekLexer, PredicatesHoldWithTheDfaCachedAcrossTexts) {
    using L = OrvekLexer;
    const std::vector<std::pair<std::string, std::vector<size_t>>> cases = {
        {"a / b / c", {L::NAME, L::T22, L::NAME, L::T22, L::NAME}},
        {"x = / b / c", {L::NAME, L::T34, L::REGEX, L::NAME}},
        {"(a) / 2 / (/x/)",
         {L::EXP_OPEN, L::NAME, L::EXP_CLOSE, L::T22, L::INT, L::T22, L::EXP_OPEN, L::REGEX, L::EXP_CLOSE}},
        {"@\"a\\\" \"b\\\"c\"",
         {L::INTERPOLATED_VERBATIM_STRING_START, L::VERBATIM_INSIDE_STRING, L::DOUBLE_QUOTE_INSIDE,
          L::INTERPOLATED_REGULAR_STRING_START, L::REGULAR_STRING_INSIDE, L::REGULAR_CHAR_INSIDE,
          L::REGULAR_STRING_INSIDE, L::DOUBLE_QUOTE_INSIDE}},
        {"\"a\\\"\" @\"b\"\"c\"",
         {L::INTERPOLATED_REGULAR_STRING_START, L::REGULAR_STRING_INSIDE, L::REGULAR_CHAR_INSIDE,
          L::DOUBLE_QUOTE_INSIDE, L::INTERPOLATED_VERBATIM_STRING_START, L::VERBATIM_INSIDE_STRING,
          L::VERBATIM_DOUBLE_QUOTE_INSIDE, L::VERBATIM_INSIDE_STRING, L::DOUBLE_QUOTE_INSIDE}},
    };
    std::vector<size_t> order;
    for (size_t i = 0; i < cases.size(); ++i) order.push_back(i);
    for (int round = 0; round < 4; ++round) {
        if (round == 2) std::reverse(order.begin(), order.end());
        for (size_t i : order) {
            SCOPED_TRACE(cases[i].first);
            antlr4::ANTLRInputStream input(cases[i].first);
            OrvekLexer lexer(&input);
            lexer.removeErrorListeners();
            std::vector<size_t> types;
            for (const std::unique_ptr<antlr4::Token>& token : lexer.getAllTokens())
                if (token->getChannel() == antlr4::Token::DEFAULT_CHANNEL) types.push_back(token->getType());
            EXPECT_EQ(types, cases[i].second);
            EXPECT_EQ(lexer.getNumberOfSyntaxErrors(), 0u);
        }
    }
}

}  // namespace
