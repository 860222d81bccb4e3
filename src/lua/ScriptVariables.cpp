#include "lua/ScriptVariables.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/Format.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/QulObjRef.h"
#include "lua/LuaHost.h"
#include "lua/LuaObject.h"
#include "lua/LuaValues.h"
#include "lua/ObjectPath.h"

namespace {

constexpr int32_t kTableScriptVariables = 34;
constexpr int32_t kFieldKeyType = 694;
constexpr int32_t kFieldValueType = 695;
constexpr int32_t kFieldValue = 696;
constexpr int32_t kFieldIsGlobalVar = 697;
constexpr int32_t kFieldItems = 698;

// Lua type codes as the savegame stores them.
constexpr int32_t kSavedBoolean = 1;
constexpr int32_t kSavedNumber = 3;
constexpr int32_t kSavedString = 4;
constexpr int32_t kSavedTable = 5;
constexpr int32_t kSavedFunction = 6;
constexpr int32_t kSavedObject = 7;

// The globals table is level 1; tables down to this level are saved.
constexpr int kMaxTableLevel = 10;

bool LogWarnings() { return LogLevel.load(std::memory_order_relaxed) > 0; }

uint64_t KeyOf(const TLinkKey& key) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(key.tableId)) << 32) | static_cast<uint32_t>(key.id);
}

// ---------------------------------------------------------------- saving

struct TSaveWalk {
    TQuillmoran* dataSet = nullptr;
    // Tables already saved, with the object that holds the first of them.
    std::unordered_map<const void*, TLinkKey> savedTables;
    // Functions of the running scripts by their global names: a global
    // function, or a function field of a global table ("Doors.open"), each
    // with the pass that found it (the lower the better a name).
    std::unordered_map<const void*, std::vector<std::pair<int, std::string>>> functionNames;
    std::wstring global;  // the global the walk is below
};

// The name a function is saved under: where the scripts define it rather
// than where saved data keeps it, and never the place being saved itself,
// which a restore would look for in vain (the function shared as
// keep.door = Doors.open is found again as "Doors.open"). Among names of
// the same pass the first in byte order, so that a save does not depend on
// the order of the table walk. Null when the function has no name.
const std::string* SavedFunctionName(const TSaveWalk& walk, const void* function, const std::string& own) {
    const auto found = walk.functionNames.find(function);
    if (found == walk.functionNames.end()) return nullptr;
    const std::pair<int, std::string>* best = nullptr;
    for (const auto& candidate : found->second) {
        if (candidate.second == own && found->second.size() > 1) continue;
        if (!best || candidate < *best) best = &candidate;
    }
    return best ? &best->second : nullptr;
}

bool HasRawField(lua_State* L, int table, const char* name);

// Global functions are named first, then the functions of global tables,
// those of tables that save functions last: a function saved in such a
// table is best found again where the scripts define it.
void CollectFunctionNames(lua_State* L, TSaveWalk& walk) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    const int globals = lua_gettop(L);
    for (int pass = 0; pass < 3; ++pass) {
        lua_pushnil(L);
        while (lua_next(L, globals) != 0) {
            if (lua_type(L, -2) != LUA_TSTRING) {
                lua_pop(L, 1);
                continue;
            }
            const std::string name = lua_tostring(L, -2);
            // The start-up globals and library tables are the engine's, not
            // the scripts': a restore never takes a function from them.
            if (IsKnownGlobalName(UTF8ToWide(name.c_str()))) {
                lua_pop(L, 1);
                continue;
            }
            if (pass == 0 && lua_type(L, -1) == LUA_TFUNCTION) {
                walk.functionNames[lua_topointer(L, -1)].emplace_back(pass, name);
            } else if (pass > 0 && lua_type(L, -1) == LUA_TTABLE && lua_rawequal(L, -1, globals) == 0 &&
                       HasRawField(L, lua_gettop(L), "_savefunctions_") == (pass == 2)) {
                lua_pushnil(L);
                while (lua_next(L, -2) != 0) {
                    if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TFUNCTION)
                        walk.functionNames[lua_topointer(L, -1)].emplace_back(pass, name + "." + lua_tostring(L, -2));
                    lua_pop(L, 1);
                }
            }
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
}

