// Checking of classes, members and function bodies: a class resolves its
// constructors, methods and properties, checks the abstract, virtual and
// override rules and its interfaces, and fills its virtual tables; a function
// opens its scope, defines its parameters, turns a constructor's initialiser
// list into assignments and constructor calls and checks its body.
#include <cstdlib>
#include <cstring>

#include "base/Format.h"
#include "base/Utf8.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Coroutines.h"
#include "orvek/semantic/Nodes.h"

namespace {

// The first name is the member that has to be overridden and the second the class or interface
// that declares it, in the order of the two %s in the format.
void ReportNames(OrvekCompileContext& context, const INode* node, const wchar_t* format, NameId first, NameId second) {
    context.Error(node, WideToUTF8(FormatNames(format, NameOfId(first), NameOfId(second))));
}

// The member of a lookup with the signature, from an overload set or a single function.
FunctionDef* Implementation(INode* found, const bpType& signature) {
    // A name that was not found, a member of another kind and a single function with other
    // parameters all give null, which the interface check in ClassDef::Resolve reports as a
    // missing override.
    if (!found) return nullptr;
    if (found->kind == kNodeOverload) return static_cast<OverloadNode*>(found)->FindBySignature(signature);
    if (found->kind == kNodeFunctionDef) {
        auto* function = static_cast<FunctionDef*>(found);
        if (function->signature.SameSignature(signature)) return function;
    }
    return nullptr;
}

// Kinds 1 (virtual) and 3 (abstract) are the two that open a new entry in BuildVtable; kind 2
// (override) reuses an existing one.
bool IsVirtualOrAbstract(const FunctionDef* function) {
    return function->virtualKind == 1 || function->virtualKind == 3;
}

// Compares the whole text of nameId and nothing else, so the type's arguments and its ref flag
// play no part in the match.
bool NamesAnyOf(const bpType& type, std::initializer_list<const char*> names) {
    const char* text = NameOfId(type.nameId);
    for (const char* name : names)
        if (std::strcmp(text, name) == 0) return true;
    return false;
}

// Recurses to the root class first, so that base entries come before those a derived class adds.
// Entry 0 is kept for the destructor, and methods start at entry 1. Within one class new virtual
// methods come first, then two entries for each new virtual property. A root class with virtual
// methods a and b and a virtual property p gives destructor, a, b, p's getter, p's setter: five
// entries. The slot numbers stored on members have to agree with this order, since overrides are
// placed by slot.
void BuildVtable(ClassDef* cls, std::vector<FunctionDef*>& table) {
    if (cls->baseClass)
        BuildVtable(cls->baseClass, table);
    else if (table.empty())
        table.push_back(nullptr);
    table[0] = cls->destructor;
    for (FunctionDef* m : cls->methods) {
        if (!m) continue;
        if (m->virtualKind == 1 || m->virtualKind == 3) {
            table.push_back(m);
        } else if (m->virtualKind == 2 && m->slot >= 0) {
            // The table grows only if the slot lies past its end: slot 6 in a table of 5 resizes
            // it to 7, with null in the gap.
            if (static_cast<size_t>(m->slot) >= table.size()) table.resize(static_cast<size_t>(m->slot) + 1);
            table[static_cast<size_t>(m->slot)] = m;
        }
    }
    for (FieldDef* p : cls->properties) {
        if (!p) continue;
        if (p->isOverride && p->slot >= 0) {
            // A property owns two neighbouring entries, the getter at its slot and the setter at
            // the next. For slot 3 the table needs at least 5 entries. An override that defines
            // just one accessor leaves the other entry as the base class filled it.
            const auto slot = static_cast<size_t>(p->slot);
            if (slot + 1 >= table.size()) table.resize(slot + 2);
            if (p->getter) table[slot] = p->getter;
            if (p->setter) table[slot + 1] = p->setter;
        } else if (p->isVirtual) {
            // Both entries are appended even if an accessor is null; leaving one out would shift
            // every later slot by one.
            table.push_back(p->getter);
            table.push_back(p->setter);
        }
    }
}

// A constructor's initialiser entry naming a field or property: two or more
// arguments construct the member's class; the value is assigned to this.member.
void MemberInitializer(FunctionDef* function, ConstructorInitializer& entry, INode* member,
                       OrvekCompileContext& context) {
    // An entry such as pos(1, 2) first becomes a single NewNode of the member's type holding both
    // arguments, and from there on is handled like an entry with one value. The range is read
    // before the arguments are moved away.
    if (entry.arguments.size() >= 2) {
        auto* made = new NewNode(entry.arguments.front() ? entry.arguments.front()->range : function->range);
        made->type = ClassTypeFromName(member->ResultType().ToString(true));
        made->arguments = std::move(entry.arguments);
        entry.arguments = {made};
    }
    if (entry.arguments.empty() || !entry.arguments.front()) return;
    INode*& argument = entry.arguments.front();
    // An argument that is already an assignment is not wrapped again. This matters for a copied
    // constructor, because FunctionDef::Clone copies the argument in whatever form it has by then.
    if (argument->kind != kNodeAssign) {
        const SourceRange range = argument->range;
        auto* target = new IndexNode(new VarNode(kNameThis, range, 1), new StringVarNode(entry.field, range), range, 1);
        argument = new AssignNode(target, argument, range);
    }
    argument->Resolve(context);
}

}  // namespace

