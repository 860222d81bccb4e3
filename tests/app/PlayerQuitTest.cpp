// A quit request ends the player whatever the game is doing: each hostile
// game below is played by the real program and asked to end in each of the
// ways a player asks (SIGTERM, Ctrl+C, closing the window, which SDL turns
// into its quit event). Each must end with exit code 0, soon, and with its
// settings written.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "PlayerProgramSupport.h"
#include "base/DebugLinkTestSupport.h"
#include "base/XServerTestSupport.h"

// Last: the X library's macros (None, Bool, Status) would meet names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

enum class EQuitBy { kSigterm, kSigint, kWindowClosed };

const char* Name(EQuitBy by) {
    switch (by) {
    case EQuitBy::kSigterm: return "SIGTERM";
    case EQuitBy::kSigint: return "SIGINT";
    default: return "window closed";
    }
}

// Sends the window of the process the close request a window manager's
// close button sends (WM_DELETE_WINDOW); false when it has no window.
bool CloseWindowOf(const std::string& display, pid_t pid) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    const Atom pidAtom = XInternAtom(x, "_NET_WM_PID", True);
    const Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(x, "WM_DELETE_WINDOW", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    bool sent = false;
    if (pidAtom != None && XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !sent; ++i) {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* value = nullptr;
            if (XGetWindowProperty(x, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                                   &value) == Success &&
                value && items == 1 && *reinterpret_cast<unsigned long*>(value) == static_cast<unsigned long>(pid)) {
                XEvent event{};
                event.xclient.type = ClientMessage;
                event.xclient.window = children[i];
                event.xclient.message_type = protocols;
                event.xclient.format = 32;
                event.xclient.data.l[0] = static_cast<long>(deleteWindow);
                event.xclient.data.l[1] = CurrentTime;
                sent = XSendEvent(x, children[i], False, NoEventMask, &event) != 0;
            }
            if (value) XFree(value);
        }
        if (children) XFree(children);
    }
    XSync(x, False);
    XCloseDisplay(x);
    return sent;
}

// The tool serves the game's files by their paths in the game's folder, with
// either separator.
void ServeFolder(DebuggerStandIn& tool, const std::string& folder) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::string path = std::filesystem::relative(entry.path(), folder).string();
        const std::string bytes = ReadBytes(entry.path().string());
        tool.AddFile(path, bytes);
        for (char& c : path)
            if (c == '/') c = '\\';
        tool.AddFile(path, bytes);
    }
}

struct THostileGame {
    const char* name;
    // Replaces a line of the demo's main-loop handler, which runs every tick.
    const char* line;
    // Only the watchdog can end it: no check inside the script reaches it.
    bool watchdog;
    // Played with its files coming over the debug link from a tool that
    // never answers for "slow.txt".
    bool networkFiles = false;
    // Its folder holds "silent.ogg", half a minute of sound and no picture.
    bool silentMovie = false;
};

// A sanitizer build's player runs many times slower, the more so on a busy
// machine: there the watchdog waits longer and the bounds stretch as much.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kSlowdown = 8.0;
#else
constexpr double kSlowdown = 1.0;
#endif

const THostileGame kHostileGames[] = {
    {"a script that clears every hook", "debug.sethook() while true do end", false},
    {"a script that sets a hook of its own", "debug.sethook(function() end, 'l') while true do end", false},
    {"an unprotected 200,000 deep recursion",
     "local function down(n) if n == 0 then while true do end end return 1 + down(n - 1) end down(200000)", false},
    {"the developer tools shown", "if not tabbed then tabbed = true createEvent('eEvtKeyDown', {x = 0, y = 0}, 9) end",
     false},
    {"a network file the debug peer never sends", "if not asked then asked = true io.open('slow.txt') end", false,
     true},
    {"a movie that shows no picture", "if not film then film = graphics.movieOpen('silent.ogg') end film:draw()", false,
     false, true},
    {"backtracking in string.find", "string.find(string.rep('a', 5000), '.-.-.-b')", true},
    {"backtracking in string.gsub", "string.gsub(string.rep('a', 5000), '.-.-.-b', '')", true},
    {"a huge string.rep", "string.rep('', 2^62)", true},
    {"a finalizer looping in a collection",
     "setmetatable({}, {__gc = function() while true do end end}) collectgarbage()", true},
    {"a finalizer looping at the end", "keep = keep or setmetatable({}, {__gc = function() while true do end end})",
     true},
};

