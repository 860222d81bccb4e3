// Checking of names, member access, indexing and calls. A bare name finds a
// local, else a member of the current object (rewritten to this.name) or a
// static member of an enclosing class (rewritten to ClassName.name), else a
// class, an enum or a native global. Operators reach here as calls of their
// fixed method names, so they are checked like any member call.
#include <algorithm>

#include "base/Format.h"
#include "base/Utf8.h"
#include "orvek/semantic/Builtins.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Generics.h"
#include "orvek/semantic/Nodes.h"

namespace {

void ReportName(OrvekCompileContext& context, const INode* node, const wchar_t* format, NameId name) {
    context.Error(node, WideToUTF8(FormatName(format, NameOfId(name))));
}

void ReportNames(OrvekCompileContext& context, const INode* node, const wchar_t* format, const std::string& first,
                 const std::string& second) {
    context.Error(node, WideToUTF8(FormatNames(format, first, second)));
}

class CallArgumentsEntry {
public:
    CallArgumentsEntry(OrvekCompileContext& context, NodeList arguments) : context_(context) {
        context_.callArguments.push_back(std::move(arguments));
    }
    ~CallArgumentsEntry() { context_.callArguments.pop_back(); }
    CallArgumentsEntry(const CallArgumentsEntry&) = delete;
    CallArgumentsEntry& operator=(const CallArgumentsEntry&) = delete;

private:
    OrvekCompileContext& context_;
};

// The class that carries the members of a value of this type: its own, or
// that of its built-in kind.
ClassDef* MemberClassOf(const bpType& type) {
    if (type.classDef) return type.classDef;
    if (type.kind == kTypeFuncPtr || type.kind == kTypeMemFuncPtr) return IntPtrClass();
    return PrimitiveClassTable().Lookup(static_cast<int8_t>(type.kind));
}

bool IsStaticMember(const INode* member) {
    switch (member->kind) {
    case kNodeVariableDef: return static_cast<const VariableDef*>(member)->isStatic;
    case kNodeFunctionDef: return static_cast<const FunctionDef*>(member)->isStatic;
    case kNodeFieldDef: return static_cast<const FieldDef*>(member)->isStatic;
    default: return false;
    }
}

// For the enclosing classes an overload set counts as static when its first member is.
bool IsStaticForEnclosing(const INode* member) {
    if (member->kind == kNodeOverload) {
        const auto* set = static_cast<const OverloadNode*>(member);
        return !set->members.empty() && set->members.front() && set->members.front()->isStatic;
    }
    return IsStaticMember(member);
}

NameId MemberName(const INode* member) {
    if (member->kind == kNodeString) return InternName(std::string_view(static_cast<const StringNode*>(member)->text));
    if (member->kind == kNodeStringVar) return static_cast<const StringVarNode*>(member)->name;
    return kNameEmpty;
}

IndexNode* MemberAccess(NameId objectName, NameId member, SourceRange range) {
    return new IndexNode(new VarNode(objectName, range, 1), new StringVarNode(member, range), range, 1);
}

bool IsFunctionKind(uint8_t kind) { return kind == kTypeFuncPtr || kind == kTypeMemFuncPtr || kind == kTypeClosure; }

const bpType& ReturnOf(const FunctionDef* function) {
    return function->signature.args.empty() ? SharedTypes::Void() : function->signature.args.back();
}

// What a name denotes in the class, enum and native tables: a class (the
// units', the registry's, a built-in kind's, the game's), an enum or a
// native global; all null when none has it.
struct TableName {
    ClassDef* cls = nullptr;
    EnumDef* enumDef = nullptr;
    const NativeGlobal* native = nullptr;
};

TableName LookupTables(NameId name, OrvekCompileContext& context) {
    TableName named;
    named.cls = context.unitClasses.Lookup(name);
    if (!named.cls) named.cls = GlobalClassTable().Lookup(name);
    if (!named.cls) {
        named.native = NativeGlobalTable().Lookup(name);
        if (named.native) return named;
        uint8_t kind = 0;
        if (LookupBuiltinTypeKind(name, kind)) named.cls = PrimitiveClassTable().Lookup(static_cast<int8_t>(kind));
    }
    if (named.cls) return named;
    named.enumDef = context.unitEnums.Lookup(name);
    if (!named.enumDef) named.enumDef = SystemEnumTable().Lookup(name);
    if (!named.enumDef) named.cls = GameClassTable().Lookup(name);
    return named;
}

// The class that owns a member (for an overload set, its first member's).
const ClassDef* OwnerOfMember(const INode* member) {
    switch (member ? member->kind : -1) {
    case kNodeFunctionDef: return static_cast<const FunctionDef*>(member)->owner;
    case kNodeVariableDef: return static_cast<const VariableDef*>(member)->owner;
    case kNodeFieldDef: return static_cast<const FieldDef*>(member)->owner;
    case kNodeOverload: {
        const auto& members = static_cast<const OverloadNode*>(member)->members;
        return members.empty() || !members.front() ? nullptr : members.front()->owner;
    }
    default: return nullptr;
    }
}

// Whether a member was declared in Orvek source (the game's or the
// library's) rather than registered by the engine.
bool DeclaredInSource(const INode* member) {
    const ClassDef* owner = OwnerOfMember(member);
    return owner && !owner->isNative;
}

// A bare name of a member of the current object becomes this.name (or
// this.__this.name in a lowered coroutine's step), a static member of the
// current or an enclosing class ClassName.name. True when it was rewritten.
// With sourceOnly only members declared in source are taken: they come
// before the class, enum and native tables, the members an engine class
// gives after them.
bool RewriteToMember(VarNode& node, OrvekCompileContext& context, bool sourceOnly) {
    const auto taken = [sourceOnly](const INode* member) {
        return member && (!sourceOnly || DeclaredInSource(member));
    };
    const NameId name = node.name;
    for (size_t i = context.localTables.size(); i-- > 0;) {
        const LocalBinding* self = nullptr;
        auto it = context.localTables[i]->Find(kNameThis);
        if (it != context.localTables[i]->end()) self = &it.GetValue();
        ClassDef* current = self && self->type ? self->type->classDef : nullptr;
        if (current) {
            if (INode* member = ClassDef::FindMethod(current, name, &context); taken(member)) {
                if (!node.replacement)
                    node.replacement =
                        MemberAccess(IsStaticMember(member) ? current->name : NameId(kNameThis), name, node.range);
                return true;
            }
            // Inside the step method of a lowered coroutine the original
            // object is the field "__this".
            const NameId outer = InternName(std::string_view("__this"));
            INode* field = ClassDef::FindMethod(current, outer, &context);
            if (field && field->kind == kNodeVariableDef && !IsStaticMember(field)) {
                ClassDef* original = field->ResultType().classDef;
                if (original && taken(ClassDef::FindMethod(original, name, &context))) {
                    delete node.replacement;
                    auto* outerAccess = MemberAccess(kNameThis, outer, node.range);
                    node.replacement = new IndexNode(outerAccess, new StringVarNode(name, node.range), node.range, 1);
                    return true;
                }
            }
        }
        if (context.barriers[i]) break;
    }
    for (size_t i = context.classStack.size(); i-- > 0;) {
        ClassDef* enclosing = context.classStack[i];
        INode* member = enclosing ? ClassDef::FindMethod(enclosing, name, &context) : nullptr;
        if (taken(member) && IsStaticForEnclosing(member)) {
            if (!node.replacement) node.replacement = MemberAccess(enclosing->name, name, node.range);
            return true;
        }
    }
    return false;
}

// A member that bears the name of its own type ("Color Color"): a static
// member reached through the name is the type's, so Color.White stays the
// type's White. The name is read again as the type.
void ReadAsOwnType(IndexNode& access, const INode* found, ClassDef* cls, OrvekCompileContext& context) {
    if (!found || !cls || access.object->kind != kNodeVar || !IsStaticForEnclosing(found)) return;
    auto* name = static_cast<VarNode*>(access.object);
    if (name->mode != 0 || !name->replacement || name->name != cls->name) return;
    if (LookupTables(name->name, context).cls != cls) return;
    delete name->replacement;
    name->replacement = nullptr;
    name->mode = 1;
    name->Resolve(context);
}

// A behaviour class of the engine derives from the class of its engine
// object, but its memory holds the object's wrapper in its field "obj", not
// the wrapper's own reference. A member the behaviour inherits from that side
// (Name, Offset, a game's Actions) is the wrapper's and is reached through
// "obj", as if written obj.Name.
bool ReachThroughOwnerObject(IndexNode& access, const INode* found, ClassDef* cls) {
    if (!found || !cls || access.object->ResultType().kind == kTypeType) return false;
    const NameId objName = InternName(std::string_view("obj"));
    const ClassDef* behaviour = nullptr;
    for (const ClassDef* k = cls; k && !behaviour; k = k->baseClass) {
        if (!k->isNative) continue;
        for (const VariableDef* field : k->fields)
            if (field && field->name == objName && !field->isStatic && field->offset == 16) behaviour = k;
    }
    if (!behaviour) return false;
    const ClassDef* owner = OwnerOfMember(found);
    bool inherited = false;
    for (const ClassDef* k = behaviour->baseClass; k && !inherited; k = k->baseClass) inherited = k == owner;
    if (!inherited) return false;
    access.object = new IndexNode(access.object, new StringVarNode(objName, access.range), access.range, 1);
    return true;
}

}  // namespace

