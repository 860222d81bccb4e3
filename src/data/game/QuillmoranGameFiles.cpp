// Loading a game project and a savegame state into the game data set.
#include "base/BaseFile.h"
#include "base/Log.h"
#include "base/Path.h"
#include "data/model/DataLog.h"
#include "data/game/GameUpgrade.h"
#include "data/files/LoadSaveProgress.h"
#include "data/files/ProjectLoader.h"
#include "data/files/ProjectWriting.h"
#include "data/game/QuillmoranGame.h"

namespace {

void PostLoadProgress(TProgressTarget* target, const wchar_t* text) {
    if (target) LoadSaveProgressEvent(text, 0, false).Post(target);
}

}  // namespace

bool TQuillmoranGame::LoadProject(const std::wstring& path, const std::wstring& password, int32_t mode,
                                  bool changeFolder, const TProgressReceiver& progress) {
    if (changeFolder) {
        if (!FileExists(path)) return false;
        std::wstring folder = GetPath(path);
        if (!folder.empty()) SetWorkingDirectory(folder);
    }
    const std::wstring loadName = GetFullName(path);

    PostLoadProgress(progress.target, L"ProgressLoad");
    int32_t version = -1;
    TLoadOptions options;
    options.loadMode = mode;
    options.progress = progress;
    if (!Load(loadName, password, options, version)) return false;

    PostLoadProgress(progress.target, L"ProgressUpdateVersion");
    const bool usable = UpgradeLoadedGame(*this, version, mode == kLoadAll);
    PostLoadProgress(progress.target, L"ProgressLoadFinalizing");

    // Back to the current layout: the values of fields that only the loaded
    // version has go with the dynamic blocks.
    if (version != kCurrentVersion) LayOutDataSetFor(this, kCurrentVersion);
    SetModified(false);
    return usable;
}

bool TQuillmoranGame::LoadFile(const std::wstring& path, const std::wstring& password, bool gameObjectOnly) {
    int32_t version = -1;
    if (!Load(path, password, TLoadOptions{.savegame = true, .gameObjectOnly = gameObjectOnly}, version)) {
        LayOutDataSetFor(this, kCurrentVersion);
        return false;
    }
    // The steps of the savegame upgrade reach back to the oldest states; a
    // state from a newer player holds data this one does not know.
    if (version < 1 || version > kCurrentVersion) {
        LayOutDataSetFor(this, kCurrentVersion);
        if (LogAdmits(0))
            LogMessage(0, L"The savegame state %s has data version %d; this player reads versions 1 to %d",
                       GetName(path).c_str(), version, kCurrentVersion);
        return false;
    }
    // The state is read laid out for its own version; after the upgrade it
    // goes back to the current layout, as a project does.
    const bool upgraded = UpgradeLoadedSavegame(*this, version);
    LayOutDataSetFor(this, kCurrentVersion);
    return upgraded;
}
