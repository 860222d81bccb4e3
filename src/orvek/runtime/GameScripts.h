#pragma once
// The game's Orvek code, brought to life in one batch when the game loads:
// the code the editor stored, already compiled, in the block containers
// (classes, enums, extensions, event functions and the bodies of action
// parts), and the game's own source text. Stored action-part bodies become
// the static methods "__ap<part id>" of the class "__ActionPartsOQ"; event
// functions become virtual methods of the behaviour class they take first,
// each with a static "Raise<name>" that calls it on every behaviour.
#include <cstdint>
#include <string>

#include "data/model/QulObjRef.h"

class FunctionDef;

namespace orvekrt {

// Compiles the stored code of the objects (field BlockContainerCode, "#" and
// base64; other texts carry none) and the source (UTF-8, may be empty). A
// stored text that does not decode is logged as "decompressing code failed"
// and skipped; a source with a syntax error contributes nothing while the
// stored code still runs; semantic errors are logged one per line and then
// nothing is generated. Results show in the log and in the game class
// registry.
// scripts tells where each of the game's scripts lies in the source, so that
// an error is placed in its script too.
struct TSourceScript {
    int32_t firstLine = 1;  // the source's line that is the script's line 1
    std::wstring name;
};
void CompileGameScripts(const TObjectList& objects, const std::string& source,
                        const std::vector<TSourceScript>& scripts = {});
// Frees what the batch made (the classes of the game registry included).
void ShutdownGameScripts();

// The game's Orvek source: the texts of its scripts (GameScriptLinks) of
// type kScriptTypeOrvek in list order, each "<br/>" read as a line break.
inline constexpr int32_t kScriptTypeOrvek = 2;
// With scripts, each script's place in it is appended there.
std::string GameOrvekSource(const TQulObjRef& game, std::vector<TSourceScript>* scripts = nullptr);
// Every block container of the data set, in table order.
TObjectList GameCodeObjects(const TQulObjRef& game);

// The compiled method of an action part, null when there is none or it has
// no code.
FunctionDef* ActionPartFunction(int32_t partId);

// Stored code (with its "#") holding the statements as the body of one
// action part; empty, with the reason, when they do not parse. Built-in type
// names (int, float ...) are stored as such only once the built-in types are
// registered, as they are where the editor stores code.
std::string StoreActionPartCode(const std::string& statements, std::string* error = nullptr);

}  // namespace orvekrt
