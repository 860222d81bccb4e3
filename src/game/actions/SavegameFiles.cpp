/*
 * Turns the running game into a slot's container file and back, and finds out which slots the
 * savegame folder holds. Saving gathers run-time state into the data set, serialises it to XML and
 * hands the bytes to WriteSavegameFile, which adds the optional thumbnail and builds the
 * container. Loading opens the container, reads the state entry into the data set and then
 * rebuilds the run-time side from it. The folder, the thumbnail writer and the delete listener are
 * process-wide state. The readers open a savegame as the auxiliary container and close it again
 * before they look at the result.
 */
#include "game/actions/SavegameFiles.h"
#include "game/control/GameControl.h"
#include "game/texts/TextRuntime.h"
#include "game/control/ScriptHost.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "base/BaseFile.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/SystemError.h"
#include "base/Path.h"
#include "base/StandardPaths.h"
#include "base/Thread.h"
#include "base/Utf8.h"
#include "base/WString.h"
#include "data/edit/GameOperations.h"
#include "data/files/ComposedFile.h"
#include "data/files/ContainerRegistry.h"
#include "data/files/TemporaryFiles.h"
#include "data/files/XMLWriter.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/actions/CurrentObject.h"
#include "game/actions/RunningActions.h"
#include "game/scene/RunningAnimations.h"

namespace {

// The state entry of any slot, as the loader addresses it.
const wchar_t kStateKey[] = L"qrn_savedata.xml#g#-01#00000#";

// Empty means not chosen yet: GetSavegameFolder then asks the platform, and asks again on the next
// call if the answer was empty too.
std::wstring& Folder() {
    static std::wstring folder;
    return folder;
}

TSavegameThumbnailWriter& ThumbnailWriter() {
    static TSavegameThumbnailWriter writer;
    return writer;
}

// Both words have eight letters. SlotOfSavegameName relies on that when it skips the first 8
// characters of a file name, so a new prefix needs the same length or a change there.
const wchar_t* Prefix(bool bookmark) { return bookmark ? L"bookmark" : L"savegame"; }

// A signed decimal number at the start of text (leading blanks and a sign
// allowed); reading stops at the first other character, no digits give 0.
int32_t LeadingNumber(const std::wstring& text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == L' ' || text[at] == L'\t')) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == L'-' || text[at] == L'+')) negative = text[at++] == L'-';
    int64_t value = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
        value = value * 10 + (text[at] - L'0');
        // Clamping after each digit keeps the next multiplication well inside 64 bits, so a name
        // with a long run of digits gives 2147483647 instead of overflowing.
        if (value > INT32_MAX) value = INT32_MAX;
    }
    return int32_t(negative ? -value : value);
}

// A save writes "<name>.tmp" first and renames it: such a file is a save
// that never finished, never a savegame.
bool IsTemporaryName(const std::wstring& name) {
    // The length test comes first because size() - 4 would wrap around for a shorter name and
    // substr would throw.
    return name.size() >= 4 && CompareNoCase(name.substr(name.size() - 4), L".tmp") == 0;
}

// Removes what saves killed before their rename left behind.
void RemoveStaleTemporaries(const std::wstring& folder) {
    TDirectory directory;
    if (folder.empty() || !directory.Open(folder)) return;
    // The names are collected first and the files removed after the listing has ended, so that the
    // folder does not change while it is being enumerated.
    std::vector<std::wstring> stale;
    std::wstring name;
    for (bool more = directory.GetFirst(name, L"*", TDirectory::kFilesOnly); more; more = directory.GetNext(name))
        if (IsTemporaryName(name) && (name.rfind(Prefix(false), 0) == 0 || name.rfind(Prefix(true), 0) == 0))
            stale.push_back(name);
    for (const std::wstring& file : stale) {
        const std::wstring path = NormalizedPath(folder + L"/" + file);
        if (RemoveFile(path) && LogLevel > 0)
            LogMessage(1, L"Removed %s, left behind by a save that did not finish", ShownPath(path).c_str());
    }
}

}  // namespace

void InitSavegameFolder() {
    TStandardPaths paths;
    SetSavegameFolder(paths.GetSavegameDir());
}

void SetSavegameFolder(const std::wstring& folder) {
    Folder() = folder;
    RemoveStaleTemporaries(folder);
}

const std::wstring& GetSavegameFolder() {
    if (Folder().empty()) InitSavegameFolder();
    return Folder();
}

std::wstring SavegameFilePath(bool bookmark, int32_t slot) {
    // Slot 7 gives "savegame07.dat", slot 12 "savegame12.dat" and slot 123 "savegame123.dat": the
    // number is padded to two digits but never cut.
    return NormalizedPath(
        Format(L"%s/%s%s%d.dat", GetSavegameFolder().c_str(), Prefix(bookmark), slot < 10 ? L"0" : L"", slot));
}

std::wstring SavegameStateEntryName(int32_t slot) { return Format(L"qrn_savedata%d.xml", slot); }
std::wstring SavegameThumbnailEntryName(int32_t slot) { return Format(L"qrn_savepic%d.webp", slot); }

