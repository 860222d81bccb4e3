/*
 * Logs messages and checks what arrives at the three places a line can go to: standard output, the
 * installed log file and the debug link's sender. StdoutCapture, LogFile and LinkCapture each take
 * over one of these in their constructor and give it up in their destructor, so a test declares
 * the ones it needs before it logs. The text caught is split by Lines and taken apart by Parse, or
 * by MessageOf where the stamp doesn't matter. What they replace belongs to the whole process, as
 * does the TZ variable one test changes, so these tests can't run side by side in one process.
 */
#include "base/Log.h"

#include "base/Thread.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Binary mode keeps the bytes as written, so tests can compare exactly. A path that can't be
// opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The newlines are dropped, and "a\nb" and "a\nb\n" both give two lines, so a test that cares
// about the last newline must compare the raw text. Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// mkstemp fills in the six X's and creates the file, which reserves the name; the descriptor is
// closed because callers open the path again themselves. Removing the file is up to the caller.
std::string TempPath(const char* stem) {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir ? dir : "/tmp") + "/" + stem + "XXXXXX";
    // mkstemp writes into its argument, hence a mutable copy with its own terminator.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = mkstemp(buffer.data());
    if (fd >= 0) close(fd);
    return buffer.data();
}

// Sends standard output to a file for the object's life.
class StdoutCapture {
public:
    StdoutCapture() : fPath(TempPath("qm_stdout_")) {
        // Text still in stdio's buffer belongs to the old target; without this flush it would end
        // up in the capture.
        std::fflush(stdout);
        fSaved = dup(STDOUT_FILENO);
        int fd = open(fPath.c_str(), O_WRONLY | O_TRUNC);
        // Descriptor 1 itself is replaced, so output is caught whether it goes through stdio or
        // straight to the descriptor. fd is then a spare duplicate.
        dup2(fd, STDOUT_FILENO);
        close(fd);
    }
    ~StdoutCapture() {
        Stop();
        unlink(fPath.c_str());
    }
    // Puts standard output back and returns what was caught. It may be called twice: after an
    // explicit Stop, the destructor's call finds fSaved at -1 and leaves the descriptors alone.
    std::string Stop() {
        if (fSaved >= 0) {
            // The last lines may still be buffered; they must reach the capture file before
            // descriptor 1 changes back.
            std::fflush(stdout);
            dup2(fSaved, STDOUT_FILENO);
            close(fSaved);
            fSaved = -1;
        }
        return ReadFile(fPath);
    }

private:
    std::string fPath;
    // Duplicate of the original descriptor 1, or -1 once that has been put back.
    int fSaved = -1;
};

// A log file installed for the object's life.
class LogFile {
public:
    LogFile() : fPath(TempPath("qm_log_")) {
        fFile = std::fopen(fPath.c_str(), "w");
        // The logger gets the address of fFile, not its value, so this object must outlive the
        // installation and stay where it is. The cell that was installed before is kept for the
        // destructor.
        fPrevious = SetLogFile(&fFile);
    }
    ~LogFile() {
        // Uninstalled first, so that the logger doesn't hold a cell whose file is already closed.
        SetLogFile(fPrevious);
        if (fFile) std::fclose(fFile);
        unlink(fPath.c_str());
    }
    FILE** Cell() { return &fFile; }
    // The file is flushed after every line, so it can be read while open.
    std::string Read() const { return ReadFile(fPath); }

private:
    std::string fPath;
    FILE* fFile = nullptr;
    FILE** fPrevious = nullptr;
};

// The sender is a plain function with no context argument, so what it receives has to go into
// static members. Use one instance at a time: a second would clear the first's messages, and the
// destructor leaves no sender installed rather than an earlier one.
struct LinkCapture {
    static std::mutex mutex;
    static std::vector<std::string> messages;
    // Records a call as "LOGM|text". The code is taken as exactly four characters and the data by
    // its length, so neither needs a terminator.
    static void Send(const char* code4, const char* data, size_t length) {
        std::lock_guard<std::mutex> lock(mutex);
        messages.push_back(std::string(code4, 4) + "|" + std::string(data, length));
    }
    LinkCapture() {
        messages.clear();
        SetLogLinkSender(Send);
    }
    ~LinkCapture() { SetLogLinkSender(nullptr); }
};
std::mutex LinkCapture::mutex;
std::vector<std::string> LinkCapture::messages;

