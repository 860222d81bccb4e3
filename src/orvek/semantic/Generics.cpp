// Generic methods: every distinct list of type arguments gets its own copy of
// the method, named by the arguments, the parameter types and the return type
// (Convert<int>(Box,Func<int,string>,string)), entered in the class where the
// access looked it up.
#include "orvek/semantic/Generics.h"

#include <utility>

#include "orvek/semantic/Builtins.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Nodes.h"

namespace {

bool IsClassReference(const bpType& type, NameId name) {
    return (type.kind == kTypeClass || type.kind == kTypeStruct) && type.nameId == name;
}

// Walks a declared type and an actual one in step and finds what stands in
// the actual type where the declared one names the parameter.
bool FindPartner(const bpType& declared, const bpType& actual, NameId parameter, bpType& out) {
    std::vector<std::pair<const bpType*, const bpType*>> work{{&declared, &actual}};
    while (!work.empty()) {
        const auto [d, a] = work.back();
        work.pop_back();
        if (IsClassReference(*d, parameter)) {
            out = *a;
            return true;
        }
        const size_t n = std::min(d->args.size(), a->args.size());
        for (size_t i = 0; i < n; ++i) work.emplace_back(&d->args[i], &a->args[i]);
    }
    return false;
}

std::string InstanceName(const FunctionDef& method, const std::vector<bpType>& arguments) {
    const TypeSubstitution s{method.templateParameters, arguments};
    std::string name = std::string(NameOfId(method.name)) + "<";
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i) name += ",";
        name += arguments[i].ToString();
    }
    name += ">(";
    for (const bpParam* parameter : method.parameters)
        if (parameter) name += bpType::Substitute(parameter->type, s).ToString() + ",";
    name += bpType::Substitute(method.returnType, s).ToString() + ")";
    return name;
}

// An instance that a shared class (Array, a library class) would keep for
// good must not name a class of one run: a later run would find it, naming
// freed classes. Such an instance belongs to the run's class being checked,
// and each run makes its own. Null when the instance may be shared.
ClassDef* RunHolder(ClassDef* cls, const std::vector<bpType>& arguments, OrvekCompileContext& context,
                    const IndexNode& access) {
    if (context.globalRegistration || (GlobalClassTable().Lookup(cls->name) != cls && cls != GenericArrayClass))
        return nullptr;
    bool shared = true;
    for (const bpType& argument : arguments) {
        bpType resolved = argument;
        const size_t before = context.diagnostics.size();
        if (!resolved.Resolve(context, &access)) context.diagnostics.resize(before);
        shared = shared && IsSharedType(resolved);
    }
    return shared ? nullptr : context.RunClass();
}

}  // namespace

FunctionDef* GenericMethodInstance(IndexNode& access, FunctionDef* method, const bpType& objectType, ClassDef* cls,
                                   OrvekCompileContext& context) {
    const std::vector<NameId>& parameters = method->templateParameters;
    const size_t n = parameters.size();
    std::vector<bpType> arguments = access.typeArguments;
    if (!arguments.empty() && arguments.size() != n) {
        // Written arguments that leave some out take the rest from the object.
        const bpParam* self = method->parameters.empty() ? nullptr : method->parameters.front();
        for (size_t i = arguments.size(); self && i < n; ++i) {
            bpType partner;
            if (!FindPartner(self->type, objectType, parameters[i], partner)) break;
            arguments.push_back(std::move(partner));
        }
        if (arguments.size() != n) {
            context.Error(&access, "wrong number of template arguments");
            return nullptr;
        }
    }
    while (arguments.size() < n) arguments.emplace_back(parameters[arguments.size()], false);
    // Placeholders are inferred from the call's arguments, which start with
    // the object where the method takes "this".
    if (!context.callArguments.empty()) {
        const NodeList& actual = context.callArguments.back();
        for (size_t j = 0; j < method->parameters.size() && j < actual.size(); ++j) {
            if (!method->parameters[j] || !actual[j]) continue;
            for (size_t k = 0; k < n; ++k) {
                if (!IsClassReference(arguments[k], parameters[k]) || !arguments[k].args.empty()) continue;
                bpType partner;
                if (FindPartner(method->parameters[j]->type, actual[j]->ResultType(), parameters[k], partner) &&
                    partner.kind != kTypeVoid)
                    arguments[k] = std::move(partner);
            }
        }
    }
    for (size_t k = 0; k < n; ++k)
        if (IsClassReference(arguments[k], parameters[k]) && arguments[k].args.empty())
            arguments[k] = bpType(NameId(kNameObject), false);
    access.typeArguments = arguments;

    const NameId name = InternName(std::string_view(InstanceName(*method, arguments)));
    ClassDef* holder = RunHolder(cls, arguments, context, access);
    if (holder) {
        if (INode* made = context.FindRunMember(cls, name)) return static_cast<FunctionDef*>(made);
    } else if (INode* found = ClassDef::FindMethod(cls, name, &context)) {
        return found->kind == kNodeFunctionDef ? static_cast<FunctionDef*>(found) : nullptr;
    }
    auto* instance = static_cast<FunctionDef*>(method->Clone(TypeSubstitution{parameters, arguments}));
    instance->owner = cls;
    instance->name = name;
    if (holder) {
        holder->generatedMembers.push_back(instance);
        context.runMembers.push_back({cls, name, instance});
    } else {
        cls->members.GetOrInsert(name) = instance;
        cls->methods.push_back(instance);
    }
    context.classStack.push_back(cls);
    // What a kept instance makes is kept too, even when a run's own
    // instance is being checked around it.
    const int32_t outerDepth = context.runInstanceDepth;
    context.runInstanceDepth = holder ? outerDepth + 1 : 0;
    const OrvekCompileContext::Place outerSite = context.instanceSite;
    const OrvekCompileContext::Place site =
        context.LibraryInstanceSite(cls->templateOrigin ? cls->templateOrigin : cls, &access);
    if (site.known()) context.instanceSite = site;
    instance->ResolveSignature(context);
    instance->Resolve(context);
    context.instanceSite = outerSite;
    context.runInstanceDepth = outerDepth;
    context.classStack.pop_back();
    return instance;
}
