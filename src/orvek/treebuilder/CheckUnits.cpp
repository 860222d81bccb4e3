/*
 * Turns several source texts into one declared compilation: each is parsed for its token lines,
 * built into a tree and moved into a common token numbering before the declaration passes see all
 * units together. The line table and the shifted ranges must grow in step, since a token's number
 * is its index in that table. A syntax error in one text still lets the rest be parsed but stops
 * declaration. Definitions of the units that were built live until the destructor deletes them.
 */
#include "orvek/treebuilder/CheckUnits.h"

#include "orvek/OrvekDeepStack.h"
#include "orvek/OrvekParse.h"
#include "orvek/semantic/Bodies.h"
#include "orvek/semantic/Declarations.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/treebuilder/CompileSource.h"

namespace {

// Negative positions mean no token and must stay negative, so each end is tested by itself.
void Shift(SourceRange& range, int32_t offset) {
    if (range.start >= 0) range.start += offset;
    if (range.stop >= 0) range.stop += offset;
}

void ShiftTree(INode* root, int32_t offset) {
    if (!root) return;
    root->ForEachChild(nullptr, [offset](INode*, INode* node) { Shift(node->range, offset); });
}

void ShiftUnit(CompileResult& unit, int32_t offset) {
    if (offset == 0) return;
    for (ClassDef* cls : unit.classes) ShiftTree(cls, offset);
    for (EnumDef* e : unit.enums) ShiftTree(e, offset);
    for (ExtensionDef* ext : unit.extensions) {
        if (!ext) continue;
        // An extension's own two ranges are moved by hand; its methods go through the tree walk.
        Shift(ext->range, offset);
        Shift(ext->declarationRange, offset);
        for (FunctionDef* m : ext->methods) ShiftTree(m, offset);
    }
}

}  // namespace

std::vector<UnitText> SplitUnits(const std::wstring& name, const std::string& text) {
    std::vector<UnitText> units(1);
    units.back().name = name;
    int32_t line = 1;
    for (size_t at = 0; at < text.size(); ++line) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        if (text.compare(at, 7, "// unit") == 0 && !units.back().source.empty()) {
            units.push_back(UnitText{name, {}, line});
        }
        units.back().source.append(text, at, end - at);
        at = end;
    }
    return units;
}

CheckedUnits::CheckedUnits() : context_(std::make_unique<OrvekCompileContext>()) {}

CheckedUnits::~CheckedUnits() {
    // Extensions of shared classes must not outlive the units: a later
    // compile would find their freed methods.
    for (CompileResult& unit : units_) unit.WithdrawExtensions();
    // Withdrawal finishes for all units before any deletion starts, as one unit may extend a class
    // of another.
    context_.reset();
    for (CompileResult& unit : units_) unit.DeleteAll();
}

std::vector<ClassDef*> CheckedUnits::Classes() const {
    std::vector<ClassDef*> classes;
    for (const CompileResult& unit : units_) classes.insert(classes.end(), unit.classes.begin(), unit.classes.end());
    return classes;
}

int32_t CheckedUnits::LineOf(int32_t token) const {
    if (token < 0 || static_cast<size_t>(token) >= tokenLines_.size()) return 0;
    return tokenLines_[static_cast<size_t>(token)];
}

bool CheckedUnits::Build(const std::vector<UnitText>& texts, bool checkBodies) {
    bool ok = false;
    RunOnOrvekDeepStack([&] { ok = BuildOnThisStack(texts, checkBodies); });
    return ok;
}

bool CheckedUnits::BuildOnThisStack(const std::vector<UnitText>& texts, bool checkBodies) {
    bool ok = true;
    for (const UnitText& text : texts) {
        // The tree builder's parse is gone when it returns; a parse of our own
        // gives the tokens' lines.
        OrvekParseOptions options;
        options.consoleErrors = false;
        OrvekParse parse(options);
        parse.Parse(text.name, text.source);
        const int32_t offset = static_cast<int32_t>(tokenLines_.size());
        if (parse.Tokens())
            for (antlr4::Token* token : parse.Tokens()->getTokens())
                tokenLines_.push_back(static_cast<int32_t>(token->getLine()) + text.firstLine - 1);
        CompileResult unit;
        // Marks where this text's diagnostics begin, so that those of earlier units are not
        // shifted twice.
        const size_t before = context_->diagnostics.size();
        if (!CompileSourceText(text.source, text.name, *context_, unit)) {
            // Syntax errors name tokens of their own unit.
            for (size_t i = before; i < context_->diagnostics.size(); ++i) {
                Diagnostic& d = context_->diagnostics[i];
                if (d.first >= 0) d.first += offset;
                if (d.last >= 0) d.last += offset;
                if (d.line > 0) d.line += text.firstLine - 1;
            }
            ok = false;
            // Goes on so that later texts report their syntax errors too.
            continue;
        }
        ShiftUnit(unit, offset);
        units_.push_back(unit);
    }
    if (!ok) return false;
    std::vector<ClassDef*> classes;
    std::vector<EnumDef*> enums;
    std::vector<ExtensionDef*> extensions;
    for (const CompileResult& unit : units_) {
        classes.insert(classes.end(), unit.classes.begin(), unit.classes.end());
        enums.insert(enums.end(), unit.enums.begin(), unit.enums.end());
        extensions.insert(extensions.end(), unit.extensions.begin(), unit.extensions.end());
    }
    DeclareUnits(*context_, classes, enums, extensions);
    if (checkBodies) CheckBodies(*context_, classes, extensions);
    return true;
}
