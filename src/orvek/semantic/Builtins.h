#pragma once
// A small registration of the built-in classes that checking needs: the root
// classes "object" and "pobject", one class per primitive kind (int, long,
// float, double, bool, char, byte, string, any, enum, IntPtr) and the generic
// array class "Array". The runtime's full registration, with the engine
// classes and their natives, takes its place once it exists.
class bpType;
class ClassDef;
class OrvekCompileContext;

// Fills the global tables once (nothing happens while "object" is registered).
void RegisterBuiltinTypes();
// The primitive classes of the enum kind and of the plain native pointer.
ClassDef* EnumClass();
ClassDef* IntPtrClass();
// Makes sure the array class of the element type ("int[]") exists: shared in
// GlobalClassTable when the element is a shared type, otherwise in the run's
// unitClasses, owned by the run.
void BuildEnumerableMembers(const bpType& element, OrvekCompileContext& context);
// Whether a resolved type names only classes that every run shares.
bool IsSharedType(const bpType& type);
// What the runtime adds to an array class each time its type is resolved
// (the enumerator factory, once the enumerator interface is registered).
using TArrayMembersHook = void (*)(ClassDef* arrayClass, OrvekCompileContext& context);
void SetArrayMembersHook(TArrayMembersHook hook);
