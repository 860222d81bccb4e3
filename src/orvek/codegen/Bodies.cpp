// Function bodies of every kind.
#include "orvek/codegen/Bodies.h"

#include "orvek/codegen/EmitContext.h"
#include "orvek/codegen/NodeEmit.h"
#include "orvek/codegen/ValueEmit.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/TypeRecords.h"

#include <algorithm>
#include <cstdlib>

namespace orvekgen {

using mir::TCode;
using mir::TType;

namespace {

// Makes the function of the form, its prototype, and binds the context.
void BeginFunction(EmitQueue& queue, FunctionDef* function, EmitContext& emit, bool wrapper) {
    const bpType& signature = function->signature;
    const bpType result = signature.args.empty() ? bpType() : signature.args.back();
    const bool stackReturn = result.IsInlineAggregate() && !result.isRef;
    std::vector<TType> results;
    if (result.kind != kTypeVoid && !stackReturn) results.push_back(ArgMirType(result.kind, result.isRef));
    std::vector<mir::TVar> vars;
    std::vector<int32_t> argumentRegs;
    std::vector<TType> argTypes;
    int32_t next = 0;
    bool hasThis = signature.kind == kTypeMemFuncPtr;
    size_t first = 0;
    if (wrapper) {
        // The allocating wrapper takes the constructor's parameters alone.
        first = 1;
    } else if (!function->isStatic && signature.args.size() > 1 && function->functionKind != 2 &&
               function->functionKind != 3) {
        hasThis = true;
        vars.push_back({ArgMirType(signature.args[0].kind, signature.args[0].isRef), "thisArg"});
        argumentRegs.push_back(++next);
        first = 1;
    }
    int32_t stackReturnReg = -1;
    if (stackReturn) {
        vars.push_back({TType::P, "stackret"});
        stackReturnReg = ++next;
    }
    for (size_t i = first; i + 1 < signature.args.size(); ++i) {
        const bpType& type = signature.args[i];
        const bpParam* parameter = i < function->parameters.size() ? function->parameters[i] : nullptr;
        std::string name = parameter && parameter->name ? NameOfId(parameter->name) : "arg" + std::to_string(i);
        vars.push_back({ArgMirType(type.kind, type.isRef), name});
        argumentRegs.push_back(++next);
    }
    for (const mir::TVar& var : vars) argTypes.push_back(var.fType);
    mir::TItem* item = MirContext().NewFunc(MangledFunctionName(*function) + (wrapper ? "ccp" : ""), results, vars);
    if (!wrapper) SetMirFunction(function, item);
    queue.AddFunction(function, item);
    emit.fContext = &MirContext();
    emit.StartLines(UnitTokensOf(function), function->range.start);
    emit.Attach(item, result, argumentRegs, hasThis, stackReturnReg, &queue);
    GetProto(results.empty() ? TType::Undef : results.front(), argTypes, stackReturn);
}

bool IsRootOrEnumerable(const ClassDef* base) {
    if (!base || base->name == kNameObject) return true;
    for (const ClassDef* k = base; k; k = k->templateOrigin != k ? k->templateOrigin : nullptr) {
        const std::string name = NameOfId(k->name);
        if (name == "Enumerable" || name == "Enumerator") return true;
        if (!k->templateOrigin) break;
    }
    return false;
}

// The constructor of the class that takes no arguments but the receiver.
FunctionDef* DefaultConstructor(const ClassDef* cls) {
    if (!cls || !cls->constructors) return nullptr;
    for (FunctionDef* constructor : cls->constructors->members)
        if (constructor && constructor->signature.args.size() == 2) return constructor;
    return nullptr;
}

// Calls a constructor of the class on the receiver (a delegating or base call).
void EmitConstructorCall(EmitContext& emit, ClassDef* cls, FunctionDef* constructor, const NodeList& arguments) {
    if (!constructor) return;
    emit.EmitNewObject(cls, constructor, EmitConstructorArguments(emit, constructor, arguments), -1, true, nullptr);
}

void EmitConstructor(FunctionDef* function, EmitContext& emit) {
    ClassDef* cls = function->owner;
    const mir::TOp self = Reg(emit.fArgumentRegs.empty() ? 1 : emit.fArgumentRegs[0]);
    bool delegated = false;
    bool baseCalled = false;
    for (const ConstructorInitializer& entry : function->initializers) {
        ClassDef* target = entry.field == kNameThis                                ? cls
                           : cls->baseClass && entry.field == cls->baseClass->name ? cls->baseClass
                                                                                   : nullptr;
        if (!target || !target->constructors) continue;
        emit.fStatementDepth++;
        EmitConstructorCall(emit, target, target->constructors->FindByArguments(entry.arguments), entry.arguments);
        emit.EndStatement();
        (target == cls ? delegated : baseCalled) = true;
    }
    if (!delegated && !baseCalled && !cls->isStruct && !IsRootOrEnumerable(cls->baseClass)) {
        emit.fStatementDepth++;
        EmitConstructorCall(emit, cls->baseClass, DefaultConstructor(cls->baseClass), {});
        emit.EndStatement();
    }
    std::vector<NameId> handled;
    if (!delegated && !cls->isStruct) {
        // The header: the main table, one strong reference, and the table of
        // each interface at its offset.
        EnsureTables(cls);
        emit.Append(TCode::Mov, {mir::MemOp(TType::I64, 0, self.fReg),
                                 mir::IntOp(int64_t(reinterpret_cast<intptr_t>(MainTableAddress(cls))))});
        emit.Append(TCode::Mov, {mir::MemOp(TType::I64, 8, self.fReg), mir::IntOp(1)});
        for (size_t i = 0; i < cls->interfaces.size() && i + 1 < cls->tableBlocks.size(); ++i) {
            const int32_t offset = ClassDef::InterfaceOffset(cls->interfaces[i], cls);
            if (offset <= 0) continue;
            auto** table = static_cast<void**>(cls->tableBlocks[i + 1]) + 1;
            emit.Append(TCode::Mov, {mir::MemOp(TType::I64, offset, self.fReg),
                                     mir::IntOp(int64_t(reinterpret_cast<intptr_t>(table)))});
        }
    }
    if (!delegated) {
        for (VariableDef* field : cls->fields) {
            if (!field || field->isStatic) continue;
            const bpType& type = field->ResultType();
            // A field's initialiser is told at the field's line.
            const int32_t constructorLine = emit.fLine;
            if (const int32_t line = TokenLine(emit.fTokens, field->range.start); line > 0) emit.fLine = line;
            emit.fStatementDepth++;
            int32_t destination = -1;
            if (type.IsInlineAggregate()) {
                destination = int32_t(MirContext().NewReg(emit.fFunction, TType::I64,
                                                          "assign" + std::to_string(emit.fRegisterCounter + 1)));
                emit.fRegisterCounter = destination;
                emit.Append(TCode::Add, {Reg(destination), self, mir::IntOp(field->offset)});
            }
            emit.fFresh = false;
            if (field->initializer)
                EmitNode(emit, field->initializer, &type, destination);
            else
                emit.EmitDefaultValue(type, destination);
            if (!type.IsInlineAggregate() && emit.fValue.fKind != mir::TOpKind::None) {
                emit.StoreByKind(type.kind, int32_t(self.fReg), field->offset, emit.fValue);
                if (type.IsRefCounted()) emit.AddRef(emit.fValue, field->referenceMode == 2);
            }
            for (const ConstructorInitializer& entry : function->initializers)
                if (entry.field == field->name && !entry.arguments.empty()) {
                    EmitNode(emit, entry.arguments[0], nullptr, -1);
                    handled.push_back(entry.field);
                }
            emit.EndStatement();
            emit.fLine = constructorLine;
        }
    }
    for (const ConstructorInitializer& entry : function->initializers) {
        if (entry.field == kNameThis || (cls->baseClass && entry.field == cls->baseClass->name)) continue;
        if (std::find(handled.begin(), handled.end(), entry.field) != handled.end()) continue;
        if (!entry.arguments.empty()) EmitStatement(emit, entry.arguments[0]);
    }
    EmitStatement(emit, function->body);
    emit.EndFunctionScope();
    if (cls->isStruct)
        emit.Append(TCode::Ret, {});
    else
        emit.Append(TCode::Ret, {self});
}

void EmitDestructor(FunctionDef* function, EmitContext& emit) {
    ClassDef* cls = function->owner;
    const mir::TOp self = Reg(emit.fArgumentRegs.empty() ? 1 : emit.fArgumentRegs[0]);
    EmitStatement(emit, function->body);
    emit.fStatementDepth++;
    for (VariableDef* field : cls->fields) {
        if (!field || field->isStatic) continue;
        const bpType& type = field->ResultType();
        const bool weak = field->referenceMode == 2;
        const mir::TOp routine = emit.ReleaseRoutineOperand(type, false, weak);
        if (routine.fKind == mir::TOpKind::None) continue;
        const int32_t reg = emit.NewTemp(TType::I64, "fld", false);
        if (type.IsInlineAggregate())
            emit.Append(TCode::Add, {Reg(reg), self, mir::IntOp(field->offset)});
        else
            emit.LoadByKind(type.kind, int32_t(self.fReg), field->offset, Reg(reg));
        emit.EmitCall(GetProto(TType::Undef, {TType::P}, false), {mir::TOp(), routine, Reg(reg)});
    }
    if (!cls->isStruct && !IsRootOrEnumerable(cls->baseClass) && cls->baseClass->destructor) {
        // The base's own code, not the table slot, which names this class's destructor.
        const mir::TOp direct = DirectCallee(emit, cls->baseClass->destructor);
        emit.EmitCall(GetProto(TType::Undef, {TType::P, TType::I64}, false), {mir::TOp(), direct, self, mir::IntOp(0)});
    }
    if (!cls->isStruct && emit.fArgumentRegs.size() > 1) {
        mir::TInsn* keep = MirContext().NewLabel();
        emit.Append(TCode::BF, {mir::LabelOp(keep), Reg(emit.fArgumentRegs[1])});
        emit.EmitCall(GetProto(TType::Undef, {TType::P}, false),
                      {mir::TOp(), ImportNative("operator delete", reinterpret_cast<void*>(&std::free)), self});
        MirContext().Append(emit.fFunction, keep);
    }
    emit.EndStatement();
    emit.EndFunctionScope();
    emit.Append(TCode::Ret, {});
}

// A struct's copy into fresh storage ("Clone") or over a live value
// ("Assign"): texts and structs through their own routines, references
// counted (the new one before the old one goes), the rest as bytes.
void EmitStructFields(FunctionDef* function, EmitContext& emit, bool construct) {
    ClassDef* cls = function->owner;
    if (emit.fArgumentRegs.size() < 2) return;
    const mir::TOp target = Reg(emit.fArgumentRegs[0]);
    const mir::TOp source = Reg(emit.fArgumentRegs[1]);
    for (VariableDef* field : cls->fields) {
        if (!field || field->isStatic) continue;
        const bpType& type = field->ResultType();
        const bool weak = field->referenceMode == 2;
        emit.fStatementDepth++;
        if (type.IsInlineAggregate()) {
            const mir::TOp to = Reg(emit.NewTemp(TType::I64, "target", false));
            const mir::TOp from = Reg(emit.NewTemp(TType::I64, "source", false));
            emit.Append(TCode::Add, {to, target, mir::IntOp(field->offset)});
            emit.Append(TCode::Add, {from, source, mir::IntOp(field->offset)});
            EmitAggregateCopy(emit, type, to, from, construct);
        } else {
            const mir::TOp value = Reg(emit.NewTemp(RegMirType(type.kind, false), "t", false));
            emit.LoadByKind(type.kind, int32_t(source.fReg), field->offset, value);
            if (type.IsRefCounted()) emit.AddRef(value, weak);
            mir::TOp old;
            const mir::TOp release = emit.ReleaseRoutineOperand(type, false, weak);
            if (!construct && release.fKind != mir::TOpKind::None) {
                old = Reg(emit.NewTemp(TType::I64, "old", false));
                emit.LoadByKind(type.kind, int32_t(target.fReg), field->offset, old);
            }
            emit.StoreByKind(type.kind, int32_t(target.fReg), field->offset, value);
            if (old.fKind != mir::TOpKind::None)
                emit.EmitCall(GetProto(TType::Undef, {TType::P}, false), {mir::TOp(), release, old});
        }
        emit.EndStatement();
    }
}

void EmitStaticFields(FunctionDef* function, EmitContext& emit, bool initialise) {
    ClassDef* cls = function->owner;
    if (initialise && !StaticStorageOf(cls)) MakeStaticStorage(cls, size_t(cls->staticSize > 0 ? cls->staticSize : 1));
    for (VariableDef* field : cls->fields) {
        if (!field || !field->isStatic) continue;
        const bpType& type = field->ResultType();
        emit.fStatementDepth++;
        const int32_t address = emit.StaticAddress(*field);
        if (initialise) {
            emit.fFresh = false;
            const int32_t destination = type.IsInlineAggregate() ? address : -1;
            if (field->initializer)
                EmitNode(emit, field->initializer, &type, destination);
            else
                emit.EmitDefaultValue(type, destination);
            if (!type.IsInlineAggregate() && emit.fValue.fKind != mir::TOpKind::None) {
                emit.StoreByKind(type.kind, address, 0, emit.fValue);
                if (type.IsRefCounted()) emit.AddRef(emit.fValue, false);
            }
        } else {
            const mir::TOp routine = emit.ReleaseRoutineOperand(type, false, false);
            if (routine.fKind != mir::TOpKind::None) {
                mir::TOp value = Reg(address);
                if (!type.IsInlineAggregate()) {
                    const int32_t reg = emit.NewTemp(TType::I64, "tmp", false);
                    emit.LoadByKind(type.kind, address, 0, Reg(reg));
                    value = Reg(reg);
                }
                emit.EmitCall(GetProto(TType::Undef, {TType::P}, false), {mir::TOp(), routine, value});
            }
        }
        emit.EndStatement();
    }
}

// What "new" from native code calls: allocates the object at the class's
// instance size and runs the constructor on it.
void EmitAllocatingWrapper(FunctionDef* function, EmitQueue& queue) {
    EmitContext emit;
    BeginFunction(queue, function, emit, true);
    emit.fStatementDepth++;
    // Held by this frame until the constructor returns, so that one that
    // stops the script lets the object go; the caller then owns it.
    const mir::TOp object = Reg(emit.NewTemp(TType::I64, "obj", false));
    emit.TrackPending({object, emit.fStatementDepth, true, false}, false);
    emit.Append(TCode::Call, {GetProto(TType::P, {TType::I64}, false),
                              ImportNative("operator new zeroed", reinterpret_cast<void*>(&ScriptAllocateZeroed)),
                              object, mir::IntOp(function->owner->InstanceSize())});
    std::vector<mir::TOp> operands{mir::TOp(), emit.CalleeOperand(function, -1), object, object};
    for (int32_t reg : emit.fArgumentRegs) operands.push_back(Reg(reg));
    emit.EmitCallBySignature(function->signature, std::move(operands));
    emit.DropPending(emit.fPendingReleases.size() - 1);
    emit.Append(TCode::Ret, {object});
    emit.FinishFrameRecord();
    FinishFunction();
}

}  // namespace

void EnsureTables(ClassDef* cls) {
    if (!cls || cls->isStruct || cls->isInterface || cls->isNative || !cls->tableBlocks.empty()) return;
    auto** main = static_cast<void**>(std::calloc(cls->primaryTable.size() + 1, sizeof(void*)));
    cls->tableBlocks.push_back(main);
    for (const auto& table : cls->interfaceTables)
        cls->tableBlocks.push_back(std::calloc(table.size() + 1, sizeof(void*)));
    if (cls->typeDescriptor) static_cast<OrvekTypeDescriptor*>(cls->typeDescriptor)->table = main + 1;
}

bool StructNeedsCleanUp(const ClassDef* cls) {
    if (!cls || !cls->isStruct) return false;
    if (cls->isNative) return cls->releaseRoutine != nullptr;
    for (const VariableDef* field : cls->fields) {
        if (!field || field->isStatic) continue;
        const bpType& type = field->ResultType();
        if (type.kind == kTypeString || type.IsRefCounted()) return true;
        if (type.kind == kTypeStruct && type.classDef != cls && StructNeedsCleanUp(type.classDef)) return true;
    }
    return false;
}

FunctionDef* StructCopyFunction(const ClassDef* cls, bool construct) {
    if (!cls) return nullptr;
    const NameId name = construct ? NameId(kNameClone) : NameId(kNameAssign);
    for (FunctionDef* method : cls->methods)
        if (method && method->name == name && (method->functionKind == 4) == construct) return method;
    return nullptr;
}

mir::TOp DirectCallee(EmitContext& emit, FunctionDef* function) {
    if (function->nativeCode) return ImportNative(MangledFunctionName(*function), function->nativeCode);
    if (emit.fQueue) {
        emit.fQueue->GatherFunction(function);
        // Its class is finalised with the compile, which publishes its code.
        if (function->owner) emit.fQueue->GatherClass(function->owner);
    }
    if (function->compiledCode) return ImportCompiled(*function);
    if (mir::TItem* item = MirFunctionOf(function)) return mir::RefOp(item);
    return mir::RefOp(MirContext().NewForward(MangledFunctionName(*function)));
}

void EmitBody(FunctionDef* function, EmitQueue& queue) {
    if (!function || function->compiledCode || MirFunctionOf(function) || !function->templateParameters.empty() ||
        function->nativeCode)
        return;
    EmitContext emit;
    BeginFunction(queue, function, emit, false);
    const bool structAssign = function->owner && function->owner->isStruct && !function->owner->isNative &&
                              function == StructCopyFunction(function->owner, false);
    switch (structAssign ? 4 : function->functionKind) {
    case -1:
        EmitStatement(emit, function->body);
        if (emit.fReturnType.kind == kTypeVoid) {
            emit.EndFunctionScope();
            emit.Append(TCode::Ret, {});
        }
        break;
    case 0: EmitConstructor(function, emit); break;
    case 1: EmitDestructor(function, emit); break;
    case 2:
        EmitStaticFields(function, emit, true);
        EmitStatement(emit, function->body);
        emit.EndFunctionScope();
        emit.Append(TCode::Ret, {});
        break;
    case 3:
        EmitStaticFields(function, emit, false);
        emit.EndFunctionScope();
        emit.Append(TCode::Ret, {});
        break;
    case 4:
        // The assignment the checker made for a script struct is checked
        // only: its code is the field-wise one, which also copies ranges.
        EmitStructFields(function, emit, !structAssign);
        emit.EndFunctionScope();
        emit.Append(TCode::Ret, {});
        break;
    default:
        // The other kinds come with classes that have objects; until their
        // bodies are built a call returns at once.
        emit.EndFunctionScope();
        if (emit.fReturnType.kind == kTypeVoid || emit.fReturnType.IsInlineAggregate())
            emit.Append(TCode::Ret, {});
        else
            emit.Append(TCode::Ret, {mir::IntOp(0)});
        break;
    }
    emit.FinishFrameRecord();
    FinishFunction();
    if (function->functionKind == 0 && function->owner && !function->owner->isStruct)
        EmitAllocatingWrapper(function, queue);
}

}  // namespace orvekgen
