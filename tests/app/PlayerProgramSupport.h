#pragma once
// The qmplayer program run as a child process with its own home: the
// fixture of the program's tests.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "DemoGame.h"
#include "base/FileTestSupport.h"

extern char** environ;

// One game played by the real program with user folders of its own, so
// that several play side by side. seconds: from the request to end to the
// end, -1 when it did not start or did not end within a minute (it was
// killed then); status is its wait status.
struct TPlayedGame {
    ScopedTempDir home;
    std::vector<std::string> args;
    // The X display it shows its window on; empty: the test's own.
    std::string display;
    // The files its standard output and error go into; empty: the test's own.
    std::string out, err;
    double seconds = -1;
    int status = 0;

    std::string DemoFolder() const { return home.OS("data/Quillmoran/Demo"); }
    std::string Log() const { return ReadBytes(DemoFolder() + "/messages.log"); }
    // The log the player writes before it knows the game.
    std::string DefaultLog() const { return ReadBytes(home.OS("data/QuillmoranStudio/messages.log")); }
};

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

    // Starts qmplayer under strace with strace's options; answers strace's
    // process id (0 when it cannot be started).
    pid_t StartTraced(const std::vector<std::string>& options, const std::vector<std::string>& args) {
        std::vector<std::string> all = {"/usr/bin/strace"};
        all.insert(all.end(), options.begin(), options.end());
        all.push_back(QM_PLAYER_PATH);
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 0;
        return pid;
    }

    // Waits (a minute at most) until the log holds marker, lets the player
    // run for settle, sends SIGTERM and waits for the end within limit; a
    // player that does not end is killed and the test fails. Answers the
    // exit status.
    int TerminateOnceLogged(pid_t pid, const std::string& logPath, const std::string& marker,
                            std::chrono::milliseconds settle, std::chrono::seconds limit) {
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!Has(ReadBytes(logPath), marker) && std::chrono::steady_clock::now() < deadline &&
               waitpid(pid, &status, WNOHANG) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(settle);
        kill(pid, SIGTERM);
        if (!WaitForExit(pid, status, limit))
            ADD_FAILURE() << "the player did not end within " << limit.count() << " s of SIGTERM";
        return status;
    }

    // The first process whose parent is pid (from /proc); 0 when none.
    static pid_t ChildOf(pid_t pid) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            DIR* proc = opendir("/proc");
            if (!proc) return 0;
            pid_t found = 0;
            while (dirent* entry = readdir(proc)) {
                const pid_t candidate = pid_t(std::atoi(entry->d_name));
                if (candidate <= 0) continue;
                const std::string stat = ReadBytes("/proc/" + std::to_string(candidate) + "/stat");
                // "pid (name) state ppid ...": the name may hold spaces.
                const size_t close = stat.rfind(')');
                if (close == std::string::npos) continue;
                int parent = 0;
                char state = 0;
                if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == pid) {
                    found = candidate;
                    break;
                }
            }
            closedir(proc);
            if (found) return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 0;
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

    // Plays the game file as PlayForAWhile does and answers the game's log;
    // a player that does not end normally with exit code 0 fails the test.
    std::string PlayedLog(const std::string& game) {
        const int status = PlayForAWhile({game}, DemoFolder() + "/messages.log");
        const std::string log = ReadBytes(DemoFolder() + "/messages.log");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << log;
        return log;
    }

    // The same for the demo with one line of its scripts replaced
    // (DemoWithScriptLine).
    std::string PlayedLogWithScriptLine(const char* from, const char* line);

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

    // Starts qmplayer as StartPlayer does, with the game's user folders,
    // display and output files.
    static pid_t StartWithFolders(const TPlayedGame& game) {
        mkdir(game.home.OS("data").c_str(), 0755);
        mkdir(game.home.OS("run").c_str(), 0700);
        std::vector<std::string> own{"XDG_DATA_HOME=" + game.home.OS("data"), "XDG_RUNTIME_DIR=" + game.home.OS("run")};
        if (!game.display.empty()) own.push_back("DISPLAY=" + game.display);
        std::vector<char*> env;
        for (char** e = environ; *e; ++e) {
            bool replaced = false;
            for (const std::string& o : own) replaced = replaced || std::strncmp(*e, o.c_str(), o.find('=') + 1) == 0;
            if (!replaced) env.push_back(*e);
        }
        for (std::string& o : own) env.push_back(o.data());
        env.push_back(nullptr);
        std::vector<char*> argv{const_cast<char*>(QM_PLAYER_PATH)};
        for (const std::string& a : game.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        if (!game.out.empty())
            posix_spawn_file_actions_addopen(&files, 1, game.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!game.err.empty())
            posix_spawn_file_actions_addopen(&files, 2, game.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, QM_PLAYER_PATH, &files, nullptr, argv.data(), env.data());
        posix_spawn_file_actions_destroy(&files);
        return spawned == 0 ? pid : 0;
    }

    // Plays the games at once, each until its log tells that it started and
    // settle longer, then asks each to end (ask; SIGTERM when none) and
    // measures, for each alone, the time from its request to its end.
    static void PlaySideBySide(const std::vector<TPlayedGame*>& played, std::chrono::milliseconds settle,
                               const std::function<void(TPlayedGame&, pid_t)>& ask = nullptr) {
        using Clock = std::chrono::steady_clock;
        enum class EState { kStarting, kStarted, kAsked, kDone };
        struct TRun {
            TPlayedGame* game;
            pid_t pid = 0;
            EState state = EState::kStarting;
            Clock::time_point since;
        };
        std::vector<TRun> runs;
        for (TPlayedGame* game : played) {
            remove((game->DemoFolder() + "/messages.log").c_str());
            game->seconds = -1;
            game->status = 0;
            TRun run{game};
            run.pid = StartWithFolders(*game);
            run.state = run.pid ? EState::kStarting : EState::kDone;
            run.since = Clock::now();
            runs.push_back(run);
        }
        for (bool busy = true; busy;) {
            busy = false;
            for (TRun& run : runs) {
                const Clock::time_point now = Clock::now();
                switch (run.state) {
                case EState::kStarting:
                    if (waitpid(run.pid, &run.game->status, WNOHANG) == run.pid) {
                        run.state = EState::kDone;
                    } else if (Has(run.game->Log(), "The game starts")) {
                        run.state = EState::kStarted;
                        run.since = now;
                    } else if (now - run.since > std::chrono::seconds(60)) {
                        kill(run.pid, SIGKILL);
                        waitpid(run.pid, &run.game->status, 0);
                        run.state = EState::kDone;
                    }
                    break;
                case EState::kStarted:
                    if (now - run.since < settle) break;
                    run.since = Clock::now();
                    if (ask)
                        ask(*run.game, run.pid);
                    else
                        kill(run.pid, SIGTERM);
                    run.state = EState::kAsked;
                    break;
                case EState::kAsked:
                    if (waitpid(run.pid, &run.game->status, WNOHANG) == run.pid) {
                        run.game->seconds = std::chrono::duration<double>(now - run.since).count();
                        run.state = EState::kDone;
                    } else if (now - run.since > std::chrono::seconds(60)) {
                        kill(run.pid, SIGKILL);
                        waitpid(run.pid, &run.game->status, 0);
                        run.state = EState::kDone;
                    }
                    break;
                case EState::kDone: break;
                }
                busy = busy || run.state != EState::kDone;
            }
            if (busy) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Runs the games at once, each to its own end (within limit; one that
    // does not end is killed and the test fails); status is each one's wait
    // status.
    static void RunSideBySide(const std::vector<TPlayedGame*>& played, std::chrono::seconds limit) {
        std::vector<pid_t> pids;
        for (TPlayedGame* game : played) pids.push_back(StartWithFolders(*game));
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (size_t i = 0; i < played.size(); ++i) {
            played[i]->status = -1000;
            if (pids[i] == 0) continue;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero()));
            if (!WaitForExit(pids[i], played[i]->status, left))
                ADD_FAILURE() << "the player did not end within " << limit.count() << " s";
        }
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

// The demo as XML with one line of its scripts replaced; answers the game file.
inline std::string DemoWithScriptLine(const ScopedTempDir& games, const char* from, const char* line) {
    const std::string game = WriteDemoGameAs(EDemoForm::kXml, games.OS(), L"");
    std::string project = ReadBytes(game);
    const size_t at = project.find(from);
    if (game.empty() || at == std::string::npos) return std::string();
    project.replace(at, std::strlen(from), line);
    WriteBytes(game, project);
    return game;
}

// The same with a line of the cloud script's main-loop handler.
inline std::string DemoWithMainLoopLine(const ScopedTempDir& games, const char* line) {
    return DemoWithScriptLine(games, "ticks = ticks + 1", line);
}

inline std::string PlayerProgram::PlayedLogWithScriptLine(const char* from, const char* line) {
    ScopedTempDir games;
    const std::string game = DemoWithScriptLine(games, from, line);
    EXPECT_FALSE(game.empty()) << from;
    return game.empty() ? std::string() : PlayedLog(game);
}
