#pragma once
// Lua's file functions over the engine's file layer, for network-file mode
// (the game's files come over the debug link). Installed once at start-up,
// only in that mode.
struct lua_State;

void InstallLuaFileFunctions(lua_State* L);
