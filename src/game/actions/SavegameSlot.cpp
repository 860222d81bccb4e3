/*
 * Backs one slot of a save or load menu: it writes, deletes and describes the slot's file through
 * the savegame file functions and draws its name and thumbnail. SetLoaded fetches the text
 * details, while the picture is read only when DrawThumbnail first needs it; ReleaseThumbnail
 * returns it to that unread state. A slot's thumbnail keeps the same key from save to save, so a
 * release also clears the renderer's cache entry, and SaveSnapshot unloads and reloads the slot to
 * bring that about.
 */
#include "game/actions/SavegameSlot.h"

#include "base/BaseFile.h"
#include "base/Log.h"
#include "base/MemoryBuffer.h"
#include "base/Path.h"
#include "data/files/ContainerRegistry.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/actions/SavegameFiles.h"
#include "game/control/GameControl.h"
#include "game/scene/Animation.h"
#include "game/scene/Scene.h"
#include "game/services/FontService.h"
#include "game/texts/TextServices.h"
#include "render/Renderer.h"
#include "render/pictures/Picture.h"

TMSavegame::TMSavegame(bool bookmark, int32_t slot, int32_t thumbnailWidth, int32_t thumbnailHeight,
                       TQuillmoranGame* game)
    : fThumbnailKey(SavegameThumbnailKey(slot)),
      fSlot(slot),
      fThumbnailWidth(thumbnailWidth),
      fThumbnailHeight(thumbnailHeight),
      fGame(game),
      fBookmark(bookmark) {
    fThumbnail = std::make_unique<TPictureIO>();
}

TMSavegame::~TMSavegame() { ReleaseThumbnail(); }

void TMSavegame::GetFilePath(std::wstring& path) const { path = SavegameFilePath(fBookmark, fSlot); }

void TMSavegame::GetThumbnailSize(int32_t& width, int32_t& height) const {
    width = fThumbnailWidth;
    height = fThumbnailHeight;
}

