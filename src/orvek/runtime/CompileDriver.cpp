#include "orvek/runtime/CompileDriver.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "base/Log.h"
#include "base/Utf8.h"
#include "orvek/OrvekParse.h"
#include "orvek/codegen/CodeGen.h"
#include "orvek/generated/OrvekLexer.h"
#include "orvek/generated/OrvekParser.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/Bodies.h"
#include "orvek/semantic/Declarations.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/Types.h"
#include "orvek/treebuilder/ErrorListener.h"
#include "orvek/treebuilder/OrvekTreeCreator.h"

namespace orvekrt {

namespace {

TClassGenerator gClassGenerator = nullptr;
std::unordered_set<const ClassDef*> gStaticInitializersRun;

void ReportSyntaxError(const std::string& source, OrvekCompileContext& context, antlr4::Token* at,
                       const std::string& message) {
    std::string copy = source;
    ErrorListener listener(copy, &context);
    listener.syntaxError(nullptr, at, at ? at->getLine() : 1, at ? at->getCharPositionInLine() : 0, message, nullptr);
}

// Length in bytes of the UTF-8 sequence that starts with the lead byte.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

struct TokenSpan {
    int32_t first = 0;  // byte offset of the first character
    int32_t last = 0;   // byte offset of the last character
};

}  // namespace

void SetClassGenerator(TClassGenerator generator) { gClassGenerator = generator; }
TClassGenerator ClassGenerator() { return gClassGenerator; }
bool StaticInitializerRan(const ClassDef* cls) { return gStaticInitializersRun.count(cls) != 0; }
void ForgetStaticInitializers() { gStaticInitializersRun.clear(); }

CompileResult CompileSource(const std::string& source, OrvekCompileContext& context) {
    CompileResult result;
    TokenVector* tokens = nullptr;
    try {
        antlr4::ANTLRInputStream input(source);
        OrvekLexer lexer(&input);
        // The listener is added to the lexer too: characters that no token
        // matches would otherwise be dropped without a word.
        std::string listenerText = source;
        ErrorListener listener(listenerText, &context);
        lexer.removeErrorListeners();
        lexer.addErrorListener(&listener);
        tokens = LexAll(lexer);
        // The parser recurses for every level of nesting: deeper texts are
        // refused before it runs rather than exhausting the stack.
        const size_t maxNesting = OrvekParseOptions().maxNesting;
        if (antlr4::Token* deep = FindTooDeepNesting(*tokens, maxNesting)) {
            listener.syntaxError(nullptr, deep, deep->getLine(), deep->getCharPositionInLine(),
                                 TooDeepNestingMessage(maxNesting), nullptr);
        } else if (!listener.hasError) {
            TTokenStream stream(&lexer, tokens);
            OrvekParser parser(&stream);
            parser.getInterpreter<antlr4::atn::ParserATNSimulator>()->setPredictionMode(
                antlr4::atn::PredictionMode::SLL);
            parser.removeErrorListeners();
            parser.addErrorListener(&listener);
            OrvekParser::CompileUnitContext* tree = parser.compileUnit();
            if (!listener.hasError) {
                OrvekTreeCreator builder;
                antlrcpp::Any built = builder.visit(tree);
                std::unique_ptr<CompileResult> owned(built.as<CompileResult*>());
                if (builder.TooDeep()) {
                    if (owned) owned->DeleteAll();
                    antlr4::Token* at = builder.TooDeepAt();
                    listener.syntaxError(nullptr, at, at ? at->getLine() : 1, at ? at->getCharPositionInLine() : 0,
                                         "nodes nested too deeply", nullptr);
                } else if (owned) {
                    result.classes = std::move(owned->classes);
                    result.enums = std::move(owned->enums);
                    result.extensions = std::move(owned->extensions);
                    result.block = owned->block;
                    result.tokens = tokens;
                    return result;
                }
            }
        }
    } catch (const std::exception& e) {
        // The token stream refusing to consume past the end, or a text the
        // runtime cannot read, ends this parse like a syntax error.
        ReportSyntaxError(source, context, nullptr, e.what());
    }
    ReleaseTokenVector(tokens);
    return CompileResult();
}

void RunStaticInitializer(ClassDef* cls) {
    if (!cls->staticInitializer || gStaticInitializersRun.count(cls)) return;
    gStaticInitializersRun.insert(cls);
    CallStatic(*cls->staticInitializer);
}

void ResolvePendingClasses(OrvekCompileContext& context) {
    std::vector<ClassDef*> pending;
    context.unitClasses.ForEach([&](const int16_t&, ClassDef*& cls) {
        if (cls && !cls->isResolved) pending.push_back(cls);
    });
    GlobalClassTable().ForEach([&](const int16_t&, ClassDef*& cls) {
        if (cls && !cls->isResolved && cls->templateParameters.empty()) pending.push_back(cls);
    });
    for (ClassDef* cls : pending) cls->Resolve(context);
}

void CheckUnit(CompileResult& result, OrvekCompileContext& context) {
    // Declaration passes (bases, extension members, fields) over the unit.
    DeclareUnits(context, result.classes, result.enums, result.extensions);
    // DeclareUnits leaves the phase at 1: checking resolves members on demand.
    context.phase = 1;
    CheckBodies(context, result.classes, result.extensions);
    ResolvePendingClasses(context);

    // Classes made while checking join the unit, which owns them from now on.
    context.unitClasses.ForEach([&](const int16_t&, ClassDef*& cls) {
        if (cls && std::find(result.classes.begin(), result.classes.end(), cls) == result.classes.end())
            result.classes.push_back(cls);
    });
    context.madeClasses.clear();
    context.unitEnums.ForEach([&](const int16_t&, EnumDef*& e) {
        if (e && std::find(result.enums.begin(), result.enums.end(), e) == result.enums.end())
            result.enums.push_back(e);
    });
}

void GenerateUnit(CompileResult& result, TClassGenerator generator) {
    if (!generator) return;
    const orvekgen::TUnitLines lines(result.classes, result.tokens);
    for (ClassDef* cls : result.classes)
        if (cls->templateParameters.empty()) generator(cls, result.tokens);
    std::vector<ClassDef*> system;
    GlobalClassTable().ForEach([&](const int16_t&, ClassDef*& cls) {
        if (cls && cls->staticInitializer && !gStaticInitializersRun.count(cls)) system.push_back(cls);
    });
    for (ClassDef* cls : system) {
        generator(cls, result.tokens);
        RunStaticInitializer(cls);
    }
    for (ClassDef* cls : result.classes)
        if (cls->staticInitializer && cls->staticInitializer->compiledCode) RunStaticInitializer(cls);
}

bool CompileUnits(CompileResult& result, const std::string& source) {
    OrvekCompileContext context;
    CheckUnit(result, context);
    if (context.diagnostics.empty()) {
        GenerateUnit(result, gClassGenerator);
        return true;
    }
    if (LogLevel >= 2 && result.tokens) {
        for (const std::string& report : DiagnosticReports(context.diagnostics, *result.tokens, source)) {
            std::wstring wide;
            FromUTF8(wide, report.c_str());
            LogMessage(2, L"%s", wide.c_str());
        }
    }
    return false;
}

FunctionDef* StaticMainOf(const CompileResult& result) {
    for (ClassDef* cls : result.classes)
        for (FunctionDef* function : cls->methods)
            if (function && function->isStatic && std::strcmp(NameOfId(function->name), "Main") == 0 &&
                function->signature.args.size() == 1 && function->compiledCode)
                return function;
    return nullptr;
}

std::vector<std::string> DiagnosticReports(const std::vector<Diagnostic>& diagnostics, const TokenVector& tokens,
                                           const std::string& source) {
    std::vector<int32_t> lineEnds{-1};
    for (size_t i = 0; i < source.size(); ++i)
        if (source[i] == '\n') lineEnds.push_back(static_cast<int32_t>(i));

    // Byte spans of the tokens: the walk goes one whole character at a time,
    // as token positions count characters.
    std::unordered_map<const antlr4::Token*, TokenSpan> spans;
    size_t cursor = 0;
    int32_t remembered = 0;
    size_t character = 0;
    for (size_t at = 0; at < source.size() && cursor < tokens.size(); ++character) {
        const antlr4::Token* token = tokens[cursor];
        if (token->getStartIndex() == character) remembered = static_cast<int32_t>(at);
        if (token->getStopIndex() == character) {
            spans[token] = TokenSpan{remembered, static_cast<int32_t>(at)};
            ++cursor;
        }
        at += SequenceLength(static_cast<unsigned char>(source[at]));
    }

    std::vector<std::string> reports;
    for (const Diagnostic& d : diagnostics) {
        if (d.severity != 1) continue;
        if (d.first < 0 || static_cast<size_t>(d.first) >= tokens.size()) {
            reports.push_back("<unknown>: " + d.message);
            continue;
        }
        const antlr4::Token* first = tokens[static_cast<size_t>(d.first)];
        const antlr4::Token* last =
            d.last >= 0 && static_cast<size_t>(d.last) < tokens.size() ? tokens[static_cast<size_t>(d.last)] : first;
        const size_t line = first->getLine();
        const size_t column = first->getCharPositionInLine();
        auto span = [&](const antlr4::Token* token) {
            auto found = spans.find(token);
            return found == spans.end() ? TokenSpan{} : found->second;
        };
        const int32_t start = span(first).first;
        const int32_t end = span(last).last;
        if (line < 1 || line > lineEnds.size()) {
            reports.push_back("<unknown>: " + d.message);
            continue;
        }
        const int32_t lineStart = lineEnds[line - 1] + 1;
        const int32_t lineEnd = line < lineEnds.size() ? lineEnds[line] : static_cast<int32_t>(source.size());
        const std::string text =
            source.substr(static_cast<size_t>(lineStart), static_cast<size_t>(lineEnd - lineStart));
        int32_t indent = static_cast<int32_t>(column);
        for (size_t i = 0; i < column && i < text.size(); ++i)
            if (text[i] == '\t') indent += 3;
        const int32_t room = (lineEnd - lineEnds[line - 1]) - indent;
        const int32_t hashes = std::max(0, std::min(end - start + 1, room));
        std::string marker(static_cast<size_t>(indent), ' ');
        marker.append(static_cast<size_t>(hashes), '#');
        reports.push_back("line " + std::to_string(line) + ": " + d.message + ":\n" + text + "\n" + marker);
    }
    return reports;
}

}  // namespace orvekrt
