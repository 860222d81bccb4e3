// Coroutine lowering. The statements of a suspending function move into the
// numbered states of a generated class ("oqStateMachine" and a number) whose
// step method ("MoveNext" for an enumerable, else "Resume") dispatches on the
// field "__state". Parameters and locals become fields "__" + name, so they
// survive between steps. To jump to state k is to set "__state" and
// "continue" the dispatch loop.
#include "orvek/semantic/Coroutines.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Nodes.h"

CoroutineLowering::~CoroutineLowering() {
    for (VarDefNode* local : hoistedLocals) delete local;
}

namespace {

NameId Name(const std::string& text) { return InternName(std::string_view(text)); }
NameId Hoisted(NameId name) { return Name("__" + std::string(NameOfId(name))); }

bool Named(const bpType& type, NameId name) {
    return (type.kind == kTypeClass || type.kind == kTypeStruct) && type.nameId == name;
}

IndexNode* Member(INode* object, NameId name) { return new IndexNode(object, new StringVarNode(name, {}), {}, 1); }

FunctionCallNode* CallOf(INode* object, NameId method) { return new FunctionCallNode(Member(object, method), {}, {}); }

INode* Assign(NameId target, INode* value) { return new AssignNode(new VarNode(target, {}, 0), value, {}); }

VariableDef* AddField(ClassDef* cls, NameId name, const bpType& type) {
    auto* field = new VariableDef();
    field->name = name;
    field->type = new bpType(type);
    field->owner = cls;
    cls->fields.push_back(field);
    return field;
}

FunctionDef* AddMethod(ClassDef* cls, const char* name, const bpType& result, uint8_t virtualKind) {
    auto* method = new FunctionDef(cls, -1);
    method->name = Name(name);
    method->virtualKind = virtualKind;
    method->returnType = result;
    method->parameters.push_back(new bpParam(kNameThis, bpType(cls->name, false), {}));
    method->body = new BlockNode();
    cls->methods.push_back(method);
    return method;
}

ClassDef* NewClass(OrvekCompileContext& context, const char* prefix, SourceRange range) {
    auto* cls = new ClassDef(range);
    cls->isNative = false;
    cls->name = Name(context.MadeClassName(prefix));
    auto* constructor = new FunctionDef(cls, 0);
    constructor->name = cls->name;
    constructor->body = new BlockNode();
    cls->constructors = new OverloadNode(constructor);
    context.EnterMadeClass(cls);
    return cls;
}

// A call of a function that suspends: its callee was found coroutine-flagged.
bool SuspendingCall(const INode* node) {
    if (!node || node->kind != kNodeFunctionCall) return false;
    const INode* callee = static_cast<const FunctionCallNode*>(node)->callee;
    return callee && callee->kind == kNodeVar && static_cast<const VarNode*>(callee)->isCoroutine;
}

// What a statement holds, found before it is lowered.
struct Scan {
    bool suspends = false;
    bool continues = false;
};

class Lowering {
public:
    Lowering(FunctionDef& function, OrvekCompileContext& context, CoroutineLowering& record, bool boolStep)
        : function_(function),
          context_(context),
          record_(record),
          boolStep_(boolStep) {}

