#include "base/EngineGlobals.h"

TMutex RenderLock;
SDL_Window* MainWindow = nullptr;
