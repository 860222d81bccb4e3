#pragma once
// How the player sets the characters going: one runtime character per
// character once the game is loaded, and, until commands are applied to what
// is clicked, a left click on the scene that sends the active character
// walking there.
#include "base/Geometry.h"

class TGameControl;

// Sends the active character walking to the scene point under the game
// position (the scene's scroll added). False when there is no active
// character or it is not in the shown scene.
bool WalkActiveCharacterTo(TGameControl& control, TPoint position);

// Makes the game control's click end in WalkActiveCharacterTo for a left
// click, unless something else took the click road's end already.
void InstallClickToWalk(TGameControl& control);

// Chains the player's start-up: the game set-up makes the characters, a
// savegame's restore rebuilds them from the data, the services step installs
// the click-to-walk.
void InstallCharacterRuntime();

struct TGameStartPoint;
// Shows the start scene with the start character at its start position (a
// savegame's scene as it was), before the start action runs.
void EnterStartScene(TGameControl& control, const TGameStartPoint& start);
