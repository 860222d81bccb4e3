// Function bodies of every kind.
#include "orvek/codegen/Bodies.h"

#include "orvek/codegen/EmitContext.h"
#include "orvek/codegen/NodeEmit.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"

namespace orvekgen {

using mir::TCode;
using mir::TType;

namespace {

// Makes the function of the form, its prototype, and binds the context.
void BeginFunction(EmitQueue& queue, FunctionDef* function, EmitContext& emit) {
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
    if (!function->isStatic && signature.args.size() > 1 && function->functionKind != 2 &&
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
    mir::TItem* item = MirContext().NewFunc(MangledFunctionName(*function), results, vars);
    SetMirFunction(function, item);
    queue.AddFunction(function, item);
    emit.fContext = &MirContext();
    emit.Attach(item, result, argumentRegs, hasThis, stackReturnReg, &queue);
    GetProto(results.empty() ? TType::Undef : results.front(), argTypes, stackReturn);
}

}  // namespace

void EmitBody(FunctionDef* function, EmitQueue& queue) {
    if (!function || function->compiledCode || MirFunctionOf(function) || !function->templateParameters.empty() ||
        function->nativeCode)
        return;
    EmitContext emit;
    BeginFunction(queue, function, emit);
    switch (function->functionKind) {
    case -1:
        EmitStatement(emit, function->body);
        if (emit.fReturnType.kind == kTypeVoid) {
            emit.EndFunctionScope();
            emit.Append(TCode::Ret, {});
        }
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
    if (!MirContext().FinishFunc()) {
        // Reported when the module is finished.
    }
}

}  // namespace orvekgen