std::wstring SavegameThumbnailKey(int32_t slot) {
    // The final 1 is the entry's place in the container. WriteSavegameFile adds the state first
    // and the thumbnail second, so that order and this key have to change together.
    return MakeEntryKey(SavegameThumbnailEntryName(slot), ContainerKindLetter(kContainerGame), kAuxContainerNumber, 1);
}

void SetSavegameThumbnailWriter(TSavegameThumbnailWriter writer) { ThumbnailWriter() = std::move(writer); }

bool WriteSavegameFile(bool bookmark, int32_t slot, const std::string& stateXml, const std::wstring& password,
                       int32_t thumbnailWidth, int32_t thumbnailHeight) {
    // Stays empty for a bookmark and while no writer is registered; the steps below take an empty
    // path to mean that there is no thumbnail.
    std::wstring thumbnail;
    if (!bookmark && ThumbnailWriter()) {
        thumbnail = GetTemporaryFilePath(Format(L"qrn_savepic%d", slot), L"webp");
        if (thumbnail.empty() || !ThumbnailWriter()(thumbnail, thumbnailWidth, thumbnailHeight)) {
            if (LogLevel > 0) LogMessage(1, L"SaveGame: Saving snapshot failed");
            DeleteTemporaryFiles();
            return false;
        }
    }
    TComposedFileBuilder builder;
    builder.Reset(kAuxContainerNumber, kContainerGame, 1);
    std::wstring key;
    bool written = builder.AddFile(stateXml.data(), stateXml.size(), SavegameStateEntryName(slot), key);
    if (written && !thumbnail.empty())
        written = builder.AddFileList(thumbnail, key, nullptr, SavegameThumbnailEntryName(slot));
    const std::wstring path = SavegameFilePath(bookmark, slot);
    if (written) {
        const std::wstring& folder = GetSavegameFolder();
        if (!DirExists(folder) && !MakeDir(folder, 511)) {
            // errno is copied at once, because the calls that build the log message may change it.
            const int error = errno;
            if (LogLevel >= 0)
                LogMessage(0, L"SaveGame: the savegame folder %s cannot be created: %s", ShownPath(folder).c_str(),
                           SystemErrorTextWide(error).c_str());
            written = false;
        } else {
            // Names the file and why it could not be written.
            written = BuildComposedFile(builder, 0, path, password);
        }
    }
    if (!written && LogLevel > 0) LogMessage(1, L"SaveGame: Write to disk failed");
    // The builder was given the picture by its path, so the temporary file is kept until the
    // container has been built, and removed whether or not that worked.
    if (!thumbnail.empty()) DeleteTemporaryFiles();
    return written;
}

// The prefix itself is not checked; that is left to the search pattern of the caller. In
// "savegame07.dat" the dot is at 10, so "07" is read and the slot is 7. "savegame.dat" has nothing
// between prefix and dot and gives false, while "savegamex.dat" gives slot 0, as LeadingNumber
// finds no digit. Without a dot the rest of the name is read.
bool SlotOfSavegameName(const std::wstring& name, int32_t& slot) {
    if (name.size() <= 8) return false;
    const size_t dot = name.find(L'.', 8);
    const std::wstring number = name.substr(8, dot == std::wstring::npos ? std::wstring::npos : dot - 8);
    if (number.empty()) return false;
    slot = LeadingNumber(number);
    return true;
}

// An empty list comes back both when the folder does not open and when nothing matches; the result
// does not tell the two apart. Equal numbers are kept, so "savegame7.dat" beside "savegame07.dat"
// lists 7 twice.
bool ListSavegameSlots(bool bookmark, std::vector<int32_t>& slots) {
    slots.clear();
    TDirectory folder;
    if (!folder.Open(GetSavegameFolder())) return false;
    std::wstring name;
    const std::wstring pattern = std::wstring(Prefix(bookmark)) + L"*.*";
    for (bool more = folder.GetFirst(name, pattern, TDirectory::kFilesOnly); more; more = folder.GetNext(name)) {
        int32_t slot = 0;
        if (!IsTemporaryName(name) && SlotOfSavegameName(name, slot)) slots.push_back(slot);
    }
    std::sort(slots.begin(), slots.end());
    return !slots.empty();
}

bool AnySavegameExists() {
    TDirectory folder;
    std::wstring name;
    if (!folder.Open(GetSavegameFolder())) return false;
    for (bool more = folder.GetFirst(name, L"savegame*.*", TDirectory::kFilesOnly); more; more = folder.GetNext(name))
        if (!IsTemporaryName(name)) return true;
    return false;
}

bool SavegameSlotExists(bool bookmark, int32_t slot) { return FileExists(SavegameFilePath(bookmark, slot)); }

namespace {
TSavegameDeleteListener gDeleteListener;
}  // namespace

void SetSavegameDeleteListener(TSavegameDeleteListener listener) { gDeleteListener = std::move(listener); }

bool DeleteSavegameSlot(bool bookmark, int32_t slot) {
    const std::wstring path = SavegameFilePath(bookmark, slot);
    // The listener is told even when the file turns out not to exist, and before the removal, so
    // it can still find the file at the path.
    if (gDeleteListener) gDeleteListener(path);
    return RemoveFile(path);
}

