// The game control's savegame operations: saving the running game into a
// slot, loading a slot into the running game, deleting and asking for slots.
#include "game/actions/SavegameFiles.h"
#include "game/control/GameControl.h"
#include "game/control/Player.h"
#include "game/control/ProjectGameLoader.h"
#include "game/control/SceneControl.h"
#include "game/actions/CurrentObject.h"
#include "game/actions/DialogState.h"
#include "game/scene/SavegameSlots.h"
#include "game/scene/Scene.h"

#include "base/BaseFile.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/WString.h"
#include "data/files/ContainerRegistry.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/texts/TextRuntime.h"

namespace {

// The bare file name of the game being played; empty when no player runs
// (tests that build a game in memory).
std::wstring RunningGameFile() {
    const TPlayer* player = GetPlayer();
    return player ? GetFullName(player->GetGameFile().path) : std::wstring();
}

// A savegame names its game file by bare name; one that climbs out of the
// game's folder or names an absolute path was not written by this player.
bool NamesFileOutsideGameFolder(const std::wstring& path) { return !path.empty() && !IsPlainRelativePath(path); }

// The slots of the current scene when it is a menu scene; null otherwise.
TSavegameSlots* MenuSlots(TSceneControl& scenes) {
    THScene* scene = scenes.GetCurrentScene();
    return scene && scene->IsMenu() ? &scene->GetSavegameSlots() : nullptr;
}

}  // namespace

bool SavegameFitsTheGame(const std::wstring& path, const std::wstring& password, const wchar_t* operation,
                         const wchar_t* otherwise) {
    TSavegameInfo info;
    if (!FileExists(path)) {
        if (LogLevel >= 0) LogMessage(0, L"%s: the savegame %s does not exist", operation, ShownPath(path).c_str());
        return false;
    }
    if (!ReadSavegameInfo(path, password, info)) {
        if (LogLevel >= 0)
            LogMessage(0, L"%s: the savegame %s cannot be read; %s", operation, ShownPath(path).c_str(), otherwise);
        return false;
    }
    if (NamesFileOutsideGameFolder(info.gameFilePath)) {
        if (LogLevel >= 0)
            LogMessage(0, L"%s: the savegame %s names the game file %s outside the game's folder; it is refused",
                       operation, ShownPath(path).c_str(), info.gameFilePath.c_str());
        return false;
    }
    const std::wstring running = RunningGameFile();
    if (!info.gameFile.empty() && !running.empty() && CompareNoCase(info.gameFile, running) != 0) {
        if (LogLevel >= 0)
            LogMessage(0, L"%s: the savegame %s belongs to the game file %s, not to %s; it is refused", operation,
                       ShownPath(path).c_str(), info.gameFile.c_str(), running.c_str());
        return false;
    }
    return true;
}

TSavegameSlots* TGameControl::GetSceneSavegameSlots() {
    THScene* scene = fSceneControl->GetCurrentScene();
    return scene ? &scene->GetSavegameSlots() : nullptr;
}

bool TGameControl::SaveGame(bool bookmark, int32_t slot, int32_t thumbnailWidth, int32_t thumbnailHeight) {
    TQuillmoranGame* game = fServices.game;
    if (!game) return false;
    // Which game file the state belongs to, by its bare name.
    const std::wstring gameFile = RunningGameFile();
    if (!gameFile.empty()) game->GetGameObject().SetPath(NameId::GameComposedFile, gameFile, kSetSilentIfChanged);
    // Saved from a menu scene, the game goes on where the menu was opened:
    // the savegame names that scene, and a load comes back into it.
    TQulObjRef root = game->GetGameObject();
    const TQulObjRef shown = root.GetLink(NameId::GameCurrentScene);
    const TQulObjRef resumed = fSceneControl->GetLastGameScene();
    const bool fromMenu = fCurrentScene && fCurrentScene->IsMenu() && !resumed.IsEmpty();
    if (fromMenu) root.SetLink(NameId::GameCurrentScene, resumed, false);
    const bool saved =
        SaveGameState(*game, fActions, bookmark, slot, fSavegamePassword, thumbnailWidth, thumbnailHeight);
    if (fromMenu) root.SetLink(NameId::GameCurrentScene, shown, false);
    if (saved && LogLevel > 1)
        LogMessage(2, L"Saved the game into %s", ShownPath(SavegameFilePath(bookmark, slot)).c_str());
    return saved;
}

bool TGameControl::SaveSavegameSlot(int32_t slot) {
    if (slot >= 0) return SaveGame(true, slot);
    TSavegameSlots* slots = MenuSlots(*fSceneControl);
    TMSavegame* selected = slots ? slots->GetSelectedSavegame(true) : nullptr;
    if (selected) return selected->SaveSnapshot();
    if (LogLevel > 0) LogMessage(1, L"SaveGame: no savegame slot is selected");
    return false;
}

