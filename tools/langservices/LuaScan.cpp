// qm_lua_scan [--tokens|--scopes|--globals] FILE
// Lexes, parses, scopes and resolves one Lua file. Prints the tokens (the
// default), the scope tree or the global reads and writes on stdout, and each
// syntax error as "LINE: MESSAGE" on stderr. Exits 1 when there is a syntax
// error, 2 when the file cannot be read or the arguments are wrong.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "langservices/LuaFrontEnd.h"
#include "langservices/LuaResolve.h"
#include "langservices/LuaScopeTree.h"
#include "langservices/LuaSourceScans.h"

namespace {

int Usage() {
    std::cerr << "usage: qm_lua_scan [--tokens|--scopes|--globals] FILE\n";
    return 2;
}

void PrintTokens(const LuaFrontEnd& front) {
    const antlr4::dfa::Vocabulary& vocabulary = LuaLexer(nullptr).getVocabulary();
    for (antlr4::Token* token : front.Tokens()) {
        std::cout << token->getTokenIndex() << ' ' << token->getLine() << ':' << token->getCharPositionInLine() << ' '
                  << vocabulary.getSymbolicName(token->getType() == antlr4::Token::EOF ? 0 : token->getType());
        if (token->getType() == antlr4::Token::EOF) {
            std::cout << "EOF\n";
            continue;
        }
        if (token->getChannel() != antlr4::Token::DEFAULT_CHANNEL) std::cout << " (hidden)";
        std::string text = token->getText();
        std::string shown;
        for (char c : text) {
            if (c == '\n')
                shown += "\\n";
            else if (c == '\r')
                shown += "\\r";
            else if (c == '\t')
                shown += "\\t";
            else
                shown += c;
        }
        std::cout << ' ' << shown << '\n';
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = "--tokens";
    std::string path;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--tokens" || arg == "--scopes" || arg == "--globals")
            mode = arg;
        else if (path.empty() && !arg.empty() && arg[0] != '-')
            path = arg;
        else
            return Usage();
    }
    if (path.empty()) return Usage();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cerr << path << ": cannot open the file\n";
        return 2;
    }
    std::ostringstream text;
    text << file.rdbuf();

    LuaFrontEnd front(text.str());
    front.Parse();
    if (mode == "--tokens") {
        PrintTokens(front);
    } else if (mode == "--scopes") {
        std::unique_ptr<LScopeNode> root(BuildLuaScopeTree(front.Parse()));
        ResolveLuaScopes(nullptr, root.get());
        std::cout << DumpLuaScopes(root.get(), front.Tokens());
    } else {
        std::vector<std::string> modules;
        // The scan reuses the parse above: parsing a large file twice would
        // hold two token lists and trees at once.
        ScanLuaCrossReferences(
            front,
            [](const std::vector<LuaEntryStep>& path, size_t line, bool isWrite) {
                std::string name;
                for (const LuaEntryStep& step : path) name += (name.empty() ? "" : ".") + step.Name();
                std::cout << line << ' ' << (isWrite ? "write " : "read ") << name << '\n';
            },
            modules);
        for (const std::string& module : modules) std::cout << "require " << module << '\n';
    }
    for (const LuaSyntaxError& error : front.Errors()) std::cerr << error.line << ": " << error.message << '\n';
    return front.Errors().empty() ? 0 : 1;
}