// "H:MM:SS.mmm: message", taken apart.
struct LogLine {
    // Turns true when the whole prefix has matched, and message is filled in only then; the digit
    // fields may hold part of a malformed line.
    bool ok = false;
    std::string hour, minute, second, millis, message;
};

// The helpers move p along the line past what they accept, and the && chain stops at the first
// mismatch. "7:05:09.123: hi" gives 7, 05, 09, 123 and "hi".
LogLine Parse(const std::string& line) {
    LogLine l;
    size_t p = 0;
    // Takes at most max digits and fails below min. A digit too many is left for the next expect
    // to refuse: from "123:" the hour takes 12, and "3" stands where the colon is due.
    auto digits = [&](size_t min, size_t max, std::string& out) {
        size_t start = p;
        while (p < line.size() && p - start < max && line[p] >= '0' && line[p] <= '9') ++p;
        out = line.substr(start, p - start);
        return out.size() >= min;
    };
    auto expect = [&](const char* text) {
        size_t n = std::strlen(text);
        // p can't pass the line's end, so compare doesn't throw, and a rest shorter than text
        // counts as a mismatch.
        if (line.compare(p, n, text) != 0) return false;
        p += n;
        return true;
    };
    l.ok = digits(1, 2, l.hour) && expect(":") && digits(2, 2, l.minute) && expect(":") && digits(2, 2, l.second) &&
           expect(".") && digits(3, 3, l.millis) && expect(": ");
    if (l.ok) l.message = line.substr(p);
    return l;
}

// A malformed line comes back inside a marker, so the caller's failed comparison shows the line
// itself.
std::string MessageOf(const std::string& line) {
    LogLine l = Parse(line);
    return l.ok ? l.message : "<malformed: " + line + ">";
}

}  // namespace

TEST(Log, LineGoesToStdoutLinkAndFile) {
    LogFile file;
    LinkCapture link;
    StdoutCapture out;
    // The minute or hour may turn while the line is written, so the stamp may agree with either of
    // two readings.
    time_t before = time(nullptr);
    LogMessage(0, L"hello %s %d", L"w\xE9rld", 42);
    time_t after = time(nullptr);
    // Stopped before the first check, so that a failure report goes to the real standard output.
    std::string printed = out.Stop();

    ASSERT_EQ(Lines(printed).size(), 1u);
    const std::string line = Lines(printed)[0];
    EXPECT_EQ(printed, line + "\n");
    EXPECT_EQ(file.Read(), printed);
    ASSERT_EQ(link.messages.size(), 1u);
    // The link gets the same line as the other two, but without its newline.
    EXPECT_EQ(link.messages[0], "LOGM|" + line);

    LogLine l = Parse(line);
    ASSERT_TRUE(l.ok) << line;
    EXPECT_EQ(l.message, "hello w\xC3\xA9rld 42");
    struct tm a {
    }, b{};
    localtime_r(&before, &a);
    localtime_r(&after, &b);
    int hour = std::stoi(l.hour);
    EXPECT_TRUE(hour == a.tm_hour || hour == b.tm_hour) << line;
    EXPECT_TRUE(std::stoi(l.minute) == a.tm_min || std::stoi(l.minute) == b.tm_min);
}

