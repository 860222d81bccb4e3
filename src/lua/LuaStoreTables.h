#pragma once
struct lua_State;

// Creates the global tables `steam` and `galaxy`.
void RegisterStoreTables(lua_State* L);
