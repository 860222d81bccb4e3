#include "game/control/Player.h"
#include "base/ScriptQuit.h"
#include "game/actions/SavegameFiles.h"
#include "game/control/GameControllers.h"
#include "game/control/SavegameThumbnail.h"

#include "audio/manager/SoundInterface.h"

#include <SDL.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "audio/manager/SoundInterface.h"
#include "base/GameDataPath.h"
#include "base/BaseFile.h"
#include "base/DebugLink.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/Process.h"
#include "base/QuitRequest.h"
#include "base/StandardPaths.h"
#include "base/Thread.h"
#include "base/Utf8.h"
#include "base/WString.h"
#include "game/control/BuildInfo.h"
#include "data/model/Quillmoran.h"
#include "data/game/QuillmoranGame.h"
#include "game/control/CrashReport.h"
#include "game/control/EmbeddedGame.h"
#include "game/control/FieldDocumentation.h"
#include "game/control/GameContainers.h"
#include "game/control/GameControl.h"
#include "game/control/GameFontService.h"
#include "game/control/SoundService.h"
#include "game/scene/RendererCanvas.h"
#include "game/scene/SceneCanvas.h"
#include "render/Renderer.h"
#include "data/files/ComposedFile.h"
#include "render/pictures/Picture.h"
#include "render/pictures/PicturePreload.h"
#include "platform/DisplayLoss.h"
#include "platform/SystemInfo.h"

const wchar_t kInitFailedLog[] = L"Init failed, could not load game";
const char kInitFailedTitle[] = "Init failed";
const wchar_t kAlreadyRunningLog[] = L"The application is already running.";
const wchar_t kSdlFailedLog[] = L"Couldn't init SDL. App will quit now.";

namespace {

TPlayer* gPlayer = nullptr;
SDL_threadID gMainThread = 0;

constexpr int kDebuggerRetryMs = 200;

// What the first frames' render targets take: the renderer's layers and a
// 3D model's targets (a 1024x1024 four-sample colour and depth pair, its
// resolved picture and that one's mipmaps).
constexpr size_t kFirstTargetBytes = size_t(64) << 20;

// True when SDL's video driver can show nothing to anybody: then there is no
// message box and no log viewer to open.
bool HasDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const std::string name = driver;
    return name != "dummy" && name != "offscreen" && name != "evdev";
}

std::wstring WithSeparator(std::wstring folder) {
    while (folder.size() > 1 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    folder += L"\\";
    NormalizePath(folder);
    return folder;
}

std::wstring LogPathIn(const std::wstring& folder) { return WithSeparator(folder) + L"messages.log"; }

}  // namespace

TPlayerHooks& PlayerHooks() {
    static TPlayerHooks hooks;
    return hooks;
}

TPlayer* GetPlayer() { return gPlayer; }

std::wstring PlayerInstanceName(const std::wstring& gameParameter, const std::wstring& programDir) {
    // One player per user and game: a second start of the same game would
    // share the settings, the log and the savegames with the first, also when
    // it names the file another way ("./game.qzt", a link to its folder).
    const std::wstring game = RealPath(gameParameter.empty() ? programDir : gameParameter);
    return Format(L"Quillmoran Player-%s-%s", GetUserName().c_str(), game.c_str());
}

bool IsMainThread() { return gMainThread == 0 || SDL_ThreadID() == gMainThread; }

TPlayer::TPlayer(TPlayerEnvironment environment) : fEnv(std::move(environment)) {
    fProgramDir = WithSeparator(fEnv.programDir.empty() ? GetProgramDir() : fEnv.programDir);
}

TPlayer::~TPlayer() {
    if (gPlayer == this) gPlayer = nullptr;
}

// ---------------------------------------------------------------- the log

// Where lines go when no log file could be opened: every line is written to
// standard output as well.
static std::wstring LogLocation(const std::wstring& path) {
    return path.empty() ? std::wstring(L"standard output only") : path;
}

