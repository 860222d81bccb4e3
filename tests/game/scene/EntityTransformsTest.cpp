/*
 * Checks the functions that turn a data object's fields into components of its entity: own
 * transforms, shader, opacity fade and clickable outline. A test sets fields or passes values,
 * calls the function and reads the components back from the shared registry. Repeated calls matter
 * as much as the first, because a component may have to be updated, kept or removed depending on
 * what was there before. No time passes here, so fades are seen just as they are set up.
 */
#include <gtest/gtest.h>

#include "base/FileTestSupport.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/QulObjRef.h"
#include "game/scene/Components.h"
#include "game/scene/EntityTransforms.h"
#include "game/scene/SceneTestSupport.h"

using namespace scenetest;

namespace {

// The order of the members matters: scope is built before GetRegistry is called and is destroyed
// last, and the object is made from game, so it has to follow it.
class EntityTransforms : public ::testing::Test {
protected:
    TEntityScope scope;
    TQuillmoranGame game;
    TQulObjRef object = MakeSceneObject(game, "door");
    TEntityRegistry& registry = GetRegistry();
    TEntity entity = registry.CreateEntity();

    // Starts each test at identity, so that an RTransforms component can come only from what the
    // test itself changes.
    void SetUp() override {
        object->SetFloat(NameId::ObjectScaleX, 1.0f, kSetSilentIfChanged);
        object->SetFloat(NameId::ObjectScaleY, 1.0f, kSetSilentIfChanged);
        object->SetFloat(NameId::ObjectRotation, 0.0f, kSetSilentIfChanged);
    }

