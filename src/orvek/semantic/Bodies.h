#pragma once
// Checking of the function bodies of the classes of one compilation, after
// the declaration passes: each method, constructor and property accessor
// with a body is checked with its parameters as locals.
#include <vector>

class ClassDef;
class OrvekCompileContext;

void CheckBodies(OrvekCompileContext& context, const std::vector<ClassDef*>& classes);
