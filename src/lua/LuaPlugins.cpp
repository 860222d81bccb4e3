/*
 * Connects plugin scripts with the game's action parts. RunPluginScripts runs each plugin's
 * script, and the script calls registerActionPart, which stores the function in the Lua registry
 * and gives its reference number to the plugin list. RegisterPluginFunctions must therefore come
 * before the scripts are run.
 */
#include "lua/LuaPlugins.h"

#include <string>

#include "base/BaseFile.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "game/control/GameControl.h"
#include "lua/LuaHost.h"

namespace {

int RegisterActionPart(lua_State* L) {
    const std::wstring name = UTF8StringToWide(luaL_checkstring(L, 1));
    luaL_checktype(L, 2, LUA_TFUNCTION);
    TGameControl* control = GetGameControl();
    lua_pushvalue(L, 2);
    const int reference = luaL_ref(L, LUA_REGISTRYINDEX);
    // The reference is made before the name is checked, so a refusal has to free it; on success it
    // stays in the registry.
    if (!control || !control->Plugins().RegisterLuaActionPart(name, reference)) {
        luaL_unref(L, LUA_REGISTRYINDEX, reference);
        if (LogLevel > 0)
            LogMessage(1, L"registerActionPart: no loaded plugin has an action part named '%s'", name.c_str());
        lua_pushboolean(L, 0);
        return 1;
    }
    lua_pushboolean(L, 1);
    return 1;
}

}  // namespace

void RegisterPluginFunctions(lua_State* L) { lua_register(L, "registerActionPart", RegisterActionPart); }

int32_t RunPluginScripts(TGameControl& control) {
    int32_t ran = 0;
    for (const TPluginDescription& plugin : control.Plugins().GetPlugins()) {
        std::wstring path = plugin.folder + L"\\" + kPluginLuaFile;
        NormalizePath(path);
        // Having no script is no failure: the plugin is neither logged nor counted.
        if (!FileExists(path)) continue;
        if (TLuaHost::RunFile(path)) {
            ++ran;
        } else if (LogLevel >= 0) {
            LogMessage(0, L"The script of plugin '%s' (%s) failed; the game goes on without it", plugin.name.c_str(),
                       ShownPath(path).c_str());
        }
    }
    return ran;
}