    void Apply(TShader* defaultShader = nullptr) {
        ApplyEntityTransforms(object, entity, NameId::ObjectRotation, NameId::ObjectRotationCenter,
                              NameId::ObjectScaleX, NameId::ObjectScaleY, NameId::ObjectOffset, NameId::ObjectMatrixId,
                              NameId::ObjectShaderSet, defaultShader);
    }
    // The component is itself a pointer, so the lookup returns a pointer to a pointer. Null from
    // here means that no shader component exists, or that it holds null.
    TShader* Shader() {
        TShader** shader = registry.Get<TShader*>(entity);
        return shader ? *shader : nullptr;
    }
};

TEST_F(EntityTransforms, OwnTransformsExistOnlyWhileSomethingDiffersFromIdentity) {
    Apply();
    EXPECT_FALSE(registry.Has<RTransforms>(entity));
    // A centre alone changes nothing while there is no rotation or scaling, so it does not call
    // for a component.
    object->SetPoint(NameId::ObjectRotationCenter, TPoint(3, 4));
    Apply();
    EXPECT_FALSE(registry.Has<RTransforms>(entity));

    object->SetPoint(NameId::ObjectOffset, TPoint(5, 0));
    Apply();
    ASSERT_TRUE(registry.Has<RTransforms>(entity));
    const RTransforms* own = registry.Get<RTransforms>(entity);
    EXPECT_EQ(own->offsetX, 5.0f);
    EXPECT_EQ(own->scaleX, 1.0f);
    EXPECT_EQ(own->scaleY, 1.0f);
    // The centre set earlier is picked up now that the offset has made the component necessary.
    EXPECT_EQ(own->centreX, 3);
    EXPECT_EQ(own->centreY, 4);

    object->SetPoint(NameId::ObjectOffset, TPoint());
    object->SetFloat(NameId::ObjectRotation, 0.5f);
    Apply();
    EXPECT_EQ(registry.Get<RTransforms>(entity)->rotation, 0.5f);
    object->SetFloat(NameId::ObjectRotation, 0.0f);
    object->SetFloat(NameId::ObjectScaleY, 2.0f);
    Apply();
    EXPECT_EQ(registry.Get<RTransforms>(entity)->scaleY, 2.0f);
    // With the last difference gone, the component is removed rather than left behind with
    // identity values.
    object->SetFloat(NameId::ObjectScaleY, 1.0f);
    Apply();
    EXPECT_FALSE(registry.Has<RTransforms>(entity));
}

TEST_F(EntityTransforms, WithoutAScaleFieldOnlyTheShaderIsSet) {
    object->SetPoint(NameId::ObjectOffset, TPoint(5, 0));
    TFakeShader shader;
    // A field id of -1 stands for a field the object lacks. The offset of 5 is stored in the
    // object, yet it has no effect.
    ApplyEntityTransforms(object, entity, -1, -1, -1, -1, -1, -1, NameId::ObjectShaderSet, &shader);
    EXPECT_FALSE(registry.Has<RTransforms>(entity));
    EXPECT_EQ(Shader(), &shader);
}

// Shader set numbers start at 1: set 1 is shaderSets[0], and 0 asks for the default passed in.
// With 0 and no default the component is removed.
TEST_F(EntityTransforms, ShaderSetsChooseAmongTheRenderersProgramsOrTheDefault) {
    TRecordingCanvas canvas;
    TFakeShader first, broken(false), fallback;
    canvas.shaderSets = {&first, &broken};

    object->SetInt(NameId::ObjectShaderSet, 0);
    Apply(&fallback);
    EXPECT_EQ(Shader(), &fallback);
    Apply(nullptr);
    EXPECT_FALSE(registry.Has<TShader*>(entity));

    object->SetInt(NameId::ObjectShaderSet, 1);
    Apply();
    EXPECT_EQ(Shader(), &first);
    // A program that did not build and a set beyond the list leave it.
    object->SetInt(NameId::ObjectShaderSet, 2);
    Apply();
    EXPECT_EQ(Shader(), &first);
    object->SetInt(NameId::ObjectShaderSet, 3);
    Apply();
    EXPECT_EQ(Shader(), &first);
}

// Opacity is given in percent and stored as a fraction, limited to the range 0 to 1: 150 becomes
// 1.0 and -5 becomes 0. A duration of 0 writes the colour directly; otherwise an RToDestAlpha
// record carries the fade.
TEST_F(EntityTransforms, OpacityIsClampedAndSetAtOnceWithoutDuration) {
    registry.Emplace<RColor>(entity);
    FadeEntityAlpha(entity, 150, 0);
    EXPECT_EQ(registry.Get<RColor>(entity)->a, 1.0f);
    FadeEntityAlpha(entity, -5, 0);
    EXPECT_EQ(registry.Get<RColor>(entity)->a, 0.0f);

    FadeEntityAlpha(entity, 80, 400);
    const RToDestAlpha* fade = registry.Get<RToDestAlpha>(entity);
    ASSERT_NE(fade, nullptr);
    // The start is the current opacity, left at 0 by the call with -5.
    EXPECT_EQ(fade->start, 0.0f);
    EXPECT_FLOAT_EQ(fade->destination, 0.8f);
    EXPECT_EQ(fade->duration, 400);
    // A new fade restarts from the current opacity; an immediate one ends it.
    registry.Get<RColor>(entity)->a = 0.25f;
    FadeEntityAlpha(entity, 0, 100);
    EXPECT_EQ(registry.Get<RToDestAlpha>(entity)->start, 0.25f);
    EXPECT_EQ(registry.Get<RToDestAlpha>(entity)->elapsed, 0);
    FadeEntityAlpha(entity, 50, 0);
    EXPECT_FALSE(registry.Has<RToDestAlpha>(entity));
    EXPECT_EQ(registry.Get<RColor>(entity)->a, 0.5f);
}

TEST_F(EntityTransforms, OutlinesSplitAtSeparatorsAndWarnAboutShortPolygons) {
    SetEntityPolygon(entity, object, {});
    EXPECT_FALSE(registry.Has<EInteractable>(entity));
    EXPECT_FALSE(registry.Has<EInteractionArea>(entity));

    LogCapture log;
    // The separator yields a triangle and a polygon of one point. The short one is reported but
    // kept.
    SetEntityPolygon(entity, object, {{0, 0}, {10, 0}, {10, 10}, kPolygonSeparator, {20, 20}});
    EXPECT_TRUE(registry.Has<EInteractable>(entity));
    const EInteractionArea* area = registry.Get<EInteractionArea>(entity);
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->polygons.size(), 2u);
    EXPECT_EQ(area->polygons[1].size(), 1u);
    // Right and bottom lie one past the largest coordinate, so 20 gives 21. The one-point polygon
    // counts towards the bounds too.
    EXPECT_EQ(area->bounds, TRect(0, 0, 21, 21));
    EXPECT_TRUE(log.Contains("Illegal polygon border for object '")) << log.Text();
    EXPECT_TRUE(log.Contains("door' (id: " + std::to_string(object->GetObjectId()) + ")")) << log.Text();

    // A new outline replaces the old; an empty one keeps it.
    SetEntityPolygon(entity, object, {{0, 0}, {4, 0}, {0, 4}});
    SetEntityPolygon(entity, object, {});
    EXPECT_EQ(registry.Get<EInteractionArea>(entity)->polygons.size(), 1u);
    EXPECT_EQ(registry.Get<EInteractionArea>(entity)->bounds, TRect(0, 0, 5, 5));
}

TEST_F(EntityTransforms, LookupsAnswerNullAndZerosForMissingComponents) {
    EXPECT_EQ(GetEntityDataObject(entity), nullptr);
    // The component is a raw pointer; the fixture's reference keeps the object alive.
    registry.Emplace<TQuillmoranObject*>(entity, object.Get());
    EXPECT_EQ(GetEntityDataObject(entity), object.Get());
    EXPECT_EQ(GetEntityAnimationRect(entity), TRect());
    EXPECT_EQ(EntityAutomaticCentre(entity), TPoint());
}

}  // namespace
