#pragma once
#include <cstdint>

#include "data/GameSchema.h"
#include "data/Quillmoran.h"
#include "data/QulObjRef.h"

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

    // The version the type groups are laid out for.
    int32_t GetLayoutVersion() const { return fLayoutVersion; }

    // The objects of a table, as GetTableObjects gives them;
    // for Texts, the game's texts in the order of its structure.
    void ListTableObjects(int32_t tableId, TObjectList& out, bool sorted);

private:
    void RegisterTables();

    int32_t fLayoutVersion = -1;
};
