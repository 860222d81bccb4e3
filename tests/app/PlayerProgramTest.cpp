// The qmplayer program itself, run as a child process with its own home.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
#include "data/files/ComposedFile.h"
#include "data/files/XMLWriter.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/actions/SavegameFiles.h"
#include "game/control/Player.h"
#include "game/control/PlayerSettings.h"

#include "PlayerProgramSupport.h"
#include "lua/WebServerSupport.h"

TEST_F(PlayerProgram, AMissingOrCorruptGameEndsWithMinusOne) {
    struct Case {
        const char* name;
        std::string content;  // empty: no file
        std::string said;     // what the log says about it
    };
    const Case cases[] = {
        {"missing", "", "does not exist"},
        {"no game file", "garbage that is no game", "is no game file"},
        // A byte order mark lets only the XML form follow it.
        {"a byte order mark before a binary magic", "\xEF\xBB\xBFQBIN and more", "is no game file"},
        {"broken project", "<?xml version=\"1.0\"?>\n<QuillmoranAdventure version=\"207\">", "XML parse error"},
        // The author is told where the fault is.
        {"a broken attribute", "<?xml version=\"1.0\"?>\n<QuillmoranAdventure version=\"207\">\n<Game a=\"1\" b=>\n",
         "XML parse error at line 3, column 15 (byte 72): expected ' or \""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string game = home.OS("game.qzt");
        remove(game.c_str());
        if (!c.content.empty()) WriteBytes(game, c.content);
        const int status = RunPlayer({game});
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 255);  // -1
        const std::string log = DefaultLog();
        EXPECT_TRUE(Has(log, "Init failed, could not load game " + home.OS("game.qzt"))) << log;
        EXPECT_TRUE(Has(log, c.said)) << log;
    }
}

// The project as an editor on Windows saves it, with a UTF-8 byte order mark.
TEST_F(PlayerProgram, AProjectWithAByteOrderMarkPlays) {
    ScopedTempDir games;
    const std::string game = WriteDemoGameAs(EDemoForm::kXml, games.OS(), L"");
    ASSERT_FALSE(game.empty());
    WriteBytes(game, "\xEF\xBB\xBF" + ReadBytes(game));
    const std::string log = PlayedLog(game);
    EXPECT_TRUE(Has(log, "The game starts at scene Garden with character Quill and start action Welcome")) << log;
}

TEST_F(PlayerProgram, ASecondInstanceOnTheSameGameExits) {
    const std::string game = home.OS("game.qzt");
    WriteBytes(game, "<?xml version=\"1.0\"?>");
    std::wstring gameW;
    FromUTF8(gameW, game.c_str());
    TNamedMutex running(PlayerInstanceName(gameW, L""));
    ASSERT_TRUE(running.IsOpen());

    // The same file, however the command line names it.
    mkdir(home.OS("sub").c_str(), 0755);
    ASSERT_EQ(symlink(home.OS("").c_str(), home.OS("link").c_str()), 0);
    for (const std::string& named :
         {game, home.OS("./game.qzt"), home.OS("sub/../game.qzt"), home.OS("link/game.qzt")}) {
        SCOPED_TRACE(named);
        const int status = RunPlayer({named});
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), kExitAlreadyRunning);
        const std::string log = DefaultLog();
        EXPECT_TRUE(Has(log, "The application is already running.")) << log;
        EXPECT_FALSE(Has(log, "Init failed")) << log;
    }
}