bool TPlayer::OpenLog(const std::wstring& path) {
    FILE* file = std::fopen(MakeOSPath(path).c_str(), "w+");
    if (!file) return false;
    // The crash report writes to the new file before the old one closes.
    SetCrashLogFile(file);
    FILE** old = SetLogFile(new FILE*(file));
    if (old) {
        if (*old) std::fclose(*old);
        delete old;
    }
    fLogPath = path;
    std::lock_guard<std::mutex> lock(fKeptMutex);
    fKeptLogPath = path;
    fLogClosed = false;
    return true;
}

void TPlayer::CloseLog() {
    {
        std::lock_guard<std::mutex> lock(fKeptMutex);
        fLogClosed = true;
    }
    SetCrashLogFile(nullptr);
    FILE** old = SetLogFile(nullptr);
    if (old) {
        if (*old) std::fclose(*old);
        delete old;
    }
}

void TPlayer::MoveLogToUserFolder() {
    TStandardPaths paths;
    const std::wstring folder = paths.GetLogDir();
    SetCrashReportFolder(folder);
    // A log the command line placed stays where it was asked to be.
    if (fLogFromOption) return;
    const std::wstring path = LogPathIn(folder);
    // Opening the same file again would empty it.
    if (path == fLogPath) return;
    const std::wstring previous = fLogPath;
    if (OpenLog(path)) {
        if (LogLevel > 1) LogMessage(2, L"Log continued from %s", ShownPath(previous).c_str());
    } else if (LogLevel > 0) {
        LogMessage(1, L"TPlayer::Init: the log cannot be opened at %s; it stays at %s", ShownPath(path).c_str(),
                   LogLocation(ShownPath(previous)).c_str());
    }
}

// ---------------------------------------------------------------- main

int PlayerMain(int argc, char** argv) {
    TPlayerEnvironment environment;
    // QM_PLAY_FRAMES=N ends the game after N frames as closing its window
    // would: for timing the start-up to the first frame, and for unattended
    // runs that must not depend on the clock.
    if (const char* frames = std::getenv("QM_PLAY_FRAMES")) {
        const long count = std::strtol(frames, nullptr, 10);
        if (count > 0) environment.afterFrame = [count](uint32_t done) { return long(done) < count; };
    }
    environment.quitWatchdog = true;
    TPlayer player(std::move(environment));
    return player.Main(argc, argv);
}

int TPlayer::Main(int argc, char** argv) {
    ResetQuitRequest();
    // Before SDL starts, which then leaves the signals to the watchdog.
    if (fEnv.quitWatchdog) fWatchdog.Start([this](const std::wstring& line) { EndFromWatchdog(line); });
    const int exitCode = Run(argc, argv);
    fWatchdog.Stop();
    return exitCode;
}

int TPlayer::Run(int argc, char** argv) {
    gPlayer = this;
    gMainThread = SDL_ThreadID();
    std::setlocale(LC_NUMERIC, "C");
    InstallCrashHandler();

    {
        TStandardPaths paths;
        const std::wstring folder = paths.GetLogDir();
        SetCrashReportFolder(folder);
        OpenLog(LogPathIn(folder));
    }
    ReadCommandLine(argc, argv);

    if (!TakeInstanceLock()) {
        LogMessage(0, L"%s", kAlreadyRunningLog);
        CloseLog();
        return kExitAlreadyRunning;
    }

    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC |
                 SDL_INIT_GAMECONTROLLER) != 0) {
        LogMessage(0, L"%s", kSdlFailedLog);
        LogMessageUTF8Arg(0, L"SDL_Init: %s", SDL_GetError());
        SDL_Quit();
        fInstance.reset();
        CloseLog();
        return kExitFailed;
    }
    fSdlStarted = true;
    fWatchdog.SetEventsReady(true);
    // Losing the X server ends the game as closing its window does.
    SetDisplayLostHandler([] {
        if (gPlayer) gPlayer->EndWithoutDisplay();
    });
    // The window destroyed under the game by another client ends it as
    // closing the window does.
    SetWindowLostHandler([] { TQuitWatchdog::RequestQuit(); });
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();

    const EInit init = Init();
    if (init == EInit::kFailed) {
        ReportInitFailure();
        Shutdown(false);
        return kExitFailed;
    }
    if (init == EInit::kFinished) {
        Shutdown(false);
        return fExitCode;
    }
    if (fOptions.gendoc) {
        TStandardPaths paths;
        std::wstring path;
        const bool written = WriteFieldDocumentation(*fGameControl->GetGame(), paths.GetUserDataDir(), path);
        if (written && LogLevel > 1) LogMessage(2, L"Field documentation written to %s", ShownPath(path).c_str());
        Shutdown(false);
        return written ? kExitOk : kExitStopped;
    }
    OpenControllers();
    RunFrames();
    const int exitCode = fGameControl->GetExitCode();
    Shutdown(true);
    return exitCode;
}