// ---- names ----

namespace {

// A property reached by a member access, named bare or through an object,
// or an element read through a class's Index method (a list's, a map's):
// what either gives is a copy.
bool IsAccessorCopy(const INode* node) {
    if (node->kind == kNodeVar) node = static_cast<const VarNode*>(node)->replacement;
    if (!node || node->kind != kNodeIndex) return false;
    const auto* access = static_cast<const IndexNode*>(node);
    const INode* target = access->target;
    if (!target) return false;
    if (access->mode == 1) return target->kind == kNodeFieldDef;
    return (target->kind == kNodeFunctionDef || target->kind == kNodeOverload) &&
           access->ResultType().kind == kTypeStruct;
}

}  // namespace

bool ResolveByReference(INode* node, OrvekCompileContext& context) {
    if (node->kind == kNodeIndex) {
        static_cast<IndexNode*>(node)->byRef = true;
        static_cast<IndexNode*>(node)->isWritten = true;
    } else if (node->kind == kNodeVar) {
        auto* name = static_cast<VarNode*>(node);
        name->byRef = true;
        // A property named bare (Count += 1, Pos.x = 1 in its class) is
        // written back through its setter, as this.Count would be.
        if (name->replacement && name->replacement->kind == kNodeIndex)
            static_cast<IndexNode*>(name->replacement)->isWritten = true;
    }
    if (!node->Resolve(context)) return false;
    // A field of a struct read through a property (Pos.y += 1) or an indexer
    // (list[i].f += 1) changes the getter's copy: the element is reached by
    // reference instead, or the copy goes back through the setter.
    if (node->kind == kNodeIndex) {
        auto* access = static_cast<IndexNode*>(node);
        if (access->mode == 1 && access->target && access->target->kind == kNodeVariableDef && access->object &&
            IsAccessorCopy(access->object) && !access->object->ResultType().isRef)
            return ResolveByReference(access->object, context);
    }
    return true;
}

