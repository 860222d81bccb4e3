#pragma once
// Writes the definitions of one compiled source back as the text of stored
// code (without the "#" that the stored-code reader expects before it).
#include <string>

struct CompileResult;

namespace orvekrt {

// Base64 of the u32 size of the unit and its zlib stream. The unit holds the
// extensions, then the classes, in list order; classes the compiler made for
// closures ("ScopeNode") and coroutine functions ("oqStateMachine") are left
// out, and so are enumerations. Empty when a list is too long to be stored.
std::string ExportCompiledUnit(const CompileResult& result);

}  // namespace orvekrt
