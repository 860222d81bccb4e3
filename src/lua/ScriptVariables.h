#pragma once
// The Lua globals of a running game in its savegames: before a savegame is
// written they become objects of the data set's table ScriptVariables (one
// per saved key and value, nested tables as child lists); after a savegame
// has been loaded they are written back into the Lua globals, tables merging
// into the tables the game's scripts already made.
//
// A savegame comes from outside, so its script variables are restored as
// data only: booleans, numbers, strings, tables, data objects and functions
// named by their global name in the running scripts. No code and no bytecode
// is ever loaded from a savegame: an entry holding a dumped function (as
// other builds wrote them) is skipped with a warning, and the function the
// running scripts define under that key stays. A table reached twice (a
// cycle, or one table under two keys) is written once; the later places
// refer to it and are restored as the same table.
//
// Not saved: the names the host and the commands define at start-up, tables
// with a "_temporary_" field, functions outside tables with a
// "_savefunctions_" field, and anything below the tenth level of nesting
// (with a warning naming the global it belongs to).

// Empties ScriptVariables and stores the current Lua globals in it.
void SaveScriptVariables();
// Writes the global script variables of the data set back into the Lua
// globals; nothing happens when there are none.
void RestoreScriptVariables();

// The text a saved function's value holds: this prefix and the function's
// global name ("global:onDoorOpened", "global:Doors.open").
inline constexpr const char* kSavedFunctionPrefix = "global:";
