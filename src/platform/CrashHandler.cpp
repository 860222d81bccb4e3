/*
 * Turns a fatal signal into a text report file and two log lines, then lets the signal end the
 * process. The work is split in two: ordinary code formats the paths, messages and UTC offset into
 * static buffers, and the signal handler only reads them and writes to raw descriptors. Setting a
 * folder fills the idle one of two targets and then switches the index, so a crash at any moment
 * finds complete strings. Installing may come before or after setting the folder and the log file,
 * since each has a usable default.
 */
#include "platform/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

#include "base/Path.h"
#include "base/Thread.h"

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kPathBytes = 4096;
// The extra 128 bytes hold the wording around the path: the longer message adds 58 characters, so
// even a path of 4095 fits with its terminator.
constexpr size_t kLineBytes = kPathBytes + 128;
constexpr size_t kAltStackBytes = 128 * 1024;
constexpr int kMaxFrames = 128;

// Two copies of everything that depends on the folder: the handler reads the
// one the index names while the main thread fills the other.
struct TReportTarget {
    char path[kPathBytes];
    char savedLine[kLineBytes];
    char failedLine[kLineBytes];
};
TReportTarget gTargets[2];
std::atomic<int> gTargetIndex{0};

char gExecutableLine[512];
std::atomic<int> gLogFd{-1};
// Seconds to add to UTC for the local time of day of the log prefix.
std::atomic<long> gUtcOffset{0};
std::atomic<bool> gInstalled{false};
// Set by the first signal handled and not cleared again, so the report is written once per
// process.
volatile sig_atomic_t gHandling = 0;

// A stack overflow leaves no room on the normal stack for a handler, so it gets this one. Being
// static, it needs no allocation and stays valid after uninstalling.
alignas(16) char gAltStack[kAltStackBytes];

// ---- async-signal-safe output

void WriteAll(int fd, const char* text, size_t length) {
    // write may take only part of the text, so the loop advances by what was taken and retries
    // when a signal interrupts it. A descriptor of -1 writes nothing.
    while (fd >= 0 && length > 0) {
        ssize_t put = write(fd, text, length);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return;
        text += put;
        length -= size_t(put);
    }
}

void WriteText(int fd, const char* text) { WriteAll(fd, text, strlen(text)); }

// Unsigned decimal, at least minDigits digits.
void WriteNumber(int fd, unsigned long value, int minDigits = 1) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0 && n < 24);
    while (n < minDigits && n < 24) digits[n++] = '0';
    char out[24];
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    WriteAll(fd, out, size_t(n));
}

// Full width with leading zeros: with 8-byte pointers 0x1f prints as 0x000000000000001f.
void WriteHex(int fd, uintptr_t value) {
    char out[2 + 2 * sizeof(uintptr_t)];
    out[0] = '0';
    out[1] = 'x';
    for (size_t i = 0; i < 2 * sizeof(uintptr_t); ++i) {
        unsigned nibble = unsigned(value >> (4 * (2 * sizeof(uintptr_t) - 1 - i))) & 0xF;
        out[2 + i] = char(nibble < 10 ? '0' + nibble : 'a' + nibble - 10);
    }
    WriteAll(fd, out, sizeof out);
}

// "H:MM:SS.mmm: " as the log writes it.
void WriteLogPrefix(int fd) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    long local = long(now.tv_sec % 86400) + gUtcOffset.load(std::memory_order_relaxed);
    // Keeps the sum within one day for either sign of the offset: 01:00 UTC at -18000 gives 3600 -
    // 18000 = -14400, which becomes 72000, or 20:00:00.
    local = ((local % 86400) + 86400) % 86400;
    WriteNumber(fd, unsigned(local / 3600));
    WriteText(fd, ":");
    WriteNumber(fd, unsigned(local / 60 % 60), 2);
    WriteText(fd, ":");
    WriteNumber(fd, unsigned(local % 60), 2);
    WriteText(fd, ".");
    WriteNumber(fd, GetTicks() % 1000, 3);
    WriteText(fd, ": ");
}

void WriteLogLine(const char* text) {
    const int fds[2] = {STDOUT_FILENO, gLogFd.load()};
    for (int fd : fds) {
        if (fd < 0) continue;
        WriteLogPrefix(fd);
        WriteText(fd, text);
        WriteText(fd, "\n");
    }
}

