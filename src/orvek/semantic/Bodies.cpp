#include "orvek/semantic/Bodies.h"

#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Nodes.h"

namespace {

void CheckBody(OrvekCompileContext& context, FunctionDef* function) {
    if (!function || !function->body) return;
    context.statementStack.push_back(function);
    // The barrier keeps the locals of an enclosing body out of reach.
    context.PushScope(true);
    int32_t slot = 0;
    for (bpParam* parameter : function->parameters)
        if (parameter) {
            context.DefineLocal(parameter, &parameter->type, slot++, parameter->name);
            // A use of the name denotes the parameter, which may be assigned.
            auto binding = context.localTables.back()->Find(parameter->name);
            if (binding != context.localTables.back()->end() && !binding.GetValue().owner)
                binding.GetValue().owner = parameter;
        }
    function->body->Resolve(context);
    context.PopScope();
    context.statementStack.pop_back();
}

}  // namespace

void CheckBodies(OrvekCompileContext& context, const std::vector<ClassDef*>& classes) {
    for (ClassDef* cls : classes) {
        if (!cls) continue;
        context.classStack.push_back(cls);
        for (FunctionDef* method : cls->methods) CheckBody(context, method);
        if (cls->constructors)
            for (FunctionDef* constructor : cls->constructors->members) CheckBody(context, constructor);
        for (FieldDef* property : cls->properties) {
            if (!property) continue;
            CheckBody(context, property->getter);
            CheckBody(context, property->setter);
        }
        context.classStack.pop_back();
    }
}
