#include "orvek/codegen/CodeGen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <unordered_map>

#include "base/Log.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/TokenStream.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/TypeRecords.h"
#include "orvek/semantic/Types.h"

namespace orvekgen {

using mir::TType;

uint64_t NameHash(const std::string& name) {
    uint64_t h = 0;
    for (char c : name) {
        h = (h + uint64_t(int64_t(static_cast<signed char>(c)))) * 1025;
        h ^= h >> 6;
    }
    h *= 9;
    h ^= h >> 11;
    h *= 32769;
    return h;
}

namespace {

struct TState {
    std::unique_ptr<mir::TContext> fContext;
    int32_t fModuleCounter = 0;
    TNameTable<void*> fSymbols;
    TNameTable<mir::TItem*> fProtos;
    std::unordered_map<const void*, TCompiledCode> fCode;
    std::unordered_map<const ClassDef*, mir::TItem*> fStorage;
    std::unordered_map<const FunctionDef*, mir::TItem*> fFunctions;
};

TState& State() {
    // Never torn down: generated code may run until the process exits.
    static TState* state = new TState;
    return *state;
}

std::string Hex32(const void* address) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", unsigned(uint32_t(uintptr_t(address))));
    return text;
}

}  // namespace

bool MirVersionMatches(double expected, double actual) {
    if (expected == actual) return true;
    std::fprintf(stderr, "mir.h header has version %g different from used mir code version %g -- good bye!\n", expected,
                 actual);
    return false;
}

void StartMirKit() {
    TState& state = State();
    if (state.fContext) return;
    if (!MirVersionMatches(0.1, mir::TContext::ApiVersion())) std::exit(1);
    state.fContext = std::make_unique<mir::TContext>();
    state.fContext->NewModule("M0");
}

mir::TContext& MirContext() {
    StartMirKit();
    return *State().fContext;
}

std::string CurrentModuleName() {
    mir::TModule* module = MirContext().CurrentModule();
    return module ? module->fName : std::string();
}

TNameTable<void*>& RuntimeSymbolTable() { return State().fSymbols; }

TNameTable<mir::TItem*>& ProtoTable() { return State().fProtos; }

void* ResolveImport(const char* name) { return RuntimeSymbolTable().Find(name); }

void MirFatal(const char* text) {
    std::fprintf(stderr, "%s\n", text);
    std::exit(1);
}

TType ArgMirType(uint8_t kind, bool isRef) {
    if (isRef) return TType::I64;
    switch (kind) {
    case kTypeBool:
    case kTypeByte: return TType::I8;
    case kTypeInt:
    case kTypeChar:
    case kTypeEnum: return TType::I32;
    case kTypeFloat: return TType::F;
    case kTypeDouble: return TType::D;
    case kTypeLong: return TType::I64;
    case kTypeString:
    case kTypeClass:
    case kTypeStruct:
    case kTypeArray:
    case kTypeFuncPtr:
    case kTypeMemFuncPtr:
    case kTypeClosure:
    case kTypeRange:
    case kTypeType:
    case kTypeIntPtr: return TType::P;
    default: return TType::Undef;
    }
}

TType RegMirType(uint8_t kind, bool isRef) {
    if (isRef) return TType::I64;
    if (kind <= kTypeAny || kind == kTypeReserved || kind >= kTypeNoValue2) return TType::Undef;
    if (kind == kTypeFloat) return TType::F;
    if (kind == kTypeDouble) return TType::D;
    return TType::I64;
}

char MirTypeLetter(TType type) { return mir::TypeLetter(type); }

std::string ProtoName(TType result, const std::vector<TType>& args, bool stackReturn) {
    std::string name = "proto";
    name += MirTypeLetter(result);
    for (TType arg : args) name += MirTypeLetter(arg);
    if (stackReturn) name += "_s";
    return name;
}

