#pragma once
// Screenshots of an X screen (Xvfb) as binary PPM (P6) images, and the colour
// tolerance the window tests compare with.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/FileTestSupport.h"

struct Screenshot {
    int width = 0, height = 0;
    std::string pixels;

    bool Read(const std::string& bytes) {
        int maxValue = 0, consumed = 0;
        if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &width, &height, &maxValue, &consumed) != 3 || maxValue != 255)
            return false;
        pixels = bytes.substr(size_t(consumed) + 1);
        return pixels.size() >= size_t(width) * size_t(height) * 3;
    }
    // Red, green and blue at (x, y) from the top-left, as one number.
    uint32_t At(int x, int y) const {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(pixels.data()) + (size_t(y) * width + x) * 3;
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

// Each channel of the colour within 12 of the expected one.
inline bool Near(uint32_t seen, uint32_t expected) {
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(int((seen >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 12) return false;
    return true;
}

// The pixels of the rectangle from (left, top) to (right, bottom), these
// excluded, near the colour.
inline int PixelsNear(const Screenshot& shot, uint32_t colour, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) count += Near(shot.At(x, y), colour);
    return count;
}

// A home of its own for a player run on an X screen: the data and runtime
// folders inside it, real video (the X server xvfb-run starts), no sound, and
// no display of the caller's.
struct XScreenHome {
    ScopedTempDir home;
    ScopedEnv dataHome{"XDG_DATA_HOME", home.OS().c_str()};
    ScopedEnv runtime{"XDG_RUNTIME_DIR", home.OS().c_str()};
    ScopedEnv video{"SDL_VIDEODRIVER", nullptr};
    ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
    ScopedEnv display{"DISPLAY", nullptr};
    std::string Log() const { return ReadBytes(home.OS("Quillmoran/Demo/messages.log")); }
};

// The start of a script run with the player as $1 and the game as $2: the
// player starts in a window and the script waits until the game has started.
inline const char* kStartPlayerAndWait = "log=\"$XDG_DATA_HOME/Quillmoran/Demo/messages.log\"\n"
                                         "\"$1\" -w \"$2\" & pid=$!\n"
                                         "i=0\n"
                                         "while ! grep -q 'The game starts' \"$log\" 2>/dev/null; do\n"
                                         "  i=$((i + 1)); [ $i -gt 600 ] && break; sleep 0.1\n"
                                         "done\n";

// Runs the script on an 800x600 X screen of its own (xvfb-run) with the
// player as $1, the game file as $2 (the demo's XML file unless given) and
// the further arguments after them; true when it ended with exit code 0.
inline bool RunOnXScreen(const std::string& script, const std::vector<std::string>& more = {},
                         const std::string& game = std::string(QM_SOURCE_DIR) + "/games/demo/game.qzt") {
    std::string command =
        "xvfb-run -a -s '-screen 0 800x600x24' sh '" + script + "' '" + QM_PLAYER_PATH + "' '" + game + "'";
    for (const std::string& argument : more) command += " '" + argument + "'";
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a script that starts with kStartPlayerAndWait, with the player and the
// demo, on an X screen of its own, with the further arguments after them; 0
// when it ended well.
inline int RunPlayerScript(const XScreenHome& screen, const std::string& name, const std::string& body,
                           const std::vector<std::string>& more = {}) {
    const std::string script = screen.home.OS(name);
    WriteBytes(script, std::string(kStartPlayerAndWait) + body);
    return RunOnXScreen(script, more) ? 0 : 1;
}
