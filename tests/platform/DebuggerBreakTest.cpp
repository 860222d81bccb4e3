/*
 * Checks how a process finds out that it is being traced and that it stops for a debugger only
 * then. The first test feeds status text straight to the parser, and the second runs in the
 * untraced test process. The last forks a child that asks to be traced, so the test itself acts as
 * the debugger: it waits for the stop, lets the child continue and reads the outcome from its exit
 * code.
 */
#include "platform/DebuggerBreak.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(DebuggerBreak, ReadsTheTracerFromTheStatusText) {
    // Text that is no number, a number too large for the result and a field whose name merely ends
    // in TracerPid all count as no tracer.
    const struct {
        const char* status;
        int64_t pid;
    } cases[] = {
        {"Name:\tqm\nState:\tR (running)\nTracerPid:\t0\nUid:\t0\n", 0},
        {"Name:\tqm\nTracerPid:\t4711\nUid:\t0\n", 4711},
        {"TracerPid:\t12", 12},
        {"Name:\tqm\n", 0},
        {"TracerPid:\tabc\n", 0},
        {"TracerPid:\t99999999999999999999999\n", 0},
        {"XTracerPid:\t5\n", 0},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::TracerPidFromStatus(c.status), c.pid) << c.status;
}

TEST(DebuggerBreak, WithoutADebuggerNothingHappens) {
    ASSERT_FALSE(platform::DebuggerAttached());
    EXPECT_FALSE(platform::BreakIntoDebugger());
}

// A child traced by this test stops on the break and goes on when let go.
TEST(DebuggerBreak, ATracedProcessStopsOnTheBreak) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        // The parent learns through the pipe whether tracing was granted, since a refusal means a
        // skipped test and not a failed one.
        const char traced = ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 ? 1 : 0;
        (void)!write(ready[1], &traced, 1);
        if (!traced) _exit(3);
        _exit(platform::DebuggerAttached() && platform::BreakIntoDebugger() ? 0 : 2);
    }
    // With the parent's write end closed, the read below returns even if the child dies before
    // writing, and traced stays 0.
    close(ready[1]);
    char traced = 0;
    (void)!read(ready[0], &traced, 1);
    close(ready[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (!traced) GTEST_SKIP() << "this machine refuses tracing";
    // waitpid reports a traced child's stop as well as its end, so the first wait sees the break
    // and the second the exit.
    ASSERT_TRUE(WIFSTOPPED(status)) << status;
    EXPECT_EQ(WSTOPSIG(status), SIGTRAP);
    ASSERT_EQ(ptrace(PTRACE_CONT, child, nullptr, nullptr), 0);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
