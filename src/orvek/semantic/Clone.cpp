// Copying syntax trees: the deep copy that template instances and coroutine
// body copies are made from. A copy carries what the source wrote; whatever
// checking filled in starts empty so that the copy is checked afresh.
#include "orvek/semantic/Nodes.h"

namespace {

// The index of a type parameter in the substitution, or -1.
int32_t ParameterIndex(const TypeSubstitution& s, NameId name) {
    // Stops at the shorter list and returns the first match. With the names T and U but only the
    // type int, T gives 0 and U gives -1, so U stays as written.
    for (size_t i = 0; i < s.names.size() && i < s.types.size(); ++i)
        if (s.names[i] == name) return static_cast<int32_t>(i);
    return -1;
}

// The cast holds because a node's Clone returns either a node of its own kind or null.
template <class T> T* CloneOf(const T* node, const TypeSubstitution& s) {
    return node ? static_cast<T*>(node->Clone(s)) : nullptr;
}

INode* CloneNode(const INode* node, const TypeSubstitution& s) { return node ? node->Clone(s) : nullptr; }

// Null entries, and entries that do not copy, are left out.
template <class T> std::vector<T*> CloneList(const std::vector<T*>& list, const TypeSubstitution& s) {
    // The copy can be shorter than the source: three entries with a null in the middle give two,
    // so positions in the two lists need not match.
    std::vector<T*> out;
    out.reserve(list.size());
    for (const T* node : list)
        if (INode* copy = node ? node->Clone(s) : nullptr) out.push_back(static_cast<T*>(copy));
    return out;
}

// The copy gets a type object of its own, so resolving it does not change the type held by the
// source.
bpType* CloneType(const bpType* type, const TypeSubstitution& s) {
    return type ? new bpType(bpType::Substitute(*type, s)) : nullptr;
}

// Keeps count and order, one type out for each one in, which matters because type arguments are
// matched by position.
std::vector<bpType> SubstituteAll(const std::vector<bpType>& types, const TypeSubstitution& s) {
    std::vector<bpType> out;
    out.reserve(types.size());
    for (const bpType& type : types) out.push_back(bpType::Substitute(type, s));
    return out;
}

// A loop that must have a body gets an empty one.
INode* CloneBody(const INode* body, const TypeSubstitution& s) {
    // The empty block also stands in for a body whose kind does not copy.
    INode* copy = CloneNode(body, s);
    return copy ? copy : new BlockNode();
}

}  // namespace

// Replaces type parameters in a type, at any depth of its arguments. With T as int, Map<T,List<T>>
// becomes Map<int,List<int>>. Only class and struct types are looked up, as a parameter is written
// like a class name. A type put in for a parameter is not searched again, so replacing T by
// List<T> ends after one step.
bpType bpType::Substitute(const bpType& type, const TypeSubstitution& s) {
    if (type.kind == kTypeClass || type.kind == kTypeStruct) {
        const int32_t i = ParameterIndex(s, type.nameId);
        if (i >= 0) {
            bpType out = s.types[static_cast<size_t>(i)];
            // A parameter written as ref T stays a reference when T is replaced. A plain T keeps
            // whatever ref flag the concrete type has.
            if (type.isRef) out.isRef = 1;
            return out;
        }
    }
    // Only the kind, name, ref flag and arguments are carried; anything resolved on the source
    // type has to be found again.
    bpType out(type.kind, type.nameId, type.isRef != 0);
    out.args = SubstituteAll(type.args, s);
    return out;
}

// A node kind without its own Clone does not copy. CloneList then drops it, while a single child
// becomes null.
INode* INode::Clone(const TypeSubstitution&) const { return nullptr; }

// ---- literals and simple nodes ----

INode* BoolNode::Clone(const TypeSubstitution&) const { return new BoolNode(value, range); }
INode* IntNode::Clone(const TypeSubstitution&) const { return new IntNode(value, range); }
INode* CharNode::Clone(const TypeSubstitution&) const { return new CharNode(value, range); }
INode* FloatNode::Clone(const TypeSubstitution&) const { return new FloatNode(value, range); }
INode* DoubleNode::Clone(const TypeSubstitution&) const { return new DoubleNode(value, range); }
INode* Int64Node::Clone(const TypeSubstitution&) const { return new Int64Node(value, range); }
INode* NullNode::Clone(const TypeSubstitution&) const { return new NullNode(range); }
INode* StringVarNode::Clone(const TypeSubstitution&) const { return new StringVarNode(name, range); }

INode* DefaultNode::Clone(const TypeSubstitution& s) const {
    return new DefaultNode(bpType::Substitute(type, s), range);
}

