#pragma once
#include "base/Thread.h"

struct SDL_Window;

// Process-wide objects that the game control provides and the lower areas
// (graphics device, renderer, movie display, glyph uploads) rely on.

// Held by the frame drawing around the whole frame and by everything else that
// touches device resources shared with it.
extern TMutex RenderLock;

// The one window of the process; null until the player creates it.
extern SDL_Window* MainWindow;
