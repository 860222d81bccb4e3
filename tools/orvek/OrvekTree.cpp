// qm_orvek_tree: looks inside Orvek sources, binary units and stored code.
//
//   qm_orvek_tree [--block] [--print] FILE.ok      the trees of a source text
//   qm_orvek_tree --write-unit OUT FILE.ok         build and write a binary unit
//   qm_orvek_tree --stored FILE.ok                 build and print the stored-code text
//   qm_orvek_tree --read-unit FILE                 the definitions of a binary unit
//   qm_orvek_tree --read-stored FILE               the definitions of a stored-code text
//   qm_orvek_tree --check FILE.ok                  check the file as the game does (library units and
//                                                  built-in types known): its diagnostics as "LINE: MESSAGE"
//
// Trees are shown as a structural dump (one node per line with its fields);
// --print shows the source printer's text instead. Exit code 1 on any error
// (for --check: on a diagnostic that is an error; warnings are printed too).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Utf8.h"
#include "orvek/semantic/BinaryUnit.h"
#include "orvek/runtime/PreludeUnits.h"
#include "orvek/runtime/Registration.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/TreeDump.h"
#include "orvek/treebuilder/CheckUnits.h"
#include "orvek/treebuilder/CompileSource.h"
#include "CheckReport.h"

namespace {

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

std::vector<const INode*> Definitions(const CompileResult& result) {
    std::vector<const INode*> nodes;
    for (const INode* n : result.extensions) nodes.push_back(n);
    for (const INode* n : result.classes) nodes.push_back(n);
    for (const INode* n : result.enums) nodes.push_back(n);
    if (result.block) nodes.push_back(result.block);
    return nodes;
}

void Show(const std::vector<const INode*>& nodes, bool print) {
    for (const INode* node : nodes) std::cout << (print ? node->PrintSource(0) : DumpTree(node));
}

int Usage() {
    std::cerr << "usage: qm_orvek_tree [--block] [--print] FILE | --write-unit OUT FILE | --stored FILE |\n"
                 "       --read-unit FILE | --read-stored FILE | --check FILE\n";
    return 2;
}

// The declaration passes and the checks over the file as one unit; every
// diagnostic (syntax errors included) with the line of its first token.
int Check(const std::wstring& name, const std::string& text) {
    // Syntax errors come as diagnostics; the log would repeat them on standard output.
    SetLogLevel(-1);
    // As the game checks: the library units and the built-in types known.
    orvekrt::InstallPreludeUnits();
    orvekrt::RegisterBuiltinTypes();
    bool hasError = false;
    orvektool::PrintDiagnostics(name, text, hasError);
    const int status = hasError ? 1 : 0;
    orvekrt::ShutdownBuiltinTypes();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    SetLogLevel(1);
    RegisterTypeKeywords();
    bool block = false, print = false;
    std::string mode, out, file;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--block")
            block = true;
        else if (a == "--print")
            print = true;
        else if (a == "--write-unit" && i + 1 < argc) {
            mode = a;
            out = argv[++i];
        } else if (a == "--stored" || a == "--read-unit" || a == "--read-stored" || a == "--check")
            mode = a;
        else if (!a.empty() && a[0] == '-')
            return Usage();
        else
            file = a;
    }
    if (file.empty()) return Usage();
    std::string text;
    if (!ReadFile(file, text)) {
        std::cerr << "cannot read " << file << "\n";
        return 1;
    }
    const std::wstring name = UTF8ToWide(file.c_str());
    if (mode == "--check") return Check(name, text);
    if (mode == "--read-unit" || mode == "--read-stored") {
        std::string unit = text, error;
        if (mode == "--read-stored" && !DecodeStoredCode(text, unit, &error)) {
            std::cerr << file << ": " << error << "\n";
            return 1;
        }
        std::vector<INode*> nodes;
        if (!ReadAstUnit(unit, name, nodes, &error)) {
            std::cerr << file << ": " << error << "\n";
            return 1;
        }
        std::cout << "version " << AstUnitVersion << ", " << nodes.size() << " definitions\n";
        Show(std::vector<const INode*>(nodes.begin(), nodes.end()), print);
        for (INode* n : nodes) delete n;
        return 0;
    }
    OrvekCompileContext context;
    CompileResult result;
    std::vector<Diagnostic> warnings;
    if (!CompileSourceText(text, name, context, result,
                           block ? EOrvekEntryRule::BlockEof : EOrvekEntryRule::CompileUnit, &warnings)) {
        std::cerr << file << ": " << context.diagnostics.size() << " syntax error(s)\n";
        return 1;
    }
    for (const Diagnostic& d : warnings) std::cerr << "warning: " << d.message << "\n";
    int rc = 0;
    const std::vector<const INode*> nodes = Definitions(result);
    if (mode.empty()) {
        Show(nodes, print);
    } else {
        std::string unit, error;
        if (!WriteAstUnit(nodes, unit, &error)) {
            std::cerr << file << ": " << error << "\n";
            rc = 1;
        } else if (mode == "--stored") {
            std::cout << EncodeStoredCode(unit) << "\n";
        } else {
            std::ofstream o(out, std::ios::binary);
            o.write(unit.data(), static_cast<std::streamsize>(unit.size()));
            if (!o) {
                std::cerr << "cannot write " << out << "\n";
                rc = 1;
            }
        }
    }
    result.DeleteAll();
    return rc;
}
