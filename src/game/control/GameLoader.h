#pragma once
// What the player asks of the code that reads a game and sets it running.
// The project readers and the runtime register one loader at start-up
// (SetGameLoader); without one no game can be loaded and the start-up fails
// as it does for a corrupt game file.
#include <cstdint>
#include <string>

#include "game/control/GameFileLocator.h"
#include "game/control/PlayerSettings.h"

class TSignalSlot;

// What the player needs to know of a game before its window exists.
struct TGameIdentity {
    std::wstring company;  // GameCompanyName; names the user folder
    std::wstring game;     // GameGameName; names the user folder and the window
    int32_t width = 640;   // the game's resolution
    int32_t height = 480;
    int32_t frameRate = 0;      // frames per second to pace to; 0 or less: no pacing
    int32_t longPressTime = 0;  // milliseconds; 0 or less: the default
};

// How the game is to start.
struct TGameStart {
    std::wstring savegame;  // option s: a slot number or a savegame file; empty: none
    std::wstring scene;     // option sc: a scene name; empty: the game's start scene
    bool intro = true;      // play the intro movie when the game has one
};

class TGameLoader {
public:
    virtual ~TGameLoader() = default;
    // The first pass: opens the game file (for a container, the containers of
    // the game too) and reads what the player needs before its window exists.
    // False, with the reason logged, when the game cannot be read.
    virtual bool OpenGame(const TGameFile& file, const TPlayerSettings& settings, TGameIdentity& identity) = 0;
    // Loads the project into the game control's data set; progress goes to
    // progress (message 256) when it is not null. False on failure.
    virtual bool LoadProject(const TGameFile& file, const TPlayerSettings& settings, TSignalSlot* progress) = 0;
    // Sets the game up (characters, interfaces, scripts) and starts it at its
    // start scene and action, or loads the savegame asked for. False on failure.
    virtual bool StartGame(const TGameStart& start) = 0;
    // Lets go of the game before the game control is destroyed.
    virtual void CloseGame() {}
};

// The registered loader (not owned); null when none is registered.
void SetGameLoader(TGameLoader* loader);
TGameLoader* GetGameLoader();
