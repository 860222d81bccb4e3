// Whole runs of the player inside the test process, headless, with a loader
// that reads nothing.
#include <gtest/gtest.h>

#include <csignal>

#include <atomic>
#include <thread>

#include "PlayerTestSupport.h"
#include "base/DebugLinkTestSupport.h"
#include "base/Thread.h"
#include "base/Utf8.h"
#include "data/files/ComposedFile.h"
#include "data/files/ContainerRegistry.h"
#include "game/scene/SceneCanvas.h"
#include "render/Renderer.h"

namespace {

// A listening socket on a given loopback port; -1 when it cannot be had.
int ListenOn(int port) {
    // SO_REUSEADDR lets the port be bound again soon after another socket used it, and the
    // loopback address keeps the listener on this machine.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(port));
    // A failed bind or listen closes the socket first, so a return of -1 leaves no descriptor
    // open.
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST_F(PlayerTest, RunsFramesHeadlessAndWritesTheVolumesBack) {
    WriteGame("game.qzt");
    WriteBytes(temp.OS("program/config.ini"), "MusicVolume = 40\nSoundVolume = 45\n");
    mkdir(temp.OS("data/Acme").c_str(), 0755);
    mkdir(UserDir().c_str(), 0755);
    WriteBytes(UserDir() + "/config.ini", "# mine\r\nSoundVolume=30\r\nLanguage = de\r\n");
    EXPECT_EQ(Run({}, 5), kExitOk);

    EXPECT_EQ(lastPlayer->GetFrameCount(), 5u);
    EXPECT_EQ(loader.calls, (std::vector<std::string>{"open", "load", "start", "close"}));
    EXPECT_EQ(loader.progressToGameControl, (std::vector<int32_t>{50, 100}));
    EXPECT_EQ(loader.openedFile.kind, EGameFileKind::kXml);
    // The user file's values win over the program folder's.
    EXPECT_EQ(lastPlayer->GetSettings().volumes[kMusicVolume], 40);
    // SoundVolume is 45 in the program folder and 30 in the user's file, so 30 is used;
    // MusicVolume stands in the program folder's file alone and keeps its 40.
    EXPECT_EQ(lastPlayer->GetSettings().volumes[kSoundVolume], 30);
    EXPECT_EQ(lastPlayer->GetSettings().language, L"de");
    // Written back into the user folder's file, its other lines kept.
    EXPECT_EQ(ReadBytes(UserDir() + "/config.ini"),
              "# mine\r\nSoundVolume = 30\r\nLanguage = de\r\nMusicVolume = 40\r\nSpeechVolume = 100\r\n"
              "MovieVolume = 100\r\nGlobalVolume = 100\r\n");
    EXPECT_FALSE(OSExists(UserDir() + "/config.ini.tmp"));
    // The program folder's file is never written.
    EXPECT_EQ(ReadBytes(temp.OS("program/config.ini")), "MusicVolume = 40\nSoundVolume = 45\n");
    // The log moved into the user folder.
    EXPECT_TRUE(Has(ReadBytes(UserDir() + "/messages.log"), "System:"));
}

TEST_F(PlayerTest, VolumesFromTheSoundManagerAreTheOnesWrittenBack) {
    WriteGame("game.qzt");
    // The hook's true answer makes its five numbers the ones saved; they fill the array in the
    // order the lines are written, music first. With no user file there before, the lines end in a
    // plain newline.
    PlayerHooks().currentVolumes = [](std::array<int32_t, kVolumeCount>& v) {
        v = {1, 2, 3, 4, 5};
        return true;
    };
    EXPECT_EQ(Run({}), kExitOk);
    EXPECT_EQ(ReadBytes(UserDir() + "/config.ini"),
              "MusicVolume = 1\nSoundVolume = 2\nSpeechVolume = 3\nMovieVolume = 4\nGlobalVolume = 5\n");
}

TEST_F(PlayerTest, AQuitRequestEndsTheRunNormally) {
    WriteGame("game.qzt");
    uint32_t seen = 0;
    // The callback's answer decides whether another frame follows. The limit of 100 is a backstop:
    // if the quit request were lost, the run would still end, and seen would not be 2.
    const int code = Run({}, 0, [&](uint32_t n) {
        seen = n;
        if (n == 2) GameControl->RequestQuit();
        return n < 100;
    });
    EXPECT_EQ(code, kExitOk);
    EXPECT_EQ(seen, 2u);
    EXPECT_TRUE(OSExists(UserDir() + "/config.ini"));

    // SIGTERM (and Ctrl+C) reach the game as a quit request.
    remove((UserDir() + "/config.ini").c_str());
    // The first run's file was removed so that finding one again proves this run wrote it. The
    // signal may be noticed a frame after it is raised, hence up to 3 frames are accepted.
    const int terminated = Run({}, 0, [&](uint32_t n) {
        seen = n;
        if (n == 2) raise(SIGTERM);
        return n < 100;
    });
    EXPECT_EQ(terminated, kExitOk);
    EXPECT_LE(seen, 3u);
    EXPECT_TRUE(OSExists(UserDir() + "/config.ini"));
}

TEST_F(PlayerTest, StartsWithTheSavegameAndSceneOfTheCommandLine) {
    WriteGame("game.qzt");
    WriteBytes(temp.OS("program/config.ini"), "Intro = 0\n");
    EXPECT_EQ(Run({"-s", "3", "-sc", "Kitchen"}), kExitOk);
    EXPECT_EQ(loader.start.savegame, L"3");
    EXPECT_EQ(loader.start.scene, L"Kitchen");
    EXPECT_FALSE(loader.start.intro);
}

TEST_F(PlayerTest, AGameThatCannotBeLoadedTakesTheInitFailurePath) {
    // prepare works on the fixture after its reset. named starts with a blank or a colon because
    // it is joined straight to the word "game" in the message.
    struct Case {
        const char* name;
        std::function<void(PlayerTest&)> prepare;
        std::vector<std::string> args;
        std::string named;  // what the error names: the game file, or the folder without one
    };
    const std::string program = ProgramDir();
    // A relative game name is reported with its full path, so the expected text is built from the
    // current folder. The slash is added only when missing, since the root folder already ends in
    // one.
    std::string cwd = ToUTF8(ShownPath(GetCwd()));
    if (cwd.empty() || cwd.back() != '/') cwd += '/';
    const std::vector<Case> cases = {
        {"missing game named", [](PlayerTest&) {}, {"nowhere.qzt"}, " " + cwd + "nowhere.qzt"},
        {"no game at all", [](PlayerTest&) {}, {}, ": no game file was found in " + program},
        {"corrupt game",
         [](PlayerTest& t) { t.WriteGame("game.qzt", "PK\x03\x04 not a game"); },
         {},
         " " + program + "/game.qzt"},
        {"empty game file", [](PlayerTest& t) { t.WriteGame("game.qzb", ""); }, {}, " " + program + "/game.qzb"},
        {"loader refuses",
         [](PlayerTest& t) {
             t.WriteGame("game.qzt");
             t.loader.failOpen = true;
         },
         {},
         " " + program + "/game.qzt"},
        {"project fails",
         [](PlayerTest& t) {
             t.WriteGame("game.qzt");
             t.loader.failLoad = true;
         },
         {},
         " " + program + "/game.qzt"},
        {"start fails",
         [](PlayerTest& t) {
             t.WriteGame("game.qzt");
             t.loader.failStart = true;
         },
         {},
         " " + program + "/game.qzt"},
        {"no loader",
         [](PlayerTest& t) {
             t.WriteGame("game.qzt");
             SetGameLoader(nullptr);
         },
         {},
         " " + program + "/game.qzt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset comes before prepare, because the loader with its fail flags and the
        // registered loader are shared by all cases.
        ResetCase();
        c.prepare(*this);
        std::string box;
        PlayerHooks().messageBox = [&box](const std::string& title, const std::string& text) {
            box = title + ": " + text;
        };
        EXPECT_EQ(Run(c.args), kExitFailed);
        // The cases fail at different stages of the start, so the log is read from where the
        // player says it is.
        const std::string log = ReadBytes(ToOSPathExact(lastPlayer->GetLogPath()));
        EXPECT_TRUE(Has(log, "Init failed, could not load game" + c.named)) << log;
        // The box a player sees names it too.
        EXPECT_TRUE(Has(box, "Init failed: Init failed, could not load game" + c.named)) << box;
        // Nothing is written back after a failed start.
        EXPECT_FALSE(OSExists(UserDir() + "/config.ini"));
        // A game file left behind could be found by the next case: "game.qzt" of the corrupt case
        // might be taken in place of the empty "game.qzb".
        remove(temp.OS("program/game.qzt").c_str());
        remove(temp.OS("program/game.qzb").c_str());
    }
}

TEST_F(PlayerTest, ASecondInstanceOfTheSameGameStops) {
    const std::string game = WriteGame("game.qzt");
    std::wstring gameW;
    FromUTF8(gameW, game.c_str());
    // Holding this mutex plays the part of a running first instance, so its name comes from the
    // game's path and the program folder through PlayerInstanceName. Had the name existed already,
    // the exit code below would prove nothing about this mutex.
    TNamedMutex first(PlayerInstanceName(gameW, temp.Engine("program")));
    ASSERT_TRUE(first.IsOpen());
    ASSERT_FALSE(first.AlreadyExists());

    EXPECT_EQ(Run({game}), kExitAlreadyRunning);
    EXPECT_TRUE(loader.calls.empty());
    EXPECT_TRUE(Has(ReadBytes(ToOSPathExact(lastPlayer->GetLogPath())), "The application is already running."));

    // Another game of the same user is not held back.
    const std::string other = WriteGame("other.qzt");
    // The first game's mutex is still held during this run; closing it then frees the name, and
    // the first game can start.
    EXPECT_EQ(Run({other}), kExitOk);
    first.Close();
    EXPECT_EQ(Run({game}), kExitOk);
}

TEST_F(PlayerTest, TheLogFileOptionMovesTheLogAndABadOneIsIgnored) {
    WriteGame("game.qzt");
    const std::string wanted = temp.OS("mine.log");
    EXPECT_EQ(Run({"-lf", wanted}), kExitOk);
    EXPECT_TRUE(Has(ReadBytes(wanted), "System:"));
    // The option's log stays where it was asked to be.
    EXPECT_FALSE(OSExists(UserDir() + "/messages.log"));

    // The folder does not exist, so the file cannot be opened. The run goes on, the log ends up in
    // the user folder as without the option, and the reason stands in the log kept before that
    // move.
    EXPECT_EQ(Run({"-lf", temp.OS("no/such/folder/x.log")}), kExitOk);
    const std::string log = ReadBytes(UserDir() + "/messages.log");
    EXPECT_TRUE(Has(log, "System:"));
    EXPECT_TRUE(Has(ReadBytes(temp.OS("data/QuillmoranStudio/messages.log")), "cannot be opened"));
}

TEST_F(PlayerTest, WithNoWritableLogFolderTheLogSaysWhereItStays) {
    WriteGame("game.qzt");
    // A file where the data folder should be: no folder below it can be made.
    {
        // A plain file in the path makes creating a folder below it fail even for a user whom
        // permissions would not stop.
        std::FILE* f = std::fopen(temp.OS("blocked").c_str(), "w");
        std::fclose(f);
    }
    ScopedEnv blocked("XDG_DATA_HOME", temp.OS("blocked/data").c_str());
    testing::internal::CaptureStdout();
    Run({});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Has(out, "it stays at standard output only")) << out;
}

TEST_F(PlayerTest, TheUserFolderComesFromTheGamesNamesOrTheSavePath) {
    WriteGame("game.qzt");
    // The "/" in the company name becomes "_", and the empty game name adds no folder of its own,
    // which gives "Big_Co" alone. With -sp the given folder is used as it is, without names below
    // it.
    loader.identity.company = L"Big/Co";
    loader.identity.game = L"";
    EXPECT_EQ(Run({}), kExitOk);
    EXPECT_TRUE(OSExists(temp.OS("data/Big_Co/config.ini")));

    const std::string saves = temp.OS("saves");
    EXPECT_EQ(Run({"-sp", saves}), kExitOk);
    EXPECT_TRUE(OSExists(saves + "/config.ini"));
    EXPECT_TRUE(OSExists(saves + "/messages.log"));
}

TEST_F(PlayerTest, PasswordsComeFromOptionConfigOrDefaultAndAreNeverLogged) {
    WriteGame("game.qzt");
    EXPECT_EQ(Run({}), kExitOk);
    EXPECT_EQ(loader.openSettings.containerPassword, kDefaultContainerPassword);
    EXPECT_EQ(loader.openSettings.savegamePassword, kDefaultSavegamePassword);
    EXPECT_EQ(loader.openSettings.movieKey, kDefaultMovieKey);

    // The second MovieKey line, which has no value, does not clear what the first one set.
    WriteBytes(temp.OS("program/config.ini"),
               "Password = FromConfigZ1\nSavegamePassword = SaveZ2\nMovieKey = MovieZ3\nMovieKey =\n");
    EXPECT_EQ(Run({}), kExitOk);
    EXPECT_EQ(loader.openSettings.containerPassword, L"FromConfigZ1");
    EXPECT_EQ(loader.openSettings.savegamePassword, L"SaveZ2");
    EXPECT_EQ(loader.openSettings.movieKey, L"MovieZ3");

    // The option wins over the config's password. Level "Max" lets the most messages through,
    // which makes the search of the logs below stricter.
    EXPECT_EQ(Run({"-p", "FromOptionZ4", "-ll", "Max"}), kExitOk);
    EXPECT_EQ(loader.openSettings.containerPassword, L"FromOptionZ4");
    const std::string log =
        ReadBytes(UserDir() + "/messages.log") + ReadBytes(temp.OS("data/QuillmoranStudio/messages.log"));
    for (const char* secret : {"FromConfigZ1", "SaveZ2", "MovieZ3", "FromOptionZ4", "QMCONTAINER5", "QMSAVEGAME"})
        EXPECT_FALSE(Has(log, secret)) << secret;
}

TEST_F(PlayerTest, DecodeAndDocumentationRunsStopAfterTheirWork) {
    {
        TComposedFile savegame;
        savegame.Reset(kAuxContainerNumber, kContainerGame, 1);
        std::wstring key;
        ASSERT_TRUE(savegame.AddFile("<SaveGame/>", 11, L"qrn_savedata01.xml", key));
        ASSERT_TRUE(BuildComposedFile(savegame, 0, temp.Engine("savegame01.dat"), kDefaultSavegamePassword));
    }
    // Decoding writes the entries into a folder named after the file with ".decoded" added. No
    // game is needed, so the loader is not called.
    EXPECT_EQ(Run({"-dec", temp.OS("savegame01.dat")}), kExitOk);
    EXPECT_EQ(ReadBytes(temp.OS("savegame01.dat.decoded/qrn_savedata01.xml")), "<SaveGame/>");
    EXPECT_TRUE(loader.calls.empty());
    // A savegame password of the program folder's config.ini is the one used.
    WriteBytes(temp.OS("program/config.ini"), "SavegamePassword = OTHER\n");
    // The file was built with the default password, so the one from config.ini cannot open it and
    // the run ends with a different code.
    EXPECT_EQ(Run({"-dec", temp.OS("savegame01.dat")}), kExitStopped);
    remove(temp.OS("program/config.ini").c_str());

    WriteGame("game.qzt");
    EXPECT_EQ(Run({"-doc"}), kExitOk);
    EXPECT_EQ(lastPlayer->GetFrameCount(), 0u);
    const std::string doc = ReadBytes(UserDir() + "/fields.md");
    EXPECT_TRUE(Has(doc, "## Scenes (table 4)")) << doc.substr(0, 300);
    EXPECT_TRUE(Has(doc, "| SceneName |"));
    EXPECT_FALSE(OSExists(UserDir() + "/fields.md.tmp"));
}

TEST_F(PlayerTest, PlaysAGamePackedIntoAContainer) {
    {
        TComposedFile game;
        game.Reset(0, kContainerGame, 1);
        std::wstring key;
        ASSERT_TRUE(game.AddFile("QBIN", 4, L"Quest.qzb", key));
        ASSERT_TRUE(BuildComposedFile(game, 0, temp.Engine("program/game.qul"), L"Secret9"));
    }
    // Sampled while a frame runs, since the shutdown takes the containers away again. Each frame
    // overwrites the value, so the last one counts.
    bool containersOn = false;
    EXPECT_EQ(Run({"-p", "Secret9"}, 2,
                  [&](uint32_t n) {
                      containersOn = AreContainersEnabled() && IndexedFileExists(L"Quest.qzb");
                      return n < 2;
                  }),
              kExitOk);
    EXPECT_EQ(loader.openedFile.kind, EGameFileKind::kContainer);
    EXPECT_EQ(loader.openedFile.projectEntry, L"Quest.qzb");
    EXPECT_TRUE(containersOn);
    // The shutdown lets go of the game's containers.
    EXPECT_EQ(GetRegisteredContainerCount(), 0);
    EXPECT_FALSE(AreContainersEnabled());

    // With the wrong password the container is a game that cannot be loaded.
    loader.calls.clear();
    // With the first run's calls cleared, a list that is still empty shows that the start failed
    // before the loader was asked.
    EXPECT_EQ(Run({"-p", "Wrong"}), kExitFailed);
    EXPECT_TRUE(loader.calls.empty());
}

TEST_F(PlayerTest, OpensAWindowWithTheOpenGLDeviceOnAnOffscreenDisplay) {
    // SDL's offscreen driver lets a window open where there is no display.
    ScopedEnv offscreen("SDL_VIDEODRIVER", "offscreen");
    WriteGame("game.qzt");
    loader.identity.width = 320;
    loader.identity.height = 200;
    bool hadWindow = false, hadCanvas = false;
    EXPECT_EQ(Run({"-w", "-dev", "dx11"}, 3,
                  [&](uint32_t n) {
                      hadWindow = lastPlayer->GetWindow().IsOpen();
                      // Scene drawing goes to the renderer.
                      hadCanvas = GetSceneCanvas() != nullptr && GetRenderer() != nullptr;
                      KeepLoadedLibraries();
                      return n < 3;
                  }),
              kExitOk);
    EXPECT_TRUE(hadWindow);
    EXPECT_TRUE(hadCanvas);
    EXPECT_EQ(GetSceneCanvas(), nullptr);
    // The chosen device stays the one asked for, although the log shows DX11 and DX9 failing and
    // GL in use.
    EXPECT_EQ(lastPlayer->GetChosenDevice(), EGraphicsDevice::kDX11);
    const std::string log = ReadBytes(UserDir() + "/messages.log");
    EXPECT_TRUE(Has(log, "DX11 failed to initialize, trying DX9"));
    EXPECT_TRUE(Has(log, "DX9 failed to initialize, trying GL"));
    EXPECT_TRUE(Has(log, "Graphics device: gl"));
}

TEST_F(PlayerTest, WaitsForTheDebuggerBeforeReadingTheConfig) {
    WriteGame("game.qzt");
    // A port nobody listens on yet; the tool comes up a little later.
    const int port = [] {
        TestListener probe;
        return probe.Port();
    }();
    std::atomic<bool> accepted{false};
    // The tool waits 450 ms, then listens. poll gives up after 5 s, so the join below ends even if
    // the player never connects. It skips a listener of -1 and times out as well, which leaves
    // accepted false.
    std::thread tool([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(450));
        const int listener = ListenOn(port);
        pollfd p{listener, POLLIN, 0};
        const int fd = poll(&p, 1, 5000) == 1 ? accept(listener, nullptr, nullptr) : -1;
        accepted = fd >= 0;
        if (fd >= 0) {
            // Reading keeps the connection open for a while; closing at once could end the link
            // before the frame callback looks at it.
            ReadExactly(fd, 1 << 20, 1500);
            close(fd);
        }
        close(listener);
    });
    bool connectedWhileRunning = false;
    // The clock starts after the thread does, so part of the 450 ms may have passed already; the
    // check below asks for 400.
    const uint32_t started = GetTicks();
    const int code = Run({"-deb", "127.0.0.1:" + std::to_string(port)}, 2, [&](uint32_t n) {
        connectedWhileRunning = TDebugLink::Get().IsConnected();
        return n < 2;
    });
    // The thread uses locals of this test and must be joined before they go; destroying a
    // std::thread that is still joinable ends the process.
    tool.join();
    EXPECT_EQ(code, kExitOk);
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(connectedWhileRunning);
    EXPECT_GE(GetTicks() - started, 400u);
    // The shutdown closes the link.
    EXPECT_FALSE(TDebugLink::Get().IsConnected());
    // The wait logs its first failure and then one line when it connects,
    // not a line for every attempt.
    const std::string waited = ReadBytes(temp.OS("data/QuillmoranStudio/messages.log"));
    // The search goes on from one character past the last hit, so a refusal logged for each of
    // several attempts would give more than 1.
    size_t refusals = 0;
    for (size_t at = waited.find("Connection refused"); at != std::string::npos;
         at = waited.find("Connection refused", at + 1))
        ++refusals;
    EXPECT_EQ(refusals, 1u) << waited;
    EXPECT_TRUE(Has(waited, "Connected to the debugger at 127.0.0.1:" + std::to_string(port))) << waited;

    // An address that is none is reported and the game starts without a link.
    EXPECT_EQ(Run({"-deb", "nowhere"}), kExitOk);
    EXPECT_TRUE(Has(ReadBytes(temp.OS("data/QuillmoranStudio/messages.log")),
                    "Invalid value for command line parameter 'debugger'"));
}

TEST_F(PlayerTest, WithTheEpicStoreTheWindowWaitsForTheStoreScripts) {
    WriteGame("game.qzt");
    // What the start-up had done when the store's scripts ran.
    std::vector<std::string> seen;
    // The window's width reads as 0 until the window is made.
    auto windowMade = [] {
        int32_t width = 0, height = 0;
        GameControl->GetWindowSize(width, height);
        return width > 0;
    };
    // Notes the stage at which each script call comes. calls.back() needs a list that is not
    // empty, so the loader must have been called by then.
    PlayerHooks().runNamedScripts = [&](const std::wstring& name) {
        seen.push_back(ToUTF8(name) + (loader.calls.back() == "load" ? " after load" : " before load") +
                       (windowMade() ? ", window made" : ", no window"));
    };
    EXPECT_EQ(Run({}, 2), kExitOk);
    EXPECT_TRUE(seen.empty()) << "without the Epic store nothing waits";

    // Now the window is held back: one script call comes after "load" while the width is still 0,
    // and then two frames run as usual.
    PlayerHooks().windowAfterStoreScripts = [] { return true; };
    EXPECT_EQ(Run({}, 2), kExitOk);
    EXPECT_EQ(seen, (std::vector<std::string>{"EOS after load, no window"}));
    EXPECT_EQ(lastPlayer->GetFrameCount(), 2u);
}
