/*
 * Implements what the syntax-tree nodes share: source ranges, result types, deletion of owned
 * children, the pre-order walk and member lookup by name. In the walk a node's ForEachChild first
 * reports the node, then hands each child to Visit, which skips nulls and lets the child report
 * itself with this node as parent. Destructors free owned nodes only, so a list that two nodes
 * share is emptied in one of them before that one is deleted. FindMethod fills member tables on
 * demand: when an instance lacks a method that its template has, the method is cloned, checked
 * within the instance and then remembered. Copies that belong to a single compile go to a holder
 * class instead and stay out of the instance's table.
 */
#include "orvek/semantic/Nodes.h"

#include <cstdlib>
#include <cstring>

#include "orvek/OrvekParse.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Declarations.h"

// Null until registration sets it; while it is null, FindMethod leaves out its array step.
ClassDef* GenericArrayClass = nullptr;

// Holds token indexes, not character positions, both ends included: a construct from token 4 to
// token 8 gives start 4 and stop 8. A null context leaves both at -1, and a missing first or last
// token sets just that end to -1.
SourceRange::SourceRange(antlr4::ParserRuleContext* context) {
    if (!context) return;
    antlr4::Token* first = context->getStart();
    antlr4::Token* last = context->getStop();
    start = first ? static_cast<int32_t>(first->getTokenIndex()) : -1;
    stop = last ? static_cast<int32_t>(last->getTokenIndex()) : -1;
}

// A single token is its own first and last, so both ends get the same index.
SourceRange::SourceRange(antlr4::tree::TerminalNode* terminal) {
    if (!terminal || !terminal->getSymbol()) return;
    start = stop = static_cast<int32_t>(terminal->getSymbol()->getTokenIndex());
}

const char* NodeKindName(int32_t kind) {
    // The order must follow ENodeKind, as the kind is the index: kind 4 gives "FunctionDef". A new
    // kind needs its name at the same position, and kNodeKindCount must grow with it.
    static const char* const names[kNodeKindCount] = {
        "IndexNode",    "bpCapture",      "bpParam",          "OverloadNode",  "FunctionDef",      "VariableDef",
        "FieldDef",     "IFunctionDef",   "ClassDef",         "StringNode",    "BoolNode",         "IntNode",
        "CharNode",     "FloatNode",      "VarDefNode",       "VarNode",       "FunctionCallNode", "FunctionNode",
        "SwitchNode",   "MapConstructor", "ArrayConstructor", "ReturnNode",    "BlockNode",        "BreakNode",
        "ContinueNode", "WhileNode",      "BranchNode",       "RangeNode",     "NullNode",         "ForeachNode",
        "ForNode",      "AssignNode",     "LocalNode",        "NewNode",       "IsNode",           "AsNode",
        "TernaryNode",  "NewClassNode",   "OptNode",          "DoubleNode",    "ExtensionDef",     "Int64Node",
        "EnumDef",      "DefaultNode",    "IFieldDef",        "StringVarNode",
    };
    return kind >= 0 && kind < kNodeKindCount ? names[kind] : "?";
}

TPoolHashMap<INode*>& SourcePositionMap() {
    static TPoolHashMap<INode*> map(31);
    return map;
}

// Null elements do no harm, since deleting null does nothing. The list is emptied, so a second
// call on it, or the owner's destructor, finds no stale pointers.
void DeleteNodes(NodeList& list) {
    for (INode* node : list) delete node;
    list.clear();
}

// ---- INode defaults ----

bool INode::Resolve(OrvekCompileContext&) { return true; }

// The default for kinds that cannot be assigned to. With quiet set a caller can ask the question
// without an error being logged.
bool INode::CheckAssignable(OrvekCompileContext& context, bool quiet) {
    if (!quiet) context.Error(this, "node is not a reference");
    return false;
}

// Kinds without a value, such as blocks, loops and assignments, keep this default, so a caller can
// read the result type of a node without first asking its kind.
const bpType& INode::ResultType() const { return SharedTypes::Void(); }

std::string INode::PrintSource(unsigned) const { return {}; }

// Enough for leaf nodes. A kind with children to report overrides this and must keep the order:
// itself first, then the children.
void INode::ForEachChild(INode* parent, const NodeCallback& callback) { callback(parent, this); }

