/*
 * Takes Orvek source text through the parser, the checker and the code generator, and calls what
 * comes out. A snippet is wrapped in a throwaway class, run once and deleted again; a whole unit
 * is handed to the runtime and stays. Parsing and checking report into an OrvekCompileContext, and
 * code is generated only after the diagnostics have been looked at. The helpers that call methods
 * or constructors find compiled functions by name or by exact signature and answer 0 or null when
 * nothing matches.
 */
#include "langservices/OrvekSnippets.h"

#include <memory>

#include "base/Log.h"
#include "base/Utf8.h"
#include "orvek/OrvekDeepStack.h"
#include "orvek/OrvekParse.h"
#include "orvek/runtime/ClassGeneration.h"
#include "orvek/runtime/CompileDriver.h"
#include "orvek/runtime/LoadedClasses.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/treebuilder/CompileResult.h"
#include "orvek/treebuilder/CompileSource.h"

namespace orveklang {

namespace {

// Adapts GenerateClass to the callback shape that GenerateUnit takes; the token vector is ignored.
bool GenerateWithTokens(ClassDef* cls, const orvekrt::TokenVector*) { return orvekrt::GenerateClass(cls); }

void LogReports(const std::vector<Diagnostic>& diagnostics, const CompileResult& result, const std::string& source) {
    if (LogLevel < 2) return;
    const orvekrt::TokenVector none;
    for (const std::string& report :
         orvekrt::DiagnosticReports(diagnostics, result.tokens ? *result.tokens : none, source)) {
        std::wstring wide;
        FromUTF8(wide, report.c_str());
        LogMessage(2, L"%s", wide.c_str());
    }
}

// Undoes a unit completely. Extensions are withdrawn while their definitions still exist, the
// tokens go last, and the fresh CompileResult leaves no dangling pointers behind.
void Release(CompileResult& result) {
    result.WithdrawExtensions();
    result.DeleteAll();
    orvekrt::ReleaseTokenVector(result.tokens);
    result = CompileResult();
}

// The function of a snippet: a static method of a class of its own, so that
// it is declared, checked and generated like any other.
ClassDef* SnippetClass(INode* block) {
    auto* cls = new ClassDef(SourceRange());
    cls->name = InternName(std::string_view("__SnippetOQ"));
    auto* function = new FunctionDef(SourceRange());
    function->name = InternName(std::string_view("Run"));
    function->isStatic = true;
    function->body = block;
    // The first return statement fixes the result type.
    function->returnType = bpType(uint8_t(kTypeUnknown), false);
    function->owner = cls;
    cls->methods.push_back(function);
    return cls;
}

}  // namespace

uint64_t RunSnippet(std::string source) {
    OrvekCompileContext context;
    CompileResult parsed;
    // The statements run to the end of the text: a text that goes on after
    // them is a syntax error, not a shorter snippet.
    if (!::CompileSourceText(source, L"snippet", context, parsed, EOrvekEntryRule::BlockEof)) return 0;
    CompileResult unit;
    unit.classes.push_back(SnippetClass(parsed.block ? parsed.block : new BlockNode()));
    // The block now belongs to the snippet's function, so it is detached first; otherwise
    // DeleteAll could free a tree that unit still uses.
    parsed.block = nullptr;
    parsed.DeleteAll();
    RunOnOrvekDeepStack([&] { orvekrt::CheckUnit(unit, context); });
    uint64_t value = 0;
    // A diagnostic of whatever severity stops the run here, unlike CompileSourceText, which fails
    // a checked unit on severity 1 alone.
    if (context.diagnostics.empty()) {
        // The signature was made before the first return fixed the result.
        FunctionDef* function = unit.classes.front()->methods.front();
        // The last signature entry is the result type, so it takes over what the checker wrote
        // into returnType.
        if (!function->signature.args.empty()) function->signature.args.back() = function->returnType;
        orvekrt::GenerateUnit(unit, &GenerateWithTokens);
        if (function->compiledCode) value = orvekrt::CallStatic(*function);
    }
    Release(unit);
    return value;
}

std::vector<ClassDef*> CompileSourceText(std::string source) {
    OrvekCompileContext context;
    CompileResult unit = orvekrt::CompileSource(source, context);
    if (!context.diagnostics.empty()) {
        Release(unit);
        return {};
    }
    // A second context keeps the checker's diagnostics apart from the parser's, which were empty
    // at this point.
    OrvekCompileContext checking;
    RunOnOrvekDeepStack([&] { orvekrt::CheckUnit(unit, checking); });
    bool failed = false;
    for (const Diagnostic& d : checking.diagnostics) failed = failed || d.severity == 1;
    if (failed) {
        LogReports(checking.diagnostics, unit, source);
        Release(unit);
        return {};
    }
    orvekrt::GenerateUnit(unit, &GenerateWithTokens);
    orvekrt::SortFunctionAddressTable();
    // The pointers are copied before the unit is handed over; on this path Release is not called,
    // since the runtime keeps the classes.
    std::vector<ClassDef*> classes = unit.classes;
    orvekrt::AdoptLoadedUnit(unit);
    return classes;
}

uint64_t CallMethodByName(ClassDef* cls, const std::string& name, void* object, uint64_t argument) {
    INode* found = cls ? ClassDef::FindMethod(cls, InternName(std::string_view(name)), nullptr) : nullptr;
    // A null class, an unknown name and a member that is not a function all end in 0, which a
    // method may also return itself.
    if (!found || found->kind != kNodeFunctionDef) return 0;
    return orvekrt::CallPtrU64(*static_cast<FunctionDef*>(found), object, argument);
}

uint64_t CallMethodByName(ClassDef* cls, const std::string& name, void* object, uint32_t argument) {
    INode* found = cls ? ClassDef::FindMethod(cls, InternName(std::string_view(name)), nullptr) : nullptr;
    if (!found || found->kind != kNodeFunctionDef) return 0;
    return orvekrt::CallPtrU32(*static_cast<FunctionDef*>(found), object, argument);
}

namespace {

// The constructor of the class whose signature takes these argument types,
// or null (no constructors, or none with that signature).
FunctionDef* ConstructorTaking(ClassDef* cls, const std::vector<bpType>& arguments) {
    if (!cls || !cls->constructors) return nullptr;
    // For class Foo and one argument Bar the signature is Foo, Bar, Foo: the object, the
    // arguments, then the result. Without arguments it is Foo, Foo.
    bpType signature(uint8_t(kTypeMemFuncPtr), false);
    signature.args.push_back(bpType(cls->name, false));
    signature.args.insert(signature.args.end(), arguments.begin(), arguments.end());
    signature.args.push_back(bpType(cls->name, false));
    FunctionDef* constructor = cls->constructors->FindExact(signature);
    // A constructor without generated code counts as missing.
    return constructor && constructor->compiledCode ? constructor : nullptr;
}

}  // namespace

void* ConstructWithPointer(ClassDef* cls, const std::string& argumentClass, void* pointer) {
    FunctionDef* constructor = ConstructorTaking(cls, {bpType(InternName(std::string_view(argumentClass)), false)});
    // The allocating wrapper takes the constructor's one argument.
    const uint64_t argument = uint64_t(reinterpret_cast<uintptr_t>(pointer));
    return constructor ? reinterpret_cast<void*>(orvekrt::CallWithArgs(*constructor, 1, &argument)) : nullptr;
}

void* ConstructDefault(ClassDef* cls) {
    FunctionDef* constructor = ConstructorTaking(cls, {});
    return constructor ? reinterpret_cast<void*>(orvekrt::CallNoArgs(*constructor)) : nullptr;
}

void LogContextErrors(const OrvekCompileContext& context) {
    if (LogLevel < 2) return;
    for (const Diagnostic& d : context.diagnostics) {
        if (d.severity != 1) continue;
        std::wstring message;
        FromUTF8(message, d.message.c_str());
        LogMessage(2, L"<unknown>: %s", message.c_str());
    }
}

}  // namespace orveklang
