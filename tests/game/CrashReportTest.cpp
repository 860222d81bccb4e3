// A forced crash in a child process leaves the report and the two log lines,
// and the child still dies of its signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "base/FileTestSupport.h"
#include "base/Log.h"
#include "game/control/CrashReport.h"

namespace {

// Runs crash() in a child that reports into dir; answers the child's status.
int CrashChild(const ScopedTempDir& dir, void (*crash)()) {
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        FILE* log = fopen(dir.OS("messages.log").c_str(), "w+");
        fputs("earlier line\n", log);
        fflush(log);
        SetCrashReportFolder(dir.Engine());
        SetCrashLogFile(log);
        InstallCrashHandler();
        crash();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// A write to a page that allows none: a real fault, which the sanitizer
// builds let through to the signal (they catch a null pointer themselves).
void ReadOnlyWrite() {
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

void Abort() { abort(); }

[[noreturn]] void Throw() { throw std::runtime_error("nobody catches this"); }

// Nothing above a noexcept function may catch what leaves it.
void UncaughtException() noexcept { Throw(); }

}  // namespace

TEST(CrashReport, AForcedCrashLeavesTheReportAndTwoLogLines) {
    struct Case {
        const char* name;
        void (*crash)();
        int signal;
        const char* signalName;
    };
    const Case cases[] = {
        {"write to a read-only page", &ReadOnlyWrite, SIGSEGV, "SIGSEGV"},
        {"abort", &Abort, SIGABRT, "SIGABRT"},
        {"uncaught exception", &UncaughtException, SIGABRT, "SIGABRT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTempDir dir;
        const int status = CrashChild(dir, c.crash);
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);

        const std::string dump = ReadBytes(dir.OS(kCrashDumpName));
        EXPECT_EQ(dump.rfind("Quillmoran crash report\nExecutable: Quillmoran ", 0), 0u) << dump.substr(0, 200);
        EXPECT_NE(dump.find(std::string("Signal: ") + std::to_string(c.signal) + " (" + c.signalName + ")"),
                  std::string::npos);
        EXPECT_NE(dump.find("Backtrace:\n"), std::string::npos);
        // The backtrace names the test binary; the map lets it be resolved.
        EXPECT_NE(dump.find("game_tests"), std::string::npos);
        EXPECT_NE(dump.find("Memory map:\n"), std::string::npos);

        const std::string log = ReadBytes(dir.OS("messages.log"));
        const std::regex lines(
            "earlier line\n"
            "[0-9]{1,2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}: Abnormal program termination\\. Saved dump file to '" +
            dir.OS() +
            "/qmplayer\\.dmp'\n"
            "[0-9]{1,2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}: Executable: Quillmoran [0-9.]+ \\(Build date: [^,]+, "
            "Build [0-9]+\\)\n");
        EXPECT_TRUE(std::regex_match(log, lines)) << log;
    }
}

// Standard output, a file here, holds the lines logged before the crash
// whole, each with one stamp, then the crash's two lines.
TEST(CrashReport, StandardOutputKeepsTheLinesBeforeTheCrashEachWithOneStamp) {
    ScopedTempDir dir;
    const std::string out = dir.OS("stdout.txt");
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
        SetCrashReportFolder(dir.Engine());
        InstallCrashHandler();
        for (int i = 0; i < 300; ++i) LogMessage(2, L"line %d before the crash, long enough to fill a buffer", i);
        ReadOnlyWrite();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string text = ReadBytes(out);
    const std::regex stamp("[0-9]{1,2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}: ");
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    ASSERT_EQ(lines.size(), 302u) << text.substr(text.size() > 600 ? text.size() - 600 : 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_search(lines[i], match, stamp) && match.position(0) == 0) << lines[i];
        // One stamp only: after it, no second one.
        EXPECT_FALSE(std::regex_search(lines[i].substr(size_t(match.length(0))), stamp)) << lines[i];
    }
    EXPECT_NE(lines[299].find("line 299 before the crash"), std::string::npos) << lines[299];
    EXPECT_NE(lines[300].find("Abnormal program termination. Saved dump file to"), std::string::npos);
    EXPECT_NE(lines[301].find("Executable: Quillmoran"), std::string::npos);
}

TEST(CrashReport, AReportThatCannotBeWrittenIsNotCalledSaved) {
    ScopedTempDir dir;
    mkdir(dir.OS(kCrashDumpName).c_str(), 0755);  // a folder where the report should go
    const int status = CrashChild(dir, &ReadOnlyWrite);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string log = ReadBytes(dir.OS("messages.log"));
    EXPECT_NE(log.find("Abnormal program termination. Could not write dump file '"), std::string::npos) << log;
    EXPECT_EQ(log.find("Saved dump file"), std::string::npos);
    EXPECT_NE(log.find("Executable: Quillmoran"), std::string::npos);
}
