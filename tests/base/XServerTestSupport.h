#pragma once
// An X server of a test's own: Xvfb on an 800x600 screen without a window
// manager, for window operations and screenshots. Xvfb picks a free display
// itself and writes its number once it accepts connections: a server of
// another container may hold a number through its abstract socket without
// any file here to show it.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

class TXServer {
public:
    TXServer() {
        int ready[2];
        if (pipe(ready) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The read end goes first: it may itself be descriptor 3.
        posix_spawn_file_actions_addclose(&actions, ready[0]);
        posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
        const char* args[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "800x600x24", "-nolisten", "tcp", nullptr};
        if (posix_spawnp(&fPid, "Xvfb", &actions, nullptr, const_cast<char**>(args), environ) != 0) fPid = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        char c = 0;
        while (fPid != 0 && number.find('\n') == std::string::npos && poll(&wait, 1, 5000) == 1 &&
               read(ready[0], &c, 1) == 1)
            number += c;
        close(ready[0]);
        if (number.find('\n') != std::string::npos) fDisplay = ":" + number.substr(0, number.find('\n'));
    }
    ~TXServer() { Stop(); }
    TXServer(const TXServer&) = delete;
    TXServer& operator=(const TXServer&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& Display() const { return fDisplay; }
    // Ends the server (at once, as a crash of the display would).
    void Stop() {
        if (fPid == 0) return;
        kill(fPid, SIGTERM);
        waitpid(fPid, nullptr, 0);
        fPid = 0;
    }

private:
    pid_t fPid = 0;
    std::string fDisplay;
};