bool VarNode::Resolve(OrvekCompileContext& context) {
    deref = false;
    if (range.start >= 0) SourcePositionMap().Insert(range.start, this);
    for (size_t i = context.localTables.size(); i-- > 0;) {
        auto* locals = context.localTables[i];
        auto found = locals->Find(name);
        if (found != locals->end() && found.GetValue().type) {
            const LocalBinding& binding = found.GetValue();
            if (byRef && !binding.type->isRef) {
                context.Error(this, "arg cannot be converted to ref");
                return false;
            }
            local = nullptr;
            type = *binding.type;
            if (!byRef && type.isRef) {
                deref = true;
                type.isRef = 0;
            }
            if (!context.ResolveAgain(type, this)) return false;
            declaration = binding.owner;
            slot = binding.slot;
            return true;
        }
        if (INode* declared = context.symbolTables[i]->Lookup(name)) {
            local = declared;
            if (declared->kind == kNodeVarDef || declared->kind == kNodeIs || declared->kind == kNodeAs) {
                auto& users = static_cast<VarDefNode*>(declared)->users;
                if (std::find(users.begin(), users.end(), this) == users.end()) users.push_back(this);
            }
            type = bpType();
            if (byRef) {
                type = declared->ResultType();
                type.isRef = 1;
                if (!context.ResolveAgain(type, this)) return false;
            }
            return true;
        }
        if (context.barriers[i]) break;
    }

    // Members come before the class, enum and native tables: a class body
    // may name a field "text" or "point" although a library type of that
    // name exists, as an inner scope hides an outer one.
    if (mode == 0 && RewriteToMember(*this, context, true)) return ResolveReplacement(context);
    const TableName named = LookupTables(name, context);
    if (named.native) {
        if (byRef) {
            context.Error(this, "class cannot be converted to ref");
            return false;
        }
        type = named.native->type;
        nativeCode = named.native->code;
        isCoroutine = named.native->isCoroutine;
        if (!context.ResolveAgain(type, this)) return false;
        return true;
    }
    if (named.cls || named.enumDef) {
        if (byRef) {
            context.Error(this, "class cannot be converted to ref");
            return false;
        }
        type = bpType(kTypeType, false);
        type.nameId = name;
        if (named.cls) {
            namedClass = named.cls;
            type.classDef = named.cls;
        } else {
            namedEnum = named.enumDef;
            type.enumDef = named.enumDef;
            type.classDef = EnumClass();
        }
        return true;
    }
    if (mode == 0 && RewriteToMember(*this, context, false)) return ResolveReplacement(context);
    ReportName(context, this, L"Can't resolve %s", name);
    return false;
}

