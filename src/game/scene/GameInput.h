#pragma once
// The game's own answers to input that no script or interface took: the
// global action the game binds to a click kind, the actions bound to keys,
// and skipping a cutscene with Escape.
#include <cstdint>

class TGameControl;
class TQulObjRef;

// The game's global action for a pending click kind (left click, right
// click, double click, long press released, long press begun, middle click,
// wheel up and down); empty for the other kinds or when none is set.
TQulObjRef GlobalClickAction(const TQulObjRef& game, int32_t clickKind);

// Starts the global action of the click kind; false when none is set or it
// did not start.
bool StartGlobalClickAction(TGameControl& control, int32_t clickKind);

// Starts the first of the game's actions (GameActions, in their order) whose
// execution type holds the key code; false when no action is bound to it.
bool StartKeyAction(TGameControl& control, int32_t key);

// A key pressed that nothing before the game took: the game's quick save
// key (GameSaveKey) saves into the quick slot, its quick load key
// (GameLoadKey) loads it, any other key starts the action bound to it.
// True when the key did something.
bool HandleGameKey(TGameControl& control, int32_t key);
