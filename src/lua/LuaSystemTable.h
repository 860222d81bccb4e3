#pragma once
struct lua_State;

// Creates the global table `system`: engine-wide values and operations
// that belong to no game object, read and written as its fields. It holds
// the running dialog's highlighted option and scroll position, the
// current scene's savegame slots, and the function dialogSelect.
void RegisterSystemTable(lua_State* L);
