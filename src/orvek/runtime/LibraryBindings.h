#pragma once
// The binding rows of the library classes: files, folders and native
// libraries, regular expressions and JSON, pictures, programs, buffers and
// render targets, the physics handles and the action-part configuration.
#include "orvek/semantic/Types.h"

class ClassDef;

namespace orvekrt {

struct BuiltinTypeDescriptor;

// Gives the descriptors of those classes their rows; others are left alone.
void AttachLibraryNatives(BuiltinTypeDescriptor& descriptor);

// Adds the members these bindings give to classes whose rows come from
// elsewhere (Graphics, mat4, Movie, Shader, MouseEvent, ObjectBehaviour,
// b2World's static Instance); called before the registered classes are
// checked.
void RegisterLibraryMembers();

// A registered system class by name, or null.
ClassDef* SystemClassNamed(const char* name);

}  // namespace orvekrt
