#pragma once
// Checking of the units of one compilation after the declaration passes:
// every class (its members and function bodies) and every extension, then
// the classes the run made on the way that are not checked yet.
#include <vector>

class ClassDef;
class ExtensionDef;
class OrvekCompileContext;

void CheckBodies(OrvekCompileContext& context, const std::vector<ClassDef*>& classes,
                 const std::vector<ExtensionDef*>& extensions);