mir::TOp GetProto(TType result, const std::vector<TType>& args, bool stackReturn) {
    const std::string name = ProtoName(result, args, stackReturn);
    if (mir::TItem* known = ProtoTable().Find(name)) return mir::RefOp(known);
    std::vector<mir::TVar> vars;
    vars.reserve(args.empty() ? 64 : args.size());
    for (size_t i = 0; i < args.size(); ++i) vars.push_back({args[i], "v" + std::to_string(i)});
    std::vector<TType> results;
    if (result != TType::Undef) results.push_back(result);
    mir::TItem* item = MirContext().NewProto(name, results, vars);
    ProtoTable().Enter(name, item);
    return mir::RefOp(item);
}

mir::TOp ProtoForSignature(const bpType& signature) {
    std::vector<TType> args;
    TType result = TType::Undef;
    bool stackReturn = false;
    if (!signature.args.empty()) {
        const bpType& ret = signature.args.back();
        if (ret.IsInlineAggregate() && !ret.isRef) {
            args.push_back(TType::P);
            stackReturn = true;
        } else {
            result = ArgMirType(ret.kind, ret.isRef);
        }
    }
    if (signature.kind == kTypeClosure) args.push_back(TType::P);
    for (size_t i = 0; i + 1 < signature.args.size(); ++i)
        args.push_back(ArgMirType(signature.args[i].kind, signature.args[i].isRef));
    return GetProto(result, args, stackReturn);
}

std::string MangledFunctionName(const FunctionDef& function) {
    std::string name = function.owner ? NameOfId(function.owner->name) : "";
    name += "::";
    switch (function.functionKind) {
    case 0: name += ".ctor"; break;
    case 1: name += ".dtor"; break;
    case 2: name += ".sctor"; break;
    case 3: name += ".sdtor"; break;
    default: name += NameOfId(function.name); break;
    }
    return name + function.ParamListText();
}

std::string ClosureName(const FunctionNode& closure) {
    return "fn:" + Hex32(&closure) + "," + closure.type.ToString(false);
}

std::string FieldAccessorName(const FieldDef& property, bool setter) {
    const FunctionDef* accessor = setter ? property.setter : property.getter;
    if (accessor && !accessor->nativeCode && accessor->owner) return MangledFunctionName(*accessor);
    std::string name = property.owner ? NameOfId(property.owner->name) : Hex32(&property);
    return name + (setter ? "::FSet_" : "::F_") + NameOfId(property.name);
}

std::string StaticStorageName(const ClassDef& cls) { return std::string(NameOfId(cls.name)) + "::__s"; }

mir::TOp ImportNative(const std::string& name, void* address) {
    RuntimeSymbolTable().Enter(name, address);
    return mir::RefOp(MirContext().NewImport(name));
}

mir::TOp ImportCompiled(const FunctionDef& function) {
    return ImportNative(MangledFunctionName(function) + "@" + Hex32(function.compiledCode), function.compiledCode);
}

namespace {

// Classes and function literals by the tokens their lines are read from.
std::unordered_map<const void*, const TUnitTokens*>& UnitTokens() {
    static auto* tokens = new std::unordered_map<const void*, const TUnitTokens*>;
    return *tokens;
}

const TUnitTokens* UnitTokensOfClass(const ClassDef* cls) {
    // A copy made from a template keeps its template's token ranges.
    while (cls && cls->templateOrigin && cls->templateOrigin != cls) cls = cls->templateOrigin;
    const auto found = UnitTokens().find(cls);
    return found == UnitTokens().end() ? nullptr : found->second;
}

}  // namespace

TUnitLines::TUnitLines(const std::vector<ClassDef*>& classes, const TUnitTokens* tokens) {
    if (!tokens) return;
    for (ClassDef* cls : classes) {
        if (!cls || !UnitTokens().emplace(cls, tokens).second) continue;
        fKeys.push_back(cls);
    }
}

