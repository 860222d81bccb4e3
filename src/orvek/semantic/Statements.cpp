// Checking of statements: scopes, break and continue targets, the foreach
// protocols, switch rules, returns and local declarations.
#include "base/Utf8.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Nodes.h"

namespace {

// A block scope (no barrier) for the lifetime of the object.
class BlockScope {
public:
    explicit BlockScope(OrvekCompileContext& context) : context_(context) { context_.PushScope(false); }
    ~BlockScope() { context_.PopScope(); }
    // A copy would pop the same scope a second time.
    BlockScope(const BlockScope&) = delete;
    BlockScope& operator=(const BlockScope&) = delete;

private:
    OrvekCompileContext& context_;
};

// The entry stays on the statement stack for the lifetime of the object.
class StatementEntry {
public:
    StatementEntry(OrvekCompileContext& context, INode* node) : context_(context) {
        context_.statementStack.push_back(node);
    }
    // Popping in the destructor keeps the stack balanced on the early returns of the Resolve
    // methods.
    ~StatementEntry() { context_.statementStack.pop_back(); }
    StatementEntry(const StatementEntry&) = delete;
    StatementEntry& operator=(const StatementEntry&) = delete;

private:
    OrvekCompileContext& context_;
};

// A sub-statement owned by a branch or loop gets a scope of its own.
bool ResolveScoped(OrvekCompileContext& context, INode* node) {
    // A missing else, default or body counts as success, so callers pass such nodes without a
    // test.
    if (!node) return true;
    BlockScope scope(context);
    return node->Resolve(context);
}

void CheckBool(OrvekCompileContext& context, INode* condition) {
    // Reads the condition's result type, so the condition has to be resolved before this is
    // called.
    context.CheckConversion(&SharedTypes::Bool(), &condition->ResultType(), condition, false);
}

// The innermost function being checked, past closures, loops and switches.
FunctionDef* InnermostFunction(OrvekCompileContext& context) {
    // Walks from the newest entry outwards. With function, while and switch on the stack, the
    // switch and the while are passed over and the function is returned. Null entries are skipped.
    for (auto it = context.statementStack.rbegin(); it != context.statementStack.rend(); ++it)
        if (*it && (*it)->kind == kNodeFunctionDef) return static_cast<FunctionDef*>(*it);
    return nullptr;
}

// The class that holds the members of a value of this type.
ClassDef* MemberClass(const bpType& type) {
    // The type's own class wins; a type without one, such as a plain string, is looked up by its
    // kind among the primitive classes.
    if (type.classDef) return type.classDef;
    return PrimitiveClassTable().Lookup(static_cast<int8_t>(type.kind));
}

// The function a member lookup answered: the function itself, or the first
// member of an overload set.
FunctionDef* AsFunction(INode* member) {
    if (!member) return nullptr;
    if (member->kind == kNodeFunctionDef) return static_cast<FunctionDef*>(member);
    if (member->kind == kNodeOverload) {
        auto* set = static_cast<OverloadNode*>(member);
        return set->members.empty() ? nullptr : set->members.front();
    }
    // Other members, a field for example, have no function to offer, and ReturnTypeOf then answers
    // null for them.
    return nullptr;
}

const bpType* ReturnTypeOf(INode* member) {
    FunctionDef* function = AsFunction(member);
    if (!function || function->signature.args.empty()) return nullptr;
    // The last signature entry is the return type. The pointer leads into the function's own
    // signature, so it is valid only while that list stays unchanged.
    return &function->signature.args.back();
}

}  // namespace

bool BlockNode::Resolve(OrvekCompileContext& context) {
    NestingLevel level(context, this);
    // When the level is not entered the block fails before any of its statements is touched.
    if (!level.entered()) return false;
    for (INode* statement : statements) {
        if (!statement) continue;
        // A statement that fails to resolve ends the block, while one that resolves but is not
        // executable is reported and the checking goes on.
        if (!statement->Resolve(context)) return false;
        if (!statement->executable) context.Error(statement, "statement is not executable");
    }
    return true;
}

bool BranchNode::Resolve(OrvekCompileContext& context) {
    if (!condition) return false;
    // The answer is not used: both branches are still checked after a condition that failed, so
    // their errors are reported too.
    condition->Resolve(context);
    bool decided = false;
    // With decided false and no else block, nothing at all is checked, because ResolveScoped
    // accepts the null node. This path also skips the bool check, as an "is" test has already
    // given its answer.
    if (condition->kind == kNodeIs && static_cast<IsNode*>(condition)->DecidesBranch(decided)) {
        // The branch that can never run is not checked: it may use the
        // tested value as a type it cannot have.
        ResolveScoped(context, decided ? thenBlock : elseBlock);
        return true;
    }
    ResolveScoped(context, thenBlock);
    ResolveScoped(context, elseBlock);
    CheckBool(context, condition);
    return true;
}

