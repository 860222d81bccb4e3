#include "game/control/FrameClock.h"

#include <SDL.h>

#include "base/QuitRequest.h"
#include "base/Thread.h"

uint32_t TSystemFrameClock::Now() { return GetTicks(); }

void TSystemFrameClock::Sleep(int32_t ms) { SleepMs(ms); }

namespace {

constexpr int kEventLookMs = 20;

}  // namespace

void TSystemFrameClock::WaitForEvent() {
    // Not SDL's own wait: it wakes for an event pushed from another thread
    // (the quit watchdog's) through a message sent to the window, and a window
    // another program destroyed never gets it: the wait outlasted the quit
    // request, and the message's error reached the X library's own handler
    // once SDL had put it back, which ended the program. Looking every few
    // milliseconds sends nothing; no frame runs until an event comes.
    for (;;) {
        SDL_PumpEvents();
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || QuitNoted()) return;
        SleepMs(kEventLookMs);
    }
}
