// A scene object's animation drawn through the renderer canvas on an
// offscreen OpenGL window; the game control's tick advances it.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL.h>

#include "../HeadlessWindow.h"
#include "Picture.h"
#include "base/FileTestSupport.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/QulObjRef.h"
#include "data/model/Sprite.h"
#include "game/control/GameControl.h"
#include "game/scene/Animation.h"
#include "game/scene/Components.h"
#include "game/scene/RendererCanvas.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/SceneObject.h"
#include "game/scene/SceneTestSupport.h"
#include "graphicslib/SubSystemGL.h"
#include "render/Renderer.h"
#include "render/pictures/Picture.h"
#include "render/pictures/PicturePreload.h"
#include "graphicslib/GraphicsSubSystem.h"

using namespace scenetest;

namespace {

// The size leaves room beyond the widest picture drawn here: it ends at column 47, so column 48
// can still be read as background.
constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;

// Channels run from 0 to 255, since WriteFrame narrows them to bytes and a larger value would
// wrap.
struct RGB {
    int r, g, b;
};

// A width x height PNG of one colour, written into the directory.
std::wstring WriteFrame(const ScopedTempDir& dir, const std::string& name, int32_t width, int32_t height, RGB colour) {
    TPicture picture(width, height);
    picture.Fill({uint8_t(colour.r), uint8_t(colour.g), uint8_t(colour.b), 255});
    // Written through the directory's OS path, while the caller gets the Engine form of the same
    // name, the one the sprites are built with.
    WriteBytes(dir.OS(name), picture.EncodePng());
    return dir.Engine(name);
}

// DrawFrame and Pixel work as a pair: a frame has to be drawn first, because Pixel reads whatever
// framebuffer is bound and DrawFrame leaves the layer bound for it.
class AnimationDrawing : public HeadlessVideoTest {
protected:
    // A member and not a local, so the frames' files exist for the whole test body, whenever a
    // picture gets loaded.
    ScopedTempDir dir;

    // One frame of the object on a black layer; the layer stays bound.
    static void DrawFrame(TRenderer& renderer, TSceneCanvas& canvas, const TObject& object, float alpha = 1.0f,
                          uint32_t colour = 0xFFFFFF) {
        // Set before the scene begins; this black is what the kBlack checks find where the object
        // left nothing.
        renderer.clearColour = {0, 0, 0};
        renderer.BeginScene(true, 0);
        // The object's entity must carry an RTransform, as the result is dereferenced without a
        // check.
        TMatrix3 transform = GetRegistry().Get<RTransform>(object.GetEntity())->matrix;
        object.Draw(canvas, transform, alpha, colour, nullptr);
        renderer.EndScene(false, false);
        renderer.GetLayerTarget()->Bind();
    }

    static RGB Pixel(int32_t x, int32_t y) {
        uint8_t p[4] = {};
        // What the device holds, its put-off write included.
        if (TGraphicsSubSystem* device = GetGraphicsSubSystem()) device->RunDeferredWrite();
        // OpenGL counts rows from the bottom and the scene from the top: y = 10 of 48 rows is read
        // at row 37.
        glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }
};

::testing::AssertionResult Near(RGB seen, RGB expected) {
    // The tolerance of 8 per channel absorbs rounding in the blending: half of 255 may come back
    // as 127 or 128, and both match 128.
    if (std::abs(seen.r - expected.r) <= 8 && std::abs(seen.g - expected.g) <= 8 && std::abs(seen.b - expected.b) <= 8)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << seen.r << "," << seen.g << "," << seen.b << ") instead of ("
                                         << expected.r << "," << expected.g << "," << expected.b << ")";
}

const RGB kBlack{0, 0, 0}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

}  // namespace

