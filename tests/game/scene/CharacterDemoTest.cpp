// The demo's first scene on an offscreen OpenGL window: the garden with its
// objects, Quill and the cursor, and Quill walking on the lawn where the
// player clicks, checked in the frames' pixels.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "../GameHarness.h"
#include "../PlayerTestSupport.h"
#include "DemoGame.h"
#include "base/FileTestSupport.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/control/CursorControl.h"
#include "game/control/GameInterfaces.h"
#include "game/control/GameWindow.h"
#include "game/control/GameFileLocator.h"
#include "game/control/ProjectGameLoader.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "game/control/SceneControl.h"
#include "game/scene/Character.h"
#include "game/texts/Text.h"
#include "game/texts/TextRuntime.h"
#include "game/actions/CurrentObject.h"
#include "game/scene/CharacterSetup.h"
#include "game/scene/Interface.h"
#include "game/scene/ModelPlayback.h"
#include "game/scene/Components.h"
#include "game/scene/ParticleComponents.h"
#include "game/scene/TileMap.h"
#include "lua/LuaParticles.h"
#include "render/particles/ParticleSystem.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/Scene.h"
#include "game/scene/RendererCanvas.h"
#include "render/pictures/Picture.h"
#include "game/scene/SceneTestSupport.h"
#include "render/Renderer.h"
#include "game/texts/TextLanguages.h"
#include "graphicslib/GraphicsSubSystem.h"