const char* SignalName(int sig) {
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

// Reads until the end instead of asking for a size, because files under /proc report a size of 0.
void CopyFile(const char* path, int out) {
    int in = open(path, O_RDONLY | O_CLOEXEC);
    if (in < 0) return;
    char chunk[4096];
    for (;;) {
        ssize_t got = read(in, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        WriteAll(out, chunk, size_t(got));
    }
    close(in);
}

bool WriteReport(const TReportTarget& target, int sig, siginfo_t* info) {
    // O_TRUNC drops an earlier report of the same name.
    int fd = open(target.path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    WriteText(fd, "Quillmoran crash report\n");
    WriteText(fd, gExecutableLine);
    WriteText(fd, "\nSignal: ");
    WriteNumber(fd, unsigned(sig));
    WriteText(fd, " (");
    WriteText(fd, SignalName(sig));
    WriteText(fd, ")\nCode: ");
    WriteNumber(fd, info ? unsigned(info->si_code) : 0);
    WriteText(fd, "\nAddress: ");
    WriteHex(fd, info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0);
    WriteText(fd, "\nProcess: ");
    WriteNumber(fd, unsigned(getpid()));
    WriteText(fd, "\nThread: ");
    WriteNumber(fd, unsigned(syscall(SYS_gettid)));
    WriteText(fd, "\n\nBacktrace:\n");
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    // Writes straight to the descriptor; backtrace_symbols would allocate its result, which can
    // deadlock if the crash happened inside malloc.
    backtrace_symbols_fd(frames, count, fd);
    WriteText(fd, "\nMemory map:\n");
    CopyFile("/proc/self/maps", fd);
    fsync(fd);
    close(fd);
    return true;
}

void CrashSignalHandler(int sig, siginfo_t* info, void*) {
    if (!gHandling) {
        gHandling = 1;
        const TReportTarget& target = gTargets[gTargetIndex.load()];
        const bool saved = WriteReport(target, sig, info);
        WriteLogLine(saved ? target.savedLine : target.failedLine);
        WriteLogLine(gExecutableLine);
    }
    // Let the signal do what it would have done without us. It stays blocked
    // until the handler returns; then it is delivered with the default action.
    struct sigaction standard;
    memset(&standard, 0, sizeof standard);
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(sig, &standard, nullptr);
    raise(sig);
}

// Appends what fits and cuts the rest. out must already be terminated, so callers clear its first
// byte. strncat adds the terminator beyond its count: with size 8 and "abcde" held, at most 2 more
// characters go in.
void Append(char* out, size_t size, const char* text) {
    const size_t used = strlen(out);
    if (used + 1 >= size) return;
    strncat(out, text, size - used - 1);
}

void UpdateUtcOffset() {
    time_t now = time(nullptr);
    struct tm local;
    // tm_gmtoff is in seconds east of UTC, 3600 for UTC+1. The handler uses this stored value
    // because localtime_r is not async-signal-safe.
    if (localtime_r(&now, &local)) gUtcOffset = local.tm_gmtoff;
}

void PrepareTarget(const std::string& folder) {
    const int next = 1 - gTargetIndex.load();
    TReportTarget& t = gTargets[next];
    t.path[0] = '\0';
    Append(t.path, kPathBytes, folder.c_str());
    if (!folder.empty() && folder.back() != '/') Append(t.path, kPathBytes, "/");
    Append(t.path, kPathBytes, kCrashDumpName);
    t.savedLine[0] = '\0';
    Append(t.savedLine, kLineBytes, "Abnormal program termination. Saved dump file to '");
    Append(t.savedLine, kLineBytes, t.path);
    Append(t.savedLine, kLineBytes, "'");
    t.failedLine[0] = '\0';
    Append(t.failedLine, kLineBytes, "Abnormal program termination. Could not write dump file '");
    Append(t.failedLine, kLineBytes, t.path);
    Append(t.failedLine, kLineBytes, "'");
    // Must come last: until this store the handler still reads the other target, whose strings are
    // whole.
    gTargetIndex.store(next);
}

}  // namespace

bool InstallCrashHandler(const std::string& executableLine) {
    if (!gInstalled.load()) {
        gExecutableLine[0] = '\0';
        Append(gExecutableLine, sizeof gExecutableLine, executableLine.c_str());
        // A folder set before installation has already filled the path and is kept.
        if (gTargets[gTargetIndex.load()].path[0] == '\0') PrepareTarget(".");
        // The first backtrace loads the unwinder, which allocates; do it here
        // so that the one in the handler does not.
        void* frames[4];
        backtrace(frames, 4);
        GetTicks();
    }
    UpdateUtcOffset();

    stack_t stack;
    memset(&stack, 0, sizeof stack);
    stack.ss_sp = gAltStack;
    stack.ss_size = sizeof gAltStack;
    bool ok = sigaltstack(&stack, nullptr) == 0;

    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = &CrashSignalHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // A fault inside the handler is then fatal at once instead of recursing.
    for (int sig : kCrashSignals) sigaddset(&action.sa_mask, sig);
    // sigaction stands left of && so that a failure for one signal does not skip the remaining
    // ones.
    for (int sig : kCrashSignals) ok = sigaction(sig, &action, nullptr) == 0 && ok;
    gInstalled = true;
    return ok;
}

void UninstallCrashHandler() {
    struct sigaction standard;
    memset(&standard, 0, sizeof standard);
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int sig : kCrashSignals) sigaction(sig, &standard, nullptr);
    // The next installation copies its executable line anew.
    gInstalled = false;
}

void SetCrashReportFolder(const std::wstring& folder) {
    UpdateUtcOffset();
    PrepareTarget(folder.empty() ? std::string(".") : ToOSPathExact(folder));
}

// Only the descriptor is kept, so the file must stay open until another call replaces it.
void SetCrashLogFile(FILE* file) { gLogFd = file ? fileno(file) : -1; }
