#include "base/Thread.h"

#include <SDL.h>

TMutex::TMutex() : fMutex(SDL_CreateMutex()) {}

TMutex::~TMutex() { SDL_DestroyMutex(fMutex); }

void TMutex::Lock() { SDL_LockMutex(fMutex); }

void TMutex::Unlock() { SDL_UnlockMutex(fMutex); }

bool TMutex::TryLock() { return SDL_TryLockMutex(fMutex) == 0; }