namespace {

// The child makes the callback itself, in its own ForEachChild, so a kind can decide to stay
// unreported, as a call without a callee does.
void Visit(INode* child, INode* parent, const NodeCallback& callback) {
    if (child) child->ForEachChild(parent, callback);
}

// Walks a copy: a callback may change the list being walked.
template <class T> void VisitList(const std::vector<T*>& list, INode* parent, const NodeCallback& callback) {
    // The copy holds the pointers, not the nodes. Elements that a callback adds are not walked in
    // this pass, and a callback must not delete an element that is still to be visited.
    const std::vector<T*> copy = list;
    for (T* child : copy) Visit(child, parent, callback);
}

}  // namespace

// ---- result types ----

const bpType& IntNode::ResultType() const { return asFloat ? SharedTypes::Float() : SharedTypes::Int(); }
// A wide literal answers with its own type once that has a class; until then the shared wide
// string type stands in.
const bpType& StringNode::ResultType() const {
    if (!wide) return SharedTypes::String();
    return wideType.classDef ? wideType : SharedTypes::WString();
}
const bpType& LocalNode::ResultType() const { return type ? *type : SharedTypes::Void(); }
// Only the then value is asked. With an int there and a float as the else value the answer is int.
const bpType& TernaryNode::ResultType() const { return thenValue ? thenValue->ResultType() : SharedTypes::Void(); }
// The type is that of the value before the fallback; the fallback's type plays no part.
const bpType& OptNode::ResultType() const { return value ? value->ResultType() : SharedTypes::Void(); }
const bpType& ReturnNode::ResultType() const { return value ? value->ResultType() : SharedTypes::Void(); }
// A "var" declaration has a null type until one is filled in, and reads as void up to then.
const bpType& VarDefNode::ResultType() const { return type ? *type : SharedTypes::Void(); }
const bpType& VariableDef::ResultType() const { return type ? *type : SharedTypes::Void(); }

// A call that constructs an object has the type of that object. Otherwise the result is the last
// entry of the signature, after the parameters: {int, float, bool} takes an int and a float and
// gives a bool. An empty signature reads as void.
const bpType& FunctionCallNode::ResultType() const {
    if (construction) return construction->ResultType();
    if (signature.args.empty()) return SharedTypes::Void();
    return signature.args.back();
}

const bpType& IndexNode::ResultType() const { return replacement ? replacement->ResultType() : type; }

// The order of the tests matters. A replacement stands for the whole name, so it answers first; a
// class name answers with the node's own type; only a void type falls back to the local's
// declaration. For a variable declared by a type test, the qualified VarDefNode call switches off
// virtual dispatch, which would reach IsNode and answer bool: in "x is Foo f", f has type Foo.
const bpType& VarNode::ResultType() const {
    if (replacement) return replacement->ResultType();
    if (namedClass) return type;
    if (!local || type.kind != kTypeVoid) return type;
    // The variable a type test declares has the tested type; the test itself is a bool.
    if (local->kind == kNodeIs) return static_cast<const VarDefNode*>(local)->VarDefNode::ResultType();
    return local->ResultType();
}

// An object whose result is itself a type means access through a class name, so there is no
// instance to pass and the answer is null.
INode* IndexNode::InstanceNode() const {
    if (object && object->ResultType().kind == kTypeType) return nullptr;
    return object;
}

// ---- AlwaysReturns ----

bool BlockNode::AlwaysReturns() const {
    // One returning statement settles it for the block, at whatever position. Loops and switches
    // keep the default of false, so a return inside one of them does not count.
    for (INode* statement : statements)
        if (statement && (statement->kind == kNodeReturn || statement->AlwaysReturns())) return true;
    return false;
}

// Without an else, control can pass the branch by. An else-if chain is followed through elseBlock,
// so it needs a final else, and each of its blocks must return.
bool BranchNode::AlwaysReturns() const {
    if (!elseBlock || !thenBlock) return false;
    return thenBlock->AlwaysReturns() && elseBlock->AlwaysReturns();
}

// ---- destructors ----

DefaultNode::~DefaultNode() { delete value; }

// target and indexGetter refer to nodes owned elsewhere and must not be deleted here.
IndexNode::~IndexNode() {
    delete object;
    delete member;
    delete replacement;
}

