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

// The stored-code text (without the "#") of a binary unit: base64 of its u32
// size and its zlib stream at the default level. False, logged, when
// compressing fails; text is then left as it was.
bool PackStoredUnit(const std::string& unit, std::string& text);

// The one-call compression PackStoredUnit uses (zlib's compress, whose result
// codes it answers). Tests put a failing one in; null restores zlib's. Answers
// the previous one.
using TStoredCodeCompressor = int (*)(unsigned char* dest, unsigned long* destLength, const unsigned char* source,
                                      unsigned long sourceLength);
TStoredCodeCompressor SetStoredCodeCompressor(TStoredCodeCompressor compressor);

}  // namespace orvekrt
