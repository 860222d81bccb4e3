#pragma once
// The scripts' curl table (global and package "curl"): libcurl's easy
// interface over http and https only, with certificate checks always on.
// docs/lua-host.md lists its functions.
#include <lua.hpp>

void RegisterLuaCurl(lua_State* L);
