// The class declaration passes: bases and interfaces, the members the language
// adds by itself, signatures, member tables, virtual slots and type
// descriptors (ResolveBases); field types (ResolveFields).
#include "orvek/semantic/Declarations.h"

#include <algorithm>
#include <cstdlib>

#include "base/Format.h"
#include "base/Utf8.h"
#include "orvek/semantic/Builtins.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/TypeRecords.h"

namespace {

NameId Suffixed(NameId name, const char* suffix) {
    return InternName(std::string_view(std::string(NameOfId(name)) + suffix));
}

// Whether walking up from start reaches target. Chains are kept free of
// cycles, so the walk ends; the bound only guards against a damaged chain.
bool ChainReaches(const ClassDef* start, const ClassDef* target) {
    int steps = 0;
    for (const ClassDef* k = start; k; k = k->baseClass)
        if (k == target || ++steps > 65536) return true;
    return false;
}

bool IsBeingDeclared(const ClassDef* cls) {
    return cls->basesResolved && !cls->declared && cls->templateParameters.empty();
}

FunctionDef* NewMember(ClassDef* owner, int32_t functionKind) {
    auto* f = new FunctionDef(owner, functionKind);
    f->range = owner->range;  // generated members stand for their class
    f->virtualKind = 0;
    return f;
}

VarNode* ReadName(NameId name) { return new VarNode(name, {}, 0); }

IndexNode* MemberOf(NameId object, NameId member) {
    return new IndexNode(ReadName(object), new StringVarNode(member, {}), {}, 1);
}

void ImplicitConstructors(ClassDef* cls, OrvekCompileContext& context) {
    if (cls->isNative || !cls->constructors || !cls->constructors->members.empty() || cls->name == 0) return;
    ClassDef* base = cls->baseClass;
    std::vector<FunctionDef*>& set = cls->constructors->members;
    if (base && base->constructors && !base->constructors->members.empty()) {
        FunctionDef* ctor = NewMember(cls, 0);
        ConstructorInitializer baseCall;
        baseCall.field = base->name;
        if (FunctionDef* first = base->constructors->members.front())
            for (bpParam* p : first->parameters) {
                if (!p || p->name == kNameThis) continue;
                ctor->parameters.push_back(new bpParam(p->name, p->type, {}));
                baseCall.arguments.push_back(ReadName(p->name));
            }
        ctor->initializers.push_back(std::move(baseCall));
        for (VariableDef* field : cls->fields) {
            if (!field || !field->isOutlet || !field->type) continue;
            ctor->parameters.push_back(new bpParam(field->name, *field->type, {}));
            ConstructorInitializer init;
            init.field = field->name;
            init.arguments.push_back(ReadName(field->name));
            ctor->initializers.push_back(std::move(init));
        }
        set.push_back(ctor);
        ctor->ResolveSignature(context);
        return;
    }
    FunctionDef* plain = NewMember(cls, 0);
    set.push_back(plain);
    plain->ResolveSignature(context);
    if (base || !cls->isStruct) return;
    // A struct also gets a memberwise constructor; a "var" field has no type
    // yet and gets no parameter.
    FunctionDef* memberwise = nullptr;
    // A static field is no part of a value.
    for (VariableDef* field : cls->fields) {
        if (!field || !field->type || field->isStatic) continue;
        if (!memberwise) memberwise = NewMember(cls, 0);
        memberwise->parameters.push_back(new bpParam(field->name, *field->type, {}));
        ConstructorInitializer init;
        init.field = field->name;
        init.arguments.push_back(ReadName(field->name));
        memberwise->initializers.push_back(std::move(init));
    }
    if (!memberwise) return;
    set.push_back(memberwise);
    memberwise->ResolveSignature(context);
}

void StructAssignAndClone(ClassDef* cls, OrvekCompileContext& context) {
    if (!cls->isStruct || cls->isNative) return;
    for (FunctionDef* m : cls->methods)
        if (m && m->name == kNameAssign) return;
    const NameId a = InternName(std::string_view("a"));
    const NameId b = InternName(std::string_view("b"));
    auto make = [&](NameId name, int32_t kind) {
        FunctionDef* f = NewMember(cls, kind);
        f->name = name;
        f->parameters.push_back(new bpParam(a, bpType(cls->name, true), {}));
        f->parameters.push_back(new bpParam(b, bpType(cls->name, false), {}));
        f->returnType = SharedTypes::Void();
        return f;
    };
    FunctionDef* assign = make(kNameAssign, -1);
    auto* body = new BlockNode();
    for (VariableDef* field : cls->fields)
        if (field && !field->isStatic)
            body->statements.push_back(new AssignNode(MemberOf(a, field->name), MemberOf(b, field->name), {}));
    assign->body = body;
    cls->methods.push_back(assign);
    assign->ResolveSignature(context);
    FunctionDef* clone = make(kNameClone, 4);
    cls->methods.push_back(clone);
    clone->ResolveSignature(context);
}

// Field types whose values compare with "==": numbers, texts, enums,
// references (by identity), ranges (by their bounds) and structs that compare.
bool Comparable(const bpType& type, OrvekCompileContext& context) {
    switch (type.kind) {
    case kTypeArray:
    case kTypeClosure:
    case kTypeRange:
    case kTypeBool:
    case kTypeInt:
    case kTypeChar:
    case kTypeFloat:
    case kTypeDouble:
    case kTypeLong:
    case kTypeEnum:
    case kTypeByte:
    case kTypeString:
    case kTypeClass: return true;
    case kTypeStruct: return type.classDef && ClassDef::FindMethod(type.classDef, kNameEq, &context) != nullptr;
    default: return false;
    }
}

}  // namespace

