#pragma once
// Instances of generic methods, made when a member access reaches one.
class ClassDef;
class FunctionDef;
class IndexNode;
class OrvekCompileContext;
class bpType;

// The instance of the generic method for the access (type arguments written,
// taken from the object's type or inferred from the innermost call's
// arguments; any left over are "object"), made and checked on first use and
// found again by its name afterwards. Null after "wrong number of template
// arguments".
FunctionDef* GenericMethodInstance(IndexNode& access, FunctionDef* method, const bpType& objectType, ClassDef* cls,
                                   OrvekCompileContext& context);