TEST(Log, TheStampIsTheWallClockTimeOfTheLine) {
    LogFile file;
    struct Reading {
        std::tm local;
        int millis;
    };
    auto read = [] {
        // Seconds and milliseconds come from one reading of the clock, so they can't disagree at a
        // second's turn.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        Reading r{};
        localtime_r(&now.tv_sec, &r.local);
        // Cut, not rounded: 999,999,999 ns gives 999, which keeps the value within three digits.
        r.millis = static_cast<int>(now.tv_nsec / 1000000);
        return r;
    };
    // Milliseconds since midnight, so that stamps compare as integers: 1:02:03.004 gives
    // 3,723,004.
    auto msOfDay = [](int h, int m, int s, int ms) { return ((h * 60 + m) * 60 + s) * 1000 + ms; };
    // Lines over more than a second, each stamp between the readings around
    // it, so no stamp runs backwards at a second's turn.
    int previous = -1;
    for (int i = 0; i < 12; ++i) {
        const Reading before = read();
        LogMessage(0, L"line %d", i);
        const Reading after = read();
        const std::vector<std::string> lines = Lines(file.Read());
        ASSERT_EQ(lines.size(), static_cast<size_t>(i + 1));
        const LogLine line = Parse(lines.back());
        ASSERT_TRUE(line.ok) << lines.back();
        const int stamp =
            msOfDay(std::stoi(line.hour), std::stoi(line.minute), std::stoi(line.second), std::stoi(line.millis));
        const int low = msOfDay(before.local.tm_hour, before.local.tm_min, before.local.tm_sec, before.millis);
        const int high = msOfDay(after.local.tm_hour, after.local.tm_min, after.local.tm_sec, after.millis);
        if (high < low) continue;  // midnight
        EXPECT_GE(stamp, low) << lines.back();
        EXPECT_LE(stamp, high) << lines.back();
        EXPECT_GE(stamp, previous) << lines.back();
        previous = stamp;
        // Twelve pauses of 97 ms last at least 1,164 ms, so the run crosses a second's turn
        // whenever it starts.
        std::this_thread::sleep_for(std::chrono::milliseconds(97));
    }
}

TEST(Log, SwitchingTheFileOff) {
    LogFile file;
    LinkCapture link;
    StdoutCapture out;
    LogMessage(2, L"first");
    // SetLogFile returns the cell it replaces, which lets each switch here check the one before
    // it: file's cell, then null, then the empty one.
    EXPECT_EQ(SetLogFile(nullptr), file.Cell());
    LogMessage(2, L"second");
    FILE* empty = nullptr;
    EXPECT_EQ(SetLogFile(&empty), nullptr);
    LogMessage(2, L"third");  // a cell holding no file writes nothing either
    EXPECT_EQ(SetLogFile(file.Cell()), &empty);
    std::vector<std::string> printed = Lines(out.Stop());

    std::vector<std::string> written = Lines(file.Read());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(MessageOf(written[0]), "first");
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(MessageOf(printed[2]), "third");
    EXPECT_EQ(link.messages.size(), 3u);
}

TEST(Log, HoursBeforeTenHaveOneDigit) {
    const char* old = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer from getenv. An unset variable is told from
    // an empty one by old being null.
    const std::string saved = old ? old : "";
    std::string line;
    for (int attempt = 0; attempt < 3; ++attempt) {
        time_t now = time(nullptr);
        struct tm utc {};
        gmtime_r(&now, &utc);
        // A zone where it is now seven o'clock ("QMT+N" is N hours behind UTC).
        int behind = utc.tm_hour - 7;
        // At 15:00 UTC behind is 8 and the zone "QMT+8"; at 3:00 it is -4 and the zone "QMT-4".
        // Both make the local hour 7.
        std::string tz = "QMT" + std::string(behind >= 0 ? "+" : "-") + std::to_string(std::abs(behind));
        setenv("TZ", tz.c_str(), 1);
        // Makes the C library read TZ again; localtime_r isn't obliged to do so by itself.
        tzset();
        StdoutCapture out;
        LogMessage(2, L"morning");
        line = Lines(out.Stop()).at(0);
        if (line.rfind("7:", 0) == 0) break;  // else the hour turned meanwhile
    }
    // The zone is put back before the first ASSERT, which would leave the function on failure.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    LogLine l = Parse(line);
    ASSERT_TRUE(l.ok) << line;
    EXPECT_EQ(l.hour, "7");
}

