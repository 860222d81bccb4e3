#include "base/Log.h"

#include "base/Format.h"
#include "base/LogRepeats.h"
#include "base/Thread.h"
#include "base/Utf8.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <ctime>

std::atomic<int> LogLevel{3};

namespace {

// Prefix, message and terminator together.
constexpr size_t kLineUnits = 100024;

std::atomic<LogLinkSender> gLinkSender{nullptr};
// Read and replaced under LogMutex only.
FILE** gFileCell = nullptr;
// Allocated by the first line, used under LogMutex only, kept to process exit.
wchar_t* gLine = nullptr;
std::string* gLineUtf8 = nullptr;

// Both locks exist before main runs and are never destroyed, so a static
// destructor that logs late still finds them.
[[maybe_unused]] const bool kLocksReady = (LinkExchangeMutex(), LogMutex(), true);

void WriteLine(const char* data, size_t length, FILE* out) {
    std::fwrite(data, 1, length, out);
    std::fputc('\n', out);
}

// Standard output gets each line whole, at once: a line left in stdio's
// buffer would be lost at a crash, or show half in front of the crash
// report's line, which is written straight to the descriptor.
void WriteLineToStandardOutput(std::string& line) {
    line.push_back('\n');
    const char* data = line.data();
    size_t left = line.size();
    while (left > 0) {
        const ssize_t put = write(STDOUT_FILENO, data, left);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        data += put;
        left -= size_t(put);
    }
    line.pop_back();
}

}  // namespace

TMutex& LinkExchangeMutex() {
    static TMutex* mutex = new TMutex;
    return *mutex;
}

TMutex& LogMutex() {
    static TMutex* mutex = new TMutex;
    return *mutex;
}

void SetLogLevel(int level) { LogLevel = level; }

namespace {
thread_local TLogRepeats* tRepeats = nullptr;
}  // namespace

bool TLogRepeats::Count(const std::string& text) {
    auto found = fCounts.find(text);
    if (found != fCounts.end()) {
        ++found->second;
        return false;
    }
    if (fCounts.size() < kMaxKeys) fCounts.emplace(text, 0);
    return true;
}

std::vector<std::pair<std::string, int64_t>> TLogRepeats::TakeRepeated() {
    std::vector<std::pair<std::string, int64_t>> repeated;
    for (auto& [text, count] : fCounts)
        if (count > 0) repeated.emplace_back(text, count);
    fCounts.clear();
    return repeated;
}

void TLogRepeats::LogAndClear() {
    TLogRepeats* active = SetThreadLogRepeats(nullptr);
    for (const auto& [text, count] : TakeRepeated())
        if (LogLevel > 0)
            LogMessage(1, L"The warning '%s' was repeated %d more times", UTF8ToWide(text.c_str()).c_str(),
                       int32_t(count > INT32_MAX ? INT32_MAX : count));
    SetThreadLogRepeats(active);
}

TLogRepeats* SetThreadLogRepeats(TLogRepeats* repeats) {
    TLogRepeats* before = tRepeats;
    tRepeats = repeats;
    return before;
}

TLogRepeats* GetThreadLogRepeats() { return tRepeats; }

FILE** SetLogFile(FILE** cell) {
    TMutexLocker lock(LogMutex());
    FILE** previous = gFileCell;
    gFileCell = cell;
    return previous;
}

void SetLogLinkSender(LogLinkSender sender) { gLinkSender = sender; }

