#pragma once
#include <cstdint>
#include <ctime>
#include <string>

struct SDL_mutex;
struct SDL_semaphore;
struct SDL_Thread;

// Plain lock over an SDL mutex. Recursive (SDL mutexes are), so a thread that
// already holds it may lock it again and must unlock it as often.
class TMutex {
public:
    TMutex();
    ~TMutex();
    TMutex(const TMutex&) = delete;
    TMutex& operator=(const TMutex&) = delete;

    void Lock();
    void Unlock();
    // True when the mutex is locked by the caller now; never blocks.
    bool TryLock();

private:
    SDL_mutex* fMutex;
};

// Holds a TMutex for one scope, releasing it on every path out.
class TMutexLocker {
public:
    explicit TMutexLocker(TMutex& mutex) : fMutex(&mutex) { fMutex->Lock(); }
    ~TMutexLocker() { fMutex->Unlock(); }
    TMutexLocker(const TMutexLocker&) = delete;
    TMutexLocker& operator=(const TMutexLocker&) = delete;

private:
    TMutex* fMutex;
};

// Base of the engine's own threads. The owner creates the subclass object,
// calls Prepare and Run; at shutdown it sets the subclass's own stop flag,
// calls Wait once, then deletes the object. Destroying an object whose thread
// still runs is not allowed: the destructor neither stops nor joins it.
class wxThread {
public:
    wxThread() = default;
    virtual ~wxThread() = default;
    wxThread(const wxThread&) = delete;
    wxThread& operator=(const wxThread&) = delete;

    void Prepare() {}
    // Starts an SDL thread named "wxThread" that calls Entry. Answers the
    // thread handle, or null when SDL could not start it.
    SDL_Thread* Run();
    // Blocks until the thread has ended; SDL releases the thread.
    void Wait();

protected:
    // The thread body. Its result is not the thread's exit code (always 0).
    virtual void* Entry() = 0;

private:
    static int Trampoline(void* self);
    SDL_Thread* fThread = nullptr;
};

// Counting semaphore starting at 0.
class TSemaphore {
public:
    TSemaphore();
    ~TSemaphore();
    TSemaphore(const TSemaphore&) = delete;
    TSemaphore& operator=(const TSemaphore&) = delete;

    void Wait();
    void Post();

private:
    SDL_semaphore* fSem;
};

// Process-wide named lock used for the single-instance check: an flock on a
// lock file "<name>.lock" in $XDG_RUNTIME_DIR (else the folder set with
// SetFallbackFolder). The lock is never waited on; holding it is enough, and
// it goes away with the process or on Close. The holder removes the file when
// it closes (a killed process leaves it, which does no harm); a lock won on a
// file that is no longer the one the path names is taken again.
class TNamedMutex {
public:
    explicit TNamedMutex(const std::wstring& name);
    ~TNamedMutex();
    TNamedMutex(const TNamedMutex&) = delete;
    TNamedMutex& operator=(const TNamedMutex&) = delete;

    // True when another holder (any process, or another object of this one)
    // had the lock of this name at construction.
    bool AlreadyExists() const { return fAlreadyExists; }
    // errno of a failed creation (the lock file could not be opened), else 0.
    int LastError() const { return fLastError; }
    bool IsOpen() const { return fFd >= 0; }
    void Close();

    // Folder for lock files when $XDG_RUNTIME_DIR is unset or not a folder;
    // start-up sets the game's user folder. Empty: $XDG_DATA_HOME (or
    // ~/.local/share).
    static void SetFallbackFolder(const std::string& utf8Folder);
    // The lock file's name for a mutex name, readable: letters, digits, '-',
    // '_' and '.' kept (as UTF-8), any other character written as '_'. A name
    // that lost a character or was cut (over-long) ends in '-' and a hash of
    // the whole name, so that distinct names do not share a file.
    static std::string LockFileName(const std::wstring& name);
    // Full path of the lock file for a name (empty when no folder is known).
    static std::string LockFilePath(const std::wstring& name);

private:
    int fFd = -1;
    std::string fPath;  // the lock file, once its lock is ours
    int fLastError = 0;
    bool fAlreadyExists = false;
};

// Millisecond stopwatch on the high-resolution counter. Construction starts it;
// the start is itself rounded down to whole milliseconds.
class TStopWatch {
public:
    using CounterFn = int64_t (*)();

    TStopWatch();
    // A stopwatch on another counter of the given frequency (ticks/second);
    // lets callers and tests supply their own clock.
    TStopWatch(CounterFn counter, int64_t frequency);

    // Milliseconds since the start, truncated to the low 32 bits (so it wraps
    // into negative values after 2^31 ms).
    int32_t ElapsedMs() const;
    // Begins a new interval; answers the new start in counter milliseconds.
    int64_t Restart();
    // Moves the start by ms; answers ms.
    int Shift(int ms);
    void Stop() {}
    static void Sleep(int ms);

    int64_t StartMs() const { return fStart; }
    int64_t TicksPerMs() const { return fTicksPerMs; }

private:
    int64_t NowMs() const { return fCounter() / fTicksPerMs; }

    CounterFn fCounter;
    int64_t fStart;
    int64_t fTicksPerMs;
};

// Milliseconds since program start on SDL's tick clock (they agree), except
// that SDL_Quit does not restart it.
uint32_t GetTicks();
// Seconds since 1970.
int64_t GetUnixTime();
// Local time of now. The record belongs to the calling thread and the next
// call on that thread overwrites it.
struct tm* GetLocalTime();
// Local time of a value into out; answers &out, or null when it fails.
struct tm* GetLocalTimeOf(const time_t& value, struct tm& out);
// Suspends the calling thread; ms <= 0 only yields.
void SleepMs(int ms);
// Number of logical processors online (at least 1).
int GetProcessorCount();
