#include <algorithm>
#include <cmath>

#include "audio/movies/MovieState.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "base/QuitRequest.h"
#include "base/SignalSlot.h"
#include "base/Utf8.h"
#include "render/Renderer.h"
#include "render/fonts/GameFont.h"
#include "render/pictures/Picture.h"

namespace movies {

namespace {

constexpr double kSyncThresholdMin = 0.04;
constexpr double kSyncThresholdMax = 0.1;
constexpr double kFrameDupThreshold = 0.1;
constexpr double kNoSyncThreshold = 10.0;
constexpr double kInsideCorrection = 0.5;

double TargetDelay(MoviePlayerState& state, double delay) {
    if (MovieGetMasterSyncType(state) == eSyncVideo) return delay;
    double diff = MovieGetClock(state.videoClock) - MovieGetMasterClock(state);
    double threshold = std::max(kSyncThresholdMin, std::min(kSyncThresholdMax, delay));
    if (!std::isnan(diff) && std::fabs(diff) < state.maxFrameDuration) {
        if (diff <= -threshold)
            delay = std::max(0.0, delay + diff);
        else if (diff >= threshold && delay > kFrameDupThreshold)
            delay = delay + diff;
        else if (diff >= threshold)
            delay = 2 * delay;
        else if (MovieGetMasterSyncType(state) == eSyncAudio)
            // Inside the threshold the rules above leave an offset of up to
            // a whole frame standing for the rest of the movie, which is
            // heard and seen. Half of it is taken off at each picture: the
            // pictures settle on the sound within a few frames, and the
            // small jitter of the sound's clock is not passed on in full.
            delay = std::max(0.0, delay + diff * kInsideCorrection);
    }
    return delay;
}

bool DroppingFrames(const MoviePlayerState& state) {
    return state.frameDrop > 0 || (state.frameDrop && MovieGetMasterSyncType(state) != eSyncVideo);
}

void SetBlend(int32_t blend) {
    TGraphicsSubSystem* device = GetGraphicsSubSystem();
    if (!device) return;
    switch (blend) {
    case 1: device->SetBlendFunc(kBlendOne, kBlendOne, kBlendOne, kBlendOne); break;
    case 2: device->SetBlendFunc(kBlendOne, kBlendSrcColor, kBlendOne, kBlendSrcColor); break;
    default: device->SetBlendFunc(kBlendOne, kBlendZero, kBlendOne, kBlendZero); break;
    }
}

void RestoreBlend() {
    if (TGraphicsSubSystem* device = GetGraphicsSubSystem())
        device->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, kBlendOne, kBlendInvSrcAlpha);
}

void DrawTarget(MoviePlayerState& state, const uint8_t* pixels) {
    TRenderer* renderer = GetRenderer();
    if (!renderer || !state.renderTarget) return;
    SetBlend(state.blend);
    renderer->DrawRenderTarget(state.renderTarget, pixels, state.drawX, state.drawY, state.drawWidth, state.drawHeight,
                               state.colour);
    RestoreBlend();
}

// The text of one subtitle rectangle goes to the font manager, which draws
// its lines centred at the position.
void ShowSubtitleRect(const MoviePlayerState& state, const AVSubtitleRect& rect) {
    if (!state.fonts) return;
    const std::string text = MovieSubtitleRectText(rect);
    if (text.empty()) return;
    TSignalMessage message;
    message.code = kSignalDrawSubtitleLines;
    message.text = WStringFromUTF8(text.c_str());
    if (state.subtitleX == -1 && state.subtitleY == -1) {
        message.arg1 = state.renderWidth / 2;
        message.arg2 = state.renderHeight - 100;
    } else {
        message.arg1 = state.subtitleX;
        message.arg2 = state.subtitleY;
    }
    message.arg3 = state.subtitleFontId;
    TSignalMessage result;
    state.fonts->OnSignal(message, result);
}

// The oldest queued subtitle, once the picture's time has reached its start.
void ShowDueSubtitles(MoviePlayerState& state, double picturePts) {
    if (!state.subtitleStream || FrameQueueRemaining(state.subtitleFrameQueue) == 0) return;
    const MovieFrameSlot* subtitle = FrameQueuePeek(state.subtitleFrameQueue);
    if (!subtitle->hasSubtitle || picturePts < subtitle->pts + static_cast<float>(subtitle->startDisplay) / 1000.0f)
        return;
    for (unsigned i = 0; i < subtitle->subtitle.num_rects; ++i)
        if (subtitle->subtitle.rects[i]) ShowSubtitleRect(state, *subtitle->subtitle.rects[i]);
}

void DropDueSubtitles(MoviePlayerState& state) {
    if (!state.subtitleStream) return;
    MovieFrameQueue& queue = state.subtitleFrameQueue;
    double now = MovieClockPts(state.videoClock);
    while (FrameQueueRemaining(queue) > 0) {
        MovieFrameSlot* subtitle = FrameQueuePeek(queue);
        MovieFrameSlot* next = FrameQueueRemaining(queue) > 1 ? FrameQueuePeekNext(queue) : nullptr;
        bool stale = subtitle->serial != state.subtitleQueue.serial ||
                     now > subtitle->pts + static_cast<float>(subtitle->endDisplay) / 1000.0f ||
                     (next && now > next->pts + static_cast<float>(next->startDisplay) / 1000.0f);
        if (!stale) break;
        FrameQueueNext(queue);
    }
}

// A stream may change its picture size on the way. The target takes the
// size of the picture shown, so that its planes or rows are never read past
// their end and the picture is not squeezed into the first one's size.
void FitTargetTo(MoviePlayerState& state, const MovieFrameSlot& picture) {
    TRenderer* renderer = GetRenderer();
    if (!renderer || !state.renderTarget || picture.width <= 0 || picture.height <= 0) return;
    if (state.renderTarget->width == picture.width && state.renderTarget->height == picture.height) return;
    renderer->FreeRenderTarget(state.renderTarget);
    state.renderTarget = renderer->CreateRenderTarget(picture.width, picture.height, true);
}

}  // namespace

