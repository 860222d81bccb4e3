// The tools window in a real X window (Xvfb): Tab over the running demo shows
// the dialog in the middle of the game window while the game stays visible
// around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "ScreenshotSupport.h"
#include "base/FileTestSupport.h"

namespace {

// Opens the Lua Execute panel over the running demo, types the shell word
// typed there, presses Return and waits until the log shows logged; then
// runs the shell lines then (with the further arguments as $3 and on).
int TypeIntoLuaExecute(const XScreenHome& screen, const std::string& typed, const std::string& logged,
                       const std::string& then = "", const std::vector<std::string>& more = {}) {
    return RunPlayerScript(screen, "type.sh",
                           "sleep 1\n"
                           "xdotool mousemove 400 300; sleep 0.3\n"
                           "xdotool key Tab; sleep 1\n"
                           "xdotool type e; sleep 1\n"
                           "xdotool type --delay 30 " +
                               typed +
                               "; xdotool key Return\n"
                               "i=0\n"
                               "while ! grep -q '" +
                               logged +
                               "' \"$log\"; do\n"
                               "  i=$((i + 1)); [ $i -gt 300 ] && break; sleep 0.1\n"
                               "done\n" +
                               then + "kill -TERM $pid; wait $pid\n",
                           more);
}

TEST(ToolsWindowScreen, TabShowsTheToolsWindowOverTheDemoScene) {
    XScreenHome screen;
    ScopedTempDir& home = screen.home;
    const std::string script = home.OS("shoot.sh");
    // Once the game has started and drawn its garden: a screenshot, then the
    // pointer over the middle of the window and Tab, then a second one.
    WriteBytes(script, std::string(kStartPlayerAndWait) +
                           "shoot() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmdepth 255 > \"$1\" 2>/dev/null; }\n"
                           "sleep 3\n"
                           "shoot \"$3\"\n"
                           "xdotool mousemove 400 300\n"
                           "sleep 0.5\n"
                           "xdotool key Tab\n"
                           "sleep 2\n"
                           "shoot \"$4\"\n"
                           "kill -TERM $pid; wait $pid\n");
    const std::string before = home.OS("before.ppm"), after = home.OS("after.ppm");
    const std::string demo = std::string(QM_SOURCE_DIR) + "/games/demo/game.qzt";
    const std::string command = "xvfb-run -a -s '-screen 0 800x600x24 -wr' sh '" + script + "' '" + QM_PLAYER_PATH +
                                "' '" + demo + "' '" + before + "' '" + after + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Screenshot game, tools;
    ASSERT_TRUE(game.Read(ReadBytes(before)));
    ASSERT_TRUE(tools.Read(ReadBytes(after)));
    ASSERT_EQ(tools.width, 800);
    // The 640x360 window stands at (80, 120); the dialog takes the middle
    // 448x252 of it, from (176, 174) to (624, 426).
    int changed = 0, samples = 0;
    for (int y = 190; y < 410; y += 20)
        for (int x = 200; x < 600; x += 40) {
            ++samples;
            if (!Near(tools.At(x, y), game.At(x, y))) ++changed;
        }
    EXPECT_GT(changed, samples * 3 / 4) << changed << " of " << samples;
    // Around it the garden's lawn still shows.
    const uint32_t lawn = 0x3C7832;
    for (auto [x, y] : {std::pair{82, 460}, {717, 460}}) {
        EXPECT_PRED2(Near, game.At(x, y), lawn);
        EXPECT_PRED2(Near, tools.At(x, y), lawn);
    }
    // The statistics bar starts at the window's top-left corner.
    int barChanged = 0;
    for (int x = 82; x < 160; x += 2) barChanged += !Near(tools.At(x, 132), game.At(x, 132));
    EXPECT_GT(barChanged, 10);
    // The skin beside the program is read whole (its cursor and check-box
    // pictures): none of its pictures is refused.
    const std::string log = screen.Log();
    EXPECT_EQ(log.find("Refused to read the picture skins"), std::string::npos) << log;
}

// Keys typed on the X keyboard reach the Lua Execute editor: its letter
// opens the panel, the editor has the focus, and what is typed there runs
// on Return instead of opening the panels of its letters.
TEST(ToolsWindowScreen, LuaTypedOnTheKeyboardRunsInTheExecutePanel) {
    XScreenHome screen;
    ASSERT_EQ(TypeIntoLuaExecute(screen, "\"print('typed ' .. 6 * 7)\"", "typed 42"), 0);
    const std::string log = screen.Log();
    EXPECT_NE(log.find("typed 42"), std::string::npos) << log;
}

// Return in the Lua Execute editor ends the line once: code that is cut off
// at its end is reported on its own second line, the one Return opened.
TEST(ToolsWindowScreen, ReturnInTheExecuteEditorBreaksTheLineOnce) {
    XScreenHome screen;
    ASSERT_EQ(TypeIntoLuaExecute(screen, "'x ='", "near <eof>"), 0);
    const std::string log = screen.Log();
    EXPECT_NE(log.find("[string \"console\"]:2: unexpected symbol near <eof>"), std::string::npos) << log;
}

// Samples of the middle of the game window in the dialog's dark grey: most
// of them while the dialog shows, next to none over the garden.
int DialogGreySamples(const Screenshot& shot) {
    int grey = 0;
    for (int y = 230; y < 410; y += 20)
        for (int x = 200; x < 600; x += 40) {
            const uint32_t c = shot.At(x, y);
            const int r = int(c >> 16), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
            grey += r < 80 && g < 80 && b < 80 && std::abs(r - b) < 20;
        }
    return grey;
}

// The Tab that shows the window hides it again; Escape is the tools' key
// (GUI key 36, for the focused widget) and leaves the window shown.
TEST(ToolsWindowScreen, TabHidesTheWindowAgainAndEscapeLeavesItShown) {
    XScreenHome screen;
    const std::string shown = screen.home.OS("shown.ppm"), hidden = screen.home.OS("hidden.ppm");
    ASSERT_EQ(
        RunPlayerScript(screen, "toggle.sh",
                        "shoot() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmdepth 255 > \"$1\" 2>/dev/null; }\n"
                        "sleep 1\n"
                        "xdotool mousemove 400 300; sleep 0.3\n"
                        "xdotool key Tab; sleep 1.5\n"
                        "xdotool key Escape; sleep 1\n"
                        "shoot \"$3\"\n"
                        "xdotool key Tab; sleep 1\n"
                        "shoot \"$4\"\n"
                        "kill -TERM $pid; wait $pid\n",
                        {shown, hidden}),
        0);
    Screenshot withTools, withoutTools;
    ASSERT_TRUE(withTools.Read(ReadBytes(shown)));
    ASSERT_TRUE(withoutTools.Read(ReadBytes(hidden)));
    // Of the 90 samples, the dialog's panel leaves a few to its texts.
    EXPECT_GT(DialogGreySamples(withTools), 60);
    EXPECT_LT(DialogGreySamples(withoutTools), 5);
}

// The letter typed right after the Tab that first shows the window, in the
// same round of events, opens its panel: the window is built when it shows,
// where its shortcuts were made at its first draw and such a letter was lost.
TEST(ToolsWindowScreen, ALetterTypedRightAfterTheFirstTabOpensItsPanel) {
    XScreenHome screen;
    ASSERT_EQ(RunPlayerScript(screen, "quick.sh",
                              "sleep 1\n"
                              "xdotool mousemove 400 300; sleep 0.3\n"
                              "xdotool key --delay 0 Tab e; sleep 1.5\n"
                              "xdotool type --delay 30 \"print('typed ' .. 6 * 7)\"; xdotool key Return\n"
                              "i=0\n"
                              "while ! grep -q 'typed 42' \"$log\"; do\n"
                              "  i=$((i + 1)); [ $i -gt 100 ] && break; sleep 0.1\n"
                              "done\n"
                              "kill -TERM $pid; wait $pid\n"),
              0);
    const std::string log = screen.Log();
    EXPECT_NE(log.find("typed 42"), std::string::npos) << log;
}

// The pointer rests over the dialog from before the Tab that shows the
// window: the keys typed into the Lua Execute editor stay with it, and the
// demo's "m" key (which opens its menu) does not reach the game, where the
// window took the pointer for being over its statistics bar.
TEST(ToolsWindowScreen, KeysTypedWithThePointerAtRestStayWithTheEditor) {
    XScreenHome screen;
    const std::string shot = screen.home.OS("typed.ppm");
    ASSERT_EQ(TypeIntoLuaExecute(screen, "\"print('m' .. 'enu ' .. #'mm')\"", "menu 2",
                                 "sleep 1\n"
                                 "xwd -root -silent | xwdtopnm 2>/dev/null | pnmdepth 255 > \"$3\" 2>/dev/null\n",
                                 {shot}),
              0);
    EXPECT_NE(screen.Log().find("menu 2"), std::string::npos) << screen.Log();
    Screenshot typed;
    ASSERT_TRUE(typed.Read(ReadBytes(shot)));
    // The garden's lawn still shows beside the dialog: the menu scene would
    // have replaced it.
    const uint32_t lawn = 0x3C7832;
    for (auto [x, y] : {std::pair{82, 460}, {717, 460}}) EXPECT_PRED2(Near, typed.At(x, y), lawn);
}

// The intro movie presents its own pictures, without the tools window over
// them: Tab and the keys typed while it plays open no unseen editor and run
// nothing, and once the game has started Tab shows the window as usual.
TEST(ToolsWindowScreen, KeysTypedDuringTheIntroMovieReachNoUnseenWindow) {
    XScreenHome screen;
    const std::string script = screen.home.OS("intro.sh");
    WriteBytes(script, "log=\"$XDG_DATA_HOME/Quillmoran/Demo/messages.log\"\n"
                       "\"$1\" -w \"$2\" & pid=$!\n"
                       "i=0\n"
                       "while ! xdotool search --pid $pid >/dev/null 2>&1; do\n"
                       "  i=$((i + 1)); [ $i -gt 600 ] && break; sleep 0.05\n"
                       "done\n"
                       "xdotool mousemove 400 300 key --delay 0 Tab e\n"
                       "xdotool type --delay 5 \"print('in' .. 'movie')\"; xdotool key Return\n"
                       "i=0\n"
                       "while ! grep -q 'The game starts' \"$log\" 2>/dev/null; do\n"
                       "  i=$((i + 1)); [ $i -gt 600 ] && break; sleep 0.1\n"
                       "done\n"
                       "sleep 1; xdotool key Tab; sleep 1; xdotool type e; sleep 1\n"
                       "xdotool type --delay 30 \"print('after' .. 'wards')\"; xdotool key Return\n"
                       "i=0\n"
                       "while ! grep -q 'afterwards' \"$log\"; do\n"
                       "  i=$((i + 1)); [ $i -gt 300 ] && break; sleep 0.1\n"
                       "done\n"
                       "kill -TERM $pid; wait $pid\n");
    ASSERT_TRUE(RunOnXScreen(script));
    const std::string log = screen.Log();
    ASSERT_NE(log.find("The game starts"), std::string::npos) << log;
    EXPECT_EQ(log.find("inmovie"), std::string::npos) << log;
    EXPECT_NE(log.find("afterwards"), std::string::npos) << log;
}

// The rows of text (light pixels) in the screen rectangle: for each, the
// scanline it starts at and its height.
std::vector<std::pair<int, int>> TextRows(const Screenshot& shot, int left, int right, int top, int bottom) {
    std::vector<std::pair<int, int>> rows;
    bool inRow = false;
    for (int y = top; y < bottom; ++y) {
        bool text = false;
        for (int x = left; x < right && !text; ++x) {
            const uint32_t c = shot.At(x, y);
            text = int(c >> 16) + int((c >> 8) & 0xFF) + int(c & 0xFF) > 384;
        }
        if (text && !inRow) rows.push_back({y, 0});
        if (text) ++rows.back().second;
        inRow = text;
    }
    return rows;
}

// The Savegames panel (the last side button, under the wheel-scrolled side
// bar) lists a bookmark and a savegame whose paths differ only in their file
// names: each row shows the end of its path, so the two rows differ on the
// screen, where both showed the same cut-off start of the savegame folder.
TEST(ToolsWindowScreen, TheSavegamesPanelShowsTheFileNamesOfLongPaths) {
    XScreenHome screen;
    const std::string shot = screen.home.OS("panel.ppm");
    const std::string folder = screen.home.OS("Quillmoran/Demo/Savegames");
    ASSERT_EQ(RunPlayerScript(screen, "panel.sh",
                              "mkdir -p '" + folder + "'; : > '" + folder + "/bookmark01.dat'; : > '" + folder +
                                  "/savegame02.dat'\n"
                                  "sleep 1\n"
                                  "xdotool mousemove 400 300; sleep 0.3\n"
                                  "xdotool key Tab; sleep 1.5\n"
                                  "xdotool mousemove 250 350\n"
                                  "for k in 1 2 3 4 5 6 7 8; do xdotool click 5; sleep 0.1; done\n"
                                  "sleep 0.5; xdotool mousemove 230 402 click 1; sleep 1.5\n"
                                  "xwd -root -silent | xwdtopnm 2>/dev/null | pnmdepth 255 > \"$3\" 2>/dev/null\n"
                                  "kill -TERM $pid; wait $pid\n",
                              {shot}),
              0);
    Screenshot panel;
    ASSERT_TRUE(panel.Read(ReadBytes(shot))) << screen.Log();
    // The list stands right of the side bar, left of the buttons.
    const int left = 402, right = 540;
    const auto rows = TextRows(panel, left, right, 208, 320);
    ASSERT_GE(rows.size(), 3u) << "bookmark, savegame and <new>";
    int differing = 0;
    for (int dy = 0; dy < std::min(rows[0].second, rows[1].second); ++dy)
        for (int x = left; x < right; ++x)
            differing += !Near(panel.At(x, rows[0].first + dy), panel.At(x, rows[1].first + dy));
    EXPECT_GT(differing, 20);
}

}  // namespace