TUnitLines::~TUnitLines() {
    // The literals noted while these classes were generated go with them.
    std::vector<const TUnitTokens*> gone;
    for (const void* key : fKeys) {
        const auto found = UnitTokens().find(key);
        if (found == UnitTokens().end()) continue;
        gone.push_back(found->second);
        UnitTokens().erase(found);
    }
    for (auto it = UnitTokens().begin(); it != UnitTokens().end();)
        it = std::find(gone.begin(), gone.end(), it->second) != gone.end() ? UnitTokens().erase(it) : std::next(it);
}

const TUnitTokens* UnitTokensOf(const FunctionDef* function) {
    return function ? UnitTokensOfClass(function->owner) : nullptr;
}

const TUnitTokens* UnitTokensOf(const FunctionNode* closure) {
    const auto found = UnitTokens().find(closure);
    return found == UnitTokens().end() ? nullptr : found->second;
}

void NoteUnitTokens(const void* closureOrClass, const TUnitTokens* tokens) {
    if (closureOrClass && tokens) UnitTokens()[closureOrClass] = tokens;
}

int32_t TokenLine(const TUnitTokens* tokens, int32_t index) {
    if (!tokens || index < 0 || size_t(index) >= tokens->size() || !(*tokens)[size_t(index)]) return 0;
    return int32_t((*tokens)[size_t(index)]->getLine());
}

TCompiledCode* CompiledCodeOf(const void* definition) {
    auto found = State().fCode.find(definition);
    return found == State().fCode.end() ? nullptr : &found->second;
}

TCompiledCode& CompiledCodeFor(const void* definition) { return State().fCode[definition]; }

mir::TItem* MirFunctionOf(const FunctionDef* function) {
    auto found = State().fFunctions.find(function);
    return found == State().fFunctions.end() ? nullptr : found->second;
}

void SetMirFunction(const FunctionDef* function, mir::TItem* item) { State().fFunctions[function] = item; }

void ForgetCompiledDefinitions() {
    State().fCode.clear();
    State().fStorage.clear();
    State().fFunctions.clear();
}

void FinishFunction() {
    if (!MirContext().FinishFunc()) LogMessageUTF8Arg(0, L"Orvek code generation: %s", MirContext().Error().c_str());
}

int32_t ArrayElementSize(const ClassDef* arrayClass) {
    return arrayClass->elementSize > 0 ? arrayClass->elementSize : arrayClass->elementType.SizeOf();
}

void* MainTableAddress(const ClassDef* cls) {
    if (!cls) return nullptr;
    if (cls->typeDescriptor) {
        if (void* table = static_cast<const OrvekTypeDescriptor*>(cls->typeDescriptor)->table) return table;
    }
    return cls->tableBlocks.empty() ? nullptr : static_cast<void**>(cls->tableBlocks.front()) + 1;
}

namespace {
void (*gAllocationObserver)(void*) = nullptr;
}  // namespace

void SetScriptAllocationObserver(void (*observer)(void* memory)) { gAllocationObserver = observer; }

namespace {
bool gRuntimeGuards = true;
int64_t gAllocationLimit = 0;

bool Allowed(int64_t size) { return size >= 0 && (!gAllocationLimit || size <= gAllocationLimit); }
}  // namespace

void SetRuntimeGuards(bool on) { gRuntimeGuards = on; }

bool RuntimeGuards() { return gRuntimeGuards; }

void SetScriptAllocationLimit(int64_t bytes) { gAllocationLimit = bytes; }

bool ScriptAllocationAllowed(int64_t size) { return Allowed(size); }

void* ScriptAllocate(int64_t size) {
    void* memory = Allowed(size) ? std::malloc(size_t(size ? size : 1)) : nullptr;
    if (!memory) orvekrt::RaiseFail("out of memory");
    if (gAllocationObserver) gAllocationObserver(memory);
    return memory;
}

void* ScriptAllocateZeroed(int64_t size) {
    void* memory = Allowed(size) ? std::calloc(1, size_t(size ? size : 1)) : nullptr;
    if (!memory) orvekrt::RaiseFail("out of memory");
    if (gAllocationObserver) gAllocationObserver(memory);
    return memory;
}