// In a format, %% becomes one percent sign, and the unknown %q comes out as nothing. Text passed
// as an argument isn't scanned again, so it keeps both signs.
TEST(Log, TextOfLogWStringIsAFormat) {
    StdoutCapture out;
    LogWString(1, L"100%% sure %q");
    LogMessage(1, L"%s", L"100%% kept");  // outside text goes through "%s"
    std::vector<std::string> printed = Lines(out.Stop());
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(MessageOf(printed[0]), "100% sure ");
    EXPECT_EQ(MessageOf(printed[1]), "100%% kept");
}

TEST(Log, LongMessagesAreCutToTheLineBuffer) {
    const size_t kLine = 100023;  // units of prefix and message
    LogFile file;
    StdoutCapture out;
    // Far over the limit, this line is cut whatever its prefix, and it shows the loop below how
    // long the prefix is.
    LogMessage(2, L"%s", std::wstring(200000, L'x').c_str());
    // The prefix's length depends on the hour; retry if it changes meanwhile.
    std::string whole, cut;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The colons inside the stamp are followed by digits, so the first ": " is the prefix's
        // end.
        size_t prefix = Lines(file.Read()).back().find(": ") + 2;
        // With a 13-character prefix such as "7:05:09.123: " this makes 100,009 units, and the y
        // brings the line to exactly 100,023. In the second message an extra x takes the y's place
        // and the y falls off.
        std::wstring fits(kLine - prefix - 1, L'x');
        LogMessage(2, L"%sy", fits.c_str());
        LogMessage(2, L"%sxy", fits.c_str());
        std::vector<std::string> lines = Lines(file.Read());
        whole = lines[lines.size() - 2];
        cut = lines.back();
        if (whole.find(": ") + 2 == prefix && cut.find(": ") + 2 == prefix) break;
    }
    std::vector<std::string> lines = Lines(file.Read());
    EXPECT_EQ(lines[0].size(), kLine);
    EXPECT_EQ(whole.size(), kLine);
    EXPECT_EQ(whole.back(), 'y');
    EXPECT_EQ(cut.size(), kLine);
    EXPECT_EQ(cut.back(), 'x');  // the one unit too many is lost
    EXPECT_EQ(Lines(out.Stop()).back(), cut);
}

TEST(Log, UTF8Wrappers) {
    StdoutCapture out;
    LogMessageUTF8Arg(2, L"open %s", "caf\xC3\xA9.png");
    // 4,000,000,000 is beyond a signed 32-bit integer, so it shows that the value travels as
    // unsigned.
    LogMessageUTF8ArgInt(2, L"%s=%u", "count", 4000000000u);
    LogMessageUTF8ArgDouble(2, L"%s=%f", "scale", 0.5);
    // A null argument prints as empty text.
    LogMessageTwoUTF8Args(2, L"%s -> %s", "a\xE2\x82\xAC", nullptr);
    std::vector<std::string> printed = Lines(out.Stop());
    ASSERT_EQ(printed.size(), 4u);
    EXPECT_EQ(MessageOf(printed[0]), "open caf\xC3\xA9.png");
    EXPECT_EQ(MessageOf(printed[1]), "count=4000000000");
    EXPECT_EQ(MessageOf(printed[2]), "scale=0.500000");
    EXPECT_EQ(MessageOf(printed[3]), "a\xE2\x82\xAC -> ");
}

TEST(Log, LevelIsStoredAsGiven) {
    // The level is shared by the whole process, so the old value is put back at the end.
    const int saved = LogLevel;
    SetLogLevel(-1);
    EXPECT_EQ(LogLevel, -1);
    EXPECT_FALSE(LogLevel >= 0);  // even errors are silenced by their callers
    SetLogLevel(2);
    EXPECT_EQ(LogLevel, 2);
    SetLogLevel(saved);
}

