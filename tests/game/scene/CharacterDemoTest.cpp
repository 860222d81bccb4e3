// Quill walks on the demo's lawn where the player clicks.
#include <gtest/gtest.h>

#include "../GameHarness.h"
#include "DemoGame.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/scene/Character.h"
#include "game/scene/CharacterSetup.h"
#include "game/scene/Components.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/SceneTestSupport.h"

namespace {

class DemoWalk : public ::testing::Test {
protected:
    scenetest::TEntityScope scope;
    TGameHarness h;
    TGCharacter* quill = nullptr;
    TQulObjRef garden;

    void SetUp() override {
        h.game.SetGameResolution(640, 360);
        h.game.SetWindowSize(640, 360);
        FillDemoGame(*h.game.GetGame());
        TQulObjRef root = h.game.GetGame()->GetGameObject();
        garden = root.GetLink(NameId::GameFirstScene);
        // What entering the first scene does for the start character.
        root.SetLink(NameId::GameCurrentScene, garden, false);
        h.game.InitCharacters();
        quill = h.game.GetActiveCharacter();
        ASSERT_NE(quill, nullptr);
        quill->PlaceInScene(garden, quill->GetPoint(NameId::CharacterStartPos), 0);
        quill->RebuildScaleKeys();
        InstallClickToWalk(h.game);
    }
    void TearDown() override {
        h.game.Hooks().click = nullptr;
        h.game.Hooks().tick[kTickAnimations] = nullptr;
        DeleteAllAnimations();
    }
    void Click(int x, int y) {
        h.PushMotion(x, y);
        h.PushButton(true, SDL_BUTTON_LEFT);
        h.PushButton(false, SDL_BUTTON_LEFT);
    }
};

TEST_F(DemoWalk, ClicksOnTheLawnWalkQuillThereFrameByFrame) {
    ASSERT_EQ(h.game.GetCharacters().size(), 1u);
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

    // Back to the left, then a click on the sky: the target snaps to the
    // nearest way point, so Quill stays on the lawn.
    Click(100, 340);
    h.RunFrames(300, 16);
    EXPECT_EQ(quill->GetPosition(), (TPoint{100, 340}));
    Click(100, 50);
    h.RunFrames(300, 16);
    EXPECT_GE(quill->GetPosition().y, 262);
    EXPECT_EQ(quill->GetWalkState(), kWalkStanding);
}

}  // namespace
