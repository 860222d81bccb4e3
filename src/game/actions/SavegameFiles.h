#pragma once
// Savegame files. A savegame is one container file (QUL5, kind letter g,
// container number -1) in the user's savegame folder, protected with the
// savegame password: entry 0 "qrn_savedata<slot>.xml" holds the game state
// as XML, and for menu savegames entry 1 "qrn_savepic<slot>.webp" holds a
// thumbnail of the screen. Bookmarks (the numbered slots that actions and
// scripts save to) have no thumbnail. Savegame files are untrusted input:
// they are read only through the container reader and the project reader,
// which check every size before they use it.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "data/model/LinkKey.h"

class TActionRunner;
class TQuillmoranGame;

// The savegame folder: TStandardPaths' savegame folder, taken once at start
// (InitSavegameFolder) and kept for the process. SetSavegameFolder replaces it
// (a game that keeps its savegames elsewhere, tests).
// Setting the folder removes the "savegame*.tmp" and "bookmark*.tmp" files
// that saves killed before their rename left there; such files are never
// listed as savegames.
void InitSavegameFolder();
void SetSavegameFolder(const std::wstring& folder);
const std::wstring& GetSavegameFolder();

// folder + "/savegame" or "/bookmark" + the slot (a "0" in front below 10) +
// ".dat"; normalised.
std::wstring SavegameFilePath(bool bookmark, int32_t slot);
// The entry names of a slot.
std::wstring SavegameStateEntryName(int32_t slot);
std::wstring SavegameThumbnailEntryName(int32_t slot);
// The key of a slot's thumbnail entry, "qrn_savepic<slot>.webp#g#-01#00001#".
std::wstring SavegameThumbnailKey(int32_t slot);

// Writes the thumbnail of a savegame as a WebP picture of the given size at
// the path; false when there is no screen capture or it cannot be saved. The
// renderer registers it; while none is registered savegames are written
// without a thumbnail.
using TSavegameThumbnailWriter = std::function<bool(const std::wstring& path, int32_t width, int32_t height)>;
void SetSavegameThumbnailWriter(TSavegameThumbnailWriter writer);

// Writes a slot's file from the state XML (written into a string writer).
// A savegame's thumbnail failing logs "SaveGame: Saving snapshot failed" and
// writes nothing; a failed write logs "SaveGame: Write to disk failed". The
// file is written to a temporary file and renamed over the old one, so a
// failed write leaves the previous savegame as it was.
bool WriteSavegameFile(bool bookmark, int32_t slot, const std::string& stateXml, const std::wstring& password,
                       int32_t thumbnailWidth = 0, int32_t thumbnailHeight = 0);

// The slot numbers of the folder's savegames ("savegame*.*") or bookmarks
// ("bookmark*.*"), ascending; false when there is none.
bool ListSavegameSlots(bool bookmark, std::vector<int32_t>& slots);
// The slot number a file name gives, or false when it names no slot.
bool SlotOfSavegameName(const std::wstring& name, int32_t& slot);
bool AnySavegameExists();
bool SavegameSlotExists(bool bookmark, int32_t slot);
// Removes the slot's file; false (logged by the file layer) when it fails.
// The listener hears the file's full path first (a store's cloud keeps a
// copy of it).
bool DeleteSavegameSlot(bool bookmark, int32_t slot);
using TSavegameDeleteListener = std::function<void(const std::wstring& path)>;
void SetSavegameDeleteListener(TSavegameDeleteListener listener);

// What a slot list shows of a savegame.
struct TSavegameInfo {
    std::wstring name;          // GameSaveGameName
    std::wstring gameFile;      // the file name of GameComposedFile
    std::wstring gameFilePath;  // GameComposedFile as the savegame holds it
    TLinkKey scene;             // GameCurrentScene; {-1, -1} when not read
};
// Reads the state of a savegame file into a temporary data set and takes
// the three fields. False when the file does not open or its state cannot be
// read (logged).
bool ReadSavegameInfo(const std::wstring& path, const std::wstring& password, TSavegameInfo& info);

// The display name of a savegame: the scene's name, then, when the local time
// is known, " d.m.yyyy, h:mmh".
std::wstring FormatSavegameDate(const std::wstring& sceneName, const std::tm* localTime);

// The game's side of a save: the running actions are prepared, the state's
// display name is set (from the current scene's name and the local time) and
// the state is written into the slot's file.
bool SaveGameState(TQuillmoranGame& game, TActionRunner& actions, bool bookmark, int32_t slot,
                   const std::wstring& password, int32_t thumbnailWidth = 0, int32_t thumbnailHeight = 0);
// The game's side of a load: the state entry of the file is read into the
// game's data set and the running actions are rebuilt from it. False (and the
// game's state untouched) when the file cannot be opened or read.
bool LoadGameState(TQuillmoranGame& game, TActionRunner& actions, const std::wstring& path,
                   const std::wstring& password);