    // Lowers the statements of one block; exit -1 marks the function's body.
    void Block(BlockNode* block, int32_t continueState, int32_t breakState, bool jumpTarget, int32_t exit);
    NewNode* creation = nullptr;  // the outermost call's object creation

private:
    int32_t Open() {
        record_.states.push_back(new BlockNode());
        return static_cast<int32_t>(record_.states.size()) - 1;
    }
    void MakeCurrent(int32_t state) {
        record_.current = state;
        record_.block = record_.states[static_cast<size_t>(state)];
    }
    void Append(INode* statement) { record_.block->statements.push_back(statement); }
    void AppendTo(int32_t state, INode* statement) {
        record_.states[static_cast<size_t>(state)]->statements.push_back(statement);
    }
    void Jump(int32_t state) {
        Append(Assign(Name("__state"), new IntNode(state, {})));
        Append(new ContinueNode());
    }
    void JumpFrom(int32_t from, int32_t state) {
        AppendTo(from, Assign(Name("__state"), new IntNode(state, {})));
        AppendTo(from, new ContinueNode());
    }
    bool IndexedForeach(ForeachNode* each, int32_t continueState, int32_t breakState, bool jumpTarget, int32_t exit);
    void SetNextState() { Append(Assign(Name("__state"), new IntNode(int32_t(record_.states.size()), {}))); }
    bool IsHoisted(NameId name) const;
    Scan PreScan(INode* statement);
    void TakeBack(FunctionNode& closure);
    void Hoist(VarDefNode* local);
    void Statement(INode* statement, int32_t continueState, int32_t breakState, bool jumpTarget, int32_t exit);
    void Loop(WhileNode* loop, int32_t exit);
    void For(ForNode* loop);
    void LoopBody(INode* body, bool continues, bool doWhile, INode* condition, INode* step);
    void Branch(BranchNode* branch, int32_t continueState, int32_t breakState, bool jumpTarget);
    void Switch(SwitchNode* node, int32_t continueState);
    // Lowers a branch into its own block; answers whether it opened states.
    bool Into(BlockNode* target, INode* branch, int32_t continueState, int32_t breakState, bool jumpTarget,
              int32_t exit);
    void ReplaceJumps(INode* node, int32_t continueState, int32_t breakState, bool inSwitch);

