#pragma once
// The one offscreen OpenGL window and renderer the render benchmarks share:
// made at the first use, kept for the process. Make gives one of another
// size to a benchmark that keeps its own.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>

#include "graphicslib/SubSystemGL.h"
#include "render/Renderer.h"

constexpr int32_t kBenchWidth = 640;
constexpr int32_t kBenchHeight = 360;

struct TGLBenchContext {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::unique_ptr<TGraphicsSubSystemGL> device;
    std::unique_ptr<TRenderer> renderer;
    bool ready = false;

    static TGLBenchContext Make(int32_t width, int32_t height) {
        TGLBenchContext c;
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return c;
        c.window = SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!c.window || !(c.gl = SDL_GL_CreateContext(c.window))) return c;
        c.device = std::make_unique<TGraphicsSubSystemGL>();
        SetGraphicsSubSystem(c.device.get());
        c.renderer = std::make_unique<TRenderer>(false, 1, false, false, false, TPoint(width, height));
        TPoint surface(width, height), render(width, height);
        TRect viewport;
        c.ready = c.renderer->InitGraphics(&surface, &render, &viewport);
        return c;
    }

    static TGLBenchContext& Get() {
        static TGLBenchContext context = Make(kBenchWidth, kBenchHeight);
        return context;
    }
};
