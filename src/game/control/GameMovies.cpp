// The game control's movies: the one that plays in place of the frame (the
// video command, the intro) and the ones scene objects and buttons draw.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "audio/manager/SoundInterface.h"
#include "audio/movies/Movie.h"
#include "base/EngineGlobals.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/Thread.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/control/GameControl.h"
#include "game/control/ProjectGameLoader.h"
#include "render/Renderer.h"
#include "render/pictures/Picture.h"

namespace {

// The game's settings every movie is opened with.
struct TGameMovieSettings {
    // These values stand when there is no game. The font id also stays -1 when the game names
    // neither a subtitle font nor an action text font.
    TPoint subtitlePosition{-1, -1};
    std::wstring subtitleLanguage;
    std::wstring audioLanguage;
    int32_t subtitleFontId = -1;
};

TGameMovieSettings ReadMovieSettings(const TQuillmoranGame* game) {
    TGameMovieSettings settings;
    if (!game) return settings;
    const TQulObjRef root = game->GetGameObject();
    settings.subtitlePosition = root.GetPoint(NameId::GameVideoSubtitlePosition);
    settings.subtitleLanguage = root.GetString(NameId::GameVideoSubtitleLanguage);
    settings.audioLanguage = root.GetString(NameId::GameVideoAudioLanguage);
    TQulObjRef font = root.GetLink(NameId::GameVideoSubtitleFont);
    // The action text font steps in when the game has no subtitle font of its own.
    if (font.IsEmpty()) font = root.GetLink(NameId::GameActionTextFont);
    if (!font.IsEmpty()) settings.subtitleFontId = font.GetObjectKey().id;
    return settings;
}

// Scripts and game data may name a movie as "qulpath:<path>".
std::wstring MovieFileName(const std::wstring& file) {
    static const std::wstring kPrefix = L"qulpath:";
    // A name shorter than the prefix simply compares unequal and is used whole.
    // "qulpath:videos/a.ogv" loses its first 8 characters before the path is normalized. The
    // prefix is matched with its case.
    std::wstring path = file.compare(0, kPrefix.size(), kPrefix) == 0 ? file.substr(kPrefix.size()) : file;
    NormalizePath(path);
    return path;
}

}  // namespace

// Without a sound service there is no switch to ask, and movies count as on.
bool TGameControl::AreMoviesSwitchedOff() const { return fServices.sound && fServices.sound->AreVideosDisabled(); }

// The caller owns the movie returned. Null means that movies are switched off, which matters only
// when switchable is set, or that no player could be created. Unlike PlayMovie, this touches
// neither fMovie nor the services, so several such movies can exist beside the one that replaces
// the frame.
TMovie* TGameControl::OpenOwnedMovie(const std::wstring& file, const TQulObjRef& owner, bool switchable) {
    if (switchable && AreMoviesSwitchedOff()) return nullptr;
    const TGameMovieSettings settings = ReadMovieSettings(GetGame());
    auto movie = std::make_unique<TMovie>();
    if (!movie->CreatePlayer(false)) {
        movie->Close();
        return nullptr;
    }
    // The fixed arguments are, in order, not encrypted, no target size and no black frame at the
    // end, then no pause picture.
    movie->Open(MovieFileName(file), fServices.sound, fServices.fontManager, settings.subtitlePosition,
                settings.subtitleLanguage, settings.audioLanguage, false, TPoint{0, 0}, false, nullptr,
                settings.subtitleFontId, owner);
    return movie.release();
}

void TGameControl::PlayMovie(const std::wstring& file, bool fullScreen, int32_t mode) {
    (void)mode;
    // The running movie goes first, because its pause picture and the services' movie pointer are
    // set anew below.
    CloseMovie();
    fMovieFullScreen = fullScreen;
    // fMovie is null after this return, so IsMoviePlaying says no and the loop of PlayIntroMovie
    // ends at once.
    if (AreMoviesSwitchedOff()) {
        if (LogLevel > 1) LogMessage(2, L"Movies are switched off: %s is not played", file.c_str());
        return;
    }
    const TGameMovieSettings settings = ReadMovieSettings(GetGame());
    bool encrypted = false, blackAfterClose = false;
    TPoint target{fGameWidth, fGameHeight};
    if (const TQuillmoranGame* game = GetGame()) {
        const TQulObjRef root = game->GetGameObject();
        encrypted = root.GetBool(NameId::GameVideosEncrypted);
        // The black frame ends a full-screen movie; a movie over the scene
        // gives the scene back as it goes.
        blackAfterClose = fullScreen && root.GetBool(NameId::GameShowBlackScreenAfterVideo);
        const TPoint resolution = root.GetPoint(NameId::GameWindowResolution);
        // The window resolution replaces the game's size only when both sides are positive: with
        // 1920 by 0, a game of 640 by 480 keeps 640 by 480.
        if (resolution.x > 0 && resolution.y > 0) target = resolution;
        const TSprite& pause = root.GetSprite(NameId::GameVideoPauseScreen);
        // The movie gets this picture as a plain pointer, so the control keeps it until CloseMovie
        // has closed the movie. A game without a pause screen clears the one held before.
        fMoviePauseScreen = pause.IsPathEmpty() ? nullptr : std::make_unique<TPictureIO>(pause, false);
    }
    fMovie = std::make_unique<TMovie>();
    fServices.movie = fMovie.get();
    // The movie is already registered in the services here, so the failure goes through
    // CloseMovie, which clears both pointers.
    if (!fMovie->CreatePlayer(false)) {
        CloseMovie();
        return;
    }
    fMovie->Open(MovieFileName(file), fServices.sound, fServices.fontManager, settings.subtitlePosition,
                 settings.subtitleLanguage, settings.audioLanguage, encrypted, target, blackAfterClose,
                 fMoviePauseScreen.get(), settings.subtitleFontId, TQulObjRef());
    // A new movie does not know the current switch, so it is handed over after opening.
    SetMoviePauseAllowed(fSwitches.moviePauseAllowed);
}