namespace {

constexpr int32_t kWidth = 640, kHeight = 360;

struct RGB {
    int r, g, b;
};

::testing::AssertionResult Near(RGB seen, RGB expected, int tolerance = 12) {
    if (std::abs(seen.r - expected.r) <= tolerance && std::abs(seen.g - expected.g) <= tolerance &&
        std::abs(seen.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << seen.r << "," << seen.g << "," << seen.b << ") instead of ("
                                         << expected.r << "," << expected.g << "," << expected.b << ")";
}

const RGB kCoat{170, 60, 60}, kWall{210, 160, 120}, kRoof{150, 60, 50}, kNib{236, 230, 214}, kLitNib{250, 210, 90},
    kGold{230, 190, 40}, kMoonlight{40, 60, 110}, kLamp{230, 200, 120};

class DemoWalk : public ::testing::Test {
protected:
    ScopedEnv driver{"SDL_VIDEODRIVER", "offscreen"};
    scenetest::TEntityScope scope;
    TGameHarness h;
    TGameWindow window;
    std::unique_ptr<TRenderer> renderer;
    TGCharacter* quill = nullptr;
    TQulObjRef garden;
    std::string previousFolder;

    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // As the program does at start-up.
        InstallModelAnimations();
        // The demo's pictures are found relative to its folder.
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        previousFolder = here;
        ASSERT_EQ(chdir(QM_SOURCE_DIR "/games/demo"), 0);

        renderer = std::make_unique<TRenderer>(false, 0, false, false, false, TPoint(kWidth, kHeight));
        TGameWindowRequest request;
        request.title = L"demo";
        request.width = kWidth;
        request.height = kHeight;
        request.initGraphics = [&](TGraphicsSubSystem*, int32_t width, int32_t height) {
            TPoint surface(width, height), render(kWidth, kHeight);
            TRect viewport;
            return renderer->InitGraphics(&surface, &render, &viewport);
        };
        ASSERT_TRUE(window.Create(EGraphicsDevice::kGL, request));
        KeepLoadedLibraries();
        SetRenderer(renderer.get());
        h.game.SetGameResolution(kWidth, kHeight);
        h.game.SetWindowSize(kWidth, kHeight);
        h.game.SetRenderer(renderer.get());

        // The demo as the player reads it: from its committed files, so that
        // what game.qzt does not keep does not show here either.
        std::wstring demoPath;
        FromUTF8(demoPath, QM_SOURCE_DIR "/games/demo/game.qzt");
        TGameFile file;
        ASSERT_TRUE(DescribeGameFile(NormalizedPath(demoPath), file));
        TProjectGameLoader loader;
        TPlayerSettings settings;
        TGameIdentity identity;
        ASSERT_TRUE(loader.OpenGame(file, settings, identity));
        ASSERT_TRUE(loader.LoadProject(file, settings, nullptr));
        TQulObjRef root = h.game.GetGame()->GetGameObject();
        garden = root.GetLink(NameId::GameFirstScene);
        h.game.InitCharacters();
        TGameStartPoint start;
        start.scene = garden;
        start.character = root.GetLink(NameId::GameFirstCharacter);
        EnterStartScene(h.game, start);
        quill = h.game.GetActiveCharacter();
        ASSERT_NE(quill, nullptr);
    }
    void TearDown() override {
        h.game.Hooks() = TGameHooks();
        // The text languages are the process's; a test that attaches the
        // game to the texts sets them.
        ResetTextLanguages();
        h.game.SceneControl().DeleteScenes();
        DeleteAllAnimations();
        UninstallModelAnimations();
        h.game.SetRenderer(nullptr);
        SetRenderer(nullptr);
        renderer.reset();
        window.Destroy();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        EXPECT_EQ(chdir(previousFolder.c_str()), 0);
    }
    void Click(int x, int y) {
        h.PushMotion(x, y);
        h.PushButton(true, SDL_BUTTON_LEFT);
        h.PushButton(false, SDL_BUTTON_LEFT);
    }
    // The demo's second scene, the hall, at brightness 0, so that it draws
    // black.
    TQulObjRef AddDarkHall() {
        TQulObjRef hall;
        EXPECT_TRUE(h.game.GetGame()->GetGameObject().FindLinkedByName(L"Hall", NameId::GameSceneLinks, hall));
        hall.SetInt(NameId::SceneBrightness, 0);
        return hall;
    }
    // Pixels of the last frame within the rectangle near the colour.
    int CountNear(const TRect& r, RGB colour, int tolerance = 12) {
        int count = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                if (Near(Pixel(x, y), colour, tolerance)) ++count;
        return count;
    }
    // A pixel of the last frame the game control drew, as it went to the
    // window.
    RGB Pixel(int32_t x, int32_t y) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        uint8_t p[4] = {};
        // What the device holds, its put-off write included.
        if (TGraphicsSubSystem* device = GetGraphicsSubSystem()) device->RunDeferredWrite();
        glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }
};

TEST_F(DemoWalk, TheGardenShowsItsBackgroundObjectsQuillAndTheCursor) {
    ASSERT_NE(h.game.GetCurrentScene(), nullptr);
    EXPECT_TRUE(h.game.GetCurrentScene()->GetDataObject().Equals(garden));
    // Cloud, smoke, door, tree, the key on the lawn, the windmill, the
    // outline over Wren and the butterfly.
    EXPECT_EQ(h.game.GetCurrentScene()->GetObjects().size(), 8u);
    EXPECT_EQ(h.game.GetCurrentScene()->GetCharacters().size(), 1u);
    h.PushMotion(100, 100);
    h.RunFrames(3, 16);
    // The house from the background picture, Quill's coat over the lawn at
    // his start position, the cursor's nib at the mouse.
    EXPECT_TRUE(Near(Pixel(400, 230), kWall));
    EXPECT_TRUE(Near(Pixel(455, 120), kRoof));
    EXPECT_TRUE(Near(Pixel(300, 290), kCoat));
    EXPECT_TRUE(Near(Pixel(103, 102), kNib));
    EXPECT_FALSE(h.game.CursorControl().IsActiveVariant());
    // Over the door the cursor lights up.
    h.PushMotion(450, 220);
    h.RunFrames(2, 16);
    EXPECT_NE(h.game.GetEntityUnderMouse(), kNoEntity);
    EXPECT_TRUE(h.game.CursorControl().IsActiveVariant());
    EXPECT_TRUE(Near(Pixel(459, 225), kLitNib));
}

// The cloud high in the sky is the animation of a scene object, drawn moved
// by the object's offset, which the demo's script advances each tick. Row 20
// of the sky lies above the painted cloud and the sun, and left of the
// inventory, so the white there is the cloud's.
TEST_F(DemoWalk, TheCloudIsDrawnWhereItsOffsetMovesIt) {
    TQulObjRef cloud;
    ASSERT_TRUE(garden.FindLinkedByName(L"Cloud", NameId::SceneObjects, cloud));
    auto cloudLeft = [&] {
        for (int x = 0; x < 400; ++x) {
            const RGB p = Pixel(x, 20);
            if (p.r > 235 && p.g > 235 && p.b > 235) return x;
        }
        return -1;
    };
    h.RunFrames(2, 16);
    // Its animation stands at x 20; the picture's row 20 starts about 10
    // further (the edge is soft). It stays, frame after frame.
    const int start = cloudLeft();
    EXPECT_NEAR(start, 30, 2);
    // The cloud and the smoke over the roof play on for good, past the time
    // one loop of their animations takes.
    h.RunFrames(120, 16);
    EXPECT_EQ(cloudLeft(), start);
    TQulObjRef smoke;
    ASSERT_TRUE(garden.FindLinkedByName(L"Smoke", NameId::SceneObjects, smoke));
    EXPECT_TRUE(GetRegistry().Has<RAnimation>(h.game.GetCurrentScene()->FindObjectEntity(smoke)));
    cloud.SetPoint(NameId::ObjectOffset, TPoint{100, 0}, kSetAndNotify);
    h.RunFrames(1, 16);
    EXPECT_EQ(cloudLeft(), start + 100);
    cloud.SetPoint(NameId::ObjectOffset, TPoint{400, 0}, kSetAndNotify);
    h.RunFrames(1, 16);
    EXPECT_EQ(cloudLeft(), -1);  // behind the inventory and beyond
}

TEST_F(DemoWalk, BrightnessDimsTheSceneAndATintOverridesTheLightMap) {
    garden.SetInt(NameId::SceneBrightness, 50);
    h.RunFrames(2, 16);
    EXPECT_TRUE(Near(Pixel(400, 230), {105, 80, 60}));
    // Quill's own tint: red only, whatever the light says.
    quill->SetInt(NameId::CharacterTint, 0x00FF0000);
    garden.SetInt(NameId::SceneBrightness, 100);
    h.RunFrames(2, 16);
    EXPECT_TRUE(Near(Pixel(300, 290), {170, 0, 0}));
    EXPECT_TRUE(Near(Pixel(400, 230), kWall));
}

TEST_F(DemoWalk, ClicksOnTheLawnWalkQuillThereFrameByFrame) {
    ASSERT_EQ(h.game.GetCharacters().size(), 3u);  // Quill, and Wren and the lantern whom the start action places
    EXPECT_EQ(h.game.FindCharacter(quill->GetDataObject()), quill);
    EXPECT_EQ(h.game.FindCharacter(garden), nullptr);
    EXPECT_EQ(h.game.FindCharacterOrActive(TQulObjRef()), quill);
    EXPECT_EQ(FindRuntimeCharacter(quill->GetDataObject()), quill);
    EXPECT_EQ(quill->GetPosition(), (TPoint{300, 330}));
    EXPECT_TRUE(quill->IsWaySystemValid());

    Click(500, 300);
    h.RunFrames(30, 16);
    EXPECT_EQ(quill->GetWalkState(), kWalkWalking);
    EXPECT_GT(quill->GetPosition().x, 300);
    EXPECT_LT(quill->GetPosition().x, 500);
    EXPECT_EQ(quill->GetCurrentAnimationObject().GetInt(NameId::AnimationDirection), 0);
    // The size follows the depth on the lawn: smaller towards the house.
    EXPECT_LT(quill->GetFloat(NameId::CharacterSize), 100.0f);
    EXPECT_GT(quill->GetFloat(NameId::CharacterSize), 80.0f);
    h.RunFrames(200, 16);
    EXPECT_EQ(quill->GetPosition(), (TPoint{500, 300}));
    EXPECT_EQ(quill->GetWalkState(), kWalkStanding);
    // The frame shows him there, a little smaller, and no longer where he
    // started.
    EXPECT_TRUE(Near(Pixel(500, 262), kCoat));
    EXPECT_FALSE(Near(Pixel(300, 290), kCoat, 40));

    // Back to the left, then a click on the sky: the target snaps to the
    // nearest way point, so Quill stays on the lawn.
    Click(100, 340);
    h.RunFrames(300, 16);
    EXPECT_EQ(quill->GetPosition(), (TPoint{100, 340}));
    EXPECT_TRUE(Near(Pixel(100, 298), kCoat));
    Click(100, 50);
    h.RunFrames(300, 16);
    EXPECT_GE(quill->GetPosition().y, 262);
    EXPECT_EQ(quill->GetWalkState(), kWalkStanding);
}

TEST_F(DemoWalk, AClickOnTheTreeRunsItsLookActionAndQuillSpeaks) {
    h.game.Texts().AttachGame(h.game.GetGame());
    TQulObjRef tree, look;
    ASSERT_TRUE(garden.FindLinkedByName(L"Tree", NameId::SceneObjects, tree));
    ASSERT_TRUE(tree.FindLinkedByName(L"LookAtTree", NameId::ObjectActions, look));
    h.RunFrames(2, 16);
    EXPECT_EQ(h.game.Texts().GetCurrentText(), nullptr);

    Click(120, 200);
    h.RunFrames(3, 16);
    EXPECT_TRUE(h.game.GetGame()->GetGameObject().GetLink(NameId::GameCurrentObject).Equals(tree));
    EXPECT_TRUE(h.game.Actions().IsActionRunning(look));
    // The line is shown, spoken by Quill, who stays where he stood.
    TGText* text = h.game.Texts().GetCurrentText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->ActiveText.GetString(NameId::TextCurrentText), L"What a fine old tree!");
    EXPECT_EQ(quill->GetPosition(), (TPoint{300, 330}));
    h.game.Texts().Clear();
}

