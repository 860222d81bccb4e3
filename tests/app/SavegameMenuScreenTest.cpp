// The demo's savegame menu in a real X window (Xvfb): M opens it, a click on
// an area and "Save" save into it, and the names under the thumbnails stay
// apart.
#include <gtest/gtest.h>

#include <string>

#include "ScreenshotSupport.h"
#include "base/FileTestSupport.h"

namespace {

// Pixels of the names' face (near white) in the screen rectangle.
int NamePixels(const Screenshot& shot, int left, int right, int top, int bottom) {
    return PixelsNear(shot, 0xFFF8F0, left, top, right, bottom);
}

// Three savegames in the first row of areas, (20, 20), (224, 20) and
// (428, 20) of the game, each 192 wide with a gap of 12 between them: each
// name is centred under its thumbnail and none reaches into a gap, where
// the story font's names ran into their neighbours'.
TEST(SavegameMenuScreen, TheNamesUnderTheThumbnailsStayApart) {
    XScreenHome screen;
    const std::string shot = screen.home.OS("menu.ppm");
    ASSERT_EQ(RunPlayerScript(screen, "menu.sh",
                              "saved() { ls \"$XDG_DATA_HOME/Quillmoran/Demo/Savegames\" 2>/dev/null | wc -l; }\n"
                              "sleep 1\n"
                              "xdotool mousemove 400 300; sleep 0.3\n"
                              "xdotool key m; sleep 1.5\n"
                              // A click on each area of the first row, then on "Save".
                              "n=0\n"
                              "for x in 150 350 550; do\n"
                              "  xdotool mousemove $x 180 click 1; sleep 0.5\n"
                              "  xdotool mousemove 358 438 click 1; n=$((n + 1)); i=0\n"
                              "  while [ $(saved) -lt $n ] && [ $i -lt 100 ]; do i=$((i + 1)); sleep 0.1; done\n"
                              "done\n"
                              "xdotool mousemove 700 500; sleep 1.5\n"
                              "xwd -root -silent | xwdtopnm 2>/dev/null | pnmdepth 255 > \"$3\" 2>/dev/null\n"
                              "kill -TERM $pid; wait $pid\n",
                              {shot}),
              0);
    Screenshot menu;
    ASSERT_TRUE(menu.Read(ReadBytes(shot))) << screen.Log();
    // The names' row: from the areas' bottom (game y 127) and the offset of
    // 4 down, on the screen with the window at (80, 120).
    const int top = 250, bottom = 274;
    for (int area = 0; area < 3; ++area) {
        const int left = 100 + 204 * area;
        EXPECT_GT(NamePixels(menu, left, left + 192, top, bottom), 40) << "no name under area " << area;
        if (area < 2) {
            EXPECT_EQ(NamePixels(menu, left + 192, left + 204, top, bottom), 0) << "gap after " << area;
        }
    }
}

}  // namespace
