#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <antlr4-runtime.h>

#include "orvek/OrvekParse.h"

// Text forms of tokens and parse trees that the tests compare against.
namespace orvektest {

// Tokens separated by blanks: a token with a literal name as that name
// ('class'), any other as its symbolic name with the text in «» (NAME«a»).
// Hidden-channel tokens stand in brackets; the end-of-input token is left out.
std::string TokenText(const std::vector<antlr4::Token*>& tokens);
std::string TokenText(const std::vector<std::unique_ptr<antlr4::Token>>& tokens);

// The tree as an s-expression of context classes without their "Context"
// suffix, (EAddSub (EFuncCall (Fvar a)) (OperatorAddSub +) ...). Token texts
// that contain blanks or parentheses stand in «»; error nodes carry a leading '!'.
std::string TreeText(antlr4::tree::ParseTree* tree);

// Only the grouping: a context with one child prints as that child, any other
// as its children in parentheses, so a + b * c reads (a + (b * c)). The
// end-of-input token is left out.
std::string ShapeText(antlr4::tree::ParseTree* tree);

// The class name of a context without "OrvekParser::" and "Context".
std::string ContextName(antlr4::tree::ParseTree* tree);

// Errors as "lexer 1:3 message", "parser ..." or "refused ...", one per entry.
std::vector<std::string> ErrorLines(const OrvekParse& parse);

// Collapses runs of white space to one blank and trims both ends.
std::string Squeeze(const std::string& text);

// One case of the parse corpus in tests/orvek/data/corpus (CorpusTest.cpp
// describes the format).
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

// A failing case names itself as "file:line" (GoogleTest finds this beside
// the type; elsewhere it would print the case's raw bytes).
void PrintTo(const CorpusCase& c, std::ostream* os);

// Decodes \n, \t, \v, \r, \\ and \xNN.
std::string Unescape(const std::string& text);
// Every case of every corpus file, files in name order.
std::vector<CorpusCase> LoadCorpus();

}  // namespace orvektest
