/*
 * Keeps the source text of one parse and turns each reported syntax error into a log excerpt with
 * a marker line and a diagnostic in the compile context. The table of line ends is built at the
 * first error and reused by later ones, so a text without errors costs no scan.
 */
#include "orvek/treebuilder/ErrorListener.h"

#include "base/Log.h"
#include "base/Utf8.h"
#include "orvek/semantic/CompileContext.h"

ErrorListener::ErrorListener(std::string& sourceText, OrvekCompileContext* context)
    : checker(context),
      source(std::move(sourceText)) {
    // A moved-from string has unspecified contents; clearing it makes the caller's string empty
    // for certain.
    sourceText.clear();
}

namespace {

// Characters (not bytes) of UTF-8 text.
size_t CharCount(const std::string& text, size_t bytes) {
    size_t n = 0;
    // Continuation bytes, 10xxxxxx in binary, are not counted: a two-byte letter adds 1.
    for (size_t i = 0; i < bytes && i < text.size(); ++i) n += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    return n;
}

}  // namespace

void ErrorListener::syntaxError(antlr4::Recognizer*, antlr4::Token* offendingSymbol, size_t line, size_t column,
                                const std::string& msg, std::exception_ptr) {
    if (firstErrorLine == 0) firstErrorLine = static_cast<int32_t>(line);
    if (lineEnds.empty()) {
        lineEnds.push_back(-1);
        for (size_t i = 0; i < source.size(); ++i)
            if (source[i] == '\n') lineEnds.push_back(static_cast<int32_t>(i));
        lineEnds.push_back(static_cast<int32_t>(source.size()));
    }
    hasError = true;
    lastReport.clear();
    if (line >= 1 && line < lineEnds.size() && LogLevel >= 0) {
        const int32_t begin = lineEnds[line - 1] + 1;
        const int32_t length = lineEnds[line] - lineEnds[line - 1] - 1;
        const std::string text =
            length > 0 ? source.substr(static_cast<size_t>(begin), static_cast<size_t>(length)) : "";
        // A tab counts as four columns.
        size_t display = column;
        size_t chars = 0;
        for (size_t i = 0; i < text.size() && chars < column; ++i) {
            // column counts characters, so bytes that continue one are skipped.
            if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
            if (text[i] == '\t') display += 3;
            ++chars;
        }
        std::string marker(display, ' ');
        if (display != CharCount(text, text.size()) + 1) marker += '#';
        lastReport = "line " + std::to_string(line) + ": " + msg + ":\n" + text + "\n" + marker;
        std::wstring wMsg, wText, wMarker;
        FromUTF8(wMsg, msg.c_str());
        FromUTF8(wText, text.c_str());
        FromUTF8(wMarker, marker.c_str());
        LogMessage(0, L"line %d: %s:\n%s\n%s", static_cast<int32_t>(line), wMsg.c_str(), wText.c_str(),
                   wMarker.c_str());
    }
    if (checker) {
        Diagnostic d;
        d.message = msg;
        d.severity = 1;
        // Without a token the diagnostic points at token 0.
        const int32_t index = offendingSymbol ? static_cast<int32_t>(offendingSymbol->getTokenIndex()) : 0;
        d.first = d.last = index;
        d.line = static_cast<int32_t>(line);
        checker->diagnostics.push_back(std::move(d));
    }
}
