#pragma once
#include <cstdint>
#include <string>

#include "data/files/ProjectProgress.h"
#include "data/game/GameSchema.h"
#include "data/model/Quillmoran.h"
#include "data/model/QulObjRef.h"

class TSignalSlot;

// The data set of a running game: a data set with the 44 tables of the
// adventure-game format and the game object, laid out for the current data
// version. A new one holds the game object of a new project with its default
// Loading, Language and interface classes. Used on the main thread only.
class TQuillmoranGame : public TQuillmoran {
public:
    static constexpr int32_t kCurrentVersion = 207;

    // Registers the format's names (once per process) and the tables, lays
    // everything out for the current version and starts a new project.
    TQuillmoranGame();
    ~TQuillmoranGame() override = default;

    // Lays out the game object's and every table's type group for a data
    // version (the version being read) beside the current version; nothing
    // happens when the data set is already laid out for it.
    void SetVersion(int32_t version) override;
    // Before a save: puts each outfit's walk, talk and standing animations in
    // direction order and names every item's animation after the item.
    bool IsValid() override;

    // Loads a game project and brings it up to the current version: the file
    // is opened by its bare file name in the current folder (or found in the
    // game's containers); with changeFolder the path's folder becomes the
    // current folder first, and a missing file answers false at once.
    // Progress goes to the receiver's signals and target ("ProgressLoad",
    // "ProgressUpdateVersion", "ProgressLoadFinalizing"). Load modes as for
    // TQuillmoran::Load; a load in one pass (2) skips the checks that only a
    // playable game needs. False when the file cannot be read or the game
    // cannot be upgraded; the data set is then not fit to run.
    bool LoadProject(const std::wstring& path, const std::wstring& password, int32_t mode, bool changeFolder,
                     const TProgressReceiver& progress);
    // Loads a savegame state file into this data set (a fresh one): laid out
    // for the state's own version, upgraded, then laid out for the current
    // version. A state written by a newer player is refused. With
    // gameObjectOnly the whole state is still checked, but only the game
    // object is read: a data set without the game's project holds none of
    // the objects the state changes (and would report each one missing).
    bool LoadFile(const std::wstring& path, const std::wstring& password, bool gameObjectOnly = false);

    // The version the type groups are laid out for.
    int32_t GetLayoutVersion() const { return fLayoutVersion; }

    // The objects of a table, as GetTableObjects gives them;
    // for Texts, the game's texts in the order of its structure.
    void ListTableObjects(int32_t tableId, TObjectList& out, bool sorted);

private:
    void RegisterTables();

    int32_t fLayoutVersion = -1;
};
