#pragma once
// The request that the game end, as compiled game scripts see it. A script
// stuck in an endless loop keeps the main thread from reading any event, so
// compiled loops read this word on their back edges (a plain load, no call)
// and stop through the runtime-error path once it is set. Every quit request
// noted (the game control's, SIGINT and SIGTERM from their handler, a window
// closed while the main thread is stuck) sets it; it is cleared once the
// frames are over, so that what the shutdown runs runs to its end.
#include <cstdint>

// The word generated code reads: non-zero once the game should end.
const volatile int32_t* ScriptQuitWord();
// Async-signal-safe.
void RequestScriptQuit();
void ClearScriptQuit();
bool ScriptQuitRequested();
