// What a careless player does on a real X screen (Xvfb, whose keys repeat
// while held): keys held down act on the press, not on every repeat; the
// wheel scrolls the dialog options to their end and no further; a window
// destroyed under the game by another program ends it as closing it does.
#include <gtest/gtest.h>

#include <unistd.h>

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
    ASSERT_TRUE(RunOnXScreen(script, {windows}));
    const std::string log = screen.Log();
    EXPECT_EQ(CountOf(log, "Saved the game into"), 1u) << log;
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

// xdotool's windowclose destroys the window itself, as a tool or a careless
// window manager may: the X errors that follow are logged and the game ends
// normally (exit code 0, settings written), where the X library's own error
// handler ended the process with exit code 1 and a crash report.
TEST(PlayerWindowDestroyed, TheGameEndsAsWhenItsWindowIsClosed) {
    XScreenHome screen;
    const std::string script = screen.home.OS("destroy.sh");
    WriteBytes(script, std::string(kStartPlayerAndWait) + "sleep 1\n"
                                                          "xdotool windowclose $(xdotool search --pid $pid | head -1)\n"
                                                          // A player that does not end is killed a minute later.
                                                          "( sleep 60; kill -KILL $pid ) & guard=$!\n"
                                                          "wait $pid; echo $? > \"$3\"; kill $guard\n");
    const std::string status = screen.home.OS("status.txt");
    ASSERT_TRUE(RunOnXScreen(script, {status}));
    const std::string log = screen.Log();
    EXPECT_EQ(ReadBytes(status), "0\n") << log;
    EXPECT_NE(log.find("X error: BadWindow"), std::string::npos) << log;
    EXPECT_NE(log.find("The game ends after"), std::string::npos) << log;
    EXPECT_NE(ReadBytes(screen.home.OS("Quillmoran/Demo/config.ini")).find("MusicVolume = "), std::string::npos);
    EXPECT_EQ(access(screen.home.OS("Quillmoran/Demo/qmplayer.dmp").c_str(), F_OK), -1) << log;
}

}  // namespace