bool FunctionDef::Resolve(OrvekCompileContext& context) {
    // Function templates are not checked themselves, only their instances. The flag is set before
    // the body is looked at, so a body that leads back to this function finds it marked and
    // returns at once.
    if (!templateParameters.empty() || nativeCode || isResolved) return true;
    isResolved = true;
    // Compared with the count after the body was checked, to decide whether the function may be
    // lowered.
    const size_t errorsBefore = context.ErrorCount();
    context.statementStack.push_back(this);
    context.PushScope(true);
    // In a constructor (kind 0) the new object is a local placed after the parameters: with two
    // parameters in slots 0 and 1, this takes slot 2. A local left from before is deleted first,
    // as the function holds it through thisLocal alone.
    if (functionKind == 0 && owner) {
        delete thisLocal;
        thisLocal = new VarDefNode(new bpType(owner->name, false), kNameThis, nullptr, range, 0);
        thisLocal->slot = static_cast<int32_t>(parameters.size());
        thisLocal->type->Resolve(context, this);
        context.DefineSymbol(thisLocal, kNameThis);
    }
    int32_t slot = 0;
    for (bpParam* parameter : parameters) {
        if (!parameter) continue;
        context.ResolveAgain(parameter->type, this);
        context.DefineLocal(parameter, &parameter->type, slot++, parameter->name);
    }
    bool constructorCalled = false;
    for (ConstructorInitializer& entry : initializers) {
        // Fields and properties are tried before constructor names, so a member that shares the
        // base class's name is the one initialised.
        INode* member = owner ? ClassDef::FindMethod(owner, entry.field, &context) : nullptr;
        if (member && (member->kind == kNodeVariableDef || member->kind == kNodeFieldDef)) {
            MemberInitializer(this, entry, member, context);
            continue;
        }
        ClassDef* called = nullptr;
        // Writing this(...) calls another constructor of the same class, and the base class's name
        // calls a constructor of the base. Any other name is an error, and the loop goes on to the
        // next entry.
        if (entry.field == kNameThis)
            called = owner;
        else if (owner && owner->baseClass && entry.field == owner->baseClass->name)
            called = owner->baseClass;
        if (!called) {
            context.Error(this, WideToUTF8(FormatName(L"can't resolve %s", NameOfId(entry.field))));
            continue;
        }
        if (constructorCalled)
            context.Error(entry.arguments.empty() ? static_cast<INode*>(this) : entry.arguments.front(),
                          "already has a superconstructor");
        // If an argument fails, the constructor lookup is skipped because it would work on
        // unresolved arguments. The call still counts as made, so the check for an implicit base
        // call below does not add a second error.
        bool resolved = true;
        for (INode* argument : entry.arguments)
            if (argument && !argument->Resolve(context)) resolved = false;
        std::vector<FieldInitializer> none;
        if (resolved) ClassDef::CheckConstructorCall(called, context, entry.arguments, none, this);
        constructorCalled = true;
    }
    // Without an explicit call the base class must accept a constructor call with no arguments.
    // The names of the exempt bases are compared through templateOrigin, because an instance's own
    // name also carries its type arguments, as in Name<int>.
    if (functionKind == 0 && !constructorCalled && owner && owner->baseClass && !owner->isStruct) {
        ClassDef* base = owner->baseClass;
        ClassDef* origin = base->templateOrigin ? base->templateOrigin : base;
        if (base->name != kNameObject && origin->name != kNameEnumerable && origin->name != kNameEnumerator) {
            std::vector<FieldInitializer> none;
            ClassDef::CheckConstructorCall(base, context, {}, none, this);
        }
    }
    if (body) body->Resolve(context);
    // A generated action method that suspends is a coroutine of its own.
    if (isCoroutine && std::string_view(NameOfId(name)).substr(0, 4) == "__ap") {
        // The last entry of signature.args is the return type, so it has to change together with
        // returnType. This happens before the check for a missing return, which accepts
        // CoroutineVoid.
        returnType = bpType(NameId(kNameCoroutineVoid), false);
        returnType.Resolve(context, this);
        if (!signature.args.empty()) signature.args.back() = returnType;
    }
    if (functionKind == -1 && body && returnType.kind != kTypeVoid && !body->AlwaysReturns() &&
        !NamesAnyOf(returnType, {"CoroutineVoid", "Coroutine", "Enumerable"}))
        context.Error(this, "must return something");
    context.PopScope();
    context.statementStack.pop_back();
    // A function that suspends becomes a state machine, once; the step
    // method of a state machine suspends through its own object. A body
    // with errors is not lowered: checking the moved statements again would
    // only repeat them.
    if (isCoroutine && !loweringRecord && context.ErrorCount() == errorsBefore &&
        !(owner && std::string_view(NameOfId(owner->name)).find("oqStateMachine") != std::string_view::npos))
        LowerCoroutine(this, context);
    return true;
}

