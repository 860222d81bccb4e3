// Copy and paste of game objects through the system clipboard (SDL's dummy
// video driver keeps the clipboard text in the process).
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "GameFilesTestSupport.h"
#include "base/Process.h"
#include "data/edit/QuillmoranClipboard.h"

using namespace gamefiles;
using namespace NameId;

namespace {

// Each test starts with a fresh fGame, but the clipboard text belongs to the process and outlives
// a test. A test therefore puts its own text there before it pastes.
class Clipboard : public ::testing::Test {
protected:
    // The driver has to be named before the video subsystem starts, because SDL reads
    // SDL_VIDEODRIVER at that moment. The last argument 1 replaces a value the environment already
    // has.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    // Creates the object under parent through the given link field and names it afterwards. The
    // result of the creation is not tested here, so a failure shows up in the expectations of the
    // calling test.
    TQulObjRef Make(int32_t tableId, const TQulObjRef& parent, int32_t fieldId, const char* name) {
        TQulObjRef out;
        fGame.CreateObject(out, tableId, parent, fieldId, false);
        out.SetName(TCountedString(name));
        return out;
    }

    static TSpriteList Sprites(std::initializer_list<const char*> paths) {
        TSpriteList out;
        for (const char* path : paths) {
            TSprite sprite;
            sprite.SetPath(TCountedString(path));
            out.push_back(sprite);
        }
        return out;
    }

    // Reads the sprite list back as plain paths, so that one vector comparison covers number,
    // order and content.
    static std::vector<std::string> Paths(const TQulObjRef& animation) {
        TSpriteList sprites;
        animation.GetSpriteList(AnimationSprites, sprites);
        std::vector<std::string> out;
        for (const TSprite& sprite : sprites) out.emplace_back(sprite.GetPath().CStr());
        return out;
    }

    TQuillmoranGame fGame;
};

}  // namespace

// The copied tree is lamp with glow, use and wait below it. The condition lit hangs on street,
// outside that tree, which gives lamp one link that points inward and one that points outward.
TEST_F(Clipboard, AnObjectTreeIsPastedAsNewObjectsWithItsInnerLinksFollowingTheCopies) {
    TQulObjRef root = fGame.GetGameObject();
    TQulObjRef street = Make(eScenes, root, GameSceneLinks, "Street");
    TQulObjRef yard = Make(eScenes, root, GameSceneLinks, "Yard");
    TQulObjRef lit = Make(eConditions, street, SceneConditions, "Lit");
    TQulObjRef lamp = Make(eObjects, street, SceneObjects, "Lamp");
    TQulObjRef glow = Make(eAnimations, lamp, ObjectAnimations, "Glow");
    lamp.SetLink(ObjectAnimation, glow, false);
    lamp.SetLink(ObjectCondition, lit, false);
    TQulObjRef use = Make(eActions, lamp, ObjectActions, "Use");
    TQulObjRef wait = Make(eActionParts, use, ActionActionParts, "");
    wait.SetInt(ActionPartCommand, 30);
    wait.SetInt(ActionPartInt, 500);

    ASSERT_TRUE(CopyObjectsToClipboard(TObjectList{lamp}));
    std::wstring text;
    gClipboard.GetText(text);
    // With start position 0, rfind can match only at the very beginning, so this is a prefix test
    // that does not search the whole text.
    EXPECT_EQ(text.rfind(L"<?xml", 0), 0u);
    // Counted after the copy, so the difference of one comes from the paste alone. Lamp is the
    // only object of this kind in the copied tree.
    const int32_t objects = fGame.GetObjectCount(eObjects);

    ASSERT_TRUE(PasteObjectsFromClipboard(fGame, yard, SceneObjects));
    EXPECT_EQ(fGame.GetObjectCount(eObjects), objects + 1);
    TObjectList pasted = LinkList(yard, SceneObjects);
    ASSERT_EQ(pasted.size(), 1u);
    const TQulObjRef& copy = pasted[0];
    EXPECT_NE(copy.GetObjectKey().id, lamp.GetObjectKey().id);
    EXPECT_STREQ(copy.GetName().CStr(), "Lamp");
    EXPECT_EQ(copy.GetParent(), yard);

    TObjectList animations = LinkList(copy, ObjectAnimations);
    ASSERT_EQ(animations.size(), 1u);
    // A paste that merely linked the original animation would pass the size and name tests; this
    // comparison catches it.
    EXPECT_NE(animations[0], glow);
    EXPECT_STREQ(animations[0].GetName().CStr(), "Glow");
    EXPECT_EQ(animations[0].GetParent(), copy);
    EXPECT_EQ(copy.GetLink(ObjectAnimation), animations[0]);  // an inner link follows the copy
    EXPECT_EQ(copy.GetLink(ObjectCondition), lit);            // an outer link stays
    TObjectList actions = LinkList(copy, ObjectActions);
    ASSERT_EQ(actions.size(), 1u);
    TObjectList parts = LinkList(actions[0], ActionActionParts);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_NE(parts[0], wait);
    EXPECT_EQ(parts[0].GetInt(ActionPartInt), 500);

    // The original is as it was.
    EXPECT_EQ(LinkList(street, SceneObjects), TObjectList{lamp});
    EXPECT_EQ(lamp.GetLink(ObjectAnimation), glow);
}

