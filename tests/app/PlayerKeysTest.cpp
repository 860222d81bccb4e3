// Keys a player holds down on a real X keyboard (Xvfb, whose keys repeat
// while held): the game acts on the press, not on every repeat.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ScreenshotSupport.h"
#include "base/FileTestSupport.h"

namespace {

size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// F5 held for a second and a half saves the game once; Alt+Return held as
// long takes the window to full screen once (and leaves it there), where
// every repeat used to save again and flip the window back and forth.
TEST(PlayerKeys, AHeldKeyActsOnce) {
    XScreenHome screen;
    const std::string script = screen.home.OS("hold.sh");
    WriteBytes(script, std::string(kStartPlayerAndWait) +
                           "sleep 1\n"
                           "xdotool mousemove 400 300; sleep 0.3\n"
                           "xdotool keydown F5; sleep 1.5; xdotool keyup F5; sleep 0.5\n"
                           "xdotool keydown alt keydown Return; sleep 1.5; xdotool keyup Return keyup alt\n"
                           "sleep 1.5\n"
                           "xwininfo -root -tree | grep '\"Demo\"' > \"$3\"\n"
                           "kill -TERM $pid; wait $pid\n");
    const std::string windows = screen.home.OS("windows.txt");
    const std::string demo = std::string(QM_SOURCE_DIR) + "/games/demo/game.qzt";
    const std::string command = "xvfb-run -a -s '-screen 0 800x600x24' sh '" + script + "' '" + QM_PLAYER_PATH + "' '" +
                                demo + "' '" + windows + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string log = screen.Log();
    EXPECT_EQ(CountOf(log, "Saved the game into"), 1u) << log;
    // The full-screen window covers the whole 800x600 screen.
    EXPECT_NE(ReadBytes(windows).find("800x600+0+0"), std::string::npos) << ReadBytes(windows);
}

}  // namespace
