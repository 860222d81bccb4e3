#pragma once
// The hook through which type resolution makes template instances: the
// template with its parameters replaced by the arguments, not yet declared.
// Without a hook, ClassDef::Instantiate makes them; a hook that answers null
// makes naming the instance report "can't resolve" with its text.
#include <functional>
#include <vector>

class bpType;
class ClassDef;
class OrvekCompileContext;

using TemplateInstantiator =
    std::function<ClassDef*(ClassDef* templateClass, const std::vector<bpType>& arguments, OrvekCompileContext&)>;
TemplateInstantiator& TemplateInstantiation();
