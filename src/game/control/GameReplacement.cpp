// A running game handing over to another game file beside it (a launcher
// game that starts episodes, an episode going back to the launcher).
#include "audio/manager/SoundInterface.h"
#include "base/BaseFile.h"
#include "base/Log.h"
#include "base/Path.h"
#include "data/files/ComposedFile.h"
#include "data/files/ContainerRegistry.h"
#include "data/files/ProjectLoader.h"
#include "data/game/QuillmoranGame.h"
#include "game/control/EmbeddedGame.h"
#include "game/control/GameContainers.h"
#include "game/control/GameControl.h"
#include "game/control/GameLoader.h"

namespace {

// Reads the whole project into a data set of its own, so that a file that
// cannot be read or played is found before the running game is touched.
// A container's project is read through the auxiliary slot, so that the
// running game's containers stay registered while it is checked.
bool ProjectIsPlayable(const TGameFile& file, const std::wstring& password) {
    TQuillmoranGame scratch;
    if (file.kind == EGameFileKind::kContainer) {
        std::wstring entry;
        const int index = FindContainerProject(file.path, password, entry);
        if (index < 0 || !OpenAuxContainer(file.path, password)) return false;
        const std::wstring key =
            MakeEntryKey(entry, ContainerKindLetter(kContainerGame), kAuxContainerNumber, int32_t(index));
        const bool playable = scratch.LoadProject(key, password, kLoadAll, false, TProgressReceiver{});
        CloseAuxContainer();
        return playable;
    }
    const std::wstring folder = GetCwd();
    const bool playable = scratch.LoadProject(file.path, password, kLoadAll, true, TProgressReceiver{});
    SetWorkingDirectory(folder);
    return playable;
}

}  // namespace

void TGameControl::SetGameFile(const TGameFile& file, const TPlayerSettings& settings) {
    fGameFile = file;
    fGameSettings = settings;
}

bool TGameControl::ReplaceGame(const std::wstring& path, bool start) {
    std::wstring target = fGameFile.folder + L"/" + path;
    NormalizePath(target);
    if (!FileExists(target)) {
        if (LogLevel >= 0) LogMessage(0, L"game file does not exists %s", ShownPath(target).c_str());
        return false;
    }
    TGameFile file;
    if (!DescribeGameFile(target, file)) return false;
    TGameLoader* loader = GetGameLoader();
    if (!loader || !fServices.game) {
        if (LogLevel >= 0)
            LogMessage(0, L"ReplaceGame: %s cannot be loaded: no game loader", ShownPath(target).c_str());
        return false;
    }
    const std::wstring password = GameContainerPassword(file, fGameSettings);
    if (!ProjectIsPlayable(file, password)) {
        if (LogLevel >= 0)
            LogMessage(0, L"ReplaceGame: the game file %s cannot be loaded; the running game goes on",
                       ShownPath(target).c_str());
        return false;
    }

    if (LogLevel > 1) LogMessage(2, L"Replacing the game by %s", ShownPath(target).c_str());
    CloseMovie();
    ClearRuntime();
    loader->CloseGame();
    // The running game's containers go with it: their entries would answer
    // for files of the new game.
    CloseGameContainers();
    fGameFile = file;
    // The project is opened by its bare name in the current folder.
    SetWorkingDirectory(file.folder);
    TGameIdentity identity;
    // Only a file changed on disk since the check above fails here; the game
    // then has no data to run and the failure is reported.
    if ((file.kind == EGameFileKind::kContainer && !OpenGameContainer(fGameFile, password)) ||
        !loader->OpenGame(fGameFile, fGameSettings, identity) || !loader->LoadProject(fGameFile, fGameSettings, this)) {
        if (LogLevel >= 0) LogMessage(0, L"ReplaceGame: loading %s failed", ShownPath(target).c_str());
        return false;
    }
    SetGameResolution(identity.width, identity.height);
    SetFrameRate(identity.frameRate);
    if (fServices.sound) fServices.sound->LoadSoundGraph(fServices.game);
    if (!start) return true;
    TGameStart how;
    how.intro = fGameSettings.intro;
    return loader->StartGame(how);
}