// The garden played through: Quill picks up the key lying on the lawn, the
// player takes it in hand from the inventory and uses it on the front door,
// and Quill walks to the door and goes into the hall.
TEST_F(DemoWalk, TheKeyFromTheLawnOpensTheDoorToTheHall) {
    // The interfaces and their hooks go again however the test ends.
    struct TInterfacesScope {
        TGameControl& game;
        TGameStartHooks startHooks = GameStartHooks();
        ~TInterfacesScope() {
            game.ClearInterfaces();
            InterfaceRuntimeHooks() = TInterfaceRuntimeHooks();
            GameStartHooks() = startHooks;
        }
    } interfaces{h.game};
    InstallInterfaceRuntime();
    h.game.InitInterfaces();
    ASSERT_EQ(h.game.GetActiveInterfaces().size(), 1u);
    TGInterface& inventory = *h.game.GetActiveInterfaces()[0];
    TQulObjRef root = h.game.GetGame()->GetGameObject();
    TQulObjRef key, hall, pickUp, lying;
    ASSERT_TRUE(root.FindLinkedByName(L"Key", NameId::GameItems, key));
    ASSERT_TRUE(root.FindLinkedByName(L"Hall", NameId::GameSceneLinks, hall));
    ASSERT_TRUE(garden.FindLinkedByName(L"Key on the lawn", NameId::SceneObjects, lying));
    ASSERT_TRUE(lying.FindLinkedByName(L"PickUpKey", NameId::ObjectActions, pickUp));
    const TRect firstSlot(410, 15, 60, 50), onTheLawn(180, 298, 40, 40);
    h.PushMotion(10, 10);
    h.RunFrames(2, 16);
    EXPECT_GT(CountNear(onTheLawn, kGold), 50);
    EXPECT_EQ(CountNear(firstSlot, kGold), 0);
    EXPECT_TRUE(inventory.GetItems().empty());

    // Quill walks to the key and picks it up: it leaves the lawn and shows
    // in the inventory.
    Click(200, 318);
    h.RunFrames(3, 16);
    EXPECT_TRUE(h.game.Actions().IsActionRunning(pickUp));
    EXPECT_EQ(quill->GetWalkState(), kWalkWalking);
    h.RunFrames(150, 16);
    EXPECT_EQ(quill->GetPosition(), (TPoint{240, 330}));
    EXPECT_FALSE(h.game.Actions().IsActionRunning(pickUp));
    TObjectList items;
    quill->GetLinkList(NameId::CharacterItems, 0, items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].Equals(key));
    ASSERT_EQ(inventory.GetItems().size(), 1u);
    EXPECT_EQ(CountNear(onTheLawn, kGold), 0);
    EXPECT_GT(CountNear(firstSlot, kGold), 50);
    // Over the inventory the cursor stays on top of the panel.
    h.PushMotion(490, 30);
    h.RunFrames(2, 16);
    const TRect nib(490, 30, 12, 8);
    EXPECT_GT(CountNear(nib, kNib) + CountNear(nib, kLitNib), 4);

    // Taken in hand from the inventory, then used on the door.
    Click(440, 40);
    h.RunFrames(3, 16);
    EXPECT_TRUE(root.GetLink(NameId::GameUsedItem).Equals(key));
    EXPECT_TRUE(root.GetBool(NameId::GameUsedItemPicked));
    Click(456, 220);
    h.RunFrames(3, 16);
    EXPECT_EQ(quill->GetWalkState(), kWalkWalking);
    EXPECT_TRUE(root.GetLink(NameId::GameCurrentScene).Equals(garden));
    h.RunFrames(400, 16);

    // In the hall: its moonlit window and lamp, and Quill at the entrance.
    EXPECT_TRUE(root.GetLink(NameId::GameCurrentScene).Equals(hall));
    ASSERT_NE(h.game.GetCurrentScene(), nullptr);
    EXPECT_TRUE(h.game.GetCurrentScene()->GetDataObject().Equals(hall));
    EXPECT_TRUE(quill->GetLink(NameId::CharacterScene).Equals(hall));
    EXPECT_EQ(quill->GetPosition(), (TPoint{320, 330}));
    EXPECT_TRUE(root.GetLink(NameId::GameUsedItem).IsEmpty());
    EXPECT_TRUE(Near(Pixel(100, 100), kMoonlight));
    EXPECT_TRUE(Near(Pixel(520, 120), kLamp));
    EXPECT_TRUE(Near(Pixel(320, 290), kCoat));
    // Quill keeps the key.
    EXPECT_EQ(inventory.GetItems().size(), 1u);
}
}  // namespace