namespace {

// A thumbnail is shown only when its entry reads whole: bytes changed on the
// disk would still decode to a picture, of garbage.
bool ThumbnailEntryIsWhole(const std::wstring& key) {
    // The lookup needs the savegame to be the open auxiliary container at this moment. The bytes
    // are thrown away; only whether they could be read in full counts.
    TContainerEntryRef entry;
    if (LookupContainerEntry(key, entry) != EContainerLookup::kFound) return false;
    TMemoryBuffer bytes;
    return entry.container->ReadEntry(entry.index, bytes);
}

const std::wstring& Password() {
    // Static because a reference to it is returned and has to outlive the call.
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
    if (load)
        LoadSlotInfo();
    else
        ReleaseThumbnail();
    fLoaded = load;
}

// The texture goes, and with it the cache's entry: the next savegame into
// this slot has a thumbnail of the same key.
void TMSavegame::ReleaseThumbnail() {
    // Cleared ahead of the early return: a slot without a file fails before a path is ever set,
    // and after a save into it the next draw has to try again.
    fThumbnailFailed = false;
    if (!fThumbnail || fThumbnail->IsPathEmpty()) return;
    // Key and position are both fetched before CopyFrom replaces the sprite with an empty one; the
    // position is then put back, so a menu does not have to place the thumbnail again.
    const std::wstring key = fThumbnail->GetCacheKey();
    fThumbnail->ReleaseTexture();
    if (TRenderer* renderer = GetRenderer()) renderer->RemoveFromSpriteCache(key);
    const TPoint at = fThumbnail->GetPosition();
    fThumbnail->CopyFrom(TSprite());
    fThumbnail->SetPosition(at);
}

void TMSavegame::SetThumbnailPosition(TPoint at) { fThumbnail->SetPosition(at); }

const TPictureIO* TMSavegame::GetThumbnail() const {
    return fThumbnail->GetSpriteHandle() ? fThumbnail.get() : nullptr;
}

void TMSavegame::DrawThumbnail(TSceneCanvas& canvas, const TMatrix3& transform) {
    if (fBookmark) return;
    // The flag keeps a failing file from being opened again on each draw. Only ReleaseThumbnail
    // clears it.
    if (!fThumbnail->GetSpriteHandle() && !fThumbnailFailed) {
        std::wstring path;
        GetFilePath(path);
        const TPoint at = fThumbnail->GetPosition();
        bool read = false;
        // The empty password gets its turn only when the first gave no picture. An attempt that
        // opened the container closes it before the next one starts, on the failing path too.
        for (const std::wstring& password : {Password(), std::wstring()}) {
            if (!FileExists(path) || !OpenAuxContainer(path, password)) continue;
            if (!ThumbnailEntryIsWhole(fThumbnailKey)) {
                CloseAuxContainer();
                continue;
            }
            fThumbnail->ReleaseTexture();
            TSprite sprite;
            sprite.SetPath(TCountedString::FromWide(fThumbnailKey));
            sprite.SetPosition(at);
            fThumbnail->CopyFrom(sprite);
            // Read now, while the savegame is the open container, and never
            // from the sprite cache: an older savegame of the slot had the
            // same key.
            read = fThumbnail->Prepare(1);
            CloseAuxContainer();
            if (read) break;
        }
        if (!read) {
            fThumbnailFailed = true;
            if (LogLevel > 0)
                LogMessage(1, L"The thumbnail of the savegame %s cannot be read", ShownPath(path).c_str());
            return;
        }
    }
    if (!fThumbnail->GetSpriteHandle()) return;
    const TPoint& at = fThumbnail->GetPosition();
    DrawPictureOnCanvas(canvas, *fThumbnail, transform, float(at.x), float(at.y), 1.0f, 1.0f, 0xFFFFFF, nullptr);
}

void TMSavegame::DrawSlotText(const TMatrix3& transform) {
    TGameControl* control = GetGameControl();
    const TGScene* scene = control ? control->GetCurrentScene() : nullptr;
    TFontService* fonts = TextServices().Fonts();
    if (!scene || !fonts) return;
    const TQulObjRef data = scene->GetDataObject();
    const TQulObjRef font = data.GetLink(NameId::SceneSavegameFont);
    if (font.IsEmpty() || !fonts->SelectFont(font, true)) return;
    int32_t alignment = data.GetInt(NameId::SceneSaveTextAlignment);
    // The name is anchored to the left edge, right edge or middle of the thumbnail, and a value
    // other than 0 and 1 is drawn as 2. For a width of 200 the offsets are 0, 200 and 100;
    // centred, with position.x 40 and a scene offset of 5, the text goes to x = 145.
    if (alignment == 0) {
        textOffset = 0;
    } else if (alignment == 1) {
        textOffset = fThumbnailWidth;
    } else {
        textOffset = fThumbnailWidth / 2;
        alignment = 2;
    }
    const TPoint offset = data.GetPoint(NameId::SceneSaveTextOffset);
    fonts->DrawText(transform, fName, alignment, TPoint{position.x + textOffset + offset.x, position.y + offset.y},
                    1.0f);
}

bool TMSavegame::SaveSnapshot() {
    TGameControl* control = GetGameControl();
    if (!control || !control->SaveGame(fBookmark, fSlot, fThumbnailWidth, fThumbnailHeight)) return false;
    if (!fBookmark) {
        // SetLoaded ignores a request for the state it is already in, so a loaded slot has to be
        // unloaded first; that drops the old picture, and the second call reads the new name and
        // scene from the file.
        SetLoaded(false);
        SetLoaded(true);
    }
    return true;
}

bool TMSavegame::Delete() { return DeleteSavegameSlot(fBookmark, fSlot); }

bool TMSavegame::Exists() const { return SavegameSlotExists(fBookmark, fSlot); }

bool TMSavegame::ListSavegames(std::vector<int32_t>& slots) { return ListSavegameSlots(false, slots); }
bool TMSavegame::ListBookmarks(std::vector<int32_t>& slots) { return ListSavegameSlots(true, slots); }
