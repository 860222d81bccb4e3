#pragma once
// The player program: start-up, the run of frames and the shutdown.
//
// Main, in order: remember the main thread; open "messages.log" in the log
// folder; read the command line (option lf moves the log); take the
// single-instance lock ("The application is already running." when another
// player holds it); start SDL ("Couldn't init SDL. App will quit now."); run
// Init; with option doc write the field documentation ("fields.md" in the
// user folder) and stop; open the game
// controllers; pump frames until the game control's run ends; shut down.
// When Init fails the player logs "Init failed, could not load game" with the
// game file it could not load (or the folder where it found none), shows the
// same in a message box (not when there is no display to show it on) and
// ends with -1.
//
// Init, in order: the options (option dec decodes a savegame and stops); the
// debugger link (option deb); the program folder's config.ini; the game
// control and the services that register with it; the game file and its kind
// (a container game is opened and registered); the game loader's first pass,
// which names the user folder; the log and the crash report moved there; the
// user folder's config.ini; the graphics device; scripting; the volumes; the
// window; the project load with the loading screen's progress; the game's
// start.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/CmdLine.h"
#include "game/control/ConfigIni.h"
#include "game/control/GameFileLocator.h"
#include "game/control/GameLoader.h"
#include "game/control/GameWindow.h"
#include "game/control/PlayerOptions.h"
#include "game/control/PlayerSettings.h"
#include "game/control/QuitWatchdog.h"
#include "platform/HeapWarmup.h"

class TGameControl;
class TNamedMutex;
class TQuillmoranGame;
class TRenderer;
class TSceneCanvas;
class TGameController;

// Subsystems outside the game area plug into the start-up here; an empty
// hook is skipped.
struct TPlayerHooks {
    // Right after the game control and the empty game data set exist: the
    // services the game control hands out (sound manager, font manager,
    // cursor, controllers, store clients).
    std::function<void(TGameControl& control, const TPlayerSettings& settings)> startServices;
    // After the device choice: the Lua state with the script commands, the
    // compiled language's built-in types. False ends the start-up as failed.
    std::function<bool(const TPlayerSettings& settings)> startScripting;
    // The five volumes and the no-sound and no-video switches.
    std::function<void(const TPlayerSettings& settings)> applyVolumes;
    // The volumes to write back at a normal exit; false keeps the settings'.
    std::function<bool(std::array<int32_t, kVolumeCount>& volumes)> currentVolumes;
    // Shutdown, once the game control is gone and before the game data set
    // goes: script commands, the renderer.
    std::function<void()> stopServices;
    // The very end of the shutdown: the Lua state and the compiled-language
    // runtime.
    std::function<void()> stopScripting;
    // True when the window and renderer must wait until the project is
    // loaded and the game's scripts named "EOS" ran (the Epic store's
    // platform must exist before the graphics device).
    std::function<bool()> windowAfterStoreScripts;
    // Runs the game's scripts of that name (the project is loaded).
    std::function<void(const std::wstring& name)> runNamedScripts;
    // After the sound is set up and before the window is made and the
    // project loaded: the developer tool's start signal.
    std::function<void()> debuggerStart;
    // First in the shutdown, while the debug link is still up.
    std::function<void()> shutdownStart;
    // Shows the start-up's error box in place of the system's (which needs
    // a display).
    std::function<void(const std::string& title, const std::string& text)> messageBox;
};
TPlayerHooks& PlayerHooks();

// Exit codes of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = -1;  // init failed, SDL failed
inline constexpr int kExitAlreadyRunning = 1;
inline constexpr int kExitStopped = 1;  // a decode or doc run that could not be done,
                                        // a wait for the debugger given up

// The texts of the failed start-up.
extern const wchar_t kInitFailedLog[];
extern const char kInitFailedTitle[];
extern const char kInitFailedText[];
extern const wchar_t kAlreadyRunningLog[];
extern const wchar_t kSdlFailedLog[];

// What the environment decides for a run; the program itself uses defaults.
struct TPlayerEnvironment {
    // Where config.ini and the bundled games are; empty: the program's folder.
    std::wstring programDir;
    // Called after every frame with the number of frames so far; false ends
    // the run as a quit request does.
    std::function<bool(uint32_t frames)> afterFrame;
    // The program's run: SIGINT and SIGTERM are the player's, and a quit
    // request that is not carried out in time ends the process
    // (QuitWatchdog.h). Runs inside a test process leave both alone.
    bool quitWatchdog = false;
};

