// The device choice and the window's fallback chain.
#include <gtest/gtest.h>

#include <SDL.h>

#include "PlayerTestSupport.h"
#include "base/EngineGlobals.h"
#include "base/FileTestSupport.h"
#include "game/control/GameWindow.h"
#include "graphicslib/GraphicsSubSystem.h"

// Texture compression forces OpenGL even over a named device. Otherwise a named device is taken as
// it is, and only the default asks the probe: Direct3D 11 if it loads, else OpenGL.
TEST(GameWindow, DeviceChoice) {
    struct Case {
        bool compression;
        EGraphicsDevice named;
        bool d3d11Loads;
        EGraphicsDevice expected;
    };
    const Case cases[] = {
        {false, EGraphicsDevice::kDefault, false, EGraphicsDevice::kGL},
        {false, EGraphicsDevice::kDefault, true, EGraphicsDevice::kDX11},
        {false, EGraphicsDevice::kDX9, true, EGraphicsDevice::kDX9},
        {false, EGraphicsDevice::kGL, true, EGraphicsDevice::kGL},
        {true, EGraphicsDevice::kDX11, true, EGraphicsDevice::kGL},
        {true, EGraphicsDevice::kDefault, true, EGraphicsDevice::kGL},
    };
    for (const Case& c : cases) {
        // The probe refers to the loop's current case, so it is replaced on each pass and removed
        // after the loop.
        SetDirect3D11Probe([&] { return c.d3d11Loads; });
        EXPECT_EQ(ChooseGraphicsDevice(c.compression, c.named), c.expected)
            << c.compression << " " << int(c.named) << " " << c.d3d11Loads;
    }
    // On Linux the real probe never finds Direct3D 11.
    SetDirect3D11Probe(nullptr);
    EXPECT_EQ(ChooseGraphicsDevice(false, EGraphicsDevice::kDefault), EGraphicsDevice::kGL);
}

// Runs SDL's video on the offscreen driver. The variable is set by a member, so it is in place
// before SetUp starts the video subsystem.
class GameWindowOffscreen : public ::testing::Test {
protected:
    ScopedEnv driver{"SDL_VIDEODRIVER", "offscreen"};
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override {
        // The factories outlive a test, and the one set for Direct3D 11 below refers to a local
        // counter, so it must not stay registered.
        SetGraphicsDeviceFactory(EGraphicsDevice::kDX11, nullptr);
        SetGraphicsDeviceFactory(EGraphicsDevice::kDX9, nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// Each case enters the chain at a different device and must end on OpenGL, logging one line for
// each device that failed on the way. Starting at DX9 logs only the DX9 line.
TEST_F(GameWindowOffscreen, FallsBackFromDirect3DToOpenGL) {
    struct Case {
        const char* name;
        EGraphicsDevice first;
        bool dx11Line;
        bool dx9Line;
    };
    const Case cases[] = {
        {"dx11", EGraphicsDevice::kDX11, true, true},
        {"dx9", EGraphicsDevice::kDX9, false, true},
        {"gl", EGraphicsDevice::kGL, false, false},
    };
    // A Direct3D 11 back end that exists but cannot start.
    int dx11Made = 0;
    SetGraphicsDeviceFactory(EGraphicsDevice::kDX11, [&]() -> TGraphicsSubSystem* {
        ++dx11Made;
        return nullptr;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        SetLogLevel(2);
        TGameWindow window;
        TGameWindowRequest request;
        request.title = L"test";
        request.width = 64;
        request.height = 48;
        ASSERT_TRUE(window.Create(c.first, request));
        KeepLoadedLibraries();
        EXPECT_EQ(window.GetDevice(), EGraphicsDevice::kGL);
        // While the window is open, the engine's globals must name the same window and graphics
        // object; after Destroy both must be null.
        EXPECT_EQ(MainWindow, window.GetWindow());
        EXPECT_EQ(GetGraphicsSubSystem(), window.GetGraphics());
        EXPECT_TRUE(SDL_GetWindowFlags(window.GetWindow()) & SDL_WINDOW_OPENGL);
        window.PresentEmptyFrame();
        EXPECT_EQ(log.Contains("DX11 failed to initialize, trying DX9"), c.dx11Line);
        EXPECT_EQ(log.Contains("DX9 failed to initialize, trying GL"), c.dx9Line);
        window.Destroy();
        EXPECT_EQ(MainWindow, nullptr);
        EXPECT_EQ(GetGraphicsSubSystem(), nullptr);
        SetLogLevel(3);
    }
    // Only the first of the three cases starts at Direct3D 11, and the factory is tried once
    // there, without a retry.
    EXPECT_EQ(dx11Made, 1);
}

// Starts at the head of the chain with the last device failing too, so Create must return false
// and leave no window behind.
TEST_F(GameWindowOffscreen, NoDeviceAtAllFails) {
    SetGraphicsDeviceFactory(EGraphicsDevice::kGL, [] {
        // The OpenGL context exists here; Mesa's libraries must stay for the
        // leak checker.
        KeepLoadedLibraries();
        return static_cast<TGraphicsSubSystem*>(nullptr);
    });
    LogCapture log;
    TGameWindow window;
    EXPECT_FALSE(window.Create(EGraphicsDevice::kDX11, TGameWindowRequest()));
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(MainWindow, nullptr);
    EXPECT_TRUE(log.Contains("no graphics device could be initialized"));
    // TearDown resets only the two Direct3D factories, so the OpenGL one is put back here.
    SetGraphicsDeviceFactory(EGraphicsDevice::kGL, nullptr);
}