bool WhileNode::Resolve(OrvekCompileContext& context) {
    if (!condition) return false;
    // The loop goes on the stack before its condition and body are resolved and leaves it on
    // return, so nested statements find it there.
    StatementEntry entry(context, this);
    condition->Resolve(context);
    ResolveScoped(context, body);
    return true;
}

bool ForNode::Resolve(OrvekCompileContext& context) {
    // Declared before the scope, so on every return the scope is popped first and the stack entry
    // after it.
    StatementEntry entry(context, this);
    // The initialisers' variables belong to the loop.
    BlockScope scope(context);
    for (INode* statement : init)
        if (statement && !statement->Resolve(context)) return false;
    if (condition && !condition->Resolve(context)) return false;
    // The step is resolved before the body, so it sees the initialisers' variables but none that
    // the body declares.
    if (step && !step->Resolve(context)) return false;
    if (condition) CheckBool(context, condition);
    if (body) body->Resolve(context);
    return true;
}

bool ForeachNode::Resolve(OrvekCompileContext& context) {
    // The collection is resolved before the loop is entered on the stack: it is evaluated outside
    // the loop.
    if (!collection || !collection->Resolve(context)) return false;
    StatementEntry entry(context, this);
    collectionType = collection->ResultType();
    variableType = collectionType;
    bool defined = false;
    switch (collectionType.kind) {
    case kTypeArray:
        // An array type carries its element type as its first argument, so an array of int gives
        // an int variable. An array without arguments gives void.
        variableType = collectionType.args.empty() ? SharedTypes::Void() : collectionType.args[0];
        defined = true;
        break;
    case kTypeString:
    case kTypeClass:
    case kTypeType: {
        // Three protocols are tried in turn: GetEnumerator with MoveNext and Current on its
        // result, then MoveNext and Current on the collection itself, then Len with Index. The
        // member fields set here record which one was found.
        ClassDef* cls = MemberClass(collectionType);
        enumeratorMethod = ClassDef::FindMethod(cls, InternName(std::string_view("GetEnumerator")), &context);
        const bpType* enumeratorType = ReturnTypeOf(enumeratorMethod);
        if (enumeratorType) {
            ClassDef* enumerator = MemberClass(*enumeratorType);
            moveNextMethod = ClassDef::FindMethod(enumerator, InternName(std::string_view("MoveNext")), &context);
            currentMember = ClassDef::FindMethod(enumerator, InternName(std::string_view("Current")), &context);
        }
        if (enumeratorType && moveNextMethod && currentMember) {
            if (currentMember->kind == kNodeFieldDef) {
                variableType = static_cast<FieldDef*>(currentMember)->type;
                defined = true;
            }
            break;
        }
        if (!enumeratorType) {
            // An enumerator itself (arr.GetEnumerator()) is walked as it stands.
            enumeratorMethod = nullptr;
            moveNextMethod = ClassDef::FindMethod(cls, InternName(std::string_view("MoveNext")), &context);
            currentMember = ClassDef::FindMethod(cls, InternName(std::string_view("Current")), &context);
            if (moveNextMethod && currentMember && currentMember->kind == kNodeFieldDef) {
                variableType = static_cast<FieldDef*>(currentMember)->type;
                defined = true;
                break;
            }
            // Clears a half-found pair, so that a lone MoveNext or Current does not stay behind
            // next to the Len and Index members.
            moveNextMethod = nullptr;
            currentMember = nullptr;
        }
        lenMethod = ClassDef::FindMethod(cls, InternName(std::string_view("Len")), &context);
        indexMethod = ClassDef::FindMethod(cls, InternName(std::string_view("Index")), &context);
        if (indexMethod && indexMethod->kind == kNodeOverload) {
            auto* set = static_cast<OverloadNode*>(indexMethod);
            // The probe borrows the collection; it must not own it.
            IntNode zero(0, collection->range);
            NodeList probe;
            // An instance method takes the collection as its first argument, so the probe is
            // (collection, 0); for a static one it is just (0). The zero makes the lookup choose
            // the overload that accepts an int index.
            if (set->members.empty() || !set->members.front()->isStatic) probe.push_back(collection);
            probe.push_back(&zero);
            indexMethod = set->FindByArgumentNodes(probe);
        }
        // Null when no overload accepted the probe, which leads to the error below even if Len
        // exists.
        const bpType* element = ReturnTypeOf(indexMethod);
        if (lenMethod && element) {
            variableType = *element;
            defined = true;
        } else {
            context.Error(collection, "can't enumerate: no Len or no IndexInt member");
        }
        break;
    }
    case kTypeRange:
        variableType = SharedTypes::Int();
        defined = true;
        break;
    default: context.Error(collection, "can't enumerate"); break;
    }
    // Passes the address of the node's own field, not of a local, so the type remains reachable
    // after this call. After an error the variable stays undefined, yet the body is still checked.
    if (defined) context.DefineLoopVariable(&variableType, this, variable);
    ResolveScoped(context, body);
    // The loop opens no scope for its variable, so the name is taken out of the enclosing table by
    // hand; otherwise statements after the loop could still see it.
    if (!context.localTables.empty()) context.localTables.back()->Remove(variable);
    return true;
}

