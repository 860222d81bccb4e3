/*
 * Turns SDL window, key and mouse events into pausing, closing and seeking of a running movie.
 * Pausing and closing are done within the call, while a drag only records a seek in the shared
 * state and signals continueRead. The result is true for events used up here and false for the
 * rest, focus changes included.
 */
#include "audio/movies/MovieState.h"
#include "base/Log.h"

namespace movies {

std::atomic<bool> gMoviePauseAllowed{true};

namespace {

void TogglePause(MoviePlayerState& state) {
    MovieTogglePause(state);
    // A step left set would make MovieVideoRefresh pause the movie again after the next picture.
    state.step = false;
}

void SeekToFraction(MoviePlayerState& state, double fraction) {
    int64_t duration = state.duration;
    // While a seek is pending, further drag positions are dropped, not queued.
    if (duration <= 0 || state.seekRequest) return;
    fraction = fraction < 0 ? 0 : fraction > 1 ? 1 : fraction;
    // A fraction of 0.25 of 60000000 gives 15000000, logged as 0:00:15.
    int64_t target = static_cast<int64_t>(fraction * double(duration));
    if (LogLevel > 1) {
        int32_t at = int32_t(target / 1000000), total = int32_t(duration / 1000000);
        LogMessage(2, L"Seek to %2.0f%% (%2d:%02d:%02d) of total duration (%2d:%02d:%02d)", fraction * 100, at / 3600,
                   at / 60 % 60, at % 60, total / 3600, total / 60 % 60, total % 60);
    }
    state.seekPosition = target;
    state.seekRelative = 0;
    state.seekFlags = 0;
    state.seekRequest = true;
    if (state.continueRead) SDL_CondSignal(state.continueRead);
}

}  // namespace

bool MovieHandleEvent(MoviePlayerState* state, const SDL_Event& event) {
    if (!state || state->quit) return false;
    switch (event.type) {
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && state->paused) TogglePause(*state);
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !state->paused) TogglePause(*state);
        return false;
    case SDL_KEYUP:
        if (event.key.keysym.sym == SDLK_ESCAPE) {
            MovieStreamClose(state);
            state->quit = true;
            return true;
        }
        if (event.key.keysym.sym == SDLK_SPACE) {
            // The flag holds back only this key: focus changes pause regardless, and the key
            // counts as handled either way.
            if (gMoviePauseAllowed) TogglePause(*state);
            return true;
        }
        return false;
    case SDL_MOUSEMOTION:
        if (!(event.motion.state & SDL_BUTTON_LMASK) || !state->drawnByOwner || state->width <= 0) return false;
        SeekToFraction(*state, double(event.motion.x) / state->width);
        return true;
    default: return false;
    }
}

}  // namespace movies