// An OpenGL driver without an extension the renderer calls: without
// framebuffer objects (every frame draws through them) the start fails with
// a line naming what is missing; without multisample textures only the 3D
// model is left out. Neither ends in a crash.
TEST_F(PlayerProgram, AnOpenGLDriverWithoutAnExtensionItNeedsIsToldNotCrashedOn) {
    ScopedTempDir games;
    const std::string game = WriteDemoGameAs(EDemoForm::kXml, games.OS(), L"");
    ASSERT_FALSE(game.empty());
    ScopedEnv offscreen{"SDL_VIDEODRIVER", "offscreen"};
    const struct {
        const char* hidden;
        bool starts;
        const char* logged;
    } cases[] = {
        {"-GL_ARB_framebuffer_object", false, "OpenGL framebuffer objects (GL_ARB_framebuffer_object) not supported"},
        {"-GL_ARB_texture_multisample", true, "Error setting up rendering targets for model \"models\\lantern.gltf\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hidden);
        ScopedEnv hidden{"MESA_EXTENSION_OVERRIDE", c.hidden};
        remove((DemoFolder() + "/messages.log").c_str());
        const int status = c.starts ? PlayForAWhile({game}, DemoFolder() + "/messages.log") : RunPlayer({game});
        const std::string log = ReadBytes(DemoFolder() + "/messages.log") + DefaultLog();
        ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << log;
        EXPECT_EQ(WEXITSTATUS(status), c.starts ? 0 : 255) << log;
        EXPECT_TRUE(Has(log, c.logged)) << log;
        EXPECT_EQ(Has(log, "Init failed, could not load game"), !c.starts) << log;
        struct stat info {};
        for (const std::string& folder : {DemoFolder(), home.OS("data/QuillmoranStudio")})
            EXPECT_NE(stat((folder + "/qmplayer.dmp").c_str(), &info), 0) << folder << "\n" << log;
    }
}

// A relative save path names a folder in the one the player is started in,
// not in the game's folder, which becomes the current one later.
TEST_F(PlayerProgram, ARelativeSavePathIsTakenFromTheStartFolder) {
    ScopedTempDir games, start;
    const std::string game = WriteDemoGameAs(EDemoForm::kXml, games.OS(), L"");
    ASSERT_FALSE(game.empty());
    std::vector<char*> argv{const_cast<char*>(QM_PLAYER_PATH), const_cast<char*>("-sp"), const_cast<char*>("my saves"),
                            const_cast<char*>(game.c_str()), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addchdir_np(&files, start.OS("").c_str());
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, QM_PLAYER_PATH, &files, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);
    const std::string log = start.OS("my saves/messages.log");
    int status =
        TerminateOnceLogged(pid, log, "The game starts", std::chrono::milliseconds(300), std::chrono::seconds(30));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << ReadBytes(log);
    EXPECT_TRUE(Has(ReadBytes(start.OS("my saves/config.ini")), "MusicVolume = 100")) << ReadBytes(log);
    struct stat info {};
    EXPECT_NE(stat(games.OS("my saves").c_str(), &info), 0) << "the user folder went into the game's folder";
}

namespace {

// Writes slot 5 of the demo's savegame folder holding the given state text.
void WriteSavegameFive(const ScopedTempDir& home, const std::string& demoFolder, const TMemoryBuffer& state) {
    TComposedFileBuilder savegame;
    savegame.Reset(-1, kContainerGame, 1);
    std::wstring key;
    ASSERT_TRUE(savegame.AddFile(state, SavegameStateEntryName(5), key));
    for (const std::string& folder : {home.OS("data/Quillmoran"), demoFolder, demoFolder + "/Savegames"})
        mkdir(folder.c_str(), 0755);
    std::wstring path;
    FromUTF8(path, (demoFolder + "/Savegames/savegame05.dat").c_str());
    ASSERT_TRUE(BuildComposedFile(savegame, 0, path, kDefaultSavegamePassword));
}

// The demo's own state, changed before it is saved.
void WriteDemoSavegameFive(const ScopedTempDir& home, const std::string& demoFolder,
                           const std::function<void(TQuillmoranGame&)>& change) {
    TQuillmoranGame state;
    FillDemoGame(state);
    change(state);
    TXMLStringWriter writer;
    ASSERT_TRUE(state.WriteSavegame(&writer));
    WriteSavegameFive(home, demoFolder, writer.GetOutputBuffer());
}

// The project text without the element of the named object of a table,
// as an update of the game drops it.
void RemoveFromProject(std::string& project, const std::string& element, const std::string& name) {
    const size_t at = project.find("<" + element + " name=\"" + name + "\"");
    ASSERT_NE(at, std::string::npos) << element << " " << name;
    const std::string close = "</" + element + ">";
    const size_t end = project.find(close, at);
    ASSERT_NE(end, std::string::npos) << element << " " << name;
    project.erase(at, end + close.size() - at);
}

}  // namespace

// A savegame the command line names that another game file wrote: the game
// starts from its beginning, as a load while it runs would refuse it.
TEST_F(PlayerProgram, ASavegameOfAnotherGameFileIsRefusedAtTheStart) {
    ScopedTempDir games;
    const std::string game = WriteDemoGameAs(EDemoForm::kXml, games.OS(), L"");
    ASSERT_FALSE(game.empty());
    ASSERT_NO_FATAL_FAILURE(WriteDemoSavegameFive(home, DemoFolder(), [](TQuillmoranGame& state) {
        state.GetGameObject().SetPath(NameId::GameComposedFile, L"other.qzt");
    }));
    const int status = PlayForAWhile({"-s", "5", game}, DemoFolder() + "/messages.log");
    const std::string log = ReadBytes(DemoFolder() + "/messages.log");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << log;
    EXPECT_TRUE(Has(log, "savegame05.dat belongs to the game file other.qzt, not to game.qzt; it is refused")) << log;
    EXPECT_TRUE(Has(log, "The game starts at scene Garden with character Quill and start action Welcome")) << log;
}

// A player's savegame after the author shipped an update: what the update
// removed is named in the log and left out, a removed current scene gives
// way to the start scene, and a state that cannot be read is refused with
// the savegame named as the player finds it on disk. The game plays on.
TEST_F(PlayerProgram, AnOldSavegameLoadsIntoAnUpdatedGameOrIsRefusedWithALogLine) {
    const std::string savegame = DemoFolder() + "/Savegames/savegame05.dat";
    struct Case {
        const char* name;
        const char* savedScene;      // the current scene of the state; null: not a state at all
        const char* savedDialog;     // the dialog running in it; null: none
        const char* removedElement;  // what the update removes from the project
        const char* removedName;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"the saved scene removed",
         "Hall",
         nullptr,
         "Scene",
         "Hall",
         {"The savegame state names object 1 of table Scenes, which the game does not have (saved as \"Hall\"); what "
          "it saved of it is left out",
          "the savegame " + savegame + " has no current scene; the game enters its start scene Garden",
          "The game starts from the savegame at scene Garden with character Quill"}},
        {"a character removed",
         "Garden",
         nullptr,
         "Character",
         "Wren",
         {"The savegame state names object 1 of table Characters, which the game does not have (saved as \"Wren\")",
          "The game starts from the savegame at scene Garden with character Quill"}},
        // The dialog is no row of the state: nothing else would say it is gone.
        {"the running dialog removed",
         "Garden",
         "Chat",
         "Dialog",
         "Chat",
         {"the savegame " + savegame +
              " was saved in dialog 0, which the game no longer has; the game goes on without it",
          "The game starts from the savegame at scene Garden with character Quill"}},
        {"a state that is no state",
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         {"ReadSavegameInfo: the state of the savegame " + savegame + " cannot be read",
          "The game starts at scene Garden with character Quill and start action Welcome"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTempDir games;
        const std::string game = WriteDemoGameAs(EDemoForm::kXml, games.OS(), L"");
        ASSERT_FALSE(game.empty());
        if (c.savedScene) {
            ASSERT_NO_FATAL_FAILURE(WriteDemoSavegameFive(home, DemoFolder(), [&c](TQuillmoranGame& state) {
                TQulObjRef scene, quill;
                ASSERT_TRUE(state.FindObjectByName(UTF8ToWide(c.savedScene), eScenes, scene));
                ASSERT_TRUE(state.FindObjectByName(L"Quill", eCharacters, quill));
                state.GetGameObject().SetLink(NameId::GameCurrentScene, scene, false);
                state.GetGameObject().SetLink(NameId::GameCurrentCharacter, quill, false);
                TQulObjRef dialog;
                if (c.savedDialog) {
                    ASSERT_TRUE(state.FindObjectByName(UTF8ToWide(c.savedDialog), eDialogs, dialog));
                    state.GetGameObject().SetLink(NameId::GameDialog, dialog, false);
                }
            }));
        } else {
            // Cut off inside its first element.
            const std::string cut = "<?xml version=\"1.0\"?>\n<SaveGame projectType=";
            TMemoryBuffer garbage;
            garbage.Append(cut.data(), cut.size());
            ASSERT_NO_FATAL_FAILURE(WriteSavegameFive(home, DemoFolder(), garbage));
        }
        if (c.removedElement) {
            std::string project = ReadBytes(game);
            ASSERT_NO_FATAL_FAILURE(RemoveFromProject(project, c.removedElement, c.removedName));
            WriteBytes(game, project);
        }
        remove((DemoFolder() + "/messages.log").c_str());
        const int status = PlayForAWhile({"-s", "5", game}, DemoFolder() + "/messages.log");
        const std::string log = ReadBytes(DemoFolder() + "/messages.log");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << log;
        for (const std::string& line : c.logged) EXPECT_TRUE(Has(log, line)) << line << "\n" << log;
        struct stat info {};
        EXPECT_NE(stat((DemoFolder() + "/qmplayer.dmp").c_str(), &info), 0) << log;
    }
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
    // The forms played side by side, each with its own user folders.
    const size_t count = std::size(cases);
    std::vector<ScopedTempDir> games(count);
    std::vector<TPlayedGame> played(count);
    for (size_t i = 0; i < count; ++i) {
        const std::string game = WriteDemoGameAs(cases[i].form, games[i].OS(), L"Open Sesame");
        ASSERT_FALSE(game.empty()) << cases[i].name;
        played[i].args = cases[i].options;
        played[i].args.push_back(game);
    }
    std::vector<TPlayedGame*> all;
    for (TPlayedGame& game : played) all.push_back(&game);
    PlaySideBySide(all, std::chrono::milliseconds(300));
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].name);
        const TPlayedGame& game = played[i];
        const std::string log = game.Log();
        EXPECT_GE(game.seconds, 0.0) << "the player did not start or did not end\n" << log;
        ASSERT_TRUE(WIFEXITED(game.status)) << game.status << "\n" << log;
        EXPECT_EQ(WEXITSTATUS(game.status), 0) << log;
        // Written before the log moves into the game's user folder.
        EXPECT_TRUE(Has(game.DefaultLog(), "Game \"Demo\" of \"Quillmoran\" (data version 207), 640x360"))
            << game.DefaultLog();
        EXPECT_TRUE(Has(log, "The game starts at scene Garden with character Quill and start action Welcome")) << log;
        EXPECT_GT(FramesPlayed(log), 0) << log;
        EXPECT_FALSE(Has(log, "Init failed")) << log;
        EXPECT_EQ(ReadBytes(game.DemoFolder() + "/config.ini"),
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

TEST_F(PlayerProgram, AGameScriptFetchesThroughACurlMultiHandleWhileThePlayerRuns) {
    ScopedTempDir site;
    WriteBytes(site.OS("hello.txt"), "hello, world\n");
    TWebServer server(site.OS(), site.OS("port"));
    ASSERT_GT(server.Port(), 0);
    // The main-loop handler starts two transfers in its first tick and
    // drives them a step each tick after, reporting each one that ends.
    const std::string line =
        "if not fetch then fetch = curl.multi() for _, p in ipairs{'/slow/hello.txt', '/missing.txt'} do "
        "local e = curl.easy() e:setopt_url('http://127.0.0.1:" +
        std::to_string(server.Port()) +
        "' .. p) fetch:add_handle(e) end end "
        "fetch:perform() local e, ok, body = fetch:info_read() "
        "if e then print('Fetched ' .. e:getinfo_effective_url():match('[^/]*$') .. ': status ' .. "
        "e:getinfo_response_code() .. ', ' .. #body .. ' bytes') end "
        "ticks = ticks + 1";
    ScopedTempDir games;
    const std::string game = DemoWithMainLoopLine(games, line.c_str());
    ASSERT_FALSE(game.empty());
    const std::string logPath = DemoFolder() + "/messages.log";
    const pid_t pid = StartPlayer({game});
    ASSERT_NE(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (!(Has(ReadBytes(logPath), "Fetched hello.txt: status 200, 13 bytes") &&
             Has(ReadBytes(logPath), "Fetched missing.txt: status 404")) &&
           std::chrono::steady_clock::now() < deadline && waitpid(pid, &status, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(pid, SIGTERM);
    EXPECT_TRUE(WaitForExit(pid, status, std::chrono::seconds(20)));
    const std::string log = ReadBytes(logPath);
    EXPECT_TRUE(Has(log, "Fetched hello.txt: status 200, 13 bytes")) << log;
    EXPECT_TRUE(Has(log, "Fetched missing.txt: status 404")) << log;
    EXPECT_GT(FramesPlayed(log), 0) << log;
}

TEST_F(PlayerProgram, SecretsAfterOptionsNeverReachTheLog) {
    // A launcher's option the player does not know, with its secret in the
    // next argument, and the documented long name of the container password.
    ScopedTempDir games;
    const std::string game = WriteDemoGameAs(EDemoForm::kXml, games.OS(), L"");
    ASSERT_FALSE(game.empty());
    const int status = PlayForAWhile({"-AUTH_PASSWORD", "Hunter1Code", "-password", "Hunter2Pw", game},
                                     DemoFolder() + "/messages.log");
    const std::string log = DefaultLog() + ReadBytes(DemoFolder() + "/messages.log");
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    // The game file is the last argument, not the secret before it.
    EXPECT_TRUE(Has(log, "Game file: " + game)) << log;
    EXPECT_TRUE(Has(log, "options the player does not know ignored (1)")) << log;
    EXPECT_FALSE(Has(log, "Hunter1Code")) << log;
    EXPECT_FALSE(Has(log, "Hunter2Pw")) << log;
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
    // Let the loop take hold.
    const int status =
        TerminateOnceLogged(pid, logPath, "The game starts", std::chrono::milliseconds(500), std::chrono::seconds(1));
    const std::string log = ReadBytes(logPath);
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    EXPECT_TRUE(Has(log, "the game is ending")) << log;
    EXPECT_TRUE(Has(ReadBytes(DemoFolder() + "/config.ini"), "GlobalVolume = 100")) << log;
}

// The demo with the files it names at its start replaced by files outside its
// folder, each named another way (".." steps, an absolute path, links leading
// out): the player, watched by strace, starts the game without opening any.
TEST_F(PlayerProgram, NoFileOutsideTheGameFolderIsOpened) {
    if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is missing";
    ScopedTempDir games;
    mkdir(games.OS("game").c_str(), 0755);
    mkdir(games.OS("outside").c_str(), 0755);
    const std::string game = WriteDemoGameAs(EDemoForm::kXml, games.OS("game"), L"");
    ASSERT_FALSE(game.empty());
    const struct {
        const char* inside;
        const char* secret;
    } copies[] = {{"pictures/garden.png", "secret.png"},
                  {"movies/intro.mkv", "secret.mkv"},
                  {"fonts/DejaVuSerif.ttf", "secret.ttf"},
                  {"models/windmill.json", "secret.json"},
                  {"sounds/music.ogg", "secret.ogg"}};
    for (const auto& c : copies) WriteBytes(games.OS("outside/") + c.secret, ReadBytes(games.OS("game/") + c.inside));
    ASSERT_EQ(symlink(games.OS("outside/secret.ttf").c_str(), games.OS("game/fonts/out.ttf").c_str()), 0);
    ASSERT_EQ(symlink("../../outside/secret.json", games.OS("game/models/out.json").c_str()), 0);
    std::string project = ReadBytes(game);
    const std::pair<std::string, std::string> replaced[] = {
        {R"(path="pictures\garden.png")", R"(path="..\outside\secret.png")"},
        {R"(GameIntro="movies\intro.mkv")", "GameIntro=\"" + games.OS("outside/secret.mkv") + "\""},
        {R"(FontTrueTypeFontPath="fonts\DejaVuSerif.ttf")", R"(FontTrueTypeFontPath="fonts\out.ttf")"},
        {R"(ObjectModel="models\windmill.json")", R"(ObjectModel="models\out.json")"},
        {R"(SceneBackgroundMusic="sounds\music.ogg")", R"(SceneBackgroundMusic="sounds\..\..\outside\secret.ogg")"},
    };
    for (const auto& [from, to] : replaced) {
        const size_t at = project.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        project.replace(at, from.size(), to);
    }
    WriteBytes(game, project);

    const std::string trace = games.OS("trace.txt");
    const pid_t tracer = StartTraced({"-f", "-qq", "-e", "trace=open,openat,openat2,creat", "-o", trace}, {game});
    ASSERT_NE(tracer, 0);
    const std::string logPath = DemoFolder() + "/messages.log";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    int status = 0;
    while (!Has(ReadBytes(logPath), "The game starts") && std::chrono::steady_clock::now() < deadline &&
           waitpid(tracer, &status, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The player is strace's child: it gets the signal, strace ends with it.
    const pid_t player = ChildOf(tracer);
    EXPECT_GT(player, 0) << "the player under strace was not found";
    kill(player > 0 ? player : tracer, player > 0 ? SIGTERM : SIGKILL);
    waitpid(tracer, &status, 0);
    const std::string log = ReadBytes(logPath);
    EXPECT_TRUE(Has(log, "The game starts at scene Garden")) << log;
    const std::string opened = ReadBytes(trace);
    ASSERT_TRUE(Has(opened, "game.qzt")) << "strace recorded no opens";
    for (const char* name : {"secret", "out.ttf", "out.json"})
        EXPECT_FALSE(Has(opened, name)) << name << "\n" << opened;
    EXPECT_TRUE(Has(log, "Refused to read the picture ../outside/secret.png")) << log;
    EXPECT_TRUE(Has(log, "Refused to play the movie " + games.OS("outside/secret.mkv"))) << log;
    EXPECT_TRUE(Has(log, "a link leads out of its folder")) << log;
}

// An intro movie that has sound and no pictures neither holds the player
// before its first picture nor keeps a quit from ending it.
TEST_F(PlayerProgram, AnIntroWithoutPicturesEndsAtAQuit) {
    if (access("/usr/bin/ffmpeg", X_OK) != 0) GTEST_SKIP() << "ffmpeg is missing";
    ScopedTempDir games;
    const std::string game = WriteDemoGameAs(EDemoForm::kXml, games.OS(), L"");
    ASSERT_FALSE(game.empty());
    const std::string sound = games.OS("movies/sound-only.mkv");
    const std::string command =
        "/usr/bin/ffmpeg -v error -y -f lavfi -i sine=frequency=330:duration=60 -c:a pcm_s16le " + sound;
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string project = ReadBytes(game);
    const std::string intro = R"(GameIntro="movies\intro.mkv")";
    const size_t at = project.find(intro);
    ASSERT_NE(at, std::string::npos);
    project.replace(at, intro.size(), R"(GameIntro="movies\sound-only.mkv")");
    WriteBytes(game, project);

    const std::string logPath = DemoFolder() + "/messages.log";
    remove(logPath.c_str());
    const pid_t pid = StartPlayer({game});
    ASSERT_NE(pid, 0);
    // Once the scripts are loaded the intro plays, for a minute unless it is
    // ended.
    const int status = TerminateOnceLogged(pid, logPath, "game scripts loaded", std::chrono::milliseconds(1500),
                                           std::chrono::seconds(5));
    const std::string log = ReadBytes(logPath);
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    EXPECT_TRUE(Has(ReadBytes(DemoFolder() + "/config.ini"), "GlobalVolume = 100")) << log;
}

// The butterfly's behaviour reads its own object when it wakes (its entity
// and name) and in each update, and the log tells that the code compiled.
TEST_F(PlayerProgram, TheDemoBehaviourReadsItsObjectFromAwakeOn) {
    // One line, in the project's XML form of the script text.
    const std::string log = PlayedLogWithScriptLine(
        "    override void Update(float delta) {",
        "    override void Awake() { Debug.Print(&quot;awake &quot; + Name + (obj.EntityId != -1 ? &quot; with&quot; : "
        "&quot; without&quot;) + &quot; entity&quot;); } override void Update(float delta) { if (time == 0.0) { "
        "Debug.Print(&quot;update &quot; + Name + &quot; &quot; + Scenes.Len().ToString()); }");
    // The stored code of the start action and the game's source.
    EXPECT_TRUE(Has(log, "Orvek: 2 units compiled in ")) << log;
    EXPECT_TRUE(Has(log, "awake Butterfly with entity")) << log;
    EXPECT_TRUE(Has(log, "update Butterfly ")) << log;
}

// An author's typing error in the game's Orvek script: the game starts
// without the script, and the log names the script and its line.
TEST_F(PlayerProgram, AnOrvekScriptErrorIsLoggedWithItsScriptAndLine) {
    const std::string log = PlayedLogWithScriptLine("time = time + delta * speed;", "time = time + * delta;");
    EXPECT_TRUE(Has(log, "line 11: extraneous input '*'")) << log;
    EXPECT_TRUE(Has(log, "        time = time + * delta;\n")) << log;
    EXPECT_TRUE(Has(log, "Orvek: line 11 is line 11 of the game script 'Butterfly'")) << log;
}

// A runtime error in a behaviour's Update, which runs every frame: the log
// names the script and the line once, and counts the repeats.
TEST_F(PlayerProgram, AnOrvekRuntimeErrorInAnUpdateIsLoggedOnceWithItsScriptAndLine) {
    const std::string log = PlayedLogWithScriptLine("time = time + delta * speed;", "int[] none = null; none[0] = 1;");
    EXPECT_TRUE(Has(log, "nullcheck fail\n")) << log;
    const size_t frame = log.find("Flutter::Update+0x");
    ASSERT_NE(frame, std::string::npos) << log;
    EXPECT_EQ(log.substr(log.find(" line ", frame), 9), " line 11+") << log;
    EXPECT_TRUE(Has(log, "Orvek: line 11 is line 11 of the game script 'Butterfly'")) << log;
    EXPECT_EQ(Occurrences(log, "nullcheck fail\n"), 1u) << log;
    EXPECT_GT(FramesPlayed(log), 2) << log;
    EXPECT_TRUE(Has(log, "more times: nullcheck fail at Flutter::Update+0x")) << log;
}

// Scripts that misuse the engine, each in the demo's main-loop handler: each
// game plays on to its end, and the log tells what went wrong.
TEST_F(PlayerProgram, ScriptsMisusingTheEngineAreLoggedAndTheGameGoesOn) {
    const struct {
        const char* line;
        const char* logged;
        // How often it is logged; 0: at least once.
        size_t times = 0;
    } cases[] = {
        // The game object cannot be copied; its scenes stay three, where the
        // failed copy doubled them (and each further try doubled them again).
        {"if ticks == 0 then print('copy ' .. tostring(game:duplicate('Game 2'):isEmpty()) .. ' scenes ' .. "
         "#game:getLinks(QGameSceneLinks)) end ticks = ticks + 1",
         "copy true scenes 3\n"},
        // An error in a finalizer, which Lua reports only as a warning.
        {"setmetatable({}, {__gc = function() error('the finalizer failed') end}) collectgarbage() ticks = ticks + 1",
         "Lua warning: error in __gc ([string \"(30,0)\"]:7: the finalizer failed)\n"},
        // A key handler failing on each of thirty keys is logged once, as a
        // failing main-loop handler is, where each key logged it again.
        {"if ticks == 0 then failingKey = function() error('the key handler failed') end "
         "registerEventHandler('keyEvent', 'failingKey') end "
         "if ticks < 30 then createEvent('eEvtKeyDown', {x = 0, y = 0}, 32) end ticks = ticks + 1",
         "Failed to execute hook function 'failingKey': [string \"(30,0)\"]:7: the key handler failed\n", 1},
        // A regular expression whose finalizer the script called works on,
        // where its next use crashed the player.
        {"if ticks == 0 then local r = rex_pcre.new('a+') getmetatable(r).__gc(r) "
         "print('found at ' .. r:find('caab')) end ticks = ticks + 1",
         "found at 2\n"},
    };
    for (const auto& c : cases) {
        const std::string log = PlayedLogWithScriptLine("ticks = ticks + 1", c.line);
        EXPECT_TRUE(Has(log, c.logged)) << c.line << "\n" << log;
        if (c.times) {
            EXPECT_EQ(Occurrences(log, c.logged), c.times) << c.line << "\n" << log;
        }
        EXPECT_GT(FramesPlayed(log), 0) << c.line << "\n" << log;
    }
}

// Game shaders that do not build, compiled by the demo's script and used as
// its post pass: each build failure is logged with the compiler's message
// and the game plays on with the renderer's own program. A statement too
// deep for the driver's compiler ended the player.
TEST_F(PlayerProgram, GameShadersThatDoNotBuildAreLoggedAndTheGamePlaysOn) {
    ScopedEnv drawn{"SDL_VIDEODRIVER", "offscreen"};
    // Lua single-quoted texts: the script line stands in the project's XML.
    const std::string vertex =
        "'uniform mat4 mvp_mat; attribute vec2 position; attribute vec2 uv; varying vec2 texcoord; "
        "void main() { texcoord = uv; gl_Position = mvp_mat * vec4(position, 0.0, 1.0); }'";
    const std::string head = "'uniform sampler2D composite; varying vec2 texcoord; void main() { gl_FragColor = ";
    const struct {
        const char* what;
        std::string fragment;
        const char* logged;
    } cases[] = {
        {"too deep", head + "vec4(0.0' .. string.rep(' + texcoord.x', 50000) .. '); }'",
         "Compiling the fragment shader failed: line 1: a statement of more than 4096 operators and brackets"},
        {"a syntax error", head + "texture2D(composite, texcoord) +; }'", "Compiling the fragment shader failed: 0:1("},
        {"an unknown function", head + "frobnicate(texcoord); }'", "no function with name 'frobnicate'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string line =
            "if ticks == 0 then local n = shaderCompile(" + vertex + ", " + c.fragment +
            ") print('built program ' .. n) shaderSetOptions({{shader = n}}) end ticks = ticks + 1";
        const std::string log = PlayedLogWithScriptLine("ticks = ticks + 1", line.c_str());
        EXPECT_TRUE(Has(log, c.logged)) << log;
        EXPECT_TRUE(Has(log, "built program 1\n")) << log;
        EXPECT_TRUE(Has(log, "shaderCompile: program 1 did not build; its passes draw with the renderer's own program"))
            << log;
        EXPECT_GT(FramesPlayed(log), 0) << log;
    }
}

// An Orvek behaviour asking for an array larger than the scripts' memory
// (ScriptMemoryMB) stops with "out of memory" and the game goes on, where the
// system handed the memory out and a script filling it ended the player.
TEST_F(PlayerProgram, AnOrvekArrayPastTheScriptsMemoryStopsItsScript) {
    ScopedTempDir games;
    const std::string game = DemoWithScriptLine(
        games, "time = time + delta * speed;",
        "if (time == 0.0) { int[] big = new int[](5000000); Debug.Print(&quot;big ${big.Len}&quot;); "
        "} time = time + delta * speed;");
    ASSERT_FALSE(game.empty());
    mkdir(home.OS("data/Quillmoran").c_str(), 0755);
    mkdir(DemoFolder().c_str(), 0755);
    WriteBytes(DemoFolder() + "/config.ini", "ScriptMemoryMB = 16\n");
    const std::string log = PlayedLog(game);
    EXPECT_TRUE(Has(log, "fail: out of memory\n")) << log;
    EXPECT_TRUE(Has(log, "Flutter::Update")) << log;
    EXPECT_FALSE(Has(log, "big 5000000")) << log;
    EXPECT_GT(FramesPlayed(log), 0) << log;
}

// A game whose start scenes lead nowhere (the scene deleted, the links left)
// starts with an empty window: the log says why.
TEST_F(PlayerProgram, AGameWithoutAStartSceneSaysSo) {
    ScopedTempDir games;
    const std::string game = WriteDemoGameAs(EDemoForm::kXml, games.OS(), L"");
    ASSERT_FALSE(game.empty());
    std::string project = ReadBytes(game);
    for (const std::string from :
         {R"(<GameFirstScene parentLink="F" id="0")", R"(<CharacterStartScene parentLink="F" id="0")"}) {
        const size_t at = project.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        project.replace(at, from.size(), from.substr(0, from.size() - 2) + "77\"");
    }
    WriteBytes(game, project);
    const std::string log = PlayedLog(game);
    EXPECT_TRUE(Has(log, "neither the game's first scene nor the start scene of its first character is a scene of the "
                         "game; it starts without a scene\n"))
        << log;
    EXPECT_TRUE(Has(log, "The game starts at scene (none)")) << log;
}

// A skeleton file the author broke: the windmill stands still, and the log
// says which file could not be read.
TEST_F(PlayerProgram, ABrokenSkeletonIsLoggedWithItsFile) {
    ScopedTempDir games;
    const std::string game = WriteDemoGameAs(EDemoForm::kXml, games.OS(), L"");
    ASSERT_FALSE(game.empty());
    WriteBytes(games.OS("models/windmill.json"), R"({"skeleton":{},"bones":[{"name":"a","parent":"nobody"}]})");
    const std::string log = PlayedLog(game);
    EXPECT_TRUE(Has(log, "spine: the skeleton models/windmill.json cannot be read")) << log;
}

// A scene picture the author's copy cut short: the log names it, and the
// game plays on without it.
TEST_F(PlayerProgram, AJpegCutShortIsLoggedWithItsFile) {
    if (access("/usr/bin/ffmpeg", X_OK) != 0) GTEST_SKIP() << "ffmpeg is missing";
    // Pictures are read only where they are drawn.
    ScopedEnv drawn{"SDL_VIDEODRIVER", "offscreen"};
    ScopedTempDir games;
    const std::string game = WriteDemoGameAs(EDemoForm::kXml, games.OS(), L"");
    ASSERT_FALSE(game.empty());
    const std::string jpeg = games.OS("pictures/garden.jpg");
    const std::string command = "/usr/bin/ffmpeg -v error -y -i " + games.OS("pictures/garden.png") + " -q:v 2 " + jpeg;
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string whole = ReadBytes(jpeg);
    ASSERT_GT(whole.size(), 1000u);
    WriteBytes(jpeg, whole.substr(0, whole.size() / 2));
    std::string project = ReadBytes(game);
    const std::string named = R"(pictures\garden.png)";
    const size_t at = project.find(named);
    ASSERT_NE(at, std::string::npos);
    project.replace(at, named.size(), R"(pictures\garden.jpg)");
    WriteBytes(game, project);
    const std::string log = PlayedLog(game);
    EXPECT_TRUE(Has(log, "Error reading data from image pictures/garden.jpg")) << log;
    EXPECT_TRUE(Has(log, "The game starts at scene Garden")) << log;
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

// The demo from its files, played for 240 frames (four seconds) with its
// intro: at the error level it logs nothing, since nothing went wrong (no
// atlas its windmill does not have); FFmpeg's stream dump of the intro never
// reaches stderr and comes into the log only at detail level; the cloud
// tells where it set out once.
TEST_F(PlayerProgram, ANormalDemoRunIsQuietAtTheErrorLevelAndFFmpegSpeaksOnlyInTheLog) {
    ScopedEnv frames{"QM_PLAY_FRAMES", "240"};
    const std::string demo = std::string(QM_SOURCE_DIR) + "/games/demo/game.qzt";

    // The two runs side by side, each with its own user folders.
    TPlayedGame quiet, detailed;
    quiet.args = {"-ll", "Error", demo};
    detailed.args = {"-ll", "Max", demo};
    for (TPlayedGame* game : {&quiet, &detailed}) {
        game->out = game->home.OS("stdout.txt");
        game->err = game->home.OS("stderr.txt");
    }
    RunSideBySide({&quiet, &detailed}, std::chrono::seconds(300));

    ASSERT_TRUE(WIFEXITED(quiet.status)) << quiet.status;
    EXPECT_EQ(WEXITSTATUS(quiet.status), 0) << quiet.Log();
    EXPECT_EQ(quiet.Log(), "");
    EXPECT_FALSE(Has(ReadBytes(quiet.err), "Input #0")) << ReadBytes(quiet.err);
    EXPECT_FALSE(Has(ReadBytes(quiet.err), "Stream #0")) << ReadBytes(quiet.err);

    ASSERT_TRUE(WIFEXITED(detailed.status)) << detailed.status;
    const std::string detail = detailed.Log();
    EXPECT_GT(FramesPlayed(detail), 200) << detail;
    EXPECT_FALSE(Has(ReadBytes(detailed.err), "Input #0")) << ReadBytes(detailed.err);
    EXPECT_TRUE(Has(detail, "ffmpeg: Input #0")) << detail;
    EXPECT_TRUE(Has(detail, "has no atlas models/windmill.atlas")) << detail;
    size_t drifts = 0;
    for (size_t at = detail.find("The cloud drifts"); at != std::string::npos;
         at = detail.find("The cloud drifts", at + 1))
        ++drifts;
    EXPECT_EQ(drifts, 1u) << detail;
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
