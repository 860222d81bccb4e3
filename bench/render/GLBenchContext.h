#pragma once
// The one offscreen OpenGL window and renderer the render benchmarks share:
// made at the first use, kept for the process.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>

#include "graphicslib/SubSystemGL.h"
#include "render/Renderer.h"

constexpr int32_t kBenchWidth = 640;
constexpr int32_t kBenchHeight = 360;

struct TGLBenchContext {
    SDL_Window* window = nullptr;
    std::unique_ptr<TGraphicsSubSystemGL> device;
    std::unique_ptr<TRenderer> renderer;
    bool ready = false;

    static TGLBenchContext& Get() {
        static TGLBenchContext context = [] {
            TGLBenchContext c;
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            if (SDL_Init(SDL_INIT_VIDEO) != 0) return c;
            c.window =
                SDL_CreateWindow("bench", 0, 0, kBenchWidth, kBenchHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            if (!c.window || !SDL_GL_CreateContext(c.window)) return c;
            c.device = std::make_unique<TGraphicsSubSystemGL>();
            SetGraphicsSubSystem(c.device.get());
            c.renderer = std::make_unique<TRenderer>(false, 1, false, false, false, TPoint(kBenchWidth, kBenchHeight));
            TPoint surface(kBenchWidth, kBenchHeight), render(kBenchWidth, kBenchHeight);
            TRect viewport;
            c.ready = c.renderer->InitGraphics(&surface, &render, &viewport);
            return c;
        }();
        return context;
    }
};
