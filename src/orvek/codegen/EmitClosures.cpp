// Function literals, closures and calls through their values.
#include "orvek/codegen/EmitClosures.h"

#include "orvek/codegen/NodeEmit.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"

namespace orvekgen {

using mir::TCode;
using mir::TOp;
using mir::TOpKind;
using mir::TType;

namespace {

// A name can stand for another node through its replacement, so the chain is followed to its end
// and callers test the kind of the node that is really evaluated. Null stays null.
const INode* Unwrapped(const INode* node) {
    while (node && node->kind == kNodeVar && static_cast<const VarNode*>(node)->replacement)
        node = static_cast<const VarNode*>(node)->replacement;
    return node;
}

// An aggregate returned by value goes through an address the caller passes in. A reference to one
// is itself just an address and comes back in a result register.
bool StackReturn(const bpType& result) { return result.IsInlineAggregate() && !result.isRef; }

// The table slot of a closure object's "Call": the first after the destructor.
constexpr int64_t kCallSlotOffset = 8;

}  // namespace

void EmitClosure(FunctionNode* closure, EmitQueue& queue) {
    if (!closure) return;
    const bpType& type = closure->type;
    // The type list holds the parameter types and then the result: {int, float, bool} means two
    // parameters and a bool result.
    const bpType result = type.args.empty() ? bpType() : type.args.back();
    const bool stackReturn = StackReturn(result);
    std::vector<TType> results;
    if (result.kind != kTypeVoid && !stackReturn) results.push_back(ArgMirType(result.kind, result.isRef));
    std::vector<mir::TVar> vars;
    std::vector<int32_t> argumentRegs;
    // Register numbers follow the order of vars and start at 1. With an object and a stack return,
    // thisArg is 1, stackret is 2 and the first argument is 3. EmitValueCall pushes its operands
    // in this order too, so the two must change together.
    int32_t next = 0;
    const bool hasThis = type.kind == kTypeClosure && type.args.size() > 1;
    if (hasThis) {
        vars.push_back({TType::P, "thisArg"});
        argumentRegs.push_back(++next);
    }
    int32_t stackReturnReg = -1;
    if (stackReturn) {
        vars.push_back({TType::P, "stackret"});
        stackReturnReg = ++next;
    }
    for (size_t i = 0; i + 1 < type.args.size(); ++i) {
        // A parameter that is missing from the literal or has no name still takes a register; the
        // one at index 0 is then called "arg0".
        const bpParam* parameter = i < closure->parameters.size() ? closure->parameters[i] : nullptr;
        std::string name = parameter && parameter->name ? NameOfId(parameter->name) : "arg" + std::to_string(i);
        vars.push_back({ArgMirType(type.args[i].kind, type.args[i].isRef), name});
        argumentRegs.push_back(++next);
    }
    mir::TItem* item = MirContext().NewFunc(ClosureName(*closure), results, vars);
    queue.AddClosure(closure, item);
    EmitContext emit;
    emit.fContext = &MirContext();
    emit.StartLines(UnitTokensOf(closure), closure->range.start);
    emit.Attach(item, result, argumentRegs, hasThis, stackReturnReg, &queue);
    EmitStatement(emit, closure->body);
    // Control can run off the end of a void body, so the releases and the return are added here.
    // With a result, the return has to come from the body itself.
    if (result.kind == kTypeVoid) {
        emit.EndFunctionScope();
        emit.Append(TCode::Ret, {});
    }
    // Comes after the last Ret has been appended, because it puts the unlinking code before each
    // Ret it finds.
    emit.FinishFrameRecord();
    FinishFunction();
}

void EmitFunctionValue(EmitContext& emit, FunctionNode* node, int32_t destination) {
    NoteUnitTokens(node, emit.fTokens);
    NoteUnitTokens(node->closureClass, emit.fTokens);
    if (!node->captures.empty() || node->closureClass) {
        // A new closure object each time the expression runs.
        EmitNode(emit, node->creation, nullptr, destination);
        return;
    }
    // Without captures the value is the function's address, taken as a forward reference because
    // the body may not be emitted yet. The queue is told of the literal so that it gets its turn.
    if (emit.fQueue) emit.fQueue->GatherClosure(node);
    emit.fValue = mir::RefOp(emit.fContext->NewForward(ClosureName(*node)));
}

bool IsValueCall(const FunctionCallNode* call) {
    const INode* callee = Unwrapped(call->callee);
    if (!callee) return false;
    if (callee->kind == kNodeFunction) return true;
    const uint8_t kind = callee->ResultType().kind;
    if (kind == kTypeClosure) return true;
    // A field, a local or a parameter holding a function's address.
    if (kind != kTypeFuncPtr) return false;
    if (callee->kind == kNodeIndex) {
        const INode* target = static_cast<const IndexNode*>(callee)->target;
        return target && target->kind == kNodeVariableDef;
    }
    if (callee->kind != kNodeVar) return false;
    // Locals and parameters count, and so does a name that has neither a declaration nor native
    // code but does have a slot.
    const auto* name = static_cast<const VarNode*>(callee);
    // A built-in global ("GetTime") is called by its own address.
    return name->local || (!name->declaration && !name->nativeCode && name->slot >= 0);
}

void EmitValueCall(EmitContext& emit, FunctionCallNode* call, const bpType* expected, int32_t destination) {
    INode* callee = const_cast<INode*>(Unwrapped(call->callee));
    const bpType signature = callee->ResultType();
    const bpType result = signature.args.empty() ? bpType() : signature.args.back();
    const bool stackReturn = StackReturn(result);
    // For a stack return this register holds the address of the result's storage, which is passed
    // as an argument below. For a void result the slot is an empty operand.
    const TOp slot = emit.MakeValueSlot(result, destination, "funcret", false, false, false);
    EmitNode(emit, callee, nullptr, -1);
    TOp code = emit.fValue;
    const bool closure = signature.kind == kTypeClosure;
    int32_t object = -1;
    if (closure) {
        // The object gets a register of its own, so an argument that assigns to the closure
        // variable cannot change the object after its code address was read.
        object = emit.NewTemp(TType::I64, "clo", false);
        emit.Append(TCode::Mov, {Reg(object), code});
        emit.EmitNullCheck(Reg(object));
        const int32_t vptr = emit.NewTemp(TType::I64, "vptr", false);
        emit.Append(TCode::Mov, {Reg(vptr), mir::MemOp(TType::I64, 0, uint32_t(object))});
        emit.Append(TCode::Mov, {Reg(vptr), mir::MemOp(TType::I64, kCallSlotOffset, uint32_t(vptr))});
        code = Reg(vptr);
    }
    // The closure's "Call" takes the object first, then the stack-return
    // address, then the arguments.
    std::vector<TType> argumentTypes;
    // Operand order is prototype, callee, result, arguments. The first place stays empty here, as
    // the prototype goes to EmitCall separately.
    std::vector<TOp> operands{TOp(), code};
    if (result.kind != kTypeVoid && !stackReturn) operands.push_back(slot);
    if (closure) {
        argumentTypes.push_back(TType::P);
        operands.push_back(Reg(object));
    }
    if (stackReturn) {
        argumentTypes.push_back(TType::P);
        operands.push_back(slot);
    }
    for (size_t i = 0; i < call->arguments.size(); ++i) {
        // The last entry of the signature is the result, never a parameter: with {int, bool},
        // argument 0 is matched with int and bool is not matched at all.
        const bpType* parameter = i + 1 < signature.args.size() ? &signature.args[i] : nullptr;
        EmitNode(emit, call->arguments[i], parameter, -1);
        operands.push_back(emit.fValue);
        if (parameter) argumentTypes.push_back(ArgMirType(parameter->kind, parameter->isRef));
    }
    const TType resultType =
        result.kind == kTypeVoid || stackReturn ? TType::Undef : ArgMirType(result.kind, result.isRef);
    emit.EmitCall(GetProto(resultType, argumentTypes, stackReturn), std::move(operands));
    emit.fValue = slot;
    // A counted result arrives with a reference that the caller now owns.
    emit.fFresh = result.IsRefCounted();
    emit.ToInterface(result, expected, false);
}

}  // namespace orvekgen
