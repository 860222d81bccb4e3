/*
 * Checks that a runtime object built over a data object keeps its entity's components in step with
 * the data. The tests write fields of the data object and read the outcome back from the global
 * entity registry, or from the object's current and further animations. Writes with
 * kSetSilentIfChanged prepare values that the object takes into account at the next plain write.
 * Behaviours added to an object get updates and mouse events through its entity, and destroying
 * the object ends that entity. The hooks and the running animations are global, so they have to be
 * reset after use.
 */
#include <gtest/gtest.h>

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/QulObjRef.h"
#include "data/model/Sprite.h"
#include "game/scene/Animation.h"
#include "game/scene/Components.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/SceneObject.h"
#include "game/scene/SceneTestSupport.h"

using namespace scenetest;

namespace {

class SceneObjects : public ::testing::Test {
protected:
    // Declared first, so it is set up before the data and the registry reference and destroyed
    // after them.
    TEntityScope scope;
    TQuillmoranGame game;
    TQulObjRef data = MakeSceneObject(game, "chest");
    TEntityRegistry& registry = GetRegistry();

    // These are neutral values, with full visibility and no scaling or scroll factor of its own,
    // so that a component found later comes from the change under test.
    void SetUp() override {
        data.SetInt(NameId::ObjectVisibility, 100, kSetSilentIfChanged);
        data.SetInt(NameId::ObjectDestVisibility, 100, kSetSilentIfChanged);
        data.SetInt(NameId::ObjectScrollFactorX, 100, kSetSilentIfChanged);
        data.SetInt(NameId::ObjectScrollFactorY, 100, kSetSilentIfChanged);
        data.SetFloat(NameId::ObjectScaleX, 1.0f, kSetSilentIfChanged);
        data.SetFloat(NameId::ObjectScaleY, 1.0f, kSetSilentIfChanged);
    }
    void TearDown() override { DeleteAllAnimations(); }