void TPlayer::ReadCommandLine(int argc, char** argv) {
    ParsePlayerCommandLine(fCmdLine, argc, argv);
    fOptions = ReadPlayerOptions(fCmdLine);
    if (fOptions.logFile && !fOptions.logFile->empty()) {
        std::wstring path = *fOptions.logFile;
        NormalizePath(path);
        const std::wstring previous = fLogPath;
        if (OpenLog(path)) {
            fLogFromOption = true;
        } else if (LogLevel > 0) {
            LogMessage(1, L"TPlayer::Main: the log file %s cannot be opened; the log stays at %s",
                       ShownPath(path).c_str(), LogLocation(ShownPath(previous)).c_str());
        }
    }
}

bool TPlayer::TakeInstanceLock() {
    const std::wstring name = PlayerInstanceName(fOptions.gameFile, fProgramDir);
    TStandardPaths paths;
    TNamedMutex::SetFallbackFolder(ToOSPathExact(paths.GetUserDataDir()));
    fInstance = std::make_unique<TNamedMutex>(name);
    if (fInstance->AlreadyExists()) {
        fInstance.reset();
        return false;
    }
    if (!fInstance->IsOpen() && LogLevel > 0)
        LogMessage(1, L"TPlayer::Main: the single-instance lock cannot be taken (error %d); starting anyway",
                   fInstance->LastError());
    return true;
}

void TPlayer::ReportInitFailure() {
    // The player is told which file: the one it asked for, or the folder
    // where none was found.
    const std::wstring file = ShownPath(fGameFile.path);
    const std::wstring what = !file.empty() ? L" " + file : L": no game file was found in " + ShownPath(fProgramDir);
    LogMessage(0, L"%s%s", kInitFailedLog, what.c_str());
    const std::string text = ToUTF8(kInitFailedLog + what) +
                             (file.empty() ? "." : ".\nThe game file is missing or corrupted.") +
                             "\nFor more info view messages.log.";
    if (PlayerHooks().messageBox) {
        PlayerHooks().messageBox(kInitFailedTitle, text);
        return;
    }
    if (!HasDisplay()) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kInitFailedTitle, text.c_str(), fWindow.GetWindow());
    if (!fLogPath.empty()) OpenWithShell(fLogPath);
}

// ---------------------------------------------------------------- init

void TPlayer::ApplySettings() {
    fSettings = MakePlayerSettings(fConfig, fOptions);
    SetLogLevel(fSettings.logLevel);
    fWatchdog.SetSeconds(fSettings.quitWatchdogSeconds);
    TPictureIO::SetMaxPixels(int64_t(fSettings.maxPictureMegapixels) << 20);
}

