#pragma once
// The qmplayer program run as a child process with its own home: the
// fixture of the program's tests.
#include <gtest/gtest.h>

#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "DemoGame.h"
#include "base/FileTestSupport.h"

extern char** environ;


class PlayerProgram : public ::testing::Test {
protected:
    ScopedTempDir home;
    ScopedEnv dataHome{"XDG_DATA_HOME", nullptr};
    ScopedEnv runtime{"XDG_RUNTIME_DIR", nullptr};
    ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
    ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
    ScopedEnv display{"DISPLAY", nullptr};
    ScopedEnv wayland{"WAYLAND_DISPLAY", nullptr};
    ScopedEnv user{"username", "tester"};

    void SetUp() override {
        mkdir(home.OS("data").c_str(), 0755);
        mkdir(home.OS("run").c_str(), 0700);
        setenv("XDG_DATA_HOME", home.OS("data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", home.OS("run").c_str(), 1);
    }

    // Starts qmplayer with the arguments; answers its process id (0 when it
    // cannot be started).
    pid_t StartPlayer(const std::vector<std::string>& args) {
        std::vector<char*> argv{const_cast<char*>(QM_PLAYER_PATH)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, QM_PLAYER_PATH, nullptr, nullptr, argv.data(), environ) != 0) return 0;
        return pid;
    }

    // Runs qmplayer with the arguments; answers its exit status.
    int RunPlayer(const std::vector<std::string>& args) {
        const pid_t pid = StartPlayer(args);
        if (pid == 0) return -1000;
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    // Plays a game until its log tells that it started, lets it run a little
    // longer and ends it as the system would (SIGTERM), or as end does.
    // Answers the exit status; the log is the game's own, in its user folder.
    int PlayForAWhile(const std::vector<std::string>& args, const std::string& logPath,
                      const std::function<void(pid_t)>& end = nullptr) {
        remove(logPath.c_str());
        const pid_t pid = StartPlayer(args);
        if (pid == 0) return -1000;
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!Has(ReadBytes(logPath), "The game starts")) {
            if (waitpid(pid, &status, WNOHANG) == pid) return status;
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "the game did not start:\n" << ReadBytes(logPath);
                return -1000;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (end)
            end(pid);
        else
            kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
        return status;
    }

    // Waits up to within for the player to end; one that does not is killed
    // (false then). status is its wait status.
    static bool WaitForExit(pid_t pid, int& status, std::chrono::milliseconds within) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        pid_t ended = 0;
        while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (ended != 0) return true;
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return false;
    }

    std::string DefaultLog() { return ReadBytes(home.OS("data/QuillmoranStudio/messages.log")); }
    // The demo's user folder (company Quillmoran, game Demo).
    std::string DemoFolder() { return home.OS("data/Quillmoran/Demo"); }

    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    // The frame count of the log's last line "The game ends after N frames";
    // -1 when there is none.
    static int FramesPlayed(const std::string& log) {
        const std::string marker = "The game ends after ";
        const size_t at = log.rfind(marker);
        return at == std::string::npos ? -1 : std::atoi(log.c_str() + at + marker.size());
    }
};


// The demo as XML with one line of its cloud script's main-loop handler
// replaced; answers the game file.
inline std::string DemoWithMainLoopLine(const ScopedTempDir& games, const char* line) {
    const std::string game = WriteDemoGameAs(EDemoForm::kXml, games.OS(), L"");
    std::string project = ReadBytes(game);
    const size_t at = project.find("ticks = ticks + 1");
    if (game.empty() || at == std::string::npos) return std::string();
    project.replace(at, std::strlen("ticks = ticks + 1"), line);
    WriteBytes(game, project);
    return game;
}