bool HasRawField(lua_State* L, int table, const char* name) {
    lua_pushstring(L, name);
    const bool present = lua_rawget(L, table) != LUA_TNIL;
    lua_pop(L, 1);
    return present;
}

// The text of a number or string as Lua's own conversion gives it, without
// touching the value on the stack.
std::wstring ValueText(lua_State* L, int index) {
    lua_pushvalue(L, index);
    const char* text = lua_tostring(L, -1);
    std::wstring out = UTF8ToWide(text ? text : "");
    lua_pop(L, 1);
    return out;
}

// The bytes of a string as they are (not read as UTF-8: a script's string
// may hold any byte), up to a zero byte.
TCountedString BytesText(lua_State* L, int index) {
    size_t length = 0;
    const char* bytes = lua_tolstring(L, index, &length);
    TCountedString text;
    if (bytes) text.AssignRange(bytes, bytes + std::strlen(bytes));
    return text;
}

void SaveTable(lua_State* L, int table, const TQulObjRef& parent, int level, TSaveWalk& walk);

// Saves the entry whose key and value are on top of the stack.
void SaveEntry(lua_State* L, int table, const TQulObjRef& parent, int level, TSaveWalk& walk) {
    const bool topLevel = level == 1;
    const int keyType = lua_type(L, -2);
    std::wstring keyText;
    // A string key is kept byte for byte (up to a zero byte); keyText is
    // its readable form for the checks and the messages.
    TCountedString keyName;
    if (keyType == LUA_TSTRING) {
        keyText = UTF8ToWide(lua_tostring(L, -2));
        keyName = BytesText(L, -2);
    } else if (keyType == LUA_TNUMBER) {
        keyText = Format(L"%ld", static_cast<int32_t>(LuaNumberToInt32(lua_tonumber(L, -2))));
        keyName = TCountedString::FromWide(keyText);
    } else {
        return;
    }
    if (topLevel && IsKnownGlobalName(keyText)) return;

    const int valueType = lua_type(L, -1);
    int32_t savedType = -1;
    std::wstring valueText;
    std::string functionName;
    switch (valueType) {
    case LUA_TBOOLEAN:
        savedType = kSavedBoolean;
        valueText = lua_toboolean(L, -1) ? L"true" : L"false";
        break;
    case LUA_TNUMBER:
        savedType = kSavedNumber;
        valueText = ValueText(L, -1);
        break;
    case LUA_TSTRING: savedType = kSavedString; break;
    case LUA_TTABLE:
        if (HasRawField(L, lua_gettop(L), "_temporary_")) return;
        savedType = kSavedTable;
        break;
    case LUA_TFUNCTION: {
        if (topLevel || !HasRawField(L, table, "_savefunctions_")) return;
        const std::string own =
            level == 2 && keyType == LUA_TSTRING ? WideToUTF8(walk.global) + "." + lua_tostring(L, -2) : std::string();
        const std::string* name = SavedFunctionName(walk, lua_topointer(L, -1), own);
        if (!name) {
            if (LogWarnings())
                LogMessage(
                    1, L"The function '%s' in '%s' was not saved: savegames keep functions by their global name only.",
                    keyText.c_str(), walk.global.c_str());
            return;
        }
        savedType = kSavedFunction;
        valueText = UTF8ToWide(kSavedFunctionPrefix) + UTF8ToWide(name->c_str());
        break;
    }
    case LUA_TUSERDATA: {
        auto* block = static_cast<TQulObjectUserdata*>(luaL_testudata(L, -1, kQulObjectTypeName));
        if (!block) return;
        savedType = kSavedObject;
        const TLinkKey key = block->object ? block->object->GetObjectKey() : TLinkKey();
        valueText = Format(L"(%d,%d)", key.tableId, key.id);
        break;
    }
    default: return;
    }

    TQulObjRef saved;
    // A global is an object of its own, every other entry a child of its table's.
    walk.dataSet->CreateObject(saved, kTableScriptVariables, parent, parent.IsEmpty() ? -1 : kFieldItems, false);
    if (saved.IsEmpty()) return;
    saved.SetName(keyName);
    saved.SetInt(kFieldKeyType, keyType == LUA_TNUMBER ? kSavedNumber : kSavedString);
    saved.SetInt(kFieldValueType, savedType);
    saved.SetBool(kFieldIsGlobalVar, topLevel);
    if (topLevel) walk.global = keyText;

    if (savedType == kSavedString) {
        saved.SetCountedString(kFieldValue, BytesText(L, -1));
        return;
    }
    if (savedType != kSavedTable) {
        saved.SetString(kFieldValue, valueText);
        return;
    }
    const void* identity = lua_topointer(L, -1);
    auto earlier = walk.savedTables.find(identity);
    if (earlier != walk.savedTables.end()) {
        // The same table again: a reference to where it was saved.
        saved.SetString(kFieldValue, FormatObjectKey(earlier->second));
        return;
    }
    if (level + 1 > kMaxTableLevel) {
        if (LogWarnings())
            LogMessage(
                1,
                L"The whole lua table '%s' was not saved because there are more than 10 nested levels. Either fix "
                L"possible cyclic reference or use '_temporary_' field to avoid table being stored in savegames.",
                walk.global.c_str());
        return;
    }
    walk.savedTables.emplace(identity, saved.GetObjectKey());
    SaveTable(L, lua_gettop(L), saved, level + 1, walk);
}

