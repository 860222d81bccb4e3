#pragma once
// The player's use of the debug link over the whole run: the start-up
// handshake that holds the game until the tool says start, the command poll
// that serves the tool once per frame (and from inside long Lua runs), the
// remote console, and the profilers' records.
#include <string>

class TConsole;

// Wires the link into the player when it is started with a link host:
// the handshake before the window is made, the poll at every frame start,
// the frame record at every frame end, the Lua profile first in the
// shutdown, the Lua debugger's hook and error entry. Without a link host
// nothing of it runs.
void InstallDebugLink();

// The start-up handshake: installs the debugger's hook (unless frame
// profiling is on), sends "INIT" and serves breakpoints until "STRT", the
// start limit or a quit request.
void DebugLinkWaitForStart();
// Serves every message the tool sent since the last call; never waits.
void DebugLinkPollCommands();

// One "CONS" payload for the console (null: nothing to do).
void HandleRemoteConsole(const std::string& payload, TConsole* console);
// True while the tool has the console shown ("Console;1").
bool RemoteConsoleOn();

// Ends the program at once with exit code 0, as the tool's "EXIT" asks; no
// shutdown runs.
[[noreturn]] void DebugLinkExit();

// No wait on the tool outlasts the player's end: true once it should end
// (SIGINT, SIGTERM, the window closed; the game control's quit request).
// Main thread only; looks at the system's events without taking them.
bool DebugLinkQuitRequested();
// The longest the start-up wait waits for "STRT", and the longest a stop of
// the debugger waits while the tool sends nothing; then the game goes on
// without the tool (the start) or as after "LCON" (the stop), with a log
// line. One minute and ten minutes unless a test sets them.
void SetDebugLinkWaitLimits(int startMs, int silentStopMs);
int DebugLinkSilentStopLimit();

// Forgets the remote console flag and the debugger's and profilers' state.
void ResetDebugLinkSession();
