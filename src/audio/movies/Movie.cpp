/*
 * Wraps one movie's playback state in an object that the game opens, advances and closes. Open
 * fills the player state from its arguments, resolves the real path and starts the stream; Update
 * or Draw then refreshes it until the refresh reports the end, at which point they call Close
 * themselves. The other methods read or change the player state and check for a missing player
 * where they touch it directly. The movie list, the last Open's values and the movie key are
 * shared by all movies.
 */
#include "audio/movies/Movie.h"
#include "audio/sources/AudioDataSource.h"

#include <algorithm>
#include <cmath>

#include "audio/movies/MovieState.h"
#include "audio/output/AudioDevice.h"
#include "base/Log.h"
#include "base/MemoryBuffer.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "data/files/ContainerRegistry.h"
#include "render/Renderer.h"
#include "render/fonts/GameFont.h"

namespace {

// Built on first use, so a movie constructed during static initialisation can already enter
// itself.
std::vector<TMovie*>& MovieList() {
    static std::vector<TMovie*> list;
    return list;
}

// What the last Open wrote for every movie.
struct SharedMovieValues {
    // Survives an Open that passes a null sound manager; the other fields are overwritten by each
    // Open, null included.
    TSoundInterface* sound = nullptr;
    TFontManager* fonts = nullptr;
    int32_t subtitleFontId = -1;
    TPictureIO* pauseScreen = nullptr;
    TPoint subtitlePosition{-1, -1};
    TPoint targetSize;
};
SharedMovieValues gShared;

std::wstring& MovieKey() {
    static std::wstring key;
    return key;
}

// Reached through state.frameCallback with state.callbackOwner, which Open sets to the movie; the
// TMovie must therefore outlive its player. B runs before A.
void CallFrameCallbacks(void* owner) {
    auto* movie = static_cast<TMovie*>(owner);
    if (movie->onFrameB) movie->onFrameB();
    if (movie->onFrameA) movie->onFrameA();
}

}  // namespace

const std::vector<TMovie*>& OpenedMovies() { return MovieList(); }

TMovie::TMovie() { MovieList().push_back(this); }

// After an explicit Close there is neither a player nor a list entry, so Close does not run again
// and no second black scene is drawn. The player test also covers a movie opened again after its
// Close, which has a player but no list entry.
TMovie::~TMovie() {
    // Owners close first; a movie deleted without it must not stay listed
    // or leave its threads running on freed memory.
    if (player || std::find(MovieList().begin(), MovieList().end(), this) != MovieList().end()) Close();
}

bool TMovie::CreatePlayer(bool drawnByOwner) {
    if (player) return true;
    player = new (std::nothrow) movies::MoviePlayerState;
    if (!player) return false;
    player->drawnByOwner = drawnByOwner;
    return true;
}

// Every path returns true. A failure shows only as a null player, which makes the next Update or
// Draw answer false.
bool TMovie::Open(const std::wstring& file, TSoundInterface* soundManager, TFontManager* fontManager,
                  TPoint subtitlePosition, const std::wstring& subtitleLanguage, const std::wstring& audioLanguage,
                  bool encrypted, TPoint targetSize, bool blackAfterClose_, TPictureIO* pauseScreen,
                  int32_t subtitleFontId, const TQulObjRef& owner) {
    if (!player && !CreatePlayer(false)) return true;
    movies::MoviePlayerState& state = *player;
    movies::MovieResetSettings(state);
    state.colour = 0xFFFFFFFF;
    // Overrides what CreatePlayer was given; Update and Draw set the flag again on each call.
    state.drawnByOwner = false;
    state.quit = false;
    state.drawX = state.drawY = -1;
    state.drawWidth = state.drawHeight = -2;
    state.blend = 0;
    state.owner = owner;
    state.frameCallback = CallFrameCallbacks;
    state.callbackOwner = this;

    headRestored = false;
    blackAfterClose = blackAfterClose_;
    if (soundManager) gShared.sound = soundManager;
    gShared.fonts = fontManager;
    gShared.subtitleFontId = subtitleFontId;
    gShared.pauseScreen = pauseScreen;
    gShared.subtitlePosition = subtitlePosition;
    gShared.targetSize = targetSize;
    state.sound = gShared.sound;
    state.fonts = gShared.fonts;
    state.subtitleFontId = gShared.subtitleFontId;
    state.subtitleX = gShared.subtitlePosition.x;
    state.subtitleY = gShared.subtitlePosition.y;
    state.pauseScreen = gShared.pauseScreen;
    state.subtitleLanguage = ToUTF8(subtitleLanguage);
    state.audioLanguage = ToUTF8(audioLanguage);
    av_log_set_flags(AV_LOG_SKIP_REPEATED);
    soundengine::RouteFFmpegLog();

    std::wstring path = file;
    NormalizePath(path);
    // A movie of the game's composed files lies in its "vv" file in the
    // movie folder, scrambled or not: a bare "vv" name would be looked for
    // in whatever folder the process runs in. A scrambled head is
    // unscrambled as the movie is read: the game's files are never written.
    std::wstring indexed;
    state.headKey.clear();
    openedPath = IndexedVideoPath(path, indexed) ? indexed : path;
    // The key goes in only when the path was found in the index, so a loose file plays with an
    // empty head key even if encrypted is true.
    if (encrypted && !indexed.empty()) state.headKey = ScrambleKey(MovieKey());

    // This is process-wide SDL state, not a setting of this movie: SDL drops both event types from
    // here on.
    SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
    SDL_EventState(SDL_USEREVENT, SDL_IGNORE);
    std::string name = ToUTF8(openedPath);
    if (!movies::MovieStreamOpen(player, name.c_str())) {
        delete player;
        player = nullptr;
    }
    // Keeps the caller's spelling, while openedPath holds the normalised or indexed path that was
    // really opened.
    fileName = file;
    if (player) {
        EnsureAudioDevice();
        player->width = targetSize.x;
        player->height = targetSize.y;
    }
    return true;
}

