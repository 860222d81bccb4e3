// The Direct3D back ends in the game window's device choice, on the
// in-memory devices: the fallback chain with its log lines, and frames of
// the demo game drawn without a failed device call. Nothing rasterises on
// these devices, so the frames' pixels are not checked here.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "GameHarness.h"
#include "PlayerTestSupport.h"
#include "DemoGame.h"
#include "base/FileTestSupport.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/control/GameWindow.h"
#include "game/control/ProjectGameLoader.h"
#include "game/control/SceneControl.h"
#include "game/scene/Character.h"
#include "game/scene/CharacterSetup.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/SceneTestSupport.h"
#include "game/texts/TextLanguages.h"
#include "graphicslib/SubSystemDX11.h"
#include "graphicslib/SubSystemDX9.h"
#include "platform/d3d/D3DStandIn.h"
#include "render/Renderer.h"

namespace {

class Direct3DWindow : public ::testing::Test {
protected:
    // As a member it is built before SetUp runs, so the variable is already set when
    // SDL_InitSubSystem picks its video driver.
    ScopedEnv driver{"SDL_VIDEODRIVER", "offscreen"};
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SetGraphicsDeviceFactory(EGraphicsDevice::kDX11, [] { return new TGraphicsSubSystemDX11(); });
        SetGraphicsDeviceFactory(EGraphicsDevice::kDX9, [] { return new TGraphicsSubSystemDX9(); });
    }
    void TearDown() override {
        RemoveD3DStandIns();
        SetGraphicsDeviceFactory(EGraphicsDevice::kDX11, nullptr);
        SetGraphicsDeviceFactory(EGraphicsDevice::kDX9, nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

}  // namespace

TEST_F(Direct3DWindow, FallsBackFromDirect3D11To9ToOpenGLWithTheirReasons) {
    // One row per outcome of asking for DX11. With installed false, dx11Result and dx9Library are
    // never read. The lines must appear in the log in the order given; text may stand between
    // them.
    struct Case {
        const char* name;
        bool installed;
        HRESULT dx11Result;
        bool dx9Library;
        EGraphicsDevice expected;
        std::vector<std::string> lines;
    } cases[] = {
        {"nothing installed (Linux)",
         false,
         S_OK,
         true,
         EGraphicsDevice::kGL,
         {"No D3D11 module found - aborting!", "DX11 failed to initialize, trying DX9",
          "No D3D9 module found - aborting!", "DX9 failed to initialize, trying GL"}},
        {"feature level 9 hardware",
         true,
         DXGI_ERROR_UNSUPPORTED,
         true,
         EGraphicsDevice::kDX9,
         {"D3D_FEATURE_LEVEL_10_0 needs to be supported for DX11. HRESULT: 887a0004",
          "DX11 failed to initialize, trying DX9"}},
        {"neither Direct3D",
         true,
         DXGI_ERROR_UNSUPPORTED,
         false,
         EGraphicsDevice::kGL,
         {"DX11 failed to initialize, trying DX9", "No D3D9 module found - aborting!",
          "DX9 failed to initialize, trying GL"}},
        {"Direct3D 11", true, S_OK, true, EGraphicsDevice::kDX11, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveD3DStandIns();
        if (c.installed) {
            TD3DStandInConfig config;
            config.createDevice11Result = c.dx11Result;
            config.d3d9Library = c.dx9Library;
            InstallD3DStandIns(config);
        }
        // Made anew for each row and before Create, so that the search below sees the messages of
        // this window's device choice.
        LogCapture log;
        TGameWindow window;
        TGameWindowRequest request;
        request.title = L"test";
        request.width = 64;
        request.height = 48;
        // Every row asks for DX11; a different expected device is reached by fallback alone, and
        // Create still has to succeed.
        ASSERT_TRUE(window.Create(EGraphicsDevice::kDX11, request));
        KeepLoadedLibraries();
        EXPECT_EQ(window.GetDevice(), c.expected);
        // Each reason comes before the fallback it causes.
        size_t at = 0;
        const std::string text = log.Text();
        for (const std::string& line : c.lines) {
            // Searching from the end of the last match enforces the order. In the feature level 9
            // row, "DX11 failed to initialize" logged ahead of the HRESULT line would not be
            // found. A missing line leaves the position as it was, so the remaining lines are
            // still checked.
            const size_t found = text.find(line, at);
            EXPECT_NE(found, std::string::npos) << line << "\n" << text;
            if (found != std::string::npos) at = found + line.size();
        }
        // The DX11 row has no lines, so the loop above checks nothing for it; this makes sure that
        // no fallback was logged.
        if (c.expected == EGraphicsDevice::kDX11) {
            EXPECT_FALSE(log.Contains("failed to initialize"));
        }
        window.PresentEmptyFrame();
        window.Destroy();
    }
}

namespace {

constexpr int32_t kWidth = 640, kHeight = 360;

// The parameter is the back end to ask for. The fixture holds no state, so the test body does its
// own setup and cleanup.
class DemoOnDirect3D : public ::testing::TestWithParam<EGraphicsDevice> {};

}  // namespace

TEST_P(DemoOnDirect3D, TheRendererRunsFramesWithoutAFailedDeviceCall) {
    ScopedEnv driver{"SDL_VIDEODRIVER", "offscreen"};
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SetGraphicsDeviceFactory(EGraphicsDevice::kDX11, [] { return new TGraphicsSubSystemDX11(); });
    SetGraphicsDeviceFactory(EGraphicsDevice::kDX9, [] { return new TGraphicsSubSystemDX9(); });
    InstallD3DStandIns();
    char previous[4096];
    // The working directory belongs to the whole process, so the old one is kept and restored at
    // the end.
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(QM_SOURCE_DIR "/games/demo"), 0);
    {
        scenetest::TEntityScope scope;
        TGameHarness h;
        TGameWindow window;
        auto renderer = std::make_unique<TRenderer>(false, 0, false, false, false, TPoint(kWidth, kHeight));
        TGameWindowRequest request;
        request.title = L"demo";
        request.width = kWidth;
        request.height = kHeight;
        // Runs from within Create, so the renderer has to exist before the window is created. The
        // surface takes the size the window reports, while the render size stays 640 x 360; the
        // resulting viewport isn't needed here.
        request.initGraphics = [&](TGraphicsSubSystem*, int32_t width, int32_t height) {
            TPoint surface(width, height), render(kWidth, kHeight);
            TRect viewport;
            return renderer->InitGraphics(&surface, &render, &viewport);
        };
        LogCapture log;
        ASSERT_TRUE(window.Create(GetParam(), request));
        // Fatal on purpose: after a fallback, the static_casts to the concrete device further down
        // would be invalid.
        ASSERT_EQ(window.GetDevice(), GetParam());
        // The global renderer and the game's are both set to the same object as raw pointers; the
        // unique_ptr keeps ownership, so both are cleared before it is reset.
        SetRenderer(renderer.get());
        h.game.SetGameResolution(kWidth, kHeight);
        h.game.SetWindowSize(kWidth, kHeight);
        h.game.SetRenderer(renderer.get());
        FillDemoGame(*h.game.GetGame());
        TQulObjRef root = h.game.GetGame()->GetGameObject();
        h.game.InitCharacters();
        TGameStartPoint start;
        start.scene = root.GetLink(NameId::GameFirstScene);
        start.character = root.GetLink(NameId::GameFirstCharacter);
        EnterStartScene(h.game, start);
        ASSERT_NE(h.game.GetActiveCharacter(), nullptr);

        // Quill walks while the frames are drawn.
        h.PushMotion(500, 300);
        h.PushButton(true, SDL_BUTTON_LEFT);
        h.PushButton(false, SDL_BUTTON_LEFT);
        EXPECT_NO_THROW(h.RunFrames(10, 16));

        // The streamed message is evaluated on failure only, so front() is never called on an
        // empty list.
        EXPECT_TRUE(D3DMessageBoxes().empty()) << D3DMessageBoxes().front().text;
        EXPECT_FALSE(log.Contains("Shader Binary")) << log.Text();
        if (GetParam() == EGraphicsDevice::kDX11) {
            auto* device = static_cast<TGraphicsSubSystemDX11*>(window.GetGraphics());
            // One present per frame: the 10 frames run above must give exactly 10, with none added
            // by creating the window.
            EXPECT_EQ(device->swapChain->presents, 10u);
            // Without a draw the loop below would pass having checked nothing.
            ASSERT_FALSE(device->context->draws.empty());
            for (const TD3D11DrawRecord& draw : device->context->draws) {
                EXPECT_NE(draw.vertexShader, nullptr);
                EXPECT_NE(draw.inputLayout, nullptr);
                EXPECT_NE(draw.vertexBuffer, nullptr);
            }
        } else {
            auto* device = static_cast<TGraphicsSubSystemDX9*>(window.GetGraphics());
            EXPECT_EQ(device->device->presents, 10u);
            ASSERT_FALSE(device->device->draws.empty());
            for (const TD3D9DrawRecord& draw : device->device->draws) {
                EXPECT_NE(draw.vertexShader, nullptr);
                // Direct3D 9 describes its vertices by a declaration, where the Direct3D 11 branch
                // checks an input layout.
                EXPECT_NE(draw.declaration, nullptr);
            }
        }

        h.game.Hooks() = TGameHooks();
        h.game.SetRenderer(nullptr);
        ResetTextLanguages();
        // Scenes and animations go while the global renderer is still set, and the renderer is
        // freed while the window still has its device. The window therefore comes last.
        h.game.SceneControl().DeleteScenes();
        DeleteAllAnimations();
        SetRenderer(nullptr);
        renderer.reset();
        window.Destroy();
    }
    // Not fatal, so the cleanup after it runs even if the directory can't be restored.
    EXPECT_EQ(chdir(previous), 0);
    RemoveD3DStandIns();
    SetGraphicsDeviceFactory(EGraphicsDevice::kDX11, nullptr);
    SetGraphicsDeviceFactory(EGraphicsDevice::kDX9, nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The lambda ends the test names in /dx11 and /dx9 instead of an index.
INSTANTIATE_TEST_SUITE_P(Devices, DemoOnDirect3D, ::testing::Values(EGraphicsDevice::kDX11, EGraphicsDevice::kDX9),
                         [](const auto& info) { return info.param == EGraphicsDevice::kDX11 ? "dx11" : "dx9"; });

// "-dev dx11" and "-dev dx9" on the command line bring the player up on the
// stand-ins once they are installed; without them it ends on OpenGL.
TEST_F(PlayerTest, TheDeviceOptionRunsFramesOnTheStandIns) {
    ScopedEnv offscreen("SDL_VIDEODRIVER", "offscreen");
    WriteGame("game.qzt");
    loader.identity.width = 320;
    loader.identity.height = 200;
    SetGraphicsDeviceFactory(EGraphicsDevice::kDX11, [] { return new TGraphicsSubSystemDX11(); });
    SetGraphicsDeviceFactory(EGraphicsDevice::kDX9, [] { return new TGraphicsSubSystemDX9(); });
    const struct {
        const char* option;
        const char* line;
    } cases[] = {{"dx11", "Graphics device: dx11"}, {"dx9", "Graphics device: dx9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        InstallD3DStandIns();
        // Copied out in the frame callback while the player runs, so the check after Run needs no
        // device. It starts at 0 for each option.
        uint32_t presents = 0;
        EXPECT_EQ(Run({"-w", "-dev", c.option}, 4,
                      [&](uint32_t n) {
                          TGraphicsSubSystem* device = lastPlayer->GetWindow().GetGraphics();
                          // The player may have ended on another device, so the type is tested
                          // here: on OpenGL both casts give null, presents stays 0 and the check
                          // after the run fails.
                          if (auto* dx11 = dynamic_cast<TGraphicsSubSystemDX11*>(device))
                              presents = dx11->swapChain->presents;
                          if (auto* dx9 = dynamic_cast<TGraphicsSubSystemDX9*>(device))
                              presents = dx9->device->presents;
                          return n < 4;
                      }),
                  kExitOk);
        EXPECT_GT(presents, 0u);
        EXPECT_TRUE(D3DMessageBoxes().empty());
        const std::string log = ReadBytes(UserDir() + "/messages.log");
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        // The device line alone could also be reached by fallback: dx9 after a failed DX11 would
        // leave "DX11 failed to initialize" in the log.
        EXPECT_EQ(log.find("failed to initialize"), std::string::npos);
        RemoveD3DStandIns();
        ResetCase();
    }
    SetGraphicsDeviceFactory(EGraphicsDevice::kDX11, nullptr);
    SetGraphicsDeviceFactory(EGraphicsDevice::kDX9, nullptr);
}