INode* MemberwiseEquality(ClassDef* cls, int16_t name, OrvekCompileContext& context) {
    const NameId eq = NameId(kNameEq);
    if (name != eq && name != InternName(std::string_view("Neq"))) return nullptr;
    std::vector<const VariableDef*> fields;
    for (const VariableDef* field : cls->fields) {
        if (!field || field->isStatic) continue;
        if (!field->type || !Comparable(*field->type, context)) return nullptr;
        fields.push_back(field);
    }
    if (cls->members.Lookup(name)) return cls->members.Lookup(name);
    const NameId a = InternName(std::string_view("a"));
    const NameId b = InternName(std::string_view("b"));
    FunctionDef* f = NewMember(cls, -1);
    f->name = name;
    f->parameters.push_back(new bpParam(a, bpType(cls->name, false), {}));
    f->parameters.push_back(new bpParam(b, bpType(cls->name, false), {}));
    f->returnType = SharedTypes::Bool();
    auto call = [](INode* object, const char* method, INode* argument) {
        auto* made = new FunctionCallNode(
            new IndexNode(object, new StringVarNode(InternName(std::string_view(method)), {}), {}, 1), {}, {});
        if (argument) made->arguments.push_back(argument);
        return made;
    };
    INode* same = nullptr;
    auto both = [&](INode* test) { same = same ? call(same, "And", test) : test; };
    for (const VariableDef* field : fields) {
        if (field->type->kind != kTypeRange) {
            both(call(MemberOf(a, field->name), "Eq", MemberOf(b, field->name)));
            continue;
        }
        // Upper tells "..." from "..<" with the same end.
        for (const char* part : {"start", "end", "stride", "Upper"}) {
            const NameId member = InternName(std::string_view(part));
            auto read = [&](NameId value) {
                return new IndexNode(MemberOf(value, field->name), new StringVarNode(member, {}), {}, 1);
            };
            both(call(read(a), "Eq", read(b)));
        }
    }
    if (!same) same = new BoolNode(true, {});
    if (name != eq) same = call(same, "Not", nullptr);
    auto* body = new BlockNode();
    body->statements.push_back(new ReturnNode(same, false, {}));
    f->body = body;
    cls->methods.push_back(f);
    cls->members.GetOrInsert(name) = f;
    context.classStack.push_back(cls);
    f->ResolveSignature(context);
    if (context.phase == 1 || cls->isResolved) f->Resolve(context);
    context.classStack.pop_back();
    return f;
}