// The game's settings as a player who never changed them has them (the
// watchdog's time stretched in a sanitizer build).
void FreshSettings(const TPlayedGame& game) {
    const std::string config = game.DemoFolder() + "/config.ini";
    remove(config.c_str());
    if (kSlowdown > 1.0) {
        mkdir(game.home.OS("data").c_str(), 0755);
        mkdir(game.home.OS("data/Quillmoran").c_str(), 0755);
        mkdir(game.DemoFolder().c_str(), 0755);
        WriteBytes(config, "QuitWatchdogSeconds = " + std::to_string(int(3 * kSlowdown)) + "\n");
    }
}

class PlayerQuit : public PlayerProgram, public ::testing::WithParamInterface<EQuitBy> {
protected:
    // Plays the games at once, each until it started and its hostile code
    // took hold (half a second after its start), asks each to end and
    // measures, for each alone, the time from its request to its end.
    static void PlayAndQuit(const std::vector<TPlayedGame*>& played, EQuitBy by) {
        PlaySideBySide(played, std::chrono::milliseconds(500), [by](TPlayedGame& game, pid_t pid) {
            if (by == EQuitBy::kSigterm) kill(pid, SIGTERM);
            if (by == EQuitBy::kSigint) kill(pid, SIGINT);
            if (by == EQuitBy::kWindowClosed) {
                EXPECT_TRUE(CloseWindowOf(game.display, pid)) << "the player shows no window";
            }
        });
    }
};

TEST_P(PlayerQuit, EveryHostileGameEndsNormallyAndWritesItsSettings) {
    const EQuitBy by = GetParam();
    const size_t count = std::size(kHostileGames);
    std::vector<ScopedTempDir> folders(count);
    std::vector<TPlayedGame> played(count);
    std::vector<std::unique_ptr<DebuggerStandIn>> tools(count);
    // Closing a window needs one: each game a display of its own, where the
    // signals need none.
    std::vector<std::unique_ptr<TXServer>> servers;
    std::unique_ptr<ScopedEnv> driver;
    if (by == EQuitBy::kWindowClosed) {
        ASSERT_EQ(system("command -v Xvfb >/dev/null"), 0) << "Xvfb (package xvfb) is missing";
        driver = std::make_unique<ScopedEnv>("SDL_VIDEODRIVER", "x11");
        for (TPlayedGame& game : played) {
            servers.push_back(std::make_unique<TXServer>());
            game.display = servers.back()->Display();
            ASSERT_FALSE(game.display.empty()) << "Xvfb did not start";
        }
    }
    for (size_t i = 0; i < count; ++i) {
        const THostileGame& hostile = kHostileGames[i];
        SCOPED_TRACE(hostile.name);
        const std::string game = DemoWithMainLoopLine(folders[i], hostile.line);
        ASSERT_FALSE(game.empty());
        played[i].args = {"-w"};
        FreshSettings(played[i]);
        if (hostile.networkFiles) {
            tools[i] = std::make_unique<DebuggerStandIn>();
            ServeFolder(*tools[i], folders[i].OS());
            tools[i]->SetMute("slow.txt");
            played[i].args.insert(played[i].args.end(),
                                  {"-net", "-deb", "127.0.0.1:" + std::to_string(tools[i]->Port())});
        }
        played[i].args.push_back(game);
        if (hostile.silentMovie) {
            ASSERT_EQ(system(("ffmpeg -v quiet -f lavfi -i anullsrc=r=48000:cl=mono -t 30 -c:a libvorbis " +
                              folders[i].OS("silent.ogg") + " </dev/null")
                                 .c_str()),
                      0);
        }
    }
    // The games a check inside the script ends side by side, then those only
    // the watchdog ends: each group's quit requests meet no other group's
    // spinning games.
    for (bool watchdog : {false, true}) {
        std::vector<TPlayedGame*> group;
        for (size_t i = 0; i < count; ++i)
            if (kHostileGames[i].watchdog == watchdog) group.push_back(&played[i]);
        PlayAndQuit(group, by);
    }
    for (size_t i = 0; i < count; ++i) {
        const THostileGame& hostile = kHostileGames[i];
        TPlayedGame& game = played[i];
        SCOPED_TRACE(std::string(hostile.name) + ", " + Name(by));
        const double bound = (hostile.watchdog ? 5.0 : 2.0) * kSlowdown;
        // The bound is a player's, not a loaded machine's: a run that ends
        // normally but late (the games above played side by side, the suite
        // runs many players at once) is played once more, alone, and only a
        // second late end fails.
        if (game.seconds >= bound && WIFEXITED(game.status) && WEXITSTATUS(game.status) == 0) {
            FreshSettings(game);
            PlayAndQuit({&game}, by);
        }
        const std::string log = game.Log();
        ASSERT_GE(game.seconds, 0.0) << "the player did not end\n" << log;
        ASSERT_TRUE(WIFEXITED(game.status)) << game.status << "\n" << log;
        EXPECT_EQ(WEXITSTATUS(game.status), 0) << log;
        EXPECT_LT(game.seconds, bound) << log;
        EXPECT_TRUE(Has(ReadBytes(game.DemoFolder() + "/config.ini"), "GlobalVolume = 100")) << log;
        // Only the watchdog's own cases need it, and its line says what ran.
        EXPECT_EQ(Has(log, "the watchdog ends it (running: "), hostile.watchdog) << log;
    }
}

