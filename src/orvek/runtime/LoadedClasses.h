#pragma once
// The classes compiled into the running program outside a unit that someone
// keeps (a source text compiled at once by a developer tool): the runtime
// keeps them until its teardown, which runs each class's static finaliser
// and then deletes them.
#include <cstddef>
#include <vector>

class ClassDef;

namespace orvekrt {

void AdoptLoadedClasses(const std::vector<ClassDef*>& classes);
size_t LoadedClassCount();
// Finalises and deletes every adopted class (ShutdownBuiltinTypes calls it).
void UnloadLoadedClasses();

}  // namespace orvekrt
