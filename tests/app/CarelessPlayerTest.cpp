// What a careless player does on a real X screen (Xvfb, whose keys repeat
// while held): keys held down act on the press, not on every repeat; the
// wheel scrolls the dialog options to their end and no further; clicks
// while a line is spoken end the line instead of walking off; a window
// destroyed under the game by another program ends it as closing it does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ScreenshotSupport.h"
#include "base/FileTestSupport.h"

namespace {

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
    ASSERT_TRUE(RunOnXScreen(script, {windows}));
    const std::string log = screen.Log();
    EXPECT_EQ(Occurrences(log, "Saved the game into"), 1u) << log;
    // The full-screen window covers the whole 800x600 screen.
    EXPECT_NE(ReadBytes(windows).find("800x600+0+0"), std::string::npos) << ReadBytes(windows);
}

// Near-white pixels (the dialog options' text) in the demo's dialog area,
// (20, 272) to (600, 350) of the game in its window at (80, 120).
int OptionTextPixels(const Screenshot& shot) { return PixelsNear(shot, 0xF0F0E8, 100, 392, 680, 470); }

// Wren's four options show three at a time; the wheel turned down six times
// shows the last three, where the steps after the end used to scroll every
// line out of the area and left the panel empty.
TEST(PlayerKeys, TheWheelStopsAtTheEndOfTheDialogOptions) {
    XScreenHome screen;
    const std::string script = screen.home.OS("wheel.sh");
    WriteBytes(script, std::string(kStartPlayerAndWait) +
                           "shoot() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmdepth 255 > \"$1\" 2>/dev/null; }\n"
                           // Near-white pixels of the dialog area, as the test counts them.
                           "text() {\n"
                           "  pamcut -left 100 -top 392 -width 580 -height 78 \"$1\" 2>/dev/null | tail -c 135720 |\n"
                           "    od -An -tu1 -v | awk '{ for (i = 1; i <= NF; i++) v[n++] = $i }\n"
                           "      END { for (p = 0; p + 2 < n; p += 3) c += v[p] > 227 && v[p+1] > 227 && v[p+2] > "
                           "219; print c + 0 }'\n"
                           "}\n"
                           // A click on Wren (game 580, 290) until her options show; the
                           // mouse then rests in the area beside the lines.
                           "i=0\n"
                           "while :; do\n"
                           "  xdotool mousemove 660 410 click 1; sleep 1; xdotool mousemove 580 420; sleep 0.5\n"
                           "  shoot \"$3\"; [ \"$(text \"$3\")\" -gt 200 ] && break\n"
                           "  i=$((i + 1)); [ $i -gt 30 ] && break\n"
                           "done\n"
                           "for k in 1 2 3 4 5 6; do xdotool click 5; sleep 0.2; done\n"
                           "sleep 1\n"
                           "shoot \"$4\"\n"
                           "kill -TERM $pid; wait $pid\n");
    const std::string before = screen.home.OS("before.ppm"), after = screen.home.OS("after.ppm");
    ASSERT_TRUE(RunOnXScreen(script, {before, after}));
    Screenshot shown, scrolled;
    ASSERT_TRUE(shown.Read(ReadBytes(before)));
    ASSERT_TRUE(scrolled.Read(ReadBytes(after)));
    ASSERT_GT(OptionTextPixels(shown), 200) << "the dialog did not show";
    // Three lines stay in view: about as much text as before the wheel.
    EXPECT_GT(OptionTextPixels(scrolled), OptionTextPixels(shown) / 2);
}

// One line of the log's "seen" lines: what the text the game waits for
// shows ("-" for none), Quill's x and whether dialog options are shown.
struct TSeen {
    std::string text;
    int x = -1;
    bool options = false;
};

// The demo's lines, as its main loop prints each change of them.
std::vector<TSeen> SeenLines(const std::string& log) {
    std::vector<TSeen> seen;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(": seen ");
        const size_t x = line.rfind(" @");
        if (at == std::string::npos || x == std::string::npos || x < at + 7) continue;
        TSeen s;
        s.text = line.substr(at + 7, x - at - 7);
        s.x = std::atoi(line.c_str() + x + 2);
        s.options = line.find(" options", x) != std::string::npos;
        seen.push_back(s);
    }
    return seen;
}

size_t IndexOf(const std::vector<TSeen>& seen, const std::string& text, size_t from = 0) {
    for (size_t i = from; i < seen.size(); ++i)
        if (seen[i].text == text) return i;
    return seen.size();
}

