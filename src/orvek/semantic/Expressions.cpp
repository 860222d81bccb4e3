// Checking of the expressions that are neither names, member accesses nor
// calls: literals, default values, ternaries, ranges, "is" and "as".
#include <memory>

#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Nodes.h"

bool IntNode::Resolve(OrvekCompileContext& context) {
    // Never cleared: a second check under another expected type keeps the float.
    if (context.expectedType && context.expectedType->kind == kTypeFloat) asFloat = true;
    return true;
}

bool DefaultNode::Resolve(OrvekCompileContext& context) {
    type.Resolve(context, this);
    delete value;
    value = nullptr;
    switch (type.kind) {
    case kTypeBool: value = new BoolNode(false, range); break;
    case kTypeInt:
    case kTypeEnum:
    case kTypeByte:  // a byte's default is 0 like every other integer's
        value = new IntNode(0, range);
        break;
    case kTypeChar: value = new CharNode(0, range); break;
    case kTypeFloat: value = new FloatNode(0, range); break;
    case kTypeDouble: value = new DoubleNode(0, range); break;
    case kTypeLong: value = new Int64Node(0, range); break;
    case kTypeString:
    case kTypeStruct:
    case kTypeRange: {
        auto* made = new NewNode(range);
        made->type = type;
        value = made;
        break;
    }
    case kTypeClass:
    case kTypeArray:
    case kTypeFuncPtr:
    case kTypeMemFuncPtr:
    case kTypeClosure:
    case kTypeIntPtr: value = new NullNode(range); break;
    default: break;
    }
    return value ? value->Resolve(context) : true;
}

bool LocalNode::Resolve(OrvekCompileContext& context) {
    if (type) type->Resolve(context, this);
    return true;
}

bool TernaryNode::Resolve(OrvekCompileContext& context) {
    if (!condition || !thenValue || !elseValue) return false;
    NestingLevel level(context, this);
    if (!level.entered()) return false;
    if (!condition->Resolve(context) || !thenValue->Resolve(context) || !elseValue->Resolve(context)) return false;
    context.CheckConversion(&SharedTypes::Bool(), &condition->ResultType(), condition, false);
    context.CheckConversion(&thenValue->ResultType(), &elseValue->ResultType(), elseValue, false);
    return true;
}

bool RangeNode::Resolve(OrvekCompileContext& context) {
    context.PushExpectedType(&SharedTypes::Int());
    if (from) from->Resolve(context);
    if (to) to->Resolve(context);
    context.PopExpectedType();
    if (to) context.CheckConversion(&SharedTypes::Int(), &to->ResultType(), to, false);
    if (from) context.CheckConversion(&SharedTypes::Int(), &from->ResultType(), from, false);
    type = bpType(kTypeRange, false);
    type.Resolve(context, this);
    return true;
}

namespace {

bool IsObjectClass(const bpType& type) { return type.kind == kTypeClass && type.nameId == kNameObject; }

}  // namespace

bool AsNode::Resolve(OrvekCompileContext& context) {
    if (name) context.DefineSymbol(this, name);
    if (!type || !initializer || !type->Resolve(context, this)) return false;
    context.PushExpectedType(type);
    const bool resolved = initializer->Resolve(context);
    context.PopExpectedType();
    if (!resolved) return false;
    const bpType& source = initializer->ResultType();
    const bpType& target = *type;
    if (source.IsRefCounted() && target.IsRefCounted() && source.kind != kTypeClosure && target.kind != kTypeClosure)
        return true;
    if (source.kind == kTypeIntPtr && target.kind == kTypeFuncPtr) return true;
    if (source.IsBoxable() && IsObjectClass(target)) {
        boxing = true;
        boxDescriptor = source.GetBoxDescriptor();
        return true;
    }
    if (target.IsBoxable() && IsObjectClass(source)) {
        unboxing = true;
        boxDescriptor = target.GetBoxDescriptor();
        return true;
    }
    if (source.classDef && target.classDef && ClassDef::DerivesFrom(target.classDef, source.classDef)) return true;
    context.Error(this, "types cannot be coerced");
    return false;
}

namespace {

// A built-in value type that owns nothing and names no copy routines (the
// matrices, dates, physics records): assigned by copying its bytes.
bool IsPlainNativeValue(const bpType& type) {
    const ClassDef* cls = type.classDef;
    return type.kind == kTypeStruct && cls && cls->isNative && cls->valueSize > 0 && !cls->assignRoutine &&
           !cls->cloneRoutine && !cls->releaseRoutine;
}

}  // namespace

bool IsNode::Resolve(OrvekCompileContext& context) {
    if (name) context.DefineSymbol(this, name);
    if (!type || !initializer) return false;
    initializer->Resolve(context);
    type->Resolve(context, this);
    const bpType& operand = initializer->ResultType();
    const uint8_t operandKind = operand.kind;
    if ((operandKind == kTypeClass || operandKind == kTypeArray) && type->IsRefCounted() && type->kind != kTypeClosure)
        return true;
    if (type->IsBoxable()) {
        if (IsObjectClass(operand)) {
            unbox = true;
            boxDescriptor = type->GetBoxDescriptor();
            return true;
        }
        if (operandKind == kTypeType) return true;
    } else if (operandKind == kTypeType) {
        return true;
    }
    context.Error(this, "cannot check unrelated types");
    return false;
}

