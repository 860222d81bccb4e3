// Conversions and calls of function values, and the searches of overload sets.
// Apart from char to int there is no implicit numeric conversion.
#include "base/Format.h"
#include "base/Utf8.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Nodes.h"

namespace {

bool IsNamedKind(uint8_t kind) { return kind == kTypeClass || kind == kTypeStruct || kind == kTypeIntPtr; }

bool IsNull(const bpType& type) { return type.kind == kTypeClass && type.nameId == kNameNull; }

std::string TypeMessage(const wchar_t* format, const bpType& actual, const bpType& expected) {
    return WideToUTF8(FormatNames(format, actual.ToString(), expected.ToString()));
}

// A run's own instance of a template and a shared one with the same
// arguments, made later for the whole process (the enumerator type of a
// shared array class), are one type: the same members in the same slots.
bool SameClass(const ClassDef* a, const ClassDef* b) {
    return a == b || (a->templateOrigin && a->templateOrigin == b->templateOrigin && a->name == b->name);
}

// The class is the target, lists it, or has a base that derives from it.
bool ClassDerives(const ClassDef* cls, const ClassDef* target) {
    for (const ClassDef* k = cls; k; k = k->baseClass)
        if (SameClass(k, target) || ClassDef::ListsInterface(k, target)) return true;
    return false;
}

// The argument's class is the parameter's, lists it, or has a base that derives from it.
bool ClassAccepts(const bpType& parameter, const bpType& argument) {
    if (!parameter.IsRefCounted() || !argument.IsRefCounted() || !parameter.classDef || !argument.classDef)
        return false;
    return ClassDerives(argument.classDef, parameter.classDef);
}

bool ParameterAccepts(const bpType& parameter, const INode* argument, bool intLiteralToFloat) {
    if (!argument) return false;
    if (intLiteralToFloat && parameter.kind == kTypeFloat && argument->kind == kNodeInt) return true;
    const bpType& type = argument->ResultType();
    return parameter.Equals(type) || ClassAccepts(parameter, type);
}

}  // namespace

bool OrvekCompileContext::CheckConversion(const bpType* expected, const bpType* actual, const INode* node, bool quiet) {
    if (!expected || !actual) return false;
    const bpType& e = *expected;
    const bpType& a = *actual;
    const bool actualNull = IsNull(a);
    if (e.kind == kTypeClass && (e.nameId == kNameObject || e.nameId == kNamePObject) &&
        (a.kind == kTypeArray || a.kind == kTypeClosure || a.kind == kTypeIntPtr))
        return true;
    if (actualNull) {
        if (e.kind == kTypeClass || e.kind == kTypeArray || e.kind == kTypeClosure || e.kind == kTypeIntPtr)
            return true;
    } else {
        if (e.kind == kTypeClass && a.kind == kTypeArray && e.classDef &&
            (e.classDef == GenericArrayClass ||
             (a.classDef && a.classDef->baseClass && SameClass(a.classDef->baseClass, e.classDef))))
            return true;
        if (e.kind == kTypeIntPtr && (a.kind == kTypeFuncPtr || a.kind == kTypeMemFuncPtr)) return true;
    }
    const bool kindsFit = e.kind == a.kind || (e.kind == kTypeInt && a.kind == kTypeChar);
    if (!kindsFit || e.isRef != a.isRef) {
        if (!quiet) Error(node, TypeMessage(L"unexpected type %s, expected %s", a, e));
        return false;
    }
    switch (e.kind) {
    case kTypeArray: {
        const int expectedElement = e.args.empty() ? -1 : e.args[0].kind;
        const int actualElement = a.args.empty() ? -1 : a.args[0].kind;
        if (expectedElement == actualElement) return true;
        if (!quiet) Error(node, TypeMessage(L"unexpected array type %s, expected %s", a, e));
        return false;
    }
    case kTypeClass: {
        bool derives = e.nameId == a.nameId || actualNull;
        if (!derives && e.classDef && a.classDef) derives = ClassDerives(a.classDef, e.classDef);
        const bool sameCount = e.args.size() == a.args.size();
        const bool directBase =
            e.classDef && a.classDef && a.classDef->baseClass && SameClass(a.classDef->baseClass, e.classDef);
        // A class that lists an instance of a generic interface, or derives
        // from an instance further up, has that instance itself: its
        // arguments are the expected ones.
        const bool instanceAbove = !sameCount && e.classDef && e.classDef->templateOrigin && a.classDef &&
                                   ClassDerives(a.classDef, e.classDef);
        bool ok = false;
        if (e.nameId == kNameObject || sameCount || directBase || instanceAbove) {
            ok = derives;
            // Every pair is checked, so each failing argument reports its own error.
            if (sameCount)
                for (size_t i = 0; i < e.args.size(); ++i)
                    ok = CheckConversion(&e.args[i], &a.args[i], node, quiet) && ok;
        }
        if (ok) return true;
        if (!quiet) Error(node, TypeMessage(L"can't convert object %s to expected %s", a, e));
        return false;
    }
    case kTypeFuncPtr:
    case kTypeMemFuncPtr:
    case kTypeClosure:
        if (e.args.size() != a.args.size()) {
            if (!quiet) Error(node, TypeMessage(L"unexpected type %s, expected %s", a, e));
            return false;
        }
        for (size_t i = 0; i < e.args.size(); ++i)
            if (!CheckConversion(&e.args[i], &a.args[i], node, quiet)) return false;
        return true;
    default: return true;
    }
}

