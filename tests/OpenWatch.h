#pragma once
// Watches which files the process opens: this test executable defines open,
// openat and fopen (and their 64-bit names) itself, so every call, from our
// code and from the libraries it uses (the model importer, FFmpeg, libpng),
// comes here first and is passed on to the C library. While a TOpenWatch
// lives, the paths asked for are recorded.
//
// Include this header from exactly one source file of a test executable.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace openwatch {

inline std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}
inline std::vector<std::string>*& Recorded() {
    static std::vector<std::string>* recorded = nullptr;
    return recorded;
}
inline void Record(const char* path) {
    if (!path) return;
    std::lock_guard<std::mutex> locker(Lock());
    if (Recorded()) Recorded()->push_back(path);
}

// The C library's own name, looked up on first use without a guard variable:
// a first call can come from a library's constructor inside a dlopen on
// another thread, which holds the loader's lock that dlsym needs, and a
// guarded first lookup here would have that thread wait for this one while
// this one waits for the lock. Threads that look up at once find the same.
template <typename F> F Next(std::atomic<void*>& slot, const char* name) {
    void* next = slot.load(std::memory_order_acquire);
    if (!next) {
        next = dlsym(RTLD_NEXT, name);
        slot.store(next, std::memory_order_release);
    }
    return reinterpret_cast<F>(next);
}

// The path the OS reaches through path (links resolved); path itself when it
// does not exist.
inline std::string RealPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string out = real;
    free(real);
    return out;
}

}  // namespace openwatch

class TOpenWatch {
public:
    TOpenWatch() {
        std::lock_guard<std::mutex> locker(openwatch::Lock());
        openwatch::Recorded() = &fPaths;
    }
    ~TOpenWatch() {
        std::lock_guard<std::mutex> locker(openwatch::Lock());
        openwatch::Recorded() = nullptr;
    }
    TOpenWatch(const TOpenWatch&) = delete;
    TOpenWatch& operator=(const TOpenWatch&) = delete;

    std::vector<std::string> Paths() const {
        std::lock_guard<std::mutex> locker(openwatch::Lock());
        return fPaths;
    }
    // True when a path opened so far reaches file (through links too).
    bool Opened(const std::string& file) const {
        const std::string target = openwatch::RealPath(file);
        for (const std::string& path : Paths())
            if (openwatch::RealPath(path) == target) return true;
        return false;
    }
    // The recorded paths, for failure messages.
    std::string Text() const {
        std::string text;
        for (const std::string& path : Paths()) text += path + "\n";
        return text;
    }

private:
    std::vector<std::string> fPaths;
};

// The C library's own entry points stay reachable through RTLD_NEXT; a mode
// is read only when the flags say one was passed.
#define QM_OPEN_WATCH_MODE(flags)                                                                                      \
    mode_t mode = 0;                                                                                                   \
    if ((flags) & (O_CREAT | O_TMPFILE)) {                                                                             \
        va_list args;                                                                                                  \
        va_start(args, flags);                                                                                         \
        mode = mode_t(va_arg(args, int));                                                                              \
        va_end(args);                                                                                                  \
    }

extern "C" {

int open(const char* path, int flags, ...) {
    QM_OPEN_WATCH_MODE(flags)
    openwatch::Record(path);
    static std::atomic<void*> next{nullptr};
    return openwatch::Next<int (*)(const char*, int, ...)>(next, "open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    QM_OPEN_WATCH_MODE(flags)
    openwatch::Record(path);
    static std::atomic<void*> next{nullptr};
    return openwatch::Next<int (*)(const char*, int, ...)>(next, "open64")(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
    QM_OPEN_WATCH_MODE(flags)
    openwatch::Record(path);
    static std::atomic<void*> next{nullptr};
    return openwatch::Next<int (*)(int, const char*, int, ...)>(next, "openat")(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
    QM_OPEN_WATCH_MODE(flags)
    openwatch::Record(path);
    static std::atomic<void*> next{nullptr};
    return openwatch::Next<int (*)(int, const char*, int, ...)>(next, "openat64")(dir, path, flags, mode);
}

FILE* fopen(const char* path, const char* how) {
    openwatch::Record(path);
    static std::atomic<void*> next{nullptr};
    return openwatch::Next<FILE* (*)(const char*, const char*)>(next, "fopen")(path, how);
}

FILE* fopen64(const char* path, const char* how) {
    openwatch::Record(path);
    static std::atomic<void*> next{nullptr};
    return openwatch::Next<FILE* (*)(const char*, const char*)>(next, "fopen64")(path, how);
}

}  // extern "C"

#undef QM_OPEN_WATCH_MODE
