#pragma once
// The environment of a qmplayer child of a benchmark: this process's, less
// what would reach a display or another home, plus Mesa's offscreen OpenGL,
// SDL's dummy sound, the home folder (home/data, home/run) and the number
// of frames after which the player ends.
#include <string>
#include <vector>

extern char** environ;

inline std::vector<std::string> PlayerChildEnvironment(const std::string& home, int frames) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "XDG_DATA_HOME" || name == "XDG_RUNTIME_DIR" ||
            name == "SDL_VIDEODRIVER" || name == "SDL_AUDIODRIVER" || name == "QM_PLAY_FRAMES")
            continue;
        out.push_back(entry);
    }
    out.push_back("XDG_DATA_HOME=" + home + "/data");
    out.push_back("XDG_RUNTIME_DIR=" + home + "/run");
    out.push_back("SDL_VIDEODRIVER=offscreen");
    out.push_back("SDL_AUDIODRIVER=dummy");
    out.push_back("QM_PLAY_FRAMES=" + std::to_string(frames));
    return out;
}
