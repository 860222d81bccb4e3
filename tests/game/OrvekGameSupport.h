#pragma once
// What the demo's Orvek tests ask of the Orvek runtime, kept apart from its
// headers: their names clash with the data model's.
#include <cstdint>
#include <string>

namespace orvekgametest {

// Calls the static method of a class of the game's compiled code with up to
// two words under a recovery point and answers its int; -999 (with a test
// failure) when there is no such compiled method.
int32_t CallStatic(const char* className, const char* method, uint64_t first = 0, uint64_t second = 0);

// Stored code (with its "#") holding the static methods of the class text's
// one class as top-level functions: the form of event functions.
std::string StoredFunctions(const std::string& classText);

// How many runtime errors compiled code has raised in this process.
uint64_t RuntimeErrors();

}  // namespace orvekgametest
