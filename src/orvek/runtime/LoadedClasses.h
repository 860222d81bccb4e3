#pragma once
// The units compiled into the running program that no one else keeps (a
// source text compiled at once by a developer tool): the runtime holds their
// definitions and tokens until its teardown, which runs each class's static
// finaliser and then deletes them.
#include <cstddef>

struct CompileResult;

namespace orvekrt {

// Takes the unit's definitions and tokens over; the result is left empty.
void AdoptLoadedUnit(CompileResult& unit);
size_t LoadedClassCount();
// Finalises and deletes every adopted unit (ShutdownBuiltinTypes calls it).
void UnloadLoadedClasses();

}  // namespace orvekrt
