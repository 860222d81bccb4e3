#pragma once
// The diagnostics of a source checked as one unit, one line each as
// "LINE: MESSAGE" (a message of several lines keeps its breaks as "\n").
#include <iostream>
#include <string>

#include "orvek/treebuilder/CheckUnits.h"

namespace orvektool {

// Prints the diagnostics; the count of them, and whether one is an error.
inline size_t PrintDiagnostics(const std::wstring& name, const std::string& text, bool& hasError) {
    CheckedUnits checked;
    checked.Build({UnitText{name, text, 1}}, true);
    hasError = false;
    for (const Diagnostic& d : checked.Context().diagnostics) {
        std::string message;
        for (char c : d.message) message += c == '\n' ? std::string("\\n") : std::string(1, c);
        std::cout << (d.line > 0 ? d.line : checked.LineOf(d.first)) << ": " << message << "\n";
        if (d.severity) hasError = true;
    }
    return checked.Context().diagnostics.size();
}

}  // namespace orvektool
