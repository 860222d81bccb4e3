/*
 * Turns tokens, parse trees and errors into one-line texts that can be compared as strings, and
 * reads the corpus files that hold the expected texts. TokenText, TreeText and ShapeText build the
 * actual side through the helpers in the unnamed namespace; Squeeze brings hand-written
 * expectations to the same single-blank spacing. LoadCorpus gathers the cases that LoadFile cuts
 * out of each file, decoding escaped sources with Unescape. A change to the output format here
 * therefore has to be matched in the corpus files.
 */
#include "orvek/OrvekTestUtil.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <typeinfo>

#include "orvek/generated/OrvekLexer.h"
#include "orvek/generated/OrvekParser.h"

namespace orvektest {

namespace {

// Text stays bare only if it is non-empty and has no blank, parenthesis or line break, since those
// also separate items in the output. Empty text becomes «», so it still shows as an item.
std::string Quote(const std::string& text, bool always = false) {
    bool plain = !text.empty() && !always;
    for (char c : text)
        if (c == ' ' || c == '(' || c == ')' || c == '\n' || c == '\t' || c == '\r') plain = false;
    if (plain) return text;
    std::string out = "«";
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out + "»";
}

const antlr4::dfa::Vocabulary& Vocabulary() {
    // The vocabulary is returned by reference, so its lexer has to be static. The input is
    // declared first because the lexer keeps a pointer to it and statics are destroyed in reverse
    // order.
    static antlr4::ANTLRInputStream input("");
    static OrvekLexer lexer(&input);
    return lexer.getVocabulary();
}

std::string OneToken(const antlr4::Token* token) {
    const antlr4::dfa::Vocabulary& vocabulary = Vocabulary();
    std::string literal = vocabulary.getLiteralName(token->getType());
    std::string text = literal;
    // An empty literal name marks a type without fixed text; its symbolic name alone would not
    // tell two names apart, so the token text is added.
    if (literal.empty()) text = vocabulary.getSymbolicName(token->getType()) + Quote(token->getText(), true);
    if (token->getChannel() != antlr4::Token::DEFAULT_CHANNEL) text = "[" + text + "]";
    return text;
}

void AppendTree(antlr4::tree::ParseTree* tree, std::string& out) {
    // ErrorNode derives from TerminalNode, so it must be tested first or the '!' would be lost.
    if (auto* error = dynamic_cast<antlr4::tree::ErrorNode*>(tree)) {
        out += "!" + Quote(error->getText());
        return;
    }
    if (auto* terminal = dynamic_cast<antlr4::tree::TerminalNode*>(tree)) {
        if (terminal->getSymbol()->getType() == antlr4::Token::EOF)
            out += "<EOF>";
        else
            out += Quote(terminal->getText());
        return;
    }
    out += "(" + ContextName(tree);
    for (antlr4::tree::ParseTree* child : tree->children) {
        out += " ";
        AppendTree(child, out);
    }
    out += ")";
}

bool IsEof(antlr4::tree::ParseTree* tree) {
    auto* terminal = dynamic_cast<antlr4::tree::TerminalNode*>(tree);
    return terminal && terminal->getSymbol()->getType() == antlr4::Token::EOF;
}

void AppendShape(antlr4::tree::ParseTree* tree, std::string& out) {
    if (dynamic_cast<antlr4::tree::TerminalNode*>(tree)) {
        std::string text = tree->getText();
        out += dynamic_cast<antlr4::tree::ErrorNode*>(tree) ? "!" + Quote(text) : Quote(text);
        return;
    }
    std::vector<antlr4::tree::ParseTree*> children;
    // The end of input is dropped before counting, so a root holding one expression and EOF still
    // collapses to that expression. A context left with no children prints as ().
    for (antlr4::tree::ParseTree* child : tree->children)
        if (!IsEof(child)) children.push_back(child);
    if (children.size() == 1) {
        AppendShape(children[0], out);
        return;
    }
    out += "(";
    for (size_t i = 0; i < children.size(); ++i) {
        if (i > 0) out += " ";
        AppendShape(children[i], out);
    }
    out += ")";
}

}  // namespace

std::string ContextName(antlr4::tree::ParseTree* tree) {
    int status = 0;
    // __cxa_demangle allocates the result with malloc, hence the free once it is copied into name;
    // on failure the mangled name is used. For example OrvekParser::EAddSubContext ends up as
    // EAddSub.
    char* demangled = abi::__cxa_demangle(typeid(*tree).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(*tree).name();
    std::free(demangled);
    const std::string prefix = "OrvekParser::";
    if (name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
    const std::string suffix = "Context";
    // The strict '>' keeps a class called just "Context" from becoming an empty name.
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.erase(name.size() - suffix.size());
    return name;
}

std::string TokenText(const std::vector<antlr4::Token*>& tokens) {
    std::string out;
    for (const antlr4::Token* token : tokens) {
        // Skipped before the separator is added, so no trailing blank remains.
        if (token->getType() == antlr4::Token::EOF) continue;
        if (!out.empty()) out += " ";
        out += OneToken(token);
    }
    return out;
}

std::string TokenText(const std::vector<std::unique_ptr<antlr4::Token>>& tokens) {
    // Borrowed pointers for the length of the call; the caller's vector keeps ownership.
    std::vector<antlr4::Token*> raw;
    for (const auto& token : tokens) raw.push_back(token.get());
    return TokenText(raw);
}

std::string TreeText(antlr4::tree::ParseTree* tree) {
    std::string out;
    // A null tree gives an empty string.
    if (tree) AppendTree(tree, out);
    return out;
}

std::string ShapeText(antlr4::tree::ParseTree* tree) {
    std::string out;
    if (tree) AppendShape(tree, out);
    return out;
}

std::vector<std::string> ErrorLines(const OrvekParse& parse) {
    std::vector<std::string> lines;
    for (const OrvekSyntaxError& error : parse.Errors()) {
        const char* kind = error.kind == OrvekSyntaxError::EKind::Lexer    ? "lexer"
                           : error.kind == OrvekSyntaxError::EKind::Parser ? "parser"
                                                                           : "refused";
        lines.push_back(std::string(kind) + " " + std::to_string(error.line) + ":" + std::to_string(error.column) +
                        " " + error.message);
    }
    return lines;
}

void PrintTo(const CorpusCase& c, std::ostream* os) { *os << c.file << ":" << c.line; }

std::string Squeeze(const std::string& text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            // The blank is only noted here and written before the next visible character, so
            // trailing space never appears; the test on out drops leading space. " a \n b "
            // becomes "a b".
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text has nothing to escape and is kept.
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        char c = text[++i];
        switch (c) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'v': out += '\v'; break;
        case 'r': out += '\r'; break;
        case 'x':
            // Needs hexadecimal digits after the x, as std::stoi throws without any. Two
            // characters are consumed: \x41b gives "Ab".
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
            break;
        default: out += c; break;
        }
    }
    return out;
}

// Reads line by line, collecting a section's lines in body until the next header or the end of the
// file. Lines before the first case, or after a rule or prediction header, belong to no section
// and are ignored.
static std::vector<CorpusCase> LoadFile(const std::filesystem::path& path) {
    std::vector<CorpusCase> cases;
    std::ifstream in(path);
    std::string line;
    int number = 0;
    std::string section;
    std::vector<std::string> body;
    // Stores body in the newest case under the current section name, so it must run before either
    // changes. Trailing empty lines are dropped, which lets cases be spaced apart; a source that
    // must end in a line break needs source-escaped.
    auto flush = [&]() {
        if (cases.empty() || section.empty()) return;
        CorpusCase& c = cases.back();
        while (!body.empty() && body.back().empty()) body.pop_back();
        std::string joined;
        for (size_t i = 0; i < body.size(); ++i) joined += (i ? "\n" : "") + body[i];
        // A tokens, tree or shape section that is present but empty still sets its optional, and
        // so demands empty output, whereas an absent one is not checked.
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
            // Any line starting with "--- " ends the section, even within a source. Such a line
            // can be written in source-escaped as \x2d-- followed by its blank.
            flush();
            std::string header = line.substr(4);
            // "rule exp" splits into the word "rule" and the argument "exp"; without a blank the
            // argument is empty.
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
    // The last section has no header after it to trigger its flush.
    flush();
    return cases;
}

std::vector<CorpusCase> LoadCorpus() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(QM_TEST_DATA_DIR "/corpus"))
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    // Directory iteration has no specified order; sorting keeps the order of the cases stable
    // between runs and machines.
    std::sort(files.begin(), files.end());
    std::vector<CorpusCase> cases;
    for (const auto& file : files)
        for (CorpusCase& c : LoadFile(file)) cases.push_back(std::move(c));
    return cases;
}

}  // namespace orvektest
