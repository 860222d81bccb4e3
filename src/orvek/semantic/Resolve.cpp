// bpType::Resolve: binds the names of a type to the classes and enums of the
// run, the global tables and the game's classes, creating array and closure
// classes on demand and declaring every class it finds.
#include <functional>

#include "base/Utf8.h"
#include "orvek/semantic/Builtins.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/Resolve.h"

TemplateInstantiator& TemplateInstantiation() {
    static TemplateInstantiator instantiator;
    return instantiator;
}

namespace {

void ReportName(OrvekCompileContext& context, const INode* node, const wchar_t* format, const std::string& name) {
    context.Error(node, WideToUTF8(FormatName(format, name)));
}

ClassDef* LookupClass(OrvekCompileContext& context, NameId name) {
    if (ClassDef* cls = context.unitClasses.Lookup(name)) return cls;
    if (ClassDef* cls = GlobalClassTable().Lookup(name)) return cls;
    return GameClassTable().Lookup(name);
}

EnumDef* LookupEnum(OrvekCompileContext& context, NameId name) {
    if (EnumDef* e = context.unitEnums.Lookup(name)) return e;
    return SystemEnumTable().Lookup(name);
}

// Step F: every class found in a table is declared and fixes the kind.
bool Finish(bpType& type, ClassDef* cls, OrvekCompileContext& context) {
    type.classDef = cls;
    if (!cls->basesResolved) cls->ResolveBases(context);
    if (cls->isStruct) type.kind = kTypeStruct;
    if (cls->isPointerObject) type.kind = kTypeIntPtr;
    return true;
}

bool ResolveArguments(bpType& type, OrvekCompileContext& context, const INode* node) {
    for (bpType& arg : type.args)
        if (!arg.Resolve(context, node)) return false;
    return true;
}

bool ResolveFunctionType(bpType& type, OrvekCompileContext& context, const INode* node) {
    if (!ResolveArguments(type, context, node)) return false;
    if (type.kind != kTypeClosure) {
        type.classDef = IntPtrClass();
        return true;
    }
    const NameId name = InternName(std::string_view(type.ToString(true)));
    if (ClassDef* cls = GlobalClassTable().Lookup(name)) return Finish(type, cls, context);
    auto* cls = new ClassDef();
    cls->name = name;
    cls->baseClass = GlobalClassTable().Lookup(kNameObject);
    cls->ResolveBases(context);
    GlobalClassTable().GetOrInsert(name) = cls;
    cls->Resolve(context);
    type.classDef = cls;
    return true;
}

bool ResolveArray(bpType& type, OrvekCompileContext& context, const INode* node) {
    if (type.args.size() != 1) {
        context.Error(node, "array requires one type");
        return false;
    }
    if (!type.args[0].Resolve(context, node)) return false;
    BuildEnumerableMembers(type.args[0], context);
    const NameId name = InternName(std::string_view(type.args[0].ToString(true) + "[]"));
    ClassDef* cls = GlobalClassTable().Lookup(name);
    if (!cls) cls = context.unitClasses.Lookup(name);
    if (cls) return Finish(type, cls, context);
    context.Error(node, "can't build array with type");
    return true;
}

// Step D: enters the instance, declares it with the phase set back to 0 and
// resolves it at once when bodies are being checked.
bool DeclareInstance(bpType& type, ClassDef* instance, NameId name, bool global, OrvekCompileContext& context) {
    if (global) {
        GlobalClassTable().GetOrInsert(name) = instance;
    } else {
        context.unitClasses.GetOrInsert(name) = instance;
        context.madeClasses.push_back(instance);
    }
    const int32_t phase = context.phase;
    // A shared instance keeps what its checking makes, even when a run's own
    // method instance is being checked around it.
    const int32_t outerDepth = context.runInstanceDepth;
    if (global) context.runInstanceDepth = 0;
    context.phase = 0;
    instance->ResolveBases(context);
    instance->ResolveFields(context);
    context.phase = phase;
    if (phase == 1) instance->Resolve(context);
    context.runInstanceDepth = outerDepth;
    type.classDef = instance;
    if (instance->isStruct) type.kind = kTypeStruct;
    return true;
}

bool Instantiate(bpType& type, ClassDef* templateClass, NameId name, bool global, OrvekCompileContext& context,
                 const INode* node) {
    // An instance whose declaration names a bigger instance of itself
    // (class A<T> { A<A<T>> x; }) would never end.
    if (context.instantiationDepth >= kMaxInstantiationDepth) {
        context.Error(node, "template instantiation is nested too deeply");
        return false;
    }
    if (context.instancesMade >= kMaxTemplateInstances) {
        context.Error(node, "too many template instances");
        return false;
    }
    ClassDef* instance = TemplateInstantiation() ? TemplateInstantiation()(templateClass, type.args, context)
                                                 : ClassDef::Instantiate(templateClass, type.args);
    if (!instance) {
        ReportName(context, node, L"can't resolve %s", type.ToString(true));
        return false;
    }
    ++context.instancesMade;
    ++context.instantiationDepth;
    const OrvekCompileContext::Place outerSite = context.instanceSite;
    if (const OrvekCompileContext::Place site = context.LibraryInstanceSite(templateClass, node); site.known())
        context.instanceSite = site;
    const bool declared = DeclareInstance(type, instance, name, global, context);
    context.instanceSite = outerSite;
    --context.instantiationDepth;
    return declared;
}

bool ResolveTemplateInstance(bpType& type, OrvekCompileContext& context, const INode* node) {
    if (!ResolveArguments(type, context, node)) return false;
    const NameId name = InternName(std::string_view(type.ToString(true)));
    if (ClassDef* templateClass = context.unitClasses.Lookup(type.nameId)) {
        if (templateClass->templateParameters.size() != type.args.size()) {
            context.Error(node, "template arguments count mismatch");
            return false;
        }
        if (ClassDef* instance = context.unitClasses.Lookup(name)) return Finish(type, instance, context);
        return Instantiate(type, templateClass, name, false, context, node);
    }
    if (ClassDef* instance = GlobalClassTable().Lookup(name)) return Finish(type, instance, context);
    ClassDef* templateClass = GlobalClassTable().Lookup(type.nameId);
    if (!templateClass) {
        ReportName(context, node, L"can't resolve %s", type.ToString(true));
        return false;
    }
    if (templateClass->templateParameters.size() != type.args.size()) {
        context.Error(node, "template arguments count mismatch");
        return false;
    }
    if (ClassDef* instance = context.unitClasses.Lookup(name)) return Finish(type, instance, context);
    // An instance that names only shared classes is shared, whoever asks for
    // it first: shared code reaching it (a library method answering
    // List<string>) must not keep a class of this run, and a run must not
    // make a second class of the same name beside the shared one.
    bool global = true;
    for (const bpType& arg : type.args) global = global && IsSharedType(arg);
    return Instantiate(type, templateClass, name, context.globalRegistration || global, context, node);
}

bool ResolveNamed(bpType& type, OrvekCompileContext& context, const INode* node) {
    if (!type.args.empty()) return ResolveTemplateInstance(type, context, node);
    if (ClassDef* cls = LookupClass(context, type.nameId)) return Finish(type, cls, context);
    if (EnumDef* e = LookupEnum(context, type.nameId)) {
        type.kind = kTypeEnum;
        type.enumDef = e;
        type.classDef = EnumClass();
        return true;
    }
    if (type.kind == kTypeIntPtr && type.nameId == 0) {
        type.classDef = IntPtrClass();
        return true;
    }
    ReportName(context, node, L"can't resolve %s", NameOfId(type.nameId));
    return false;
}

bool ResolveType(bpType& type, OrvekCompileContext& context, const INode* node) {
    switch (type.kind) {
    case kTypeVoid: return true;
    case kTypeFuncPtr:
    case kTypeMemFuncPtr:
    case kTypeClosure: return ResolveFunctionType(type, context, node);
    case kTypeArray: return ResolveArray(type, context, node);
    case kTypeEnum:
        if (EnumDef* e = LookupEnum(context, type.nameId)) {
            type.enumDef = e;
            type.classDef = EnumClass();
            return true;
        }
        if (type.nameId == 0) {
            type.classDef = EnumClass();
            return true;
        }
        ReportName(context, node, L"can't resolve %s", NameOfId(type.nameId));
        return false;
    case kTypeClass:
    case kTypeStruct:
    case kTypeType:
    case kTypeIntPtr: return ResolveNamed(type, context, node);
    default:
        if (!type.args.empty()) {
            context.Error(node, "type cannot be templated");
            return false;
        }
        if (ClassDef* cls = PrimitiveClassTable().Lookup(static_cast<int8_t>(type.kind)))
            return Finish(type, cls, context);
        return true;
    }
}

}  // namespace

bool bpType::Resolve(OrvekCompileContext& context, const INode* node) {
    const size_t before = context.diagnostics.size();
    const bool ok = ResolveType(*this, context, node);
    if (!ok && context.diagnostics.size() == before) ++context.silentFailures;
    return ok;
}
