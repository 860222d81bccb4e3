#pragma once
// What every start-up child of the benchmarks does first: SDL's video, an
// OpenGL window and context of the kind the player opens, one cleared frame
// shown. IsShown says whether all of it worked; the destructor closes the
// window and SDL again.
#include <SDL.h>

class TClearedWindow {
public:
    TClearedWindow() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        fStarted = true;
        fWindow = SDL_CreateWindow("start", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 360,
                                   SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL);
        fContext = fWindow ? SDL_GL_CreateContext(fWindow) : nullptr;
        if (!fContext || SDL_GL_MakeCurrent(fWindow, fContext) != 0) return;
        using TClearColor = void (*)(float, float, float, float);
        using TClear = void (*)(unsigned);
        auto clearColor = reinterpret_cast<TClearColor>(SDL_GL_GetProcAddress("glClearColor"));
        auto clear = reinterpret_cast<TClear>(SDL_GL_GetProcAddress("glClear"));
        if (!clearColor || !clear) return;
        clearColor(0, 0, 0, 1);
        clear(0x00004000);  // the colour buffer
        SDL_GL_SwapWindow(fWindow);
        fShown = true;
    }
    ~TClearedWindow() {
        if (fContext) SDL_GL_DeleteContext(fContext);
        if (fWindow) SDL_DestroyWindow(fWindow);
        if (fStarted) SDL_Quit();
    }
    TClearedWindow(const TClearedWindow&) = delete;
    TClearedWindow& operator=(const TClearedWindow&) = delete;

    bool IsShown() const { return fShown; }

private:
    bool fStarted = false;
    bool fShown = false;
    SDL_Window* fWindow = nullptr;
    SDL_GLContext fContext = nullptr;
};