double MovieFrameDuration(const MoviePlayerState& state, const MovieFrameSlot& picture, const MovieFrameSlot& next) {
    if (picture.serial != next.serial) return 0.0;
    double duration = next.pts - picture.pts;
    if (std::isnan(duration) || duration <= 0 || duration > state.maxFrameDuration) return picture.duration;
    return duration;
}

void MovieDisplayPicture(MoviePlayerState& state) {
    MovieFrameSlot* picture = FrameQueuePeekLast(state.pictureQueue);
    if (!picture->buffer) return;
    FitTargetTo(state, *picture);
    TRenderer* renderer = GetRenderer();
    bool fullScreen = !state.drawnByOwner;
    if (renderer && fullScreen) renderer->BeginScene(true, 0);
    state.displayed = true;
    if (TGraphicsSubSystem* device = GetGraphicsSubSystem()) {
        device->SetBlendFunc(kBlendOne, kBlendZero, kBlendOne, kBlendZero);
        device->DisableScissor();
    }
    if (renderer && state.renderTarget && picture->yuv) renderer->DrawVideoFrame(state.renderTarget, picture->buffer);
    DrawTarget(state, picture->yuv ? nullptr : picture->buffer);
    if (state.frameCallback) state.frameCallback(state.callbackOwner);
    if (state.paused && state.pauseScreen && renderer) {
        TMatrix3 identity;
        identity.SetIdentity();
        state.pauseScreen->Draw(identity, 1.0f, 0xFFFFFF, 1.0f, nullptr);
    }
    ShowDueSubtitles(state, picture->pts);
    if (renderer && fullScreen) renderer->EndScene(true, true);
}

