/*
 * Turns signals, RequestQuit calls and an unheard window close into a noted quit request, and ends
 * the process when it outlives that request too long. The signal handler does no more than note
 * the request, raise a flag and post a semaphore; the watch thread wakes on the post or at the
 * next step, pushes SDL_QUIT and keeps the deadline. The state is global because a signal handler
 * gets no object, so one watchdog runs at a time. Start opens the watch, SetEventsReady lets
 * events through, and Stop joins the thread before the semaphore goes.
 */
#include "game/control/QuitWatchdog.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

#include "base/Format.h"
#include "base/Log.h"
#include "base/QuitRequest.h"
#include "base/Utf8.h"
#include "platform/WindowCloseWatch.h"

namespace {

// One watchdog per process: the signal handler reaches it through these.
sem_t gWake;
// Set by the handler and cleared by the watch thread's exchange, so several signals within one
// turn give a single SDL_QUIT.
std::atomic<bool> gSignalled{false};
std::atomic<bool> gStopping{false};
std::atomic<double> gSeconds{TQuitWatchdog::kDefaultSeconds};
std::thread gThread;
std::function<void(const std::wstring&)> gEndGame;
// Held while the quit event is pushed and while SDL's events start or end.
std::mutex gEventsMutex;
bool gEventsReady = false;
struct sigaction gOldInt {
}, gOldTerm{};
bool gRunning = false;

constexpr int kWatchStepMs = 50;
// Below this age of the last event read, a close request is left to the main loop.
constexpr double kUnreadEventsSeconds = 0.25;

// Runs inside a signal, where taking SDL's queue lock could deadlock, so the push is left to the
// thread. errno is restored because the interrupted code may be about to read it.
void OnQuitSignal(int) {
    const int saved = errno;
    NoteQuitRequest();
    gSignalled.store(true);
    sem_post(&gWake);
    errno = saved;
}

}  // namespace

TQuitWatchdog::~TQuitWatchdog() { Stop(); }

// A second call while the watch runs is ignored, its callback included.
void TQuitWatchdog::Start(std::function<void(const std::wstring& line)> endGame) {
    if (gRunning) return;
    gRunning = true;
    gEndGame = std::move(endGame);
    PrepareWindowCloseWatch();
    gSignalled.store(false);
    gStopping.store(false);
    // The semaphore must exist before the handlers are installed, since a signal may post it at
    // once.
    sem_init(&gWake, 0, 0);
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &gOldInt);
    sigaction(SIGTERM, &action, &gOldTerm);
    gThread = std::thread([this] { Watch(); });
}

void TQuitWatchdog::RequestQuit() {
    if (gRunning) OnQuitSignal(SIGTERM);
}

void TQuitWatchdog::SetSeconds(double seconds) { gSeconds.store(seconds); }

// Waits for a push under way, so after SetEventsReady(false) returns the thread pushes nothing
// more into SDL's queue.
void TQuitWatchdog::SetEventsReady(bool ready) {
    std::lock_guard<std::mutex> lock(gEventsMutex);
    gEventsReady = ready;
}

namespace {

// The window's X display and id; false where it has none.
bool X11WindowOf(SDL_Window* window, SDL_SysWMinfo& info) {
    // SDL_GetWindowWMInfo needs the caller's version filled in first.
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

void* TQuitWatchdog::X11DisplayOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    return X11WindowOf(window, info) ? info.info.x11.display : nullptr;
}

void TQuitWatchdog::WatchWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (X11WindowOf(window, info))
        WatchWindowClose(info.info.x11.display, info.info.x11.window);
    else
        WatchWindowClose(nullptr, 0);
}

void TQuitWatchdog::Stop() {
    if (!gRunning) return;
    gRunning = false;
    // The old handlers return first, so that later signals no longer post a semaphore about to be
    // destroyed.
    sigaction(SIGINT, &gOldInt, nullptr);
    sigaction(SIGTERM, &gOldTerm, nullptr);
    gStopping.store(true);
    sem_post(&gWake);
    if (gThread.joinable()) gThread.join();
    sem_destroy(&gWake);
    gEndGame = nullptr;
}

void TQuitWatchdog::Watch() {
    using TClock = std::chrono::steady_clock;
    bool armed = false;
    TClock::time_point armedAt;
    while (!gStopping.load()) {
        timespec until{};
        // sem_timedwait takes an absolute time on this clock; the quit deadline uses the steady
        // clock, which setting the time does not shift.
        clock_gettime(CLOCK_REALTIME, &until);
        until.tv_nsec += kWatchStepMs * 1000000L;
        // tv_nsec must stay below one second: 980,000,000 + 50,000,000 becomes 30,000,000 and one
        // second more.
        if (until.tv_nsec >= 1000000000L) {
            until.tv_nsec -= 1000000000L;
            ++until.tv_sec;
        }
        while (sem_timedwait(&gWake, &until) != 0 && errno == EINTR) {
        }
        if (gStopping.load()) break;
        // A window closed while the main thread reads no events (stuck in
        // a script's C call) is a quit request that would go unheard.
        const bool closed = !QuitNoted() && SecondsSinceEventsRead() > kUnreadEventsSeconds && TakeWindowCloseRequest();
        if (closed) NoteQuitRequest();
        if (gSignalled.exchange(false) || closed) {
            // What SDL's own handler would do, from a thread that may take
            // the queue's lock.
            std::lock_guard<std::mutex> lock(gEventsMutex);
            if (gEventsReady) {
                SDL_Event event{};
                event.type = SDL_QUIT;
                SDL_PushEvent(&event);
            }
        }
        // The first noted request starts the clock; later ones do not extend it.
        if (!armed && QuitNoted()) {
            armed = true;
            armedAt = TClock::now();
        }
        const double seconds = gSeconds.load();
        if (armed && seconds > 0 && std::chrono::duration<double>(TClock::now() - armedAt).count() >= seconds)
            EndProgram(seconds);
    }
}

void TQuitWatchdog::EndProgram(double seconds) {
    const std::string running = GetRunningScript();
    const std::wstring line =
        Format(L"The game did not end within %.1f s of the quit request; the watchdog ends it (%s)", seconds,
               running.empty() ? L"no script was running" : (L"running: " + UTF8ToWide(running.c_str())).c_str());
    if (gEndGame) gEndGame(line);
    // _exit does not flush the stdio buffers, so it is done here.
    std::fflush(nullptr);
    // Destructors and SDL's clean-up would wait for the thread that is stuck.
    _exit(NotedExitCode());
}
