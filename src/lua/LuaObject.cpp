#include "lua/LuaObject.h"

#include <string>

#include "base/Format.h"
#include "base/Utf8.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/QulObjRef.h"
#include "lua/LuaHost.h"
#include "lua/ObjectPath.h"

namespace {

int QulObjectToString(lua_State* L) {
    TQulObjectUserdata* block = CheckQulObjectArg(L, 1, false);
    TQuillmoranObject* object = block->object;
    if (!object || object->IsEmpty()) {
        lua_pushstring(L, "---Empty---");
        return 1;
    }
    std::string text = object->GetNameField().CStr();
    text += " " + FormatObjectKeyUTF8(object->GetObjectKey());
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int QulObjectEquals(lua_State* L) {
    TQulObjectUserdata* a = CheckQulObjectArg(L, 1, false);
    TQulObjectUserdata* b = CheckQulObjectArg(L, 2, false);
    bool equal = a->object && b->object && a->object->GetObjectKey() == b->object->GetObjectKey();
    lua_pushboolean(L, equal);
    return 1;
}

int QulObjectCollect(lua_State* L) {
    TQulObjectUserdata* block = CheckQulObjectArg(L, 1, false);
    TQuillmoranObject* object = block->object;
    if (!object)
        return 0;
    block->object = nullptr;
    // When the registry still holds this very userdata under the object's
    // handle, the state is closing: the handle names a slot of a state that
    // is going away and must not be used by a later state.
    int32_t handle = object->GetLuaHandle();
    if (handle != 0) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, handle);
        if (lua_rawequal(L, -1, 1))
            object->SetLuaHandle(0);
        lua_pop(L, 1);
    }
    object->ReleaseReference();
    return 0;
}

}  // namespace

void RegisterQulObjectType(lua_State* L) {
    lua_newtable(L);  // the method table that getmetatable answers
    int methods = lua_gettop(L);
    luaL_newmetatable(L, kQulObjectTypeName);
    lua_pushvalue(L, methods);
    lua_setfield(L, -2, "__metatable");
    lua_pushcfunction(L, QulObjectToString);
    lua_setfield(L, -2, "__tostring");
    lua_pushcfunction(L, QulObjectCollect);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, QulObjectEquals);
    lua_setfield(L, -2, "__eq");
    lua_pop(L, 2);
}

void PushQulObject(lua_State* L, TQuillmoranObject* object) {
    TQulObjRef nullObject;
    if (!object) {
        if (TQuillmoran* ds = TLuaHost::GetDataSet())
            nullObject = ds->GetNullObject();
        object = nullObject.Get();
        if (!object) {
            lua_pushnil(L);
            return;
        }
    }
    int32_t handle = object->GetLuaHandle();
    if (handle != 0) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, handle);
        return;
    }
    auto* block = static_cast<TQulObjectUserdata*>(lua_newuserdatauv(L, sizeof(TQulObjectUserdata), 1));
    block->object = object->AddReference();
    luaL_setmetatable(L, kQulObjectTypeName);
    handle = luaL_ref(L, LUA_REGISTRYINDEX);
    object->SetLuaHandle(handle);
    lua_rawgeti(L, LUA_REGISTRYINDEX, handle);
}

void PushQulObjectRef(lua_State* L, const TQulObjRef& ref) { PushQulObject(L, ref.Get()); }

TQulObjectUserdata* CheckQulObjectArg(lua_State* L, int index, bool remove) {
    auto* block = static_cast<TQulObjectUserdata*>(luaL_checkudata(L, index, kQulObjectTypeName));
    if (remove)
        lua_remove(L, index);
    return block;
}

bool GetQulObjectArg(TQulObjRef& out, int index) {
    lua_State* L = TLuaHost::GetState();
    if (!L)
        return false;
    TQulObjectUserdata* block = CheckQulObjectArg(L, index, false);
    out.AssignPointer(block->object);
    return true;
}

void* LuaToUserdata(lua_State* L, int index) { return lua_touserdata(L, index); }

void ReleaseObjectScriptRef(const TLinkKey& key, int32_t reference) {
    lua_State* L = TLuaHost::GetState();
    if (!L || !TLuaHost::IsMainThread())
        return;
    luaL_unref(L, LUA_REGISTRYINDEX, reference);
    InvalidateObjectCache(key, -1);
}

void InvalidateObjectCache(const TLinkKey& key, int32_t fieldId) {}
