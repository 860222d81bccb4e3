// The qmplayer program itself, run as a child process with its own home.
#include <gtest/gtest.h>

#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "DemoGame.h"
#include "base/FileTestSupport.h"
#include "base/XServerTestSupport.h"
#include "base/Thread.h"
#include "base/Utf8.h"
#include "game/control/Player.h"
#include "game/control/PlayerSettings.h"

extern char** environ;

namespace {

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

}  // namespace

TEST_F(PlayerProgram, AMissingOrCorruptGameEndsWithMinusOne) {
    struct Case {
        const char* name;
        std::string content;  // empty: no file
    };
    const Case cases[] = {{"missing", ""},
                          {"no game file", "garbage that is no game"},
                          {"broken project", "<?xml version=\"1.0\"?>\n<QuillmoranAdventure version=\"207\">"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string game = home.OS("game.qzt");
        remove(game.c_str());
        if (!c.content.empty()) WriteBytes(game, c.content);
        const int status = RunPlayer({game});
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 255);  // -1
        const std::string log = DefaultLog();
        EXPECT_TRUE(Has(log, "Init failed, could not load game")) << log;
        EXPECT_TRUE(Has(log, home.OS("game.qzt"))) << log;
    }
}

TEST_F(PlayerProgram, ASecondInstanceOnTheSameGameExits) {
    const std::string game = home.OS("game.qzt");
    WriteBytes(game, "<?xml version=\"1.0\"?>");
    std::wstring gameW;
    FromUTF8(gameW, game.c_str());
    TNamedMutex running(PlayerInstanceName(gameW, L""));
    ASSERT_TRUE(running.IsOpen());

    const int status = RunPlayer({game});
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), kExitAlreadyRunning);
    const std::string log = DefaultLog();
    EXPECT_TRUE(Has(log, "The application is already running.")) << log;
    EXPECT_FALSE(Has(log, "Init failed")) << log;
}

TEST_F(PlayerProgram, PlaysTheDemoInEachFormAndWritesTheSettingsBack) {
    struct Case {
        const char* name;
        EDemoForm form;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"XML project", EDemoForm::kXml, {}},
        {"binary project", EDemoForm::kBinary, {}},
        {"container", EDemoForm::kContainer, {"-p", "Open Sesame"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTempDir games;
        const std::string game = WriteDemoGameAs(c.form, games.OS(), L"Open Sesame");
        ASSERT_FALSE(game.empty());
        std::vector<std::string> args = c.options;
        args.push_back(game);
        remove((DemoFolder() + "/config.ini").c_str());

        const int status = PlayForAWhile(args, DemoFolder() + "/messages.log");
        const std::string log = ReadBytes(DemoFolder() + "/messages.log");
        ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << log;
        EXPECT_EQ(WEXITSTATUS(status), 0) << log;
        // Read before the log moves into the game's user folder.
        EXPECT_TRUE(Has(DefaultLog(), "Game \"Demo\" of \"Quillmoran\" (data version 207), 640x360")) << DefaultLog();
        EXPECT_TRUE(Has(log, "The game starts at scene Garden with character Quill and start action Welcome")) << log;
        EXPECT_GT(FramesPlayed(log), 0) << log;
        EXPECT_FALSE(Has(log, "Init failed")) << log;
        EXPECT_EQ(ReadBytes(DemoFolder() + "/config.ini"),
                  "MusicVolume = 100\nSoundVolume = 100\nSpeechVolume = 100\nMovieVolume = 100\nGlobalVolume = 100\n");
    }
}

TEST_F(PlayerProgram, TheDemoScriptMovesTheCloud) {
    // The game's Lua script runs at the start and moves the cloud every tick.
    const int status = PlayForAWhile({}, DemoFolder() + "/messages.log");
    const std::string log = ReadBytes(DemoFolder() + "/messages.log");
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << log;
    EXPECT_TRUE(Has(log, "2 game scripts loaded")) << log;
    EXPECT_TRUE(Has(log, "The cloud drifts to x=21")) << log;
}

// The demo as XML with one line of its scripts replaced; answers the game file.
std::string DemoWithScriptLine(const ScopedTempDir& games, const char* from, const char* line) {
    const std::string game = WriteDemoGameAs(EDemoForm::kXml, games.OS(), L"");
    std::string project = ReadBytes(game);
    const size_t at = project.find(from);
    if (game.empty() || at == std::string::npos) return std::string();
    project.replace(at, std::strlen(from), line);
    WriteBytes(game, project);
    return game;
}

// The same with a line of the cloud script's main-loop handler.
std::string DemoWithMainLoopLine(const ScopedTempDir& games, const char* line) {
    return DemoWithScriptLine(games, "ticks = ticks + 1", line);
}

TEST_F(PlayerProgram, OsExitInAHandlerEndsThePlayerInItsNormalOrder) {
    ScopedTempDir games;
    const std::string game = DemoWithMainLoopLine(games, "os.exit(3)");
    ASSERT_FALSE(game.empty());
    // The player ends by itself; only one that does not is ended.
    const int status = PlayForAWhile({game}, DemoFolder() + "/messages.log", [](pid_t pid) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        siginfo_t info{};
        while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (info.si_pid == 0) kill(pid, SIGKILL);
    });
    const std::string log = ReadBytes(DemoFolder() + "/messages.log");
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << log;
    EXPECT_EQ(WEXITSTATUS(status), 3) << log;
    EXPECT_TRUE(Has(log, "The game ends after")) << log;
    EXPECT_TRUE(Has(ReadBytes(DemoFolder() + "/config.ini"), "GlobalVolume = 100")) << log;
}