// The demo at a tenth of its text speed (a line stays half a minute), its
// main loop printing each change of the line shown, of Quill's x and of the
// dialog options. A click on the lawn ends Quill's greeting, then his remark
// on the tree, without a step; then it walks him. In the conversation with
// Wren, a click on the lawn ends "Who are you?" within seconds and Wren's
// answer follows with Quill where he stood; the next click ends the answer
// and the options come back. Clicks used to walk Quill off while the lines
// ran their time.
TEST(PlayerClicks, AClickEndsTheSpokenLineAndQuillStays) {
    XScreenHome screen;
    ScopedTempDir games;
    std::filesystem::copy(std::string(QM_SOURCE_DIR) + "/games/demo", games.OS("demo"),
                          std::filesystem::copy_options::recursive);
    const std::string game = games.OS("demo/game.qzt");
    std::string project = ReadBytes(game);
    const auto replace = [&project](const std::string& from, const std::string& to) {
        const size_t at = project.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        project.replace(at, from.size(), to);
    };
    replace("ticks = ticks + 1",
            "ticks = ticks + 1; local t = game.CurrentText; "
            "local s = (tostring(t) == '---Empty---' and '-' or t.CurrentText) .. ' @' .. "
            "Characters['Quill'].Position.x .. (tostring(game.Dialog) == '---Empty---' and '' or ' options'); "
            "if s ~= seenLine then seenLine = s; print('seen ' .. s) end");
    replace("GameTextSpeed=\"-1\"", "GameTextSpeed=\"10\"");
    WriteBytes(game, project);

    const std::string script = screen.home.OS("lines.sh");
    // waitfor: until the log holds the line, 15 s at most. The lawn lies at
    // game (150, 330), Wren at (580, 290), the first option at (50, 281):
    // the game's window stands at (80, 120).
    const char* helpers = "waitfor() {\n"
                          "  i=0; while ! grep -q \"$1\" \"$log\"; do\n"
                          "    i=$((i + 1)); [ $i -gt 150 ] && return 1; sleep 0.1\n"
                          "  done\n"
                          "}\n"
                          "lawn() { xdotool mousemove 230 450 click 1; }\n";
    WriteBytes(script, std::string(kStartPlayerAndWait) + helpers +
                           "waitfor 'seen Welcome'\n"
                           "lawn; waitfor 'seen What a fine'\n"
                           "lawn; sleep 1\n"
                           "lawn; sleep 2\n"
                           "i=0\n"
                           "while ! grep -q ' options' \"$log\"; do\n"
                           "  xdotool mousemove 660 410 click 1; sleep 1.5\n"
                           "  i=$((i + 1)); [ $i -gt 20 ] && break\n"
                           "done\n"
                           "xdotool mousemove 130 401; sleep 0.5; xdotool click 1\n"
                           "waitfor 'seen Who are you'; sleep 1\n"
                           "lawn; waitfor 'seen I am Wren'; sleep 1\n"
                           "lawn; sleep 1.5\n"
                           "kill -TERM $pid; wait $pid\n");
    ASSERT_TRUE(RunOnXScreen(script, {}, game));
    const std::string log = screen.Log();
    const std::vector<TSeen> seen = SeenLines(log);

    // The greeting and the remark end by clicks, Quill standing; the third
    // click walks him.
    const size_t greeting = IndexOf(seen, "Welcome to the garden!");
    ASSERT_LT(greeting + 2, seen.size()) << log;
    EXPECT_EQ(seen[greeting + 1].text, "What a fine old tree!") << log;
    EXPECT_EQ(seen[greeting + 2].text, "-") << log;
    EXPECT_EQ(seen[greeting + 1].x, seen[greeting].x);
    EXPECT_EQ(seen[greeting + 2].x, seen[greeting].x);
    ASSERT_LT(greeting + 3, seen.size()) << log;
    EXPECT_NE(seen[greeting + 3].x, seen[greeting].x) << "the click after the lines walks Quill\n" << log;

    // The conversation: the line, the answer, the options again, Quill
    // where he stood.
    const size_t line = IndexOf(seen, "Who are you?");
    ASSERT_LT(line + 2, seen.size()) << log;
    EXPECT_EQ(seen[line + 1].text, "I am Wren. I look after this garden.") << log;
    EXPECT_EQ(seen[line + 2].text, "-") << log;
    EXPECT_TRUE(seen[line + 2].options) << log;
    EXPECT_EQ(seen[line + 1].x, seen[line].x) << log;
    EXPECT_EQ(seen[line + 2].x, seen[line].x) << log;
}

// Another program destroys the player's window (xdotool's windowclose, as a
// tool or a careless window manager may): the X errors that follow are logged
// and the game ends normally (exit code 0, settings written, no crash report).
// Shown, the first request that names the gone window ends the game, where
// the X library's own error handler ended the process with exit code 1.
// Hidden, the player waits for its next event and only a quit request ends
// it: SDL's wait never woke for that request (its wake-up message went to the
// gone window), so the watchdog ended the game, and the message's error could
// then end it with exit code 134.
TEST(PlayerWindowDestroyed, TheGameEndsAsWhenItsWindowIsClosed) {
    const struct {
        const char* name;
        const char* steps;
    } cases[] = {
        {"shown", "xdotool windowclose $w\n"},
        {"hidden", "xdotool windowunmap $w; sleep 0.5\nxdotool windowclose $w; sleep 0.5\nkill -TERM $pid\n"},
    };
    for (const auto& c : cases) {
        XScreenHome screen;
        const std::string script = screen.home.OS("destroy.sh");
        WriteBytes(script, std::string(kStartPlayerAndWait) + "sleep 1\nw=$(xdotool search --pid $pid | head -1)\n" +
                               c.steps +
                               // A player that does not end is killed a minute later.
                               "( sleep 60; kill -KILL $pid ) & guard=$!\n"
                               "wait $pid; echo $? > \"$3\"; kill $guard\n");
        const std::string status = screen.home.OS("status.txt");
        ASSERT_TRUE(RunOnXScreen(script, {status})) << c.name;
        const std::string log = screen.Log();
        EXPECT_EQ(ReadBytes(status), "0\n") << c.name << "\n" << log;
        // BadWindow or BadDrawable, whichever request first names the gone
        // window.
        if (std::string(c.name) == "shown") {
            EXPECT_NE(log.find("X error: Bad"), std::string::npos) << log;
        }
        EXPECT_NE(log.find("The game ends after"), std::string::npos) << c.name << "\n" << log;
        EXPECT_EQ(log.find("the watchdog ends it"), std::string::npos) << c.name << "\n" << log;
        EXPECT_NE(ReadBytes(screen.home.OS("Quillmoran/Demo/config.ini")).find("MusicVolume = "), std::string::npos)
            << c.name;
        EXPECT_EQ(access(screen.home.OS("Quillmoran/Demo/qmplayer.dmp").c_str(), F_OK), -1) << c.name << "\n" << log;
    }
}

}  // namespace