bool TGameControl::LoadSavegameSlot(int32_t slot) {
    if (slot >= 0) return RequestLoadSavegame(SavegameFilePath(true, slot));
    TSavegameSlots* slots = MenuSlots(*fSceneControl);
    if (TMSavegame* selected = slots ? slots->GetSelectedSavegame(false) : nullptr) {
        std::wstring path;
        selected->GetFilePath(path);
        return RequestLoadSavegame(path);
    }
    if (LogLevel > 0) LogMessage(1, L"LoadGame: no savegame slot is selected");
    QueueEngineEvent(L"LoadingSavegameFailed", L"");
    return false;
}

bool TGameControl::DeleteSavegameSlot(int32_t slot) {
    if (slot >= 0) return ::DeleteSavegameSlot(true, slot);
    TSavegameSlots* slots = MenuSlots(*fSceneControl);
    TMSavegame* selected = slots ? slots->GetSelectedSavegame(false) : nullptr;
    if (!selected) return false;
    const bool removed = selected->Delete();
    slots->DeleteSelectedSavegame();
    return removed;
}

bool TGameControl::SavegameExists(int32_t slot) {
    if (slot == -3) return AnySavegameExists();
    if (slot >= 0) return SavegameSlotExists(true, slot);
    TSavegameSlots* slots = MenuSlots(*fSceneControl);
    if (!slots) return false;
    const TMSavegame* found = slot == -1 ? slots->GetSelectedSavegame(false) : slots->FindSavegameAt(fMousePosition);
    return found && found->Exists();
}

bool TGameControl::RequestLoadSavegame(const std::wstring& path) {
    if (!FileExists(path)) {
        if (LogLevel >= 0) LogMessage(0, L"LoadGame: the savegame %s does not exist", ShownPath(path).c_str());
        QueueEngineEvent(L"LoadingSavegameFailed", L"");
        return false;
    }
    fPendingLoad = path;
    return true;
}

void TGameControl::RunPendingLoad() {
    if (fPendingLoad.empty()) return;
    const std::wstring path = std::move(fPendingLoad);
    fPendingLoad.clear();
    LoadSavegameNow(path);
}

bool TGameControl::LoadSavegameNow(const std::wstring& path) {
    TQuillmoranGame* game = fServices.game;
    auto fail = [this] {
        QueueEngineEvent(L"LoadingSavegameFailed", L"");
        return false;
    };
    if (!game) return fail();
    // The state is read into a data set of its own first: a savegame that
    // cannot be read, or belongs elsewhere, leaves the running game as it is.
    if (!SavegameFitsTheGame(path, fSavegamePassword, L"LoadGame", L"the game goes on unchanged")) return fail();

    fLoadingSavegame = true;
    // The scenes mirror objects the state replaces: they go first, without
    // their exit actions (the game is not leaving them), and the saved scene
    // is entered anew below.
    fSceneControl->DeleteScenes();
    fCurrentScene = nullptr;
    fCurrentObject->ResetCurrentObject();
    fTweens.Clear();
    bool loaded = OpenAuxContainer(path, fSavegamePassword);
    if (loaded) {
        loaded = game->LoadFile(kSavegameStateKey, fSavegamePassword);
        CloseAuxContainer();
    }
    if (!loaded && LogLevel >= 0)
        LogMessage(0, L"LoadGame: the state of the savegame %s cannot be read", ShownPath(path).c_str());
    // Also after a read that failed halfway (the file changed since it was
    // checked), the runtime follows what the data set now holds.
    const TGameStartPoint start = RestoreFromSavegame(*game, ShownPath(path));
    if (GameStartHooks().startGame) GameStartHooks().startGame(start);
    fActions.RunActions(0, false);
    // The options on screen belong to the game that was running: a dialog
    // of the loaded state shows its own, laid out afresh.
    if (TDialogState* dialog = fServices.dialogState) {
        TQulObjRef root = game->GetGameObject();
        const TQulObjRef running = root.GetLink(NameId::GameDialog);
        const TQulObjRef hidden = root.GetLink(NameId::GameHiddenDialog);
        if (!running.IsEmpty()) {
            dialog->BuildDialogOptionList(running);
        } else if (!hidden.IsEmpty() && fCurrentScene && !fCurrentScene->IsMenu()) {
            // Saved from a menu that hid a dialog: the game goes on with it.
            ShowDialogOptions(hidden);
            root.SetLink(NameId::GameHiddenDialog, TQulObjRef(), true);
        } else {
            dialog->Clear();
        }
    }
    fLoadingSavegame = false;
    if (!loaded) return fail();
    if (LogLevel > 1) LogMessage(2, L"Loaded the savegame %s", ShownPath(path).c_str());
    QueueEngineEvent(L"LoadingSavegameSuccess", L"");
    return true;
}
