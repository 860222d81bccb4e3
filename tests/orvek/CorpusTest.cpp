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

struct CorpusCase {
  std::string file;
  int line = 0;
  std::string name;
  std::string rule = "compileUnit";
  std::string prediction = "sllthenll";
  std::string source;
  std::optional<std::string> tokens;
  std::optional<std::string> tree;
  std::optional<std::string> shape;
  std::optional<std::vector<std::string>> errors;
};

std::string Unescape(const std::string &text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    char c = text[++i];
    switch (c) {
    case 'n':
      out += '\n';
      break;
    case 't':
      out += '\t';
      break;
    case 'v':
      out += '\v';
      break;
    case 'r':
      out += '\r';
      break;
    case 'x':
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
      break;
    default:
      out += c;
      break;
    }
  }
  return out;
}

std::vector<CorpusCase> LoadFile(const std::filesystem::path &path) {
  std::vector<CorpusCase> cases;
  std::ifstream in(path);
  std::string line;
  int number = 0;
  std::string section;
  std::vector<std::string> body;
  auto flush = [&]() {
    if (cases.empty() || section.empty())
      return;
    CorpusCase &c = cases.back();
    while (!body.empty() && body.back().empty())
      body.pop_back();
    std::string joined;
    for (size_t i = 0; i < body.size(); ++i)
      joined += (i ? "\n" : "") + body[i];
    if (section == "source")
      c.source = joined;
    else if (section == "source-escaped")
      c.source = Unescape(joined);
    else if (section == "tokens")
      c.tokens = joined;
    else if (section == "tree")
      c.tree = joined;
    else if (section == "shape")
      c.shape = joined;
    else if (section == "errors")
      c.errors = body;
    else
      ADD_FAILURE() << path << ": unknown section '" << section << "'";
    body.clear();
  };
  while (std::getline(in, line)) {
    ++number;
    if (line.rfind("=== ", 0) == 0) {
      flush();
      section.clear();
      CorpusCase c;
      c.file = path.filename().string();
      c.line = number;
      c.name = line.substr(4);
      cases.push_back(c);
    } else if (line.rfind("--- ", 0) == 0 && !cases.empty()) {
      flush();
      std::string header = line.substr(4);
      std::string word = header.substr(0, header.find(' '));
      std::string argument = header.size() > word.size() ? header.substr(word.size() + 1) : "";
      section.clear();
      if (word == "rule")
        cases.back().rule = argument;
      else if (word == "prediction")
        cases.back().prediction = argument;
      else
        section = word;
    } else if (!section.empty()) {
      body.push_back(line);
    }
  }
  flush();
  return cases;
}

std::vector<CorpusCase> LoadCorpus() {
  std::vector<std::filesystem::path> files;
  for (const auto &entry : std::filesystem::directory_iterator(QM_TEST_DATA_DIR "/corpus"))
    if (entry.path().extension() == ".txt")
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<CorpusCase> cases;
  for (const auto &file : files)
    for (CorpusCase &c : LoadFile(file))
      cases.push_back(std::move(c));
  return cases;
}

struct Outcome {
  std::string tokens;
  std::string tree;
  std::string shape;
  std::vector<std::string> errors;
};

// Lexes only, without parsing.
Outcome Lex(const std::string &source) {
  Outcome outcome;
  OrvekParseOptions options;
  options.consoleErrors = false;
  antlr4::ANTLRInputStream input(source);
  OrvekLexer lexer(&input);
  lexer.removeErrorListeners();
  struct Collector : antlr4::BaseErrorListener {
    std::vector<std::string> *lines;
    void syntaxError(antlr4::Recognizer *, antlr4::Token *, size_t line, size_t column,
                     const std::string &message, std::exception_ptr) override {
      lines->push_back("lexer " + std::to_string(line) + ":" + std::to_string(column) + " " +
                       message);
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

Outcome ParseExpression(const std::string &source, EOrvekPrediction prediction) {
  Outcome outcome;
  OrvekParseOptions options;
  options.consoleErrors = false;
  options.entry = EOrvekEntryRule::BlockEof;
  options.prediction = prediction;
  OrvekParse parse(options);
  parse.Parse(L"corpus", kExpressionPrefix + source + "\n;");
  antlr4::tree::ParseTree *tree = parse.Tree();
  if (auto *root = parse.TreeAs<OrvekParser::BlockEofContext>()) {
    OrvekParser::BlockContext *block = root->block();
    auto *statement = block && block->stat().size() == 1
                          ? dynamic_cast<OrvekParser::OuterfunctioncallContext *>(block->stat(0))
                          : nullptr;
    if (statement && statement->value)
      tree = statement->value;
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

Outcome ParseCase(const CorpusCase &c) {
  if (c.rule == "tokens")
    return Lex(c.source);
  OrvekParseOptions options;
  options.consoleErrors = false;
  static const std::map<std::string, EOrvekEntryRule> rules = {
      {"compileUnit", EOrvekEntryRule::CompileUnit}, {"blockEof", EOrvekEntryRule::BlockEof},
      {"block", EOrvekEntryRule::Block},             {"typeEof", EOrvekEntryRule::TypeEof},
      {"types", EOrvekEntryRule::Types},             {"typeList", EOrvekEntryRule::TypeList}};
  static const std::map<std::string, EOrvekPrediction> predictions = {
      {"sllthenll", EOrvekPrediction::SllThenLl},
      {"sll", EOrvekPrediction::Sll},
      {"ll", EOrvekPrediction::Ll}};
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
  if (parse.Tokens())
    outcome.tokens = orvektest::TokenText(parse.Tokens()->getTokens());
  outcome.tree = orvektest::TreeText(parse.Tree());
  outcome.shape = orvektest::ShapeText(parse.Tree());
  outcome.errors = orvektest::ErrorLines(parse);
  return outcome;
}

bool ErrorMatches(const std::string &expected, const std::string &actual) {
  if (expected.size() >= 3 && expected.compare(expected.size() - 3, 3, "...") == 0)
    return actual.compare(0, expected.size() - 3, expected, 0, expected.size() - 3) == 0;
  return expected == actual;
}

void PrintTo(const CorpusCase &c, std::ostream *os) { *os << c.file << ":" << c.line; }

class Corpus : public testing::TestWithParam<CorpusCase> {};

TEST_P(Corpus, Case) {
  const CorpusCase &c = GetParam();
  SCOPED_TRACE(c.file + ":" + std::to_string(c.line) + " " + c.name);
  Outcome outcome = ParseCase(c);
  if (std::getenv("ORVEK_CORPUS_SHOW")) {
    std::cout << "=== " << c.name << "\n--- tokens\n" << outcome.tokens << "\n--- tree\n"
              << outcome.tree << "\n--- shape\n" << outcome.shape << "\n--- errors\n";
    for (const std::string &e : outcome.errors)
      std::cout << e << "\n";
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
  for (const std::string &e : outcome.errors)
    actual += "\n  " + e;
  EXPECT_TRUE(same) << "errors:" << (actual.empty() ? " none" : actual);
}

std::string CaseName(const testing::TestParamInfo<CorpusCase> &info) {
  std::string name = info.param.file.substr(0, info.param.file.find('.')) + "_" + info.param.name;
  for (char &ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch)))
      ch = '_';
  return name + "_" + std::to_string(info.param.line);
}

INSTANTIATE_TEST_SUITE_P(Orvek, Corpus, testing::ValuesIn(LoadCorpus()), CaseName);

} // namespace