bool TPlayer::ConnectDebugger(const std::wstring& address) {
    std::string host;
    int port = 0;
    if (!ParseDebuggerAddress(address, host, port)) {
        if (LogLevel > 0)
            LogMessage(1, L"Invalid value for command line parameter 'debugger': '%s' ignored", address.c_str());
        return true;
    }
    if (LogLevel > 1) LogMessage(2, L"Connecting to the debugger at %s", address.c_str());
    // The first failure is logged; the retries are quiet until the link comes
    // up or the wait is given up, each of which is one line more.
    TDebugLink& link = TDebugLink::Get();
    if (!link.Connect(host, port)) {
        std::string error;
        do {
            // The wait has no end of its own; a quit request (Ctrl+C) ends it.
            SDL_PumpEvents();
            if (SDL_HasEvent(SDL_QUIT)) {
                if (LogLevel >= 0) LogMessage(0, L"TPlayer::Init: stopped while waiting for the debugger");
                return false;
            }
            SleepMs(kDebuggerRetryMs);
        } while (!link.ConnectQuietly(host, port, error));
    }
    if (LogLevel > 1) LogMessage(2, L"Connected to the debugger at %s", address.c_str());
    return true;
}

TPlayer::EInit TPlayer::Init() {
    SetLogLevel(2);
    if (LogLevel > 1) {
        std::wstring version, date;
        FromUTF8(version, QuillmoranVersion());
        FromUTF8(date, QuillmoranBuildDate());
        LogMessage(2, L"Quillmoran %s (Build date: %s, Build %d)", version.c_str(), date.c_str(),
                   QuillmoranBuildNumber());
    }
    WarnBadOptions(fOptions);
    // Neither the names nor what follows them: either may be a secret.
    if (fCmdLine.GetUnknownCount() > 0 && LogLevel > 0)
        LogMessage(1, L"Command line: options the player does not know ignored (%d), each with the argument after it",
                   fCmdLine.GetUnknownCount());
    if (fOptions.network) SetNetworkFilesEnabled(true);
    // Taken from the folder the player was started in, as the game file is:
    // the game's folder, which becomes the current one later, is not where
    // the player asked for the settings and savegames.
    if (fOptions.savePath && !fOptions.savePath->empty()) {
        const std::wstring& folder = *fOptions.savePath;
        TStandardPaths::SetUserFolderOverride(
            NormalizedPath(IsAbsolutePath(folder) ? folder : GetCwd() + L"\\" + folder));
    }
    TStandardPaths::SetUseLocalAppData(true);
    if (fOptions.useLocalDir) {
        if (*fOptions.useLocalDir == L"false") {
            TStandardPaths::SetUseLocalAppData(false);
        } else if (LogLevel > 0) {
            LogMessage(1, L"Invalid value for command line parameter 'uselocaldir'.");
        }
    }
    // The log level of the options holds from here on; config.ini may set it
    // once it is read.
    ApplySettings();

    if (fOptions.decode) {
        // A savegame password set in the program folder's config.ini counts.
        TConfigValues config;
        ReadConfigIni(fProgramDir + L"config.ini", config);
        const TPlayerSettings settings = MakePlayerSettings(config, fOptions);
        std::wstring folder;
        const bool decoded = DecodeSavegame(*fOptions.decode, settings.savegamePassword, folder);
        if (decoded && LogLevel > 1) LogMessage(2, L"Savegame decoded into %s", ShownPath(folder).c_str());
        if (!decoded && LogLevel >= 0)
            LogMessage(0, L"TPlayer::Init: the savegame %s cannot be decoded", ShownPath(*fOptions.decode).c_str());
        fExitCode = decoded ? kExitOk : kExitStopped;
        return EInit::kFinished;
    }
    if (fOptions.debugger && !ConnectDebugger(*fOptions.debugger)) {
        fExitCode = kExitStopped;
        return EInit::kFinished;
    }

    ReadConfigIni(fProgramDir + L"config.ini", fConfig);
    ApplySettings();

    fGameControl = new TGameControl();
    fGameControl->SetProfiling(fSettings.profiling);
    // Pictures read from a replaced container are read again.
    SetPictureResetCallback(&TPictureIO::ResetAll);
    // The game control has made the data set; the player's data sets keep
    // no back-links from here on.
    SetPlayerMode(true);
    StartSoundService(*fGameControl, fSettings);
    StartFontService(*fGameControl);
    if (PlayerHooks().startServices) PlayerHooks().startServices(*fGameControl, fSettings);

    TGameFileSearch search;
    search.parameter = fOptions.gameFile;
    search.configFile = fSettings.file;
    search.programDir = fProgramDir;
    if (!LocateGameFile(search, fGameFile)) return EInit::kFailed;
    if (LogLevel > 1)
        LogMessage(2, L"Game file: %s (%s%s)", ShownPath(fGameFile.path).c_str(), GameFileKindName(fGameFile.kind),
                   fGameFile.embedded ? L", the embedded default" : L"");
    // The project is opened by its bare name in the current folder.
    SetWorkingDirectory(fGameFile.folder);

    if (fGameFile.kind == EGameFileKind::kContainer &&
        !OpenGameContainer(fGameFile, GameContainerPassword(fGameFile, fSettings)))
        return EInit::kFailed;

    fLoader = GetGameLoader();
    if (!fLoader) {
        if (LogLevel >= 0)
            LogMessage(0, L"TPlayer::Init: %s cannot be loaded: no game loader in this build",
                       ShownPath(fGameFile.path).c_str());
        return EInit::kFailed;
    }
    if (!fLoader->OpenGame(fGameFile, fSettings, fIdentity)) return EInit::kFailed;

    TStandardPaths::SetGameNames(fIdentity.company, fIdentity.game, fGameFile.name);
    MoveLogToUserFolder();
    // The savegame folder follows the game's names; saves that never
    // finished are cleared from it now.
    InitSavegameFolder();
    {
        TStandardPaths paths;
        fUserConfigPath = WithSeparator(paths.GetUserDataDir()) + L"config.ini";
        NormalizePath(fUserConfigPath);
        // From here on a path from game data stays inside the game's folder,
        // or names the engine's own files in the user and program folders.
        SetGameDataFolders({fGameFile.folder, paths.GetUserDataDir(), fProgramDir});
    }
    ReadConfigIni(fUserConfigPath, fConfig);
    ApplySettings();
    fGameControl->SetSavegamePassword(fSettings.savegamePassword);
    fGameControl->SetGameFile(fGameFile, fSettings);
    if (LogLevel > 1) {
        std::wstring system;
        FromUTF8(system, GetSystemDescription().c_str());
        LogMessage(2, L"System: %s", system.c_str());
    }

    fChosenDevice = ChooseGraphicsDevice(fSettings.textureCompression, fSettings.device);
    if (PlayerHooks().startScripting && !PlayerHooks().startScripting(fSettings)) return EInit::kFailed;
    ApplySoundVolumes(fSettings);
    if (PlayerHooks().applyVolumes) PlayerHooks().applyVolumes(fSettings);
    KeepVolumes();
    if (PlayerHooks().debuggerStart) PlayerHooks().debuggerStart();
    const bool windowLater = PlayerHooks().windowAfterStoreScripts && PlayerHooks().windowAfterStoreScripts();
    if (!windowLater) {
        if (!CreateGameWindow()) return EInit::kFailed;
        InstallSavegameThumbnails();
    }

    // The preloader holds pictures of the game: none are read while the
    // game's data is being replaced.
    TPicturePreloadQueue* preload = fRenderer ? fRenderer->GetPreloadQueue() : nullptr;
    if (preload) preload->Pause();
    if (!fLoader->LoadProject(fGameFile, fSettings, fGameControl)) return EInit::kFailed;
    if (preload) preload->Resume();
    if (windowLater) {
        // The store signs in from these scripts, then the device is made.
        if (PlayerHooks().runNamedScripts) PlayerHooks().runNamedScripts(L"EOS");
        if (!CreateGameWindow()) return EInit::kFailed;
        InstallSavegameThumbnails();
    }
    if (TSoundInterface* sound = fGameControl->GetSound()) sound->LoadSoundGraph(fGameControl->GetGame());
    TGameStart start;
    if (fOptions.savegame) start.savegame = *fOptions.savegame;
    if (fOptions.scene) start.scene = *fOptions.scene;
    start.intro = fSettings.intro;
    if (!fLoader->StartGame(start)) return EInit::kFailed;
    return EInit::kRunning;
}