class TPlayer {
public:
    explicit TPlayer(TPlayerEnvironment environment = {});
    ~TPlayer();
    TPlayer(const TPlayer&) = delete;
    TPlayer& operator=(const TPlayer&) = delete;

    // The whole run; answers the exit code.
    int Main(int argc, char** argv);

    const TCmdLineParser& GetCmdLine() const { return fCmdLine; }
    const TPlayerOptions& GetOptions() const { return fOptions; }
    const TPlayerSettings& GetSettings() const { return fSettings; }
    const TGameFile& GetGameFile() const { return fGameFile; }
    const TGameIdentity& GetIdentity() const { return fIdentity; }
    const std::wstring& GetLogPath() const { return fLogPath; }
    // The user folder's config.ini (empty until the game is known).
    const std::wstring& GetUserConfigPath() const { return fUserConfigPath; }
    EGraphicsDevice GetChosenDevice() const { return fChosenDevice; }
    const TGameWindow& GetWindow() const { return fWindow; }
    uint32_t GetFrameCount() const { return fFrames; }

private:
    enum class EInit { kRunning, kFailed, kFinished };

    bool OpenLog(const std::wstring& path);
    void CloseLog();
    void ReadCommandLine(int argc, char** argv);
    bool TakeInstanceLock();
    EInit Init();
    bool ConnectDebugger(const std::wstring& address);
    void ApplySettings();
    void MoveLogToUserFolder();
    bool CreateGameWindow();
    void OpenControllers();
    // Main without the watchdog's start and stop.
    int Run(int argc, char** argv);
    void RunFrames();
    void Shutdown(bool normalExit);
    // Writes the volumes back into the user folder's config.ini.
    void WriteBackVolumes();
    // The volumes as they are now, for the quit watchdog.
    void KeepVolumes();
    // The watchdog's end: its line in the log and the volumes last kept,
    // unless the shutdown wrote them already. Runs on the watchdog's thread.
    void EndFromWatchdog(const std::wstring& line);
    // The X server went away: the settings are written and the log closed as
    // at a normal end, and the process ends with exit code 0 without touching
    // the display again.
    [[noreturn]] void EndWithoutDisplay();
    void ReportInitFailure();

    TPlayerEnvironment fEnv;
    std::wstring fProgramDir;
    TCmdLineParser fCmdLine;
    TPlayerOptions fOptions;
    TConfigValues fConfig;
    TPlayerSettings fSettings;
    TGameFile fGameFile;
    TGameIdentity fIdentity;
    std::wstring fLogPath;
    std::wstring fUserConfigPath;
    bool fLogFromOption = false;
    std::unique_ptr<TNamedMutex> fInstance;
    bool fSdlStarted = false;
    TGameControl* fGameControl = nullptr;
    TGameLoader* fLoader = nullptr;
    EGraphicsDevice fChosenDevice = EGraphicsDevice::kDefault;
    TGameWindow fWindow;
    // Warmed while the window and its context are made, for the render
    // targets that the first frames allocate.
    THeapWarmup fHeapWarmup;
    // Made before the window; it sets up on each device the window tries.
    std::unique_ptr<TRenderer> fRenderer;
    // The renderer as the scene runtime's canvas.
    std::unique_ptr<TSceneCanvas> fSceneCanvas;
    std::unique_ptr<TGameController> fGameControllers;
    uint32_t fFrames = 0;
    int fExitCode = kExitOk;
    TQuitWatchdog fWatchdog;
    // Guards what the watchdog's thread reads of the player: the kept
    // volumes, the user config's and the log's path, whether the settings
    // are written and whether the log is closed.
    std::mutex fKeptMutex;
    std::array<int32_t, kVolumeCount> fKeptVolumes{};
    std::wstring fKeptConfigPath;
    bool fVolumesWritten = false;
    std::wstring fKeptLogPath;
    bool fLogClosed = false;
};

// The running player, for parts that read the command line later (the store
// sign-in); null outside TPlayer::Main.
TPlayer* GetPlayer();
// True on the thread that runs TPlayer::Main (and before any player ran).
bool IsMainThread();

// The single-instance lock's name "Quillmoran Player-<user>-<game>" for a
// game file named on the command line (relative to the current folder) or,
// when none is, for the program folder.
std::wstring PlayerInstanceName(const std::wstring& gameParameter, const std::wstring& programDir);

// main of the program.
int PlayerMain(int argc, char** argv);