void TMovie::Close() {
    auto& list = MovieList();
    auto found = std::find(list.begin(), list.end(), this);
    if (found != list.end()) list.erase(found);
    if (player) {
        // Has to come before the deletes below: the audio thread works on a pointer to this very
        // state.
        movies::MovieStreamClose(player);
        if (player->renderTarget) {
            if (TRenderer* renderer = GetRenderer()) renderer->FreeRenderTarget(player->renderTarget);
        }
        delete player;
        player = nullptr;
    }
    if (blackAfterClose) {
        if (TRenderer* renderer = GetRenderer()) {
            renderer->BeginScene(true, 0);
            renderer->EndScene(true, true);
        }
    }
}

// Close takes the movie off the list that OpenedMovies returns by reference, so a loop over that
// list must not call Update or Draw on its entries without working on a copy.
bool TMovie::Update() {
    if (!player) return false;
    player->drawnByOwner = false;
    if (movies::MovieRefresh(player, false)) return true;
    Close();
    return false;
}

bool TMovie::Draw(float x, float y, float width, float height) {
    if (!player) return false;
    player->drawX = x;
    player->drawY = y;
    player->drawWidth = width;
    player->drawHeight = height;
    player->drawnByOwner = true;
    if (movies::MovieRefresh(player, true)) return true;
    Close();
    return false;
}

bool TMovie::HandleEvent(const SDL_Event& event) { return movies::MovieHandleEvent(player, event); }

// MovieTogglePause flips the state, so without the paused test a second Pause would start the
// movie again. Resume has the mirrored test.
void TMovie::Pause() {
    if (!player || player->paused) return;
    movies::MovieTogglePause(*player);
    player->step = false;
}

void TMovie::Resume() {
    if (!player || !player->paused) return;
    movies::MovieTogglePause(*player);
    player->step = false;
}

bool TMovie::IsPaused() const { return player && player->paused; }

void TMovie::Seek(float seconds) {
    if (!player || player->seekRequest) return;
    // Cuts to whole milliseconds, then scales to microseconds: 1.2345 s becomes 1234 ms and then
    // 1234000. A Seek made while another is still pending is dropped.
    player->seekPosition = static_cast<int64_t>(std::trunc(double(seconds) * 1000.0)) * 1000;
    player->seekRelative = 0;
    player->seekFlags = 0;
    player->seekRequest = true;
    if (player->continueRead) SDL_CondSignal(player->continueRead);
}

float TMovie::GetTime() const {
    if (!player || !player->videoStream) return 0;
    // Reads the clock that MovieAudioDecodeFrame sets, so this is the time being heard, not the
    // time last decoded.
    return static_cast<float>(movies::MovieGetClock(player->audioClock));
}

float TMovie::GetDuration() const {
    if (!player || player->ended || player->duration <= 0) return 0;
    // The stored duration is in microseconds: 90500000 gives 90.5 s.
    return static_cast<float>(double(player->duration) / 1000000.0);
}

int32_t TMovie::GetWidth() const { return player ? player->width.load() : 0; }
int32_t TMovie::GetHeight() const { return player ? player->height.load() : 0; }

bool TMovie::GetPictureSize(int32_t& width, int32_t& height) const {
    if (!player || !player->renderTarget || player->renderTarget->width <= 0 || player->renderTarget->height <= 0)
        return false;
    width = player->renderTarget->width;
    height = player->renderTarget->height;
    return true;
}

void TMovie::SetLoop(bool loop) {
    if (player) player->loop = loop;
}
bool TMovie::IsLooping() const { return player && player->loop; }

// Open resets the blend to 0 and the colour to opaque white, so both must be set after it.
void TMovie::SetBlend(int32_t blend) {
    if (player) player->blend = blend;
}
bool TMovie::HasBlend() const { return player && player->blend != 0; }

// Red lies in the lowest byte and alpha in the highest: r 0x10, g 0x20, b 0x30, a 0xFF gives
// 0xFF302010. GetColor unpacks the same order.
void TMovie::SetColor(const TColour& colour) {
    if (player)
        player->colour =
            uint32_t(colour.r) | uint32_t(colour.g) << 8 | uint32_t(colour.b) << 16 | uint32_t(colour.a) << 24;
}

TColour TMovie::GetColor() const {
    TColour colour;
    if (!player) return colour;
    colour.Set(player->colour & 0xFF, player->colour >> 8 & 0xFF, player->colour >> 16 & 0xFF, player->colour >> 24);
    return colour;
}

void SetMoviePauseAllowed(bool allowed) { movies::gMoviePauseAllowed = allowed; }

// The key is read during Open, so a change reaches only movies opened afterwards.
void SetMovieKey(const std::wstring& key) { MovieKey() = key; }