FunctionCallNode::~FunctionCallNode() {
    delete originalCallee;
    delete callee;
    if (construction) {
        // The construction shares the argument nodes; they are freed here, once.
        construction->arguments.clear();
        // The destructor of NewNode deletes whatever its argument list still holds, which is why
        // the list is emptied first. Its field initializers are its own and go with it.
        delete construction;
    }
    DeleteNodes(arguments);
}

NewNode::~NewNode() {
    DeleteNodes(arguments);
    for (FieldInitializer& init : initializers) delete init.value;
}

NewClassNode::~NewClassNode() {
    // Once checked, the class belongs to the compiled program.
    if (type.kind == kTypeVoid) delete classDef;
    DeleteNodes(arguments);
}

// inner and closureClass are not owned by the closure, so they are left alone.
FunctionNode::~FunctionNode() {
    delete creation;
    delete body;
    DeleteNodes(parameters);
    DeleteNodes(captures);
}

SwitchNode::~SwitchNode() {
    delete value;
    for (NodeList& values : caseValues) DeleteNodes(values);
    DeleteNodes(caseBodies);
    delete defaultBody;
}

// methodScopeClass is shared by the closures that forward to this method, so it is not freed here;
// the lowering record is reference counted and releases itself.
FunctionDef::~FunctionDef() {
    delete body;
    delete bodyCopy;
    delete thisLocal;
    DeleteNodes(parameters);
    for (ConstructorInitializer& init : initializers) DeleteNodes(init.arguments);
}

EnumDef::~EnumDef() {
    for (EnumEntry& entry : entries) delete entry.valueNode;
}

// The value is kept twice, as a number and as a literal node, and both must agree. The node has no
// source range, and the entry owns it until the destructor deletes it.
void EnumDef::AddEntry(std::string entryName, int32_t value) {
    entries.push_back({std::move(entryName), value, new IntNode(value, {})});
}

ClassDef::ClassDef() : INode(kNodeClassDef, {}, false), isNative(true) {}

// A class without a source position counts as native: the range (-1, -1) gives true, (12, 80)
// gives false. FindMethod relies on this when it offers memberwise equality to script structs
// only.
ClassDef::ClassDef(SourceRange r) : INode(kNodeClassDef, r, false), isNative(r.start == -1) {}

ClassDef::~ClassDef() {
    DeleteNodes(interfaceMethods);
    DeleteNodes(interfaceProperties);
    DeleteNodes(properties);
    DeleteNodes(fields);
    DeleteNodes(methods);
    delete constructors;
    delete destructor;
    delete staticInitializer;
    delete staticFinalizer;
    // Static storage, table blocks and type records are released with free, so they must be
    // allocated by malloc or its relatives, not by new.
    std::free(staticStorage);
    for (void* block : tableBlocks) std::free(block);
    for (void* record : typeRecords) std::free(record);
    // The members of a generated set are deleted elsewhere: through methods above, or, in a holder
    // class, as entries of this same list. If the set deleted them as well, they would be freed
    // twice.
    for (INode* node : generatedMembers) {
        // A generated overload set only groups members that belong elsewhere.
        if (node && node->kind == kNodeOverload) static_cast<OverloadNode*>(node)->members.clear();
        delete node;
    }
}

// ---- definition constructors ----

FunctionDef::FunctionDef(ClassDef* ownerClass, int32_t kindOfFunction)
    : INode(kNodeFunctionDef, {}, false),
      functionKind(kindOfFunction),
      owner(ownerClass) {}

// The signature is complete at once, without ResolveSignature. With no parameters it holds one
// entry, the result.
FunctionDef::FunctionDef(const char* nameText, const bpType& result)
    : INode(kNodeFunctionDef, {}, false),
      name(InternName(MakeNameView(nameText))),
      virtualKind(1),
      returnType(result) {
    signature.kind = kTypeMemFuncPtr;
    signature.args.push_back(result);
}

FunctionDef::FunctionDef(const char* nameText, const bpType& result, const bpType& parameter)
    : INode(kNodeFunctionDef, {}, false),
      name(InternName(MakeNameView(nameText))),
      virtualKind(1),
      returnType(result) {
    signature.kind = kTypeMemFuncPtr;
    // The parameter has to come before the result, because readers take the last entry as the
    // result: a callback that takes a float and gives nothing has {float, void}.
    signature.args.push_back(parameter);
    signature.args.push_back(result);
}