bool FieldDef::Resolve(OrvekCompileContext& context) {
    // A native getter needs no checking. Without any getter the property fails, so a property with
    // just a setter is rejected here.
    if (nativeGetter) return true;
    if (!getter) return false;
    isInstance = !isStatic;
    getter->Resolve(context);
    if (setter) setter->Resolve(context);
    if (defaultValue) {
        // The error does not stop the check: the value is still resolved, with the property's type
        // as the expected one. The pop has to follow the push, or later expressions would be
        // checked against this type.
        if (!isAutomatic) context.Error(defaultValue, "non auto-property cannot have a default value");
        context.PushExpectedType(&type);
        defaultValue->Resolve(context);
        context.PopExpectedType();
    }
    return true;
}

bool VariableDef::Resolve(OrvekCompileContext& context) {
    if (type) type->Resolve(context, this);
    if (initializer) initializer->Resolve(context);
    return true;
}

bool ExtensionDef::Resolve(OrvekCompileContext& context) {
    if (!templateParameterNames.empty()) return true;
    for (FunctionDef* method : methods)
        if (method) method->Resolve(context);
    return true;
}

bool ClassDef::Resolve(OrvekCompileContext& context) {
    // Fields are resolved even for a class template, which then returns before any of its bodies
    // is checked. The isResolved flag is set ahead of the members, so that a method or base that
    // refers back to this class does not start the check again.
    if (!fieldsResolved) ResolveFields(context);
    if (isResolved) return true;
    isResolved = true;
    if (!templateParameters.empty()) return true;
    context.classStack.push_back(this);
    if (constructors)
        for (FunctionDef* constructor : constructors->members)
            if (constructor) {
                constructor->Resolve(context);
                constructor->owner = this;
            }
    if (destructor) {
        destructor->Resolve(context);
        destructor->owner = this;
    }
    if (baseClass) baseClass->Resolve(context);
    // Offsets, interface table pointers and sizes were fixed when the units were laid out.
    LayOut(context);
    if (staticInitializer) {
        staticInitializer->owner = this;
        staticInitializer->Resolve(context);
    }
    // The block for static fields is allocated once, filled with zeros, and shared by all static
    // fields of the class: a field with offset 8 gets the address 8 bytes into it. Native classes
    // get no block here.
    if (staticSize > 0 && !isNative) {
        if (!staticStorage) staticStorage = std::calloc(static_cast<size_t>(staticSize), 1);
        if (staticFinalizer) {
            staticFinalizer->owner = this;
            staticFinalizer->Resolve(context);
        }
        for (VariableDef* field : fields)
            if (field && field->isStatic && field->offset >= 0)
                field->address = static_cast<char*>(staticStorage) + field->offset;
    }

    if (baseClass)
        for (FunctionDef* abstract : baseClass->methods) {
            if (!abstract || abstract->virtualKind != 3) continue;
            // The lookup can come back with the abstract method itself, which does not count as a
            // single implementation. A function with the same name but other parameters does not
            // count either.
            INode* found = FindMethod(this, abstract->name, &context);
            bool implemented = false;
            if (found && found->kind == kNodeOverload) {
                implemented = static_cast<OverloadNode*>(found)->FindBySignature(abstract->signature) != nullptr;
            } else if (found && found != abstract && found->kind == kNodeFunctionDef) {
                implemented = static_cast<FunctionDef*>(found)->signature.SameSignature(abstract->signature);
            }
            // A built-in class answers for a missing single override itself.
            if (!implemented && isNative && !(found && found->kind == kNodeOverload)) implemented = true;
            if (!implemented)
                ReportNames(context, this, L"needs to override %s from %s", abstract->name, baseClass->name);
        }

    // The size is read again on each round and the entry is taken by index, so the loop stays
    // valid if resolving a method adds to the list.
    for (size_t i = 0; i < methods.size(); ++i) {
        FunctionDef* method = methods[i];
        if (!method) continue;
        method->owner = this;
        method->Resolve(context);
        FunctionDef* inherited = nullptr;
        if (baseClass) {
            INode* found = FindMethod(baseClass, method->name, &context);
            if (found && found->kind == kNodeOverload)
                found = static_cast<OverloadNode*>(found)->FindBySignature(method->signature);
            if (found && found->kind == kNodeFunctionDef) inherited = static_cast<FunctionDef*>(found);
        }
        const bool baseVirtual = inherited && IsVirtualOrAbstract(inherited);
        if (method->virtualKind == 2) {
            // The override takes over the slot of the base function. BuildVtable puts the method
            // there, so this loop has to run before the table is built.
            if (baseVirtual)
                method->slot = inherited->slot;
            else
                context.Error(method, "no function found to override");
        } else if (baseVirtual) {
            context.Error(method, method->virtualKind == 1
                                      ? "cannot be virtual, superclass already has a virtual function"
                                      : "override is missing");
        }
    }

    // The two lists run in parallel: table c belongs to interface c, and an interface without a
    // table is passed over.
    for (size_t c = 0; c < interfaces.size() && c < interfaceTables.size(); ++c) {
        ClassDef* iface = interfaces[c];
        if (!iface) continue;
        for (IFunctionDef* required : iface->interfaceMethods) {
            if (!required) continue;
            FunctionDef* implementation =
                Implementation(FindMethod(this, required->name, &context), required->signature);
            // The slot is checked against the table's size before writing. If no implementation
            // was found, the entry is left as it was and the error names the method and the
            // interface.
            if (implementation && required->slot >= 0 &&
                static_cast<size_t>(required->slot) < interfaceTables[c].size())
                interfaceTables[c][static_cast<size_t>(required->slot)] = implementation;
            else if (!implementation)
                ReportNames(context, this, L"needs to override %s from %s", required->name, iface->name);
        }
        // A property read through the interface calls the class's getter.
        for (IFieldDef* required : iface->interfaceProperties) {
            if (!required || required->slot < 0 || static_cast<size_t>(required->slot) >= interfaceTables[c].size())
                continue;
            INode* found = FindMethod(this, required->name, &context);
            if (found && found->kind == kNodeFieldDef && static_cast<FieldDef*>(found)->getter)
                interfaceTables[c][static_cast<size_t>(required->slot)] = static_cast<FieldDef*>(found)->getter;
        }
    }

    for (FieldDef* property : properties)
        if (property) {
            property->owner = this;
            property->Resolve(context);
        }
    // BuildVtable appends to what it is given, so the table starts empty. It comes last because it
    // reads the slots the overrides received above.
    primaryTable.clear();
    BuildVtable(this, primaryTable);
    context.classStack.pop_back();
    return true;
}