bool OrvekCompileContext::CheckCall(const bpType& function, const NodeListView& arguments, const INode* node,
                                    bool quiet) {
    if (function.kind != kTypeFuncPtr && function.kind != kTypeMemFuncPtr && function.kind != kTypeClosure) {
        if (!quiet) Error(node, "tried call on non-function type");
        return false;
    }
    const int32_t parameters = static_cast<int32_t>(function.args.size()) - 1;
    if (parameters != static_cast<int32_t>(arguments.size())) {
        if (!quiet)
            Error(node, WideToUTF8(Format(L"parameter count mismatch, expected %d, got %d", parameters,
                                          static_cast<int32_t>(arguments.size()))));
        return false;
    }
    for (size_t i = 0; i < arguments.size(); ++i) {
        const bpType* type = arguments[i] ? &arguments[i]->ResultType() : nullptr;
        if (!CheckConversion(&function.args[i], type, arguments[i], quiet)) return false;
    }
    return true;
}

// ---- overload sets ----

void OverloadNode::AddFunction(FunctionDef* function) {
    for (FunctionDef* member : members)
        if (member == function) return;
    members.insert(members.begin(), function);
}

FunctionDef* OverloadNode::FindExact(const bpType& type) const {
    for (FunctionDef* member : members) {
        if (!member) continue;
        const bpType& s = member->signature;
        if (s.kind != type.kind || s.args.size() != type.args.size()) continue;
        bool equal = true;
        for (size_t i = 0; i < s.args.size() && equal; ++i) equal = s.args[i].Equals(type.args[i]);
        if (equal && IsNamedKind(type.kind))
            equal = s.nameId == type.nameId || (type.nameId == kNameNull && s.nameId == kNameObject);
        if (equal) return member;
    }
    return nullptr;
}

FunctionDef* OverloadNode::FindBySignature(const bpType& signature) const {
    for (FunctionDef* member : members) {
        if (!member) continue;
        const bpType& s = member->signature;
        if (s.kind != signature.kind) continue;
        if (IsNamedKind(signature.kind)) {
            if (s.nameId == signature.nameId) return member;
            continue;
        }
        if (s.args.size() != signature.args.size()) continue;
        if (s.args.size() >= 2 && (s.args[0].kind != kTypeClass || signature.args[0].kind != kTypeClass)) continue;
        bool equal = true;
        for (size_t i = 1; i < s.args.size() && equal; ++i) equal = s.args[i].Equals(signature.args[i]);
        if (equal) return member;
    }
    return nullptr;
}