TEST_F(PlayerProgram, SigtermEndsAScriptThatNeverReturns) {
    // The demo with its main-loop handler turned into an endless loop.
    ScopedTempDir games;
    const std::string game = DemoWithMainLoopLine(games, "while true do end");
    ASSERT_FALSE(game.empty());
    const std::string logPath = DemoFolder() + "/messages.log";
    remove((DemoFolder() + "/config.ini").c_str());

    const pid_t pid = StartPlayer({game});
    ASSERT_NE(pid, 0);
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!Has(ReadBytes(logPath), "The game starts") && std::chrono::steady_clock::now() < deadline &&
           waitpid(pid, &status, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Let the loop take hold.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(pid, SIGTERM);
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    pid_t ended = 0;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "the player did not end within a second of SIGTERM";
    }
    const std::string log = ReadBytes(logPath);
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    EXPECT_TRUE(Has(log, "the game is ending")) << log;
    EXPECT_TRUE(Has(ReadBytes(DemoFolder() + "/config.ini"), "GlobalVolume = 100")) << log;
}

// The butterfly's behaviour reads its own object when it wakes (its entity
// and name) and in each update, and the log tells that the code compiled.
TEST_F(PlayerProgram, TheDemoBehaviourReadsItsObjectFromAwakeOn) {
    ScopedTempDir games;
    // One line, in the project's XML form of the script text.
    const std::string game = DemoWithScriptLine(
        games, "    override void Update(float delta) {",
        "    override void Awake() { Debug.Print(&quot;awake &quot; + Name + (obj.EntityId != -1 ? &quot; with&quot; : "
        "&quot; without&quot;) + &quot; entity&quot;); } override void Update(float delta) { if (time == 0.0) { "
        "Debug.Print(&quot;update &quot; + Name + &quot; &quot; + Scenes.Len().ToString()); }");
    ASSERT_FALSE(game.empty());
    const int status = PlayForAWhile({game}, DemoFolder() + "/messages.log");
    const std::string log = ReadBytes(DemoFolder() + "/messages.log");
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    // The stored code of the start action and the game's source.
    EXPECT_TRUE(Has(log, "Orvek: 2 units compiled in ")) << log;
    EXPECT_TRUE(Has(log, "awake Butterfly with entity")) << log;
    EXPECT_TRUE(Has(log, "update Butterfly ")) << log;
}

