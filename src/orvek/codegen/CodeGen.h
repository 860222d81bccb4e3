#pragma once
// The process-wide side of Orvek code generation: the one intermediate-form
// context, the module that receives what is generated now, the table through
// which generated code reaches native routines by name, the shared call
// prototypes, the mapping of Orvek types to machine types, and the names of
// generated items.
//
// Everything here runs on the thread that compiles scripts; nothing is locked.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/HashMap.h"
#include "platform/mir/Mir.h"

class bpType;
class ClassDef;
class FieldDef;
class FunctionDef;
class FunctionNode;
namespace antlr4 {
class Token;
}

namespace orvekgen {

// One-at-a-time hash over the bytes taken as signed, in 64-bit arithmetic.
uint64_t NameHash(const std::string& name);

struct TNameHashPolicy {
    static uint64_t Bucket(const std::string& name, uint32_t count) { return NameHash(name) % count; }
};

// A chained map of narrow names with a fixed 128 buckets (never grown); a
// name entered again gets the new value.
template <typename T> class TNameTable {
public:
    static constexpr int kBuckets = 128;
    void Enter(const std::string& name, T value) { fMap.Get(name) = value; }
    // T{} when absent.
    T Find(const std::string& name) const {
        auto found = fMap.Find(name);
        return found == fMap.end() ? T{} : found.GetValue();
    }
    uint64_t Size() const { return fMap.Count(); }

private:
    TChainedHashMap<std::string, T, TNameHashPolicy> fMap{kBuckets};
};

// The context, created with the module "M0" on first use.
mir::TContext& MirContext();
// Starts the kit once: checks its interface version (a mismatch ends the
// process with a message) and opens "M0".
void StartMirKit();
// The kit's interface version against the one this generator was written
// for; false when they differ (the caller ends the process).
bool MirVersionMatches(double expected, double actual);
// The name of the current module ("M0", "M1", ...).
std::string CurrentModuleName();

TNameTable<void*>& RuntimeSymbolTable();
TNameTable<mir::TItem*>& ProtoTable();

// The import resolver given to the linker.
void* ResolveImport(const char* name);

// Ends the process with the text on the standard error stream (exit code 1).
[[noreturn]] void MirFatal(const char* text);

// Orvek type to machine type.
mir::TType ArgMirType(uint8_t kind, bool isRef);
mir::TType RegMirType(uint8_t kind, bool isRef);
char MirTypeLetter(mir::TType type);

// The shared prototype of this shape, made on first use.
mir::TOp GetProto(mir::TType result, const std::vector<mir::TType>& args, bool stackReturn);
// The prototype of a callable signature type (parameters then result).
mir::TOp ProtoForSignature(const bpType& signature);
// "proto" + letters (+ "_s"): the name GetProto gives.
std::string ProtoName(mir::TType result, const std::vector<mir::TType>& args, bool stackReturn);

// Names of generated items.
std::string MangledFunctionName(const FunctionDef& function);
std::string ClosureName(const FunctionNode& closure);
std::string FieldAccessorName(const FieldDef& property, bool setter);
std::string StaticStorageName(const ClassDef& cls);

// Enters the native under the name and makes an import of it in the current
// module: the operand that names it.
mir::TOp ImportNative(const std::string& name, void* address);
// The compiled code of a function finished in an earlier module, as an
// import under a name of its own entry (two compilations may each have a
// function of the same name).
mir::TOp ImportCompiled(const FunctionDef& function);

// The tokens of one compiled source, in order (the driver's token vector).
using TUnitTokens = std::vector<antlr4::Token*>;

// While it lives, the code of these classes' functions, and of the function
// literals in them, records where each statement's source line begins, read
// from the tokens the classes were built from. Code of other classes (the
// prelude's, an earlier compile's) records none: their token indices belong
// to other texts.
class TUnitLines {
public:
    TUnitLines(const std::vector<ClassDef*>& classes, const TUnitTokens* tokens);
    ~TUnitLines();
    TUnitLines(const TUnitLines&) = delete;
    TUnitLines& operator=(const TUnitLines&) = delete;

private:
    std::vector<const void*> fKeys;
};
// The tokens a function's (or a function literal's) lines are read from, or
// null.
const TUnitTokens* UnitTokensOf(const FunctionDef* function);
const TUnitTokens* UnitTokensOf(const FunctionNode* closure);
// A function literal's lines (or those of the class made for one that
// captures) come from the tokens of the code it stands in.
void NoteUnitTokens(const void* closureOrClass, const TUnitTokens* tokens);
// The source line of the token at index; 0 for none.
int32_t TokenLine(const TUnitTokens* tokens, int32_t index);

// Machine code of a compiled function or closure, kept beside its definition.
struct TCompiledCode {
    void* fEntry = nullptr;
    void* fCodeStart = nullptr;
    uint32_t fCodeLength = 0;
    // Where each source line's code begins (mir::TFunc::fLines).
    std::vector<std::pair<uint32_t, int32_t>> fLines;
    void* fAllocatingEntry = nullptr;
    // The allocating wrapper's function of the form (its argument types).
    const mir::TItem* fAllocatingItem = nullptr;
};
TCompiledCode* CompiledCodeOf(const void* definition);
TCompiledCode& CompiledCodeFor(const void* definition);

// The function of the form a definition was begun as in the module being
// built (set by the function-body emitter), or null before that and after
// the module is finished.
mir::TItem* MirFunctionOf(const FunctionDef* function);
void SetMirFunction(const FunctionDef* function, mir::TItem* item);
// Forgets which definitions have code, storage or a function of the form
// (the code itself stays): the registries are gone, and a new definition at
// a freed one's address must not pass for compiled.
void ForgetCompiledDefinitions();

// Finishes the function being built. A malformed one is logged with its
// fault at once; its module then fails to finish.
void FinishFunction();

// The address of a class's main table, or null before it is laid out.
void* MainTableAddress(const ClassDef* cls);
// The bytes of one element of an array class: a struct's own size when the
// class was made before the struct was laid out.
int32_t ArrayElementSize(const ClassDef* arrayClass);
// The allocation routine of generated code: malloc-compatible, since
// releases free with free; stops the script when memory runs out.
// Whether generated functions guard the machine stack at their start and
// loops look at the quit request on their back edges (on by default; off
// only to measure what the guards cost).
void SetRuntimeGuards(bool on);
bool RuntimeGuards();

// A cap on one allocation of generated code (0, the default, for none):
// a larger one stops the script with "fail: out of memory".
void SetScriptAllocationLimit(int64_t bytes);
// Whether one allocation of that size is within the cap.
bool ScriptAllocationAllowed(int64_t size);

void* ScriptAllocate(int64_t size);
// The same, zero-filled: an object whose constructor stops early is then
// recognisably unbuilt.
void* ScriptAllocateZeroed(int64_t size);
// Called with each block ScriptAllocate hands out (null: none), so that a
// test can see every object freed exactly once.
void SetScriptAllocationObserver(void (*observer)(void* memory));

// The static storage item of a class and the module it was made in.
mir::TItem* StaticStorageOf(const ClassDef* cls);
mir::TItem* MakeStaticStorage(ClassDef* cls, size_t size);

// The pending work of one class generation.
class EmitQueue {
public:
    // A function begun for the definition; a constructor is listed twice,
    // itself first, then its allocating wrapper.
    void AddFunction(FunctionDef* function, mir::TItem* item);
    void AddClosure(FunctionNode* closure, mir::TItem* item);
    // Records what the code being emitted refers to; each once.
    void GatherClass(ClassDef* cls);
    void GatherFunction(FunctionDef* function);
    // A function literal whose address the code takes; emitted with the rest.
    void GatherClosure(FunctionNode* closure);

    // Finishes, loads, links and generates the current module and opens the
    // next. Nothing happens when nothing was begun. False (logged) when the
    // module is malformed or an item does not link or generate.
    bool FinishModule();

    std::vector<std::pair<FunctionDef*, mir::TItem*>> fFunctions;
    std::vector<std::pair<FunctionNode*, mir::TItem*>> fClosures;
    std::vector<ClassDef*> fGatheredClasses;
    std::vector<FunctionDef*> fGatheredFunctions;
    std::vector<FunctionNode*> fGatheredClosures;
};

}  // namespace orvekgen