INode* StringNode::Clone(const TypeSubstitution& s) const {
    auto* copy = new StringNode(text, range);
    copy->wide = wide;
    copy->parts = CloneList(parts, s);
    copy->formats = formats;
    return copy;
}

INode* VarNode::Clone(const TypeSubstitution& s) const {
    // A type parameter used as a value names the concrete type.
    NameId copied = name;
    const int32_t i = ParameterIndex(s, name);
    // The type's text is interned as a name, so a T standing for int is looked up as int when the
    // copy is checked.
    if (i >= 0) copied = InternName(std::string_view(s.types[static_cast<size_t>(i)].ToString(false)));
    auto* copy = new VarNode(copied, range, 0);
    copy->isRef = isRef;
    copy->byRef = isRef;
    return copy;
}

INode* IndexNode::Clone(const TypeSubstitution& s) const {
    auto* copy = new IndexNode(CloneNode(object, s), CloneNode(member, s), range, mode);
    copy->byRef = byRef;
    copy->isRef = isRef;
    // Type arguments written at the use are replaced as well: a member used with <T> is used with
    // <int> in the instance for int.
    copy->typeArguments = SubstituteAll(typeArguments, s);
    return copy;
}

INode* FunctionCallNode::Clone(const TypeSubstitution& s) const {
    auto* copy = new FunctionCallNode(CloneNode(callee, s), CloneList(arguments, s), range);
    copy->hasStateArgument = hasStateArgument;
    return copy;
}

INode* NewNode::Clone(const TypeSubstitution& s) const {
    auto* copy = new NewNode(range);
    copy->type = bpType::Substitute(type, s);
    copy->arguments = CloneList(arguments, s);
    // The field names are kept, and only the values are copied. An initialiser stays in the list
    // even if its value does not copy, with null in its place.
    for (const FieldInitializer& init : initializers)
        copy->initializers.push_back({init.field, CloneNode(init.value, s)});
    return copy;
}

// An anonymous class does not copy, so neither does its creation: checking
// the copy fails.
INode* NewClassNode::Clone(const TypeSubstitution& s) const {
    auto* copy = new NewClassNode(range);
    copy->classDef = CloneOf(classDef, s);
    return copy;
}

INode* ArrayConstructor::Clone(const TypeSubstitution& s) const {
    auto* copy = new ArrayConstructor(range);
    copy->elements = CloneList(elements, s);
    return copy;
}

INode* MapConstructor::Clone(const TypeSubstitution& s) const {
    auto* copy = new MapConstructor(range);
    copy->keys = CloneList(keys, s);
    copy->values = CloneList(values, s);
    return copy;
}

INode* AssignNode::Clone(const TypeSubstitution& s) const {
    return new AssignNode(CloneNode(target, s), CloneNode(value, s), range);
}

INode* TernaryNode::Clone(const TypeSubstitution& s) const {
    auto* copy = new TernaryNode(range);
    copy->thenValue = CloneNode(thenValue, s);
    copy->elseValue = CloneNode(elseValue, s);
    copy->condition = CloneNode(condition, s);
    return copy;
}

INode* OptNode::Clone(const TypeSubstitution& s) const {
    auto* copy = new OptNode(range);
    copy->value = CloneNode(value, s);
    copy->fallback = CloneNode(fallback, s);
    return copy;
}

INode* RangeNode::Clone(const TypeSubstitution& s) const {
    auto* copy = new RangeNode(range);
    copy->form = form;
    copy->from = CloneNode(from, s);
    copy->to = CloneNode(to, s);
    return copy;
}

namespace {

// Shared by plain declarations and by the is and as nodes, which are declarations too. The slot is
// not carried, because the copy gets its own place when it is checked. A missing type or
// initialiser stays null.
void CopyDeclaration(const VarDefNode& from, VarDefNode& to, const TypeSubstitution& s) {
    to.range = from.range;
    to.type = CloneType(from.type, s);
    to.name = from.name;
    to.initializer = CloneNode(from.initializer, s);
    to.referenceMode = from.referenceMode;
}

}  // namespace

INode* IsNode::Clone(const TypeSubstitution& s) const {
    auto* copy = new IsNode();
    CopyDeclaration(*this, *copy, s);
    return copy;
}

INode* AsNode::Clone(const TypeSubstitution& s) const {
    auto* copy = new AsNode();
    CopyDeclaration(*this, *copy, s);
    return copy;
}

INode* VarDefNode::Clone(const TypeSubstitution& s) const {
    auto* copy = new VarDefNode();
    CopyDeclaration(*this, *copy, s);
    return copy;
}

