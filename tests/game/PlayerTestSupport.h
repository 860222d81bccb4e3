#pragma once
// Runs the player inside the test process: a private home for its folders and
// its lock, SDL without a display, and a game loader that plays a scripted
// part instead of reading a project.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "audio/output/AudioDevice.h"
#include "base/FileTestSupport.h"
#include "base/Path.h"
#include "base/SignalSlot.h"
#include "base/StandardPaths.h"
#include "game/control/CrashReport.h"
#include "game/control/GameControl.h"
#include "game/control/GameLoader.h"
#include "game/control/Player.h"

// Mesa's drivers leave small allocations behind when SDL unloads them at
// SDL_Quit. Keeping every library loaded lets the leak checker of the
// sanitizer builds see them still referenced; call it once a GL context exists.
// Tests call it every frame: the loader's count of loads made tells when a
// library came since the last call, so a frame without one costs one look.
inline void KeepLoadedLibraries() {
    static unsigned long long keptAfterLoads = 0;
    unsigned long long loads = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t size, void* out) {
            if (size >= offsetof(dl_phdr_info, dlpi_subs)) *static_cast<unsigned long long*>(out) = info->dlpi_adds;
            return 1;
        },
        &loads);
    if (loads != 0 && loads == keptAfterLoads) return;
    // The names first, the dlopen calls after: the loader holds a lock of its
    // own while it walks, and a dlopen in the walk waits for the lock another
    // thread's dlopen (a library opened on first use) holds while it waits
    // for the walk's.
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    keptAfterLoads = loads;
}

// A loader that loads nothing: it answers with the identity it is given,
// reports progress twice (recording what reached the running game control)
// and records what the player handed it.
class TFakeGameLoader : public TGameLoader {
public:
    TGameIdentity identity;
    bool failOpen = false;
    bool failLoad = false;
    bool failStart = false;

    std::vector<std::string> calls;
    TGameFile openedFile;
    TPlayerSettings openSettings;
    TGameStart start;
    std::vector<int32_t> progressToGameControl;

    bool OpenGame(const TGameFile& file, const TPlayerSettings& settings, TGameIdentity& out) override {
        calls.push_back("open");
        openedFile = file;
        openSettings = settings;
        out = identity;
        return !failOpen;
    }
    bool LoadProject(const TGameFile& file, const TPlayerSettings& settings, TSignalSlot* progress) override {
        calls.push_back("load");
        for (int32_t step : {50, 100}) {
            TSignalMessage message;
            message.code = kSignalLoadingProgress;
            message.arg1 = step;
            TSignalMessage result;
            if (!progress) continue;
            if (progress == GetGameControl()) progressToGameControl.push_back(step);
            progress->OnSignal(message, result);
        }
        return !failLoad;
    }
    bool StartGame(const TGameStart& request) override {
        calls.push_back("start");
        start = request;
        return !failStart;
    }
    void CloseGame() override { calls.push_back("close"); }
};

// Everything one player run needs and leaves behind, inside one temporary
// folder: program folder, user data, lock files, game files.
class PlayerTest : public ::testing::Test {
public:
    ScopedTempDir temp;
    std::unique_ptr<ScopedEnv> dataHome, runtimeDir, video, audio, display, wayland, user;
    TFakeGameLoader loader;
    std::wstring savedCwd;

    void SetUp() override {
        savedCwd = GetCwd();
        mkdir(temp.OS("program").c_str(), 0755);
        mkdir(temp.OS("data").c_str(), 0755);
        mkdir(temp.OS("run").c_str(), 0700);
        dataHome = std::make_unique<ScopedEnv>("XDG_DATA_HOME", temp.OS("data").c_str());
        runtimeDir = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", temp.OS("run").c_str());
        video = std::make_unique<ScopedEnv>("SDL_VIDEODRIVER", "dummy");
        audio = std::make_unique<ScopedEnv>("SDL_AUDIODRIVER", "dummy");
        display = std::make_unique<ScopedEnv>("DISPLAY", nullptr);
        wayland = std::make_unique<ScopedEnv>("WAYLAND_DISPLAY", nullptr);
        user = std::make_unique<ScopedEnv>("username", "tester");
        ResetCase();
    }

    void TearDown() override {
        SetGameLoader(nullptr);
        ResetProcessState();
        UninstallCrashHandler();
        SetWorkingDirectory(savedCwd);
    }

    // A fresh process knows no game names and no user-folder override yet.
    static void ResetFolderSettings() {
        TStandardPaths::SetGameNames(L"", L"", L"");
        TStandardPaths::SetUserFolderOverride(L"");
        TStandardPaths::SetUseLocalAppData(true);
    }

    static void ResetProcessState() {
        ResetFolderSettings();
        PlayerHooks() = TPlayerHooks();
        SetLogLevel(3);
    }

    // Back to the state after SetUp, for a test that runs several cases.
    void ResetCase() {
        ResetProcessState();
        loader = TFakeGameLoader();
        loader.identity.company = L"Acme";
        loader.identity.game = L"Quest";
        SetGameLoader(&loader);
    }

    std::string ProgramDir() const { return temp.OS("program"); }
    // The user folder of the fake game (company Acme, game Quest).
    std::string UserDir() const { return temp.OS("data/Acme/Quest"); }

    // A game file in the program folder with the given first bytes.
    std::string WriteGame(const std::string& name, const std::string& bytes = "<?xml version=\"1.0\"?>\n") {
        const std::string path = temp.OS("program/" + name);
        WriteBytes(path, bytes);
        return path;
    }

    // Runs the player on the arguments (after the program name). It stops
    // after `frames` frames unless stop says otherwise.
    int Run(const std::vector<std::string>& args, uint32_t frames = 3,
            std::function<bool(uint32_t)> afterFrame = nullptr) {
        ResetFolderSettings();
        StartLikeAFreshProcess();
        TPlayerEnvironment env;
        env.programDir = temp.Engine("program");
        env.afterFrame = afterFrame ? afterFrame : [frames](uint32_t n) { return n < frames; };
        lastPlayer = std::make_unique<TPlayer>(env);
        std::vector<char*> argv{const_cast<char*>("qmplayer")};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        return lastPlayer->Main(int(argv.size()), argv.data());
    }

    std::unique_ptr<TPlayer> lastPlayer;

    // A player process starts with SDL down and the audio output closed. The
    // window the GL tests share for the process goes (the next one opens
    // another, as after any player's SDL_Quit): a player started inside it
    // ran on its video driver and took its queued events, which crashed
    // SDL_ShowCursor or left the game waiting on a hidden window.
    static void StartLikeAFreshProcess() {
        if (IsAudioDeviceReady()) CloseAudioDevice();
        if (SDL_WasInit(SDL_INIT_EVERYTHING) != 0) SDL_Quit();
    }
};