namespace {

// Keeps an expected type pushed for the lifetime of the object, on every path.
class ExpectedType {
public:
    ExpectedType(OrvekCompileContext& context, const bpType* type) : context_(context) {
        context_.PushExpectedType(type);
    }
    ~ExpectedType() { context_.PopExpectedType(); }
    ExpectedType(const ExpectedType&) = delete;
    ExpectedType& operator=(const ExpectedType&) = delete;

private:
    OrvekCompileContext& context_;
};

}  // namespace

bool ArrayConstructor::Resolve(OrvekCompileContext& context) {
    NestingLevel level(context, this);
    if (!level.entered()) return false;
    const bpType* outer = context.expectedType;
    const bool fits = outer && outer->kind == kTypeArray && outer->args.size() == 1;
    if (elements.empty()) {
        if (!fits) {
            context.Error(this, "can't infer type of empty array");
            return false;
        }
        elementType = outer->args[0];
        type = bpType(kTypeArray, elementType);
        type.Resolve(context, this);
        return true;
    }
    // The outer type may be a node's own member that a later check replaces.
    const bpType wanted = fits ? outer->args[0] : bpType();
    std::unique_ptr<ExpectedType> elementContext;
    if (fits) elementContext = std::make_unique<ExpectedType>(context, &wanted);
    INode* first = elements.front();
    if (first && !first->Resolve(context)) return false;
    elementType = first ? first->ResultType() : SharedTypes::Void();
    const bpType* current = context.expectedType;
    if (current && current->classDef && elementType.classDef &&
        ClassDef::DerivesFrom(current->classDef, elementType.classDef))
        elementType = *current;
    {
        ExpectedType elementsContext(context, &elementType);
        for (INode* element : elements)
            if (element && !element->Resolve(context)) return false;
    }
    for (INode* element : elements)
        if (element) context.CheckConversion(&elementType, &element->ResultType(), element, false);
    type = bpType(kTypeArray, elementType);
    type.Resolve(context, this);
    return true;
}

bool NewNode::Resolve(OrvekCompileContext& context) {
    if (type.kind == kTypeAny && context.expectedType) type = *context.expectedType;
    if (!type.Resolve(context, this)) return false;
    for (FieldInitializer& initializer : initializers) {
        if (!initializer.value || initializer.value->kind == kNodeAssign || !type.classDef) continue;
        INode* field = ClassDef::FindMethod(type.classDef, initializer.field, &context);
        if (!field || field->kind != kNodeVariableDef) continue;
        ExpectedType fieldContext(context, &field->ResultType());
        if (!initializer.value->Resolve(context)) return false;
    }
    for (INode* argument : arguments)
        if (argument && !argument->Resolve(context)) return false;
    if (arguments.empty() && (type.kind == kTypeFuncPtr || type.kind == kTypeMemFuncPtr)) return true;
    if (type.classDef) {
        ClassDef::CheckConstructorCall(type.classDef, context, arguments, initializers, this);
        return true;
    }
    context.Error(this, "Type has no class and can't be newed");
    return false;
}

bool NewClassNode::Resolve(OrvekCompileContext& context) {
    if (!classDef) return false;
    for (INode* argument : arguments)
        if (argument && !argument->Resolve(context)) return false;
    if (type.kind == kTypeVoid && !GameClassTable().Lookup(classDef->name)) {
        type = bpType(classDef->name, false);
        type.classDef = classDef;
        // From here on the run owns the class, like the classes it makes itself.
        context.unitClasses.GetOrInsert(classDef->name) = classDef;
        context.madeClasses.push_back(classDef);
    }
    classDef->ResolveBases(context);
    classDef->ResolveFields(context);
    classDef->LayOut(context);
    classDef->BuildTypeInfo();
    classDef->Resolve(context);
    if (classDef->constructors && !classDef->constructors->FindByArguments(arguments))
        context.Error(this, "no overloaded constructor found");
    type = bpType(classDef->name, false);
    type.classDef = classDef;
    return true;
}