namespace {

struct TLineStamp {
    struct tm now {};
    int milliseconds = 0;
};

// Seconds and milliseconds from one reading of one clock: taken from two
// clocks, the stamps would run backwards within a second.
TLineStamp StampNow() {
    TLineStamp stamp;
    timespec clock{};
    clock_gettime(CLOCK_REALTIME, &clock);
    if (GetLocalTimeOf(clock.tv_sec, stamp.now) == nullptr) stamp.now = tm{};
    stamp.milliseconds = static_cast<int>(clock.tv_nsec / 1000000);
    return stamp;
}

int WriteStamp(wchar_t* out, size_t units, const TLineStamp& stamp) {
    return WVsnprintf(out, units, L"%d:%02d:%02d.%03d: ", stamp.now.tm_hour, stamp.now.tm_min, stamp.now.tm_sec,
                      stamp.milliseconds);
}

bool LockWithin(TMutex& mutex, int milliseconds) {
    for (int waited = 0;; ++waited) {
        if (mutex.TryLock()) return true;
        if (waited >= milliseconds) return false;
        const timespec step{0, 1000000};
        nanosleep(&step, nullptr);
    }
}

}  // namespace

void LogMessageWithoutWaiting(int level, const std::wstring& text) {
    constexpr int kWaitMs = 200;
    const bool linkLocked = LockWithin(LinkExchangeMutex(), kWaitMs);
    const bool logLocked = LockWithin(LogMutex(), kWaitMs);
    if (linkLocked && logLocked) {
        LogMessage(level, L"%s", text.c_str());
    } else {
        wchar_t prefix[32];
        const int length = WriteStamp(prefix, sizeof prefix / sizeof prefix[0], StampNow());
        std::string utf8 = WideToUTF8(std::wstring(prefix, size_t(std::max(length, 0))) + text);
        WriteLineToStandardOutput(utf8);
        // Without the log's lock its holder is the stuck thread, inside a
        // line of its own: no one else can replace the file meanwhile.
        FILE** cell = gFileCell;
        if (cell != nullptr && *cell != nullptr) {
            WriteLine(utf8.data(), utf8.size(), *cell);
            std::fflush(*cell);
        }
    }
    if (logLocked) LogMutex().Unlock();
    if (linkLocked) LinkExchangeMutex().Unlock();
}

void LogMessage(int level, const wchar_t* format, ...) {
    const TLineStamp stamp = StampNow();

    // The link's users may log while they hold its lock, so it comes first.
    TMutexLocker linkLock(LinkExchangeMutex());
    TMutexLocker logLock(LogMutex());
    if (gLine == nullptr) {
        gLine = new wchar_t[kLineUnits];
        gLineUtf8 = new std::string;
    }
    int prefix = WriteStamp(gLine, kLineUnits, stamp);
    va_list ap;
    va_start(ap, format);
    WVsnprintfV(gLine + prefix, kLineUnits - static_cast<size_t>(prefix), format, ap);
    va_end(ap);

    std::string& utf8 = *gLineUtf8;
    utf8.clear();
    if (level >= 1 && tRepeats) {
        // Compared without the time of day.
        AssignToUTF8(utf8, gLine + prefix);
        if (!tRepeats->Count(utf8)) return;
        utf8.clear();
    }
    AssignToUTF8(utf8, gLine);

    WriteLineToStandardOutput(utf8);
    if (LogLinkSender sender = gLinkSender.load()) sender("LOGM", utf8.data(), utf8.size());
    if (gFileCell != nullptr && *gFileCell != nullptr) {
        WriteLine(utf8.data(), utf8.size(), *gFileCell);
        std::fflush(*gFileCell);
    }
}

void LogWString(int level, const std::wstring& text) { LogMessage(level, text.c_str()); }

void LogMessageUTF8Arg(int level, const std::wstring& format, const char* text) {
    LogMessage(level, format.c_str(), UTF8ToWide(text).c_str());
}

void LogMessageUTF8ArgInt(int level, const std::wstring& format, const char* text, unsigned value) {
    LogMessage(level, format.c_str(), UTF8ToWide(text).c_str(), value);
}

void LogMessageUTF8ArgDouble(int level, const std::wstring& format, const char* text, double value) {
    LogMessage(level, format.c_str(), UTF8ToWide(text).c_str(), value);
}

void LogMessageTwoUTF8Args(int level, const std::wstring& format, const char* first, const char* second) {
    LogMessage(level, format.c_str(), UTF8ToWide(first).c_str(), UTF8ToWide(second).c_str());
}
