#pragma once
// The game loader of the program: reads the game's project (XML or binary, a
// plain file or the project entry of the game's container) into the game
// control's data set and sets the game going.
//
// OpenGame is the loading pass 0: the Loadings table (for the loading screen)
// and the game object (company and game names, resolution, frame rate, the
// containers the game lists). LoadProject is the second pass with the
// post-load upgrade, its progress going to the game control as message 256.
// StartGame picks where the game starts (the savegame of option s, else the
// scene of option sc, else the game's first scene) and hands that to the
// runtimes registered in GameStartHooks.
#include <functional>
#include <string>

#include "data/model/QulObjRef.h"
#include "game/control/GameLoader.h"

class TQuillmoranGame;

// The name under which a savegame's state entry is read, whatever its slot.
extern const wchar_t kSavegameStateKey[];

// Where a loaded game starts.
struct TGameStartPoint {
    TQulObjRef scene;      // empty when the game names none
    TQulObjRef character;  // the game's first character (after a savegame: the current one)
    TQulObjRef action;     // GameStartAction; empty after a savegame
    bool fromSavegame = false;
    // The scene was named on the command line: the start action runs to its
    // end at once (the runtime's business).
    bool sceneFromCommandLine = false;
    std::wstring intro;  // the intro movie to play first; empty: none
};

// What the runtimes that are not part of the loader plug in; an empty hook
// is skipped.
struct TGameStartHooks {
    // After the project load: characters, interfaces, the game's scripts.
    // False fails the start.
    std::function<bool(TQuillmoranGame& game)> setUpGame;
    // Rebuilds the runtime after a savegame's state was read into the data.
    std::function<void(TQuillmoranGame& game)> restoreSavegame;
    // Plays the intro movie.
    std::function<void(const std::wstring& path)> playIntro;
    // Enters the start scene. The loader then starts the start action and
    // runs the actions (after a savegame it has rebuilt the running actions
    // before restoreSavegame).
    std::function<void(const TGameStartPoint& start)> startGame;
};
TGameStartHooks& GameStartHooks();

// After a savegame's state was read into the running data set: rebuilds the
// runtime from it (animations, running actions, then the restoreSavegame
// hook) and answers where the game goes on: the saved scene and character. A
// savegame without a current scene (logged with its name) enters the start
// scene.
TGameStartPoint RestoreFromSavegame(TQuillmoranGame& game, const std::wstring& savegame);

// The savegame file option s names: a slot number gives
// "<savegame folder>/savegameNN.dat" (NN with a 0 in front below 10); any
// other text is a file, relative to the savegame folder unless absolute.
std::wstring SavegamePathFor(const std::wstring& option, const std::wstring& savegameFolder);

class TProjectGameLoader : public TGameLoader {
public:
    bool OpenGame(const TGameFile& file, const TPlayerSettings& settings, TGameIdentity& identity) override;
    bool LoadProject(const TGameFile& file, const TPlayerSettings& settings, TSignalSlot* progress) override;
    bool StartGame(const TGameStart& start) override;
    void CloseGame() override;

    // Where the last StartGame started.
    const TGameStartPoint& GetStartPoint() const { return fStart; }

private:
    TQuillmoranGame* Game() const;
    bool LoadSavegame(TQuillmoranGame& game, const std::wstring& option);

    std::wstring fSavegamePassword;
    TGameStartPoint fStart;
};