namespace {

void TypeDescriptors(ClassDef* cls) {
    if (cls->typeDescriptor || cls->isStruct) return;
    auto* descriptor = NewTypeRecord<OrvekTypeDescriptor>(cls);
    descriptor->name = NameOfId(cls->name);
    cls->typeDescriptor = descriptor;
    cls->hierarchyDescriptor = NewTypeRecord<OrvekHierarchyDescriptor>(cls);
    if (!cls->isNative || !cls->interfaces.empty()) return;
    // A native class without interfaces gets its minimal primary table here.
    cls->primaryTable.clear();
    FunctionDef* destructor = cls->destructor ? cls->destructor : cls->baseClass ? cls->baseClass->destructor : nullptr;
    if (destructor) cls->primaryTable.push_back(destructor);
    // One slot after the destructor stays free: arrays and the tables' lists
    // are Enumerables, and the runtime puts their GetEnumerator there.
    auto** block = static_cast<void**>(std::calloc(cls->primaryTable.size() + 3, sizeof(void*)));
    cls->tableBlocks.push_back(block);
    if (destructor) block[1] = destructor->nativeCode;
    descriptor->table = block + 1;
    cls->BuildTypeInfo();
    if (!cls->nativeTypeRecords.empty()) block[0] = cls->nativeTypeRecords.front();
}

// Steps 4 to 7: the base class and the interfaces.
void ResolveBaseTypes(ClassDef* cls, OrvekCompileContext& context) {
    for (bpType& base : cls->bases) {
        if (!base.Resolve(context, cls) || !base.classDef || base.classDef->isInterface) continue;
        if (cls->baseClass) context.Error(cls, "class already has a baseclass");
        if (base.classDef->isSealed) context.Error(cls, "superclass is sealed");
        cls->baseClass = base.classDef;
    }
    // A base whose own chain leads back here (A : B, B : A) would make every
    // walk up the chain endless; it is refused like a class deriving from itself.
    if (cls->baseClass && ChainReaches(cls->baseClass, cls)) {
        cls->baseClass = nullptr;
        context.Error(cls, "class can't be derived from itself");
    }
    if (!cls->baseClass && !cls->isNative && !cls->isStruct) cls->baseClass = GlobalClassTable().Lookup(kNameObject);
    if (!cls->baseClass && cls->isPointerObject) cls->baseClass = GlobalClassTable().Lookup(kNamePObject);
    for (bpType& base : cls->bases) {
        ClassDef* iface = base.classDef;
        if (!iface || !iface->isInterface) continue;
        if (iface == cls) {
            context.Error(cls, "class can't be derived from itself");
            continue;
        }
        if (cls->baseClass && ClassDef::ListsInterface(cls->baseClass, iface)) continue;
        for (ClassDef* listed : cls->interfaces)
            if (listed == iface)
                context.Error(cls,
                              WideToUTF8(FormatName(L"class already contains interface %s", NameOfId(iface->name))));
        cls->interfaces.push_back(iface);
    }
}

void NumberSlots(ClassDef* cls, OrvekCompileContext& context) {
    for (FunctionDef* m : cls->methods) {
        if (!m) continue;
        m->owner = cls;
        if (cls->baseClass) {
            INode* found = ClassDef::FindMethod(cls->baseClass, m->name, &context);
            FunctionDef* base = nullptr;
            if (found && found->kind == kNodeOverload)
                base = static_cast<OverloadNode*>(found)->FindBySignature(m->signature);
            else if (found && found->kind == kNodeFunctionDef)
                base = static_cast<FunctionDef*>(found);
            if (base && base->virtualKind != 0 && m->virtualKind == 2) {
                bpType copy = m->signature;
                if (!copy.args.empty() && !base->signature.args.empty()) copy.args[0] = base->signature.args[0];
                context.CheckConversion(&base->signature, &copy, m, false);
                m->slot = base->slot;
            }
        }
        if (m->virtualKind == 1 || m->virtualKind == 3) m->slot = cls->nextSlot++;
    }
    for (FieldDef* p : cls->properties) {
        if (!p) continue;
        if (cls->baseClass && !p->isVirtual && p->isOverride) {
            INode* found = ClassDef::FindMethod(cls->baseClass, p->name, &context);
            if (found && found->kind == kNodeFieldDef && static_cast<FieldDef*>(found)->isVirtual)
                p->slot = static_cast<FieldDef*>(found)->slot;
        }
        if (p->isVirtual) {
            p->slot = cls->nextSlot;
            cls->nextSlot += 2;  // getter and setter
        }
    }
}

// Steps 8 to 21, once the base class is fully declared.
void FinishDeclaration(ClassDef* cls, OrvekCompileContext& context) {
    context.classStack.push_back(cls);
    cls->nextSlot = cls->baseClass ? cls->baseClass->nextSlot : 1;
    for (FieldDef* p : cls->properties)
        if (p) {
            p->owner = cls;
            p->DeclareAccessors(context);
        }
    bool anyStatic = false;
    for (VariableDef* field : cls->fields) {
        if (!field) continue;
        field->owner = cls;
        if (field->isStatic) {
            anyStatic = true;
            if (cls->isStruct) context.Error(cls, "struct cannot have static vars");
        }
        // A backing field's type is a copy of its property's, resolved already.
        if (field->type && !field->isBackingField) field->type->Resolve(context, cls);
    }
    if (cls->constructors)
        for (FunctionDef* ctor : cls->constructors->members)
            if (ctor) ctor->owner = cls;
    if (!cls->isNative) {
        if (!cls->constructors) cls->constructors = new OverloadNode();
        if (!cls->destructor && cls->name != 0) cls->destructor = NewMember(cls, 1);
    }
    if (anyStatic) {
        if (!cls->staticInitializer) cls->staticInitializer = NewMember(cls, 2);
        if (!cls->staticFinalizer) cls->staticFinalizer = NewMember(cls, 3);
        cls->staticInitializer->owner = cls;
        cls->staticInitializer->ResolveSignature(context);
        cls->staticFinalizer->owner = cls;
        cls->staticFinalizer->ResolveSignature(context);
    }
    int32_t slot = cls->destructorFirst ? 1 : 0;
    for (IFunctionDef* m : cls->interfaceMethods) {
        if (!m) continue;
        m->signature.kind = kTypeMemFuncPtr;
        if (m->signature.args.empty()) {
            for (bpParam* p : m->parameters) {
                if (!p) continue;
                p->type.Resolve(context, m);
                if (p->type.kind != kTypeVoid) m->signature.args.push_back(p->type);
            }
            m->returnType.Resolve(context, m);
            m->signature.args.push_back(m->returnType);
        }
        m->slot = slot++;
    }
    for (IFieldDef* p : cls->interfaceProperties) {
        if (!p) continue;
        p->type.Resolve(context, p);
        p->slot = slot++;
    }
    for (FunctionDef* m : cls->methods)
        if (m) m->ResolveSignature(context);
    if (cls->constructors)
        for (FunctionDef* ctor : cls->constructors->members)
            if (ctor) ctor->ResolveSignature(context);
    if (cls->destructor) {
        cls->destructor->owner = cls;
        cls->destructor->ResolveSignature(context);
    }
    ImplicitConstructors(cls, context);
    StructAssignAndClone(cls, context);
    cls->DeclareMembers(context, cls->members);
    NumberSlots(cls, context);
    TypeDescriptors(cls);
    cls->declared = true;
    context.classStack.pop_back();
    // Classes that met this one while it was being declared go on now.
    for (size_t i = 0; i < context.pendingDeclarations.size();) {
        if (context.pendingDeclarations[i].second != cls) {
            ++i;
            continue;
        }
        ClassDef* waiting = context.pendingDeclarations[i].first;
        context.pendingDeclarations.erase(context.pendingDeclarations.begin() + static_cast<std::ptrdiff_t>(i));
        FinishDeclaration(waiting, context);
        i = 0;
    }
}

}  // namespace

