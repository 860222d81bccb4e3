#include "base/Thread.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Utf8.h"

// ---------------------------------------------------------------- locks

TMutex::TMutex() : fMutex(SDL_CreateMutex()) {}

TMutex::~TMutex() { SDL_DestroyMutex(fMutex); }

void TMutex::Lock() { SDL_LockMutex(fMutex); }

void TMutex::Unlock() { SDL_UnlockMutex(fMutex); }

bool TMutex::TryLock() { return SDL_TryLockMutex(fMutex) == 0; }

TSemaphore::TSemaphore() : fSem(SDL_CreateSemaphore(0)) {}

TSemaphore::~TSemaphore() { SDL_DestroySemaphore(fSem); }

void TSemaphore::Wait() { SDL_SemWait(fSem); }

void TSemaphore::Post() { SDL_SemPost(fSem); }

// ---------------------------------------------------------------- threads

int wxThread::Trampoline(void* self) {
    static_cast<wxThread*>(self)->Entry();
    return 0;
}

SDL_Thread* wxThread::Run() {
    fThread = SDL_CreateThread(&wxThread::Trampoline, "wxThread", this);
    return fThread;
}

void wxThread::Wait() {
    if (!fThread) return;
    SDL_WaitThread(fThread, nullptr);
    fThread = nullptr;
}

// ---------------------------------------------------------------- named mutex

namespace {

std::mutex gFallbackLock;
std::string gFallbackFolder;

bool IsFolder(const char* path) {
    struct stat st;
    return path && path[0] == '/' && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

std::string LockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (IsFolder(runtime)) return runtime;
    {
        std::lock_guard<std::mutex> lock(gFallbackLock);
        if (!gFallbackFolder.empty()) return gFallbackFolder;
    }
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return data;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share";
    return {};
}

bool IsSafeFileChar(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' || c == L'_' ||
           c == L'.';
}

void AppendHex(std::string& out, uint64_t value, int digits) {
    static const char kHex[] = "0123456789abcdef";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

}  // namespace

std::string TNamedMutex::LockFileName(const std::wstring& name) {
    // Readable: letters (any script), digits, '-', '_' and '.' stay; every
    // other character (separators, blanks, '%') becomes '_'. A name that lost
    // a character or its length gets a hash of the whole name, so that names
    // that differ only there still get files of their own.
    std::wstring kept;
    bool changed = false;
    for (size_t i = 0; i < name.size(); ++i) {
        const wchar_t c = name[i];
        // A leading dot would hide the file and "." / ".." are not names.
        const bool keep = (c >= 0x80 && (c < 0xD800 || c > 0xDFFF)) || (IsSafeFileChar(c) && !(i == 0 && c == L'.'));
        kept += keep ? c : L'_';
        changed = changed || !keep;
    }
    std::string out = ToUTF8(kept);
    // Keep well below NAME_MAX (255) with room for the hash and the suffix;
    // the cut falls on a character's first byte.
    const size_t kMaxStem = 200;
    if (out.size() > kMaxStem) {
        size_t cut = kMaxStem - 17;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
        changed = true;
    }
    if (changed) {
        uint64_t h = 1469598103934665603ull;  // FNV-1a over the UTF-16 units
        for (wchar_t c : name) {
            h ^= static_cast<uint32_t>(c) & 0xFFFF;
            h *= 1099511628211ull;
        }
        out += '-';
        AppendHex(out, h, 16);
    }
    return out + ".lock";
}

std::string TNamedMutex::LockFilePath(const std::wstring& name) {
    std::string folder = LockFolder();
    if (folder.empty()) return {};
    if (folder.back() != '/') folder += '/';
    return folder + LockFileName(name);
}

void TNamedMutex::SetFallbackFolder(const std::string& utf8Folder) {
    std::lock_guard<std::mutex> lock(gFallbackLock);
    gFallbackFolder = utf8Folder;
}

TNamedMutex::TNamedMutex(const std::wstring& name) {
    std::string path = LockFilePath(name);
    if (path.empty()) {
        fLastError = ENOENT;
        return;
    }
    // A holder removes the lock file when it closes. A lock won on a file that
    // was removed meanwhile proves nothing (a later instance would create and
    // lock a fresh one), so the file is opened again until the locked file is
    // the one the path names.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // No following of links: a planted link must not make us create or
        // lock some other file. Close-on-exec: spawned programs must not keep
        // the lock.
        int fd;
        do {
            fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            fLastError = errno;
            return;
        }
        fFd = fd;
        int rc;
        do {
            rc = flock(fFd, LOCK_EX | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            if (errno == EWOULDBLOCK)
                fAlreadyExists = true;
            else
                fLastError = errno;
            return;
        }
        struct stat held, named;
        if (fstat(fFd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            fPath = path;
            return;
        }
        close(fFd);
        fFd = -1;
    }
    fLastError = EAGAIN;
}

TNamedMutex::~TNamedMutex() { Close(); }

void TNamedMutex::Close() {
    if (fFd >= 0) {
        // Removed while still locked, so no other instance can win a lock on
        // this file after it is gone from the folder.
        if (!fPath.empty()) unlink(fPath.c_str());
        close(fFd);  // drops our lock, if we hold it
        fFd = -1;
        fPath.clear();
    }
}

// ---------------------------------------------------------------- time

namespace {

int64_t ClockNs(clockid_t clock) {
    struct timespec ts;
    clock_gettime(clock, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t MonotonicNs() { return ClockNs(CLOCK_MONOTONIC); }

// The tick clock. SDL's own starts on first use and starts again from 0 after
// SDL_Quit, which would send every interval measured across it backwards. This
// one reads the same clock as SDL's and starts with it (during static
// initialisation, i.e. at program start), but never restarts.
int64_t TickBaseNs() {
    static const int64_t base = [] {
        SDL_GetTicks();  // start SDL's clock at the same moment
        return ClockNs(CLOCK_MONOTONIC_RAW);
    }();
    return base;
}

const int64_t gTicksStarted = TickBaseNs();

}  // namespace

TStopWatch::TStopWatch() : TStopWatch(&MonotonicNs, 1000000000) {}

TStopWatch::TStopWatch(CounterFn counter, int64_t frequency)
    : fCounter(counter),
      fStart(0),
      fTicksPerMs(frequency / 1000) {
    if (fTicksPerMs <= 0) fTicksPerMs = 1;  // a counter slower than 1 kHz
    fStart = NowMs();
}

int32_t TStopWatch::ElapsedMs() const {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(NowMs() - fStart)));
}

int64_t TStopWatch::Restart() {
    fStart = NowMs();
    return fStart;
}

int TStopWatch::Shift(int ms) {
    fStart += ms;
    return ms;
}

void TStopWatch::Sleep(int ms) { SleepMs(ms); }

uint32_t GetTicks() {
    int64_t base = TickBaseNs();
    int64_t now = ClockNs(CLOCK_MONOTONIC_RAW);
    return static_cast<uint32_t>(static_cast<uint64_t>((now - base) / 1000000));
}

int64_t GetUnixTime() { return static_cast<int64_t>(time(nullptr)); }

struct tm* GetLocalTime() {
    thread_local struct tm record;
    time_t now = time(nullptr);
    return localtime_r(&now, &record);
}

struct tm* GetLocalTimeOf(const time_t& value, struct tm& out) {
    return localtime_r(&value, &out);
}

void SleepMs(int ms) {
    if (ms <= 0) {
        sched_yield();
        return;
    }
    struct timespec req {
        ms / 1000, static_cast<long>(ms % 1000) * 1000000L
    };
    struct timespec rem;
    while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}

int GetProcessorCount() {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}