// A crossfade from the garden into a scene drawn black: half way the garden's
// wall shows at half its colour, the cursor stays on top, and once the
// transition ends only the new scene shows.
TEST_F(DemoWalk, ACrossfadeMixesTheScenesHalfWayAndKeepsTheCursor) {
    TQulObjRef root = h.game.GetGame()->GetGameObject();
    TQulObjRef hall = AddDarkHall();
    root.SetInt(NameId::GameFadeDelay, 160);
    root.SetInt(NameId::GameFadeEffect, 4);
    h.PushMotion(100, 100);
    h.RunFrames(2, 16);

    h.game.SceneControl().RequestSceneChange(hall, true);
    h.RunFrames(6, 16);
    ASSERT_TRUE(h.game.SceneControl().IsTransitionRunning());
    const TFadeStep step = h.game.SceneControl().GetFadeStep();
    ASSERT_EQ(step.kind, 4);
    ASSERT_GT(step.progress, 0.3f);
    ASSERT_LT(step.progress, 0.7f);
    const float keep = 1.0f - step.progress;
    EXPECT_TRUE(Near(Pixel(400, 230), {int(210 * keep), int(160 * keep), int(120 * keep)}));
    EXPECT_TRUE(Near(Pixel(103, 102), kNib));

    h.RunFrames(8, 16);
    EXPECT_FALSE(h.game.SceneControl().IsTransitionRunning());
    EXPECT_TRUE(Near(Pixel(400, 230), {0, 0, 0}));
    EXPECT_TRUE(Near(Pixel(103, 102), kNib));
}