// ---- statements ----

INode* BlockNode::Clone(const TypeSubstitution& s) const {
    auto* copy = new BlockNode(range);
    copy->statements = CloneList(statements, s);
    return copy;
}

INode* BranchNode::Clone(const TypeSubstitution& s) const {
    // A missing else branch stays null in the copy.
    return new BranchNode(CloneNode(condition, s), CloneNode(thenBlock, s), CloneNode(elseBlock, s), range);
}

INode* WhileNode::Clone(const TypeSubstitution& s) const {
    return new WhileNode(CloneNode(condition, s), CloneNode(body, s), range, isDoWhile);
}

INode* ForNode::Clone(const TypeSubstitution& s) const {
    // A loop written without a condition or step keeps null there; only the body is filled in.
    return new ForNode(CloneList(init, s), CloneNode(condition, s), CloneNode(step, s), CloneBody(body, s), range);
}

INode* ForeachNode::Clone(const TypeSubstitution& s) const {
    auto* copy = new ForeachNode(range);
    copy->variable = variable;
    copy->collection = CloneNode(collection, s);
    copy->body = CloneBody(body, s);
    return copy;
}

INode* SwitchNode::Clone(const TypeSubstitution& s) const {
    auto* copy = new SwitchNode();
    copy->range = range;
    copy->value = CloneNode(value, s);
    // Values and bodies stay parallel: a case without a body is left out whole.
    for (size_t i = 0; i < caseValues.size() && i < caseBodies.size(); ++i) {
        // The body is copied first because it decides whether the case is kept. If the second of
        // three cases has no body, the copy holds two, and the values at index 1 belong to the
        // third case's body.
        INode* body = CloneNode(caseBodies[i], s);
        if (!body) continue;
        copy->caseValues.push_back(CloneList(caseValues[i], s));
        copy->caseBodies.push_back(body);
    }
    copy->defaultBody = CloneNode(defaultBody, s);
    return copy;
}

INode* ReturnNode::Clone(const TypeSubstitution& s) const {
    // A return without a value keeps null. The yield flag has to be passed on, since the same node
    // class stands for both forms.
    return new ReturnNode(CloneNode(value, s), isYield, range);
}
INode* BreakNode::Clone(const TypeSubstitution&) const { return new BreakNode(isYield, range); }
INode* ContinueNode::Clone(const TypeSubstitution&) const { return new ContinueNode(range); }

INode* FunctionNode::Clone(const TypeSubstitution& s) const {
    // The lowered function is not carried over, so each copy is lowered on its own and does not
    // share one with its source.
    auto* copy = new FunctionNode(range);
    // A lowered closure's body went to its lowered function; the copy takes
    // it from there, so that it is the body as written.
    copy->body = CloneNode(body ? body : inner ? inner->body : nullptr, s);
    copy->captures = CloneList(captures, s);
    copy->parameters = CloneList(parameters, s);
    return copy;
}

INode* bpParam::Clone(const TypeSubstitution& s) const { return new bpParam(name, bpType::Substitute(type, s), range); }

INode* bpCapture::Clone(const TypeSubstitution&) const { return new bpCapture(name, flag, mode, range); }

// ---- definitions ----

INode* FunctionDef::Clone(const TypeSubstitution& s) const {
    // The resolved flag, the lowering record and the this local are left out; with the flag set,
    // FunctionDef::Resolve would return before checking the new body. Type parameters found in the
    // substitution disappear: a method with its own U in a class over T keeps U when T is
    // replaced, and is still passed over as a template, while replacing U as well leaves an
    // ordinary function that gets checked.
    auto* copy = new FunctionDef(range);
    copy->body = CloneNode(body, s);
    // A generic method of a class template keeps its own type parameters.
    for (NameId parameter : templateParameters)
        if (ParameterIndex(s, parameter) < 0) copy->templateParameters.push_back(parameter);
    copy->functionKind = functionKind;
    copy->virtualKind = virtualKind;
    copy->isStatic = isStatic;
    copy->name = name;
    copy->parameters = CloneList(parameters, s);
    // Entries are copied in the form they have now. One that was already turned into an assignment
    // to a member is recognised as such when the copy is checked.
    for (const ConstructorInitializer& init : initializers)
        copy->initializers.push_back({init.field, CloneList(init.arguments, s)});
    copy->returnType = bpType::Substitute(returnType, s);
    // The copy starts with the class of its source. Instantiate then sets the new class on
    // methods, constructors and the destructor.
    copy->owner = owner;
    return copy;
}