void SaveTable(lua_State* L, int table, const TQulObjRef& parent, int level, TSaveWalk& walk) {
    luaL_checkstack(L, 4, "saving the script variables");
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        SaveEntry(L, table, parent, level, walk);
        lua_pop(L, 1);
    }
}

int SaveProtected(lua_State* L) {
    auto* walk = static_cast<TSaveWalk*>(lua_touserdata(L, 1));
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    CollectFunctionNames(L, *walk);
    SaveTable(L, lua_gettop(L), TQulObjRef(), 1, *walk);
    return 0;
}

// ---------------------------------------------------------------- restoring

struct TRestoreWalk {
    // The tables restored so far, by the object that saved them.
    std::unordered_map<uint64_t, int> tableSlots;
    std::unordered_set<uint64_t> visited;
    // The globals table and the tables of the start-up globals (the
    // libraries, the engine's own tables): a savegame never writes into them.
    std::unordered_set<const void*> engineTables;
    TQuillmoran* dataSet = nullptr;
};

// Whether a saved name ("global:name" or "global:table.name") is one the
// save can have written: a global of the scripts, not a start-up one.
bool IsScriptFunctionName(const std::string& text) {
    const std::string prefix = kSavedFunctionPrefix;
    if (text.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string name = text.substr(prefix.size());
    const size_t dot = name.find('.');
    const std::string global = name.substr(0, dot);
    if (global.empty() || (dot != std::string::npos && name.find('.', dot + 1) != std::string::npos)) return false;
    return !IsKnownGlobalName(UTF8ToWide(global.c_str()));
}

std::string RawText(const TQulObjRef& object, int32_t fieldId) { return object.GetRawString(fieldId).CStr(); }

// Pushes the saved key; false (nothing pushed) for a key of another type.
bool PushSavedKey(lua_State* L, const TQulObjRef& object) {
    const int32_t keyType = object.GetInt(kFieldKeyType);
    if (keyType == kSavedString) {
        lua_pushstring(L, object.GetName().CStr());
        return true;
    }
    if (keyType == kSavedNumber) {
        double number = 0.0;
        if (!object.GetName().ToDouble(&number)) return false;
        lua_pushnumber(L, number);
        return true;
    }
    return false;
}

// Pushes the function of the running scripts that a saved function names
// ("global:name" or "global:table.name"); false when there is none.
bool PushNamedFunction(lua_State* L, const std::string& text) {
    if (!IsScriptFunctionName(text)) return false;
    const std::string prefix = kSavedFunctionPrefix;
    const std::string name = text.substr(prefix.size());
    const size_t dot = name.find('.');
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(L, name.substr(0, dot).c_str());
    lua_rawget(L, -2);
    if (dot != std::string::npos && lua_type(L, -1) == LUA_TTABLE) {
        lua_pushstring(L, name.substr(dot + 1).c_str());
        lua_rawget(L, -2);
        lua_remove(L, -2);
    }
    lua_remove(L, -2);
    if (lua_type(L, -1) == LUA_TFUNCTION) return true;
    lua_pop(L, 1);
    return false;
}

void WriteList(lua_State* L, const TObjectList& list, int table, int level, TRestoreWalk& walk);

// Lua's own reading keeps an integer an integer ("3", not "3.0"); the texts
// Lua writes for the infinities and NaN, which it does not read back, are
// read here; text that is no number gives 0.
void PushSavedNumber(lua_State* L, const std::string& text) {
    if (lua_stringtonumber(L, text.c_str()) != 0) return;
    const bool negative = !text.empty() && text[0] == '-';
    const std::string bare = text.substr(negative || (!text.empty() && text[0] == '+') ? 1 : 0);
    if (bare == "inf")
        lua_pushnumber(L, negative ? -HUGE_VAL : HUGE_VAL);
    else if (bare == "nan")
        lua_pushnumber(L, negative ? -std::nan("") : std::nan(""));
    else
        lua_pushinteger(L, 0);
}

void LogRefused(const TQulObjRef& object) {
    if (LogWarnings())
        LogMessage(1,
                   L"The saved script variable '%s' was skipped: a savegame never replaces the engine's globals "
                   L"or functions.",
                   object.GetName().ToWide().c_str());
}

// savesFunctions: the saved table listed "_savefunctions_", the only place
// the save writes functions.
void WriteEntry(lua_State* L, const TQulObjRef& object, int table, int level, bool savesFunctions, TRestoreWalk& walk) {
    const uint64_t self = KeyOf(object.GetObjectKey());
    if (!walk.visited.insert(self).second) return;  // an item list that leads back into itself
    const int32_t valueType = object.GetInt(kFieldValueType);
    if (level == 1 && (valueType == kSavedFunction || IsKnownGlobalName(object.GetName().ToWide()))) {
        LogRefused(object);
        return;
    }
    const std::string text = RawText(object, kFieldValue);
    const int base = lua_gettop(L);
    if (!PushSavedKey(L, object)) return;
    const int key = lua_gettop(L);

    if (valueType == kSavedTable) {
        if (!text.empty()) {
            // A table saved before: the same table again.
            TQulObjRef first;
            ParseObjectIdPair(UTF8ToWide(text.c_str()), first, false);
            auto slot = first.IsEmpty() ? walk.tableSlots.end() : walk.tableSlots.find(KeyOf(first.GetObjectKey()));
            if (slot == walk.tableSlots.end()) {
                if (LogWarnings())
                    LogMessage(1,
                               L"The saved script variable '%s' refers to a table that the savegame does not hold; it "
                               L"is skipped.",
                               object.GetName().ToWide().c_str());
            } else {
                lua_pushvalue(L, slot->second);
                lua_rawset(L, table);
            }
            lua_settop(L, base);
            return;
        }
        // The saving cut the walk at the tenth level, leaving the eleventh empty.
        if (level + 1 > kMaxTableLevel + 1) {
            if (LogWarnings())
                LogMessage(1, L"The saved script variable '%s' is nested too deeply; it is skipped.",
                           object.GetName().ToWide().c_str());
            lua_settop(L, base);
            return;
        }
        lua_pushvalue(L, key);
        lua_gettable(L, table);
        bool made = false;
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            made = true;
        }
        if (lua_type(L, -1) == LUA_TTABLE && walk.engineTables.count(lua_topointer(L, -1)) != 0) {
            LogRefused(object);
            lua_settop(L, base);
            return;
        }
        if (lua_type(L, -1) == LUA_TTABLE) {
            const int slot = lua_gettop(L);
            walk.tableSlots[self] = slot;
            TObjectList items;
            object.GetLinkList(kFieldItems, 0, items);
            WriteList(L, items, slot, level + 1, walk);
            if (made) {
                lua_pushvalue(L, key);
                lua_pushvalue(L, slot);
                lua_settable(L, table);
            }
            // The key and the table stay on the stack: later entries may
            // refer to the table by its slot.
            return;
        }
        lua_settop(L, base);
        return;
    }

    switch (valueType) {
    case kSavedBoolean: lua_pushboolean(L, text == "true"); break;
    case kSavedNumber: PushSavedNumber(L, text); break;
    case kSavedString: lua_pushstring(L, text.c_str()); break;
    case kSavedFunction:
        if (!savesFunctions && IsScriptFunctionName(text)) {
            LogRefused(object);
            lua_settop(L, base);
            return;
        }
        if (!savesFunctions || !PushNamedFunction(L, text)) {
            if (LogWarnings())
                LogMessage(1,
                           L"The saved function '%s' was skipped: functions are restored only by their name in the "
                           L"running scripts, never loaded as code.",
                           object.GetName().ToWide().c_str());
            lua_settop(L, base);
            return;
        }
        break;
    case kSavedObject: {
        TQulObjRef target;
        if (!ParseObjectIdPair(UTF8ToWide(text.c_str()), target, false)) target.Reset();
        PushQulObjectRef(L, target);
        break;
    }
    default: lua_settop(L, base); return;
    }
    lua_rawset(L, table);
    lua_settop(L, base);
}