// Quill changing scenes with a crossfade: the scene being left keeps showing
// him where he stood until the transition ends; then the still is gone.
TEST_F(DemoWalk, TheMovingCharacterStaysInTheSceneBeingLeftDuringTheTransition) {
    TQulObjRef root = h.game.GetGame()->GetGameObject();
    TQulObjRef hall = AddDarkHall();
    root.SetInt(NameId::GameFadeDelay, 160);
    root.SetInt(NameId::GameFadeEffect, 4);
    h.PushMotion(10, 10);
    h.RunFrames(2, 16);
    ASSERT_TRUE(Near(Pixel(300, 290), kCoat));

    h.game.SceneControl().UpdateCharacterScene(TQulObjRef(*quill), hall, true, TPoint(100, 300), -1);
    h.RunFrames(6, 16);
    ASSERT_TRUE(h.game.SceneControl().IsTransitionRunning());
    EXPECT_TRUE(quill->GetLink(NameId::CharacterScene).Equals(hall));
    const uint32_t still = h.game.SceneControl().GetMovingCopy();
    ASSERT_NE(still, 0xFFFFFFFFu);
    const float keep = 1.0f - h.game.SceneControl().GetFadeStep().progress;
    EXPECT_TRUE(Near(Pixel(300, 290), {int(170 * keep), int(60 * keep), int(60 * keep)}));

    h.RunFrames(8, 16);
    EXPECT_FALSE(h.game.SceneControl().IsTransitionRunning());
    EXPECT_FALSE(GetRegistry().IsAlive(still));
    EXPECT_EQ(h.game.SceneControl().GetMovingCopy(), 0xFFFFFFFFu);
}

