#include "game/control/FrameClock.h"

#include <SDL.h>

#include "base/Thread.h"

uint32_t TSystemFrameClock::Now() { return GetTicks(); }

void TSystemFrameClock::Sleep(int32_t ms) { SleepMs(ms); }

void TSystemFrameClock::WaitForEvent() { SDL_WaitEvent(nullptr); }
