// The least a player program does before its first frame: SDL's video, an
// OpenGL window and context of the kind the player opens, one cleared frame
// shown. The start-up benchmark spawns it beside the player as its anchor; it
// links SDL alone, so that it loads what any SDL and OpenGL program loads and
// nothing of the engine. Argument 1 names a file that gets the real-time
// clock's milliseconds at the swap.
#include <SDL.h>
#include <time.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2 || SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    int code = 1;
    SDL_Window* window = SDL_CreateWindow("start", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 360,
                                          SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (context && SDL_GL_MakeCurrent(window, context) == 0) {
        using TClearColor = void (*)(float, float, float, float);
        using TClear = void (*)(unsigned);
        auto clearColor = reinterpret_cast<TClearColor>(SDL_GL_GetProcAddress("glClearColor"));
        auto clear = reinterpret_cast<TClear>(SDL_GL_GetProcAddress("glClear"));
        if (clearColor && clear) {
            clearColor(0, 0, 0, 1);
            clear(0x00004000);  // the colour buffer
            SDL_GL_SwapWindow(window);
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            if (FILE* file = std::fopen(argv[1], "w")) {
                const bool written =
                    std::fprintf(file, "%.3f\n", double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6) > 0;
                code = std::fclose(file) == 0 && written ? 0 : 1;
            }
        }
    }
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return code;
}
