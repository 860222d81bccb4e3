#pragma once
// Data objects named in text, as scripts, commands, action parts, saved
// handler registries and the debugger write them:
//   object id pair   "(4,12)": table id and object id; "(-1,n)" is the game
//                    object, "(-1,-1)" no object
//   object path      Scenes[Room].SceneObjects[Door]: "Game" or a table's
//                    plural name with an object name in brackets, then
//                    fields by name: a link field is followed, a link-list
//                    field takes the object name of its first object so
//                    named in brackets. A field name may start with "Q"
//                    (QSceneObjects), may leave out the singular table name
//                    of the current object (Objects[Door].Name is
//                    ObjectName), and "T" plus digits is the field id.
// Object names match exactly, byte by byte; a number in brackets is a name.
#include <cstdint>
#include <string>

#include "data/model/LinkKey.h"

class TQuillmoran;
class TQuillmoranObject;
class TQulObjRef;

// The data set every function here resolves in. Without one the Lua host's
// data set is used.
void SetPathDataSet(TQuillmoran* dataSet);

// Resolves either notation. On failure (logged) the result is emptied; the
// pair (-1,-1) succeeds and leaves the result as it was.
bool ParseObjectIdPair(const std::wstring& text, TQulObjRef& result, bool logWarnings);
// Resolves an object path; on failure result holds the last object reached.
bool ResolveObjectPath(const std::wstring& text, TQulObjRef& result, bool logWarnings);
// Follows the field parts of text (".Field[Name].Other...") from the object
// ref holds; on failure ref holds the last object reached.
bool ResolvePathFields(const std::wstring& text, TQulObjRef& ref, bool logWarnings);

// "(table id,object id)". Each family writes into a ring of eight texts, so
// a result stays valid until eight more of the same family were made.
const std::wstring& FormatObjectKey(const TLinkKey& key);
// The reference's key, or (-2,-2) for a standalone object.
const std::wstring& FormatObjectRefKey(const TQulObjRef& ref);
const std::wstring& FormatObjectPointerKey(const TQuillmoranObject* object);
const std::string& FormatObjectKeyUTF8(const TLinkKey& key);
