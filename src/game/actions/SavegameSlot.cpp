#include "game/actions/SavegameSlot.h"

#include "base/BaseFile.h"
#include "game/actions/SavegameFiles.h"
#include "game/control/GameControl.h"

TMSavegame::TMSavegame(bool bookmark, int32_t slot, int32_t thumbnailWidth, int32_t thumbnailHeight,
                       TQuillmoranGame* game)
    : fThumbnailKey(SavegameThumbnailKey(slot)),
      fSlot(slot),
      fThumbnailWidth(thumbnailWidth),
      fThumbnailHeight(thumbnailHeight),
      fGame(game),
      fBookmark(bookmark) {}

void TMSavegame::GetFilePath(std::wstring& path) const { path = SavegameFilePath(fBookmark, fSlot); }

void TMSavegame::GetThumbnailSize(int32_t& width, int32_t& height) const {
    width = fThumbnailWidth;
    height = fThumbnailHeight;
}

namespace {

const std::wstring& Password() {
    static const std::wstring fallback = kDefaultSavegamePassword;
    TGameControl* control = GetGameControl();
    return control ? control->GetSavegamePassword() : fallback;
}

}  // namespace

bool TMSavegame::LoadSlotInfo() {
    std::wstring path;
    GetFilePath(path);
    if (!FileExists(path)) return false;
    TSavegameInfo info;
    if (!ReadSavegameInfo(path, Password(), info)) return false;
    fName = info.name;
    fGameFile = info.gameFile;
    fScene = info.scene;
    return true;
}

void TMSavegame::SetLoaded(bool load) {
    if (fBookmark || load == fLoaded) return;
    if (load) LoadSlotInfo();
    fLoaded = load;
}

bool TMSavegame::SaveSnapshot() {
    TGameControl* control = GetGameControl();
    if (!control || !control->SaveGame(fBookmark, fSlot, fThumbnailWidth, fThumbnailHeight)) return false;
    if (!fBookmark) {
        SetLoaded(false);
        SetLoaded(true);
    }
    return true;
}

bool TMSavegame::Delete() { return DeleteSavegameSlot(fBookmark, fSlot); }

bool TMSavegame::Exists() const { return SavegameSlotExists(fBookmark, fSlot); }

bool TMSavegame::ListSavegames(std::vector<int32_t>& slots) { return ListSavegameSlots(false, slots); }
bool TMSavegame::ListBookmarks(std::vector<int32_t>& slots) { return ListSavegameSlots(true, slots); }