    FunctionDef& function_;
    OrvekCompileContext& context_;
    CoroutineLowering& record_;
    bool boolStep_;
};

bool Lowering::IsHoisted(NameId name) const {
    for (const VarDefNode* local : record_.hoistedLocals)
        if (local->name == name) return true;
    for (const bpParam* parameter : record_.hoistedParameters)
        if (parameter && parameter->name == name) return true;
    return false;
}

Scan Lowering::PreScan(INode* statement) {
    Scan scan;
    if (!statement) return scan;
    statement->ForEachChild(nullptr, [&](INode*, INode* node) {
        if (!node) return;
        switch (node->kind) {
        case kNodeVar: {
            auto* name = static_cast<VarNode*>(node);
            if (!IsHoisted(name->name)) return;
            name->name = Hoisted(name->name);
            // The object of a rewritten member access ("this" of this.f)
            // becomes a field name, found as a member of the state machine.
            name->mode = 0;
            name->local = nullptr;
            name->declaration = nullptr;
            name->type = bpType();
            name->slot = 0;
            return;
        }
        case kNodeFunctionCall:
            if (SuspendingCall(node)) scan.suspends = true;
            return;
        case kNodeReturn:
            if (static_cast<ReturnNode*>(node)->isYield) scan.suspends = true;
            return;
        case kNodeBreak:
            if (static_cast<BreakNode*>(node)->isYield) scan.suspends = true;
            return;
        case kNodeContinue: scan.continues = true; return;
        case kNodeFunction: {
            auto* closure = static_cast<FunctionNode*>(node);
            if (closure->inner && !closure->isInner && !closure->isMethodReference) TakeBack(*closure);
            return;
        }
        default: return;
        }
    });
    return scan;
}

// A closure lowered by the first check captured locals that are now fields
// of the state machine: its body comes back from the lowered function and
// the scope class goes, and it captures the state machine instead (once,
// as "this"), so that it is lowered again inside the step method. Captured
// parameters are fields as well and are handled alike; a capture named by
// its field would find nothing to capture.
void Lowering::TakeBack(FunctionNode& closure) {
    delete closure.body;
    closure.body = closure.inner->body;
    closure.inner->body = nullptr;
    closure.inner = nullptr;
    delete closure.creation;
    closure.creation = nullptr;
    if (ClassDef* scope = closure.closureClass) {
        context_.DropMadeClass(scope);
        delete scope;
    }
    closure.closureClass = nullptr;
    closure.type = bpType();
    closure.returnType = bpType();
    closure.returnTypeKnown = false;
    bool machineCaptured = false;
    std::vector<bpCapture*> kept;
    for (bpCapture* capture : closure.captures) {
        if (!capture || !IsHoisted(capture->name)) {
            kept.push_back(capture);
            continue;
        }
        if (machineCaptured) {
            delete capture;
            continue;
        }
        machineCaptured = true;
        capture->name = kNameThis;
        capture->declaration = nullptr;
        capture->type = bpType();
        kept.push_back(capture);
    }
    closure.captures = std::move(kept);
}

void Lowering::Hoist(VarDefNode* local) {
    AddField(record_.machine, Hoisted(local->name), local->type ? *local->type : SharedTypes::Void());
    record_.hoistedLocals.push_back(local);
    if (local->initializer) {
        Append(Assign(Hoisted(local->name), local->initializer));
        local->initializer = nullptr;
    }
}

void Lowering::Block(BlockNode* block, int32_t continueState, int32_t breakState, bool jumpTarget, int32_t exit) {
    if (!block) return;
    NodeList statements = std::move(block->statements);
    block->statements.clear();
    size_t first = 0;
    if (exit == -1) {
        // The function itself only makes the state machine.
        creation = new NewNode(function_.range);
        creation->type = bpType((record_.enumerable ? record_.enumerable : record_.machine)->name, false);
        for (bpParam* parameter : function_.parameters) {
            if (!parameter) continue;
            AddField(record_.machine, Hoisted(parameter->name), parameter->type);
            creation->initializers.push_back({Hoisted(parameter->name), new VarNode(parameter->name, {}, 0)});
            bool listed = false;
            for (bpParam* hoisted : record_.hoistedParameters) listed = listed || hoisted == parameter;
            if (!listed) record_.hoistedParameters.push_back(parameter);
        }
        if (boolStep_)
            block->statements.push_back(new ReturnNode(creation, false, {}));
        else
            block->statements.push_back(CallOf(creation, Name("Resume")));
        MakeCurrent(Open());
    }
    for (size_t i = first; i < statements.size(); ++i)
        Statement(statements[i], continueState, breakState, jumpTarget, exit);
}

void Lowering::Statement(INode* statement, int32_t continueState, int32_t breakState, bool jumpTarget, int32_t exit) {
    if (!statement) return;
    const Scan scan = PreScan(statement);
    const bool inner = exit != -1;
    switch (statement->kind) {
    case kNodeVarDef: Hoist(static_cast<VarDefNode*>(statement)); return;
    case kNodeFunctionCall: {
        auto* call = static_cast<FunctionCallNode*>(statement);
        if (!SuspendingCall(call)) break;
        call->hasStateArgument = true;
        SetNextState();
        // The suspending callee gets the state machine in place of the leading null.
        if (!call->arguments.empty()) {
            delete call->arguments.front();
            call->arguments.front() = new VarNode(kNameThis, {}, 0);
        }
        Append(call);
        // A step method that reports whether it goes on stops here.
        if (inner) Append(new ReturnNode(boolStep_ ? new BoolNode(false, {}) : nullptr, false, {}));
        MakeCurrent(Open());
        return;
    }
    case kNodeReturn: {
        auto* ret = static_cast<ReturnNode*>(statement);
        if (!ret->isYield) break;
        SetNextState();
        if (ret->value) {
            const bool enumerable = Named(function_.returnType, kNameEnumerable);
            Append(Assign(enumerable ? NameId(kNameCurrentLower) : NameId(kNameCurrent), ret->value));
            ret->value = nullptr;
        }
        delete ret;
        Append(new ReturnNode(new BoolNode(true, {}), false, {}));
        MakeCurrent(Open());
        return;
    }
    case kNodeBreak:
        if (static_cast<BreakNode*>(statement)->isYield) {
            delete statement;
            SetNextState();
            if (inner) Append(new ReturnNode(new BoolNode(false, {}), false, {}));
            MakeCurrent(Open());
            return;
        }
        if (!jumpTarget) break;
        delete statement;
        Jump(breakState);
        return;
    case kNodeContinue:
        if (!jumpTarget) break;
        delete statement;
        Jump(continueState);
        return;
    case kNodeWhile:
        if (!scan.suspends) break;
        Loop(static_cast<WhileNode*>(statement), exit);
        return;
    case kNodeFor:
        if (!scan.suspends) break;
        For(static_cast<ForNode*>(statement));
        return;
    case kNodeForeach: {
        if (!scan.suspends) break;
        auto* each = static_cast<ForeachNode*>(statement);
        if (IndexedForeach(each, continueState, breakState, jumpTarget, exit)) return;
        if (!each->enumeratorMethod || !each->moveNextMethod || !each->currentMember) {
            context_.Error(each, "foreach cannot be used with states inside");
            break;
        }
        // Rewritten as a while loop over fields that keep the enumerator and
        // the element between steps.
        record_.dispatchLoop = true;
        const NameId variable = each->variable;
        const NameId enumeratorField = Name("__" + std::string(NameOfId(variable)) + "_enum");
        const bpType* enumeratorType = nullptr;
        if (each->enumeratorMethod->kind == kNodeFunctionDef)
            enumeratorType = &static_cast<FunctionDef*>(each->enumeratorMethod)->returnType;
        AddField(record_.machine, enumeratorField, enumeratorType ? *enumeratorType : SharedTypes::Void());
        auto* element = new VarDefNode(new bpType(each->variableType), variable, nullptr, {}, 0);
        Hoist(element);
        Append(Assign(enumeratorField, CallOf(each->collection, Name("GetEnumerator"))));
        each->collection = nullptr;
        auto* body = each->body && each->body->kind == kNodeBlock ? static_cast<BlockNode*>(each->body) : nullptr;
        if (!body) {
            body = new BlockNode();
            if (each->body) body->statements.push_back(each->body);
        }
        each->body = nullptr;
        body->statements.insert(body->statements.begin(),
                                Assign(Hoisted(variable), Member(new VarNode(enumeratorField, {}, 0), kNameCurrent)));
        auto* loop =
            new WhileNode(CallOf(new VarNode(enumeratorField, {}, 0), kNameMoveNext), body, each->range, false);
        delete each;
        Statement(loop, continueState, breakState, jumpTarget, exit);
        Append(Assign(enumeratorField, new NullNode()));
        return;
    }
    case kNodeBranch:
        if (!scan.suspends) break;
        Branch(static_cast<BranchNode*>(statement), continueState, breakState, jumpTarget);
        return;
    case kNodeSwitch:
        if (!scan.suspends) break;
        Switch(static_cast<SwitchNode*>(statement), continueState);
        return;
    default: break;
    }
    if (jumpTarget && (statement->kind == kNodeBranch || statement->kind == kNodeSwitch))
        ReplaceJumps(statement, continueState, breakState, statement->kind == kNodeSwitch);
    Append(statement);
}

namespace {

FunctionCallNode* Operator(INode* left, const char* name, INode* right) {
    auto* call = new FunctionCallNode(Member(left, Name(name)), {}, {});
    call->arguments.push_back(right);
    return call;
}

NewNode* Converted(uint8_t kind, INode* value) {
    auto* made = new NewNode();
    made->type = bpType(kind, false);
    made->arguments.push_back(value);
    return made;
}

}  // namespace

// A foreach over an array or a range becomes a while loop over fields that
// keep the array and the next index (a range: the range and its next value
// and last value, as longs so the largest int ends the walk) between steps;
// the element is taken and the index moved on before the body, so a
// continue goes straight to the test.
bool Lowering::IndexedForeach(ForeachNode* each, int32_t continueState, int32_t breakState, bool jumpTarget,
                              int32_t exit) {
    if (!each->collection) return false;
    const bpType collectionType = each->collectionType;
    const bool isRange = collectionType.kind == kTypeRange;
    if (collectionType.kind != kTypeArray && !isRange) return false;
    record_.dispatchLoop = true;
    // Loops after one another may use one name: each keeps fields of its own,
    // and they share the element's when it has the same type.
    const std::string variable = NameOfId(each->variable);
    const std::string number = std::to_string(record_.states.size());
    const NameId collectionField = Name("__" + variable + (isRange ? "_range" : "_array") + number);
    const NameId indexField = Name("__" + variable + "_index" + number);
    const NameId upperField = Name("__" + variable + "_upper" + number);
    auto field = [](NameId name) { return new VarNode(name, {}, 0); };
    AddField(record_.machine, collectionField, collectionType);
    AddField(record_.machine, indexField, isRange ? bpType(kTypeLong, false) : SharedTypes::Int());
    bool shared = false;
    for (const VarDefNode* local : record_.hoistedLocals)
        shared = shared || (local->name == each->variable && local->type && local->type->Equals(each->variableType));
    if (!shared) Hoist(new VarDefNode(new bpType(each->variableType), each->variable, nullptr, {}, 0));
    Append(Assign(collectionField, each->collection));
    each->collection = nullptr;
    INode* element = nullptr;
    INode* step = nullptr;
    INode* test = nullptr;
    if (isRange) {
        AddField(record_.machine, upperField, bpType(kTypeLong, false));
        Append(Assign(indexField, Converted(kTypeLong, Member(field(collectionField), Name("start")))));
        Append(Assign(upperField, Converted(kTypeLong, Member(field(collectionField), Name("Upper")))));
        element = Converted(kTypeInt, field(indexField));
        step = Operator(field(indexField), "Add", new Int64Node(1, {}));
        // An open upper bound gives no elements.
        test = Operator(Operator(field(indexField), "Leq", field(upperField)), "And",
                        Operator(Member(field(collectionField), Name("end")), "Neq", new IntNode(INT32_MIN, {})));
    } else {
        Append(Assign(indexField, new IntNode(0, {})));
        element = new IndexNode(field(collectionField), field(indexField), {}, 0);
        step = Operator(field(indexField), "Add", new IntNode(1, {}));
        test = Operator(field(indexField), "Le", Member(field(collectionField), NameId(kNameLen)));
    }
    auto* body = each->body && each->body->kind == kNodeBlock ? static_cast<BlockNode*>(each->body) : nullptr;
    if (!body) {
        body = new BlockNode();
        if (each->body) body->statements.push_back(each->body);
    }
    each->body = nullptr;
    body->statements.insert(body->statements.begin(),
                            {Assign(Hoisted(each->variable), element), Assign(indexField, step)});
    auto* loop = new WhileNode(test, body, each->range, false);
    delete each;
    Statement(loop, continueState, breakState, jumpTarget, exit);
    if (!isRange) Append(Assign(collectionField, new NullNode()));
    return true;
}

// Plain breaks and continues of a branch or switch that does not suspend,
// inside a lowered loop, leave through the loop's states. Those of nested
// loops, and breaks of a nested switch, keep their own targets.
void Lowering::ReplaceJumps(INode* node, int32_t continueState, int32_t breakState, bool inSwitch) {
    std::function<void(INode*&, bool)> visit = [&](INode*& slot, bool switchOwnsBreak) {
        INode* n = slot;
        if (!n) return;
        switch (n->kind) {
        case kNodeBlock: {
            auto* block = static_cast<BlockNode*>(n);
            NodeList out;
            for (INode* s : block->statements) {
                const bool plainBreak = s && s->kind == kNodeBreak && !static_cast<BreakNode*>(s)->isYield;
                if ((plainBreak && !switchOwnsBreak) || (s && s->kind == kNodeContinue)) {
                    out.push_back(Assign(Name("__state"), new IntNode(plainBreak ? breakState : continueState, {})));
                    out.push_back(new ContinueNode());
                    delete s;
                    continue;
                }
                visit(s, switchOwnsBreak);
                out.push_back(s);
            }
            block->statements = std::move(out);
            return;
        }
        case kNodeBranch: {
            auto* branch = static_cast<BranchNode*>(n);
            visit(branch->thenBlock, switchOwnsBreak);
            visit(branch->elseBlock, switchOwnsBreak);
            return;
        }
        case kNodeSwitch: {
            auto* sw = static_cast<SwitchNode*>(n);
            for (INode*& body : sw->caseBodies) visit(body, true);
            visit(sw->defaultBody, true);
            return;
        }
        default: return;
        }
    };
    INode* root = node;
    if (inSwitch) {
        auto* sw = static_cast<SwitchNode*>(root);
        for (INode*& body : sw->caseBodies) visit(body, true);
        visit(sw->defaultBody, true);
    } else {
        visit(root, false);
    }
}

void Lowering::LoopBody(INode* body, bool continues, bool doWhile, INode* condition, INode* step) {
    const int32_t head = record_.current;
    const int32_t exit = Open();
    if (condition && !doWhile) {
        auto* leave = new BlockNode();
        leave->statements.push_back(Assign(Name("__state"), new IntNode(exit, {})));
        leave->statements.push_back(new ContinueNode());
        Append(new BranchNode(CallOf(condition, Name("Not")), leave, nullptr, {}));
    }
    // A do-while tests its condition after the body, in the continue state.
    const int32_t next = continues || doWhile ? Open() : -1;
    auto* block = body && body->kind == kNodeBlock ? static_cast<BlockNode*>(body) : nullptr;
    if (block) {
        Block(block, next, exit, true, exit);
    } else if (body) {
        Statement(body, next, exit, true, exit);
    }
    if (next != -1) {
        Jump(next);
        MakeCurrent(next);
    }
    if (condition && doWhile) {
        auto* leave = new BlockNode();
        leave->statements.push_back(Assign(Name("__state"), new IntNode(exit, {})));
        leave->statements.push_back(new ContinueNode());
        Append(new BranchNode(CallOf(condition, Name("Not")), leave, nullptr, {}));
    }
    if (step) Append(step);
    Jump(head);
    MakeCurrent(exit);
}

void Lowering::Loop(WhileNode* loop, int32_t exit) {
    record_.dispatchLoop = true;
    const int32_t head = static_cast<int32_t>(record_.states.size());
    Jump(head);
    MakeCurrent(Open());
    const Scan scan = PreScan(loop->body);
    INode* body = loop->body;
    INode* condition = loop->condition;
    loop->body = nullptr;
    loop->condition = nullptr;
    const bool doWhile = loop->isDoWhile;
    delete loop;
    LoopBody(body, scan.continues, doWhile, condition, nullptr);
    delete body;
    (void)exit;
}

void Lowering::For(ForNode* loop) {
    record_.dispatchLoop = true;
    for (INode* init : loop->init) {
        if (init && init->kind == kNodeVarDef)
            Hoist(static_cast<VarDefNode*>(init));
        else if (init)
            Append(init);
    }
    loop->init.clear();
    PreScan(loop);
    const Scan scan = PreScan(loop->body);
    const int32_t head = static_cast<int32_t>(record_.states.size());
    Jump(head);
    MakeCurrent(Open());
    INode* body = loop->body;
    INode* condition = loop->condition;
    INode* step = loop->step;
    loop->body = loop->condition = loop->step = nullptr;
    delete loop;
    LoopBody(body, scan.continues, false, condition, step);
    delete body;
}

bool Lowering::Into(BlockNode* target, INode* branch, int32_t continueState, int32_t breakState, bool jumpTarget,
                    int32_t exit) {
    BlockNode* saved = record_.block;
    const size_t before = record_.states.size();
    record_.block = target;
    if (branch && branch->kind == kNodeBlock) {
        Block(static_cast<BlockNode*>(branch), continueState, breakState, jumpTarget, exit);
        delete branch;
    } else if (branch) {
        Statement(branch, continueState, breakState, jumpTarget, exit);
    }
    const bool opened = record_.states.size() != before;
    if (opened) JumpFrom(record_.current, exit);
    record_.block = saved;
    return opened;
}

void Lowering::Branch(BranchNode* branch, int32_t continueState, int32_t breakState, bool jumpTarget) {
    record_.dispatchLoop = true;
    const int32_t start = record_.current;
    BlockNode* startBlock = record_.block;
    auto* thenBlock = new BlockNode();
    auto* elseBlock = branch->elseBlock ? new BlockNode() : nullptr;
    Append(new BranchNode(branch->condition, thenBlock, elseBlock, branch->range));
    branch->condition = nullptr;
    const int32_t join = Open();
    INode* thenBranch = branch->thenBlock;
    INode* elseBranch = branch->elseBlock;
    branch->thenBlock = branch->elseBlock = nullptr;
    delete branch;
    Into(thenBlock, thenBranch, continueState, breakState, jumpTarget, join);
    record_.block = startBlock;
    if (elseBlock) Into(elseBlock, elseBranch, continueState, breakState, jumpTarget, join);
    // Every path that did not suspend, a false condition without else included, goes on at the join.
    record_.block = startBlock;
    record_.current = start;
    Append(Assign(Name("__state"), new IntNode(join, {})));
    Append(new ContinueNode());
    MakeCurrent(join);
}

void Lowering::Switch(SwitchNode* node, int32_t continueState) {
    record_.dispatchLoop = true;
    PreScan(node);
    const int32_t start = record_.current;
    BlockNode* startBlock = record_.block;
    const int32_t exit = Open();
    auto* lowered = new SwitchNode();
    lowered->range = node->range;
    lowered->value = node->value;
    node->value = nullptr;
    Append(lowered);
    for (size_t i = 0; i < node->caseBodies.size() && i < node->caseValues.size(); ++i) {
        NodeList values;
        for (INode* value : node->caseValues[i])
            if (value) values.push_back(value->Clone({}));
        lowered->caseValues.push_back(std::move(values));
        auto* body = new BlockNode();
        lowered->caseBodies.push_back(body);
        Into(body, node->caseBodies[i], continueState, exit, true, exit);
        node->caseBodies[i] = nullptr;
        record_.block = startBlock;
    }
    if (node->defaultBody) {
        auto* body = new BlockNode();
        lowered->defaultBody = body;
        Into(body, node->defaultBody, continueState, exit, true, exit);
        node->defaultBody = nullptr;
    }
    delete node;
    record_.block = startBlock;
    record_.current = start;
    Append(Assign(Name("__state"), new IntNode(exit, {})));
    Append(new ContinueNode());
    MakeCurrent(exit);
}

}  // namespace

