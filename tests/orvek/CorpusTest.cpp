// Runs the Orvek corpus in tests/orvek/data/corpus: small sources, valid and
// invalid, each with the tokens, tree, grouping or errors they must give.
//
// A corpus file holds cases. A case starts with "=== name" and has sections
// that start with "--- ":
//   --- rule R            entry rule (compileUnit by default; also blockEof,
//                         block, typeEof, types, typeList, exp for one whole
//                         expression, or tokens to lex without parsing; an
//                         expression is parsed as the value in «_ = exp\n;»)
//   --- prediction P      sll, ll or sllthenll (the default)
//   --- source            the text, up to the next section
//   --- source-escaped    the same with \n, \t, \v, \\ and \xNN decoded
//   --- tokens            every token but the end of input (OrvekTestUtil.h)
//   --- tree              the parse tree; white space between items is free
//   --- shape             the grouping only
//   --- errors            one error per line, "lexer|parser|refused L:C msg";
//                         a line ending in "..." matches by prefix. Without
//                         this section the case must parse without errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>

#include "orvek/OrvekParse.h"
#include "orvek/OrvekTestUtil.h"
#include "orvek/generated/OrvekLexer.h"
#include "orvek/generated/OrvekParser.h"

namespace {

using orvektest::CorpusCase;
using orvektest::LoadCorpus;
using orvektest::Unescape;

struct Outcome {
    std::string tokens;
    std::string tree;
    std::string shape;
    std::vector<std::string> errors;
};

// Lexes only, without parsing.
Outcome Lex(const std::string& source) {
    Outcome outcome;
    OrvekParseOptions options;
    options.consoleErrors = false;
    antlr4::ANTLRInputStream input(source);
    OrvekLexer lexer(&input);
    lexer.removeErrorListeners();
    struct Collector : antlr4::BaseErrorListener {
        std::vector<std::string>* lines;
        void syntaxError(antlr4::Recognizer*, antlr4::Token*, size_t line, size_t column, const std::string& message,
                         std::exception_ptr) override {
            lines->push_back("lexer " + std::to_string(line) + ":" + std::to_string(column) + " " + message);
        }
    } collector;
    collector.lines = &outcome.errors;
    lexer.addErrorListener(&collector);
    antlr4::CommonTokenStream tokens(&lexer);
    tokens.fill();
    outcome.tokens = orvektest::TokenText(tokens.getTokens());
    return outcome;
}

// One whole expression, parsed as the value of an assignment statement so
// that it is followed by what follows an expression in a real text. Errors on
// the first line are given in columns of the expression itself; the closing
// ';' stands alone on the following line.
const char kExpressionPrefix[] = "_ = ";

Outcome ParseExpression(const std::string& source, EOrvekPrediction prediction) {
    Outcome outcome;
    OrvekParseOptions options;
    options.consoleErrors = false;
    options.entry = EOrvekEntryRule::BlockEof;
    options.prediction = prediction;
    OrvekParse parse(options);
    parse.Parse(L"corpus", kExpressionPrefix + source + "\n;");
    antlr4::tree::ParseTree* tree = parse.Tree();
    if (auto* root = parse.TreeAs<OrvekParser::BlockEofContext>()) {
        OrvekParser::BlockContext* block = root->block();
        auto* statement = block && block->stat().size() == 1
                              ? dynamic_cast<OrvekParser::OuterfunctioncallContext*>(block->stat(0))
                              : nullptr;
        if (statement && statement->value) tree = statement->value;
    }
    outcome.tree = orvektest::TreeText(tree);
    outcome.shape = orvektest::ShapeText(tree);
    const std::string prefix = "parser 1:";
    for (std::string line : orvektest::ErrorLines(parse)) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            size_t end = line.find(' ', prefix.size());
            size_t column = std::stoul(line.substr(prefix.size(), end - prefix.size()));
            column -= std::min(column, sizeof(kExpressionPrefix) - 1);
            line = prefix + std::to_string(column) + line.substr(end);
        }
        outcome.errors.push_back(line);
    }
    return outcome;
}