bool TPlayer::CreateGameWindow() {
    fGameControl->SetGameResolution(fIdentity.width, fIdentity.height);
    fGameControl->SetFrameRate(fIdentity.frameRate);
    if (fIdentity.longPressTime > 0) fGameControl->SetLongPressTime(fIdentity.longPressTime);

    TGameWindowRequest request;
    request.title = fIdentity.game.empty() ? fGameFile.name : fIdentity.game;
    request.width = fSettings.width > 0 ? fSettings.width : fIdentity.width;
    request.height = fSettings.height > 0 ? fSettings.height : fIdentity.height;
    request.fullscreen = fSettings.fullscreen;
    request.resizeable = fSettings.resizeable;

    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string(driver) == "dummy") {
        // A video driver without windows: the game runs without drawing.
        if (LogLevel > 1) LogMessage(2, L"No display: the game runs without a window");
        fGameControl->SetWindowSize(request.width, request.height);
        return true;
    }
    int32_t gameWidth = 0, gameHeight = 0;
    fGameControl->GetGameResolution(gameWidth, gameHeight);
    fRenderer = std::make_unique<TRenderer>(false, 1, fSettings.fullscreen, fSettings.resizeable,
                                            fSettings.textureCompression, TPoint(request.width, request.height));
    request.initGraphics = [this, gameWidth, gameHeight](TGraphicsSubSystem*, int32_t width, int32_t height) {
        TPoint surface(width, height), render(gameWidth, gameHeight);
        TRect viewport;
        return fRenderer->InitGraphics(&surface, &render, &viewport);
    };
    // Loading the driver and making the context leave the second CPU idle:
    // it takes the page faults of the first render targets meanwhile.
    fHeapWarmup.Start(kFirstTargetBytes);
    const bool created = fWindow.Create(fChosenDevice, request);
    fHeapWarmup.Release();
    if (!created) {
        fRenderer.reset();
        return false;
    }
    SetRenderer(fRenderer.get());
    int32_t width = request.width;
    int32_t height = request.height;
    SDL_GetWindowSize(fWindow.GetWindow(), &width, &height);
    fGameControl->SetWindowSize(width, height);
    if (fSettings.lockCursor) SDL_SetWindowGrab(fWindow.GetWindow(), SDL_TRUE);
    if (fEnv.quitWatchdog) fWatchdog.WatchWindow(fWindow.GetWindow());
    fGameControl->SetRenderer(fRenderer.get());
    fSceneCanvas = std::make_unique<TRendererCanvas>(*fRenderer);
    SetSceneCanvas(fSceneCanvas.get());
    return true;
}

