#pragma once
// The player's window and renderer on the headless OpenGL context: SDL's
// offscreen driver, a window made through the game window's device chain
// (OpenGL first), and the renderer set up on each device by the request's
// initGraphics, as the player sets up its own.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdint>

#include "PlayerTestSupport.h"
#include "base/FileTestSupport.h"
#include "game/control/GameWindow.h"
#include "render/Renderer.h"

// SDL's video on the offscreen driver for the length of each test.
class HeadlessVideoTest : public ::testing::Test {
protected:
    ScopedEnv driver{"SDL_VIDEODRIVER", "offscreen"};
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

// A renderer that draws render-size game pixels into a window of its own
// (of the render size unless told). The renderer goes before the window,
// while the context its textures live in is still there.
struct HeadlessWindow {
    explicit HeadlessWindow(TPoint render, TPoint windowSize = TPoint(0, 0), bool nearestFiltering = false,
                            int32_t preloaderThreads = 0)
        : renderer(nearestFiltering, preloaderThreads, false, false, false, windowSize.x > 0 ? windowSize : render),
          renderSize(render),
          size(windowSize.x > 0 ? windowSize : render) {}

    // Makes the window through the device chain, OpenGL first.
    ::testing::AssertionResult Open(const wchar_t* title = L"test") {
        TGameWindowRequest request;
        request.title = title;
        request.width = size.x;
        request.height = size.y;
        request.initGraphics = [this](TGraphicsSubSystem*, int32_t width, int32_t height) {
            TPoint surface(width, height), render = renderSize;
            TRect viewport;
            return renderer.InitGraphics(&surface, &render, &viewport);
        };
        if (!window.Create(EGraphicsDevice::kGL, request))
            return ::testing::AssertionFailure() << "no OpenGL window: " << SDL_GetError();
        KeepLoadedLibraries();
        return ::testing::AssertionSuccess();
    }

    TGameWindow window;
    TRenderer renderer;
    TPoint renderSize;
    TPoint size;
};
