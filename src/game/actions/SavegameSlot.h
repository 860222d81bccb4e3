#pragma once
// One savegame or bookmark slot: its number and kind, its file, and what a
// menu shows of it (name, game file, scene, the thumbnail's key). Menu scenes
// keep lists of them; the game control makes short-lived ones.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "data/model/LinkKey.h"
#include "graphicslib/Matrix.h"

class TPictureIO;
class TQuillmoranGame;
class TSceneCanvas;

class TMSavegame {
public:
    TMSavegame(bool bookmark, int32_t slot, int32_t thumbnailWidth, int32_t thumbnailHeight, TQuillmoranGame* game);
    virtual ~TMSavegame();
    TMSavegame(const TMSavegame&) = delete;
    TMSavegame& operator=(const TMSavegame&) = delete;

    // The file of the slot (savegameNN.dat or bookmarkNN.dat).
    void GetFilePath(std::wstring& path) const;
    int32_t GetSlot() const { return fSlot; }
    bool IsBookmark() const { return fBookmark; }
    void GetGameFile(std::wstring& name) const { name = fGameFile; }
    const std::wstring& GetName() const { return fName; }
    const TLinkKey& GetScene() const { return fScene; }
    // "qrn_savepic<slot>.webp#g#-01#00001#".
    const std::wstring& GetThumbnailKey() const { return fThumbnailKey; }
    void GetThumbnailSize(int32_t& width, int32_t& height) const;
    bool IsLoaded() const { return fLoaded; }

    // Reads name and game file from the file; a file that does not open
    // leaves them as they were (empty for a new slot). False then.
    bool LoadSlotInfo();
    // Loads (name, game file, scene) or unloads what a menu shows of a
    // savegame; nothing for a bookmark or when already in that state. The
    // flag takes the requested value also when the file did not open.
    void SetLoaded(bool load);

    // Writes the running game into the slot (savegames with a thumbnail of
    // the slot's size); after a success the slot reads itself again.
    bool SaveSnapshot();

    // The thumbnail, read from the savegame on first use (with the savegame
    // password, else an empty one; a thumbnail that reads with neither is
    // not tried again), drawn with its top-left at the thumbnail position.
    void DrawThumbnail(TSceneCanvas& canvas, const TMatrix3& transform);
    // The name in the current scene's savegame font at the position, placed
    // by the scene's text alignment and offset; nothing without that font.
    void DrawSlotText(const TMatrix3& transform);
    void SetThumbnailPosition(TPoint at);
    bool HasThumbnailFailed() const { return fThumbnailFailed; }
    // The thumbnail's drawable picture (null until drawn once).
    const TPictureIO* GetThumbnail() const;
    bool Delete();
    bool Exists() const;

    TPoint position;  // where a menu shows the slot's name
    int32_t textOffset = 0;

    static bool ListSavegames(std::vector<int32_t>& slots);
    static bool ListBookmarks(std::vector<int32_t>& slots);

private:
    void ReleaseThumbnail();

    std::unique_ptr<TPictureIO> fThumbnail;
    bool fThumbnailFailed = false;
    std::wstring fThumbnailKey;
    std::wstring fName;
    std::wstring fGameFile;
    TLinkKey fScene;
    int32_t fSlot = 0;
    int32_t fThumbnailWidth = 0;
    int32_t fThumbnailHeight = 0;
    TQuillmoranGame* fGame = nullptr;
    bool fLoaded = false;
    bool fBookmark = false;
};
