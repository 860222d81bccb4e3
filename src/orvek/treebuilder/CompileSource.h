#pragma once
// Source text to syntax trees: parse with the error listener, and build the
// trees only when no syntax error was recorded.
#include <string>
#include <vector>

#include "orvek/OrvekParse.h"
#include "orvek/treebuilder/CompileResult.h"

class OrvekCompileContext;
struct Diagnostic;

// Parses and builds one text with the entry rule compileUnit or blockEof.
// False (with an empty result) when the text has syntax errors: they are
// logged with their line and recorded in the context's diagnostics. Integer
// literals that lose bits are logged as warnings and, with a list, recorded
// there. The result's tokens stay unset: the parse is gone when this returns.
bool CompileSourceText(const std::string& source, const std::wstring& sourceName, OrvekCompileContext& context,
                       CompileResult& result, EOrvekEntryRule rule = EOrvekEntryRule::CompileUnit,
                       std::vector<Diagnostic>* warnings = nullptr);