bool VarNode::ResolveReplacement(OrvekCompileContext& context) {
    if (replacement->kind == kNodeIndex) static_cast<IndexNode*>(replacement)->byRef = byRef;
    if (isCallee) return true;
    return replacement->Resolve(context);
}

// ---- member access and indexing ----

bool IndexNode::PreselectMethod(OrvekCompileContext& context, const NodeList& arguments, INode*& chosen) {
    chosen = nullptr;
    preselected = false;
    if (!object || !member) return false;
    {
        ExpectedTypeEntry none(context, nullptr);
        if (!object->Resolve(context) || !member->Resolve(context)) return false;
    }
    preselected = true;
    if (mode == 0) return false;
    ClassDef* cls = MemberClassOf(object->ResultType());
    INode* found = cls ? ClassDef::FindMethod(cls, MemberName(member), &context) : nullptr;
    if (!found) return false;
    ReadAsOwnType(*this, found, cls, context);
    const bpType& objectType = object->ResultType();
    if (found->kind == kNodeFunctionDef) {
        auto* function = static_cast<FunctionDef*>(found);
        if (!function->templateParameters.empty() && typeArguments.empty()) {
            chosen = function;
            return true;
        }
        return false;
    }
    if (found->kind != kNodeOverload) return false;
    NodeList all = arguments;
    if (objectType.kind != kTypeType) all.insert(all.begin(), object);
    int32_t candidates = 0;
    for (FunctionDef* m : static_cast<OverloadNode*>(found)->members)
        if (m && m->signature.args.size() == all.size() + 1) ++candidates;
    if (candidates > 1) {
        int32_t matches = 0;
        FunctionDef* matched = nullptr;
        for (FunctionDef* m : static_cast<OverloadNode*>(found)->members) {
            if (!m || m->signature.args.size() != all.size() + 1) continue;
            for (size_t i = 0; i < all.size(); ++i) {
                const bpType& parameter = m->signature.args[i];
                if (parameter.kind != kTypeClosure || !all[i] || all[i]->kind != kNodeFunction) continue;
                if (static_cast<FunctionNode*>(all[i])->parameters.size() + 1 == parameter.args.size()) {
                    ++matches;
                    matched = m;
                }
            }
        }
        if (matches == 1) chosen = matched;
    }
    return true;
}