// Native functions get the plain function kind, whereas the callbacks above get the member
// function kind. Parameter types int and string with result bool make the signature {int, string,
// bool}.
FunctionDef::FunctionDef(const char* nameText, void* code, const bpType& result,
                         const std::vector<bpType>& parameterTypes)
    : INode(kNodeFunctionDef, {}, false),
      name(InternName(MakeNameView(nameText))),
      nativeCode(code),
      returnType(result) {
    signature.kind = kTypeFuncPtr;
    signature.args = parameterTypes;
    signature.args.push_back(result);
}

IFunctionDef::IFunctionDef(const char* nameText, const bpType& result, const std::vector<bpType>& parameterTypes)
    : INode(kNodeIFunctionDef, {}, false),
      name(InternName(MakeNameView(nameText))),
      returnType(result) {
    signature.kind = kTypeMemFuncPtr;
    signature.args = parameterTypes;
}

// Takes ownership of t, which the destructor deletes: it must come from new and must not be given
// to a second definition. Null stands for "var".
VariableDef::VariableDef(const char* nameText, bpType* t, int32_t fieldOffset)
    : INode(kNodeVariableDef, {}, false),
      type(t),
      name(InternName(MakeNameView(nameText))),
      offset(fieldOffset) {}

// A property registered without a setter becomes read-only.
FieldDef::FieldDef(const char* nameText, const bpType& t, void* getterCode, void* setterCode, bool instance)
    : INode(kNodeFieldDef, {}, false),
      isInstance(instance),
      type(t),
      name(InternName(MakeNameView(nameText))),
      nativeGetter(getterCode),
      nativeSetter(setterCode),
      isReadOnly(setterCode == nullptr) {}

// ---- ForEachChild ----

void StringNode::ForEachChild(INode* parent, const NodeCallback& callback) {
    callback(parent, this);
    VisitList(parts, this, callback);
}

// The nodes of replacement are not walked here, only the object and the member.
void IndexNode::ForEachChild(INode* parent, const NodeCallback& callback) {
    callback(parent, this);
    Visit(object, this, callback);
    // A member name made with the access's own range is not reported.
    if (member && member->range != range) Visit(member, this, callback);
}

void FunctionCallNode::ForEachChild(INode* parent, const NodeCallback& callback) {
    // Without a callee nothing is reported, neither the call nor its arguments. The construction
    // is not walked either, so the arguments it shares are seen once, with the call as their
    // parent.
    if (!callee) return;
    callback(parent, this);
    Visit(callee, this, callback);
    VisitList(arguments, this, callback);
}

void NewNode::ForEachChild(INode* parent, const NodeCallback& callback) {
    callback(parent, this);
    VisitList(arguments, this, callback);
    // Copied for the same reason as in VisitList: a callback may change the initializers during
    // the walk.
    const std::vector<FieldInitializer> copy = initializers;
    for (const FieldInitializer& init : copy) Visit(init.value, this, callback);
}

void NewClassNode::ForEachChild(INode* parent, const NodeCallback& callback) {
    callback(parent, this);
    Visit(classDef, this, callback);
}

// Takes the closure class's last method to be the generated call and answers the first statement
// of its block. A method appended to that class later would be taken for the call instead. Null
// comes back when there is no class, no method, no block or no statement.
INode* FunctionNode::LoweredBody() const {
    if (!closureClass || closureClass->methods.empty()) return nullptr;
    FunctionDef* call = closureClass->methods.back();
    auto* block = call && call->body && call->body->kind == kNodeBlock ? static_cast<BlockNode*>(call->body) : nullptr;
    if (!block || block->statements.empty()) return nullptr;
    return block->statements.front();
}

void FunctionNode::ForEachChild(INode* parent, const NodeCallback& callback) {
    callback(parent, this);
    Visit(body, this, callback);
    // If the generated call merely returns a call of a closure marked isInner, the walk steps over
    // that return, call and closure, straight to the inner body. Callbacks then do not see this
    // wrapping.
    if (INode* first = LoweredBody()) {
        INode* walked = first;
        if (first->kind == kNodeReturn) {
            auto* ret = static_cast<ReturnNode*>(first);
            if (ret->value && ret->value->kind == kNodeFunctionCall) {
                auto* call = static_cast<FunctionCallNode*>(ret->value);
                if (call->callee && call->callee->kind == kNodeFunction &&
                    static_cast<FunctionNode*>(call->callee)->isInner)
                    walked = static_cast<FunctionNode*>(call->callee)->body;
            }
        }
        // The parent reported is this closure, not the return or block that holds the node.
        Visit(walked, this, callback);
    }
    VisitList(parameters, this, callback);
    VisitList(captures, this, callback);
}

