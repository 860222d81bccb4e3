#pragma once
// The Lua handle of a data object: a full userdata of the type
// "Quillmoran.TQuillmoranObject" holding one counted reference of its object.
// Each object gets one userdata for its whole life (kept under a registry
// reference that the object stores), so pushing an object twice yields the
// same Lua value. A null object pointer pushes the data set's null object.
//
// This is the core that moves objects across the border; reading fields by
// name and the object methods build on it.
#include <cstdint>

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

// Builds the metatable (with __tostring, __eq and __gc) and leaves the stack
// as it found it.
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
// Drops what the script layer caches for an object (field -1: the object's
// whole entry; key {-1, -1}: everything). Nothing is cached yet.
void InvalidateObjectCache(const TLinkKey& key, int32_t fieldId);