void LowerCoroutine(FunctionDef* function, OrvekCompileContext& context) {
    const bpType& result = function->returnType;
    const bool enumerable = Named(result, kNameEnumerable);
    const bool overriding = enumerable || Named(result, kNameCoroutine) || Named(result, kNameCoroutineVoid);
    auto record = std::make_shared<CoroutineLowering>();

    ClassDef* machine = NewClass(context, "oqStateMachine", function->range);
    record->machine = machine;
    FunctionDef* step = AddMethod(machine, enumerable ? "MoveNext" : "Resume",
                                  overriding ? SharedTypes::Bool() : SharedTypes::Void(), overriding ? 2 : 1);
    if (enumerable) AddMethod(machine, "Reset", SharedTypes::Void(), 2);
    AddField(machine, Name("__state"), SharedTypes::Int());
    if (overriding) machine->bases.push_back(result);
    step->loweringRecord = record;
    function->loweringRecord = record;
    delete function->bodyCopy;
    function->bodyCopy = function->body ? function->body->Clone({}) : nullptr;

    NewNode* enumeratorCreation = nullptr;
    if (enumerable && result.args.size() == 1) {
        const bpType& element = result.args[0];
        AddField(machine, kNameCurrentLower, element);
        auto* current = new FieldDef();
        current->name = kNameCurrent;
        current->type = element;
        current->isOverride = true;
        current->isReadOnly = true;
        current->getter = new FunctionDef();
        current->getter->virtualKind = 0;
        current->getter->returnType = element;
        current->getter->parameters.push_back(new bpParam(kNameThis, bpType(machine->name, false), {}));
        auto* getBody = new BlockNode();
        getBody->statements.push_back(new ReturnNode(new VarNode(kNameCurrentLower, {}, 0), false, {}));
        current->getter->body = getBody;
        current->owner = machine;
        machine->properties.push_back(current);
        machine->bases.clear();
        bpType enumerator(NameId(kNameEnumerator), false);
        enumerator.args.push_back(element);
        machine->bases.push_back(enumerator);

        ClassDef* wrapper = NewClass(context, "oqStateMachineI", function->range);
        record->enumerable = wrapper;
        wrapper->bases.push_back(result);
        FunctionDef* getEnumerator = AddMethod(wrapper, "GetEnumerator", enumerator, 2);
        enumeratorCreation = new NewNode();
        enumeratorCreation->type = bpType(machine->name, false);
        static_cast<BlockNode*>(getEnumerator->body)
            ->statements.push_back(new ReturnNode(enumeratorCreation, false, {}));
        for (bpParam* parameter : function->parameters) {
            if (!parameter) continue;
            AddField(wrapper, Hoisted(parameter->name), parameter->type);
            enumeratorCreation->initializers.push_back(
                {Hoisted(parameter->name), Member(new VarNode(kNameThis, {}, 0), Hoisted(parameter->name))});
            record->hoistedParameters.push_back(parameter);
        }
    }

    auto* body =
        function->body && function->body->kind == kNodeBlock ? static_cast<BlockNode*>(function->body) : nullptr;
    if (!body) {
        body = new BlockNode(function->body ? function->body->range : function->range);
        if (function->body) body->statements.push_back(function->body);
        function->body = body;
    }
    Lowering lowering(*function, context, *record, overriding);
    lowering.Block(body, -1, -1, false, -1);

    // The dispatch: one case per state, in state order.
    auto* dispatch = new SwitchNode();
    dispatch->value = new VarNode(Name("__state"), {}, 0);
    for (size_t i = 0; i < record->states.size(); ++i) {
        dispatch->caseValues.push_back({new IntNode(static_cast<int32_t>(i), {})});
        dispatch->caseBodies.push_back(record->states[i]);
    }
    record->states.clear();
    record->block = nullptr;
    auto* stepBody = static_cast<BlockNode*>(step->body);
    if (record->dispatchLoop) {
        auto* loopBody = new BlockNode();
        loopBody->statements.push_back(dispatch);
        loopBody->statements.push_back(new BreakNode());
        stepBody->statements.push_back(new ForNode({}, nullptr, nullptr, loopBody, {}));
    } else {
        stepBody->statements.push_back(dispatch);
    }
    if (overriding) stepBody->statements.push_back(new ReturnNode(new BoolNode(false, {}), false, {}));

    for (ClassDef* cls : {machine, record->enumerable}) {
        if (!cls) continue;
        cls->baseClass = nullptr;
        cls->ResolveBases(context);
        cls->ResolveFields(context);
        cls->Resolve(context);
    }
    function->isResolved = false;
    function->Resolve(context);
}