void AssignNode::ForEachChild(INode* parent, const NodeCallback& callback) {
    callback(parent, this);
    Visit(value, this, callback);
    Visit(target, this, callback);
}

// The condition is reported last although it is written first. A callback that needs source order
// must go by the ranges; assignments and switches also differ from it.
void TernaryNode::ForEachChild(INode* parent, const NodeCallback& callback) {
    callback(parent, this);
    Visit(thenValue, this, callback);
    Visit(elseValue, this, callback);
    Visit(condition, this, callback);
}

void OptNode::ForEachChild(INode* parent, const NodeCallback& callback) {
    callback(parent, this);
    Visit(value, this, callback);
    Visit(fallback, this, callback);
}

void RangeNode::ForEachChild(INode* parent, const NodeCallback& callback) {
    callback(parent, this);
    Visit(from, this, callback);
    Visit(to, this, callback);
}

void ArrayConstructor::ForEachChild(INode* parent, const NodeCallback& callback) {
    callback(parent, this);
    VisitList(elements, this, callback);
}

void MapConstructor::ForEachChild(INode* parent, const NodeCallback& callback) {
    callback(parent, this);
    VisitList(keys, this, callback);
    VisitList(values, this, callback);
}

void BlockNode::ForEachChild(INode* parent, const NodeCallback& callback) {
    callback(parent, this);
    VisitList(statements, this, callback);
}

void BranchNode::ForEachChild(INode* parent, const NodeCallback& callback) {
    callback(parent, this);
    Visit(condition, this, callback);
    Visit(thenBlock, this, callback);
    Visit(elseBlock, this, callback);
}

void WhileNode::ForEachChild(INode* parent, const NodeCallback& callback) {
    callback(parent, this);
    Visit(condition, this, callback);
    Visit(body, this, callback);
}

void ForNode::ForEachChild(INode* parent, const NodeCallback& callback) {
    callback(parent, this);
    VisitList(init, this, callback);
    Visit(condition, this, callback);
    Visit(step, this, callback);
    Visit(body, this, callback);
}

void ForeachNode::ForEachChild(INode* parent, const NodeCallback& callback) {
    callback(parent, this);
    Visit(collection, this, callback);
    Visit(body, this, callback);
}

void SwitchNode::ForEachChild(INode* parent, const NodeCallback& callback) {
    callback(parent, this);
    VisitList(caseBodies, this, callback);
    // The outer list is copied here, and VisitList copies each inner one, so a callback may change
    // either level.
    const std::vector<NodeList> values = caseValues;
    for (const NodeList& list : values) VisitList(list, this, callback);
    Visit(defaultBody, this, callback);
    Visit(value, this, callback);
}

void ReturnNode::ForEachChild(INode* parent, const NodeCallback& callback) {
    callback(parent, this);
    Visit(value, this, callback);
}

// Serves the "is" and "as" nodes too, which derive from this class and keep this walk; their
// operand is the initializer.
void VarDefNode::ForEachChild(INode* parent, const NodeCallback& callback) {
    callback(parent, this);
    Visit(initializer, this, callback);
}

void FunctionDef::ForEachChild(INode* parent, const NodeCallback& callback) {
    callback(parent, this);
    VisitList(parameters, this, callback);
    // Walked by index with the size read again each round, so initializers that a callback appends
    // are walked too. VisitList copies the arguments before its first callback, so the list may
    // move in memory meanwhile.
    for (size_t i = 0; i < initializers.size(); ++i) VisitList(initializers[i].arguments, this, callback);
    // Only one of the two bodies is walked, the copy when there is one, so a statement present in
    // both is not reported twice.
    Visit(bodyCopy ? bodyCopy : body, this, callback);
}

void IFunctionDef::ForEachChild(INode* parent, const NodeCallback& callback) {
    callback(parent, this);
    VisitList(parameters, this, callback);
}

void VariableDef::ForEachChild(INode* parent, const NodeCallback& callback) {
    callback(parent, this);
    Visit(initializer, this, callback);
}

void FieldDef::ForEachChild(INode* parent, const NodeCallback& callback) {
    callback(parent, this);
    Visit(getter, this, callback);
    Visit(setter, this, callback);
    Visit(defaultValue, this, callback);
}

