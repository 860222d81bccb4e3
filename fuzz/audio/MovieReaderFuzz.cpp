// Fuzz target for the movie reader: damaged movie bytes go through the read
// thread, the decoders and the picture conversion. The input must end the
// movie or play it; a bounded number of pictures and samples is taken.

#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "audio/movies/MovieState.h"
#include "base/Log.h"

// Writes the input to a temporary file, opens it as a movie and stands in for a player's main
// loop, answering events and emptying the picture, sample and subtitle queues without showing
// anything. The loop stops at a quit event, when the state is marked ended, or at its limits; then
// the stream is closed.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogLevel(-1);
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char path[] = "/tmp/qm_movie_fuzz_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return 0;
    // The file exists from here on, so each later return unlinks it first.
    bool written = write(fd, data, size) == static_cast<ssize_t>(size);
    close(fd);
    if (!written) {
        unlink(path);
        return 0;
    }
    auto* state = new movies::MoviePlayerState;
    movies::MovieResetSettings(*state);
    state->subtitleLanguage = "eng";
    if (movies::MovieStreamOpen(state, path)) {
        int pictures = 0;
        bool over = false;
        // With a delay of 1 ms a pass, 1500 passes take about 1.5 seconds or more. The limit of 40
        // pictures is checked between passes, so one pass may go past it.
        for (int pass = 0; pass < 1500 && pictures < 40 && !over && !state->ended; ++pass) {
            movies::MovieEvent event;
            while (movies::MoviePopEvent(*state, event)) {
                if (event.type == movies::kEventAllocatePicture) movies::MovieAllocatePicture(*state);
                if (event.type == movies::kEventQuit) over = true;
            }
            while (movies::FrameQueueRemaining(state->pictureQueue) > 0) {
                ++pictures;
                movies::FrameQueueNext(state->pictureQueue);
            }
            while (movies::FrameQueueRemaining(state->sampleQueue) > 0) movies::FrameQueueNext(state->sampleQueue);
            while (movies::FrameQueueRemaining(state->subtitleFrameQueue) > 0) {
                // The slot is read before FrameQueueNext moves the queue past it.
                movies::MovieFrameSlot* slot = movies::FrameQueuePeek(state->subtitleFrameQueue);
                for (unsigned i = 0; i < slot->subtitle.num_rects; ++i)
                    movies::MovieSubtitleRectText(*slot->subtitle.rects[i]);
                movies::FrameQueueNext(state->subtitleFrameQueue);
            }
            SDL_Delay(1);
        }
        movies::MovieStreamClose(state);
    }
    delete state;
    unlink(path);
    return 0;
}