void TPlayer::OpenControllers() {
    TStandardPaths paths;
    const std::wstring mappings = WithSeparator(paths.GetUserDataDir()) + L"gamecontrollerdb.txt";
    if (FileExists(mappings)) TGameController::LoadMappings(mappings);
    fGameControllers = std::make_unique<TGameController>();
    InstallGameControllers(*fGameControl, *fGameControllers);
}

// ---------------------------------------------------------------- run and shutdown

void TPlayer::RunFrames() {
    while (fGameControl->RunFrame()) {
        ++fFrames;
        KeepVolumes();
        if (fEnv.afterFrame && !fEnv.afterFrame(fFrames)) break;
    }
    if (LogLevel > 1) LogMessage(2, L"The game ends after %d frames", int32_t(fFrames));
    // The frames are over and no script is stuck in one: what the shutdown
    // runs (finalisers, destructors) runs to its end.
    ClearScriptQuit();
}

void TPlayer::WriteBackVolumes() {
    if (fUserConfigPath.empty()) return;
    std::array<int32_t, kVolumeCount> volumes = fSettings.volumes;
    CurrentSoundVolumes(volumes);
    if (PlayerHooks().currentVolumes) PlayerHooks().currentVolumes(volumes);
    std::lock_guard<std::mutex> lock(fKeptMutex);
    WriteConfigVolumes(fUserConfigPath, volumes);
    fVolumesWritten = true;
}