void WriteList(lua_State* L, const TObjectList& list, int table, int level, TRestoreWalk& walk) {
    bool savesFunctions = false;
    if (level > 1)
        for (const TQulObjRef& object : list)
            if (!object.IsEmpty() && object.GetInt(kFieldKeyType) == kSavedString &&
                std::strcmp(object.GetName().CStr(), "_savefunctions_") == 0)
                savesFunctions = true;
    for (const TQulObjRef& object : list) {
        luaL_checkstack(L, 8, "restoring the script variables");
        if (!object.IsEmpty()) WriteEntry(L, object, table, level, savesFunctions, walk);
    }
}

void CollectEngineTables(lua_State* L, TRestoreWalk& walk) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    const int globals = lua_gettop(L);
    walk.engineTables.insert(lua_topointer(L, globals));
    lua_pushnil(L);
    while (lua_next(L, globals) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TTABLE &&
            IsKnownGlobalName(UTF8ToWide(lua_tostring(L, -2))))
            walk.engineTables.insert(lua_topointer(L, -1));
        lua_pop(L, 1);
    }
    lua_settop(L, globals - 1);
}

struct TRestoreCall {
    TObjectList* globals;
    TRestoreWalk* walk;
};

int RestoreProtected(lua_State* L) {
    auto* call = static_cast<TRestoreCall*>(lua_touserdata(L, 1));
    CollectEngineTables(L, *call->walk);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    WriteList(L, *call->globals, lua_gettop(L), 1, *call->walk);
    return 0;
}