TEST_F(AnimationDrawing, TheObjectShowsTheFrameOfEachTick) {
    HeadlessWindow screen(TPoint(kWidth, kHeight));
    ASSERT_TRUE(screen.Open());
    TRenderer& renderer = screen.renderer;
    TEntityScope scope;
    // Declared before the control, which works with a pointer to it, so the clock is destroyed
    // after the control.
    TManualClock clock;
    TGameControl control;
    control.SetClock(&clock);
    TQuillmoranGame& game = *control.GetGame();
    TQulObjRef data = MakeSceneObject(game, "lamp");
    // Full visibility and unit scale, so the frame and DrawFrame's arguments alone decide the
    // pixels.
    data.SetInt(NameId::ObjectVisibility, 100, kSetSilentIfChanged);
    data.SetFloat(NameId::ObjectScaleX, 1.0f, kSetSilentIfChanged);
    data.SetFloat(NameId::ObjectScaleY, 1.0f, kSetSilentIfChanged);

    TQulObjRef definition;
    game.CreateObject(definition, eAnimations, data, NameId::ObjectAnimations, false);
    definition->SetName(TCountedString("Glow"));
    TSpriteList sprites{TSprite(WriteFrame(dir, "red.png", 8, 8, kRed)),
                        TSprite(WriteFrame(dir, "blue.png", 8, 8, kBlue)),
                        TSprite(WriteFrame(dir, "white.png", 16, 4, kWhite))};
    definition.SetSpriteList(NameId::AnimationSprites, sprites, kSetSilentIfChanged);
    definition.SetInt(NameId::AnimationPause, 100, kSetSilentIfChanged);
    definition.SetPoint(NameId::AnimationPosition, TPoint{20, 10}, kSetSilentIfChanged);
    definition.SetPoint(NameId::AnimationCenter, TPoint{2, 0}, kSetSilentIfChanged);
    // The object takes its current animation from this link, so the definition is completed and
    // linked before the TObject is built.
    data.SetLink(NameId::ObjectAnimation, definition, false);

    TObject object(data);
    ASSERT_NE(object.GetCurrentAnimation(), nullptr);
    TRendererCanvas canvas(renderer);

    // Frame 0 at the position less the centre: (18, 10) to (26, 18).
    DrawFrame(renderer, canvas, object);
    EXPECT_TRUE(Near(Pixel(18, 10), kRed));
    // The right and bottom edges are exclusive: 18 + 8 - 1 = 25 and 10 + 8 - 1 = 17 are the last
    // covered column and row, and column 26 is background again.
    EXPECT_TRUE(Near(Pixel(25, 17), kRed));
    EXPECT_TRUE(Near(Pixel(17, 10), kBlack));
    EXPECT_TRUE(Near(Pixel(26, 17), kBlack));

    // The tick moves it on after the frame's pause, not before.
    control.MainLoop();
    clock.now += 60;
    control.MainLoop();
    DrawFrame(renderer, canvas, object);
    EXPECT_TRUE(Near(Pixel(20, 12), kRed));
    clock.now += 40;
    control.MainLoop();
    EXPECT_EQ(object.GetCurrentAnimation()->GetCurrentFrame(), 1);
    DrawFrame(renderer, canvas, object);
    EXPECT_TRUE(Near(Pixel(20, 12), kBlue));

    // The tint multiplies, the opacity blends over black.
    DrawFrame(renderer, canvas, object, 1.0f, 0x000000);
    EXPECT_TRUE(Near(Pixel(20, 12), kBlack));
    DrawFrame(renderer, canvas, object, 0.5f);
    EXPECT_TRUE(Near(Pixel(20, 12), RGB{0, 0, 128}));

    // A frame of another size, drawn at 200 %: 32 x 8 from (20 - 4, 10).
    clock.now += 100;
    control.MainLoop();
    object.GetCurrentAnimation()->SetPosition(TPoint{20, 10}, 200.0f);
    DrawFrame(renderer, canvas, object);
    // The centre's 2 pixels are scaled along with the picture. The last covered column is 16 + 32
    // - 1 = 47 and the last row 10 + 8 - 1 = 17, so column 48 and row 18 are black.
    EXPECT_TRUE(Near(Pixel(16, 10), kWhite));
    EXPECT_TRUE(Near(Pixel(47, 17), kWhite));
    EXPECT_TRUE(Near(Pixel(48, 12), kBlack));
    EXPECT_TRUE(Near(Pixel(20, 18), kBlack));

    // An inactive object draws nothing.
    object.SetActive(false);
    DrawFrame(renderer, canvas, object);
    EXPECT_TRUE(Near(Pixel(20, 12), kBlack));
    // The running animations are kept globally, so they are ended while the game data and the
    // renderer they use still exist.
    DeleteAllAnimations();
}

TEST_F(AnimationDrawing, FramesWaitInThePreloadQueueInPlayingOrder) {
    HeadlessWindow screen(TPoint(kWidth, kHeight));
    ASSERT_TRUE(screen.Open());
    TRenderer& renderer = screen.renderer;
    TEntityScope scope;
    TDevicePictureRenderer pictures(*GetGraphicsSubSystem(), 1);
    // A global pointer to a local object, which is why the test points it elsewhere before it
    // returns.
    SetPictureRenderer(&pictures);
    TPicturePreloadQueue& queue = *pictures.GetPreloadQueue();
    queue.Pause();  // the frames stay waiting
    TQuillmoranGame game;
    TQulObjRef data = MakeSceneObject(game, "sign");
    TQulObjRef definition;
    game.CreateObject(definition, eAnimations, data, NameId::ObjectAnimations, false);
    TSpriteList sprites;
    for (const char* name : {"a.png", "b.png", "c.png"}) sprites.push_back(TSprite(WriteFrame(dir, name, 4, 4, kRed)));
    definition.SetSpriteList(NameId::AnimationSprites, sprites, kSetSilentIfChanged);
    definition.SetInt(NameId::AnimationPause, 100, kSetSilentIfChanged);

    TGAnimation* animation = ShowAnimation(definition, kNoEntity);
    ASSERT_NE(animation, nullptr);
    // Queued in playing order.
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(animation->GetFramePicture(i)->priority, i);
    // With the queue paused, the count changes by what the test does and not by loading: 3 after
    // the show, 2 after one draw, 0 after the animations end.
    EXPECT_EQ(queue.GetWaitingCount(), 3);

    // Drawing takes the shown frame from the queue and moves the coming
    // frames to the front.
    TRendererCanvas canvas(renderer);
    TMatrix3 identity;
    identity.SetIdentity();
    animation->Draw(canvas, identity, 1.0f, 0xFFFFFF, -1, nullptr);
    // Priorities count from the frame after the shown one: frame 1 drops from 1 to 0 and frame 2
    // from 2 to 1.
    EXPECT_EQ(animation->GetFramePicture(1)->priority, 0);
    EXPECT_EQ(animation->GetFramePicture(2)->priority, 1);
    EXPECT_EQ(queue.GetWaitingCount(), 2);

    // Copies preload after everything else; ending takes the frames out.
    TGAnimation* copy = AddAnimation(definition);
    ASSERT_NE(copy, nullptr);
    // 999 lies far behind the 0, 1 and 2 of a shown animation, so a copy's frames give way to it.
    EXPECT_EQ(copy->GetFramePicture(2)->priority, 999);
    DeleteAllAnimations();
    EXPECT_EQ(queue.GetWaitingCount(), 0);
    // Done before pictures goes out of scope, or the global pointer would dangle.
    SetPictureRenderer(&renderer);
}
