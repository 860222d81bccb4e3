#pragma once
struct lua_State;

// Creates the global table `system`: engine-wide values and operations that
// belong to no game object. Its fields read engine state (screen and window
// sizes, the running dialog, the cursor, memory and frame times, the current
// scene's savegame slots, version and build); writing a field acts on the
// engine (the pause switches, the prefix text, the cursor) and stores
// nothing, so a written switch reads back nil. Its functions pause and resume
// actions, animations, sounds and videos, list display modes and
// controllers, describe the system, read game files and register action-part
// hooks.
void RegisterSystemTable(lua_State* L);