namespace {

// Indexing, a[i]: arrays by their element type, everything else through its
// "Index" (or, wanted by reference, "Refindex") method; a write without
// "Refindex" goes through "Index" and "Newindex".
bool ResolveIndexing(IndexNode& node, OrvekCompileContext& context) {
    const bpType objectType = node.object->ResultType();
    const bpType& indexType = node.member->ResultType();
    ClassDef* cls = MemberClassOf(objectType);
    if (!cls) {
        context.Error(&node, "can't index field");
        return false;
    }
    const bool typeValue = objectType.kind == kTypeType;
    if (cls->isArray && (indexType.kind == kTypeInt || indexType.kind == kTypeRange)) {
        if (indexType.kind == kTypeRange)
            node.type = objectType;
        else
            node.type = !objectType.args.empty() ? objectType.args[0] : cls->elementType;
        if (!context.ResolveAgain(node.type, &node)) return false;
        if (node.byRef) node.type.isRef = 1;
        node.target = cls;
        return true;
    }
    const NameId op = node.byRef ? NameId(kNameRefindex) : NameId(kNameIndex);
    auto callType = [&](const FunctionDef* function, bool withValue) {
        bpType built(function->signature.kind == kTypeMemFuncPtr ? kTypeMemFuncPtr : kTypeFuncPtr, false);
        if (!typeValue) built.args.push_back(objectType);
        built.args.push_back(indexType);
        if (withValue) built.args.push_back(SharedTypes::Void());
        built.args.push_back(ReturnOf(function));
        return built;
    };
    auto pick = [&](INode* found) -> FunctionDef* {
        if (!found) return nullptr;
        if (found->kind == kNodeFunctionDef) return static_cast<FunctionDef*>(found);
        if (found->kind != kNodeOverload) return nullptr;
        NodeList probe;
        if (!typeValue) probe.push_back(node.object);
        probe.push_back(node.member);
        return static_cast<OverloadNode*>(found)->FindByArgumentNodes(probe);
    };
    INode* found = ClassDef::FindMethod(cls, op, &context);
    if (FunctionDef* method = pick(found)) {
        const bpType built = callType(method, false);
        context.CheckConversion(&method->signature, &built, &node, false);
        node.type = ReturnOf(method);
        if (!context.ResolveAgain(node.type, &node)) return false;
        node.target = method;
        return true;
    }
    if (!found && node.byRef) {
        if (!node.isWritten) {
            context.Error(&node, "can't ref function/field");
            return false;
        }
        FunctionDef* getter = pick(ClassDef::FindMethod(cls, kNameIndex, &context));
        FunctionDef* setter = pick(ClassDef::FindMethod(cls, kNameNewindex, &context));
        // A write needs both halves; a class with only one of them cannot be
        // written through an index.
        if (!getter || !setter) {
            ReportNames(context, &node, L"type %s has no %s function", objectType.ToString(),
                        NameOfId(getter ? kNameNewindex : kNameIndex));
            return false;
        }
        const bpType getterCall = callType(getter, false);
        if (!context.CheckConversion(&getter->signature, &getterCall, &node, false)) return false;
        bpType setterCall = getterCall;
        setterCall.args.pop_back();
        const std::vector<bpType>& s = setter->signature.args;
        if (!typeValue && !s.empty() && s.front().isRef && !objectType.isRef) {
            if (!ResolveByReference(node.object, context)) return false;
            setterCall.args.front() = node.object->ResultType();
        }
        // The written value stands where the setter takes it.
        if (s.size() >= 2) setterCall.args.push_back(s[s.size() - 2]);
        setterCall.args.push_back(SharedTypes::Void());
        if (!context.CheckConversion(&setter->signature, &setterCall, &node, false)) return false;
        node.type = ReturnOf(getter);
        node.type.isRef = 1;
        if (!context.ResolveAgain(node.type, &node)) return false;
        node.target = setter;
        node.indexGetter = getter;
        return true;
    }
    ReportNames(context, &node, L"type %s has no %s function", objectType.ToString(), NameOfId(op));
    return false;
}

}  // namespace

