// The global tables `steam` and `galaxy`: a store's input and language
// queries for scripts. Without the store's library, or the interface a
// function needs, a function gives nothing (false where stated).
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/control/GameControl.h"
#include "lua/LuaStoreTables.h"
#include "store/GameClientSDK.h"

#include <lua.hpp>

namespace {

using namespace steamapi;

// Asked anew for each query and not kept, so the answer follows the game control's present state;
// null when any link in the chain is absent.
TSteamSDK* Steam() {
    TGameControl* control = GetGameControl();
    TGameClientSDK* clients = control ? control->GetGameClientSDK() : nullptr;
    return clients ? clients->GetSteam() : nullptr;
}

ISteamInput* Input() {
    TSteamSDK* steam = Steam();
    return steam ? steam->GetInput() : nullptr;
}

// Handles go to Lua as decimal text because Lua integers are signed and its floats are exact only
// up to 2^53. The largest 64-bit value has 20 digits, which fits the 24 bytes with its terminator.
void PushHandle(lua_State* L, uint64_t handle) {
    char text[24];
    std::snprintf(text, sizeof(text), "%" PRIu64, handle);
    lua_pushstring(L, text);
}

// The way back from PushHandle. "12" is read as 0*10+1 = 1, then 1*10+2 = 12; a single character
// that is no digit makes the whole handle 0. Lua numbers are accepted too, since luaL_checkstring
// turns them into text.
uint64_t CheckHandle(lua_State* L, int index) {
    const char* text = luaL_checkstring(L, index);
    uint64_t value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return 0;
        value = value * 10 + static_cast<uint64_t>(*p - '0');  // wraps modulo 2^64
    }
    return value;
}

int32_t CheckInt(lua_State* L, int index) { return static_cast<int32_t>(luaL_checkinteger(L, index)); }

// Gives an integer for the first remote session, or false when there is none, so a script can test
// the result directly.
int GetFormFactor(lua_State* L) {
    TSteamSDK* steam = Steam();
    ISteamRemotePlay* remote = steam ? steam->GetRemotePlay() : nullptr;
    // Session 0 is only asked for once the count shows that one exists.
    if (remote && remote->GetSessionCount() != 0) {
        lua_pushinteger(L, remote->GetSessionClientFormFactor(remote->GetSessionID(0)));
    } else {
        lua_pushboolean(L, 0);
    }
    return 1;
}

int IsSteamDeck(lua_State* L) {
    TSteamSDK* steam = Steam();
    ISteamUtils* utils = steam ? steam->GetUtils() : nullptr;
    // Always a boolean: false also stands for a missing library or interface.
    lua_pushboolean(L, utils && utils->IsSteamRunningOnSteamDeck());
    return 1;
}

int GetCurrentGameLanguage(lua_State* L) {
    TSteamSDK* steam = Steam();
    ISteamApps* apps = steam ? steam->GetApps() : nullptr;
    if (!apps) return 0;
    const char* language = apps->GetCurrentGameLanguage();
    // lua_pushstring would push nil for a null pointer; the empty text keeps the result a string.
    lua_pushstring(L, language ? language : "");
    return 1;
}

