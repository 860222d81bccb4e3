// The renderer in the window's fallback chain and the game control's drawing
// through it (frames, the loading screen, resizes, Alt+Return), on an
// offscreen OpenGL window; Alt+Return also on an X server without a window
// manager.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL.h>
#include <cstdio>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "PlayerTestSupport.h"
#include "base/FileTestSupport.h"
#include "base/XServerTestSupport.h"
#include "game/control/GameControl.h"
#include "game/control/GameWindow.h"
#include "graphicslib/SubSystemGL.h"
#include "render/Renderer.h"
#include "graphicslib/GraphicsSubSystem.h"

namespace {

// Opens a 64x48 window whose device the renderer sets up on.
void OpenWindow(TGameWindow& window, TRenderer& renderer, const wchar_t* title, int32_t renderWidth,
                int32_t renderHeight) {
    TGameWindowRequest request;
    request.title = title;
    request.width = 64;
    request.height = 48;
    request.initGraphics = [&](TGraphicsSubSystem*, int32_t width, int32_t height) {
        TPoint surface(width, height), render(renderWidth, renderHeight);
        TRect viewport;
        return renderer.InitGraphics(&surface, &render, &viewport);
    };
    ASSERT_TRUE(window.Create(EGraphicsDevice::kGL, request));
    KeepLoadedLibraries();
}

class FrameDrawing : public ::testing::Test {
protected:
    ScopedEnv driver{"SDL_VIDEODRIVER", "offscreen"};
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override {
        SetGraphicsDeviceFactory(EGraphicsDevice::kDX11, nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Opens a 64x48 window whose device the renderer sets up on.
    void Open(TGameWindow& window, TRenderer& renderer, int32_t renderWidth, int32_t renderHeight) {
        OpenWindow(window, renderer, L"test", renderWidth, renderHeight);
    }
    // A game control of 64x48 on the clock, drawing through the renderer.
    void Attach(TGameControl& control, TFakeClock& clock, TRenderer& renderer) {
        control.SetClock(&clock);
        control.SetGameResolution(64, 48);
        control.SetWindowSize(64, 48);
        control.SetRenderer(&renderer);
    }
};

// RGBA of the bound target at (x, y) from its top, for a target of height h.
std::vector<uint8_t> Pixel(int32_t x, int32_t y, int32_t h) {
    std::vector<uint8_t> p(4);
    // What the device holds, its put-off write included.
    if (TGraphicsSubSystem* device = GetGraphicsSubSystem()) device->RunDeferredWrite();
    glReadPixels(x, h - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}

}  // namespace

TEST_F(FrameDrawing, ADeviceTheRendererCannotSetUpOnCountsAsFailed) {
    // A Direct3D 11 stand-in that starts, but on which set-up fails.
    struct StartingDevice : TGraphicsSubSystemGL {
        bool Init(int32_t, int32_t) override { return true; }
    };
    SetGraphicsDeviceFactory(EGraphicsDevice::kDX11, [] { return new StartingDevice(); });
    std::vector<std::string> tried;
    LogCapture log;
    SetLogLevel(2);
    // The renderer goes before the window that holds its context.
    TGameWindow window;
    TRenderer renderer(false, 1, false, false, false, TPoint(64, 48));
    TGameWindowRequest request;
    request.width = 64;
    request.height = 48;
    request.initGraphics = [&](TGraphicsSubSystem* device, int32_t width, int32_t height) {
        const bool gl = dynamic_cast<StartingDevice*>(device) == nullptr;
        tried.push_back(gl ? "gl" : "dx11");
        if (!gl) return false;
        TPoint surface(width, height), render(32, 24);
        TRect viewport;
        return renderer.InitGraphics(&surface, &render, &viewport);
    };
    ASSERT_TRUE(window.Create(EGraphicsDevice::kDX11, request));
    KeepLoadedLibraries();
    EXPECT_EQ(tried, (std::vector<std::string>{"dx11", "gl"}));
    EXPECT_EQ(window.GetDevice(), EGraphicsDevice::kGL);
    EXPECT_TRUE(renderer.IsInitialised());
    EXPECT_EQ(renderer.GetDevice(), window.GetGraphics());
    EXPECT_NE(log.Text().find("DX11 failed to initialize, trying DX9"), std::string::npos);
}

// The game control's signals and window events reach the renderer once it
// is set.
TEST_F(FrameDrawing, LoadingScreenFrameResizeAndFullScreen) {
    TGameWindow window;
    TRenderer renderer(true, 1, false, false, false, TPoint(64, 48));
    Open(window, renderer, 64, 48);
    TFakeClock clock;
    TGameControl control;
    Attach(control, clock, renderer);
    TSignalSlot& slot = control;
    TSignalMessage result;

    // Half way, a frame after the load began (60 frames a second while the
    // game sets none): the default bar (8, 30, 48, 4) is half filled.
    TSignalMessage message;
    message.code = kSignalLoadingProgress;
    message.arg1 = 0;
    message.arg2 = 2;
    slot.OnSignal(message, result);
    clock.now += 16;
    message.arg1 = 1;
    slot.OnSignal(message, result);
    renderer.GetLayerTarget()->Bind();
    const std::vector<uint8_t> filled = Pixel(10, 31, 48);
    EXPECT_GT(filled[0], 200);  // 0xFA, 0xD2, 0x5A
    EXPECT_GT(filled[1], 180);
    EXPECT_LT(filled[2], 120);
    const std::vector<uint8_t> empty = Pixel(50, 31, 48);
    EXPECT_LT(empty[0], 10);
    const std::vector<uint8_t> frame = Pixel(6, 28, 48);  // the frame around the bar
    EXPECT_GT(frame[0], 200);

    // While a movie plays full screen the frame is not drawn.
    control.SetFullscreenMoviePlaying(true);
    message.code = kSignalDrawFrame;
    slot.OnSignal(message, result);
    renderer.GetLayerTarget()->Bind();
    EXPECT_GT(Pixel(10, 31, 48)[0], 200);
    control.SetFullscreenMoviePlaying(false);
    // A frame draws through the renderer: the layer is cleared and composed.
    slot.OnSignal(message, result);
    renderer.GetLayerTarget()->Bind();
    EXPECT_LT(Pixel(10, 31, 48)[0], 10);
    EXPECT_FALSE(renderer.composedThisFrame);

    // The letterbox follows the window; a minimised window changes nothing.
    auto resize = [&](int32_t width, int32_t height) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        event.window.data1 = width;
        event.window.data2 = height;
        control.HandleEvent(event);
    };
    resize(0, 0);
    EXPECT_EQ(renderer.GetViewport(), TRect(0, 0, 64, 48));
    resize(128, 48);
    EXPECT_EQ(control.GetViewport(), TRect(32, 0, 64, 48));
    EXPECT_EQ(renderer.GetViewport(), TRect(32, 0, 64, 48));
    EXPECT_EQ(window.GetGraphics()->surfaceWidth, 128);

    // Alt+Return goes to the window, not to the game's keys.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_RETURN;
    key.key.keysym.mod = KMOD_LALT;
    const bool before = renderer.IsFullscreen();
    control.HandleEvent(key);
    EXPECT_NE(renderer.IsFullscreen(), before);
    control.HandleEvent(key);
    EXPECT_EQ(renderer.IsFullscreen(), before);

    // Without the renderer the signals draw nothing.
    control.SetRenderer(nullptr);
    message.code = kSignalLoadingProgress;
    clock.now += 100;
    slot.OnSignal(message, result);
    renderer.GetLayerTarget()->Bind();
    EXPECT_LT(Pixel(10, 31, 48)[0], 10);
    control.SetClock(nullptr);
}

// The loader reports every table; the loading screen is painted at most
// once per frame interval, the first time one interval after the first
// report, so that a load quicker than a frame paints nothing.
TEST_F(FrameDrawing, LoadingScreenPaintsAtMostOncePerFrameInterval) {
    TGameWindow window;
    TRenderer renderer(true, 1, false, false, false, TPoint(64, 48));
    Open(window, renderer, 64, 48);
    TFakeClock clock;
    TGameControl control;
    Attach(control, clock, renderer);
    control.SetFrameRate(50);  // 20 ms a frame
    TSignalSlot& slot = control;
    // The default bar is (8, 30, 48, 4): x 30 is filled from 23/48 on.
    auto report = [&](int32_t done) {
        TSignalMessage message, result;
        message.code = kSignalLoadingProgress;
        message.arg1 = done;
        message.arg2 = 10;
        slot.OnSignal(message, result);
        renderer.GetLayerTarget()->Bind();
        return Pixel(30, 31, 48)[0] > 200;
    };

    // The first reports within a frame interval paint nothing.
    for (int32_t i = 1; i <= 9; ++i) EXPECT_FALSE(report(i)) << i;
    EXPECT_LT(Pixel(10, 31, 48)[0], 10);
    clock.now += 20;
    EXPECT_TRUE(report(9));  // an interval on: painted
    clock.now += 19;
    report(1);
    EXPECT_TRUE(report(2));  // within the interval: the bar stays at 9/10
    clock.now += 1;
    EXPECT_FALSE(report(2));  // the next interval: painted at 2/10
    EXPECT_GT(Pixel(10, 31, 48)[0], 200);
    control.SetClock(nullptr);
}

namespace {

// The geometry the X server gives the window titled "toggle", as xwininfo
// prints it ("800x600+0+0").
std::string WindowGeometry() {
    std::string out;
    if (FILE* pipe = popen("xwininfo -root -tree", "r")) {
        char line[512];
        while (fgets(line, sizeof line, pipe)) {
            std::string text = line;
            if (text.find("\"toggle\"") == std::string::npos) continue;
            const size_t close = text.rfind(')');
            char geometry[64] = {};
            if (close != std::string::npos && std::sscanf(text.c_str() + close + 1, " %63s", geometry) == 1)
                out = geometry;
        }
        pclose(pipe);
    }
    return out;
}

}  // namespace

// Alt+Return on an X server without a window manager: the window covers the
// screen from its corner, not from where the window stood, and goes back to
// its size in the middle.
TEST(FrameDrawingOnX, AltReturnCoversABareXScreenAndComesBack) {
    TXServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb (package xvfb) did not start";
    ScopedEnv x11{"SDL_VIDEODRIVER", "x11"};
    ScopedEnv onServer{"DISPLAY", server.Display().c_str()};
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        TGameWindow window;
        TRenderer renderer(false, 1, false, false, false, TPoint(64, 48));
        OpenWindow(window, renderer, L"toggle", 64, 48);
        if (HasFatalFailure()) return;
        TGameControl control;
        control.SetRenderer(&renderer);
        auto settle = [] {
            for (int i = 0; i < 20; ++i) {
                SDL_PumpEvents();
                SDL_Delay(5);
            }
        };
        settle();
        EXPECT_EQ(WindowGeometry(), "64x48+368+276");
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_RETURN;
        key.key.keysym.mod = KMOD_LALT;
        control.HandleEvent(key);
        settle();
        EXPECT_TRUE(renderer.IsFullscreen());
        EXPECT_EQ(WindowGeometry(), "800x600+0+0");
        control.HandleEvent(key);
        settle();
        EXPECT_FALSE(renderer.IsFullscreen());
        EXPECT_EQ(WindowGeometry(), "64x48+368+276");
        control.SetRenderer(nullptr);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
