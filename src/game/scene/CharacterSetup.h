#pragma once
// How the player sets the characters going: one runtime character per
// character once the game is loaded, and the click handling that applies the
// command in use to what is clicked or sends the active character walking.
#include <cstdint>

#include "base/Geometry.h"

class TGameControl;

// Sends the active character walking to the scene point under the game
// position (the scene's scroll added). False when there is no active
// character or it is not in the shown scene.
bool WalkActiveCharacterTo(TGameControl& control, TPoint position);

// The end of the game control's click road (unless something else took it
// already): the game's global action for the click kind first; then the
// click becomes its interaction kind and is applied to the object under the
// cursor; a left click on nothing, or on a walkable object with the standard
// command, walks the active character to the point instead.
void HandleGameClick(TGameControl& control, int32_t clickKind, TPoint position);

// Chains the player's start-up: the game set-up makes the characters, a
// savegame's restore rebuilds them from the data (and, once the start scene
// stands, the saved target of a command).
void InstallCharacterRuntime();

struct TGameStartPoint;
// Shows the start scene with the start character at its start position (a
// savegame's scene as it was), before the start action runs.
void EnterStartScene(TGameControl& control, const TGameStartPoint& start);
