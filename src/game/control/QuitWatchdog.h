#pragma once
// The last line of defence of a quit request. SIGINT and SIGTERM are taken
// from SDL: the watch thread turns each into SDL's quit event, as SDL would,
// so that the game ends in its own order. Code that the scripts' own checks
// cannot stop (a loop inside a C function of the script library, a finalizer
// that never returns, a wait that never ends) could still hold the program
// after such a request, so once any quit has been requested (a signal, the
// window closed, the game's own end) and the program has not ended within
// the watchdog's time, the thread writes the settings through the player's
// callback, logs which script was running and ends the process with the
// game's exit code. It writes nothing else: a savegame is written under a
// temporary name and renamed when complete, so one being written is
// abandoned whole.
#include <cstdint>
#include <functional>
#include <string>

struct SDL_Window;

class TQuitWatchdog {
public:
    static constexpr double kDefaultSeconds = 3.0;

    TQuitWatchdog() = default;
    ~TQuitWatchdog();
    TQuitWatchdog(const TQuitWatchdog&) = delete;
    TQuitWatchdog& operator=(const TQuitWatchdog&) = delete;

    // Takes SIGINT and SIGTERM (before SDL starts, which then leaves them)
    // and starts the watch. endGame runs on the watch thread when it acts:
    // it logs the line it is given and writes the settings.
    void Start(std::function<void(const std::wstring& line)> endGame);
    // The time from the quit request to the watchdog's end of the program;
    // 0 or less: it never acts (the signals still end the game normally).
    void SetSeconds(double seconds);
    // Whether SDL's event queue may take the quit event: on from SDL's start
    // to its end.
    void SetEventsReady(bool ready);
    // The game's window, for a close request that arrives while the main
    // thread reads no events: the watchdog takes it as a quit request (on
    // X displays). Null: no window (before it is destroyed). Main thread.
    void WatchWindow(SDL_Window* window);
    // The X display of window, or null where it has none (another video
    // driver, no window).
    static void* X11DisplayOf(SDL_Window* window);
    // The program ends by itself: the watch stops and the signals go back
    // to their defaults.
    void Stop();
    // A quit request from where SDL's queue may not be touched (inside an X
    // library call): taken as SIGTERM is. Nothing while the watch is off.
    static void RequestQuit();

private:
    void Watch();
    [[noreturn]] void EndProgram(double seconds);
};
