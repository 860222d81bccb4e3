// The demo's inventory on a real X screen (Xvfb): Quill's interface shows
// its three slots with the key and the apple he carries from the start.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/FileTestSupport.h"

namespace {

// A binary PPM (P6) image.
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
    uint32_t At(int x, int y) const {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(pixels.data()) + (size_t(y) * width + x) * 3;
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

}  // namespace

TEST(DemoInventory, TheInterfaceShowsItsSlotsAndQuillsItems) {
    ScopedTempDir home;
    ScopedEnv dataHome{"XDG_DATA_HOME", home.OS().c_str()};
    ScopedEnv runtime{"XDG_RUNTIME_DIR", home.OS().c_str()};
    ScopedEnv video{"SDL_VIDEODRIVER", nullptr};
    ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
    ScopedEnv display{"DISPLAY", nullptr};

    const std::string script = home.OS("shoot.sh");
    WriteBytes(script, "log=\"$XDG_DATA_HOME/Quillmoran/Demo/messages.log\"\n"
                       "\"$1\" -w \"$2\" & pid=$!\n"
                       "i=0\n"
                       "while ! grep -q 'The game starts' \"$log\" 2>/dev/null; do\n"
                       "  i=$((i + 1)); [ $i -gt 600 ] && break; sleep 0.1\n"
                       "done\n"
                       "sleep 1\n"
                       "xwd -root -silent | xwdtopnm 2>/dev/null | pnmdepth 255 > \"$3\" 2>/dev/null\n"
                       "kill -TERM $pid; wait $pid\n");
    const std::string shot = home.OS("screen.ppm");
    const std::string demo = std::string(QM_SOURCE_DIR) + "/games/demo/game.qzt";
    const std::string command = "xvfb-run -a -s '-screen 0 800x600x24 -wr' sh '" + script + "' '" + QM_PLAYER_PATH +
                                "' '" + demo + "' '" + shot + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Screenshot screen;
    ASSERT_TRUE(screen.Read(ReadBytes(shot)));

    // The 640x360 window starts at (80, 120); the inventory stands at
    // (400, 10) of the game: its slots at x 10, 80 and 150 of the panel,
    // each item centred on its slot.
    const struct {
        int x, y;
        uint32_t colour;
        const char* what;
    } samples[] = {
        {80 + 405, 120 + 40, 0x462D19, "the panel"},
        {80 + 411, 120 + 16, 0x96734B, "the first slot's frame"},
        {80 + 445, 120 + 40, 0xE6BE28, "the key on the first slot"},
        {80 + 510, 120 + 43, 0xC81E1E, "the apple on the second slot"},
        {80 + 580, 120 + 40, 0x6E5032, "the empty third slot"},
    };
    for (const auto& s : samples) EXPECT_EQ(screen.At(s.x, s.y), s.colour) << s.what;
    // Beside the panel the garden shows: the interface is drawn over the
    // scene, not over a cleared frame.
    const uint32_t beside = screen.At(80 + 300, 120 + 40);
    EXPECT_NE(beside, 0x000000u);
    EXPECT_NE(beside, 0x462D19u);
}