bool TGameControl::IsMoviePlaying() const { return fMovie != nullptr; }

void TGameControl::DrawWindowedMovie() {
    if (!fMovie || fMovieFullScreen) return;
    float x = -1, y = -1, width = -1, height = -1;
    int32_t pictureWidth = 0, pictureHeight = 0;
    TRenderer* renderer = GetRenderer();
    if (renderer && fMovie->GetPictureSize(pictureWidth, pictureHeight)) {
        const float areaWidth = float(renderer->GetRenderWidth()), areaHeight = float(renderer->GetRenderHeight());
        // Shrinks a picture that is too large but never enlarges one. In an area of 1280 by 720, a
        // picture of 1920 by 1080 gets the scale 2/3 and fills the area, while one of 640 by 360
        // keeps its size and is placed at 320, 180.
        const float scale = std::min({1.0f, areaWidth / float(pictureWidth), areaHeight / float(pictureHeight)});
        width = float(pictureWidth) * scale;
        height = float(pictureHeight) * scale;
        x = std::floor((areaWidth - width) * 0.5f);
        y = std::floor((areaHeight - height) * 0.5f);
    }
    // Before its first picture the movie only advances: it has nothing to
    // show yet.
    if (!fMovie->Draw(x, y, width, height)) CloseMovie();
}

void TGameControl::CloseMovie() {
    if (!fMovie) return;
    // Taken out first: closing may present a black frame, which must not
    // come back here.
    std::unique_ptr<TMovie> movie = std::move(fMovie);
    // Cleared before closing, so nobody reaches the closing movie through the services.
    fServices.movie = nullptr;
    {
        // Closing may draw, so it happens under the render lock; the braces release the lock
        // before the pause picture is freed.
        TMutexLocker lock(RenderLock);
        movie->Close();
    }
    fMoviePauseScreen.reset();
}

void TGameControl::PauseMovie() {
    if (fMovie) fMovie->Pause();
}

void TGameControl::ResumeMovie() {
    if (fMovie) fMovie->Resume();
}

// Blocks until the intro has ended or the player quits, with an event loop of its own in place of
// the game's.
void TGameControl::PlayIntroMovie(const std::wstring& file) {
    PlayMovie(file, true, 1);
    while (fMovie && !fQuitRequested) {
        SDL_Event event;
        // fMovie is tested again before each event, because handling one may have closed the
        // movie.
        while (fMovie && SDL_PollEvent(&event) == 1) {
            if (event.type == SDL_QUIT ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
                RequestQuit();
                break;
            }
            // The development tools see each event first; what they take reaches neither the movie
            // nor the game.
            if (fHooks.devToolsEvent && fHooks.devToolsEvent(event)) continue;
            // The switch may change while the intro runs, so it is passed on again before each
            // event.
            SetMoviePauseAllowed(fSwitches.moviePauseAllowed);
            if (fMovie->HandleEvent(event)) continue;
            // The window's state and where the mouse is stay known to the
            // game; keys and clicks given to the intro go no further.
            if (event.type == SDL_WINDOWEVENT || event.type == SDL_MOUSEMOTION) HandleEvent(event);
        }
        // No further frame is rendered once the movie is gone or the player has asked to quit.
        if (fQuitRequested || !fMovie) break;
        RenderFrame();
    }
    // Needed when the player quits during the intro; after a normal end there is no movie and the
    // call does nothing.
    CloseMovie();
}

void InstallIntroMovie() {
    // The hook installed earlier is kept and runs first, with the same path.
    auto before = GameStartHooks().playIntro;
    GameStartHooks().playIntro = [before](const std::wstring& path) {
        if (before) before(path);
        if (TGameControl* control = GetGameControl()) control->PlayIntroMovie(path);
    };
}