mir::TItem* StaticStorageOf(const ClassDef* cls) {
    auto found = State().fStorage.find(cls);
    return found == State().fStorage.end() ? nullptr : found->second;
}

mir::TItem* MakeStaticStorage(ClassDef* cls, size_t size) {
    mir::TItem* item = MirContext().NewBss(StaticStorageName(*cls), size);
    State().fStorage[cls] = item;
    return item;
}

void EmitQueue::AddFunction(FunctionDef* function, mir::TItem* item) { fFunctions.emplace_back(function, item); }

void EmitQueue::AddClosure(FunctionNode* closure, mir::TItem* item) { fClosures.emplace_back(closure, item); }

void EmitQueue::GatherClass(ClassDef* cls) {
    for (ClassDef* known : fGatheredClasses)
        if (known == cls) return;
    fGatheredClasses.push_back(cls);
}

void EmitQueue::GatherFunction(FunctionDef* function) {
    if (function->nativeCode) return;
    // A special function of a class comes with its class.
    if (function->owner && function->functionKind >= 0 && function->functionKind <= 3)
        return GatherClass(function->owner);
    for (FunctionDef* known : fGatheredFunctions)
        if (known == function) return;
    fGatheredFunctions.push_back(function);
}

void EmitQueue::GatherClosure(FunctionNode* closure) {
    for (FunctionNode* known : fGatheredClosures)
        if (known == closure) return;
    fGatheredClosures.push_back(closure);
}

bool EmitQueue::FinishModule() {
    if (fFunctions.empty() && fClosures.empty()) return true;
    mir::TContext& context = MirContext();
    mir::TModule* module = context.CurrentModule();
    bool ok = context.FinishModule() && context.LoadModule(module) && context.Link(&ResolveImport);
    if (ok) {
        std::vector<mir::TItem*> items;
        items.reserve(fFunctions.size() + fClosures.size());
        for (auto& [function, item] : fFunctions) items.push_back(item);
        for (auto& [closure, item] : fClosures) items.push_back(item);
        ok = context.Generate(items);
    }
    for (auto& [function, item] : fFunctions) {
        if (!ok) break;
        void* entry = context.Generate(item);
        if (!entry) {
            ok = false;
            break;
        }
        TCompiledCode& code = CompiledCodeFor(function);
        if (!function->compiledCode) {
            function->compiledCode = entry;
            code.fEntry = entry;
            code.fCodeStart = item->fFunc->fCodeStart;
            code.fCodeLength = uint32_t(item->fFunc->fCodeLength);
            code.fLines = item->fFunc->fLines;
        } else {
            code.fAllocatingEntry = entry;
            code.fAllocatingItem = item;
        }
    }
    for (auto& [closure, item] : fClosures) {
        if (!ok) break;
        void* entry = context.Generate(item);
        if (!entry) {
            ok = false;
            break;
        }
        TCompiledCode& code = CompiledCodeFor(closure);
        code.fEntry = entry;
        code.fCodeStart = item->fFunc->fCodeStart;
        code.fCodeLength = uint32_t(item->fFunc->fCodeLength);
        code.fLines = item->fFunc->fLines;
    }
    if (!ok)
        LogMessageUTF8Arg(0, L"Orvek code generation failed in module %s", (module ? module->fName : "?").c_str()),
            LogMessageUTF8Arg(0, L"%s", context.Error().c_str());
    // Their code is reached through the compiled entries from now on; a
    // definition made later at the same address is another function.
    for (auto& [function, item] : fFunctions) State().fFunctions.erase(function);
    fFunctions.clear();
    fClosures.clear();
    // The next compile gets a fresh module even after a failure.
    TState& state = State();
    context.NewModule("M" + std::to_string(++state.fModuleCounter));
    return ok;
}

}  // namespace orvekgen
