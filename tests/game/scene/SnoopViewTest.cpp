/*
 * Drives a snoop view by hand through a fade-in, a reversal halfway, a full fade-out and an
 * immediate show. Start picks the direction and the duration, Update passes the elapsed
 * milliseconds, and the effect is read both from the view and from the RSnoop components in the
 * global registry. The fixture fills in the game data first, because the runtime object and
 * character are built from it.
 */
#include <gtest/gtest.h>

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/Sprite.h"
#include "game/scene/Character.h"
#include "game/scene/Components.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/SceneObject.h"
#include "game/scene/SceneTestSupport.h"
#include "game/scene/SnoopView.h"

using namespace scenetest;

namespace {

class Snoop : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the game and the runtime objects are gone before the
    // scope sweeps up the entities that remain.
    TEntityScope scope;
    TQuillmoranGame game;
    TQulObjRef objectData = MakeSceneObject(game, "chest");
    TQulObjRef scene = objectData.GetParent();
    TQulObjRef characterData;
    std::unique_ptr<TObject> object;
    std::unique_ptr<THCharacter> character;
    std::vector<TObject*> objects;
    std::vector<TGCharacter*> characters;
    TSnoopView view;
    TEntityRegistry& registry = GetRegistry();

    void SetUp() override {
        game.GetGameObject().SetLink(NameId::GameCurrentScene, scene, false);
        objectData.SetLink(NameId::ObjectSnoopAnimation, Animation(objectData, NameId::ObjectAnimations), false);
        objectData.SetPoint(NameId::ObjectSnoopAnimationPos, {5, 6}, kSetSilentIfChanged);
        game.CreateObject(characterData, eCharacters, game.GetGameObject(), NameId::GameCharacterLinks, false);
        // The character's animation is created under the object as well; the character reaches it
        // through this link alone.
        characterData.SetLink(NameId::CharacterSnoopAnimation, Animation(objectData, NameId::ObjectAnimations), false);
        characterData.SetPoint(NameId::CharacterSnoopAnimationOffsetPos, {0, -50}, kSetSilentIfChanged);
        object = std::make_unique<TObject>(objectData);
        character = std::make_unique<THCharacter>(characterData, scene);
        objects = {object.get()};
        characters = {character.get()};
    }
    void TearDown() override {
        // Character and object are released while the animations still exist; the remaining
        // animations are deleted afterwards.
        character.reset();
        object.reset();
        DeleteAllAnimations();
    }
    TQulObjRef Animation(const TQulObjRef& owner, int32_t field) {
        TQulObjRef a;
        game.CreateObject(a, eAnimations, owner, field, false);
        a.SetSpriteList(NameId::AnimationSprites, TSpriteList(2), kSetSilentIfChanged);
        a.SetInt(NameId::AnimationPause, 100, kSetSilentIfChanged);
        return a;
    }
    // Looked up afresh on each call, since the component comes and goes during a fade; null means
    // the entity has none.
    RSnoop* ObjectSnoop() { return registry.Get<RSnoop>(object->GetEntity()); }
    RSnoop* CharacterSnoop() { return registry.Get<RSnoop>(character->GetEntity()); }
};

TEST_F(Snoop, FadesInAndOutAndReversesFromTheCurrentAlpha) {
    view.Start(objects, characters, true, 1000);
    EXPECT_EQ(view.GetState(), kSnoopFadingIn);
    ASSERT_TRUE(ObjectSnoop());
    EXPECT_EQ(ObjectSnoop()->x, 5);
    EXPECT_EQ(ObjectSnoop()->y, 6);
    ASSERT_TRUE(CharacterSnoop());
    EXPECT_EQ(CharacterSnoop()->y, -50);  // no frame: the centre of an empty rectangle
    view.Update(objects, 400);
    EXPECT_FLOAT_EQ(view.GetAlpha(), 0.4f);
    EXPECT_FLOAT_EQ(ObjectSnoop()->alpha, 0.4f);
    EXPECT_FLOAT_EQ(CharacterSnoop()->alpha, 0.4f);

    view.Start(objects, characters, false, 1000);  // the fade-out lasts as long as the fade-in ran
    EXPECT_EQ(view.GetState(), kSnoopFadingOut);
    EXPECT_EQ(view.GetDuration(), 400);
    // Half of the 400 ms fade-out has passed, so the alpha of 0.4 has fallen to 0.2.
    view.Update(objects, 200);
    EXPECT_FLOAT_EQ(view.GetAlpha(), 0.2f);
    view.Update(objects, 200);
    EXPECT_EQ(view.GetState(), kSnoopIdle);
    EXPECT_FLOAT_EQ(view.GetAlpha(), 0.0f);
    // Objects lose their snoop animation; characters keep theirs at 0.
    EXPECT_FALSE(ObjectSnoop());
    ASSERT_TRUE(CharacterSnoop());
    EXPECT_FLOAT_EQ(CharacterSnoop()->alpha, 0.0f);
    // Remembered to show that the next fade-in reuses the character's animation instead of making
    // another.
    TGAnimation* kept = CharacterSnoop()->animation;

    view.Start(objects, characters, true, 0);  // 0 ms: shown at the first update
    EXPECT_EQ(CharacterSnoop()->animation, kept);
    ASSERT_TRUE(ObjectSnoop());
    view.Update(objects, 16);
    EXPECT_EQ(view.GetState(), kSnoopShown);
    EXPECT_FLOAT_EQ(ObjectSnoop()->alpha, 1.0f);
    // An animation started needlessly would show up as a larger count after the next call.
    const size_t running = RunningAnimations().size();
    view.Start(objects, characters, true, 500);  // shown already: nothing starts
    EXPECT_EQ(view.GetState(), kSnoopShown);
    EXPECT_EQ(RunningAnimations().size(), running);
}

}  // namespace