TEST_F(Clipboard, PastingTextThatIsNoCopyChangesNothing) {
    TQulObjRef yard = Make(eScenes, fGame.GetGameObject(), GameSceneLinks, "Yard");
    // The saved text of the whole game is the yardstick: an object left behind by a half-done
    // paste would change it.
    const std::wstring before = fGame.SaveToString();
    for (const char* text : {"", "not a project", "<QuillmoranAdventure version=\"150\"></QuillmoranAdventure>",
                             "<?xml version=\"1.0\"?><QuillmoranAdventure version=\"207\"><Objects>"}) {
        SCOPED_TRACE(text);
        SDL_SetClipboardText(text);
        EXPECT_FALSE(PasteObjectsFromClipboard(fGame, yard, SceneObjects));
        EXPECT_FALSE(PasteAnimationFramesFromClipboard(fGame, yard, 0));
    }
    EXPECT_EQ(fGame.SaveToString(), before);
    EXPECT_FALSE(TQuillmoranClipboard().ReadText(L""));
}

// Walk has frames at sprites 1 and 3 and only sprites 1 and 2 are copied, so "step" travels and
// "last" stays behind.
TEST_F(Clipboard, AnimationFramesArePastedIntoAnotherAnimationWithTheirFrames) {
    TQulObjRef root = fGame.GetGameObject();
    TQulObjRef item = Make(eObjects, root, GameItems, "Hat");
    TQulObjRef walk = Make(eAnimations, item, ObjectAnimations, "Walk");
    walk.SetSpriteList(AnimationSprites, Sprites({"w0", "w1", "w2", "w3"}));
    TQulObjRef stepFrame = Make(eAnimationFrames, walk, AnimationPropertyFrames, "step");
    stepFrame.SetInt(AnimationFrameIndex, 1);
    Make(eActions, stepFrame, AnimationFrameAction, "Stomp");
    Make(eAnimationFrames, walk, AnimationPropertyFrames, "last").SetInt(AnimationFrameIndex, 3);
    TQulObjRef run = Make(eAnimations, item, ObjectAnimations, "Run");
    run.SetSpriteList(AnimationSprites, Sprites({"r0", "r1"}));
    TQulObjRef runFrame = Make(eAnimationFrames, run, AnimationPropertyFrames, "run");
    runFrame.SetInt(AnimationFrameIndex, 1);

    ASSERT_TRUE(CopyAnimationFramesToClipboard(walk, {1, 2}));
    ASSERT_TRUE(PasteAnimationFramesFromClipboard(fGame, run, 1));
    EXPECT_EQ(Paths(run), (std::vector<std::string>{"r0", "w1", "w2", "r1"}));
    // Two sprites went in at position 1, in front of r1, so the frame at 1 moves to 1 + 2 = 3.
    EXPECT_EQ(runFrame.GetInt(AnimationFrameIndex), 3);  // follows its sprite
    TObjectList frames = LinkList(run, AnimationPropertyFrames);
    ASSERT_EQ(frames.size(), 2u);
    // The pasted frame is listed behind the one Run already had. It sat on the first copied
    // sprite, which lands at the insertion position 1.
    const TQulObjRef& pasted = frames[1];
    EXPECT_STREQ(pasted.GetName().CStr(), "step");
    EXPECT_NE(pasted, stepFrame);
    EXPECT_EQ(pasted.GetInt(AnimationFrameIndex), 1);
    TQulObjRef stomp = pasted.GetLink(AnimationFrameAction);
    ASSERT_FALSE(stomp.IsEmpty());
    EXPECT_STREQ(stomp.GetName().CStr(), "Stomp");
    EXPECT_EQ(stomp.GetParent(), pasted);
    // The source keeps its sprites and frames.
    EXPECT_EQ(Paths(walk), (std::vector<std::string>{"w0", "w1", "w2", "w3"}));
    EXPECT_EQ(stepFrame.GetInt(AnimationFrameIndex), 1);

    // Frames paste only from a copied animation.
    ASSERT_TRUE(CopyObjectsToClipboard(TObjectList{item}));
    // The copied Hat contains both animations, yet an object copy still does not count as a source
    // of frames.
    EXPECT_FALSE(PasteAnimationFramesFromClipboard(fGame, run, 0));
}