FunctionDef* OverloadNode::FindByArgumentNodes(const NodeList& arguments) const {
    for (FunctionDef* member : members) {
        if (!member || member->signature.args.size() != arguments.size() + 1) continue;
        bool fits = true;
        for (size_t i = 0; i < arguments.size() && fits; ++i) {
            const bpType& parameter = member->signature.args[i];
            const INode* argument = arguments[i];
            fits = argument && ((parameter.kind == kTypeFloat && argument->kind == kNodeInt) ||
                                parameter.Equals(argument->ResultType()));
        }
        if (fits) return member;
    }
    return nullptr;
}

FunctionDef* OverloadNode::FindByArguments(const NodeList& arguments) const {
    for (FunctionDef* member : members) {
        if (!member) continue;
        const std::vector<bpType>& s = member->signature.args;
        if (s.empty()) continue;
        bool receiver = false;
        if (s.size() > 1) {
            const bpType& first = s.front();
            const bpType& result = s.back();
            const ClassDef* owner = member->owner;
            if (result.kind == kTypeClass && result.Equals(first)) receiver = true;
            if ((first.kind == kTypeStruct || first.kind == kTypeRange) && owner && first.nameId == owner->name)
                receiver = true;
            if (first.kind == kTypeString && owner && owner->name == kNameString) receiver = true;
        }
        const size_t skip = receiver ? 1 : 0;
        if (arguments.size() != s.size() - 1 - skip) continue;
        bool fits = true;
        for (size_t i = 0; i < arguments.size() && fits; ++i) fits = ParameterAccepts(s[i + skip], arguments[i], true);
        if (fits) return member;
    }
    return nullptr;
}

FunctionDef* OverloadNode::FindForCall(const NodeList& arguments) const {
    for (FunctionDef* member : members) {
        if (!member || member->signature.args.size() != arguments.size() + 1) continue;
        const std::vector<bpType>& s = member->signature.args;
        size_t start = 0;
        if (!arguments.empty() && s[0].kind == kTypeClass) {
            if (!arguments[0] || arguments[0]->ResultType().kind != kTypeClass) continue;
            start = 1;
        }
        bool fits = true;
        for (size_t i = start; i < arguments.size() && fits; ++i) fits = ParameterAccepts(s[i], arguments[i], false);
        if (fits) return member;
    }
    for (FunctionDef* member : members) {
        if (!member || member->templateParameters.empty()) continue;
        const std::vector<bpType>& s = member->signature.args;
        if (s.size() != arguments.size() + 1) continue;
        bool fits = true;
        for (size_t i = 0; i < arguments.size() && fits; ++i)
            if (s[i].kind == kTypeClosure && arguments[i] && arguments[i]->kind == kNodeFunction)
                fits = static_cast<const FunctionNode*>(arguments[i])->parameters.size() + 1 == s[i].args.size();
        if (fits) return member;
    }
    return nullptr;
}

// ---- assignability ----

namespace {

FunctionDef* FindIndexSetter(INode* found, const bpType& objectType, const bpType& indexType) {
    if (!found) return nullptr;
    if (found->kind == kNodeFunctionDef) return static_cast<FunctionDef*>(found);
    if (found->kind != kNodeOverload) return nullptr;
    const bool staticIndexer = objectType.kind == kTypeType;
    const size_t count = staticIndexer ? 3 : 4;
    const size_t index = staticIndexer ? 0 : 1;
    FunctionDef* chosen = nullptr;
    for (FunctionDef* member : static_cast<OverloadNode*>(found)->members)
        if (member && member->signature.args.size() == count && member->signature.args[index].Equals(indexType))
            chosen = member;  // the last that fits
    return chosen;
}

}  // namespace

bool VarNode::CheckAssignable(OrvekCompileContext& context, bool quiet) {
    if (replacement) return replacement->CheckAssignable(context, quiet);
    if (local || (type.kind != kTypeVoid && (type.isRef || deref))) return true;
    if (!quiet) context.Error(this, "value is not changable");
    return false;
}

bool TernaryNode::CheckAssignable(OrvekCompileContext& context, bool quiet) {
    return thenValue && thenValue->CheckAssignable(context, quiet) && elseValue &&
           elseValue->CheckAssignable(context, quiet);
}

