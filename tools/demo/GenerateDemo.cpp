// qm_demo_gen <folder>: writes the demo game's files (game.qzt and its
// pictures) into the folder. tools/gen-demo runs it for games/demo/.
#include <cstdio>
#include <vector>

#include "DemoGame.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    std::vector<TDemoFile> files;
    if (!BuildDemoGame(files)) {
        std::fprintf(stderr, "%s: the demo project cannot be written\n", argv[0]);
        return 1;
    }
    return WriteDemoFiles(files, argv[1]) ? 0 : 1;
}
