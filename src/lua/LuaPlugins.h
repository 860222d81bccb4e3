#pragma once
// The Lua half of the game's plugins: the function registerActionPart, with
// which a plugin's "controller.lua" gives each action part its description
// names a Lua function, and the run of those scripts once the plugins are
// read (TGameControl::LoadPlugins).
//
// registerActionPart(name, function) answers true when a loaded plugin names
// an action part so; the executor then calls function(activeAction, part)
// for every part with the part's number, and a true answer makes the action
// wait on the part (it runs again next tick). Any other name logs a warning,
// changes nothing and answers false.
#include <cstdint>

#include <lua.hpp>

class TGameControl;

void RegisterPluginFunctions(lua_State* L);

// Runs "controller.lua" of each loaded plugin that has one, in load order; a
// failing script is logged and the next one runs. Answers how many ran
// without error.
int32_t RunPluginScripts(TGameControl& control);