void ClassDef::ResolveBases(OrvekCompileContext& context) {
    if (basesResolved) return;
    basesResolved = true;
    if (!templateParameters.empty()) return;
    context.classStack.push_back(this);
    ResolveBaseTypes(this, context);
    if (baseClass) baseClass->ResolveBases(context);
    context.classStack.pop_back();
    // A base reached while it is itself being declared (a class whose field or
    // signature names a class derived from it) has neither slots nor members
    // yet: this class finishes when the base does, so slots never collide.
    if (baseClass && IsBeingDeclared(baseClass)) {
        context.pendingDeclarations.emplace_back(this, baseClass);
        return;
    }
    FinishDeclaration(this, context);
}

void ClassDef::ResolveFields(OrvekCompileContext& context) {
    if (!templateParameters.empty() || fieldsResolved) return;
    fieldsResolved = true;
    context.classStack.push_back(this);
    context.statementStack.push_back(this);
    context.PushScope(true);
    bpType self(name, false);
    self.classDef = this;
    if (!fields.empty() && !isNative)
        context.localTables.back()->GetOrInsert(kNameThis) = LocalBinding{&self, nullptr, 0};
    // Declared field types were resolved by the bases pass; resolving them
    // again would only repeat their errors.
    for (size_t i = 0; i < fields.size(); ++i) {
        VariableDef* field = fields[i];
        if (!field) continue;
        context.PushExpectedType(field->type);
        if (field->initializer && !field->initializer->Resolve(context)) {
            context.PopExpectedType();
            continue;
        }
        context.PopExpectedType();
        if (field->type) continue;
        if (field->initializer) {
            const bpType& result = field->initializer->ResultType();
            if (result.kind != kTypeVoid && result.kind != kTypeType) {
                field->type = new bpType(result);
                field->type->Resolve(context, this);
            } else {
                context.Error(this, "type can't be inferred");
            }
        } else {
            context.Error(this, "var needs a value");
        }
    }
    context.PopScope();
    context.statementStack.pop_back();
    context.classStack.pop_back();
}

