// The least a player program does before its first frame: SDL's video, an
// OpenGL window and context of the kind the player opens, one cleared frame
// shown. The start-up benchmark spawns it beside the player as its anchor; it
// links SDL alone, so that it loads what any SDL and OpenGL program loads and
// nothing of the engine. Argument 1 names a file that gets the real-time
// clock's milliseconds at the swap.
#include <time.h>

#include <cstdio>

#include "ClearedWindow.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    int code = 1;
    {
        TClearedWindow window;
        if (window.IsShown()) {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            if (FILE* file = std::fopen(argv[1], "w")) {
                const bool written =
                    std::fprintf(file, "%.3f\n", double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6) > 0;
                code = std::fclose(file) == 0 && written ? 0 : 1;
            }
        }
    }
    return code;
}
