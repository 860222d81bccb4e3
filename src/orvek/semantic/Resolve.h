#pragma once
// The hook through which type resolution makes template instances: the
// template with its parameters replaced by the arguments, not yet declared.
// Until template instantiation is installed, naming a template instance
// reports "can't resolve" with the instance's text.
#include <functional>
#include <vector>

class bpType;
class ClassDef;
class OrvekCompileContext;

using TemplateInstantiator =
    std::function<ClassDef*(ClassDef* templateClass, const std::vector<bpType>& arguments, OrvekCompileContext&)>;
TemplateInstantiator& TemplateInstantiation();
