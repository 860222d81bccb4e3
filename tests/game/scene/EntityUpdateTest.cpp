/*
 * Tests the update pass that places scene entities: it clamps the scroll, builds each matrix from
 * that of its parent, and moves running fades along. Most tests build a small tree with MakeScene
 * and MakeChild, call UpdateSceneEntities with elapsed time and shake, and read the translation
 * from m[6] and m[7]. Scrolling right moves the picture left, so a scroll of 100 appears as -100.
 * The sorting of the tree is checked separately, and the last test goes through the game's main
 * loop to show that a tick drives the same pass.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/QulObjRef.h"
#include "game/scene/Components.h"
#include "game/scene/EntityTransforms.h"
#include "game/scene/EntityUpdate.h"
#include "game/scene/SceneTestSupport.h"

using namespace scenetest;

namespace {

// The third coordinate is 1 so that the matrix's translation applies; with 0 the point would be
// treated as a direction.
TVector3 Apply(const TMatrix3& m, float x, float y) {
    TVector3 out;
    return m.Transform(out, TVector3{x, y, 1});
}

class EntityUpdate : public ::testing::Test {
protected:
    TEntityScope scope;
    TEntityRegistry& registry = GetRegistry();

    // A 2000 x 1000 scene seen through a 640 x 480 view.
    TEntity MakeScene(float scrollX, float scrollY) {
        // Makes the scene a root whatever parent was current before.
        registry.SetCurrentParent(kNoEntity);
        const TEntity scene = registry.CreateEntity();
        registry.Emplace<RTransform>(scene);
        RSceneScroll scroll;
        scroll.scrollX = scrollX;
        scroll.scrollY = scrollY;
        scroll.viewWidth = 640;
        scroll.viewHeight = 480;
        scroll.sceneWidth = 2000;
        scroll.sceneHeight = 1000;
        registry.Emplace<RSceneScroll>(scene, scroll);
        return scene;
    }
    // Sets the parent just for this one creation and clears it again, so entities made later don't
    // end up in the tree by accident.
    TEntity MakeChild(TEntity parent, float order) {
        registry.SetCurrentParent(parent);
        const TEntity child = registry.CreateEntity();
        registry.SetCurrentParent(kNoEntity);
        // Replaces the initial order of -1, so the siblings have a defined sequence.
        registry.Get<EParent>(child)->order = order;
        registry.Emplace<RTransform>(child);
        return child;
    }
    // Needs an entity that has an RTransform; the lookup is dereferenced without a check.
    const TMatrix3& Matrix(TEntity e) { return registry.Get<RTransform>(e)->matrix; }
};

TEST_F(EntityUpdate, TheTreeSortsParentsFirstThenSiblingsByOrder) {
    const TEntity scene = MakeScene(0, 0);
    const TEntity high = MakeChild(scene, 20);
    const TEntity low = MakeChild(scene, 10);
    const TEntity grandchild = MakeChild(high, 5);
    const TEntity middle = MakeChild(scene, 15);
    // Tagged in a jumbled order, so the expected sequence can't arise without the sort.
    for (TEntity e : {grandchild, middle, scene, low, high}) registry.AddTag<ERenderable>(e);
    registry.AddTag<EActive>(low);
    registry.AddTag<EActive>(high);

    SortEntityTree();
    std::vector<TEntity> drawn;
    // Each walks a pool from its end, so parents come first here when the sort has put them last
    // in the pool.
    registry.Each<ERenderable>([&](TEntity e) { drawn.push_back(e); });
    EXPECT_EQ(drawn, (std::vector<TEntity>{scene, low, middle, high, grandchild}));
    std::vector<TEntity> active;
    registry.Each<EActive>([&](TEntity e) { active.push_back(e); });
    EXPECT_EQ(active, (std::vector<TEntity>{low, high}));

    // A changed order and a new sibling are sorted in on the next pass.
    registry.Get<EParent>(low)->order = 30;
    const TEntity first = MakeChild(scene, 1);
    registry.AddTag<ERenderable>(first);
    registry.AddTag<EActive>(first);
    SortEntityTree();
    drawn.clear();
    registry.Each<ERenderable>([&](TEntity e) { drawn.push_back(e); });
    // The sort goes level by level: grandchild follows low, although its parent high comes before
    // low. Among the siblings, low moved to the end with order 30.
    EXPECT_EQ(drawn, (std::vector<TEntity>{scene, first, middle, high, low, grandchild}));
    active.clear();
    registry.Each<EActive>([&](TEntity e) { active.push_back(e); });
    EXPECT_EQ(active, (std::vector<TEntity>{first, high, low}));
}

// The translation is the negated sum of scroll and shake: -(100 + 5) = -105 across and -(0 - 3) =
// 3 down. The inverse must lead from there back to the scene's origin.
TEST_F(EntityUpdate, SceneTransformsTakeScrollAndShakeAndClampTheScroll) {
    const TEntity scene = MakeScene(100, 0);
    UpdateSceneEntities(0, TPoint(5, -3));
    EXPECT_FLOAT_EQ(Matrix(scene).m[6], -105.0f);
    EXPECT_FLOAT_EQ(Matrix(scene).m[7], 3.0f);
    const TVector3 back = Apply(registry.Get<RTransform>(scene)->inverse, -105, 3);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);

    RSceneScroll* scroll = registry.Get<RSceneScroll>(scene);
    scroll->scrollX = 5000;
    scroll->scrollY = -20;
    UpdateSceneEntities(0, TPoint());
    // The limit is the scene's size less the view's, 1360 here, and the clamped scroll is written
    // back into the component.
    EXPECT_EQ(scroll->scrollX, 2000.0f - 640.0f);
    EXPECT_EQ(scroll->scrollY, 0.0f);
    // A scene narrower than the view never scrolls.
    scroll->sceneWidth = 300;
    scroll->scrollX = 40;
    UpdateSceneEntities(0, TPoint());
    // 300 - 640 is negative, so the lower limit of 0 has to win over the upper one.
    EXPECT_EQ(scroll->scrollX, 0.0f);
}

TEST_F(EntityUpdate, TheScriptsSceneMatrixAppliesAfterTheScrollWhenComplete) {
    const TEntity scene = MakeScene(100, 0);
    SceneMatrixList() = {2, 0, 0, 0, 2, 0, 0, 0, 1};
    UpdateSceneEntities(0, TPoint());
    // Doubling after the scroll gives -200; applied before it, the scale would leave the
    // translation at -100.
    EXPECT_FLOAT_EQ(Matrix(scene).m[6], -200.0f);
    SceneMatrixList() = {2, 0, 0, 0, 2, 0, 0, 0};  // eight floats: not a matrix
    UpdateSceneEntities(0, TPoint());
    EXPECT_FLOAT_EQ(Matrix(scene).m[6], -100.0f);
    // The list is shared beyond this test, so it is emptied for the tests that follow.
    SceneMatrixList().clear();
}

// The factor multiplies the translation taken over from the parent: 0 keeps an entity fixed on the
// screen, and 0.5 turns -100 and -40 into -50 and -20. Without the component the full scroll
// applies.
TEST_F(EntityUpdate, ParallaxScalesTheInheritedTranslation) {
    const TEntity scene = MakeScene(100, 40);
    const TEntity fixed = MakeChild(scene, 1);
    const TEntity half = MakeChild(scene, 2);
    const TEntity plain = MakeChild(scene, 3);
    registry.Emplace<RScrollFactor>(fixed, {0, 0});
    registry.Emplace<RScrollFactor>(half, {0.5f, 0.5f});
    UpdateSceneEntities(0, TPoint());
    EXPECT_EQ(Matrix(fixed).m[6], 0.0f);
    EXPECT_EQ(Matrix(fixed).m[7], 0.0f);
    EXPECT_FLOAT_EQ(Matrix(half).m[6], -50.0f);
    EXPECT_FLOAT_EQ(Matrix(half).m[7], -20.0f);
    EXPECT_FLOAT_EQ(Matrix(plain).m[6], -100.0f);
    // Children of a child inherit its parallax.
    const TEntity grandchild = MakeChild(fixed, 1);
    UpdateSceneEntities(0, TPoint());
    // The grandchild has no factor of its own; it gets 0 through its parent's matrix, not -100
    // from the scene.
    EXPECT_EQ(Matrix(grandchild).m[6], 0.0f);
}

TEST_F(EntityUpdate, OwnTransformsScaleAndRotateAboutTheCentreThenMove) {
    const TEntity scene = MakeScene(100, 0);
    const TEntity child = MakeChild(scene, 1);
    RTransforms own;
    own.offsetX = 10;
    own.scaleX = own.scaleY = 2;
    own.rotation = static_cast<float>(M_PI / 2);
    own.centreX = own.centreY = 5;
    registry.Emplace<RTransforms>(child, own);
    UpdateSceneEntities(0, TPoint());

    // The centre stays put apart from offset and scroll; (1, 0) from it is
    // doubled and turned a quarter towards +y.
    const TVector3 centre = Apply(Matrix(child), 5, 5);
    // Scaling and rotation leave the centre where it is, so just the offset and scroll count: 5 +
    // 10 - 100 = -85.
    EXPECT_NEAR(centre.x, 5 + 10 - 100, 1e-4);
    EXPECT_NEAR(centre.y, 5, 1e-4);
    const TVector3 beside = Apply(Matrix(child), 6, 5);
    EXPECT_NEAR(beside.x, 5 + 10 - 100, 1e-4);
    // The distance (1, 0) becomes (2, 0) when doubled and (0, 2) when turned, so y is 5 + 2 = 7
    // and x equals the centre's.
    EXPECT_NEAR(beside.y, 7, 1e-4);
    const TVector3 back = Apply(registry.Get<RTransform>(child)->inverse, beside.x, beside.y);
    EXPECT_NEAR(back.x, 6, 1e-4);
    EXPECT_NEAR(back.y, 5, 1e-4);

    // Rotation 0 and scale 1 leave only the offset; a centre of -1 comes from
    // the entity's picture (none here: 0).
    own.rotation = 0;
    own.scaleX = own.scaleY = 1;
    own.centreX = -1;
    registry.Emplace<RTransforms>(child, own);
    UpdateSceneEntities(0, TPoint());
    const TVector3 moved = Apply(Matrix(child), 3, 4);
    EXPECT_NEAR(moved.x, 3 + 10 - 100, 1e-4);
    EXPECT_NEAR(moved.y, 4, 1e-4);
}

TEST_F(EntityUpdate, AnEntityWhoseParentHasNoTransformKeepsItsOwn) {
    registry.SetCurrentParent(kNoEntity);
    const TEntity bare = registry.CreateEntity();
    const TEntity child = MakeChild(bare, 1);
    // Set by hand: the pass has no parent matrix to build on and must leave this one alone.
    registry.Get<RTransform>(child)->matrix.MakeTranslation(7, 8);
    UpdateSceneEntities(0, TPoint());
    EXPECT_EQ(Matrix(child).m[6], 7.0f);
}

// A fade advances with the time given to the pass: 100 of 500 takes the opacity from 0 to 0.2,
// written to the object as 20. The field to write is the one named by RAlphaField.
TEST_F(EntityUpdate, FadesMoveTheOpacityAndWriteItBackInPercent) {
    TQuillmoranGame game;
    TQulObjRef object = MakeSceneObject(game, "lamp");
    object->SetInt(NameId::ObjectVisibility, 0);
    const TEntity e = registry.CreateEntity();
    registry.Emplace<RColor>(e, {1, 1, 1, 0});
    registry.Emplace<RAlphaField>(e, {NameId::ObjectVisibility});
    registry.Emplace<TQuillmoranObject*>(e, object.Get());
    FadeEntityAlpha(e, 100, 500);

    UpdateSceneEntities(100, TPoint());
    EXPECT_FLOAT_EQ(registry.Get<RColor>(e)->a, 0.2f);
    EXPECT_EQ(object.GetInt(NameId::ObjectVisibility), 20);
    for (int i = 0; i < 4; ++i) UpdateSceneEntities(100, TPoint());
    EXPECT_TRUE(registry.Has<RToDestAlpha>(e));  // elapsed 500 has not passed 500
    // The sixth step brings the elapsed time to 600, past the duration. The opacity lands exactly
    // on its target and the record goes away.
    UpdateSceneEntities(100, TPoint());
    EXPECT_EQ(registry.Get<RColor>(e)->a, 1.0f);
    EXPECT_FALSE(registry.Has<RToDestAlpha>(e));
    EXPECT_EQ(object.GetInt(NameId::ObjectVisibility), 100);

    // A fade record of no duration ends on the next tick.
    registry.Emplace<RToDestAlpha>(e, {1, 0.3f, 0, 0});
    UpdateSceneEntities(16, TPoint());
    EXPECT_FLOAT_EQ(registry.Get<RColor>(e)->a, 0.3f);
    EXPECT_FALSE(registry.Has<RToDestAlpha>(e));
}

}  // namespace

#include "game/GameHarness.h"

namespace {

// Has a suite name of its own because GoogleTest doesn't allow TEST and TEST_F in one suite, and
// EntityUpdate is a fixture.
TEST(EntityUpdateInTheTick, TheGameTickUpdatesTheEntitiesWithItsScreenShake) {
    TEntityScope scope;
    TGameHarness h;
    TEntityRegistry& registry = GetRegistry();
    const TEntity scene = registry.CreateEntity();
    registry.Emplace<RTransform>(scene);
    registry.Emplace<RSceneScroll>(scene, RSceneScroll{100, 0, 640, 480, 0, 0, 0, 0, 2000, 480, 0});
    h.game.SetScreenShake(TPoint(5, -3));
    // Time moves by hand, so the loop sees 20 units pass whatever the real clock does.
    h.clock.now += 20;
    h.game.MainLoop();
    EXPECT_FLOAT_EQ(registry.Get<RTransform>(scene)->matrix.m[6], -105.0f);
    EXPECT_FLOAT_EQ(registry.Get<RTransform>(scene)->matrix.m[7], 3.0f);

    // A paused engine update leaves the entities as they were.
    h.game.SetScreenShake(TPoint());
    h.game.Switches().pauseEngineUpdate = true;
    h.clock.now += 20;
    h.game.MainLoop();
    EXPECT_FLOAT_EQ(registry.Get<RTransform>(scene)->matrix.m[6], -105.0f);
}

}  // namespace