void OverloadNode::ForEachChild(INode* parent, const NodeCallback& callback) {
    callback(parent, this);
    VisitList(members, this, callback);
}

// Generated members are not walked; what is reported comes from the class's own lists and special
// functions.
void ClassDef::ForEachChild(INode* parent, const NodeCallback& callback) {
    callback(parent, this);
    VisitList(interfaceMethods, this, callback);
    VisitList(interfaceProperties, this, callback);
    VisitList(properties, this, callback);
    VisitList(fields, this, callback);
    VisitList(methods, this, callback);
    Visit(constructors, this, callback);
    Visit(destructor, this, callback);
    Visit(staticInitializer, this, callback);
}

// ---- lookup ----

namespace {

// The copy belongs to the instance, or to the holder, a class of the run,
// when there is one.
FunctionDef* CopyIntoInstance(ClassDef* instance, const FunctionDef* method, OrvekCompileContext* context,
                              ClassDef* holder) {
    // The instance must come from a template; TemplateMethodFor has checked that before it calls.
    ClassDef* origin = instance->templateOrigin;
    // Parameters and arguments are matched by position: with template parameter T and argument
    // int, a method returning T is cloned as one returning int.
    auto* copy = static_cast<FunctionDef*>(
        method->Clone(TypeSubstitution{origin->templateParameters, instance->templateArguments}));
    // The instance is the owner even when a holder keeps the copy; the holder only decides how
    // long the copy lives.
    copy->owner = instance;
    if (holder)
        holder->generatedMembers.push_back(copy);
    else
        instance->methods.push_back(copy);
    // Without a context the copy is returned unchecked.
    if (context) {
        context->classStack.push_back(instance);
        // A kept copy keeps what its checking makes, whatever is being
        // checked around; a run's copy leaves it to the run.
        const int32_t outerDepth = context->runInstanceDepth;
        // With an outer depth of 2, a run's copy is checked at depth 3 and a kept copy at 0; the
        // outer 2 is put back afterwards.
        context->runInstanceDepth = holder ? outerDepth + 1 : 0;
        // The site changes only when the context knows a library place for the template; otherwise
        // the current one stays in force.
        const OrvekCompileContext::Place outerSite = context->instanceSite;
        if (const OrvekCompileContext::Place site = context->LibraryInstanceSite(origin, nullptr); site.known())
            context->instanceSite = site;
        copy->ResolveSignature(*context);
        // The signature is always resolved, and before the body. The body follows only in phase 1
        // or when the template itself is already resolved.
        if (context->phase == 1 || origin->isResolved) copy->Resolve(*context);
        // Checking a copy can look up further template methods and so come back into this
        // function. All three values are restored so that the outer check goes on as it was.
        context->instanceSite = outerSite;
        context->runInstanceDepth = outerDepth;
        context->classStack.pop_back();
    }
    return copy;
}

// One run extension is enough to mark a whole overload set, because the overloads are copied
// together.
bool IsRunExtension(const INode* member) {
    if (member->kind == kNodeFunctionDef) return static_cast<const FunctionDef*>(member)->runExtension;
    if (member->kind != kNodeOverload) return false;
    for (const FunctionDef* f : static_cast<const OverloadNode*>(member)->members)
        if (f && f->runExtension) return true;
    return false;
}

// A method that an instance's template gained after the instance was made
// (an extension of the template) is copied into the instance on first use;
// overloads of one name are copied together, into a set of the instance.
// A compile's own extension must not stay in a shared instance, which later
// compiles reach: that compile keeps the copy, in a class of its own, and
// finds it again by FindRunMember. *held says that the answer is such a
// copy, which no member table of the instance may keep.
INode* TemplateMethodFor(ClassDef* instance, NameId name, OrvekCompileContext* context, bool* held) {
    *held = false;
    // A class that is no instance has no origin and ends here with null. So does a name that the
    // template uses for something other than a function or a set.
    ClassDef* origin = instance->templateOrigin;
    INode* found = origin ? origin->members.Lookup(name) : nullptr;
    if (!found || (found->kind != kNodeFunctionDef && found->kind != kNodeOverload)) return nullptr;
    ClassDef* holder = nullptr;
    // The run keeps the copy only if the class table holds this very instance under its name. An
    // instance that is not registered there keeps its copies itself.
    if (context && IsRunExtension(found) && GlobalClassTable().Lookup(instance->name) == instance) {
        *held = true;
        // A second lookup in the same compile gets the copy made by the first.
        if (INode* made = context->FindRunMember(instance, name)) return made;
        holder = context->RunClass();
        if (!holder) return nullptr;
    }
    if (found->kind == kNodeFunctionDef) {
        FunctionDef* copy = CopyIntoInstance(instance, static_cast<FunctionDef*>(found), context, holder);
        if (holder) context->runMembers.push_back({instance, name, copy});
        return copy;
    }
    // The list is copied so that the loop below stays fixed if checking a member changes the
    // template's set.
    const std::vector<FunctionDef*> members = static_cast<OverloadNode*>(found)->members;
    auto* set = new OverloadNode();
    // The set is entered before its members are checked, so that a member
    // naming another overload finds the set.
    if (holder) {
        holder->generatedMembers.push_back(set);
        context->runMembers.push_back({instance, name, set});
    } else {
        instance->generatedMembers.push_back(set);
        instance->members.GetOrInsert(name) = set;
    }
    // AddFunction puts each function in front, so going backwards keeps the order: A, B, C are
    // added as C, B, A and end up as A, B, C. The searches take the first member that fits, so
    // another order could choose another overload.
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        if (*it) set->AddFunction(CopyIntoInstance(instance, *it, context, holder));
    return set;
}

}  // namespace

