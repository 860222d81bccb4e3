#pragma once
// A deliberate upward include: base must never see the game.
#include <string>

#include "base/Path.h"
#include "game/control/GameControl.h"