bool AssignNode::Resolve(OrvekCompileContext& context) {
    if (!target || !value) return false;
    if (target->kind == kNodeVar) {
        auto* name = static_cast<VarNode*>(target);
        if (!name->Resolve(context)) return false;
        const INode* reached = name->replacement && name->replacement->kind == kNodeIndex
                                   ? static_cast<IndexNode*>(name->replacement)->target
                                   : nullptr;
        if (!reached || reached->kind != kNodeFieldDef) name->byRef = true;
    } else if (target->kind == kNodeIndex) {
        auto* access = static_cast<IndexNode*>(target);
        if (!access->Resolve(context)) return false;
        if (!access->target || access->target->kind != kNodeFieldDef) {
            if (access->mode == 1) {
                access->byRef = true;
            } else if (access->object) {
                // Without "Refindex" an index write goes through "Index" and
                // "Newindex" (checked as assignable below).
                const bpType& objectType = access->object->ResultType();
                ClassDef* cls = objectType.classDef;
                access->byRef = objectType.kind == kTypeArray ||
                                (cls && ClassDef::FindMethod(cls, kNameRefindex, &context) != nullptr);
            }
        }
    }
    if (!target->Resolve(context) || !target->CheckAssignable(context, false)) return false;
    bpType targetType = target->ResultType();
    targetType.isRef = 0;
    {
        ExpectedType valueContext(context, &targetType);
        if (!value->Resolve(context)) return false;
    }
    context.CheckConversion(&targetType, &value->ResultType(), this, false);
    if (target->kind == kNodeIndex) {
        const INode* reached = static_cast<IndexNode*>(target)->target;
        if (reached && reached->kind == kNodeFunctionDef) return true;
    }
    switch (targetType.kind) {
    case kTypeString:
    case kTypeClass:
    case kTypeStruct:
    case kTypeArray:
    case kTypeClosure:
    case kTypeRange:
        if (!target->Resolve(context)) return false;
        assignOperator =
            targetType.classDef ? ClassDef::FindMethod(targetType.classDef, kNameAssign, &context) : nullptr;
        // A range is plain data: its bytes are copied.
        if (!assignOperator && !IsPlainNativeValue(targetType) && targetType.kind != kTypeRange)
            context.Error(this, "left has no assign operator");
        return true;
    default: return true;
    }
}

bool OptNode::Resolve(OrvekCompileContext& context) {
    NestingLevel level(context, this);
    if (!level.entered()) return false;
    if (!value || !fallback || !value->Resolve(context) || !fallback->Resolve(context)) return false;
    const bpType& left = value->ResultType();
    context.CheckConversion(&left, &SharedTypes::Null(), fallback, false);
    if (!left.classDef) {
        context.Error(this, "node has no class");
        return false;
    }
    equalsMethod = ClassDef::FindMethod(left.classDef, kNameEq, &context);
    context.CheckConversion(&left, &fallback->ResultType(), fallback, false);
    return true;
}

bool StringNode::Resolve(OrvekCompileContext& context) {
    resolved = true;
    converted.clear();
    if (wide && !wideType.classDef) {
        // Its members and operators are looked up on the class, and its
        // copies made by the class's routines.
        wideType = SharedTypes::WString();
        context.ResolveAgain(wideType, this);
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        INode*& part = parts[i];
        if (!part) continue;
        part->Resolve(context);
        const bpType& valueType = part->ResultType();
        const std::string format = i < formats.size() ? formats[i] : std::string();
        const bool wideKept =
            wide && valueType.kind == kTypeStruct && valueType.nameId == SharedTypes::WString().nameId;
        if (wideKept || (valueType.kind == kTypeString && format.empty())) {
            converted.push_back(false);
            continue;
        }
        // Every other inserted value is turned into text by its own ToString.
        const SourceRange where = part->range;
        auto* access = new IndexNode(part, new StringVarNode(InternName(std::string_view("ToString")), {}), where, 1);
        NodeList arguments;
        if (!format.empty()) arguments.push_back(new StringNode("%" + format, where));
        part = new FunctionCallNode(access, std::move(arguments), where);
        part->Resolve(context);
        converted.push_back(true);
    }
    return true;
}

bool MapConstructor::Resolve(OrvekCompileContext& context) {
    const bpType* outer = context.expectedType;
    const bool fits = outer && outer->kind == kTypeClass && outer->nameId == kNameMap && outer->args.size() == 2;
    if (keys.empty()) {
        if (!fits) {
            context.Error(this, "can't infer type of empty map");
            return false;
        }
        keyType = outer->args[0];
        valueType = outer->args[1];
        type = bpType(kTypeClass, kNameMap, false);
        type.args = {keyType, valueType};
        return type.Resolve(context, this);
    }
    // The expected type may belong to a node that a nested check changes.
    const bpType wanted = fits ? *outer : bpType();
    for (INode* key : keys)
        if (key && !key->Resolve(context)) return false;
    for (INode* value : values)
        if (value && !value->Resolve(context)) return false;
    if (fits) {
        keyType = wanted.args[0];
        valueType = wanted.args[1];
    } else {
        keyType = keys.front() ? keys.front()->ResultType() : bpType();
        valueType = !values.empty() && values.front() ? values.front()->ResultType() : bpType();
    }
    keyType.Resolve(context, this);
    valueType.Resolve(context, this);
    type = bpType(kTypeClass, kNameMap, false);
    type.args = {keyType, valueType};
    type.Resolve(context, this);
    if (!type.classDef) return false;
    for (INode* key : keys)
        if (key) context.CheckConversion(&keyType, &key->ResultType(), key, false);
    for (INode* value : values)
        if (value) context.CheckConversion(&valueType, &value->ResultType(), value, false);
    return true;
}