void TPlayer::KeepVolumes() {
    std::array<int32_t, kVolumeCount> volumes = fSettings.volumes;
    CurrentSoundVolumes(volumes);
    if (PlayerHooks().currentVolumes) PlayerHooks().currentVolumes(volumes);
    std::lock_guard<std::mutex> lock(fKeptMutex);
    fKeptVolumes = volumes;
    fKeptConfigPath = fUserConfigPath;
}

void TPlayer::EndFromWatchdog(const std::wstring& line) {
    std::lock_guard<std::mutex> lock(fKeptMutex);
    // The shutdown may have closed the log already (the scripts' state goes
    // last): the line goes at its end all the same.
    if (fLogClosed && !fKeptLogPath.empty())
        if (FILE* file = std::fopen(MakeOSPath(fKeptLogPath).c_str(), "a")) SetLogFile(new FILE*(file));
    // The main thread may be stuck holding the link's lock (a debugger's
    // evaluation that never returns): the line must not wait for it.
    if (LogLevel >= 0) LogMessageWithoutWaiting(0, line);
    if (fVolumesWritten || fKeptConfigPath.empty()) return;
    WriteConfigVolumes(fKeptConfigPath, fKeptVolumes);
    fVolumesWritten = true;
}

void TPlayer::EndWithoutDisplay() {
    if (LogLevel >= 0) LogMessage(0, L"The display server went away; the game ends");
    if (TDebugLink::Get().IsConnected()) TDebugLink::Get().Disconnect();
    WriteBackVolumes();
    CloseLog();
    std::fflush(nullptr);
    // Destructors and SDL's own clean-up would reach for the lost display.
    _exit(kExitOk);
}

void TPlayer::Shutdown(bool normalExit) {
    if (PlayerHooks().shutdownStart) PlayerHooks().shutdownStart();
    if (TDebugLink::Get().IsConnected()) TDebugLink::Get().Disconnect();
    if (normalExit) WriteBackVolumes();
    if (fLoader) fLoader->CloseGame();
    fLoader = nullptr;
    CloseGameContainers();
    SetGameDataFolders({});
    TPictureIO::SetMaxPixels(0);
    if (fGameControl) fGameControl->Services().gameController = nullptr;
    fGameControllers.reset();
    TQuillmoranGame* game = fGameControl ? fGameControl->TakeGame() : nullptr;
    delete fGameControl;
    fGameControl = nullptr;
    // The script commands and the renderer may still look at the data set.
    if (PlayerHooks().stopServices) PlayerHooks().stopServices();
    // The game control that held the sound service is gone.
    StopSoundService();
    StopFontService();
    delete game;
    CloseLog();
    // The renderer's device resources go while the window's context lives.
    if (fSceneCanvas && GetSceneCanvas() == fSceneCanvas.get()) SetSceneCanvas(nullptr);
    fSceneCanvas.reset();
    if (GetRenderer() == fRenderer.get()) SetRenderer(nullptr);
    // Without the renderer no thumbnail can be made.
    SetSavegameThumbnailWriter(nullptr);
    fRenderer.reset();
    fWatchdog.WatchWindow(nullptr);
    void* display = TQuitWatchdog::X11DisplayOf(fWindow.GetWindow());
    fWindow.Destroy();
    // The window's destruction fails when another client destroyed it first:
    // its error must arrive while the game's own handler takes it.
    SettleProtocolErrors(display);
    fHeapWarmup.Wait();
    if (PlayerHooks().stopScripting) PlayerHooks().stopScripting();
    if (fSdlStarted) {
        fWatchdog.SetEventsReady(false);
        SetDisplayLostHandler(nullptr);
        SDL_StopTextInput();
        SDL_Quit();
        // After SDL closed the display: the errors of the last requests on a
        // window that was gone arrive as it does.
        SetWindowLostHandler(nullptr);
        fSdlStarted = false;
    }
    fInstance.reset();
}