void FunctionDef::ResolveSignature(OrvekCompileContext& context) {
    auto resolveParameters = [&] {
        for (bpParam* p : parameters)
            if (p) p->type.Resolve(context, this);
    };
    // Resolving a kind 16 or 17 signature binds the native pointer class once
    // its arguments are resolved; they are, so their errors are not repeated.
    auto finish = [&] { signature.classDef = IntPtrClass(); };
    if (!templateParameters.empty()) {
        signature.kind = isStatic ? kTypeFuncPtr : kTypeMemFuncPtr;
        signature.args.clear();
        for (bpParam* p : parameters)
            if (p) signature.args.push_back(p->type);
        signature.args.push_back(returnType);
        return;
    }
    if (owner) {
        const bpType ownerType(owner->name, false);
        switch (functionKind) {
        case 0:
            if (!signature.args.empty()) return;
            signature.kind = kTypeMemFuncPtr;
            if (parameters.empty() || !parameters.front() || parameters.front()->name != kNameThis) {
                bpType self = ownerType;
                if (owner->isStruct) self.isRef = 1;
                parameters.insert(parameters.begin(), new bpParam(kNameThis, self, {}));
            }
            for (bpParam* p : parameters)
                if (p) {
                    p->type.Resolve(context, this);
                    signature.args.push_back(p->type);
                }
            if (owner->isStruct) {
                returnType = SharedTypes::Void();
            } else {
                returnType = ownerType;
                returnType.Resolve(context, this);
            }
            signature.args.push_back(returnType);
            finish();
            return;
        case 1:
            if (!signature.args.empty()) return;
            if (parameters.empty() || !parameters.front() || parameters.front()->name != kNameThis) {
                parameters.push_back(new bpParam(kNameThis, ownerType, {}));
                parameters.push_back(new bpParam(InternName(std::string_view("destr_id")), SharedTypes::Int(), {}));
            }
            signature.kind = kTypeMemFuncPtr;
            signature.args = {ownerType, SharedTypes::Int(), SharedTypes::Void()};
            signature.Resolve(context, this);
            returnType = SharedTypes::Void();
            if (nativeCode) break;
            return;
        case 2:
        case 3:
            if (!signature.args.empty()) return;
            signature = bpType(uint8_t(kTypeFuncPtr), SharedTypes::Void());
            signature.Resolve(context, this);
            returnType = SharedTypes::Void();
            return;
        default: break;
        }
    }
    if (nativeCode) {
        signature.kind = functionKind == -2 ? kTypeMemFuncPtr : kTypeFuncPtr;
        resolveParameters();
        signature.Resolve(context, this);
        return;
    }
    if (functionKind >= 0 && functionKind != 4) return;
    signature.kind = isStatic ? kTypeFuncPtr : kTypeMemFuncPtr;
    signature.args.clear();
    for (bpParam* p : parameters)
        if (p) {
            p->type.Resolve(context, this);
            signature.args.push_back(p->type);
        }
    returnType.Resolve(context, this);
    signature.args.push_back(returnType);
    finish();
}

