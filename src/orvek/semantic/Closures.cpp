// Checking of closures. A plain function value is checked where it stands; a
// closure becomes an object of a generated scope class ("ScopeNode" and a
// number): one field per capture, a constructor that fills them, and a
// virtual "Call" that passes its arguments and the captured fields to the
// lowered function, which holds the closure's body.
#include <cstdio>

#include "base/Format.h"
#include "base/Utf8.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/Types.h"

namespace {

// Kind, name and arguments are tested together: a void that carries a name id or arguments counts
// as a type that was given.
bool IsUntyped(const bpType& type) { return type.kind == kTypeVoid && type.nameId == 0 && type.args.empty(); }

// Builds new nodes at each call, so the constructor's assignment and the argument in "Call" never
// share a subtree.
IndexNode* FieldOfThis(NameId field, SourceRange range) {
    return new IndexNode(new VarNode(kNameThis, range, 1), new StringVarNode(field, range), range, 1);
}

// A plain function value: checked in its own scope, typed as a function pointer.
bool ResolvePlainFunction(FunctionNode& node, OrvekCompileContext& context) {
    // A node that already has its function pointer type was checked before; going on would add it
    // to the class's closure list a second time.
    if (node.type.kind == kTypeFuncPtr) return true;
    const bpType* expected = context.expectedType;
    context.AddClosure(&node);
    // While the node is on the statement stack, CheckReturn stores the type of the body's first
    // return in it, and a break or continue in the body can't reach a loop outside.
    context.statementStack.push_back(&node);
    context.PushScope(true);
    int32_t slot = 0;
    for (bpParam* parameter : node.parameters) {
        if (!parameter) continue;
        if (IsUntyped(parameter->type) && expected && expected->kind == kTypeFuncPtr && !expected->args.empty())
            parameter->type = expected->args.front();
        if (IsUntyped(parameter->type) || !context.ResolveAgain(parameter->type, &node)) {
            context.Error(&node, "Can't resolve type of param");
            continue;
        }
        // The binding keeps a pointer to parameter->type, not a copy, so the parameter has to
        // outlive this scope. A parameter skipped above takes no slot: if the second of three
        // fails, the third gets slot 1.
        context.DefineLocal(parameter, &parameter->type, slot++, parameter->name);
    }
    if (node.body) node.body->Resolve(context);
    context.PopScope();
    // Built after the body, because a return in it may be what sets returnType. Parameters come
    // first and the return type last: (int, float) returning bool gives the arguments int, float,
    // bool. Without a known return type the last one is void.
    bpType type(kTypeFuncPtr, false);
    for (const bpParam* parameter : node.parameters)
        if (parameter && !IsUntyped(parameter->type)) type.args.push_back(parameter->type);
    type.args.push_back(node.returnTypeKnown ? node.returnType : SharedTypes::Void());
    node.type = std::move(type);
    context.statementStack.pop_back();
    // Problems with parameters or the body show in the diagnostics, not in this answer.
    return true;
}

std::string ScopeClassName(OrvekCompileContext& context) { return context.MadeClassName("ScopeNode"); }

}  // namespace

// Looks through all local tables from the innermost outward, and only then through the symbol
// tables, so a local of an outer scope wins over a symbol of an inner one. Barriers are not
// consulted.
bool bpCapture::Resolve(OrvekCompileContext& context, FunctionNode* closure, int32_t slot) {
    parameterSlot = slot;
    for (size_t i = context.localTables.size(); i-- > 0;) {
        auto it = context.localTables[i]->Find(name);
        if (it == context.localTables[i]->end()) continue;
        const LocalBinding& local = it.GetValue();
        // The type is copied, so the capture stays valid after the binding's scope is popped. A
        // binding without a type leaves the capture's own type as it was.
        if (local.type) type = *local.type;
        declaration = local.owner;
        localSlot = local.slot;
        return true;
    }
    for (size_t i = context.symbolTables.size(); i-- > 0;) {
        INode* symbol = context.symbolTables[i]->Lookup(name);
        // A symbol of void type can't be captured; the search goes on outward, where the same name
        // may stand for a value.
        if (!symbol || symbol->ResultType().kind == kTypeVoid) continue;
        declaration = symbol;
        type = symbol->ResultType();
        return true;
    }
    context.Error(closure, WideToUTF8(FormatName(L"Could not resolve %s for capturing", NameOfId(name))));
    return false;
}