// The order of the steps decides which member wins: the class's own table, its template, the
// generic array class, a base that is an instance, and last the memberwise equality of a script
// struct. The first hit ends the search.
INode* ClassDef::FindMethod(ClassDef* cls, NameId name, OrvekCompileContext* context) {
    if (!cls) return nullptr;
    auto it = cls->members.Find(name);
    if (it != cls->members.end()) return it.GetValue();
    bool held = false;
    if (INode* copy = TemplateMethodFor(cls, name, context, &held)) {
        // A held copy goes with its compile, so entering it in this table would leave a dangling
        // pointer for later compiles.
        if (!held) cls->members.GetOrInsert(name) = copy;
        return copy;
    }
    // Array classes ("int[]") carry their members on the generic array class,
    // before those of Enumerable that they derive from.
    const char* className = NameOfId(cls->name);
    const size_t length = std::strlen(className);
    // "int[]" has length 5, so the comparison starts at offset 3; the bare "[]" is too short to
    // count. Leaving out the generic array class itself keeps the call below from recursing
    // without end. The answer is not entered in this class's table.
    if (GenericArrayClass && cls != GenericArrayClass && length >= 3 && std::strcmp(className + length - 2, "[]") == 0)
        if (INode* onArrays = FindMethod(GenericArrayClass, name, context)) return onArrays;
    // The same for an instance that is the base class: the copy goes to the
    // base, and both member tables find it.
    if (cls->baseClass && cls->baseClass->templateOrigin) {
        INode* inherited = cls->baseClass->members.Lookup(name);
        held = false;
        if (!inherited) inherited = TemplateMethodFor(cls->baseClass, name, context, &held);
        // Only functions and overload sets are answered from the base here; a field or property
        // found there falls through to the next step.
        if (inherited && (inherited->kind == kNodeFunctionDef || inherited->kind == kNodeOverload)) {
            if (!held) {
                cls->baseClass->members.GetOrInsert(name) = inherited;
                cls->members.GetOrInsert(name) = inherited;
            }
            return inherited;
        }
    }
    // A script struct without an equality of its own compares field by field.
    if (context && cls->isStruct && !cls->isNative && cls->templateParameters.empty())
        return MemberwiseEquality(cls, name, *context);
    return nullptr;
}

// Looks only at the list of this one class and compares by identity: an interface that comes
// through a base class or through another interface is not found.
bool ClassDef::ListsInterface(const ClassDef* cls, const ClassDef* iface) {
    if (!cls) return false;
    for (const ClassDef* listed : cls->interfaces)
        if (listed == iface) return true;
    return false;
}

std::string JoinTypeNames(const NodeList& nodes) {
    std::string out;
    for (INode* node : nodes) {
        if (!node) continue;
        // The separator depends on the text so far, not on the position, so skipped nulls leave no
        // stray commas: an int, a null and a float give "int, float".
        if (!out.empty()) out += ", ";
        out += node->ResultType().ToString();
    }
    return out;
}
