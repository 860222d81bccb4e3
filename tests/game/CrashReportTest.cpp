// A forced crash in a child process leaves the report and the two log lines,
// and the child still dies of its signal.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>

#include "base/FileTestSupport.h"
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