namespace {

// A method used as a closure value: a closure that captures the object's
// variable and forwards its arguments ("_arg1" ...) to the method.
bool ForwardingClosure(IndexNode& node, const bpType& method, bool methodReference, OrvekCompileContext& context) {
    auto* closure = new FunctionNode(node.range);
    closure->isMethodReference = methodReference;
    closure->captures.push_back(new bpCapture(static_cast<VarNode*>(node.object)->name, false, 0, node.range));
    NodeList arguments;
    for (size_t i = 1; i + 1 < method.args.size(); ++i) {
        const NameId name = InternName(std::string_view("_arg" + std::to_string(i)));
        arguments.push_back(new VarNode(name, node.range, 0));
        closure->parameters.push_back(new bpParam(name, method.args[i], node.range));
    }
    INode* call = new FunctionCallNode(node.Clone({}), std::move(arguments), node.range);
    if (!method.args.empty() && method.args.back().kind != kTypeVoid) call = new ReturnNode(call, false, node.range);
    closure->body = call;
    delete node.replacement;
    node.replacement = closure;
    return closure->Resolve(context);
}

}  // namespace

bool IndexNode::Resolve(OrvekCompileContext& context) {
    if (!object || !member) return false;
    NestingLevel level(context, this);
    if (!level.entered()) return false;
    if (!preselected) {
        ExpectedTypeEntry none(context, nullptr);
        if (!object->Resolve(context) || !member->Resolve(context)) return false;
    }
    preselected = false;
    if (mode == 0) return ResolveIndexing(*this, context);
    const bpType valueType = object->ResultType();
    const NameId name = MemberName(member);
    if (valueType.kind == kTypeVoid) {
        context.Error(this, "can't index field");
        return false;
    }
    if (object->kind == kNodeVar && valueType.enumDef) {
        const std::string text = NameOfId(name);
        for (EnumEntry& entry : valueType.enumDef->entries)
            if (entry.name == text) {
                target = entry.valueNode;
                type = valueType;
                type.kind = kTypeEnum;
                return true;
            }
    }
    ClassDef* cls = MemberClassOf(valueType);
    if (!cls) {
        context.Error(this, "can't index field");
        return false;
    }
    INode* found = ClassDef::FindMethod(cls, name, &context);
    if (ReachThroughOwnerObject(*this, found, cls)) {
        ExpectedTypeEntry none(context, nullptr);
        if (!object->Resolve(context)) return false;
        cls = MemberClassOf(object->ResultType());
        if (!cls) {
            context.Error(this, "can't index field");
            return false;
        }
        found = ClassDef::FindMethod(cls, name, &context);
    }
    ReadAsOwnType(*this, found, cls, context);
    const bpType objectType = object->ResultType();
    if (cls->isArray && (name == kNameLen || name == kNameIntPtr)) {
        type = name == kNameLen ? SharedTypes::Int() : SharedTypes::IntPtr();
        target = cls;
        return true;
    }
    if (!found) {
        ReportNames(context, this, L"%s has no field %s", objectType.ToString(), NameOfId(name));
        return false;
    }
    const bool typeValue = objectType.kind == kTypeType;
    if (found->kind == kNodeOverload) {
        auto* set = static_cast<OverloadNode*>(found);
        FunctionDef* chosen = nullptr;
        if (context.callArguments.empty()) {
            if (!context.expectedType) {
                target = set;
                context.Error(this, "could not decide overloaded function");
                return false;
            }
            if (context.expectedType->kind == kTypeClosure && object->kind == kNodeVar) {
                bpType wanted = *context.expectedType;
                wanted.kind = kTypeMemFuncPtr;
                wanted.args.insert(wanted.args.begin(), objectType);
                FunctionDef* exact = set->FindExact(wanted);
                if (!exact) {
                    target = set;
                    context.Error(this, "no overloaded function matches arguments");
                    return false;
                }
                target = exact;
                return ForwardingClosure(*this, wanted, false, context);
            }
            chosen = set->FindExact(*context.expectedType);
        } else {
            chosen = set->FindForCall(context.callArguments.back());
        }
        if (!chosen) {
            target = set;
            context.Error(this, "no overloaded function matches arguments");
            return false;
        }
        if (byRef) context.Error(this, "can't ref function");
        found = chosen;
    } else if (found->kind == kNodeVariableDef) {
        const bool isStatic = static_cast<VariableDef*>(found)->isStatic;
        if (isStatic && !typeValue) context.Error(this, "var is static, cannot be accessed with object");
        if (!isStatic && typeValue) context.Error(this, "var cannot be accessed without an object");
    } else if (found->kind == kNodeFieldDef) {
        const bool isStatic = static_cast<FieldDef*>(found)->isStatic;
        if (isStatic && !typeValue) context.Error(this, "field is static, cannot be accessed with object");
        if (!isStatic && typeValue) context.Error(this, "field cannot be accessed without an object");
    }
    if (found->kind == kNodeFunctionDef && !static_cast<FunctionDef*>(found)->templateParameters.empty()) {
        found = GenericMethodInstance(*this, static_cast<FunctionDef*>(found), objectType, cls, context);
        if (!found) return false;
    }
    if (found->ResultType().kind == kTypeVoid) {
        context.Error(this, "field has no type");
        return false;
    }
    if (found->ResultType().kind == kTypeMemFuncPtr && context.expectedType &&
        context.expectedType->kind == kTypeClosure && object->kind == kNodeVar) {
        target = found;
        return ForwardingClosure(*this, found->ResultType(), true, context);
    }
    type = found->ResultType();
    if (byRef) {
        if (found->kind == kNodeVariableDef) {
            type.isRef = 1;
        } else if (found->kind == kNodeFieldDef && isWritten) {
            if (static_cast<FieldDef*>(found)->isReadOnly) context.Error(this, "field is readonly");
            type.isRef = 1;
        } else {
            context.Error(this, "can't ref function/field");
        }
    }
    if (!context.ResolveAgain(type, this)) return false;
    if (optionalChain && !type.args.empty() && type.args.back().kind != kTypeVoid)
        context.Error(this, "optional chaining does currently only work with void functions");
    target = found;
    return true;
}