// On a false return info is untouched, so a caller that passes a filled structure keeps the old
// values.
bool ReadSavegameInfo(const std::wstring& path, const std::wstring& password, TSavegameInfo& info) {
    if (!OpenAuxContainer(path, password)) return false;
    // A fresh data set checks the whole state; only its game object, which
    // holds what is asked here, is read.
    TQuillmoranGame state;
    const bool loaded = state.LoadFile(kStateKey, password, true);
    // Closed before the result is tested, so that an unreadable state does not leave the container
    // open. The fields below come from the data set in memory and no longer need the file.
    CloseAuxContainer();
    if (!loaded) {
        if (LogLevel >= 0)
            LogMessage(0, L"ReadSavegameInfo: the state of the savegame %s cannot be read", ShownPath(path).c_str());
        return false;
    }
    const TQulObjRef game = state.GetGameObject();
    info.name = game.GetString(NameId::GameSaveGameName);
    info.gameFilePath = game.GetPath(NameId::GameComposedFile);
    info.gameFile = GetFullName(info.gameFilePath);
    // The scene is not among the objects read, so the link cannot resolve
    // here: its stored key names the scene of the running game.
    info.scene = game.HasObject() ? game->GetLinkValueOf(NameId::GameCurrentScene).key : TLinkKey();
    return true;
}

std::wstring FormatSavegameDate(const std::wstring& sceneName, const std::tm* localTime) {
    if (!localTime) return sceneName;
    // std::tm counts months from 0 and years from 1900: tm_mday 5, tm_mon 2, tm_year 124, tm_hour
    // 9 and tm_min 4 become " 5.3.2024, 9:04h". Only the minutes are padded.
    return Format(L"%s %d.%d.%d, %d:%02dh", sceneName.c_str(), localTime->tm_mday, localTime->tm_mon + 1,
                  localTime->tm_year + 1900, localTime->tm_hour, localTime->tm_min);
}

bool SaveGameState(TQuillmoranGame& game, TActionRunner& actions, bool bookmark, int32_t slot,
                   const std::wstring& password, int32_t thumbnailWidth, int32_t thumbnailHeight) {
    // The steps from here to StoreScriptVariables bring run-time state into a form the data set
    // can hold, so they have to run before WriteSavegame; a new kind of run-time state needs its
    // step here as well.
    actions.PrepareActionsForSave();
    // Animations started by users or scripts keep their elapsed time; the
    // rest become temporary rows the state leaves out.
    StoreAnimationStates();
    if (TGameControl* control = GetGameControl()) control->Texts().SaveElapsed();
    // The scripts' globals travel in the state as its ScriptVariables.
    if (TLuaScriptHost* lua = actions.GetLuaHost()) lua->StoreScriptVariables();
    TQulObjRef gameObject = game.GetGameObject();
    // The current character's scene names the savegame; the game's current scene steps in when
    // that link is empty.
    TQulObjRef scene = gameObject.GetLink(NameId::GameCurrentCharacter).GetLink(NameId::CharacterScene);
    if (scene.IsEmpty()) scene = gameObject.GetLink(NameId::GameCurrentScene);
    // This writes into the running game's own object, not a copy, so the name stays set after the
    // save, even one that fails later.
    gameObject.SetString(NameId::GameSaveGameName, FormatSavegameDate(GetSceneNameText(scene), GetLocalTime()));
    TXMLStringWriter writer;
    if (!game.WriteSavegame(&writer)) {
        if (LogLevel > 0) LogMessage(1, L"SaveGame: Write to disk failed");
        return false;
    }
    const TMemoryBuffer& out = writer.GetOutputBuffer();
    // The buffer is raw bytes, so its length is passed along instead of relying on a terminating
    // zero.
    const std::string state(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetLength()));
    return WriteSavegameFile(bookmark, slot, state, password, thumbnailWidth, thumbnailHeight);
}

bool LoadGameState(TQuillmoranGame& game, TActionRunner& actions, const std::wstring& path,
                   const std::wstring& password) {
    if (!OpenAuxContainer(path, password)) return false;
    // Reads straight into the running game's data set. ReadSavegameInfo uses a temporary one
    // instead, so that asking about a slot leaves the running game alone.
    const bool loaded = game.LoadFile(kStateKey, password);
    CloseAuxContainer();
    if (!loaded) {
        if (LogLevel >= 0)
            LogMessage(0, L"LoadGameState: the state of the savegame %s cannot be read", ShownPath(path).c_str());
        return false;
    }
    // The animations first: actions restored next may wait on them.
    RestoreAnimations(game);
    actions.LoadRunningActions(game);
    if (TGameControl* control = GetGameControl()) control->Texts().RestoreTexts(game);
    if (TLuaScriptHost* lua = actions.GetLuaHost()) lua->RestoreScriptVariables();
    if (TGameControl* control = GetGameControl()) control->CurrentObject().RestoreSavedObject();
    return true;
}
