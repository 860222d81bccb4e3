#pragma once
// Whether the program has been asked to end (SIGINT, SIGTERM, the window
// closed, the game's own end), for the waits deep inside the engine that
// must not outlast such a request (a wait that sees it gives up) and for the
// player's quit watchdog, which ends a program that does not end by itself.
#include <cstdint>
#include <string>

// Notes the request. Async-signal-safe.
void NoteQuitRequest();
// Notes the request with the program's exit code (a script's os.exit).
void NoteExitRequest(int32_t exitCode);
// Forgets both: a new run of the game starts.
void ResetQuitRequest();
// True once a request was noted (no poll).
bool QuitNoted();
// The exit code noted with the request; 0 without one.
int32_t NotedExitCode();
// The check of the system's events that the game control runs; it is asked
// on the thread that set it only (the main thread, which owns the events).
// Null removes it.
void SetQuitPoll(bool (*poll)());
// True once a request was noted, or when the poll finds one now.
bool QuitRequested();

// The main thread read the system's events just now (a frame, a script's
// or a wait's check for a quit); the watchdog looks for a close request
// itself while the events have long been left unread.
void NoteEventsRead();
double SecondsSinceEventsRead();

// What script code the main thread is running, for the watchdog's last
// line: set by the script hosts as they enter a script, empty when none
// runs. Any thread may read it.
void SetRunningScript(const std::string& what);
std::string GetRunningScript();
