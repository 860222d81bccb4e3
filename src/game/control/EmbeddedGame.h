#pragma once
// A game built into the program: the bytes of a container (QUL5) holding its
// project and files. The player plays it when no game file is given and none
// is found beside the program, so that the program alone shows something.
//
// Containers open from files, so the bytes are first written into the user
// folder the game has before its names are known (named after the embedded
// game, or the folder of option sp) as "<name>.qul"; a file already holding
// the same bytes is used as it is.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/control/GameFileLocator.h"

struct TPlayerSettings;

struct TEmbeddedGame {
    const uint8_t* data = nullptr;  // not owned; lives as long as the program
    size_t size = 0;
    std::wstring name;  // names the written file; one safe path component
};

// Registers the program's embedded game; an empty one (the default) means
// there is none.
void SetEmbeddedGame(const TEmbeddedGame& game);
const TEmbeddedGame& GetEmbeddedGame();
bool HasEmbeddedGame();

// Writes the embedded game's container where it is played from and describes
// it (kind container, embedded set). False, with the reason logged, when
// there is none or it cannot be written.
bool PrepareEmbeddedGame(TGameFile& out);

// The password that opens the game's containers: the embedded game's is the
// one it was built with, the built-in default; any other game's is the
// settings' (option p, key Password, the built-in default).
std::wstring GameContainerPassword(const TGameFile& file, const TPlayerSettings& settings);