Outcome ParseCase(const CorpusCase& c) {
    if (c.rule == "tokens") return Lex(c.source);
    OrvekParseOptions options;
    options.consoleErrors = false;
    static const std::map<std::string, EOrvekEntryRule> rules = {{"compileUnit", EOrvekEntryRule::CompileUnit},
                                                                 {"blockEof", EOrvekEntryRule::BlockEof},
                                                                 {"block", EOrvekEntryRule::Block},
                                                                 {"typeEof", EOrvekEntryRule::TypeEof},
                                                                 {"types", EOrvekEntryRule::Types},
                                                                 {"typeList", EOrvekEntryRule::TypeList}};
    static const std::map<std::string, EOrvekPrediction> predictions = {
        {"sllthenll", EOrvekPrediction::SllThenLl}, {"sll", EOrvekPrediction::Sll}, {"ll", EOrvekPrediction::Ll}};
    Outcome outcome;
    if (c.rule == "exp" && predictions.count(c.prediction))
        return ParseExpression(c.source, predictions.at(c.prediction));
    if (!rules.count(c.rule) || !predictions.count(c.prediction)) {
        outcome.errors.push_back("corpus: unknown rule or prediction");
        return outcome;
    }
    options.entry = rules.at(c.rule);
    options.prediction = predictions.at(c.prediction);
    OrvekParse parse(options);
    parse.Parse(L"corpus", c.source);
    if (parse.Tokens()) outcome.tokens = orvektest::TokenText(parse.Tokens()->getTokens());
    outcome.tree = orvektest::TreeText(parse.Tree());
    outcome.shape = orvektest::ShapeText(parse.Tree());
    outcome.errors = orvektest::ErrorLines(parse);
    return outcome;
}

bool ErrorMatches(const std::string& expected, const std::string& actual) {
    if (expected.size() >= 3 && expected.compare(expected.size() - 3, 3, "...") == 0)
        return actual.compare(0, expected.size() - 3, expected, 0, expected.size() - 3) == 0;
    return expected == actual;
}

// A failing case must say where it is written, not dump its bytes.
TEST(CorpusPrint, NamesFileAndLine) {
    CorpusCase c;
    c.file = "expressions.txt";
    c.line = 42;
    c.source = "a + b";
    EXPECT_EQ(testing::PrintToString(c), "expressions.txt:42");
}

class Corpus : public testing::TestWithParam<CorpusCase> {};

TEST_P(Corpus, Case) {
    const CorpusCase& c = GetParam();
    SCOPED_TRACE(c.file + ":" + std::to_string(c.line) + " " + c.name);
    Outcome outcome = ParseCase(c);
    if (std::getenv("ORVEK_CORPUS_SHOW")) {
        std::cout << "=== " << c.name << "\n--- tokens\n"
                  << outcome.tokens << "\n--- tree\n"
                  << outcome.tree << "\n--- shape\n"
                  << outcome.shape << "\n--- errors\n";
        for (const std::string& e : outcome.errors) std::cout << e << "\n";
    }
    if (c.tokens) {
        EXPECT_EQ(orvektest::Squeeze(*c.tokens), outcome.tokens);
    }
    if (c.tree) {
        EXPECT_EQ(orvektest::Squeeze(*c.tree), outcome.tree);
    }
    if (c.shape) {
        EXPECT_EQ(orvektest::Squeeze(*c.shape), outcome.shape);
    }
    std::vector<std::string> expectedErrors = c.errors.value_or(std::vector<std::string>{});
    bool same = expectedErrors.size() == outcome.errors.size();
    for (size_t i = 0; same && i < expectedErrors.size(); ++i)
        same = ErrorMatches(expectedErrors[i], outcome.errors[i]);
    std::string actual;
    for (const std::string& e : outcome.errors) actual += "\n  " + e;
    EXPECT_TRUE(same) << "errors:" << (actual.empty() ? " none" : actual);
}

std::string CaseName(const testing::TestParamInfo<CorpusCase>& info) {
    std::string name = info.param.file.substr(0, info.param.file.find('.')) + "_" + info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name + "_" + std::to_string(info.param.line);
}

INSTANTIATE_TEST_SUITE_P(Orvek, Corpus, testing::ValuesIn(LoadCorpus()), CaseName);

}  // namespace