void MovieVideoRefresh(MoviePlayerState& state) {
    if (!state.videoStream) {
        // Without pictures only the due subtitles go, against the sound.
        if (state.subtitleStream) {
            MovieSetClock(state.videoClock, MovieGetClock(state.audioClock), state.videoClock.serial);
            DropDueSubtitles(state);
        }
        state.forceRefresh = false;
        return;
    }
    MovieFrameQueue& queue = state.pictureQueue;
    bool redisplay = false;
    if (state.forceRefresh && queue.shown) {
        queue.shown = 0;
        redisplay = true;
    }
    for (;;) {
        if (FrameQueueRemaining(queue) == 0) {
            state.forceRefresh = false;
            return;
        }
        MovieFrameSlot* current = FrameQueuePeek(queue);
        MovieFrameSlot* last = FrameQueuePeekLast(queue);
        if (current->serial != state.videoQueue.serial) {
            FrameQueueNext(queue);
            redisplay = false;
            continue;
        }
        if (last->serial != current->serial && !redisplay) state.frameTimer = MovieTimeNow();
        if (!state.paused) {
            double lastDuration = MovieFrameDuration(state, *last, *current);
            double delay = redisplay ? 0.0 : TargetDelay(state, lastDuration);
            double now = MovieTimeNow();
            if (now < state.frameTimer + delay && !redisplay) return;
            state.frameTimer += delay;
            if (delay > 0 && now - state.frameTimer > kSyncThresholdMax) state.frameTimer = now;
            SDL_LockMutex(queue.mutex);
            if (!redisplay && !std::isnan(current->pts)) {
                MovieSetClock(state.videoClock, current->pts, current->serial);
                MovieSyncClockToSlave(state.externalClock, state.videoClock);
            }
            SDL_UnlockMutex(queue.mutex);
            if (FrameQueueRemaining(queue) > 1) {
                MovieFrameSlot* next = FrameQueuePeekNext(queue);
                double duration = MovieFrameDuration(state, *current, *next);
                if (!state.step && (redisplay || DroppingFrames(state)) && now > state.frameTimer + duration) {
                    if (!redisplay) ++state.framesDroppedLate;
                    FrameQueueNext(queue);
                    redisplay = false;
                    continue;
                }
            }
            DropDueSubtitles(state);
        }
        break;
    }
    // The picture to show becomes the last shown one.
    FrameQueueNext(queue);
    MovieDisplayPicture(state);
    if (state.step && !state.paused) MovieTogglePause(state);
    state.forceRefresh = false;
}

namespace {

// The reader ends the movie as soon as the last picture has been taken for
// showing; that picture still stands for its own duration before the movie
// closes, as every picture before it did.
bool LastPictureHadItsTime(MoviePlayerState& state) {
    if (!state.videoStream || state.paused || state.pictureQueue.shown == 0) return true;
    const MovieFrameSlot* last = FrameQueuePeekLast(state.pictureQueue);
    const double duration = last && last->duration > 0 && last->duration < 1.0 ? last->duration : 0.0;
    return MovieTimeNow() >= state.frameTimer + duration;
}

}  // namespace

bool MovieRefresh(MoviePlayerState* state, bool drawnByOwner) {
    if (!state) return false;
    if (TRenderer* renderer = GetRenderer()) {
        if (renderer->GetRenderWidth() != state->renderWidth || renderer->GetRenderHeight() != state->renderHeight) {
            state->renderWidth = renderer->GetRenderWidth();
            state->renderHeight = renderer->GetRenderHeight();
            state->width = state->renderWidth;
            state->height = state->renderHeight;
            state->forceRefresh = true;
        }
    }
    state->displayed = false;
    while (!state->displayed && !state->quit) {
        // Without pictures nothing is waited for: the sound starts at once
        // and the frame goes on (the caller's events, a quit) while it plays.
        const bool noPictures = state->streamsOpened && !state->videoStream;
        if (noPictures) MovieStartAudioThread(*state);
        if (state->seekUnpause.exchange(false) && state->paused) {
            MovieTogglePause(*state);
            state->step = true;
        }
        if (state->paused) state->forceRefresh = true;
        MoviePushEvent(*state, kEventRefresh);
        MovieEvent event;
        while (MoviePopEvent(*state, event)) {
            if (event.type == kEventAllocatePicture) {
                if (event.data == state && !state->quit) {
                    MovieAllocatePicture(*state);
                    // The sound starts with the first picture.
                    MovieStartAudioThread(*state);
                }
            } else if (event.type == kEventRefresh) {
                if (!state->paused || state->forceRefresh) MovieVideoRefresh(*state);
            } else if (event.type == kEventQuit) {
                MovieStreamClose(state);
                state->quit = true;
            }
        }
        if (!state->displayed && drawnByOwner && !state->quit) {
            DrawTarget(*state, nullptr);
            ShowDueSubtitles(*state, MovieClockPts(state->videoClock));
            state->displayed = true;
        }
        if (state->ended && !state->loop && LastPictureHadItsTime(*state)) {
            state->quit = true;
            break;
        }
        if (noPictures) break;
        if (!state->displayed && !state->quit) {
            // A movie that shows nothing must not hold a game that should end.
            if (QuitRequested()) break;
            SDL_Delay(2);
        }
    }
    return !state->quit;
}

}  // namespace movies