    // The animation is created in the object's own animation list, since one from elsewhere is not
    // played as its default.
    TQulObjRef MakeAnimation(const char* name) {
        TQulObjRef definition;
        game.CreateObject(definition, eAnimations, data, NameId::ObjectAnimations, false);
        definition->SetName(TCountedString(name));
        definition.SetSpriteList(NameId::AnimationSprites, TSpriteList(2), kSetSilentIfChanged);
        definition.SetInt(NameId::AnimationPause, 100, kSetSilentIfChanged);
        return definition;
    }
};

TEST_F(SceneObjects, FollowsActivityAndVisibility) {
    int refreshes = 0, clears = 0;
    // The hooks refer to these local counters, so they are put back to empty ones before the test
    // ends.
    ObjectRuntimeHooks().refreshMousePosition = [&] { ++refreshes; };
    ObjectRuntimeHooks().clearCurrentCommandObject = [&] { ++clears; };
    auto owned = std::make_unique<TObject>(data);
    TObject& object = *owned;
    TEntity e = object.GetEntity();
    EXPECT_TRUE(object.IsActive());
    EXPECT_EQ(*registry.Get<TObject*>(e), &object);
    EXPECT_EQ(registry.Get<RAlphaField>(e)->fieldId, NameId::ObjectVisibility);

    // 40 becomes an alpha of 0.4, and the destination visibility follows the direct change.
    data.SetInt(NameId::ObjectVisibility, 40);
    EXPECT_FLOAT_EQ(registry.Get<RColor>(e)->a, 0.4f);
    EXPECT_EQ(data.GetInt(NameId::ObjectDestVisibility), 40);

    data.SetBool(NameId::ObjectConditionNegate, true, kSetSilentIfChanged);
    data.SetInt(NameId::ObjectValueInt, 1);  // re-evaluates: negated empty condition
    EXPECT_FALSE(object.IsActive());
    EXPECT_FALSE(registry.Has<EActive>(e));
    // The object under the mouse may have changed.
    EXPECT_EQ(refreshes, 1);

    // The walk position is the sum of both points: 10 + 3 = 13 and 20 + 4 = 24.
    data.SetPoint(NameId::ObjectOffset, TPoint{3, 4});
    data.SetPoint(NameId::ObjectPosition, TPoint{10, 20});
    EXPECT_EQ(registry.Get<EWalkPosition>(e)->x, 13);
    EXPECT_EQ(registry.Get<EWalkPosition>(e)->y, 24);

    data.SetFloat(NameId::ObjectScale, 2.0f);
    EXPECT_FLOAT_EQ(data.GetFloat(NameId::ObjectScaleX), 2.0f);
    EXPECT_FLOAT_EQ(data.GetFloat(NameId::ObjectScaleY), 2.0f);
    EXPECT_TRUE(registry.Has<RTransforms>(e));

    // A factor of 50 gives 0.5; 100 means normal scrolling and takes the component away instead of
    // storing 1.0.
    data.SetInt(NameId::ObjectScrollFactorX, 50);
    ASSERT_TRUE(registry.Has<RScrollFactor>(e));
    EXPECT_FLOAT_EQ(registry.Get<RScrollFactor>(e)->x, 0.5f);
    data.SetInt(NameId::ObjectScrollFactorX, 100);
    EXPECT_FALSE(registry.Has<RScrollFactor>(e));

    // Going, the object leaves no current object behind.
    EXPECT_EQ(clears, 0);
    owned.reset();
    EXPECT_EQ(clears, 1);
    ObjectRuntimeHooks() = TObjectRuntimeHooks();
}

TEST_F(SceneObjects, PlaysItsDefaultAnimationAndListsFurtherOnes) {
    TQulObjRef idle = MakeAnimation("idle");
    TQulObjRef wave = MakeAnimation("wave");
    data.SetLink(NameId::ObjectAnimation, idle, false);
    {
        TObject object(data);
        TEntity e = object.GetEntity();
        ASSERT_NE(object.GetCurrentAnimation(), nullptr);
        EXPECT_EQ(registry.Get<RAnimation>(e)->animation, object.GetCurrentAnimation());
        EXPECT_TRUE(registry.Has<ERenderable>(e));

        TGAnimation* further = ShowAnimation(wave, e);
        registry.DispatchEvent(e, AnimationStartedEvent{further});
        ASSERT_TRUE(registry.Has<RAnimations>(e));
        EXPECT_EQ(object.GetFurtherAnimations(), std::vector<TGAnimation*>{further});
        // With its last further animation gone the list component is removed, not left empty.
        HideAnimation(wave);
        EXPECT_FALSE(registry.Has<RAnimations>(e));

        data.SetBool(NameId::ObjectConditionNegate, true, kSetSilentIfChanged);
        data.SetInt(NameId::ObjectValueOperator, 1);
        EXPECT_FALSE(object.IsActive());
        EXPECT_EQ(object.GetCurrentAnimation(), nullptr);
        EXPECT_EQ(FindRunningAnimation(idle), nullptr);
    }
    // An animation not among the object's list is not played.
    TQulObjRef foreign;
    game.CreateObject(foreign, eAnimations, MakeSceneObject(game, "other"), NameId::ObjectAnimations, false);
    foreign.SetSpriteList(NameId::AnimationSprites, TSpriteList(2), kSetSilentIfChanged);
    data.SetLink(NameId::ObjectAnimation, foreign, false);
    // The object must be active here, so that the missing animation is down to the list and not to
    // the condition.
    data.SetBool(NameId::ObjectConditionNegate, false, kSetSilentIfChanged);
    TObject object(data);
    EXPECT_TRUE(object.IsActive());
    EXPECT_EQ(object.GetCurrentAnimation(), nullptr);
    EXPECT_TRUE(RunningAnimations().empty());
}

TEST_F(SceneObjects, BehavioursHearUpdatesAndMouseEventsAndAFailingOneDoesNotStopTheOthers) {
    auto object = std::make_unique<TObject>(data);
    auto first = std::make_unique<TFakeBehaviour>();
    auto second = std::make_unique<TFakeBehaviour>();
    first->failing.insert("FixedUpdate");
    // Plain pointers are kept because the object takes ownership; they are good until
    // object.reset().
    TFakeBehaviour* one = first.get();
    TFakeBehaviour* two = second.get();
    object->AddBehaviour(std::move(first));
    object->AddBehaviour(std::move(second));
    TEntity e = object->GetEntity();
    registry.DispatchEvent(e, FixedUpdateEvent{});
    NotifyObjectMouseEvent(0, e, TPoint{1, 2});
    EXPECT_EQ(two->calls, (std::vector<std::string>{"FixedUpdate", "MouseEvent 0"}));
    // The failing behaviour stays registered: it too gets the mouse event after its failed update.
    EXPECT_EQ(one->calls.size(), 2u);
    object.reset();
    EXPECT_FALSE(registry.IsAlive(e));
}

}  // namespace