bool IndexNode::CheckAssignable(OrvekCompileContext& context, bool quiet) {
    if (replacement) return replacement->CheckAssignable(context, quiet);
    if (!object) {
        if (!quiet) context.Error(this, "can't assign");
        return false;
    }
    bpType objectType = object->ResultType();
    if (objectType.kind == kTypeArray || (objectType.classDef && objectType.classDef->isArray)) return true;
    if (target && target->kind == kNodeFunctionDef) {
        if (mode == 1) {
            if (!quiet) context.Error(this, "can't change node");
            return false;
        }
        const bpType indexType = member ? member->ResultType() : bpType();
        FunctionDef* setter =
            FindIndexSetter(ClassDef::FindMethod(objectType.classDef, kNameNewindex, &context), objectType, indexType);
        if (!setter) {
            if (!quiet)
                context.Error(this, WideToUTF8(FormatNames(L"type %s has no %s function", objectType.ToString(),
                                                           NameOfId(kNameNewindex))));
            return false;
        }
        const std::vector<bpType>& s = setter->signature.args;
        if (!s.empty() && s.front().isRef && !objectType.isRef && !quiet) {
            if (!ResolveByReference(object, context)) return false;
            objectType = object->ResultType();
        }
        bpType built(setter->signature.kind == kTypeMemFuncPtr ? kTypeMemFuncPtr : kTypeFuncPtr, false);
        built.args = {objectType, indexType, s.size() >= 2 ? s[s.size() - 2] : bpType(), SharedTypes::Void()};
        if (!context.CheckConversion(&setter->signature, &built, this, quiet)) return false;
        if (!quiet) target = setter;
        return true;
    }
    if (target && target->kind == kNodeVariableDef && mode == 1) {
        if (!objectType.IsInlineAggregate()) return true;
        if (object->kind == kNodeIndex || object->kind == kNodeVar) return ResolveByReference(object, context);
        if (object->kind == kNodeLocal) return object->Resolve(context);
        if (!quiet) context.Error(this, "left is no l-value");
        return false;
    }
    if (target && target->kind == kNodeFieldDef && mode == 1) {
        if (!static_cast<FieldDef*>(target)->isReadOnly) return true;
        if (!quiet) context.Error(this, "field is readonly");
        return false;
    }
    if (!quiet) context.Error(this, "can't assign");
    return false;
}

// ---- constructor calls ----

FunctionDef* ClassDef::CheckConstructorCall(ClassDef* cls, OrvekCompileContext& context, const NodeList& arguments,
                                            std::vector<FieldInitializer>& initializers, INode* node) {
    if (cls->isArray) {
        if (!initializers.empty()) context.Error(node, "array can't have values, use [ ... , ... ]");
        if (arguments.size() == 1 && arguments[0])
            context.CheckConversion(&SharedTypes::Int(), &arguments[0]->ResultType(), node, false);
        else
            context.Error(node, "can only take size as argument");
        return nullptr;
    }
    if (!cls->constructors) {
        context.Error(node, "no constructor found");
        return nullptr;
    }
    FunctionDef* chosen = cls->constructors->FindByArguments(arguments);
    if (!chosen) {
        std::string candidates;
        for (const FunctionDef* ctor : cls->constructors->members)
            if (ctor) candidates += (candidates.empty() ? "" : ", ") + ctor->signature.ToString();
        context.Error(node, "no overloaded constructor found\ngot " + JoinTypeNames(arguments) + "\ncandidates are:\n" +
                                candidates);
        return nullptr;
    }
    for (FieldInitializer& init : initializers) {
        INode* found = FindMethod(cls, init.field, &context);
        if (!found || found->kind != kNodeVariableDef) {
            context.Error(init.value, "can't resolve name");
            continue;
        }
        if (!init.value || init.value->kind == kNodeAssign) continue;
        const SourceRange range = init.value->range;
        auto* self = new LocalNode();
        self->range = range;
        self->type = new bpType(cls->name, false);
        auto* access = new IndexNode(self, new StringVarNode(init.field, range), range, 1);
        auto* assign = new AssignNode(access, init.value, range);
        init.value = assign;
        context.PushExpectedType(&static_cast<VariableDef*>(found)->ResultType());
        assign->Resolve(context);
        context.PopExpectedType();
    }
    return chosen;
}
