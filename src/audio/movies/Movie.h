#pragma once
// One open movie file with its playback engine, shown full screen by the game
// control or drawn by its owner (scene objects, scripts). Every movie is in
// the global movie list from its construction until its Close.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "data/model/QulObjRef.h"

class TSoundInterface;
class TFontManager;
class TPictureIO;

namespace movies {
struct MoviePlayerState;
}

class TMovie {
public:
    TMovie();
    ~TMovie();
    TMovie(const TMovie&) = delete;
    TMovie& operator=(const TMovie&) = delete;

    // Makes the empty player state; false when it cannot be had.
    bool CreatePlayer(bool drawnByOwner);
    // Starts playing file. A file that cannot be opened or played ends the
    // movie later: the next Update or Draw answers false.
    bool Open(const std::wstring& file, TSoundInterface* soundManager, TFontManager* fontManager,
              TPoint subtitlePosition, const std::wstring& subtitleLanguage, const std::wstring& audioLanguage,
              bool encrypted, TPoint targetSize, bool blackAfterClose, TPictureIO* pauseScreen, int32_t subtitleFontId,
              const TQulObjRef& owner);
    void OnFinished() {}
    void Close();
    // Full screen: returns after the next picture; false once over.
    bool Update();
    // Drawn by the owner into the rectangle (-1 own position or size, -2
    // the default letterbox); false once over.
    bool Draw(float x, float y, float width, float height);
    // Window focus, Escape (ends the movie) and Space (pauses when allowed)
    // for a full-screen movie; true when the movie consumed the event.
    bool HandleEvent(const union SDL_Event& event);
    void Pause();
    void Resume();
    bool IsPaused() const;
    void Seek(float seconds);
    float GetTime() const;
    float GetDuration() const;
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    // The size of the movie's own pictures; false before the first picture.
    bool GetPictureSize(int32_t& width, int32_t& height) const;
    void SetLoop(bool loop);
    bool IsLooping() const;
    void SetBlend(int32_t blend);
    bool HasBlend() const;
    void SetColor(const TColour& colour);
    TColour GetColor() const;

    std::function<void()> onFrameA;
    std::function<void()> onFrameB;
    std::function<void()> onEvent;
    // The owner runs these once when the movie has ended by itself: the
    // compiled script's callback, then the Lua function. A movie deleted
    // before drops them unrun.
    std::function<void()> endCallback;
    std::function<void()> luaEndFunction;
    std::wstring callstack;
    bool blackAfterClose = false;
    bool headRestored = false;
    std::wstring openedPath;
    std::wstring fileName;
    movies::MoviePlayerState* player = nullptr;
};

// The movies constructed and not yet closed, oldest first.
const std::vector<TMovie*>& OpenedMovies();

// The key of the game's scrambled movie heads (the player's setting).
void SetMovieKey(const std::wstring& key);

// Whether Space pauses a full-screen movie (the scripts' switch).
void SetMoviePauseAllowed(bool allowed);