// The still left behind is drawn as Quill was: at his size and under his
// fixed tint. At half size his coat reaches from 12 to 30 pixels above his
// feet and nothing of him shows 50 pixels up; the red tint keeps only the
// coat's red.
TEST_F(DemoWalk, TheStillInTheSceneBeingLeftHasTheCharactersSizeAndTint) {
    TQulObjRef root = h.game.GetGame()->GetGameObject();
    TQulObjRef hall = AddDarkHall();
    root.SetInt(NameId::GameFadeDelay, 160);
    root.SetInt(NameId::GameFadeEffect, 4);
    quill->SetBool(NameId::CharacterScale, false);
    quill->SetFloat(NameId::CharacterSize, 50);
    quill->SetInt(NameId::CharacterTint, 0x00FF0000);
    h.PushMotion(10, 10);
    h.RunFrames(2, 16);
    const TPoint feet = quill->GetPosition();
    const RGB redCoat{170, 0, 0};
    const RGB above = Pixel(feet.x, feet.y - 50);
    ASSERT_TRUE(Near(Pixel(feet.x - 4, feet.y - 20), redCoat));
    ASSERT_FALSE(Near(above, redCoat, 40));

    h.game.SceneControl().UpdateCharacterScene(TQulObjRef(*quill), hall, true, TPoint(100, 300), -1);
    h.RunFrames(6, 16);
    ASSERT_TRUE(h.game.SceneControl().IsTransitionRunning());
    ASSERT_NE(h.game.SceneControl().GetMovingCopy(), 0xFFFFFFFFu);
    const float keep = 1.0f - h.game.SceneControl().GetFadeStep().progress;
    const auto faded = [keep](RGB c) { return RGB{int(c.r * keep), int(c.g * keep), int(c.b * keep)}; };
    EXPECT_TRUE(Near(Pixel(feet.x - 4, feet.y - 20), faded(redCoat)));
    EXPECT_TRUE(Near(Pixel(feet.x, feet.y - 50), faded(above)));
}

// The frame holds the renderer's scene-matrix flag while it draws the game's
// layer, interfaces included, and lets it go before the frame ends; the
// inventory with matrix id 0 draws its contents without it.
TEST_F(DemoWalk, TheFrameHoldsTheSceneMatrixFlagOnlyWhileItDrawsTheGame) {
    struct Restore {
        TGameControl& game;
        ~Restore() {
            game.ClearInterfaces();
            InterfaceRuntimeHooks() = TInterfaceRuntimeHooks();
        }
    } restore{h.game};
    TQulObjRef inventory;
    ASSERT_TRUE(h.game.GetGame()->GetGameObject().FindLinkedByName(L"Inventory", NameId::GameInterfaces, inventory));
    inventory.SetBool(NameId::InterfaceDrawActionText, true);
    inventory.SetInt(NameId::InterfaceMatrixId, 1);
    h.game.InitInterfaces();
    ASSERT_FALSE(h.game.GetActiveInterfaces().empty());
    scenetest::TFixedFonts fonts;
    InterfaceRuntimeHooks().fonts = &fonts;
    std::vector<bool> seen;
    InterfaceRuntimeHooks().actionText = [&] {
        seen.push_back(renderer->sceneMatrix);
        return std::wstring(L"key");
    };
    h.RunFrames(2, 16);
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
    EXPECT_FALSE(renderer->sceneMatrix);

    inventory.SetInt(NameId::InterfaceMatrixId, 0);
    seen.clear();
    h.RunFrames(1, 16);
    EXPECT_EQ(seen, (std::vector<bool>{false}));
    EXPECT_FALSE(renderer->sceneMatrix);
}

// Every fade effect drawn from the transition layers runs its course and
// leaves the new scene on the screen, the cursor on top throughout.
TEST_F(DemoWalk, EveryLayeredTransitionEndsOnTheNewScene) {
    TQulObjRef root = h.game.GetGame()->GetGameObject();
    TQulObjRef hall = AddDarkHall();
    root.SetInt(NameId::GameFadeDelay, 64);
    h.PushMotion(100, 100);
    TQulObjRef to = hall;
    for (int32_t effect : {5, 6, 7, 9, 10}) {
        SCOPED_TRACE(effect);
        root.SetInt(NameId::GameFadeEffect, effect);
        h.game.SceneControl().RequestSceneChange(to, true);
        h.RunFrames(3, 16);
        EXPECT_TRUE(h.game.SceneControl().IsTransitionRunning());
        EXPECT_TRUE(UsesTransitionLayers(h.game.SceneControl().GetFadeStep().kind));
        EXPECT_TRUE(Near(Pixel(103, 102), kNib));
        h.RunFrames(10, 16);
        EXPECT_FALSE(h.game.SceneControl().IsTransitionRunning());
        const bool dark = to.Equals(hall);
        EXPECT_TRUE(Near(Pixel(400, 230), dark ? RGB{0, 0, 0} : kWall));
        to = dark ? garden : hall;
    }
}

// ---------------------------------------------------------------- particles and tile maps

namespace {

// The Lua state that makes the demo's particle systems, as the player's Lua
// host does, for the tests that run without one.
struct TParticleLua {
    lua_State* L = luaL_newstate();
    TParticleLua() {
        luaL_openlibs(L);
        RegisterParticlesType(L);
        SetParticleSystemMaker([this](const std::string& settings) { return ParticleSystemFromText(L, settings); });
    }
    ~TParticleLua() {
        SetParticleSystemMaker(nullptr);
        lua_close(L);
    }
};

const RGB kLightStone{200, 190, 170}, kDarkStone{120, 110, 100}, kNotch{230, 210, 150}, kLeaf{230, 150, 40};

}  // namespace