std::string FunctionDef::ParamListText() const {
    std::string out = "(";
    for (const bpType& arg : signature.args) {
        if (out.size() > 1) out += ',';
        out += arg.ToString(true);
    }
    return out + ")";
}

bool FieldDef::DeclareAccessors(OrvekCompileContext& context) {
    if (nativeGetter) return type.Resolve(context, this);
    ClassDef* cls = context.classStack.empty() ? owner : context.classStack.back();
    // The type is resolved first: the backing field and the accessors take
    // copies of the result, so an unknown type is reported once, at the property.
    const bool typeResolved = type.Resolve(context, this);
    if (isAutomatic && cls) {
        // A derived class may declare an auto-property of the same name, so the
        // number is unique in the process, not only in the class.
        static uint32_t backingCount = 0;
        const uint32_t index = backingCount++;
        auto* backing = new VariableDef(range);
        backing->range = SourceRange();
        backing->name = InternName(
            std::string_view(WideToUTF8(Format(L"_backing_%s_%x", WStringFromUTF8(NameOfId(name)).c_str(), index))));
        backing->type = new bpType(type);
        backing->isBackingField = true;
        backing->isStatic = isStatic;
        backing->owner = cls;
        if (defaultValue) {
            backing->initializer = defaultValue;
            backing->range = range;
            defaultValue = nullptr;
        }
        cls->fields.push_back(backing);
        const NameId object = isStatic ? cls->name : NameId(kNameThis);
        auto accessor = [&](const bpType& result) {
            auto* f = new FunctionDef(range);
            f->virtualKind = 0;
            f->isStatic = isStatic;
            f->returnType = result;
            if (!isStatic) f->parameters.push_back(new bpParam(kNameThis, bpType(cls->name, false), {}));
            return f;
        };
        delete getter;
        getter = accessor(type);
        auto* getBody = new BlockNode();
        getBody->statements.push_back(new ReturnNode(MemberOf(object, backing->name), false, {}));
        getter->body = getBody;
        delete setter;
        setter = nullptr;
        if (!isReadOnly) {
            setter = accessor(SharedTypes::Void());
            setter->parameters.push_back(new bpParam(kNameNewValue, type, {}));
            auto* setBody = new BlockNode();
            setBody->statements.push_back(new AssignNode(MemberOf(object, backing->name), ReadName(kNameNewValue), {}));
            setter->body = setBody;
        }
    }
    for (FunctionDef* accessor : {getter, setter}) {
        if (!accessor) continue;
        accessor->name = Suffixed(name, accessor == getter ? "_get" : "_set");
        accessor->owner = owner;
        if (isStatic) accessor->isStatic = true;  // no "this": a plain function pointer
        // With the type unresolved, the accessors' signatures would only repeat its error.
        if (typeResolved) accessor->ResolveSignature(context);
    }
    return typeResolved;
}

void DeclareUnits(OrvekCompileContext& context, const std::vector<ClassDef*>& classes,
                  const std::vector<EnumDef*>& enums, const std::vector<ExtensionDef*>& extensions) {
    for (ClassDef* cls : classes)
        if (cls) context.unitClasses.GetOrInsert(cls->name) = cls;
    for (EnumDef* e : enums)
        if (e) context.unitEnums.GetOrInsert(e->name) = e;
    context.phase = 0;
    for (ClassDef* cls : classes)
        if (cls) cls->ResolveBases(context);
    for (ExtensionDef* ext : extensions)
        if (ext) ext->DeclareMembers(context);
    for (ClassDef* cls : classes)
        if (cls) cls->ResolveFields(context);
    context.phase = 1;
    // Bodies are not checked yet; the layout that class checking fixes is
    // made here so sizes, offsets and type records can be seen.
    for (ClassDef* cls : classes)
        if (cls) cls->LayOut(context);
    for (ClassDef* cls : classes)
        if (cls) cls->BuildTypeInfo();
}
