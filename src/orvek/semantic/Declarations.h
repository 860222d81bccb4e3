#pragma once
// The declaration passes over the units of one compilation: every class and
// enum entered in the run's tables, the bases pass on every class, the
// extension pass, the fields pass, then (phase 1) every class laid out and its
// run-time type records built.
#include <vector>

class ClassDef;
class EnumDef;
class ExtensionDef;
class OrvekCompileContext;

void DeclareUnits(OrvekCompileContext& context, const std::vector<ClassDef*>& classes,
                  const std::vector<EnumDef*>& enums, const std::vector<ExtensionDef*>& extensions);
