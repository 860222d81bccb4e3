// The window, cursor and screenshot commands on an X server of the test's
// own, judged by xdotool, xwininfo, pngcheck and pngtopam.
#include <GL/glew.h>
#include <SDL.h>

#include <cstdio>
#include <sstream>

#include "CommandTestSupport.h"
#include "base/FileTestSupport.h"
#include "base/XServerTestSupport.h"
#include "game/control/GameWindow.h"
#include "render/Renderer.h"

namespace testlua {
namespace {

// Collects standard output only. The exit status is dropped and a failed popen gives an empty
// string, so callers must recognise failure from the text itself.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// "W H X Y" of the window named exactly title, from xdotool.
std::string Geometry(const std::string& title) {
    // The anchors make the search match the whole title, so a window still carrying another name
    // is not picked up. If none matches, the four values stay empty and the result is just three
    // spaces, which no expectation equals.
    std::istringstream in(Output("xdotool search --name '^" + title + "$' getwindowgeometry --shell 2>/dev/null"));
    std::string line, w, h, x, y;
    while (std::getline(in, line)) {
        // rfind with position 0 can match only at the start of the line, so it works as a prefix
        // test.
        if (line.rfind("WIDTH=", 0) == 0) w = line.substr(6);
        if (line.rfind("HEIGHT=", 0) == 0) h = line.substr(7);
        if (line.rfind("X=", 0) == 0) x = line.substr(2);
        if (line.rfind("Y=", 0) == 0) y = line.substr(2);
    }
    return w + " " + h + " " + x + " " + y;
}

// Gives the X server and SDL at least 20 * 5 = 100 ms to carry out a request before an outside
// tool looks at the result. Pumping gathers events into SDL's queue without removing them, which
// the cursor test relies on when it reads the motion events afterwards.
void Settle() {
    for (int i = 0; i < 20; ++i) {
        SDL_PumpEvents();
        SDL_Delay(5);
    }
}

// A 200x100 window whose 100x100 game is letterboxed into x 50 to 150.
class WindowCommands : public TCommandsTest {
protected:
    // The environment members below are constructed before this runs, so SDL's video start already
    // sees the x11 driver and the test's own display.
    void SetUp() override {
        if (server.Display().empty()) GTEST_SKIP() << "Xvfb did not start";
        TCommandsTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        TGameWindowRequest request;
        request.title = L"scripted";
        request.width = 200;
        request.height = 100;
        // The surface takes the size handed in, while the picture stays 100x100. On a 200x100
        // surface the scale is 1 and the spare 100 columns split into two bars of 50.
        request.initGraphics = [&](TGraphicsSubSystem*, int32_t width, int32_t height) {
            TPoint surface(width, height), render(100, 100);
            TRect viewport;
            return renderer.InitGraphics(&surface, &render, &viewport);
        };
        ASSERT_TRUE(window.Create(EGraphicsDevice::kGL, request));
        SetRenderer(&renderer);
        // These sizes have to match the window request and the render size above, as the offsets
        // expected by the cursor test rest on them.
        fGame->GetGameObject().SetPoint(NameId::GameWindowResolution, TPoint(100, 100));
        control->SetGameResolution(100, 100);
        control->SetWindowSize(200, 100);
        Settle();
    }
    void TearDown() override {
        // The same condition as the skip in SetUp: without a display nothing was set up and
        // nothing may be taken down.
        if (server.Display().empty()) return;
        // The registered pointer is withdrawn while the renderer still exists, then the window
        // goes before the video system it was created in.
        SetRenderer(nullptr);
        window.Destroy();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        TCommandsTest::TearDown();
    }
    // Member order matters: display reads the server's name, so server comes first. Destruction
    // runs backwards, so window and renderer go first and the server last.
    TXServer server;
    ScopedEnv x11{"SDL_VIDEODRIVER", "x11"};
    ScopedEnv display{"DISPLAY", server.Display().empty() ? nullptr : server.Display().c_str()};
    TRenderer renderer{false, 1, false, false, false, TPoint(200, 100)};
    TGameWindow window;
};

TEST_F(WindowCommands, TitleAndSizeReachTheXServer) {
    Run("setWindowTitle('renamed')");
    Settle();
    // Width, height, x, y. The window is centred on the 800x600 display: (800 - 200) / 2 = 300 and
    // (600 - 100) / 2 = 250.
    EXPECT_EQ(Geometry("renamed"), "200 100 300 250");
    Run("setWindowTitle('')");
    Settle();
    // An empty title is ignored; the window is still found under its previous name.
    EXPECT_EQ(Geometry("renamed"), "200 100 300 250");
    Run("setWindowSize({x=320, y=200})");
    Settle();
    // Resizing centres the window again: (800 - 320) / 2 = 240 and (600 - 200) / 2 = 200.
    EXPECT_EQ(Geometry("renamed"), "320 200 240 200");
    // No larger than the 800x600 display, and never empty.
    Run("setWindowSize({x=30000, y=30000})");
    Settle();
    EXPECT_EQ(Geometry("renamed").substr(0, 7), "800 600");
    Run("setWindowSize({x=0, y=-5})");
    Settle();
    // Both 0 and -5 are raised to 1. Only the size is compared, not the position.
    EXPECT_EQ(Geometry("renamed").substr(0, 4), "1 1 ");
    Run("setWindowSize({x=320, y=200})");
    Settle();
    EXPECT_EQ(Geometry("renamed"), "320 200 240 200");
    EXPECT_EQ(Eval("getWindowMode()"), "false");
    Run("toggleWindowMode()");
    Settle();
    // True stands for fullscreen, where the window covers the display from its origin.
    EXPECT_EQ(Eval("getWindowMode()"), "true");
    EXPECT_EQ(Geometry("renamed"), "800 600 0 0");
    // The windowed size does not change while fullscreen.
    Run("setWindowSize({x=100, y=100})");
    Run("toggleWindowMode()");
    Settle();
    EXPECT_EQ(Eval("getWindowMode()"), "false");
    EXPECT_EQ(Geometry("renamed"), "320 200 240 200");
}

TEST_F(WindowCommands, CursorMapsThroughTheLetterbox) {
    Run("setWindowTitle('cursor')");
    Settle();
    const std::string geometry = Geometry("cursor");
    int w = 0, h = 0, x = 0, y = 0;
    ASSERT_EQ(std::sscanf(geometry.c_str(), "%d %d %d %d", &w, &h, &x, &y), 4) << geometry;
    // Game points and the window points they should land on. Only the left bar is added, as the
    // scale is 1: (99, 33) becomes (99 + 50, 33) = (149, 33).
    for (auto [game, window] : {std::pair{TPoint(0, 0), TPoint(50, 0)}, std::pair{TPoint(50, 50), TPoint(100, 50)},
                                std::pair{TPoint(99, 33), TPoint(149, 33)}}) {
        SDL_FlushEvent(SDL_MOUSEMOTION);
        Run("setCursorPos({x=" + std::to_string(game.x) + ", y=" + std::to_string(game.y) + "})");
        Settle();
        std::ostringstream expected;
        // xdotool reports positions on the screen, so the window's own origin is added.
        expected << "X=" << x + window.x << "\nY=" << y + window.y << "\n";
        const std::string location = Output("xdotool getmouselocation --shell");
        // The lines from SCREEN on are cut off, leaving just the two coordinates.
        EXPECT_EQ(location.substr(0, location.find("SCREEN")), expected.str()) << game.x << "," << game.y;
    }
    // The pushed move reaches getCursorPos once the engine handled it.
    SDL_FlushEvent(SDL_MOUSEMOTION);
    Run("setCursorPos({x=40, y=60})");
    SDL_Event event;
    bool found = false;
    // Takes only motion events from the queue and leaves other kinds there. The one looked for is
    // at 40 + 50 = 90 in window coordinates.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION) == 1) {
        if (event.motion.x == 90 && event.motion.y == 60) found = true;
        control->HandleEvent(event);
    }
    EXPECT_TRUE(found);
    // Runs after the events have been handed over and before the script asks; the answer is back
    // in game coordinates, 90 - 50 = 40.
    control->MouseMoveHandler();
    EXPECT_EQ(Eval("getCursorPos().x .. ',' .. getCursorPos().y"), "40,60");
}

TEST_F(WindowCommands, BrightnessIsCheckedAndKept) {
    EXPECT_NE(ErrorOf("setWindowBrightness(201)"), "");
    EXPECT_TRUE(fLog.Contains("Window brightness is out of range."));
    EXPECT_NE(ErrorOf("setWindowBrightness(-1)"), "");
    // Neither refused value has touched the stored brightness.
    EXPECT_EQ(Eval("getWindowBrightness()"), "100");
    // The current value again succeeds without asking the display.
    EXPECT_EQ(ErrorOf("setWindowBrightness(100)"), "");
    // Xvfb may not offer a gamma ramp: then the call fails with SDL's reason.
    const std::string error = ErrorOf("setWindowBrightness(50)");
    // Either outcome passes, but a success must be readable afterwards and a failure must be
    // logged.
    if (error.empty())
        EXPECT_EQ(Eval("getWindowBrightness()"), "50");
    else
        EXPECT_TRUE(fLog.Contains("Unable to set brightness: ")) << error;
}

TEST_F(WindowCommands, ScreenshotIsAPngOfTheFrame) {
    // Left half red, right half blue over the whole window.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 200, 100);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // glClear ignores the viewport but obeys the scissor box, so the box is what confines the blue
    // to columns 100 to 199.
    glEnable(GL_SCISSOR_TEST);
    glScissor(100, 0, 100, 100);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // Waits until the clears have been carried out before the screenshot is taken.
    glFinish();
    ScopedTempDir dir;
    // The extension in capitals is deliberate input: the check for .png must accept it.
    const std::string path = dir.OS("shot.PNG");
    Run("createScreenshot('" + path + "')");
    ASSERT_TRUE(OSExists(path));
    // Since the exit status is not available from Output, the shell prints the word only if
    // pngcheck succeeds.
    EXPECT_NE(Output("pngcheck -q '" + path + "' && echo valid").find("valid"), std::string::npos);
    // The game's view (x 50 to 150) as plain text pixels, rows from the top.
    std::istringstream pam(Output("pngtopam -plain '" + path + "'"));
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    pam >> magic >> w >> h >> maxval;
    ASSERT_EQ(magic, "P3");
    // 100 and not 200: the bars at the sides are left out of the picture.
    ASSERT_EQ(w, 100);
    ASSERT_EQ(h, 100);
    std::vector<int> pixels(size_t(w) * h * 3);
    for (int& v : pixels) pam >> v;
    auto at = [&](int x, int y) {
        // Rows follow each other with three numbers per pixel, so (50, 99) starts at (99 * 100 +
        // 50) * 3 = 29850.
        const size_t i = (size_t(y) * w + x) * 3;
        return std::to_string(pixels[i]) + "," + std::to_string(pixels[i + 1]) + "," + std::to_string(pixels[i + 2]);
    };
    for (int y : {0, 50, 99}) {
        EXPECT_EQ(at(0, y), "255,0,0");
        // Column 49 of the picture is column 99 of the window, the last red one; column 50 is the
        // first blue one.
        EXPECT_EQ(at(49, y), "255,0,0");
        EXPECT_EQ(at(50, y), "0,0,255");
        EXPECT_EQ(at(99, y), "0,0,255");
    }

    EXPECT_NE(ErrorOf("createScreenshot('" + dir.OS("shot.jpg") + "')"), "");
    EXPECT_TRUE(fLog.Contains("Screenshot can only be saved to a file with .png file extension."));
    // Giving the flag at all together with a path is refused, even with the value false, and no
    // file is written.
    EXPECT_NE(ErrorOf("createScreenshot('" + dir.OS("b.png") + "', {flags=1, clear=false})"), "");
    EXPECT_TRUE(fLog.Contains("When the flag 'clear' is specified the 'saveTo' Parameter is not allowed."));
    EXPECT_FALSE(OSExists(dir.OS("b.png")));
    // Kept for the savegames, then dropped.
    Run("createScreenshot()");
    EXPECT_TRUE(renderer.GetCapturePicture()->HasPixels());
    Run("createScreenshot({flags=1, clear=true})");
    EXPECT_FALSE(renderer.GetCapturePicture()->HasPixels());
}

}  // namespace
}  // namespace testlua