// Gives a list of handles as text, counted from 1. With no controllers the list is empty, which
// differs from the nothing returned without the input interface.
int GetControllers(lua_State* L) {
    ISteamInput* input = Input();
    if (!input) return 0;
    InputHandle handles[kMaxControllers] = {};
    const int32_t count = input->GetConnectedControllers(handles);
    lua_newtable(L);
    // Bounded by the array as well as by the reported count, so no entry past the buffer is read.
    for (int32_t i = 0; i < count && i < kMaxControllers; ++i) {
        PushHandle(L, handles[i]);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int GetStringForActionOrigin(lua_State* L) {
    // Arguments are checked before the interface is looked up, here and in the functions below, so
    // a wrong call raises the same error on a machine without Steam.
    const int32_t origin = CheckInt(L, 1);
    ISteamInput* input = Input();
    if (!input) return 0;
    const char* text = input->GetStringForActionOrigin(origin);
    lua_pushstring(L, text ? text : "");
    return 1;
}

int GetGlyphForActionOrigin(lua_State* L) {
    const int32_t origin = CheckInt(L, 1);
    ISteamInput* input = Input();
    if (!input) return 0;
    const char* text = input->GetGlyphForActionOrigin_Legacy(origin);
    lua_pushstring(L, text ? text : "");
    return 1;
}

// One body for both kinds of action; the template argument picks the query. The script passes
// controller, action set and action in that order and gets the origins as a list counted from 1.
template <bool digital> int GetActionOrigins(lua_State* L) {
    const uint64_t controller = CheckHandle(L, 1), set = CheckHandle(L, 2), action = CheckHandle(L, 3);
    ISteamInput* input = Input();
    if (!input) return 0;
    int32_t origins[kMaxOrigins] = {};
    const int32_t count = digital ? input->GetDigitalActionOrigins(controller, set, action, origins)
                                  : input->GetAnalogActionOrigins(controller, set, action, origins);
    lua_newtable(L);
    for (int32_t i = 0; i < count && i < kMaxOrigins; ++i) {
        lua_pushinteger(L, origins[i]);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int GetCurrentActionSet(lua_State* L) {
    const uint64_t controller = CheckHandle(L, 1);
    ISteamInput* input = Input();
    if (!input) return 0;
    PushHandle(L, input->GetCurrentActionSet(controller));
    return 1;
}

// Each instantiation turns a name into a handle through the member function given as template
// argument, so the three lookups share their checks and the text form of the result.
template <uint64_t (ISteamInput::*query)(const char*)> int GetNamedHandle(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    ISteamInput* input = Input();
    if (!input) return 0;
    PushHandle(L, (input->*query)(name));
    return 1;
}

// Returns nothing either way, so a script cannot tell from it whether the set was activated.
int ActivateActionSet(lua_State* L) {
    const uint64_t controller = CheckHandle(L, 1), set = CheckHandle(L, 2);
    if (ISteamInput* input = Input()) input->ActivateActionSet(controller, set);
    return 0;
}

int GetGamepadIndexForController(lua_State* L) {
    const uint64_t controller = CheckHandle(L, 1);
    ISteamInput* input = Input();
    if (!input) return 0;
    lua_pushinteger(L, input->GetGamepadIndexForController(controller));
    return 1;
}

int GetControllerForGamepadIndex(lua_State* L) {
    const int32_t index = CheckInt(L, 1);
    ISteamInput* input = Input();
    if (!input) return 0;
    // The handle's bits as a Lua integer (the one handle not given as text).
    lua_pushinteger(L, static_cast<lua_Integer>(input->GetControllerForGamepadIndex(index)));
    return 1;
}

// Scripts rely on the order of the four results: x, y, whether the action is active, then the
// mode.
int GetAnalogActionData(lua_State* L) {
    const uint64_t controller = CheckHandle(L, 1), action = CheckHandle(L, 2);
    ISteamInput* input = Input();
    if (!input) return 0;
    const AnalogActionData data = input->GetAnalogActionData(controller, action);
    lua_pushnumber(L, data.x);
    lua_pushnumber(L, data.y);
    lua_pushboolean(L, data.active);
    lua_pushinteger(L, data.mode);
    return 4;
}

// Two booleans, the state first and then whether the action is active at all.
int GetDigitalActionData(lua_State* L) {
    const uint64_t controller = CheckHandle(L, 1), action = CheckHandle(L, 2);
    ISteamInput* input = Input();
    if (!input) return 0;
    const DigitalActionData data = input->GetDigitalActionData(controller, action);
    lua_pushboolean(L, data.state);
    lua_pushboolean(L, data.active);
    return 2;
}

int GetMotionData(lua_State* L) {
    const uint64_t controller = CheckHandle(L, 1);
    ISteamInput* input = Input();
    if (!input) return 0;
    const MotionData data = input->GetMotionData(controller);
    // Acceleration x, y, z comes first, then rotation velocity x, y, z; the count returned below
    // must match this list.
    for (float value : {data.posAccelX, data.posAccelY, data.posAccelZ, data.rotVelX, data.rotVelY, data.rotVelZ})
        lua_pushnumber(L, value);
    return 6;
}

int ShowBindingPanel(lua_State* L) {
    const uint64_t controller = CheckHandle(L, 1);
    ISteamInput* input = Input();
    if (!input) return 0;
    lua_pushboolean(L, input->ShowBindingPanel(controller));
    return 1;
}

// Declared ahead because the list below names it while its body walks that list.
int SteamIndex(lua_State* L);
// Swallows assignments: steam.x = 1 stores nothing. The global table thus stays empty, and reads
// keep going through SteamIndex.
int SteamNewIndex(lua_State*) { return 0; }
int SteamGc(lua_State*) { return 0; }

// Used twice: it fills the metatable, and SteamIndex searches it by name. A new function needs an
// entry here and nothing more. The null entry ends both walks.
const luaL_Reg kSteamFunctions[] = {
    {"__index", SteamIndex},
    {"__newindex", SteamNewIndex},
    {"__gc", SteamGc},
    {"getFormFactor", GetFormFactor},
    {"isSteamDeck", IsSteamDeck},
    {"getCurrentGameLanguage", GetCurrentGameLanguage},
    {"getControllers", GetControllers},
    {"getStringForActionOrigin", GetStringForActionOrigin},
    {"getGlyphForActionOrigin", GetGlyphForActionOrigin},
    {"getDigitalActionOrigins", GetActionOrigins<true>},
    {"getAnalogActionOrigins", GetActionOrigins<false>},
    {"getCurrentActionSet", GetCurrentActionSet},
    {"getDigitalActionHandle", GetNamedHandle<&ISteamInput::GetDigitalActionHandle>},
    {"getAnalogActionHandle", GetNamedHandle<&ISteamInput::GetAnalogActionHandle>},
    {"getActionSetHandle", GetNamedHandle<&ISteamInput::GetActionSetHandle>},
    {"activateActionSet", ActivateActionSet},
    {"getGamepadIndexForController", GetGamepadIndexForController},
    {"getControllerForGamepadIndex", GetControllerForGamepadIndex},
    {"getAnalogActionData", GetAnalogActionData},
    {"getDigitalActionData", GetDigitalActionData},
    {"getMotionData", GetMotionData},
    {"showBindingPanel", ShowBindingPanel},
    {nullptr, nullptr},
};

// Called for every key missing from the global table. Keys that are not strings, and unknown
// names, give nothing, which a script sees as nil.
int SteamIndex(lua_State* L) {
    if (lua_type(L, 2) != LUA_TSTRING) return 0;
    const char* key = lua_tostring(L, 2);
    for (const luaL_Reg* entry = kSteamFunctions; entry->name; ++entry) {
        if (std::strcmp(entry->name, key) == 0) {
            lua_pushcfunction(L, entry->func);
            return 1;
        }
    }
    // A value rather than a function, fetched at each read and given as decimal text like the
    // handles; nil without the user interface.
    if (std::strcmp(key, "userID") == 0) {
        TSteamSDK* steam = Steam();
        if (ISteamUser* user = steam ? steam->GetUser() : nullptr) {
            PushHandle(L, user->GetSteamID());
            return 1;
        }
    }
    return 0;
}

int GalaxyGetCurrentGameLanguage(lua_State* L) {
    TGameControl* control = GetGameControl();
    TGameClientSDK* clients = control ? control->GetGameClientSDK() : nullptr;
    // Each step is tested before the next is taken, so a missing client, store or interface ends
    // in null.
    galaxy::api::IApps* apps = clients && clients->GetGalaxy() ? clients->GetGalaxy()->Apps() : nullptr;
    if (!apps) return 0;
    const char* language = apps->GetCurrentGameLanguage(0);
    lua_pushstring(L, language ? language : "");
    return 1;
}

const luaL_Reg kGalaxyFunctions[] = {
    {"getCurrentGameLanguage", GalaxyGetCurrentGameLanguage},
    {nullptr, nullptr},
};

// Pushes the global table and then its metatable; lua_setmetatable and lua_setglobal each pop one,
// which leaves the stack as it was.
void RegisterTable(lua_State* L, const char* global, const char* metatable, const luaL_Reg* functions) {
    lua_newtable(L);
    luaL_newmetatable(L, metatable);
    luaL_setfuncs(L, functions, 0);
    lua_setmetatable(L, -2);
    lua_setglobal(L, global);
}

}  // namespace

void RegisterStoreTables(lua_State* L) {
    RegisterTable(L, "steam", "Quillmoran.TSteam", kSteamFunctions);
    RegisterTable(L, "galaxy", "Quillmoran.TGalaxy", kGalaxyFunctions);
}