TEST_F(DemoWalk, TheHallHasATiledFloorWithMirroredStones) {
    TQulObjRef hall = h.game.GetGame()->GetGameObject();
    ASSERT_TRUE(hall.FindLinkedByName(L"Hall", NameId::GameSceneLinks, hall));
    h.game.SceneControl().RequestSceneChange(hall, false);
    h.game.SceneControl().ProcessSceneChange();
    h.PushMotion(600, 20);
    h.RunFrames(3, 16);
    TQulObjRef floorObject;
    ASSERT_TRUE(hall.FindLinkedByName(L"Tiled floor", NameId::SceneObjects, floorObject));
    const TEntity floorEntity = h.game.GetCurrentScene()->FindObjectEntity(floorObject);
    TMXRenderer* const* map = GetRegistry().Get<TMXRenderer*>(floorEntity);
    ASSERT_TRUE(map && *map);
    ASSERT_EQ((*map)->layers.size(), 1u);
    EXPECT_TRUE(GetRegistry().Has<EActive>(floorEntity));
    EXPECT_TRUE(GetRegistry().Has<ERenderable>(floorEntity));
    EXPECT_TRUE((*map)->tilesets.at(0)->picture->GetSpriteHandle());
    // The map lies at (16, 292): tile (0, 0) light, (1, 0) dark with its
    // notch on the left, (3, 0) the dark tile mirrored: the notch on the
    // right; the second row starts with a mirrored dark tile.
    EXPECT_TRUE(Near(Pixel(16 + 16, 292 + 4), kLightStone));
    EXPECT_TRUE(Near(Pixel(48 + 8, 292 + 16), kNotch));
    EXPECT_TRUE(Near(Pixel(48 + 26, 292 + 16), kDarkStone));
    EXPECT_TRUE(Near(Pixel(112 + 24, 292 + 16), kNotch));
    EXPECT_TRUE(Near(Pixel(112 + 6, 292 + 16), kDarkStone));
    EXPECT_TRUE(Near(Pixel(16 + 24, 324 + 16), kNotch));
    EXPECT_TRUE(Near(Pixel(48 + 16, 324 + 4), kLightStone));
}

TEST_F(DemoWalk, LeavesFallFromTheTreeInTheGarden) {
    TParticleLua lua;
    // The garden is entered again now that particle systems can be made.
    TQulObjRef hall = h.game.GetGame()->GetGameObject();
    ASSERT_TRUE(hall.FindLinkedByName(L"Hall", NameId::GameSceneLinks, hall));
    h.game.SceneControl().RequestSceneChange(hall, false);
    h.game.SceneControl().ProcessSceneChange();
    SetParticleRandomState(0x5EED5EEDull);
    h.game.SceneControl().RequestSceneChange(garden, false);
    h.game.SceneControl().ProcessSceneChange();
    TGScene* scene = h.game.GetCurrentScene();
    ASSERT_NE(scene, nullptr);
    const RParticles* particles = GetRegistry().Get<RParticles>(scene->GetParticleEntity());
    ASSERT_TRUE(particles && particles->system);
    // The warm-up has leaves in the air already.
    EXPECT_GT(particles->system->GetLiveCount(), 5);
    h.PushMotion(600, 20);
    h.RunFrames(3, 16);
    // Leaves show under and around the crown of the tree, and nowhere near
    // the house.
    const TRect underTheTree(50, 120, 150, 150), house(380, 150, 150, 100);
    EXPECT_GT(CountNear(underTheTree, kLeaf, 30), 20);
    EXPECT_EQ(CountNear(house, kLeaf, 30), 0);
    // Every drawn leaf is where its particle is.
    int seen = 0;
    for (const TParticle& p : particles->system->particles) {
        if (p.IsFree() || p.IsDead() || p.alpha < 0.9f) continue;
        seen += Near(Pixel(int32_t(p.x), int32_t(p.y)), kLeaf, 60) ? 1 : 0;
    }
    EXPECT_GT(seen, 0);
    SetParticleRandomState(ParticleRandomSeedState());
}

