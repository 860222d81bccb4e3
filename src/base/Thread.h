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
