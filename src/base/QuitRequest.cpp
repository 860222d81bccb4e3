/*
 * Keeps the noted quit request, its exit code and two reports, all readable from any thread.
 * NoteQuitRequest raises the flag and passes the first raise on to RequestScriptQuit;
 * QuitRequested also asks the installed poll, and a hit there goes through the same path.
 */
#include "base/QuitRequest.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "base/ScriptQuit.h"

namespace {

std::atomic<bool> gQuitRequested{false};
std::atomic<int32_t> gExitCode{0};
std::atomic<bool (*)()> gPoll{nullptr};
std::atomic<std::thread::id> gPollThread{};

using TClock = std::chrono::steady_clock;
std::atomic<int64_t> gEventsReadAt{0};

std::mutex gRunningMutex;
std::string gRunning;

}  // namespace

void NoteQuitRequest() {
    // Compiled scripts hear the request once: the shutdown clears their word
    // so that what it runs finishes, and noting the request again (a wait
    // asking on the way out) must not stop that.
    if (!gQuitRequested.exchange(true, std::memory_order_relaxed)) RequestScriptQuit();
}

// A later call replaces the code, although the request itself is passed on once.
void NoteExitRequest(int32_t exitCode) {
    gExitCode.store(exitCode, std::memory_order_relaxed);
    NoteQuitRequest();
}

// Leaves the word of ScriptQuit alone; clearing that takes ClearScriptQuit.
void ResetQuitRequest() {
    gQuitRequested.store(false, std::memory_order_relaxed);
    gExitCode.store(0, std::memory_order_relaxed);
}

bool QuitNoted() { return gQuitRequested.load(std::memory_order_relaxed); }

int32_t NotedExitCode() { return gExitCode.load(std::memory_order_relaxed); }

void SetQuitPoll(bool (*poll)()) {
    // Stored before the poll, so that a thread seeing the new pointer compares itself with the
    // thread that set it.
    gPollThread.store(std::this_thread::get_id());
    gPoll.store(poll);
}

bool QuitRequested() {
    if (QuitNoted()) return true;
    bool (*poll)() = gPoll.load();
    if (poll && std::this_thread::get_id() == gPollThread.load() && poll()) NoteQuitRequest();
    return QuitNoted();
}

void NoteEventsRead() { gEventsReadAt.store(TClock::now().time_since_epoch().count(), std::memory_order_relaxed); }

// Before the first NoteEventsRead the start is 0, so the result is the clock's whole time since
// its epoch.
double SecondsSinceEventsRead() {
    const TClock::duration since =
        TClock::now().time_since_epoch() - TClock::duration(gEventsReadAt.load(std::memory_order_relaxed));
    return std::chrono::duration<double>(since).count();
}

void SetRunningScript(const std::string& what) {
    std::lock_guard<std::mutex> lock(gRunningMutex);
    gRunning = what;
}

std::string GetRunningScript() {
    std::lock_guard<std::mutex> lock(gRunningMutex);
    return gRunning;
}