TEST_F(PlayerQuit, TheWatchdogsTimeIsASetting) {
    ScopedTempDir games;
    const std::string file = DemoWithMainLoopLine(games, "string.rep('', 2^62)");
    ASSERT_FALSE(file.empty());
    TPlayedGame game;
    game.args = {"-w", file};
    mkdir(game.home.OS("data").c_str(), 0755);
    mkdir((game.home.OS("data") + "/Quillmoran").c_str(), 0755);
    mkdir(game.DemoFolder().c_str(), 0755);
    WriteBytes(game.DemoFolder() + "/config.ini", "QuitWatchdogSeconds = 1\nGlobalVolume = 40\n");
    PlayAndQuit({&game}, EQuitBy::kSigterm);
    const double seconds = game.seconds;
    const int status = game.status;
    const std::string log = game.Log();
    ASSERT_GE(seconds, 0.0) << log;
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << log;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(Has(log, "The game did not end within 1.0 s of the quit request; the watchdog ends it (running: "))
        << log;
    EXPECT_GE(seconds, 1.0);
    // The settings as they were in memory, the other lines kept.
    const std::string config = ReadBytes(game.DemoFolder() + "/config.ini");
    EXPECT_TRUE(Has(config, "QuitWatchdogSeconds = 1\n")) << config;
    EXPECT_TRUE(Has(config, "GlobalVolume = 40\n")) << config;
}

// A model of about 50 MB: a grid of n x n points in OBJ's text form, two
// triangles to each cell. The importer takes many seconds over it.
std::string BigObjModel(int n) {
    std::string text;
    text.reserve(size_t(n) * n * 70);
    char line[96];
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            std::snprintf(line, sizeof line, "v %.4f %.4f %.4f\n", x / double(n), y / double(n),
                          ((x * 7 + y * 13) % 17) / 170.0);
            text += line;
        }
    for (int y = 0; y + 1 < n; ++y)
        for (int x = 0; x + 1 < n; ++x) {
            const int a = y * n + x + 1, b = a + 1, c = a + n, d = c + 1;
            std::snprintf(line, sizeof line, "f %d %d %d\nf %d %d %d\n", a, b, c, b, d, c);
            text += line;
        }
    return text;
}

TEST_F(PlayerQuit, AQuitDuringALongModelImportEndsThePlayerNormally) {
    // The demo's lantern outfit, loaded as the game starts, with a model
    // whose import outlasts the watchdog's time many times over.
    ScopedTempDir games;
    const std::string file = DemoWithScriptLine(games, "models\\lantern.gltf", "models\\big.obj");
    ASSERT_FALSE(file.empty());
    mkdir(games.OS("models").c_str(), 0755);
    WriteBytes(games.OS("models/big.obj"), BigObjModel(900));
    TPlayedGame game;
    game.args = {file};
    FreshSettings(game);
    PlayAndQuit({&game}, EQuitBy::kSigterm);
    const std::string log = game.Log();
    ASSERT_GE(game.seconds, 0.0) << "the player did not end\n" << log;
    ASSERT_TRUE(WIFEXITED(game.status)) << game.status << "\n" << log;
    EXPECT_EQ(WEXITSTATUS(game.status), 0) << log;
    EXPECT_LT(game.seconds, 5.0 * kSlowdown) << log;
    // The import was under way and let go; the game ended in its own order.
    EXPECT_TRUE(Has(log, "Loading model \"models/big.obj\" abandoned: the game is ending.")) << log;
    EXPECT_TRUE(Has(log, "The game ends after")) << log;
    EXPECT_FALSE(Has(log, "the watchdog ends it")) << log;
    EXPECT_TRUE(Has(ReadBytes(game.DemoFolder() + "/config.ini"), "GlobalVolume = 100")) << log;
}

INSTANTIATE_TEST_SUITE_P(EachWayToQuit, PlayerQuit,
                         ::testing::Values(EQuitBy::kSigterm, EQuitBy::kSigint, EQuitBy::kWindowClosed),
                         [](const ::testing::TestParamInfo<EQuitBy>& info) {
                             return info.param == EQuitBy::kSigterm  ? std::string("Sigterm")
                                    : info.param == EQuitBy::kSigint ? std::string("Sigint")
                                                                     : std::string("WindowClosed");
                         });

}  // namespace
