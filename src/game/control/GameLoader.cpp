/*
 * Keeps the registered loader as a plain pointer; a later registration replaces it.
 */
#include "game/control/GameLoader.h"

namespace {
TGameLoader* gLoader = nullptr;
}

void SetGameLoader(TGameLoader* loader) { gLoader = loader; }
TGameLoader* GetGameLoader() { return gLoader; }