// ---- calls ----

bool FunctionCallNode::Resolve(OrvekCompileContext& context) {
    if (!callee) return false;
    NestingLevel level(context, this);
    if (!level.entered()) return false;
    if (callee->kind == kNodeVar) {
        auto* name = static_cast<VarNode*>(callee);
        name->isCallee = true;
        const bool resolved = name->Resolve(context);
        name->isCallee = false;
        if (!resolved) return false;
        if (name->replacement) {
            delete originalCallee;
            originalCallee = name;
            callee = name->replacement;
            name->replacement = nullptr;
        } else {
            if (name->isCoroutine) {
                if (!hasStateArgument) {
                    arguments.insert(arguments.begin(), new NullNode());
                    hasStateArgument = true;
                }
                for (auto it = context.statementStack.rbegin(); it != context.statementStack.rend(); ++it)
                    if (*it && (*it)->kind == kNodeFunctionDef) {
                        static_cast<FunctionDef*>(*it)->isCoroutine = true;
                        break;
                    }
            }
            const bpType& calleeType = name->ResultType();
            if (calleeType.kind == kTypeType) {
                if (construction) return true;
                construction = new NewNode(range);
                uint8_t kind = 0;
                if (LookupBuiltinTypeKind(calleeType.nameId, kind))
                    construction->type = bpType(kind, false);
                else
                    construction->type = bpType(calleeType.nameId, false);
                if (!construction->type.Resolve(context, this)) return false;
                if (construction->type.kind != kTypeStruct) {
                    context.Error(this, "refcount type must be instantiated with new");
                    return false;
                }
                construction->arguments = arguments;
                return construction->Resolve(context);
            }
        }
    }

    bool objectCall = false;
    bool pathA = false;
    if (callee->kind == kNodeIndex) {
        auto* access = static_cast<IndexNode*>(callee);
        INode* chosen = nullptr;
        pathA = !access->PreselectMethod(context, arguments, chosen);
        // Object or member failed: checking them again would only fail again.
        if (!access->preselected) return false;
        objectCall = access->object && access->object->ResultType().kind != kTypeType;
    }
    if (pathA) {
        {
            ExpectedTypeEntry none(context, nullptr);
            if (!callee->Resolve(context)) return false;
        }
        const bpType calleeType = callee->ResultType();
        for (size_t k = 0; k < arguments.size(); ++k) {
            INode* argument = arguments[k];
            if (!argument) return false;
            const size_t position = k + (objectCall ? 1 : 0);
            ExpectedTypeEntry expected(context,
                                       position < calleeType.args.size() ? &calleeType.args[position] : nullptr);
            if (!argument->Resolve(context)) return false;
        }
    } else {
        {
            // The type the call's result should have is no argument's: a
            // closure would take its type arguments for its own.
            ExpectedTypeEntry none(context, nullptr);
            for (INode* argument : arguments)
                if (!argument || !argument->Resolve(context)) return false;
        }
        NodeList list = arguments;
        if (objectCall) list.insert(list.begin(), static_cast<IndexNode*>(callee)->object);
        ExpectedTypeEntry none(context, nullptr);
        CallArgumentsEntry entry(context, std::move(list));
        if (!callee->Resolve(context)) return false;
    }

    const bpType function = callee->ResultType();
    if (!IsFunctionKind(function.kind) || function.args.empty()) {
        context.Error(this, "can't call on left node");
        return false;
    }
    INode* instance = callee->InstanceNode();
    NodeList checked = arguments;
    if (instance && instance->ResultType().kind != kTypeType && function.kind != kTypeClosure &&
        arguments.size() + 2 == function.args.size()) {
        if (function.args.front().isRef && !instance->ResultType().isRef && !ResolveByReference(instance, context))
            return false;
        checked.insert(checked.begin(), instance);
    }
    context.CheckCall(function, checked, this, false);
    signature = function;
    context.ResolveAgain(signature, this);
    return true;
}

bool OverloadNode::Resolve(OrvekCompileContext& context) {
    if (context.callArguments.empty()) {
        context.Error(this, "could not decide overloaded function");
        return false;
    }
    FunctionDef* member = FindByArgumentNodes(context.callArguments.back());
    if (!member) {
        context.Error(this, "no overloaded function matches arguments");
        return false;
    }
    type = member->ResultType();
    if (!context.ResolveAgain(type, this)) return false;
    chosen = member;
    return true;
}
