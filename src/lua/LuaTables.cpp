// The data-table globals and the link tables of getLinks. Both are plain Lua
// tables with the metatable "Quillmoran.TQuillmoranTable": a data-table
// global holds only its "tableId" and finds the table's objects by position
// (in id order) or by name; a link table holds the objects of one link-list
// field at 1..n and finds them by name through a name map.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "base/Utf8.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/QulObjRef.h"
#include "data/model/Table.h"
#include "lua/LuaHost.h"
#include "lua/LuaObject.h"
#include "lua/ScriptValue.h"

namespace {

// Tables 0 to 43 each get a global named by the table's plural name.
constexpr int32_t kTableGlobalCount = 44;

uint64_t KeyOf(const TLinkKey& key) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(key.tableId)) << 32) | static_cast<uint32_t>(key.id);
}

struct TCachedLinkTable {
    int32_t fieldId;
    int32_t reference;
};

// The link tables made so far, by object and field; each lives in the
// registry under its reference until its field changes.
std::unordered_map<uint64_t, std::vector<TCachedLinkTable>> gLinkTableCache;

// The name map of each cached link table, by the table's address: the
// position of the first object of each name. A table stays in the registry
// while its map exists, so no other table can have its address meanwhile.
using TNameMap = std::unordered_map<std::string, lua_Integer>;
std::unordered_map<const void*, TNameMap> gLinkTableNames;

// The state whose registry holds the references above; a new state starts
// with an empty cache.
lua_State* gCacheState = nullptr;

void ForgetCache(lua_State* L) {
    if (gCacheState != L) {
        gLinkTableCache.clear();
        gLinkTableNames.clear();
        gCacheState = L;
    }
}

// Drops one cached link table: its registry reference and its name map.
void ReleaseLinkTable(lua_State* L, int32_t reference) {
    if (!L) return;
    lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
    gLinkTableNames.erase(lua_topointer(L, -1));
    lua_pop(L, 1);
    luaL_unref(L, LUA_REGISTRYINDEX, reference);
}

bool LogErrors() { return LogLevel.load(std::memory_order_relaxed) >= 0; }

int QulTableIndex(lua_State* L) {
    const int keyType = lua_type(L, 2);
    if (keyType != LUA_TNUMBER && keyType != LUA_TSTRING) return 0;
    lua_pushstring(L, "tableId");
    if (lua_rawget(L, 1) != LUA_TNIL) {
        const int32_t tableId = static_cast<int32_t>(lua_tointeger(L, -1));
        lua_pop(L, 1);
        TQuillmoran* dataSet = TLuaHost::GetDataSet();
        TTable* table = nullptr;
        if (!dataSet || !dataSet->GetTableByIndex(tableId, table) || !table) return 0;
        if (keyType == LUA_TNUMBER) {
            const lua_Integer position = lua_tointeger(L, 2);
            if (position < 1 || position > table->GetObjectCount()) {
                if (LogErrors()) LogMessage(0, L"Index out of bounds %d", static_cast<int32_t>(position));
                return 0;
            }
            TQuillmoranObject* object = nullptr;
            table->GetObjectAt(object, static_cast<int32_t>(position - 1));
            PushQulObject(L, object);
            return 1;
        }
        const char* key = lua_tostring(L, 2);
        if (std::string_view(key) == "__len") {
            TObjectList objects;
            table->GetObjects(objects, true);
            lua_pushinteger(L, static_cast<lua_Integer>(objects.size()));
            return 1;
        }
        TQulObjRef found;
        if (!table->FindObjectByName(UTF8ToWide(key), found)) found.Reset();
        PushQulObjectRef(L, found);
        return 1;
    }
    lua_pop(L, 1);
    // A link table: positions that exist never reach here.
    if (keyType == LUA_TNUMBER) return 0;
    const char* key = lua_tostring(L, 2);
    auto names = gLinkTableNames.find(lua_topointer(L, 1));
    if (names != gLinkTableNames.end()) {
        auto position = names->second.find(key);
        if (position != names->second.end()) {
            lua_rawgeti(L, 1, position->second);
            return 1;
        }
    }
    lua_pushnil(L);
    while (lua_next(L, 1) != 0) {
        TQulObjectUserdata* block = CheckQulObjectArg(L, -1, false);
        if (block->object && block->object->GetNameField().EqualsCString(key)) return 1;
        lua_pop(L, 1);
    }
    return 0;
}

int QulTableConstruct(lua_State* L) {
    lua_remove(L, 1);
    lua_newtable(L);
    luaL_setmetatable(L, kQulTableTypeName);
    return 1;
}

}  // namespace

void RegisterQulTableType(lua_State* L) {
    // A new state: the references of an earlier one mean nothing here.
    gLinkTableCache.clear();
    gLinkTableNames.clear();
    gCacheState = L;
    NewScriptTypeMetatable(L, kQulTableTypeName, QulTableConstruct);
    lua_pushcfunction(L, QulTableIndex);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);

    TQuillmoran* dataSet = TLuaHost::GetDataSet();
    for (int32_t tableId = 0; dataSet && tableId < kTableGlobalCount; ++tableId) {
        const std::string& name = dataSet->GetTablePluralName(tableId, false);
        if (name.empty()) continue;
        lua_createtable(L, 0, 1);
        lua_pushinteger(L, tableId);
        lua_setfield(L, -2, "tableId");
        luaL_setmetatable(L, kQulTableTypeName);
        lua_setglobal(L, name.c_str());
    }
}

void PushLinkTable(lua_State* L, TQuillmoranObject* object, int32_t fieldId) {
    ForgetCache(L);
    const uint64_t key = KeyOf(object->GetObjectKey());
    auto cached = gLinkTableCache.find(key);
    if (cached != gLinkTableCache.end())
        for (const TCachedLinkTable& entry : cached->second)
            if (entry.fieldId == fieldId) {
                lua_rawgeti(L, LUA_REGISTRYINDEX, entry.reference);
                return;
            }
    TObjectList objects;
    object->GetLinkList(fieldId, 0, objects);
    PushObjectList(L, objects);
    const int32_t reference = luaL_ref(L, LUA_REGISTRYINDEX);
    gLinkTableCache[key].push_back({fieldId, reference});
    lua_rawgeti(L, LUA_REGISTRYINDEX, reference);

    // From the last position down, so that the first object of a name wins.
    TNameMap names;
    for (size_t i = objects.size(); i > 0; --i) names[objects[i - 1].GetName().CStr()] = static_cast<lua_Integer>(i);
    gLinkTableNames[lua_topointer(L, -1)] = std::move(names);
}

void InvalidateObjectCache(const TLinkKey& key, int32_t fieldId) {
    lua_State* L = TLuaHost::GetState();
    ForgetCache(L);
    if (key.id == -1 && key.tableId == -1) {
        for (auto& [object, entries] : gLinkTableCache)
            for (const TCachedLinkTable& entry : entries) ReleaseLinkTable(L, entry.reference);
        gLinkTableCache.clear();
        return;
    }
    auto cached = gLinkTableCache.find(KeyOf(key));
    if (cached == gLinkTableCache.end()) return;
    std::vector<TCachedLinkTable>& entries = cached->second;
    if (fieldId == -1) {
        for (const TCachedLinkTable& entry : entries) ReleaseLinkTable(L, entry.reference);
        gLinkTableCache.erase(cached);
        return;
    }
    for (auto entry = entries.begin(); entry != entries.end(); ++entry)
        if (entry->fieldId == fieldId) {
            ReleaseLinkTable(L, entry->reference);
            entries.erase(entry);
            break;
        }
    if (entries.empty()) gLinkTableCache.erase(cached);
}
