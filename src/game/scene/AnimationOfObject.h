#pragma once
// Starting, stopping and asking after the animation of an object as the
// action parts and the script commands do it: an animation of an outfit plays
// as its character's action animation, any other one runs for the entity of
// the object that holds it.
#include "data/model/QulObjRef.h"

class TGAnimation;

// Starts the animation (an Animations object). Null for anything else, for
// an animation that does not start, and for an outfit animation whose
// character has no runtime; an animation that already runs is left as it is
// and returned.
TGAnimation* StartAnimationOfObject(const TQulObjRef& animation, bool reverse);
// Stops the animation: an outfit animation only while its character plays it
// as the action animation (the character then goes back to its walk state).
void StopAnimationOfObject(const TQulObjRef& animation);
// An animation runs, or a character plays an action animation.
bool IsAnimationRunning(const TQulObjRef& object);