// Captures are resolved first, before any scope of the closure is open, so their names mean what
// they mean where the closure stands. After that the node is checked as a plain function, attached
// to an existing scope class, or lowered into a new one.
bool FunctionNode::Resolve(OrvekCompileContext& context) {
    // Captures take the slots after the parameters: with two parameters, the second capture gets
    // slot 2 + 1 = 3.
    for (size_t i = 0; i < captures.size(); ++i)
        if (captures[i] && !captures[i]->Resolve(context, this, static_cast<int32_t>(parameters.size() + i)))
            return false;
    const bpType* expected = context.expectedType;
    // The lowered function made further down is a FunctionNode too; isInner sends it to the plain
    // check, where it would otherwise be lowered again.
    if (isInner || (expected && expected->kind == kTypeFuncPtr)) return ResolvePlainFunction(*this, context);
    // Once inner is set the body has moved into it, so a repeated check has nothing left to lower.
    if (inner) return true;

    for (bpParam* parameter : parameters) {
        if (!parameter) continue;
        // Only a lone parameter takes its type from the expected closure; with two or more, each
        // needs a type of its own.
        if (parameters.size() == 1 && IsUntyped(parameter->type) && expected && expected->kind == kTypeClosure &&
            !expected->args.empty())
            parameter->type = expected->args.front();
        if (IsUntyped(parameter->type) || !context.ResolveAgain(parameter->type, this)) {
            context.Error(this, "Can't resolve type of param from context");
            return false;
        }
    }

    // A closure that forwards to a method is checked first; all closures
    // over one method of one type share a scope class.
    std::string scopeName;
    FunctionDef* forwarded = nullptr;
    if (isMethodReference) {
        INode* call = body && body->kind == kNodeReturn ? static_cast<ReturnNode*>(body)->value : body;
        if (call && call->kind == kNodeFunctionCall) {
            context.PushScope(true);
            int32_t slot = 0;
            for (bpParam* parameter : parameters)
                if (parameter) context.DefineLocal(parameter, &parameter->type, slot++, parameter->name);
            for (bpCapture* capture : captures)
                if (capture) context.DefineLocal(capture, &capture->type, capture->parameterSlot, capture->name);
            // A return in the forwarding body records its type in this node, and "Call" takes its
            // return type from there below.
            context.statementStack.push_back(this);
            const bool resolved = body->Resolve(context);
            context.statementStack.pop_back();
            context.PopScope();
            if (!resolved) return false;
            INode* callee = static_cast<FunctionCallNode*>(call)->callee;
            if (callee && callee->kind == kNodeIndex) {
                auto* access = static_cast<IndexNode*>(callee);
                if (access->target && access->target->kind == kNodeFunctionDef)
                    forwarded = static_cast<FunctionDef*>(access->target);
                // If the object's type prints as Foo and the method is Bar, the class is named
                // "ScopeNodeFoo_Bar". Without an object the name stays empty and a numbered one is
                // made later.
                if (forwarded && access->object)
                    scopeName =
                        "ScopeNode" + access->object->ResultType().ToString(true) + "_" + NameOfId(forwarded->name);
            }
        }
        // The method's own pointer is tried first. The lookup by name finds a scope class of this
        // run that was not stored in the method, as decided at the end of this function.
        ClassDef* known = forwarded ? forwarded->methodScopeClass : nullptr;
        if (!known && forwarded && !scopeName.empty())
            known = context.unitClasses.Lookup(InternName(std::string_view(scopeName)));
        if (known) {
            ClassDef* shared = known;
            closureClass = shared;
            auto* made = new NewNode(range);
            made->type = bpType(shared->name, false);
            // The closure's trial scope is closed by now, so these names read the captured
            // variables of the surrounding code.
            for (const bpCapture* capture : captures)
                if (capture) made->arguments.push_back(new VarNode(capture->name, range, 0));
            delete creation;
            creation = made;
            made->Resolve(context);
            bpType own(kTypeClosure, false);
            for (const bpParam* parameter : parameters)
                if (parameter) own.args.push_back(parameter->type);
            own.args.push_back(forwarded->returnType);
            type = std::move(own);
            type.Resolve(context, this);
            // The existing scope class already has a lowered function with this call in it, so
            // this copy is dropped.
            delete body;
            body = nullptr;
            return true;
        }
    }

    // The lowered function takes the body and the closure's parameters; the
    // captured variables follow as parameters of their own names.
    auto* lowered = new FunctionNode(range);
    lowered->isInner = true;
    lowered->body = body;
    body = nullptr;
    for (const bpParam* parameter : parameters)
        if (parameter) lowered->parameters.push_back(new bpParam(parameter->name, parameter->type, parameter->range));
    inner = lowered;

    auto* scope = new ClassDef(range);
    scope->isNative = false;
    scope->name = InternName(std::string_view(scopeName.empty() ? ScopeClassName(context) : scopeName));
    const bpType scopeType(scope->name, false);
    auto* constructor = new FunctionDef(scope, 0);
    constructor->name = scope->name;
    auto* constructorBody = new BlockNode();
    constructor->body = constructorBody;
    scope->constructors = new OverloadNode(constructor);
    scope->destructor = new FunctionDef(scope, 1);
    scope->destructor->name = scope->name;

    auto* call = new FunctionDef(scope, -1);
    call->name = InternName(std::string_view("Call"));
    call->virtualKind = 1;
    // A return type already known comes first, then the last argument of the expected type, then
    // void.
    if (returnTypeKnown)
        call->returnType = returnType;
    else if (expected && !expected->args.empty())
        call->returnType = expected->args.back();
    else
        call->returnType = SharedTypes::Void();
    call->parameters.push_back(new bpParam(kNameThis, scopeType, {}));
    NodeList arguments;
    for (const bpParam* parameter : parameters) {
        if (!parameter) continue;
        call->parameters.push_back(new bpParam(parameter->name, parameter->type, parameter->range));
        arguments.push_back(new VarNode(parameter->name, range, 0));
    }
    const NameId outerThis = InternName(std::string_view("_this"));
    // One pass fills fields, constructor parameters, assignments, lowered parameters and call
    // arguments, which keeps them in the same order; the arguments of the creating "new" follow it
    // too. With parameter x and capture n, "Call" returns lowered(x, this.n).
    for (const bpCapture* capture : captures) {
        if (!capture) continue;
        // Inside the scope class "this" is the scope object, so a captured "this" is stored as
        // "_this". The lowered parameter keeps the name "this", and the body therefore still
        // reaches the captured object.
        const NameId field = capture->name == kNameThis ? outerThis : capture->name;
        auto* variable = new VariableDef(range);
        variable->name = field;
        variable->type = new bpType(capture->type);
        variable->referenceMode = capture->mode;
        variable->owner = scope;
        scope->fields.push_back(variable);
        constructor->parameters.push_back(new bpParam(field, capture->type, range));
        constructorBody->statements.push_back(
            new AssignNode(FieldOfThis(field, range), new VarNode(field, range, 0), range));
        lowered->parameters.push_back(new bpParam(capture->name, capture->type, range));
        arguments.push_back(FieldOfThis(field, range));
    }
    auto* callBody = new BlockNode();
    callBody->statements.push_back(
        new ReturnNode(new FunctionCallNode(lowered, std::move(arguments), range), false, range));
    call->body = callBody;
    scope->methods.push_back(call);

    // Entered before the checks below, since scopeType refers to the class by its name.
    context.EnterMadeClass(scope);
    closureClass = scope;
    scope->ResolveBases(context);
    // CheckReturn infers a return type only where it finds the unknown kind; a void left here
    // would be taken as declared. If no return fills it in, it becomes void again after the check.
    if (call->returnType.kind == kTypeVoid) call->returnType = bpType(kTypeUnknown, false);
    scope->Resolve(context);
    if (call->returnType.kind == kTypeUnknown) call->returnType = SharedTypes::Void();
    returnType = call->returnType;
    returnTypeKnown = true;
    // The signature may have been built before the return type was inferred, so its last entry is
    // brought up to date.
    if (!call->signature.args.empty()) call->signature.args.back() = call->returnType;

    auto* made = new NewNode(range);
    made->type = scopeType;
    for (const bpCapture* capture : captures)
        if (capture) made->arguments.push_back(new VarNode(capture->name, range, 0));
    delete creation;
    creation = made;
    made->Resolve(context);

    {
        // The null entry hides the type expected of the closure from the lowered function. If
        // checking "Call" has already typed that function, this call returns at once.
        ExpectedTypeEntry none(context, nullptr);
        lowered->Resolve(context);
    }
    bpType own(kTypeClosure, false);
    for (const bpParam* parameter : parameters)
        if (parameter) own.args.push_back(parameter->type);
    own.args.push_back(lowered->type.args.empty() ? SharedTypes::Void() : lowered->type.args.back());
    type = std::move(own);
    type.Resolve(context, this);
    // A method the process keeps keeps only a scope the process keeps: one
    // of this run's goes with the run (the run finds it by its name).
    if (forwarded && (GlobalClassTable().Lookup(scope->name) == scope || !forwarded->owner ||
                      GlobalClassTable().Lookup(forwarded->owner->name) != forwarded->owner))
        forwarded->methodScopeClass = scope;
    return true;
}
