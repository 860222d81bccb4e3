// Checking of the expressions that are neither names, member accesses nor
// calls: literals, default values, ternaries, ranges, "is" and "as".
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

bool TernaryNode::Resolve(OrvekCompileContext& context) {
    if (!condition || !thenValue || !elseValue) return false;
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

// Until names are checked in full, a name finds the locals and parameters of
// the function being checked; anything else is left as it is.
bool VarNode::Resolve(OrvekCompileContext& context) {
    if (local || replacement || namedClass) return true;
    for (size_t i = context.symbolTables.size(); i-- > 0;) {
        if (INode* declaration = context.symbolTables[i]->Lookup(name)) {
            local = declaration;
            return true;
        }
        auto* locals = context.localTables[i];
        auto it = locals->Find(name);
        if (it != locals->end() && it.GetValue().type) {
            type = *it.GetValue().type;
            local = it.GetValue().owner;
            return true;
        }
        if (context.barriers[i]) break;
    }
    return true;
}
