#include "lua/LuaSystemTable.h"

#include <string>
#include <unordered_map>

#include "game/actions/DialogState.h"
#include "game/control/GameControl.h"
#include "game/scene/SavegameSlots.h"

#include <lua.hpp>

namespace {

constexpr const char* kMetatable = "Quillmoran.TSystem";

TDialogState* Dialog() {
    TGameControl* control = GetGameControl();
    return control ? control->GetDialogState() : nullptr;
}

TSavegameSlots* Slots() {
    TGameControl* control = GetGameControl();
    return control ? control->GetSceneSavegameSlots() : nullptr;
}

int DialogSelect(lua_State*) {
    if (TDialogState* dialog = Dialog()) {
        dialog->SetActiveOption(dialog->GetDialogActiveOption());
        dialog->SelectDialogOption();
    }
    return 0;
}

// A number without an exact integer value counts as 0.
int32_t ToInt(lua_State* L, int index) { return static_cast<int32_t>(lua_tointegerx(L, index, nullptr)); }

const std::unordered_map<std::string, lua_CFunction>& Functions();

int Index(lua_State* L) {
    if (lua_type(L, 2) != LUA_TSTRING) return 0;
    const std::string key = lua_tostring(L, 2);
    const auto& functions = Functions();
    if (auto it = functions.find(key); it != functions.end()) {
        lua_pushcfunction(L, it->second);
        return 1;
    }
    TDialogState* dialog = Dialog();
    TSavegameSlots* slots = Slots();
    if (key == "dialogScrollPosition") {
        lua_pushinteger(L, dialog ? dialog->GetDialogScrollPosition() : 0);
    } else if (key == "dialogActiveOption") {
        lua_pushinteger(L, dialog ? dialog->GetDialogActiveOption() : -1);
    } else if (key == "savegamesCount") {
        lua_pushinteger(L, slots ? static_cast<lua_Integer>(slots->GetSlots().size()) : 0);
    } else if (key == "selectedSavegame") {
        lua_pushinteger(L, slots ? slots->GetSelectedIndex() : -1);
    } else if (key == "savegamesScrollPos") {
        lua_pushinteger(L, slots ? slots->GetFirstVisible() : 0);
    } else {
        return 0;
    }
    return 1;
}

// Nothing is stored in the table: a written field acts and reads back as
// the engine answers it.
int NewIndex(lua_State* L) {
    if (lua_type(L, 2) != LUA_TSTRING || lua_type(L, 3) != LUA_TNUMBER) return 0;
    const std::string key = lua_tostring(L, 2);
    const int32_t value = ToInt(L, 3);
    if (key == "dialogScrollPosition") {
        if (TDialogState* dialog = Dialog()) dialog->SetScrollPosition(value);
    } else if (key == "dialogActiveOption") {
        if (TDialogState* dialog = Dialog()) dialog->SetActiveOption(value);
    } else if (key == "selectedSavegame") {
        if (TSavegameSlots* slots = Slots()) slots->SetSelectedSavegame(value);
    }
    return 0;
}

int Collect(lua_State*) { return 0; }

const std::unordered_map<std::string, lua_CFunction>& Functions() {
    static const std::unordered_map<std::string, lua_CFunction> functions{
        {"__index", Index}, {"__newindex", NewIndex}, {"__gc", Collect}, {"dialogSelect", DialogSelect}};
    return functions;
}

}  // namespace

void RegisterSystemTable(lua_State* L) {
    luaL_newmetatable(L, kMetatable);
    for (const auto& [name, function] : Functions()) {
        lua_pushcfunction(L, function);
        lua_setfield(L, -2, name.c_str());
    }
    lua_newtable(L);
    lua_pushvalue(L, -2);
    lua_setmetatable(L, -2);
    lua_setglobal(L, "system");
    lua_pop(L, 1);
}