void LogFailure(lua_State* L, const wchar_t* what) {
    if (LogLevel.load(std::memory_order_relaxed) >= 0) {
        const char* message = lua_tostring(L, -1);
        LogMessage(0, L"%s: %s", what, UTF8ToWide(message ? message : "").c_str());
    }
}

}  // namespace

void TLuaHost::SaveLuaState(TQuillmoran* dataSet) {
    lua_State* L = GetState();
    if (!L || !dataSet) return;
    TSaveWalk walk;
    walk.dataSet = dataSet;
    const int base = lua_gettop(L);
    lua_pushcfunction(L, SaveProtected);
    lua_pushlightuserdata(L, &walk);
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) LogFailure(L, L"The script variables could not be saved");
    lua_settop(L, base);
}

void SaveScriptVariables() {
    lua_State* L = TLuaHost::GetState();
    TQuillmoran* dataSet = TLuaHost::GetDataSet();
    if (!L || !dataSet) return;
    // Variables of an earlier savegame would come back twice.
    dataSet->ResetTable(kTableScriptVariables);
    lua_settop(L, 0);
    TLuaHost::SaveLuaState(dataSet);
    lua_settop(L, 0);
}

void RestoreScriptVariables() {
    lua_State* L = TLuaHost::GetState();
    TQuillmoran* dataSet = TLuaHost::GetDataSet();
    if (!L || !dataSet) return;
    TObjectList all;
    dataSet->GetTableObjects(kTableScriptVariables, all, false);
    TObjectList globals;
    for (const TQulObjRef& object : all)
        if (object.GetBool(kFieldIsGlobalVar)) globals.push_back(object);
    if (globals.empty()) return;
    TRestoreWalk walk;
    walk.dataSet = dataSet;
    TRestoreCall call{&globals, &walk};
    lua_settop(L, 0);
    lua_pushcfunction(L, RestoreProtected);
    lua_pushlightuserdata(L, &call);
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) LogFailure(L, L"The script variables could not be restored");
    lua_settop(L, 0);
}
