// Class generation, virtual tables and interface thunks.
#include "orvek/runtime/ClassGeneration.h"

#include <asmjit/x86.h>

#include <cstdlib>

#include "base/Log.h"
#include "orvek/codegen/Bodies.h"
#include "orvek/codegen/CodeGen.h"
#include "orvek/codegen/EmitClosures.h"
#include "orvek/runtime/CompileDriver.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/TypeRecords.h"

namespace orvekrt {

namespace {

asmjit::JitRuntime& ThunkRuntime() {
    static asmjit::JitRuntime runtime;
    return runtime;
}

// An interface table slot: the interface pointer (the first argument) moved
// back to the whole object, then a jump to the method.
void* MakeThunk(int32_t offset, void* entry) {
    if (!entry) return nullptr;
    asmjit::CodeHolder code;
    code.init(ThunkRuntime().environment());
    asmjit::x86::Assembler assembler(&code);
    assembler.sub(asmjit::x86::rdi, offset);
    assembler.jmp(asmjit::Imm(reinterpret_cast<uint64_t>(entry)));
    void* thunk = nullptr;
    if (ThunkRuntime().add(&thunk, &code) != asmjit::kErrorOk) {
        LogMessageUTF8Arg(0, L"Orvek: no interface thunk for %s", "a method");
        return nullptr;
    }
    return thunk;
}

void* EntryOf(const FunctionDef* function) {
    if (!function) return nullptr;
    if (function->nativeCode) return function->nativeCode;
    return function->compiledCode;
}

void FillTables(ClassDef* cls) {
    if (cls->isStruct || cls->isInterface) return;
    // Native classes keep the tables their registration made.
    if (cls->isNative) return;
    orvekgen::EnsureTables(cls);
    if (cls->tableBlocks.empty()) return;
    cls->BuildTypeInfo();
    auto** main = static_cast<void**>(cls->tableBlocks[0]);
    main[0] = cls->nativeTypeRecords.empty() ? nullptr : cls->nativeTypeRecords[0];
    for (size_t i = 0; i < cls->primaryTable.size(); ++i)
        if (void* entry = EntryOf(cls->primaryTable[i])) main[i + 1] = entry;
    for (size_t i = 0; i < cls->interfaceTables.size() && i + 1 < cls->tableBlocks.size(); ++i) {
        auto** table = static_cast<void**>(cls->tableBlocks[i + 1]);
        table[0] = i + 1 < cls->nativeTypeRecords.size() ? cls->nativeTypeRecords[i + 1] : nullptr;
        const int32_t offset = ClassDef::InterfaceOffset(cls->interfaces[i], cls);
        for (size_t k = 0; k < cls->interfaceTables[i].size(); ++k)
            table[k + 1] = MakeThunk(offset, EntryOf(cls->interfaceTables[i][k]));
    }
}

void Record(ClassDef* cls, const FunctionDef* function) {
    if (!function || !function->templateParameters.empty()) return;
    const orvekgen::TCompiledCode* code = orvekgen::CompiledCodeOf(function);
    if (!code || !code->fCodeStart) return;
    AddFunctionRecord({code->fLines, cls, function, code->fCodeLength, code->fCodeStart});
}

// Every function a class brings with it, in table-record order.
std::vector<FunctionDef*> FunctionsOf(ClassDef* cls) {
    std::vector<FunctionDef*> list;
    if (cls->constructors)
        for (FunctionDef* constructor : cls->constructors->members) list.push_back(constructor);
    for (FunctionDef* own : {cls->destructor, cls->staticInitializer, cls->staticFinalizer})
        if (own) list.push_back(own);
    for (FunctionDef* method : cls->methods) list.push_back(method);
    for (FieldDef* property : cls->properties) {
        if (property->getter) list.push_back(property->getter);
        if (property->setter) list.push_back(property->setter);
    }
    return list;
}

bool Generated(ClassDef* cls, const TokenVector*) { return GenerateClass(cls); }

// A script struct's clean-up, copy and assignment become the routines that
// native code (arrays, boxes, enumerators) calls on its values. Plain ones
// keep none: their values are copied as bytes.
void PublishStructRoutines(ClassDef* cls) {
    if (!cls->isStruct || cls->isNative) return;
    if (orvekgen::StructNeedsCleanUp(cls)) {
        cls->releaseRoutine = EntryOf(cls->destructor);
        cls->assignRoutine = EntryOf(orvekgen::StructCopyFunction(cls, false));
        cls->cloneRoutine = EntryOf(orvekgen::StructCopyFunction(cls, true));
    }
    // Box information is kept by type name, so a box made by this compile's
    // code must find this struct's routines and size there.
    bpType type(cls->name, false);
    type.kind = kTypeStruct;
    type.classDef = cls;
    BoxDescriptor* box = type.GetBoxDescriptor();
    box->release = cls->releaseRoutine;
    box->assign = cls->assignRoutine;
    box->clone = cls->cloneRoutine;
    box->size = cls->valueSize;
}

}  // namespace

void FinalizeClass(ClassDef* cls) {
    if (!cls || !cls->templateParameters.empty() || cls->emitted) return;
    cls->emitted = true;
    FillTables(cls);
    PublishStructRoutines(cls);
    for (FunctionDef* function : FunctionsOf(cls)) Record(cls, function);
}

bool GenerateClass(ClassDef* cls) {
    if (!cls || !cls->templateParameters.empty() || cls->templateOrigin == cls) return true;
    orvekgen::EmitQueue queue;
    queue.GatherClass(cls);
    size_t classesDone = 0;
    size_t functionsDone = 0;
    size_t closuresDone = 0;
    for (;;) {
        const size_t classes = queue.fGatheredClasses.size();
        const size_t functions = queue.fGatheredFunctions.size();
        const size_t closures = queue.fGatheredClosures.size();
        for (; classesDone < queue.fGatheredClasses.size(); ++classesDone) {
            ClassDef* gathered = queue.fGatheredClasses[classesDone];
            if (!gathered->templateParameters.empty()) continue;
            for (FunctionDef* function : FunctionsOf(gathered)) orvekgen::EmitBody(function, queue);
        }
        for (; functionsDone < queue.fGatheredFunctions.size(); ++functionsDone)
            orvekgen::EmitBody(queue.fGatheredFunctions[functionsDone], queue);
        for (; closuresDone < queue.fGatheredClosures.size(); ++closuresDone)
            orvekgen::EmitClosure(queue.fGatheredClosures[closuresDone], queue);
        if (classes == queue.fGatheredClasses.size() && functions == queue.fGatheredFunctions.size() &&
            closures == queue.fGatheredClosures.size())
            break;
    }
    const bool ok = queue.FinishModule();
    FinalizeClass(cls);
    for (ClassDef* gathered : queue.fGatheredClasses) FinalizeClass(gathered);
    // Function literals join the table too, so that a stack trace names them.
    for (FunctionNode* closure : queue.fGatheredClosures)
        if (const orvekgen::TCompiledCode* code = orvekgen::CompiledCodeOf(closure); code && code->fCodeStart)
            AddFunctionRecord({code->fLines, cls, closure, code->fCodeLength, code->fCodeStart});
    return ok;
}

void InstallClassGenerator() { SetClassGenerator(&Generated); }

}  // namespace orvekrt
