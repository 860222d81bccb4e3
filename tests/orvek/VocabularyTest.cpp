// The token vocabulary, name tables and grammar figures that every consumer
// of Orvek tokens and parse trees relies on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvek/generated/OrvekLexer.h"
#include "orvek/generated/OrvekParser.h"

namespace {

struct Recognizers {
    antlr4::ANTLRInputStream input{""};
    OrvekLexer lexer{&input};
    antlr4::CommonTokenStream tokens{&lexer};
    OrvekParser parser{&tokens};
};

TEST(OrvekVocabulary, TokenNames) {
    Recognizers r;
    const std::vector<std::string>& names = r.lexer.getTokenNames();
    ASSERT_EQ(names.size(), 118u);
    EXPECT_EQ(names[0], "<INVALID>");
    EXPECT_EQ(names[2], "'^'");
    EXPECT_EQ(names[5], "';'");
    EXPECT_EQ(names[17], "'?"
                         "?'");  // split: "??'" would be a trigraph
    EXPECT_EQ(names[64], "'class'");
    EXPECT_EQ(names[93], "NAME");
    EXPECT_EQ(names[109], "'$$'");
    EXPECT_EQ(names[112], "DOUBLE_QUOTE_INSIDE");
    EXPECT_EQ(names[116], "FORMAT_STRING");
    EXPECT_EQ(names[117], "'}}'");
    EXPECT_EQ(r.parser.getTokenNames(), names);
}

TEST(OrvekVocabulary, LexerAndParserShareTheNumbering) {
    Recognizers r;
    const antlr4::dfa::Vocabulary& lexer = r.lexer.getVocabulary();
    const antlr4::dfa::Vocabulary& parser = r.parser.getVocabulary();
    EXPECT_EQ(lexer.getMaxTokenType(), 117u);
    size_t literals = 0;
    for (size_t type = 0; type <= 117; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(lexer.getLiteralName(type), parser.getLiteralName(type));
        EXPECT_EQ(lexer.getSymbolicName(type), parser.getSymbolicName(type));
        if (type > 0) {
            EXPECT_FALSE(lexer.getSymbolicName(type).empty());
        }
        if (!lexer.getLiteralName(type).empty()) ++literals;
    }
    EXPECT_EQ(literals, 93u);
    EXPECT_EQ(lexer.getSymbolicName(antlr4::Token::EOF), "EOF");
    EXPECT_EQ(lexer.getLiteralName(0), "");
    EXPECT_EQ(lexer.getSymbolicName(0), "");
    // A sample of the fixed numbers, from both ends of every group.
    EXPECT_EQ(OrvekLexer::REGEX, 1u);
    EXPECT_EQ(OrvekLexer::TSEALED, 88u);
    EXPECT_EQ(OrvekLexer::BLOCK_CLOSE, 92u);
    EXPECT_EQ(OrvekLexer::HEX_FLOAT, 97u);
    EXPECT_EQ(OrvekLexer::ONECHAR_STRING, 106u);
    EXPECT_EQ(OrvekLexer::OPEN_BRACE_INSIDE, 107u);
    EXPECT_EQ(OrvekLexer::VERBATIM_INSIDE_STRING, 114u);
    EXPECT_EQ(OrvekLexer::CLOSE_BRACE_INSIDE, 115u);
    EXPECT_EQ(OrvekLexer::DOUBLE_CURLY_CLOSE_INSIDE, 117u);
    EXPECT_EQ(OrvekParser::NAME, OrvekLexer::NAME);
    EXPECT_EQ(OrvekParser::FORMAT_STRING, OrvekLexer::FORMAT_STRING);
}

TEST(OrvekVocabulary, RuleChannelAndModeNames) {
    Recognizers r;
    const std::vector<std::string>& lexerRules = r.lexer.getRuleNames();
    ASSERT_EQ(lexerRules.size(), 129u);
    EXPECT_EQ(lexerRules[0], "REGEX");
    EXPECT_EQ(lexerRules[96], "HEX_FLOAT");
    EXPECT_EQ(lexerRules[97], "ExponentPart");
    EXPECT_EQ(lexerRules[108], "RegularExpressionBackslashSequence");
    EXPECT_EQ(lexerRules[126], "DOUBLE_CURLY_CLOSE_INSIDE");
    EXPECT_EQ(lexerRules[128], "FORMAT_STRING");

    const std::vector<std::string>& parserRules = r.parser.getRuleNames();
    ASSERT_EQ(parserRules.size(), 68u);
    EXPECT_EQ(parserRules[0], "compileUnit");
    EXPECT_EQ(parserRules[1], "typeList");
    EXPECT_EQ(parserRules[27], "typelist");
    EXPECT_EQ(parserRules[42], "exp");
    EXPECT_EQ(parserRules[43], "functioncallOrIndex");
    EXPECT_EQ(parserRules[60], "operatorRange");
    EXPECT_EQ(parserRules[67], "t_double");

    EXPECT_EQ(r.lexer.getChannelNames(), (std::vector<std::string>{"DEFAULT_TOKEN_CHANNEL", "HIDDEN"}));
    EXPECT_EQ(r.lexer.getModeNames(),
              (std::vector<std::string>{"DEFAULT_MODE", "INTERPOLATION_STRING", "INTERPOLATION_FORMAT"}));
    EXPECT_EQ(r.lexer.getGrammarFileName(), "OrvekLexer.g4");
    EXPECT_EQ(r.parser.getGrammarFileName(), "OrvekParser.g4");
}

TEST(OrvekVocabulary, GrammarFigures) {
    Recognizers r;
    const antlr4::atn::ATN& atn = r.parser.getATN();
    EXPECT_EQ(atn.maxTokenType, 117u);
    EXPECT_EQ(atn.states.size(), 1036u);
    ASSERT_EQ(atn.ruleToStartState.size(), 68u);
    EXPECT_EQ(atn.getNumberOfDecisions(), 112u);
    std::vector<size_t> precedenceRules;
    for (size_t rule = 0; rule < atn.ruleToStartState.size(); ++rule)
        if (atn.ruleToStartState[rule]->isLeftRecursiveRule) precedenceRules.push_back(rule);
    EXPECT_EQ(precedenceRules, (std::vector<size_t>{42, 43}));
    EXPECT_EQ(atn.ruleToStartState[0]->stateNumber, 0u);
    EXPECT_EQ(atn.ruleToStartState[4]->stateNumber, 8u);
    EXPECT_EQ(atn.ruleToStartState[42]->stateNumber, 84u);
    EXPECT_EQ(atn.ruleToStartState[43]->stateNumber, 86u);

    const antlr4::atn::ATN& lexerAtn = r.lexer.getATN();
    EXPECT_EQ(lexerAtn.ruleToStartState.size(), 129u);
    EXPECT_EQ(lexerAtn.modeToStartState.size(), 3u);
    EXPECT_EQ(lexerAtn.getNumberOfDecisions(), 47u);
    EXPECT_EQ(lexerAtn.lexerActions.size(), 16u);
    // Rule 126 hands its text on as FORMAT_STRING; 117 is never produced.
    EXPECT_EQ(lexerAtn.ruleToTokenType[126], 117u);
    EXPECT_EQ(lexerAtn.ruleToTokenType[128], 116u);

    // The parser has no serialized form of its own to hand out.
    EXPECT_ANY_THROW(r.parser.getSerializedATN());
}

TEST(OrvekVocabulary, PrecedenceChecks) {
    // Predicate index to level, as the loop alternatives of exp (0 to 14) and
    // functioncallOrIndex (15 to 18) check them.
    const int levels[] = {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 15, 14, 13, 13, 12, 11, 10};
    Recognizers r;
    OrvekParser::ExpContext context(nullptr, 0);
    // Outside any precedence rule the stack holds 0, so every check holds.
    for (size_t index = 0; index < 19; ++index) EXPECT_TRUE(r.parser.sempred(&context, index < 15 ? 42 : 43, index));
    for (size_t index = 0; index < 19; ++index) {
        SCOPED_TRACE(index);
        const size_t rule = index < 15 ? 42 : 43;
        for (int precedence : {levels[index], levels[index] + 1}) {
            r.parser.enterRecursionRule(&context, rule == 42 ? 84 : 86, rule, precedence);
            EXPECT_EQ(r.parser.sempred(&context, rule, index), levels[index] >= precedence);
            r.parser.unrollRecursionContexts(nullptr);
        }
    }
    // Other predicate indexes and other rules always answer true.
    r.parser.enterRecursionRule(&context, 86, 43, 100);
    EXPECT_TRUE(r.parser.sempred(&context, 43, 3));
    EXPECT_TRUE(r.parser.sempred(&context, 7, 0));
    r.parser.unrollRecursionContexts(nullptr);
}

TEST(OrvekVocabulary, MissingTokenShowsTheDisplayName) {
    antlr4::ANTLRInputStream input("enum E { }");
    OrvekLexer lexer(&input);
    antlr4::CommonTokenStream tokens(&lexer);
    OrvekParser parser(&tokens);
    parser.removeErrorListeners();
    OrvekParser::CompileUnitContext* unit = parser.compileUnit();
    ASSERT_EQ(unit->enumDef().size(), 1u);
    OrvekParser::EnumValueContext* value = unit->enumDef(0)->values->enumValue(0);
    ASSERT_NE(value, nullptr);
    ASSERT_NE(value->name, nullptr);
    EXPECT_EQ(value->name->getText(), "<missing NAME>");
    EXPECT_EQ(parser.getNumberOfSyntaxErrors(), 1u);
}

}  // namespace
