// The qmplayer program itself, run as a child process with its own home.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "base/FileTestSupport.h"
#include "base/Thread.h"
#include "base/Utf8.h"
#include "game/Player.h"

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

    // Runs qmplayer with the arguments; answers its exit status.
    int RunPlayer(const std::vector<std::string>& args) {
        std::vector<char*> argv{const_cast<char*>(QM_PLAYER_PATH)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, QM_PLAYER_PATH, nullptr, nullptr, argv.data(), environ) != 0) return -1000;
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    std::string DefaultLog() { return ReadBytes(home.OS("data/QuillmoranStudio/messages.log")); }
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST_F(PlayerProgram, AMissingOrCorruptGameEndsWithMinusOne) {
    struct Case {
        const char* name;
        std::string content;  // empty: no file
    };
    const Case cases[] = {{"missing", ""}, {"corrupt", "garbage that is no game"}};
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
        EXPECT_TRUE(Has(log, home.EngineText("game.qzt"))) << log;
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