// A compiled game script stuck in a loop: its loop stops at the quit request
// and the player ends in its normal order.
TEST_F(PlayerProgram, SigtermEndsAnOrvekBehaviourStuckInALoop) {
    ScopedTempDir games;
    const std::string game = DemoWithScriptLine(games, "time = time + delta * speed;", "while (true) { }");
    ASSERT_FALSE(game.empty());
    const std::string logPath = DemoFolder() + "/messages.log";
    remove((DemoFolder() + "/config.ini").c_str());
    const int status = PlayForAWhile({game}, logPath, [](pid_t pid) {
        kill(pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        siginfo_t info{};
        while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (info.si_pid == 0) {
            ADD_FAILURE() << "the player did not end after SIGTERM";
            kill(pid, SIGKILL);
        }
    });
    const std::string log = ReadBytes(logPath);
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    EXPECT_TRUE(Has(log, "fail: the game is ending")) << log;
    EXPECT_TRUE(Has(log, "Flutter::Update")) << log;
    EXPECT_TRUE(Has(ReadBytes(DemoFolder() + "/config.ini"), "GlobalVolume = 100")) << log;
}

TEST_F(PlayerProgram, TheDemoPlaysMusicFromTheStart) {
    // The output goes to a file at the pace of a real device.
    const std::string output = home.OS("output.raw");
    ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv file{"SDL_DISKAUDIOFILE", output.c_str()};
    ScopedEnv delay{"SDL_DISKAUDIODELAY", "5"};
    const int status = PlayForAWhile({}, DemoFolder() + "/messages.log", [](pid_t pid) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        kill(pid, SIGTERM);
    });
    const std::string log = ReadBytes(DemoFolder() + "/messages.log");
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << log;
    const std::string bytes = ReadBytes(output);
    ASSERT_GT(bytes.size(), 48000u * 2 * 4 / 2) << "half a second of output at least";
    std::vector<float> samples(bytes.size() / 4);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
    double sum = 0.0;
    for (float v : samples) sum += double(v) * v;
    EXPECT_GT(std::sqrt(sum / double(samples.size())), 0.005) << "the music is heard, not silence\n" << log;
}

TEST_F(PlayerProgram, LosingItsXServerEndsTheGameAsClosingItsWindowDoes) {
    ASSERT_EQ(system("command -v Xvfb >/dev/null"), 0) << "Xvfb (package xvfb) is missing";
    TXServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    const std::string display = server.Display();

    ScopedEnv x11{"SDL_VIDEODRIVER", "x11"};
    ScopedEnv onServer{"DISPLAY", display.c_str()};
    ScopedTempDir games;
    const std::string game = WriteDemoGameAs(EDemoForm::kXml, games.OS(), L"");
    ASSERT_FALSE(game.empty());
    remove((DemoFolder() + "/config.ini").c_str());
    const int status = PlayForAWhile({"-w", game}, DemoFolder() + "/messages.log", [&](pid_t) { server.Stop(); });
    server.Stop();
    const std::string log = ReadBytes(DemoFolder() + "/messages.log");
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    EXPECT_TRUE(Has(log, "The display server went away; the game ends")) << log;
    EXPECT_EQ(ReadBytes(DemoFolder() + "/config.ini"),
              "MusicVolume = 100\nSoundVolume = 100\nSpeechVolume = 100\nMovieVolume = 100\nGlobalVolume = 100\n");
}

TEST_F(PlayerProgram, WithoutAGameFileThePlayerPlaysTheEmbeddedDemo) {
    // The program's folder holds no game; the demo inside the program runs.
    const int status = PlayForAWhile({}, DemoFolder() + "/messages.log");
    const std::string log = ReadBytes(DemoFolder() + "/messages.log");
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    EXPECT_TRUE(Has(DefaultLog() + log, "the embedded default")) << DefaultLog();
    EXPECT_TRUE(Has(log, "The game starts at scene Garden")) << log;
    EXPECT_GT(FramesPlayed(log), 0) << log;
    EXPECT_TRUE(OSExists(DemoFolder() + "/config.ini"));

    // A second start uses the file written the first time.
    EXPECT_TRUE(OSExists(home.OS("data/QuillmoranStudio/demo/demo.qul")));
    const int again = PlayForAWhile({}, DemoFolder() + "/messages.log");
    ASSERT_TRUE(WIFEXITED(again));
    EXPECT_EQ(WEXITSTATUS(again), 0);
}
