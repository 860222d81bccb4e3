#include "platform/DisplayLoss.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {

void NeverCalled() { _exit(3); }

// The server end of the connection closes; the program's next write must come
// back as an error for the X library to report, not end the process with
// SIGPIPE. A child does it, so that a fault ends the child and not the tests.
TEST(DisplayLoss, AWriteToAServerThatWentComesBackAsAnError) {
    for (const bool handlerSet : {true, false}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (handlerSet) SetDisplayLostHandler(&NeverCalled);
            int ends[2];
            if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) _exit(4);
            close(ends[1]);
            const char byte = 1;
            const bool broken = write(ends[0], &byte, 1) < 0 && errno == EPIPE;
            SetDisplayLostHandler(nullptr);
            struct sigaction now {};
            sigaction(SIGPIPE, nullptr, &now);
            // Clearing the handler gives SIGPIPE back its default.
            _exit(broken && now.sa_handler == SIG_DFL ? 0 : 5);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (handlerSet) {
            ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            EXPECT_EQ(WEXITSTATUS(status), 0);
        } else {
            // Without a handler the process keeps the system's behaviour.
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), SIGPIPE);
        }
    }
}

}  // namespace