namespace {

// Whether a case value is a constant of the switched kind.
bool IsCaseConstant(const INode* value, uint8_t switchKind) {
    switch (switchKind) {
    // A char literal is accepted too, so 'a' may label a case of an int switch.
    case kTypeInt: return value->kind == kNodeInt || value->kind == kNodeChar;
    // A string with embedded parts has to be put together at run time, so only one without parts
    // is a constant.
    case kTypeString: return value->kind == kNodeString && static_cast<const StringNode*>(value)->parts.empty();
    case kTypeEnum: {
        if (value->kind != kNodeIndex) return false;
        // An enum value is recognised by the int node its index resolves to, so this test works
        // only after Resolve has run on the case value.
        const INode* target = static_cast<const IndexNode*>(value)->target;
        return target && target->kind == kNodeInt;
    }
    default: return false;
    }
}

}  // namespace

bool SwitchNode::Resolve(OrvekCompileContext& context) {
    StatementEntry entry(context, this);
    if (!value) {
        context.Error(this, "requires a value");
        return false;
    }
    if (!value->Resolve(context)) return false;
    // Points at the type held by the value node, so that node must outlive this pointer.
    valueType = &value->ResultType();
    const uint8_t switchKind = valueType->kind;
    if (switchKind != kTypeInt && switchKind != kTypeEnum && switchKind != kTypeString)
        context.Error(value, "can't switch on type " + valueType->ToString());
    for (NodeList& values : caseValues) {
        for (INode* caseValue : values) {
            if (!caseValue) {
                context.Error(this, "case requires a value");
                continue;
            }
            // A case value that fails to resolve ends the whole switch, before any body is
            // checked. A missing value is only reported, and the next one follows.
            if (!caseValue->Resolve(context)) return false;
            context.CheckConversion(valueType, &caseValue->ResultType(), caseValue, false);
            if (!IsCaseConstant(caseValue, switchKind)) context.Error(caseValue, "switch value must not be calculated");
        }
    }
    // Each body has its own scope, so two cases may declare the same name.
    for (INode* caseBody : caseBodies) ResolveScoped(context, caseBody);
    ResolveScoped(context, defaultBody);
    return true;
}

bool BreakNode::Resolve(OrvekCompileContext& context) {
    if (isYield) {
        // A yielding break turns the enclosing function into a coroutine and gets no loop or
        // switch as its target.
        if (FunctionDef* function = InnermostFunction(context)) function->isCoroutine = true;
    } else {
        target = context.FindBreakTarget(this);
    }
    return true;
}

bool ContinueNode::Resolve(OrvekCompileContext& context) {
    target = context.FindContinueTarget(this);
    return true;
}

bool ReturnNode::Resolve(OrvekCompileContext& context) {
    if (value && !value->Resolve(context)) return false;
    if (isYield)
        if (FunctionDef* function = InnermostFunction(context)) function->isCoroutine = true;
    // A plain "return;" passes void and true, "return 5;" passes int and false, and a yielding
    // return of 5 passes int and true.
    context.CheckReturn(this, value ? value->ResultType() : SharedTypes::Void(), isYield || !value);
    return true;
}

bool VarDefNode::Resolve(OrvekCompileContext& context) {
    context.DefineSymbol(this, name);
    // A "var" declaration read back from a binary unit has a void type.
    if (type && type->kind == kTypeVoid) {
        // The node owns its type. Once cleared, the declaration takes the inference path below, as
        // if it had been written without one.
        delete type;
        type = nullptr;
    }
    if (type) {
        type->Resolve(context, this);
        if (initializer) {
            context.PushExpectedType(type);
            const bool resolved = initializer->Resolve(context);
            // Popped before the result is tested, so a failed initialiser does not leave its
            // expected type on the stack.
            context.PopExpectedType();
            if (!resolved) return false;
        }
    } else if (initializer) {
        if (!initializer->Resolve(context)) return false;
        const bpType& inferred = initializer->ResultType();
        // An initialiser without a value, such as a call to a function that returns nothing, gives
        // no type to infer.
        if (inferred.kind == kTypeVoid) {
            context.Error(this, "type can't be infered");
            return false;
        }
        // A copy, because the declaration deletes its type itself while the initialiser keeps its
        // own.
        type = new bpType(inferred);
    } else {
        // Neither type nor initialiser: an empty type is set so that the checks below can read it
        // without a null test.
        type = new bpType();
    }
    if (initializer) {
        context.CheckConversion(type, &initializer->ResultType(), initializer, false);
    } else if (type->kind == kTypeStruct && type->classDef) {
        std::vector<FieldInitializer> none;
        // A struct declared without an initialiser is constructed on the spot, so its class has to
        // accept a call with no arguments.
        ClassDef::CheckConstructorCall(type->classDef, context, {}, none, this);
    }
    return true;
}