// The lantern is a 3D model played through its outfit: set down here left
// of the tree (the start action puts it beside the path), where it shows
// over the open grass, rocking 25 degrees to each side: a second apart it
// leans the other way, so its top half moves across.
TEST_F(DemoWalk, TheLanternIsA3DModelRockingOnTheLawn) {
    TQulObjRef lantern;
    ASSERT_TRUE(h.game.GetGame()->GetGameObject().FindLinkedByName(L"Lantern", NameId::GameCharacterLinks, lantern));
    h.game.SceneControl().UpdateCharacterScene(lantern, garden, false, TPoint{50, 345}, 90);
    h.game.SceneControl().ProcessSceneChange();
    EXPECT_EQ(h.game.GetCurrentScene()->GetCharacters().size(), 2u);
    // What is not lawn there is the lantern: iron, amber glass and brass.
    auto isLantern = [](RGB p) { return p.g <= p.r + 25; };
    // The lantern's pixels in its surroundings, and the mean column
    // of those in its upper half.
    struct Seen {
        int count = 0, top = kHeight, bottom = -1;
        double upperX = 0;
    };
    auto look = [&] {
        Seen seen;
        for (int y = 285; y < kHeight; ++y)
            for (int x = 0; x < 110; ++x)
                if (isLantern(Pixel(x, y))) {
                    ++seen.count;
                    seen.top = std::min(seen.top, y);
                    seen.bottom = std::max(seen.bottom, y);
                }
        int upper = 0;
        for (int y = seen.top; y < (seen.top + seen.bottom) / 2; ++y)
            for (int x = 0; x < 110; ++x)
                if (isLantern(Pixel(x, y))) ++upper, seen.upperX += x;
        if (upper) seen.upperX /= upper;
        return seen;
    };
    h.PushMotion(600, 20);
    h.RunFrames(2, 16);
    const Seen first = look();
    // A tick counts at most 50 ms: a second is twenty of them.
    h.RunFrames(20, 50);
    const Seen second = look();
    for (const Seen& seen : {first, second}) {
        EXPECT_GT(seen.count, 100);
        // It stands on its position; seen from a little above, the front
        // edge of its base lies a few rows lower.
        EXPECT_GE(seen.bottom, 345);
        EXPECT_LE(seen.bottom, 355);
    }
    EXPECT_GT(std::abs(second.upperX - first.upperX), 3) << first.upperX << " then " << second.upperX;

    // Its rectangle is the part of its picture that the model covers: the
    // lantern lies inside it, and it is narrower than the picture's square.
    TGCharacter* lamp = h.game.FindCharacter(lantern);
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(lamp->GetCurrentAnimation(), nullptr);
    const TRect rect = lamp->GetAnimationRect();
    const TPoint corner = lamp->GetCurrentAnimation()->GetFrameOffset();
    const int square = int(1024 * lamp->GetFloat(NameId::CharacterSize) / 100);
    EXPECT_GT(rect.x, corner.x);
    EXPECT_LT(rect.width, square);
    int left = kWidth, right = -1, middle = 0, lanternPixels = 0;
    const int row = (second.top + second.bottom) / 2;
    for (int y = second.top; y <= second.bottom; ++y)
        for (int x = 0; x < 110; ++x)
            if (isLantern(Pixel(x, y))) {
                left = std::min(left, x), right = std::max(right, x);
                if (y == row) middle += x, ++lanternPixels;
            }
    EXPECT_LE(rect.x, left);
    EXPECT_GE(rect.x + rect.width, right);
    EXPECT_LE(rect.y, second.top);
    EXPECT_GE(rect.y + rect.height, second.bottom);
    // With a command chosen that applies to characters, the mouse on the
    // lantern is over it; in its picture's square but left of its
    // rectangle, on the grass, it is not.
    TQulObjRef inventory, command;
    ASSERT_TRUE(h.game.GetGame()->GetGameObject().FindLinkedByName(L"Inventory", NameId::GameInterfaces, inventory));
    h.game.GetGame()->CreateObject(command, eButtons, inventory, NameId::InterfaceButtons, false);
    command.SetInt(NameId::ButtonUse, 0);
    h.game.GetGame()->GetGameObject().SetLink(NameId::GameActiveCommand, command, false);
    ASSERT_GT(lanternPixels, 0);
    h.PushMotion(middle / lanternPixels, row);
    h.RunFrames(2, 16);
    EXPECT_EQ(h.game.GetEntityUnderMouse(), lamp->GetEntity());
    ASSERT_GT(rect.x - 2, corner.x);
    h.PushMotion(rect.x - 2, rect.y + rect.height / 2);
    h.RunFrames(2, 16);
    EXPECT_NE(h.game.GetEntityUnderMouse(), lamp->GetEntity());
}
