#pragma once
// The request that the game end, as compiled game scripts see it. A script
// stuck in an endless loop keeps the main thread from reading any event, so
// compiled loops read this word on their back edges (a plain load, no call)
// and stop through the runtime-error path once it is set. The game control
// sets it when a quit is requested; SIGINT and SIGTERM set it from the
// signal itself, since nothing pumps the events while a script is stuck.
#include <atomic>
#include <cstdint>

// The word generated code reads: non-zero once the game should end.
const volatile int32_t* ScriptQuitWord();
void RequestScriptQuit();
void ClearScriptQuit();
bool ScriptQuitRequested();
// Chains a handler for SIGINT and SIGTERM in front of the ones installed
// (SDL's among them): it sets the word and then runs the previous handler.
void WatchQuitSignals();
