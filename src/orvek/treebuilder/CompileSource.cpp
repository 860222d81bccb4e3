/*
 * Turns source text into syntax trees held in a CompileResult, running the whole job on the stack
 * that RunOnOrvekDeepStack supplies. The text is parsed first; syntax errors are replayed one by
 * one through an ErrorListener, and OrvekTreeCreator runs only when the parse succeeded. A tree
 * nested too deeply counts as an error as well, so a false return comes with the result still
 * empty.
 */
#include "orvek/treebuilder/CompileSource.h"

#include <memory>

#include "orvek/OrvekDeepStack.h"
#include "orvek/generated/OrvekParser.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/treebuilder/ErrorListener.h"
#include "orvek/treebuilder/OrvekTreeCreator.h"

namespace {

bool CompileOnThisStack(const std::string& source, const std::wstring& sourceName, OrvekCompileContext& context,
                        CompileResult& result, EOrvekEntryRule rule, std::vector<Diagnostic>* warnings) {
    OrvekParseOptions options;
    options.entry = rule;
    options.consoleErrors = false;
    OrvekParse parse(options);
    const bool ok = parse.Parse(sourceName, source);
    if (!ok || !parse.Tree()) {
        // ErrorListener empties the string it is given, and source is const, so it gets a copy.
        std::string copy = source;
        ErrorListener listener(copy, &context);
        for (const OrvekSyntaxError& error : parse.Errors()) {
            antlr4::Token* token = nullptr;
            if (error.tokenIndex >= 0 && parse.Tokens() &&
                static_cast<size_t>(error.tokenIndex) < parse.Tokens()->size())
                token = parse.Tokens()->get(static_cast<size_t>(error.tokenIndex));
            listener.syntaxError(parse.Parser(), token, error.line, error.column, error.message, nullptr);
        }
        if (!listener.hasError) listener.syntaxError(nullptr, nullptr, 1, 0, "text could not be parsed", nullptr);
        return false;
    }
    OrvekTreeCreator builder(warnings);
    antlrcpp::Any built = builder.visit(parse.Tree());
    std::unique_ptr<CompileResult> owned(built.is<CompileResult*>() ? built.as<CompileResult*>() : nullptr);
    if (builder.TooDeep()) {
        // What was built is a torso; drop it and refuse on the line where the
        // chain grew too deep.
        if (owned) owned->DeleteAll();
        std::string copy = source;
        ErrorListener listener(copy, &context);
        antlr4::Token* at = builder.TooDeepAt();
        listener.syntaxError(parse.Parser(), at, at ? at->getLine() : 1, at ? at->getCharPositionInLine() : 0,
                             "nodes nested too deeply", nullptr);
        return false;
    }
    // The copy carries the node pointers over to the caller's result, which is responsible for
    // them from here on.
    if (owned) result = *owned;
    return true;
}

}  // namespace

bool CompileSourceText(const std::string& source, const std::wstring& sourceName, OrvekCompileContext& context,
                       CompileResult& result, EOrvekEntryRule rule, std::vector<Diagnostic>* warnings) {
    // Reset first, so that a false return shows nothing of an earlier compile.
    result = CompileResult();
    bool ok = false;
    RunOnOrvekDeepStack([&] { ok = CompileOnThisStack(source, sourceName, context, result, rule, warnings); });
    return ok;
}
