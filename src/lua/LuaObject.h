#pragma once
// The Lua handle of a data object: a full userdata of the type
// "Quillmoran.TQuillmoranObject" holding one counted reference of its object.
// Each object gets one userdata for its whole life (kept under a registry
// reference that the object stores), so pushing an object twice yields the
// same Lua value. A null object pointer pushes the data set's null object.
//
// Scripts read and write fields by name (obj.Position, obj.QObjectPosition,
// obj.Objects on a scene meaning SceneObjects) and call the object methods
// with the colon syntax (obj:getInt(QObjectVisible), obj:setValue(...)).
#include <cstdint>
#include <functional>
#include <string>

#include <lua.hpp>

#include "data/model/LinkKey.h"

class TQuillmoranObject;
class TQulObjRef;

inline constexpr const char* kQulObjectTypeName = "Quillmoran.TQuillmoranObject";
inline constexpr const char* kQulTableTypeName = "Quillmoran.TQuillmoranTable";

// The userdata block.
struct TQulObjectUserdata {
    TQuillmoranObject* object;
};

// Makes the metatable of a script type with luaL_newmetatable and leaves it
// on top of the stack. Its "__metatable" (what getmetatable answers) is a
// method table whose "__call" field holds construct, and whose own
// metatable has a field "new" naming itself.
void NewScriptTypeMetatable(lua_State* L, const char* typeName, lua_CFunction construct);

// Builds the metatable, its method table and the method map, then the table
// type (RegisterQulTableType); leaves the stack as it found it.
void RegisterQulObjectType(lua_State* L);

void PushQulObject(lua_State* L, TQuillmoranObject* object);
void PushQulObjectRef(lua_State* L, const TQulObjRef& ref);
// luaL_checkudata for the object type (Lua's argument error on a wrong
// value); with remove, the slot is then taken off the stack.
TQulObjectUserdata* CheckQulObjectArg(lua_State* L, int index, bool remove);
// The same check on the host's state; the slot's object goes into out.
bool GetQulObjectArg(TQulObjRef& out, int index);
void* LuaToUserdata(lua_State* L, int index);

// Called when an object whose script reference is not 0 is deleted or
// destroyed: drops the registry reference so the userdata can be collected.
// Does nothing without a Lua state, or off the main thread.
void ReleaseObjectScriptRef(const TLinkKey& key, int32_t reference);
// Drops the link tables cached for an object's link-list field (field -1:
// all of the object's; key {-1, -1}: every object's). The data model calls
// it whenever a link list changes.
void InvalidateObjectCache(const TLinkKey& key, int32_t fieldId);

// The field id that a key names on the object, or -1: a leading "Q" before an
// upper-case letter is dropped; the table's singular name plus the key is
// tried first (Objects on a scene is SceneObjects), then the key alone; the
// active texts, actions and animations also take the keys of their texts,
// actions and animations.
int32_t FindFieldIdByName(const TQuillmoranObject* object, const char* key);

// Pushes a field's value in its Lua form (see docs/lua-host.md); answers the
// number of values pushed (0 for a type without a Lua form).
int PushFieldValue(lua_State* L, TQuillmoranObject* object, int32_t fieldId);

// The object tween method `to`, supplied by the script commands. Without one
// the method raises a Lua error.
void SetObjectTweenMethod(lua_CFunction method);

// The sound manager's side of the audio-bus methods `start` and `stop`:
// start true plays the bus with a fade-in, false fades it out. Without a
// handler the methods raise a Lua error.
using TAudioBusHandler = std::function<void(const TQulObjRef& bus, int32_t curve, int32_t milliseconds, bool start)>;
void SetAudioBusHandler(TAudioBusHandler handler);

// The data-table globals (Scenes, Objects, ...; one per table, indexed by
// position or object name) and the link tables that getLinks answers. Called
// by RegisterQulObjectType.
void RegisterQulTableType(lua_State* L);
// getLinks: the link table of an object's link-list field, cached until the
// field changes. Pushes one value.
void PushLinkTable(lua_State* L, TQuillmoranObject* object, int32_t fieldId);

// The script-made objects: the methods create, duplicate and remove. Every
// object they make is temporary (never saved).
int QulObjectCreate(lua_State* L);
int QulObjectDuplicate(lua_State* L);
int QulObjectRemove(lua_State* L);
// Copies the object with every descendant (links among the copies remapped)
// under the parent's field (none: beside the source), names the copy and
// pushes it on the host's state; every copy is temporary.
bool DuplicateObjectTree(const TQulObjRef& source, const std::wstring& name, TQulObjRef& result,
                         const TQulObjRef& parent, int32_t parentField);
// Deletes the object and its descendants, the deepest first.
void DeleteObjectTree(const TQulObjRef& object);