TEST(Log, LinkLockHolderMayLog) {
    // Debug-link users log while they hold its lock; this must not deadlock
    // against another thread logging at the same time.
    StdoutCapture out;
    std::thread other([] {
        for (int i = 0; i < 200; ++i) LogMessage(3, L"other %d", i);
    });
    for (int i = 0; i < 200; ++i) {
        // Taken anew in each round, so the two threads keep meeting at different points. A
        // deadlock would show as a hang, not as a failed check.
        TMutexLocker lock(LinkExchangeMutex());
        LogMessage(3, L"holder %d", i);
    }
    other.join();
    EXPECT_EQ(Lines(out.Stop()).size(), 400u);
}

// The quit watchdog's line while another thread is stuck holding the link's
// lock, then the log's: it still reaches the file and standard output, and
// the link only when both locks were free.
TEST(Log, AWatchdogLineDoesNotWaitForAStuckLockHolder) {
    LogFile file;
    LinkCapture link;
    for (TMutex* stuck : {&LinkExchangeMutex(), &LogMutex()}) {
        SCOPED_TRACE(stuck == &LogMutex() ? "log lock" : "link lock");
        link.messages.clear();
        std::atomic<bool> holding{false}, release{false};
        std::thread holder([&] {
            TMutexLocker lock(*stuck);
            // Set once the lock is held, so the main thread doesn't start the watchdog too early.
            holding = true;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The second round's line is added to the same file, so only the growth since here is
        // compared.
        const std::string before = file.Read();
        StdoutCapture out;
        std::atomic<bool> written{false};
        // The call has its own thread, so that if it did block, this one could still give up at
        // the deadline and release the lock.
        std::thread watchdog([&] {
            LogMessageWithoutWaiting(0, L"the watchdog ends it");
            written = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!written && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Read before the release: afterwards a blocked call would finish too, and written would
        // prove nothing.
        const bool wroteWhileHeld = written;
        release = true;
        holder.join();
        watchdog.join();
        EXPECT_TRUE(wroteWhileHeld);
        const std::string printed = out.Stop();
        ASSERT_EQ(Lines(printed).size(), 1u);
        EXPECT_EQ(MessageOf(Lines(printed)[0]), "the watchdog ends it");
        EXPECT_EQ(file.Read(), before + printed);
        EXPECT_TRUE(link.messages.empty());
    }
    // With both locks free the line is an ordinary one, the link's too.
    StdoutCapture out;
    LogMessageWithoutWaiting(0, L"free");
    EXPECT_EQ(MessageOf(Lines(out.Stop())[0]), "free");
    ASSERT_EQ(link.messages.size(), 1u);
}

TEST(Log, ConcurrentThreadsWriteWholeLines) {
    const int kThreads = 8, kLinesEach = 250;
    LogFile file;
    LinkCapture link;
    StdoutCapture out;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLinesEach; ++i)
                LogMessage(2, L"thread %d line %d %s end", t, i, L"payload \xE9\x20AC with some length");
        });
    }
    // Once the writers have ended, link.messages can be read without its mutex.
    for (std::thread& th : threads) th.join();
    const std::string printed = out.Stop();

    for (const std::string& text : {printed, file.Read()}) {
        std::vector<std::string> lines = Lines(text);
        ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLinesEach));
        // The line count together with as many distinct pairs shows that no line was lost or
        // written twice.
        std::set<std::pair<int, int>> seen;
        for (const std::string& line : lines) {
            std::string message = MessageOf(line);
            int t = -1, i = -1, rest = 0;
            // %n isn't counted in the result, so a full match returns 2. The blank before it skips
            // the space, which leaves rest at "payload".
            ASSERT_EQ(std::sscanf(message.c_str(), "thread %d line %d %n", &t, &i, &rest), 2) << line;
            ASSERT_EQ(message.substr(static_cast<size_t>(rest)), "payload \xC3\xA9\xE2\x82\xAC with some length end")
                << line;
            seen.insert({t, i});
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kLinesEach));
    }
    EXPECT_EQ(link.messages.size(), static_cast<size_t>(kThreads * kLinesEach));
}
