#pragma once
// Builds several source texts as the units of one compilation and runs the
// declaration passes over all of them. Token ranges are numbered on across
// the units, so one table maps every diagnostic's first token to its line.
#include <memory>
#include <string>
#include <vector>

#include "orvek/semantic/CompileContext.h"
#include "orvek/treebuilder/CompileResult.h"

struct UnitText {
    std::wstring name;
    std::string source;
    int32_t firstLine = 1;  // line of the text's first line in what the lines count
};

// Splits a text into units at each line that starts with "// unit"; each
// part keeps the line numbers of the whole text.
std::vector<UnitText> SplitUnits(const std::wstring& name, const std::string& text);

class CheckedUnits {
public:
    CheckedUnits();
    ~CheckedUnits();
    CheckedUnits(const CheckedUnits&) = delete;
    CheckedUnits& operator=(const CheckedUnits&) = delete;

    OrvekCompileContext& Context() { return *context_; }
    const std::vector<CompileResult>& Units() const { return units_; }
    // Every class of the units in unit and declaration order.
    std::vector<ClassDef*> Classes() const;
    // The line of a token; 0 for none (a generated node or an error without one).
    int32_t LineOf(int32_t token) const;

    // False when a text has syntax errors (they are in the diagnostics and
    // nothing is declared). With checkBodies the function bodies are checked
    // after the declaration passes. Runs on a stack sized for the depth
    // limits of building and checking (OrvekDeepStack.h).
    bool Build(const std::vector<UnitText>& texts, bool checkBodies = false);

private:
    bool BuildOnThisStack(const std::vector<UnitText>& texts, bool checkBodies);

    std::unique_ptr<OrvekCompileContext> context_;
    std::vector<CompileResult> units_;
    std::vector<int32_t> tokenLines_;
};