INode* IFunctionDef::Clone(const TypeSubstitution& s) const {
    auto* copy = new IFunctionDef(range);
    copy->name = name;
    copy->parameters = CloneList(parameters, s);
    copy->returnType = bpType::Substitute(returnType, s);
    // The signature has to be substituted too, because ClassDef::Resolve compares it with that of
    // the implementing method: a parameter left as T would not match a method that takes int.
    copy->signature = bpType::Substitute(signature, s);
    return copy;
}

INode* FieldDef::Clone(const TypeSubstitution& s) const {
    auto* copy = new FieldDef(range);
    copy->isInstance = isInstance;
    copy->type = bpType::Substitute(type, s);
    copy->name = name;
    // The accessors are functions of their own and go through FunctionDef::Clone; a missing setter
    // stays null.
    copy->getter = CloneOf(getter, s);
    copy->setter = CloneOf(setter, s);
    copy->defaultValue = CloneNode(defaultValue, s);
    copy->isVirtual = isVirtual;
    copy->isOverride = isOverride;
    copy->isStatic = isStatic;
    copy->isAutomatic = isAutomatic;
    copy->isReadOnly = isReadOnly;
    return copy;
}

INode* IFieldDef::Clone(const TypeSubstitution& s) const {
    auto* copy = new IFieldDef(range);
    copy->name = name;
    copy->type = bpType::Substitute(type, s);
    copy->isReadOnly = isReadOnly;
    return copy;
}

INode* VariableDef::Clone(const TypeSubstitution& s) const {
    // Offset, address and owner are not copied. Each instance of a template has its own static
    // storage, so a static field of Name<int> must not keep the address of the one in Name<float>.
    auto* copy = new VariableDef(range);
    copy->name = name;
    copy->type = CloneType(type, s);
    copy->initializer = CloneNode(initializer, s);
    copy->isStatic = isStatic;
    copy->isOutlet = isOutlet;
    copy->referenceMode = referenceMode;
    return copy;
}

INode* OverloadNode::Clone(const TypeSubstitution& s) const {
    auto* copy = new OverloadNode();
    copy->members = CloneList(members, s);
    return copy;
}

// Builds a concrete class from a template by copying its members with the arguments put in for the
// parameters. The instance gets no type parameters itself, which is what lets ClassDef::Resolve go
// on to check its bodies. Nothing is looked up first: two calls with the same arguments make two
// separate classes with the same name, so a caller that needs a single one has to keep it. The new
// class belongs to the caller.
ClassDef* ClassDef::Instantiate(const ClassDef* templateClass, const std::vector<bpType>& arguments) {
    auto* instance = new ClassDef(templateClass->range);
    std::string name = std::string(NameOfId(templateClass->name)) + "<";
    // Arguments are joined by a comma without a space, as in Map<int,string>. The spelling matters
    // because the class is known by this interned text.
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i) name += ",";
        name += arguments[i].ToString(true);
    }
    name += ">";
    instance->name = InternName(std::string_view(name));
    instance->isStruct = templateClass->isStruct;
    instance->isNative = templateClass->isNative;
    instance->isInterface = templateClass->isInterface;
    // Keeps the way back to the template, which FunctionDef::Resolve uses to recognise a base
    // class whatever its arguments are.
    instance->templateOrigin = const_cast<ClassDef*>(templateClass);
    instance->templateArguments = arguments;
    // Parameters and arguments are paired by position; a parameter beyond the last argument is
    // left as written.
    TypeSubstitution s{templateClass->templateParameters, arguments};
    instance->interfaceMethods = CloneList(templateClass->interfaceMethods, s);
    instance->interfaceProperties = CloneList(templateClass->interfaceProperties, s);
    instance->properties = CloneList(templateClass->properties, s);
    instance->fields = CloneList(templateClass->fields, s);
    instance->methods = CloneList(templateClass->methods, s);
    instance->constructors = CloneOf(templateClass->constructors, s);
    instance->destructor = CloneOf(templateClass->destructor, s);
    // The entries need no null check here, since CloneList leaves none in its result.
    for (FieldDef* property : instance->properties) property->owner = instance;
    for (VariableDef* field : instance->fields) field->owner = instance;
    for (FunctionDef* method : instance->methods) method->owner = instance;
    if (instance->constructors)
        for (FunctionDef* constructor : instance->constructors->members) constructor->owner = instance;
    if (instance->destructor) instance->destructor->owner = instance;
    // Only the bases as written are carried, with arguments replaced: a class over T that derives
    // from Base<T> gets Base<int>. The base class pointer and the interface list are not set here.
    instance->bases = SubstituteAll(templateClass->bases, s);
    return instance;
}
