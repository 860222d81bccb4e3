/*
 * Sets up a small game with one scene, one outfit and a 400 by 400 walkable square, then drives a
 * character mostly by writing to its data object and checks how it walks, turns, talks, follows,
 * comments and comes back from a load. Writes through a plain setter, or links set with true, are
 * the triggers the character reacts to at once; writes with kSetSilentIfChanged or false only
 * prepare data. Time passes only through Run and Update, so positions and frames can be worked out
 * in advance. What the character asks of the rest of the game ends up in the recording services,
 * where tests read it back or preset the answers. Animations have to exist before the character is
 * placed, because its outfit lists are built then.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/QulObjRef.h"
#include "data/model/Sprite.h"
#include "game/scene/ActionAreas.h"
#include "game/scene/Animation.h"
#include "game/scene/Character.h"
#include "game/scene/Components.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/SceneTestSupport.h"

using namespace scenetest;

namespace {

// Records what characters ask of the rest of the game.
class TRecordingServices : public TCharacterServices {
public:
    // One request to change a sound that is already playing, kept so a test can look at the latest
    // levels.
    struct TAdjust {
        std::wstring file;
        int32_t volume, balance;
    };
    // Arrivals, actions, area events and text stops share this one list, so a test can check their
    // order against each other. Shown texts and sound changes are not written here.
    std::vector<std::string> log;
    std::vector<TQulObjRef> arrivals;
    std::vector<TQulObjRef> actions;
    std::vector<TAdjust> adjusts;
    // The visible part of the scene runs from scrollX to scrollX + width, which is what sound
    // balance is measured against.
    int32_t scrollX = 0;
    int32_t width = 640;
    bool hooked = false;
    int32_t hookIndex = -1;
    // Returned for whatever id is asked, so a test moves the speech position simply by changing
    // this number.
    int32_t offset = -1;

    // Registers itself for the whole life of the fixture. The characters are locals of the test
    // bodies, so they are gone before the destructor takes the registration back.
    TRecordingServices() { SetCharacterServices(this); }
    ~TRecordingServices() override { SetCharacterServices(nullptr); }

    void SetSoundPropertiesByName(const std::wstring& file, int32_t volume, int32_t balance) override {
        adjusts.push_back({file, volume, balance});
    }
    int32_t GetOffsetMs(int32_t) override { return offset; }
    int32_t GetSceneScrollX() override { return scrollX; }
    void GetGameResolution(int32_t& w, int32_t& h) override {
        w = width;
        h = 360;
    }
    void ExecuteDestinationCommandOnArrival(TGCharacter&, const TQulObjRef& object) override {
        log.push_back("arrival");
        arrivals.push_back(object);
    }
    void ExecuteDestinationCommand(TGCharacter&, TEntity) override { log.push_back("reached"); }
    void StartAction(const TQulObjRef& action) override {
        log.push_back("action");
        actions.push_back(action);
    }
    void ActionAreaEvent(bool entered, const TQulObjRef&, const TQulObjRef&) override {
        log.push_back(entered ? "enter" : "leave");
    }
    std::vector<TQulObjRef> texts;
    // Two lists on purpose: texts keeps the full history, while shown loses entries again when a
    // text is stopped or a test clears it.
    void ShowCurrentText(TGCharacter&, const TQulObjRef& text) override {
        texts.push_back(text);
        shown.push_back(text);
    }
    // The texts still on screen; a stop takes one off.
    std::vector<TQulObjRef> shown;
    bool IsTextRunning(const TQulObjRef& text) override {
        return std::any_of(shown.begin(), shown.end(), [&](const TQulObjRef& t) { return t.Equals(text); });
    }
    // Logs every call, even for a text that is no longer shown, so the number of "stop" entries
    // counts requests rather than texts removed.
    void StopText(const TQulObjRef& text) override {
        log.push_back("stop");
        std::erase_if(shown, [&](const TQulObjRef& t) { return t.Equals(text); });
    }
    // Writes the index even when it returns false, so the caller has to go by the return value
    // before using it.
    bool CallAnimationIndexHook(const TQulObjRef&, int32_t, int32_t, int32_t& index) override {
        index = hookIndex;
        return hooked;
    }
};

// Fixture around one character's data. Member order matters: root is read from game, so game must
// be declared first, and scope comes before everything else so that it is destroyed last.
class Characters : public ::testing::Test {
protected:
    TEntityScope scope;
    TRecordingServices services;
    TFakeSound sound;
    TQuillmoranGame game;
    TQulObjRef root = game.GetGameObject();
    TQulObjRef scene, data, outfit, ways;

    void SetUp() override {
        services.sound = &sound;
        scene = Create(eScenes, root, NameId::GameSceneLinks);
        root.SetLink(NameId::GameCurrentScene, scene, false);
        root.SetInt(NameId::GameMinimumWalkTurnAngle, 0, kSetSilentIfChanged);
        root.SetInt(NameId::GameMinimumTurnAngle, 0, kSetSilentIfChanged);
        data = MakeCharacter();
        outfit = Create(eOutfits, data, NameId::CharacterOutfits);
        // At size 100 this gives 100 pixels per second, the figure behind the distances in the
        // tests: 500 ms moves 50 pixels.
        outfit.SetInt(NameId::OutfitCharacterSpeed, 100, kSetSilentIfChanged);
        data.SetLink(NameId::CharacterCurrentOutfit, outfit, false);
        ways = Create(eWaySystems, scene, NameId::SceneWaySystems);
        ways.SetPointList(NameId::WaySystemBorder, {{0, 0}, {400, 0}, {400, 400}, {0, 400}}, kSetSilentIfChanged);
        scene.SetLink(NameId::SceneCurrentWaySystem, ways, false);
    }
    // Running animations and the action area table are reached through free functions and not
    // owned by the fixture, so they would otherwise carry over into the next test.
    void TearDown() override {
        DeleteAllAnimations();
        DeleteActionAreaTable();
    }

    TQulObjRef Create(int32_t table, const TQulObjRef& parent, int32_t field) {
        TQulObjRef object;
        game.CreateObject(object, table, parent, field, false);
        return object;
    }
    // Gives the neutral values the expectations build on: size, visibility and scale factor all
    // 100. It sets neither outfit nor scene, which lets tests use it for second characters too.
    TQulObjRef MakeCharacter() {
        TQulObjRef c = Create(eCharacters, root, NameId::GameCharacterLinks);
        c.SetFloat(NameId::CharacterSize, 100, kSetSilentIfChanged);
        c.SetInt(NameId::CharacterVisibility, 100, kSetSilentIfChanged);
        c.SetInt(NameId::CharacterScaleFactor, 100, kSetSilentIfChanged);
        c.SetBool(NameId::CharacterActive, true, kSetSilentIfChanged);
        c.SetPoint(NameId::CharacterActionDestPosition, {-1, -1}, kSetSilentIfChanged);
        // Keeps an idle animation from breaking into long runs; the idle test switches it back on.
        c.SetBool(NameId::CharacterRandomAnimationDisabled, true, kSetSilentIfChanged);
        return c;
    }
    // An animation of the outfit list with a direction and frames of 100 ms.
    TQulObjRef Animation(int32_t field, int32_t direction, int32_t frames = 2, const TQulObjRef& owner = {}) {
        // An empty owner stands for the fixture's outfit. The sprites are default ones, since only
        // their number counts: two frames of 100 ms make a pass of 200 ms.
        TQulObjRef a = Create(eAnimations, owner.IsEmpty() ? outfit : owner, field);
        a.SetSpriteList(NameId::AnimationSprites, TSpriteList(static_cast<size_t>(frames)), kSetSilentIfChanged);
        a.SetInt(NameId::AnimationPause, 100, kSetSilentIfChanged);
        a.SetInt(NameId::AnimationDirection, direction, kSetSilentIfChanged);
        return a;
    }
    void FourWayOutfit() {
        // The creation order fixes the list indexes: 0, 90, 180 and 270 degrees are entries 0 to
        // 3, which the hook test relies on.
        for (int32_t d : {0, 90, 180, 270}) {
            Animation(NameId::OutfitWalkAnimations, d);
            Animation(NameId::OutfitStandingAnimations, d);
        }
    }
    // Call this after the outfit has its animations. One added later is picked up when the outfit
    // is switched away and back, as the talk test does.
    std::unique_ptr<THCharacter> Place(TPoint at, int32_t direction = 0) {
        auto c = std::make_unique<THCharacter>(data, scene);
        c->ApplyDataFields();
        c->PlaceInScene(scene, at, direction);
        return c;
    }
    // Animations advance before the character, so a frame change is already visible to the Update
    // of the same tick. With the order reversed, the frame step test would see each step one tick
    // late.
    void Run(TGCharacter& c, int32_t ms, int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            UpdateAnimations(ms);
            c.Update(ms);
        }
    }
    int32_t AnimationDirectionShown(const TGCharacter& c) {
        return c.GetCurrentAnimationObject().GetInt(NameId::AnimationDirection);
    }
};

TEST(CharacterDirections, ChoiceTakesTheNearestRunAcrossTheCircle) {
    struct TCase {
        std::vector<int32_t> list;
        int32_t direction, n, expected;
    };
    // The expected value is an index into the list, not an angle. For 350 against {90, 270}, 270
    // is 80 degrees away and 90 is 100 away across 0, so index 1 wins. For 200 against {0, 180,
    // 180} with n = 1, the second 180 is taken, index 2. An empty list gives -1.
    const TCase cases[] = {
        {{0, 90, 180, 270}, 45, 0, 0},                        // a tie keeps the lower direction
        {{0, 90, 180, 270}, 46, 0, 1}, {{90, 270}, 0, 0, 1},  // a tie across 0 keeps the last one
        {{90, 270}, 10, 0, 0},         {{90, 270}, 350, 0, 1}, {{0, 0, 180}, 10, 1, 1},  // the n-th of a run ...
        {{0, 0, 180}, 10, 2, 0},  // ... or its first when it is shorter
        {{0, 180, 180}, 200, 1, 2},    {{}, 90, 0, -1},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ChooseFromDirections(c.list, c.direction, c.n), c.expected) << "direction " << c.direction;
    EXPECT_EQ(OppositeDirection(90), 270);
    // The result wraps into 0 to 359: 180 + 180 becomes 0 and 359 + 180 = 539 becomes 179.
    EXPECT_EQ(OppositeDirection(180), 0);
    EXPECT_EQ(OppositeDirection(359), 179);
}

TEST(CharacterScaling, KeysInterpolateAndExtrapolate) {
    using TKeys = std::vector<TGWaySystem::TScaleKey>;
    // Without keys the scale is a plain 100, and a single key holds for every height.
    EXPECT_FLOAT_EQ(ScaleKeyValueAt({}, 300), 100.0f);
    EXPECT_FLOAT_EQ(ScaleKeyValueAt(TKeys{{200, 70}}, 900), 70.0f);
    const TKeys keys{{200, 50}, {600, 100}};
    // The line through the two keys rises by 50 over 400 pixels, or 0.125 per pixel, and carries
    // on past both ends: 50 + 200 * 0.125 = 75, 50 - 100 * 0.125 = 37.5 and 100 + 100 * 0.125 =
    // 112.5.
    EXPECT_FLOAT_EQ(ScaleKeyValueAt(keys, 400), 75.0f);
    EXPECT_FLOAT_EQ(ScaleKeyValueAt(keys, 100), 37.5f);
    EXPECT_FLOAT_EQ(ScaleKeyValueAt(keys, 700), 112.5f);
    // Neighbours at the same height are 1 apart.
    EXPECT_FLOAT_EQ(ScaleKeyValueAt(TKeys{{100, 10}, {200, 40}, {200, 60}}, 210), 240.0f);
}

TEST_F(Characters, SizeFollowsTheWayPointsOnlyWhenScaled) {
    auto point = [&](TPoint at, int32_t size) {
        TQulObjRef p = Create(ePoints, ways, NameId::WaySystemPoints);
        p.SetPoint(NameId::PointPosition, at, kSetSilentIfChanged);
        p.SetInt(NameId::PointSize, size, kSetSilentIfChanged);
    };
    // The points are added out of order and one has size -1. The keys come out sorted by height,
    // so the first is at 200, and the point with -1 yields no key.
    point({10, 600}, 100);
    point({10, 200}, 50);
    point({10, 300}, -1);
    auto c = Place({100, 400});
    c->RebuildScaleKeys();
    ASSERT_EQ(c->GetWaySystem().ScaleKeys().size(), 2u);
    EXPECT_EQ(c->GetWaySystem().ScaleKeys()[0].y, 200);

    data.SetFloat(NameId::CharacterSize, 33, kSetSilentIfChanged);
    data.SetBool(NameId::CharacterScale, false, kSetSilentIfChanged);
    ApplyCharacterScaling();
    EXPECT_FLOAT_EQ(data.GetFloat(NameId::CharacterSize), 33.0f);  // not scaled: the author's size stays
    data.SetBool(NameId::CharacterScale, true, kSetSilentIfChanged);
    ApplyCharacterScaling();
    // The character stands at height 400, halfway between the keys 50 at 200 and 100 at 600, which
    // gives 75. The scale factor is a percentage on top of that, so 50 turns it into 37.5.
    EXPECT_FLOAT_EQ(data.GetFloat(NameId::CharacterSize), 75.0f);
    data.SetInt(NameId::CharacterScaleFactor, 50, kSetSilentIfChanged);
    ApplyCharacterScaling();
    EXPECT_FLOAT_EQ(data.GetFloat(NameId::CharacterSize), 37.5f);
}

TEST_F(Characters, BuildsItsEntityAndOutfitLists) {
    FourWayOutfit();
    TQulObjRef circular = Animation(NameId::OutfitTurnAnimations, 0, 8);
    // A turn that ends in the direction it starts from counts as the circular one; the turn from 0
    // to 90 below is an explicit turn between two directions.
    circular.SetInt(NameId::AnimationEndDirection, 0, kSetSilentIfChanged);
    TQulObjRef quarter = Animation(NameId::OutfitTurnAnimations, 0);
    quarter.SetInt(NameId::AnimationEndDirection, 90, kSetSilentIfChanged);
    auto c = Place({120, 340}, 90);
    TEntityRegistry& registry = GetRegistry();
    const TEntity e = c->GetEntity();
    EXPECT_EQ(*registry.Get<TGCharacter*>(e), c.get());
    EXPECT_EQ(registry.Get<EWalkPosition>(e)->y, 340);
    EXPECT_TRUE(registry.Has<EActive>(e));
    EXPECT_EQ(registry.Get<RAlphaField>(e)->fieldId, NameId::CharacterVisibility);
    EXPECT_EQ(c->WalkAnimations().size(), 4u);
    EXPECT_TRUE(c->CircularTurnAnimation().Equals(circular));
    // The test never sets these loop counts itself; they are read after the character has built
    // its lists.
    EXPECT_EQ(circular.GetInt(NameId::AnimationNumberOfLoops), 2);
    EXPECT_EQ(quarter.GetInt(NameId::AnimationNumberOfLoops), 1);
    // Standing, facing up.
    EXPECT_EQ(c->GetWalkState(), kWalkStanding);
    EXPECT_EQ(data.GetInt(NameId::CharacterAnimState), kAnimStanding);
    EXPECT_EQ(AnimationDirectionShown(*c), 90);
    ASSERT_TRUE(registry.Has<RAnimation>(e));
    EXPECT_EQ(registry.Get<RAnimation>(e)->animation, c->GetCurrentAnimation());

    // The outfit shown again changes nothing.
    TGAnimation* shown = c->GetCurrentAnimation();
    // The link is set with true, so the character does hear of it. Comparing the pointers shows
    // that the running animation was kept rather than started afresh.
    data.SetLink(NameId::CharacterCurrentOutfit, outfit, true);
    EXPECT_EQ(c->GetCurrentAnimation(), shown);

    // The tint holds red in the lowest byte, then green, then blue, each divided by 255 for the
    // entity. Alpha does not come from the tint; it follows the visibility, where 100 means 1.0.
    data.SetInt(NameId::CharacterTint, 64 | (128 << 8) | (255 << 16));
    const RColor* colour = registry.Get<RColor>(e);
    EXPECT_FLOAT_EQ(colour->r, 64 / 255.0f);
    EXPECT_FLOAT_EQ(colour->g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(colour->b, 1.0f);
    EXPECT_FLOAT_EQ(colour->a, 1.0f);
    // Switching the character off takes effect in the setter, without an Update: the tag goes and
    // the animation is released.
    data.SetBool(NameId::CharacterActive, false);
    EXPECT_FALSE(registry.Has<EActive>(e));
    EXPECT_EQ(c->GetCurrentAnimation(), nullptr);
}

TEST_F(Characters, ScriptHookOverridesTheDirectionChoice) {
    FourWayOutfit();
    auto c = Place({100, 100}, 0);
    services.hooked = true;
    // Entry 2 is the 180 degree animation, far from the 0 asked for, so only the hook can have
    // chosen it.
    services.hookIndex = 2;
    EXPECT_EQ(c->ChooseDirectionIndex(0, kAnimWalking), 2);
    services.hookIndex = -1;  // -1 leaves the choice to the engine
    EXPECT_EQ(c->ChooseDirectionIndex(0, kAnimWalking), 0);
    services.hooked = false;
    EXPECT_EQ(c->ChooseDirectionIndex(180, kAnimStanding), 2);
}

TEST_F(Characters, WalksStraightAtTheOutfitSpeedScaledBySize) {
    FourWayOutfit();
    auto c = Place({100, 100}, 90);
    // The setter itself starts the walk: state, direction and animation have changed before any
    // time has passed.
    data.SetPoint(NameId::CharacterDestination, {300, 100});
    EXPECT_EQ(c->GetWalkState(), kWalkWalking);
    EXPECT_EQ(data.GetInt(NameId::CharacterState), kWalkWalking);
    EXPECT_EQ(data.GetInt(NameId::CharacterDirection), 0);
    EXPECT_EQ(data.GetInt(NameId::CharacterAnimState), kAnimWalking);
    EXPECT_EQ(AnimationDirectionShown(*c), 0);

    c->Update(0);  // a step of 0 ms does not move
    EXPECT_EQ(c->GetPosition().x, 100);
    Run(*c, 500);  // 100 px/s
    EXPECT_EQ(c->GetPosition().x, 150);
    EXPECT_EQ(data.GetPoint(NameId::CharacterPosition).x, 150);
    // Size scales the speed: at 50 the same 500 ms cover 25 pixels instead of 50, from 150 to 175.
    data.SetFloat(NameId::CharacterSize, 50, kSetSilentIfChanged);
    Run(*c, 500);
    EXPECT_EQ(c->GetPosition().x, 175);
    data.SetFloat(NameId::CharacterSize, 100, kSetSilentIfChanged);
    // The remaining 125 pixels need two ticks of up to 100 pixels. The third shows that the
    // character stops exactly on the target and stays there.
    Run(*c, 1000, 3);
    EXPECT_EQ(c->GetPosition(), (TPoint{300, 100}));
    EXPECT_EQ(c->GetWalkState(), kWalkStanding);
    EXPECT_EQ(data.GetInt(NameId::CharacterAnimState), kAnimStanding);
    EXPECT_EQ(data.GetPoint(NameId::CharacterDestination), (TPoint{300, 100}));
    EXPECT_EQ(GetRegistry().Get<EParent>(c->GetEntity())->order, 100.0f);
}

TEST_F(Characters, FrameStepsMoveOnlyWhenTheFrameChanges) {
    TQulObjRef walk = Animation(NameId::OutfitWalkAnimations, 0, 3);
    // With a step list the movement comes from the frames and not from the outfit speed. Each
    // number is the distance covered when its frame is left, so nothing moves while a frame is
    // still showing.
    walk.SetFloatList(NameId::AnimationWalkSteps, {10, 0, 20}, kSetSilentIfChanged);
    auto c = Place({100, 100}, 0);
    data.SetPoint(NameId::CharacterDestination, {300, 100});
    ASSERT_EQ(c->GetCurrentAnimation()->GetCurrentFrame(), 0);
    // Update is called alone here, so the character sees 50 ms go by while its animation does not
    // advance.
    c->Update(50);  // still frame 0
    EXPECT_EQ(c->GetPosition().x, 100);
    Run(*c, 100);  // frame 1: the step of frame 0
    EXPECT_EQ(c->GetPosition().x, 110);
    Run(*c, 100);  // frame 2: frame 1 stands still
    EXPECT_EQ(c->GetPosition().x, 110);
    data.SetFloat(NameId::CharacterSize, 50, kSetSilentIfChanged);
    // The animation wraps from frame 2 to frame 0, and the step of the frame just left is 20 * 0.5
    // = 10, from 110 to 120.
    Run(*c, 100);  // frame 0 again: frame 2's step at half size
    EXPECT_EQ(c->GetPosition().x, 120);
}

TEST_F(Characters, UnreachableTargetLeavesTheCharacterStanding) {
    FourWayOutfit();
    // Two rooms joined by nothing.
    ways.SetPointList(
        NameId::WaySystemBorder,
        {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {-10000, -10000}, {200, 0}, {300, 0}, {300, 100}, {200, 100}},
        kSetSilentIfChanged);
    // The point (-10000, -10000) in the border list separates two polygons, giving one room with x
    // from 0 to 100 and another from 200 to 300. The character starts in the left one and is sent
    // to the right one.
    auto c = Place({50, 50}, 90);
    data.SetPoint(NameId::CharacterDestination, {250, 50});
    EXPECT_EQ(c->GetWalkState(), kWalkStanding);
    EXPECT_EQ(c->GetPosition(), (TPoint{50, 50}));
    // The refused destination is replaced by the current position in the data, so the point that
    // was asked for survives only in the last unreachable target and the overlay's marker.
    EXPECT_EQ(data.GetPoint(NameId::CharacterDestination), (TPoint{50, 50}));
    EXPECT_EQ(c->GetLastUnreachableTarget(), (TPoint{250, 50}));
    EXPECT_EQ(LastWalkFailPoint, (TPoint{250, 50}));  // the developer overlay marks it
    Run(*c, 1000);
    EXPECT_EQ(c->GetPosition(), (TPoint{50, 50}));
    // The direction control only turns towards a blocked step.
    c->WalkTo({50, 150}, false, false, true);
    EXPECT_EQ(c->GetPosition(), (TPoint{50, 50}));
    // Heights grow downwards, so a step from 50 to 150 points at 270. It would leave the room at
    // 100, and the character turns without moving.
    EXPECT_EQ(data.GetInt(NameId::CharacterDirection), 270);
    EXPECT_EQ(LastWalkFailPoint, (TPoint{50, 150}));
    // This is a global that outlives the test, so the blocked point must not stay in it.
    LastWalkFailPoint = TPoint{-1, -1};
    // The direction in the data changed at once; the Update of 0 ms lets the shown animation catch
    // up without any movement.
    c->Update(0);
    EXPECT_EQ(AnimationDirectionShown(*c), 270);
    // A free step walks.
    c->SetDirectControl(true);
    c->WalkTo({70, 50}, false, false, true);
    EXPECT_EQ(c->GetWalkState(), kWalkWalking);
    EXPECT_EQ(data.GetPoint(NameId::CharacterDestination), (TPoint{70, 50}));
    EXPECT_EQ(data.GetInt(NameId::CharacterDirection), 0);
}

TEST_F(Characters, WalksAroundCornersOverWayPoints) {
    // An L: the corner at (50, 50) is in the way from the bottom to the right.
    ways.SetPointList(NameId::WaySystemBorder, {{0, 0}, {300, 0}, {300, 100}, {100, 100}, {100, 300}, {0, 300}},
                      kSetSilentIfChanged);
    TQulObjRef low = Create(ePoints, ways, NameId::WaySystemPoints);
    low.SetPoint(NameId::PointPosition, {50, 250}, kSetSilentIfChanged);
    TQulObjRef corner = Create(ePoints, ways, NameId::WaySystemPoints);
    corner.SetPoint(NameId::PointPosition, {50, 50}, kSetSilentIfChanged);
    TQulObjRef right = Create(ePoints, ways, NameId::WaySystemPoints);
    right.SetPoint(NameId::PointPosition, {250, 50}, kSetSilentIfChanged);
    // The relations are entered at both ends of each connection, and only once all three points
    // exist.
    low.SetLinkList(NameId::PointRelations, {corner}, false);
    corner.SetLinkList(NameId::PointRelations, {low, right}, false);
    right.SetLinkList(NameId::PointRelations, {corner}, false);
    FourWayOutfit();
    auto c = Place({50, 280}, 90);
    data.SetPoint(NameId::CharacterDestination, {280, 60});
    ASSERT_EQ(c->GetWalkState(), kWalkWalking);
    EXPECT_EQ(data.GetInt(NameId::CharacterDirection), 90);
    bool turnedRight = false;
    // The route is 230 pixels up, 200 right and about 32 to the target, under five seconds at 100
    // pixels per second. The limit of 100 ticks, or ten seconds, only keeps a stuck walk from
    // looping forever.
    for (int i = 0; i < 100 && c->GetWalkState() == kWalkWalking; ++i) {
        Run(*c, 100);
        // Counted only while walking, so a standing animation facing right at the end cannot make
        // this true.
        turnedRight = turnedRight || (c->GetWalkState() == kWalkWalking && AnimationDirectionShown(*c) == 0);
        // Beyond 100 in both directions lies the notch of the L, outside the border. The extra
        // pixel allows for rounding.
        EXPECT_FALSE(c->GetPosition().x > 101 && c->GetPosition().y > 101) << "cut the corner";
    }
    EXPECT_TRUE(turnedRight);
    EXPECT_EQ(c->GetPosition(), (TPoint{280, 60}));
    EXPECT_EQ(c->GetWalkState(), kWalkStanding);
}

TEST_F(Characters, CircularTurnPlaysTheShortWayToTheTargetFrame) {
    FourWayOutfit();
    TQulObjRef circular = Animation(NameId::OutfitTurnAnimations, 0, 8);
    circular.SetInt(NameId::AnimationEndDirection, 0, kSetSilentIfChanged);
    auto c = Place({100, 100}, 0);
    data.SetInt(NameId::CharacterDirection, 270);
    EXPECT_EQ(c->GetWalkState(), kWalkTurning);
    // Eight frames cover the circle in steps of 45 degrees, so 270 is frame 6. That is six frames
    // forwards but only two backwards, hence the backward run.
    EXPECT_EQ(c->GetTurnTargetFrame(), 6);
    ASSERT_TRUE(c->GetCurrentAnimation());
    EXPECT_TRUE(c->GetCurrentAnimationObject().Equals(circular));
    EXPECT_EQ(c->GetCurrentAnimation()->GetCurrentFrame(), 0);
    EXPECT_EQ(data.GetInt(NameId::CharacterAnimState), kAnimTurning);
    // Backwards: 0, 7, 6.
    Run(*c, 100);
    EXPECT_EQ(c->GetCurrentAnimation()->GetCurrentFrame(), 7);
    Run(*c, 100);
    EXPECT_EQ(c->GetWalkState(), kWalkStanding);
    EXPECT_EQ(AnimationDirectionShown(*c), 270);
}

TEST_F(Characters, ExplicitTurnEndsWithItsAnimationAndThenRunsThePendingCommand) {
    FourWayOutfit();
    TQulObjRef turn = Animation(NameId::OutfitTurnAnimations, 0, 2);
    turn.SetInt(NameId::AnimationEndDirection, 90, kSetSilentIfChanged);
    TQulObjRef door = Create(eObjects, scene, NameId::SceneObjects);
    door.SetPoint(NameId::ObjectPosition, {200, 100}, kSetSilentIfChanged);
    door.SetInt(NameId::ObjectDirection, 90, kSetSilentIfChanged);
    auto c = Place({100, 100}, 0);
    // The walk to the object's position, the turn to its direction and the command form one chain.
    // Setting the link starts it, and each part waits for the one before.
    data.SetLink(NameId::CharacterDestinationObject, door, true);
    ASSERT_EQ(c->GetWalkState(), kWalkWalking);
    Run(*c, 1000, 2);
    EXPECT_EQ(c->GetPosition(), (TPoint{200, 100}));
    EXPECT_EQ(c->GetWalkState(), kWalkTurning);
    EXPECT_TRUE(c->IsTurningToExecute());
    EXPECT_TRUE(services.log.empty());  // the command waits for the turn
    Run(*c, 100, 4);                    // one pass of two frames
    EXPECT_EQ(c->GetWalkState(), kWalkStanding);
    ASSERT_EQ(services.arrivals.size(), 1u);
    EXPECT_TRUE(services.arrivals[0].Equals(door));
    // The link is cleared once the command has run, which is why the second half of the test sets
    // it again.
    EXPECT_TRUE(data.GetLink(NameId::CharacterDestinationObject).IsEmpty());
    EXPECT_EQ(AnimationDirectionShown(*c), 90);

    // Without a direction the command runs on arrival.
    door.SetInt(NameId::ObjectDirection, -1, kSetSilentIfChanged);
    door.SetPoint(NameId::ObjectPosition, {250, 100}, kSetSilentIfChanged);
    data.SetLink(NameId::CharacterDestinationObject, door, true);
    // The 50 pixels take half a second, so this one tick both arrives and runs the command, with
    // no turn in between.
    Run(*c, 1000);
    EXPECT_EQ(services.arrivals.size(), 2u);
    EXPECT_EQ(c->GetWalkState(), kWalkStanding);
}

TEST_F(Characters, ModelTurnsEaseTheShortWayAndAlwaysFinish) {
    FourWayOutfit();
    // With a model set, a turn eases the drawn angle over a duration taken from the turn speed
    // instead of stepping through frames.
    outfit.SetPath(NameId::OutfitModel, L"models\\quill.glb", kSetSilentIfChanged);
    TQulObjRef circular = Animation(NameId::OutfitTurnAnimations, 0, 1);
    circular.SetInt(NameId::AnimationEndDirection, 0, kSetSilentIfChanged);
    outfit.SetInt(NameId::OutfitModelTurnSpeed, 100, kSetSilentIfChanged);
    auto c = Place({100, 100}, 350);
    data.SetInt(NameId::CharacterDirection, 10);
    ASSERT_EQ(c->GetWalkState(), kWalkTurning);
    Run(*c, 50);  // 20 degrees take 100 ms
    // The short way from 350 to 10 crosses 0, and in the middle of it the angle may be drawn as a
    // negative number, 350 counting as -10. A turn the long way round would fall outside this
    // range.
    const int32_t midway = c->GetDrawDirection();
    EXPECT_GE(midway, -10);
    EXPECT_LE(midway, 10);
    // 50 + 60 = 110 ms is past the 100 ms the turn needs, and the angle ends on the exact target.
    Run(*c, 60);
    EXPECT_EQ(c->GetWalkState(), kWalkStanding);
    EXPECT_EQ(c->GetDrawDirection(), 10);

    // A speed of 0 gives no usable duration; the turn must still end, here within the first step,
    // or the character would be stuck turning.
    outfit.SetInt(NameId::OutfitModelTurnSpeed, 0, kSetSilentIfChanged);
    data.SetInt(NameId::CharacterDirection, 180);
    ASSERT_EQ(c->GetWalkState(), kWalkTurning);
    Run(*c, 16);
    EXPECT_EQ(c->GetWalkState(), kWalkStanding);
}

TEST_F(Characters, TalksWithLipSyncOrStandsWithoutTalkAnimation) {
    FourWayOutfit();
    auto c = Place({100, 100}, 180);
    c->StartTalking({}, -1);
    EXPECT_EQ(c->GetWalkState(), kWalkStanding);  // no talk animation
    c->ApplyWalkState();
    EXPECT_EQ(data.GetInt(NameId::CharacterAnimState), kAnimStanding);

    TQulObjRef talk = Animation(NameId::OutfitTalkAnimations, 180, 4);
    TQulObjRef other = Create(eOutfits, data, NameId::CharacterOutfits);
    // The talk animation was added after the lists were built, and setting the same outfit again
    // would change nothing. Going through another outfit makes the character read the lists anew.
    data.SetLink(NameId::CharacterCurrentOutfit, other, true);
    data.SetLink(NameId::CharacterCurrentOutfit, outfit, true);
    services.offset = 0;
    c->StartTalking({{0.0f, 2}, {0.5f, 0}}, 7);
    EXPECT_EQ(c->GetWalkState(), kWalkTalking);
    EXPECT_TRUE(c->GetCurrentAnimationObject().Equals(talk));
    const TQulObjRef active = c->GetCurrentAnimation()->GetActiveObject();
    // At 0 ms the cue with value 2 applies. Frames count from 1 in these fields, so it becomes
    // frame 3, and equal first and last frames hold the animation on that one picture.
    EXPECT_EQ(active.GetInt(NameId::AnimationFirstFrame), 3);
    EXPECT_EQ(active.GetInt(NameId::AnimationLastFrame), 3);
    // 600 ms is past the cue at 0.5 seconds, whose value 0 means frame 1.
    services.offset = 600;
    Run(*c, 16);
    EXPECT_EQ(active.GetInt(NameId::AnimationFirstFrame), 1);
    EXPECT_EQ(active.GetInt(NameId::AnimationLastFrame), 1);
    c->StopAfterText();
    EXPECT_EQ(data.GetInt(NameId::CharacterAnimState), kAnimStanding);
}

TEST_F(Characters, RandomIdleAnimationsPlayAfterTheDueTime) {
    FourWayOutfit();
    // Has to be in place before the character is, since placing it draws the first number.
    TScriptedRandom random({12345, 0});
    // Direction -1 fits whichever way the character faces, unlike the animation for 180 below.
    TQulObjRef idle = Animation(NameId::OutfitRandomAnimations, -1, 2);
    Animation(NameId::OutfitRandomAnimations, 180, 2);  // another direction: never a candidate
    auto c = Place({100, 100}, 0);
    // The wait is 10000 ms plus the random number modulo 20000, so between 10000 and 29999 ms;
    // here it is 22345.
    EXPECT_EQ(c->GetRandomAnimationDueTime(), 10000 + 12345 % 20000);
    data.SetBool(NameId::CharacterRandomAnimationDisabled, false, kSetSilentIfChanged);
    Run(*c, 200, 5);
    EXPECT_EQ(data.GetInt(NameId::CharacterAnimState), kAnimStanding);
    c->ResetRandomAnimationTimer();  // due at 10000
    // The reset drew the second number, 0. After 33 ticks 9900 ms have passed and after 34 it is
    // 10200, so the idle animation starts in the last tick and has not advanced yet.
    Run(*c, 300, 34);
    EXPECT_EQ(data.GetInt(NameId::CharacterAnimState), kAnimRandom);
    EXPECT_TRUE(c->GetCurrentAnimationObject().Equals(idle));
    Run(*c, 100, 2);  // it plays once, then the character stands again
    EXPECT_EQ(data.GetInt(NameId::CharacterAnimState), kAnimStanding);
}

TEST_F(Characters, WalkingSoundFollowsPositionAndSize) {
    FourWayOutfit();
    data.SetPath(NameId::CharacterWalkingSound, L"sounds\\steps.ogg", kSetSilentIfChanged);
    services.scrollX = 40;
    auto c = Place({40, 100}, 0);
    data.SetPoint(NameId::CharacterDestination, {380, 100});
    c->Update(0);
    ASSERT_EQ(sound.plays.size(), 1u);
    EXPECT_EQ(sound.plays[0].file, L"sounds\\steps.ogg");
    // Position 40 with a scroll of 40 is the left edge, so the balance is fully left at -100; 40 +
    // 640 = 680 is the right edge and gives 100.
    EXPECT_EQ(sound.plays[0].balance, -100);
    EXPECT_EQ(sound.plays[0].volume, 0);
    EXPECT_EQ(sound.plays[0].loop, 1);
    EXPECT_EQ(sound.plays[0].kind, kWalkingSoundKind);

    int32_t volume = 0, balance = 0;
    c->MoveTo({680, 100});  // the right edge of the game area
    data.SetFloat(NameId::CharacterSize, 50, kSetSilentIfChanged);
    c->WalkingSoundLevels(volume, balance);
    EXPECT_EQ(balance, 100);
    // Half the size is 20 * log10(0.5), about -6, just as full size gives 0.
    EXPECT_EQ(volume, -6);
    c->MoveTo({100, 100});
    c->Update(10);
    ASSERT_FALSE(services.adjusts.empty());
    // A sound that is already playing has its levels adjusted through the services; it is not
    // started a second time.
    EXPECT_EQ(services.adjusts.back().volume, -6);

    Run(*c, 10000);  // arrives: the sound stops
    EXPECT_EQ(c->GetWalkState(), kWalkStanding);
    c->Update(0);
    EXPECT_FALSE(c->IsWalkingSoundPlaying());
    EXPECT_TRUE(sound.playing.empty());

    // Size 0 walks silently.
    data.SetFloat(NameId::CharacterSize, 0, kSetSilentIfChanged);
    c->WalkingSoundLevels(volume, balance);
    EXPECT_LE(volume, -100);
    data.SetPoint(NameId::CharacterDestination, {200, 100});
    data.SetFloat(NameId::CharacterSize, 0, kSetSilentIfChanged);
    c->Update(10);
    // Still the one play from the first walk: at size 0 no new sound is started, although the
    // character walks.
    EXPECT_EQ(sound.plays.size(), 1u);
}

TEST_F(Characters, FollowerStopsWithinReachAndRetargetsOncePerSecond) {
    FourWayOutfit();
    auto follower = Place({10, 200}, 0);
    TQulObjRef leaderData = MakeCharacter();
    THCharacter leader(leaderData, scene);
    leader.PlaceInScene(scene, {300, 200}, 180);
    data.SetInt(NameId::CharacterFollowReachDistance, 100, kSetSilentIfChanged);
    // Setting the link starts the pursuit at once, with the leader's current position as
    // destination.
    data.SetLink(NameId::CharacterFollowCharacter, leaderData, true);
    EXPECT_EQ(follower->GetWalkState(), kWalkWalking);
    EXPECT_EQ(data.GetPoint(NameId::CharacterDestination), (TPoint{300, 200}));

    leaderData.SetPoint(NameId::CharacterPosition, {350, 200});
    Run(*follower, 500);  // not yet re-targeted
    EXPECT_EQ(data.GetPoint(NameId::CharacterDestination), (TPoint{300, 200}));
    // The two halves add up to 1000 ms, and only then is the leader's new position taken over.
    Run(*follower, 500);
    EXPECT_EQ(data.GetPoint(NameId::CharacterDestination), (TPoint{350, 200}));
    for (int i = 0; i < 40 && follower->GetWalkState() == kWalkWalking; ++i) Run(*follower, 100);
    EXPECT_EQ(follower->GetWalkState(), kWalkStanding);
    // Stopped as soon as the Manhattan distance was 100 or less.
    EXPECT_LE(350 - follower->GetPosition().x, 100);
    // Both stand at height 200, so the distance is just the difference in x. A tick covers 10
    // pixels, so the stop cannot come much below 100, and 80 leaves a little room.
    EXPECT_GT(350 - follower->GetPosition().x, 80);
}

TEST_F(Characters, ActionAreasReportEnteringAndLeavingAndRunTheirActions) {
    FourWayOutfit();
    TQulObjRef area = Create(eActionAreas, scene, NameId::SceneActionAreas);
    area.SetPointList(NameId::ActionAreaPolygon, {{150, 50}, {250, 50}, {250, 150}, {150, 150}}, kSetSilentIfChanged);
    // Adds an action to the area and returns it. An empty character makes it apply to whoever
    // crosses the border; type 29 runs on entering and 30 on leaving.
    auto areaAction = [&](int32_t type, const TQulObjRef& who) {
        TQulObjRef link = Create(eAreaActions, area, NameId::ActionAreaActions);
        TQulObjRef action = Create(eActions, root, NameId::GameActions);
        action.SetInt(NameId::ActionExecutionType, type, kSetSilentIfChanged);
        link.SetLink(NameId::AreaActionAction, action, false);
        if (!who.IsEmpty()) link.SetLink(NameId::AreaActionCharacter, who, false);
        return action;
    };
    TQulObjRef onEnter = areaAction(29, {});
    TQulObjRef onLeave = areaAction(30, {});
    areaAction(29, MakeCharacter());  // for another character only
    // The table is built from the game's data, so the area and its actions must be complete by
    // now.
    BuildActionAreaTable(game);
    auto c = Place({100, 100}, 0);
    data.SetPoint(NameId::CharacterDestination, {300, 100});
    // Each tick covers 100 pixels: the first ends at 200, inside the area, and the second at 300,
    // outside it.
    Run(*c, 1000, 3);
    ASSERT_EQ(c->GetPosition(), (TPoint{300, 100}));
    // The event is reported before its action runs. The action tied to the other character does
    // not run, or there would be a third "action".
    EXPECT_EQ(services.log, (std::vector<std::string>{"enter", "action", "leave", "action"}));
    ASSERT_EQ(services.actions.size(), 2u);
    EXPECT_TRUE(services.actions[0].Equals(onEnter));
    EXPECT_TRUE(services.actions[1].Equals(onLeave));
}

TEST_F(Characters, CommentsFindTheirCommandOrItsGroupAndItemsChangeHands) {
    TQulObjRef set = Create(eCommentSets, data, NameId::CharacterCommentSets);
    TQulObjRef panel = Create(eInterfaces, root, NameId::GameInterfaces);
    TQulObjRef look = Create(eButtons, panel, NameId::InterfaceButtons);
    TQulObjRef take = Create(eButtons, panel, NameId::InterfaceButtons);
    TQulObjRef hands = Create(eButtons, panel, NameId::InterfaceButtons);
    hands.SetInt(NameId::ButtonType, 5, kSetSilentIfChanged);
    hands.SetLinkList(NameId::ButtonGroup, {take}, false);
    // Creates an entry with one text and returns the text. An empty command makes it a general
    // comment.
    auto comment = [&](const TQulObjRef& command) {
        TQulObjRef entry = Create(eCommentSetEntries, set, NameId::CommentSetEntries);
        if (!command.IsEmpty()) entry.SetLink(NameId::CommentSetEntryCommand, command, false);
        return Create(eTexts, entry, NameId::CommentSetEntryText);
    };
    TQulObjRef general = comment({});
    TQulObjRef onLook = comment(look);
    TQulObjRef onHands = comment(hands);
    TQulObjRef alsoGeneral = comment({});
    data.SetLink(NameId::CharacterCurrentCommentSet, set, false);
    TScriptedRandom random({1});
    auto c = Place({100, 100});
    EXPECT_EQ(c->CommentEntryCount(), 3u);  // commandless entries share entry 0
    c->SpeakComment(look);
    c->SpeakComment(take);  // a member of the group finds the group's comment
    // No entry belongs to the panel, so the general entry 0 answers, which holds two texts.
    c->SpeakComment(panel);
    ASSERT_EQ(services.texts.size(), 3u);
    EXPECT_TRUE(services.texts[0].Equals(onLook));
    EXPECT_TRUE(services.texts[1].Equals(onHands));
    EXPECT_TRUE(services.texts[2].Equals(alsoGeneral));  // entry 0, second text (random 1)

    // A script's own comment for a command silences the comments spoken for
    // other commands; one that ended by itself is not stopped again.
    services.log.clear();
    services.shown = {onLook, onHands, alsoGeneral};
    // The button take is resolved to its group as it is when speaking, so the comment for hands
    // stays and the other two are stopped.
    c->StopCommentsExcept(take);
    EXPECT_EQ(services.shown, (std::vector<TQulObjRef>{onHands}));
    EXPECT_EQ(services.log, (std::vector<std::string>{"stop", "stop"}));
    EXPECT_EQ(c->RunningCommentCount(), 1u);
    // Stands for a text that ended by itself. The character asks whether it still runs, sends no
    // stop and merely forgets it, so the log stays at two entries.
    services.shown.clear();
    c->StopCommentsExcept({});
    EXPECT_EQ(services.log.size(), 2u);
    EXPECT_EQ(c->RunningCommentCount(), 0u);
    c->SpeakComment(look);
    c->StopCommentsExcept({});  // no command: every comment ends
    EXPECT_TRUE(services.shown.empty());
    EXPECT_EQ(services.log.size(), 3u);

    TQulObjRef key = Create(eObjects, root, NameId::GameItems);
    TQulObjRef coin = Create(eObjects, root, NameId::GameItems);
    TQulObjRef other = MakeCharacter();
    data.SetLinkList(NameId::CharacterItems, {key, coin}, false);
    other.SetLinkList(NameId::CharacterItems, {coin}, false);
    c->GiveAllItems(other);
    TObjectList items;
    // An empty item list is reported as false. The coin that both characters held is not doubled,
    // so the receiver ends up with two items and not three.
    EXPECT_FALSE(data.GetLinkList(NameId::CharacterItems, 0, items));
    other.GetLinkList(NameId::CharacterItems, 0, items);
    EXPECT_EQ(items.size(), 2u);
    // Without a receiver nothing is handed over and the call reports false.
    EXPECT_FALSE(c->HandItemTo({}, key));
    THCharacter giver(other, scene);
    EXPECT_TRUE(giver.HandItemTo(data, key));
    // The key moves rather than being copied: it appears here and is missing from the giver's list
    // below. Reading a list replaces what items held before.
    data.GetLinkList(NameId::CharacterItems, 0, items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].Equals(key));
    other.GetLinkList(NameId::CharacterItems, 0, items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].Equals(coin));
}

TEST_F(Characters, RestoreAfterALoadResumesTheWalk) {
    FourWayOutfit();
    auto c = Place({100, 100}, 0);
    // What a savegame left in the data.
    data.SetPoint(NameId::CharacterPosition, {120, 100}, kSetSilentIfChanged);
    // Written silently on purpose: a plain setter would start the walk itself and leave
    // RestoreState nothing to prove.
    data.SetPoint(NameId::CharacterDestination, {220, 100}, kSetSilentIfChanged);
    data.SetInt(NameId::CharacterState, kWalkWalking, kSetSilentIfChanged);
    data.SetInt(NameId::CharacterAnimState, kAnimRandom, kSetSilentIfChanged);
    data.SetInt(NameId::CharacterVisibility, 40, kSetSilentIfChanged);
    data.SetInt(NameId::CharacterDestVisibility, 40, kSetSilentIfChanged);
    c->RestoreState();
    EXPECT_EQ(c->GetPosition(), (TPoint{120, 100}));
    // The saved animation state was a random idle one, but the saved walk state decides, and the
    // character walks on to its destination.
    EXPECT_EQ(c->GetWalkState(), kWalkWalking);
    EXPECT_FLOAT_EQ(GetRegistry().Get<RColor>(c->GetEntity())->a, 0.4f);
    Run(*c, 1000, 2);
    EXPECT_EQ(c->GetPosition(), (TPoint{220, 100}));
    EXPECT_EQ(c->GetWalkState(), kWalkStanding);
}

TEST_F(Characters, ScriptSceneChangePlacesTheCharacterAtTheFirstObject) {
    FourWayOutfit();
    auto c = Place({100, 100}, 0);
    TQulObjRef empty = Create(eScenes, root, NameId::GameSceneLinks);
    // A scene without objects offers no place to stand, so the scene changes and the position
    // stays as it was.
    data.SetLink(NameId::CharacterScene, empty, true);
    EXPECT_TRUE(data.GetLink(NameId::CharacterScene).Equals(empty));
    EXPECT_EQ(c->GetPosition(), (TPoint{100, 100}));
    TQulObjRef hall = Create(eScenes, root, NameId::GameSceneLinks);
    TQulObjRef chair = Create(eObjects, hall, NameId::SceneObjects);
    chair.SetPoint(NameId::ObjectPosition, {33, 44}, kSetSilentIfChanged);
    data.SetLink(NameId::CharacterScene, hall, true);
    EXPECT_TRUE(data.GetLink(NameId::CharacterScene).Equals(hall));
    EXPECT_EQ(c->GetPosition(), (TPoint{33, 44}));
    // Outside the shown scene the character lets go of its animation.
    c->Update(10);
    // The game's current scene is still the fixture's own, so the hall the character moved to is
    // not on show.
    EXPECT_EQ(c->GetCurrentAnimation(), nullptr);
}

}  // namespace
