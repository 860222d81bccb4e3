#pragma once
// The declaration passes over the units of one compilation: every class and
// enum entered in the run's tables, the bases pass on every class, the
// extension pass, the fields pass, then (phase 1) every class laid out and its
// run-time type records built.
#include <vector>

#include <cstdint>

class ClassDef;
class EnumDef;
class INode;
class ExtensionDef;
class OrvekCompileContext;

void DeclareUnits(OrvekCompileContext& context, const std::vector<ClassDef*>& classes,
                  const std::vector<EnumDef*>& enums, const std::vector<ExtensionDef*>& extensions);

// A script struct's equality when it declares none: "Eq" (or "Neq") field by
// field, made when first asked for, so that lists and maps of the struct
// compare values; null when a field's type has no equality of its own.
INode* MemberwiseEquality(ClassDef* cls, int16_t name, OrvekCompileContext& context);
