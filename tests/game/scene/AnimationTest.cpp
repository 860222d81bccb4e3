/*
 * Drives the playback of scene animations without a window: definitions are built as data objects,
 * shown or added, stepped by chosen milliseconds, and checked through the playing animation, its
 * active data object or the calls that recording fakes received. Time moves by the amounts the
 * tests give, so expected frames and times can be worked out by hand. The running animations,
 * services, handler names, trace flags and the model and skeleton caches are global; the fixture
 * and the fakes install themselves and clean up afterwards, and animations have to end while the
 * fake they play on still lives. Other tests replace the sprites with 3D models and skeletons, or
 * carry the playing state through the game control and a savegame file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "base/FileTestSupport.h"
#include "base/TraceFlags.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/QulObjRef.h"
#include "data/model/Sprite.h"
#include "graphicslib/Matrix.h"
#include "render/pictures/Picture.h"
#include "game/control/GameControl.h"
#include "game/scene/Animation.h"
#include "game/scene/AnimationModels.h"
#include "game/scene/Components.h"
#include "game/scene/EntityTransforms.h"
#include "game/scene/EntityUpdate.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/SkeletalPlayback.h"
#include "render/models/BonesSystem.h"
#include "game/scene/SceneTestSupport.h"
#include "game/actions/RunningActions.h"
#include "game/actions/SavegameFiles.h"
#include "game/control/PlayerSettings.h"

using namespace scenetest;

namespace {

// Records what playback asks of the game.
class TRecordingAnimationServices : public TAnimationServices {
public:
    std::vector<std::wstring> actions;
    std::vector<std::string> handlers;

    // Installs itself as the global services and the destructor takes it out again, so one
    // instance at a time is meant to live, and longer than the animations that report to it.
    TRecordingAnimationServices() { SetAnimationServices(this); }
    ~TRecordingAnimationServices() override { SetAnimationServices(nullptr); }
    void StartAction(const TQulObjRef& action) override {
        std::wstring name;
        // Widened character by character, which is enough for the ASCII names used in these tests.
        for (const char* c = action.GetName().CStr(); *c; ++c) name += static_cast<wchar_t>(*c);
        actions.push_back(name);
    }
    void CallHandler(const char* hook, const std::string& function, const TQulObjRef& active) override {
        // Hook, function and active object are joined by blanks, as in "AnimationStartedHook
        // onStart wave", so one string comparison covers all three arguments.
        handlers.push_back(std::string(hook) + " " + function + " " + active.GetName().CStr());
    }
};

class Animations : public ::testing::Test {
protected:
    // The member order matters: members are destroyed in reverse, so the object, the game and the
    // services go before the entity scope they were used in, and object can be built from the game
    // declared before it.
    TEntityScope scope;
    TManualClock clock;
    TRecordingAnimationServices services;
    TFakeSound sound;
    TQuillmoranGame game;
    TQulObjRef object = MakeSceneObject(game, "door");

    // Linked once all members exist; frame sounds then end up in sound.plays, where the tests
    // count them.
    void SetUp() override { services.sound = &sound; }
    void TearDown() override {
        // TearDown runs before the members are destroyed, so the animations end while the
        // services, the sound and the game data are still there. The handler names and trace flags
        // are global and would otherwise carry over into the next test.
        DeleteAllAnimations();
        SetAnimationHandlerName(true, "");
        SetAnimationHandlerName(false, "");
        TraceFlags = 0;
    }

    // Builds a definition under the fixture's object. Its sprites are blank, because the tests
    // look at frame indices and not at pictures; 0 frames gives a definition without sprites. A
    // loops value of 0 plays endlessly, and replay is 0 for forward, 1 for backwards, 2 for random
    // order and 3 for ping-pong. The pause is in milliseconds per frame.
    TQulObjRef MakeDefinition(const char* name, int32_t frames, int32_t loops, int32_t replay, int32_t pause = 100) {
        TQulObjRef definition;
        game.CreateObject(definition, eAnimations, object, NameId::ObjectAnimations, false);
        definition->SetName(TCountedString(name));
        TSpriteList sprites(static_cast<size_t>(frames));
        definition.SetSpriteList(NameId::AnimationSprites, sprites, kSetSilentIfChanged);
        definition.SetInt(NameId::AnimationNumberOfLoops, loops, kSetSilentIfChanged);
        definition.SetInt(NameId::AnimationReplay, replay, kSetSilentIfChanged);
        definition.SetInt(NameId::AnimationPause, pause, kSetSilentIfChanged);
        return definition;
    }

    // The frames shown, one per 100 ms tick, until the animation ends or
    // count frames were seen.
    static std::vector<int32_t> Frames(TGAnimation* animation, size_t count, int32_t ms = 100) {
        // Taken before the first tick: once playback ends, the animation itself may be deleted,
        // while this reference to its data object can still be read.
        TQulObjRef active = animation->GetActiveObject();
        // The frame visible before any time passes is the first entry, so asking for 5 frames runs
        // 4 ticks.
        std::vector<int32_t> seen{active.GetInt(NameId::AnimationCurrentSpriteIndex)};
        while (seen.size() < count) {
            UpdateAnimations(ms);
            // An animation that has ended adds no further entry, so a result shorter than count
            // tells the caller that playback stopped. Both the flag and the lookup are asked, as
            // the ended animation may or may not have been swept yet.
            if (!active.GetBool(NameId::AnimationActive) || !FindAnimationByActiveObject(active)) break;
            seen.push_back(active.GetInt(NameId::AnimationCurrentSpriteIndex));
        }
        return seen;
    }
};

TEST_F(Animations, FrameSequencesOfTheReplayModes) {
    struct TCase {
        const char* name;
        int32_t frames, loops, replay;
        std::vector<int32_t> expected;
    };
    // The ping-pong rows begin with frame 1 and not 0: with four frames the way up shows 1, 2, 3
    // and the way down 2, 1, 0. Neither turning point is shown twice in a row, and two passes come
    // to six frames.
    const TCase cases[] = {
        {"forward twice", 3, 2, 0, {0, 1, 2, 0, 1, 2}},
        {"backwards once", 3, 1, 1, {2, 1, 0}},
        {"ping-pong endless", 4, 0, 3, {1, 2, 3, 2, 1, 0, 1, 2, 3, 2}},
        {"ping-pong two passes", 4, 2, 3, {1, 2, 3, 2, 1, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TQulObjRef definition = MakeDefinition(c.name, c.frames, c.loops, c.replay);
        TGAnimation* animation = ShowAnimation(definition, kNoEntity);
        ASSERT_NE(animation, nullptr);
        TQulObjRef active = animation->GetActiveObject();
        // For a limited number of loops one frame more than expected is asked for: if the
        // animation ran on, the extra frame would show up and the comparison fail. An endless one
        // has to be cut at the expected length.
        size_t want = c.expected.size() + (c.loops == 0 ? 0 : 1);
        EXPECT_EQ(Frames(animation, want), c.expected);
        if (c.loops != 0) {
            // The data object outlives the playback and shows it inactive, while the lookup by
            // definition no longer finds anything.
            EXPECT_FALSE(active.GetBool(NameId::AnimationActive));
            EXPECT_EQ(FindRunningAnimation(definition), nullptr);
        }
        DeleteAllAnimations();
    }
}

TEST_F(Animations, EachFrameStaysForItsPauseAndIndividualPausesWin) {
    TQulObjRef definition = MakeDefinition("slow", 3, 1, 0, 100);
    TSpriteList sprites(3);
    // Just the middle sprite gets a pause of its own. The other two keep the definition's 100 ms
    // although individual pauses are switched on.
    sprites[1].SetPause(300);
    definition.SetSpriteList(NameId::AnimationSprites, sprites, kSetSilentIfChanged);
    definition.SetBool(NameId::AnimationUseIndividualPause, true, kSetSilentIfChanged);
    TGAnimation* animation = ShowAnimation(definition, kNoEntity);
    ASSERT_NE(animation, nullptr);
    // With 50 ms per tick, frame 0 is seen at 0 and 50 ms and frame 1 from 100 to 350 ms, which
    // makes six entries. The tick after that reaches 400 = 100 + 300 ms and brings frame 2.
    EXPECT_EQ(Frames(animation, 8, 50), (std::vector<int32_t>{0, 0, 1, 1, 1, 1, 1, 1}));
    UpdateAnimations(50);
    EXPECT_EQ(animation->GetCurrentFrame(), 2);
}

TEST_F(Animations, RandomOrderNeverRepeatsAFrameAndEndsAfterTheRangeLength) {
    // The script repeats its values on purpose: taken as they come, the leading 0, 0 would show
    // the same frame twice in a row, which the loop below forbids.
    TScriptedRandom random({0, 0, 1, 1, 2, 2, 0, 1, 2, 1, 0, 0, 2, 2});
    TQulObjRef definition = MakeDefinition("random", 3, 0, 2);
    TGAnimation* animation = ShowAnimation(definition, kNoEntity);
    ASSERT_NE(animation, nullptr);
    std::vector<int32_t> frames = Frames(animation, 30);
    // Asserted first, because the loop would have little or nothing to compare if an endless
    // animation had stopped early.
    ASSERT_EQ(frames.size(), 30u);
    for (size_t i = 1; i < frames.size(); ++i) {
        EXPECT_NE(frames[i], frames[i - 1]) << "at " << i;
        EXPECT_GE(frames[i], 0);
        EXPECT_LT(frames[i], 3);
    }
    // The rewind's frame does not count: a pass of three frames shows the
    // rewind's frame and two steps, and the third step ends it.
    TQulObjRef once = MakeDefinition("random once", 3, 1, 2);
    TGAnimation* single = ShowAnimation(once, kNoEntity);
    EXPECT_EQ(Frames(single, 10).size(), 3u);
}

TEST_F(Animations, RandomWaitShowsNothingBeforeEachPass) {
    TScriptedRandom random({1000});  // waits 6000 ms
    TQulObjRef definition = MakeDefinition("blink", 2, 0, 0);
    definition.SetBool(NameId::AnimationLoopRandom, true, kSetSilentIfChanged);
    TGAnimation* animation = ShowAnimation(definition, kNoEntity);
    ASSERT_NE(animation, nullptr);
    TQulObjRef active = animation->GetActiveObject();
    EXPECT_TRUE(active.GetBool(NameId::AnimationWaiting));
    EXPECT_EQ(active.GetInt(NameId::AnimationWaitingTime), 6000);
    // 100 ms short of the wait: the index is still -1 and there is nothing to draw. The next 100
    // ms complete the 6000, and the pass opens with frame 0 at once.
    UpdateAnimations(5900);
    EXPECT_EQ(animation->GetCurrentFrame(), -1);
    EXPECT_FALSE(animation->HasContent());
    UpdateAnimations(100);
    EXPECT_EQ(animation->GetCurrentFrame(), 0);
    UpdateAnimations(100);
    EXPECT_EQ(animation->GetCurrentFrame(), 1);
    UpdateAnimations(100);  // the pass ends: a new wait
    EXPECT_EQ(animation->GetCurrentFrame(), -1);
    EXPECT_TRUE(active.GetBool(NameId::AnimationWaiting));
}

TEST_F(Animations, FrameRangesAreClampedAndSetFrameLandsOnTheFrame) {
    TQulObjRef definition = MakeDefinition("range", 10, 0, 0);
    TGAnimation* animation = ShowAnimation(definition, kNoEntity);
    ASSERT_NE(animation, nullptr);
    TQulObjRef active = animation->GetActiveObject();
    // The range properties count frames from 1, GetCurrentFrame from 0. The running animation
    // answers each of these writes: with ten frames a last frame of 100 is held at 11, and a first
    // frame of -4 at 1.
    active.SetInt(NameId::AnimationLastFrame, 100);
    EXPECT_EQ(active.GetInt(NameId::AnimationLastFrame), 11);
    active.SetInt(NameId::AnimationFirstFrame, -4);
    EXPECT_EQ(active.GetInt(NameId::AnimationFirstFrame), 1);

    active.SetInt(NameId::AnimationFirstFrame, 4);  // outside the range: jumps in
    active.SetInt(NameId::AnimationLastFrame, 6);
    // Frames 4 to 6 counted from 1 are the indices 3 to 5. The shown index 0 lies outside, so the
    // animation moves to 3, and from then on it wraps from 5 back to 3.
    EXPECT_EQ(animation->GetCurrentFrame(), 3);
    EXPECT_EQ(Frames(animation, 5), (std::vector<int32_t>{3, 4, 5, 3, 4}));

    animation->SetFrame(4);
    EXPECT_EQ(animation->GetCurrentFrame(), 4);
    animation->SetFrame(42);  // invalid: only forces the next step
    EXPECT_EQ(animation->GetCurrentFrame(), 5);
}

TEST_F(Animations, FrameActionsAreNamedAndFrameSoundsPlayOnlyInTheCurrentScene) {
    TQulObjRef definition = MakeDefinition("Walk", 4, 1, 0);
    TQulObjRef entry, action;
    game.CreateObject(entry, eAnimationFrames, definition, NameId::AnimationPropertyFrames, false);
    // The entry counts frames from 0 but the reported title counts from 1: index 2 is announced as
    // "Frame #3".
    entry.SetInt(NameId::AnimationFrameIndex, 2, kSetSilentIfChanged);
    entry.SetPath(NameId::AnimationFrameSound, L"step.ogg", kSetSilentIfChanged);
    entry.SetInt(NameId::AnimationFrameSoundVolume, 80, kSetSilentIfChanged);
    game.CreateObject(action, eActions, object, NameId::ObjectActions, false);
    // The action has no name of its own here; the name the services see is put together from the
    // animation's name and the frame number.
    entry.SetLink(NameId::AnimationFrameAction, action, false);

    TGAnimation* animation = ShowAnimation(definition, kNoEntity);
    ASSERT_NE(animation, nullptr);
    animation->SetFrame(2);
    EXPECT_EQ(services.actions, std::vector<std::wstring>{L"Walk: Frame #3"});
    EXPECT_TRUE(sound.plays.empty());  // the object's scene is not the current one

    game.GetGameObject().SetLink(NameId::GameCurrentScene, object.GetParent(), false);
    // Setting the frame that is already shown runs its entry again, so the same call can be
    // repeated once the object's scene has become the current one.
    animation->SetFrame(2);
    ASSERT_EQ(sound.plays.size(), 1u);
    EXPECT_EQ(sound.plays[0].file, L"step.ogg");
    EXPECT_EQ(sound.plays[0].volume, 80);
    EXPECT_EQ(sound.plays[0].loop, 0);
}

TEST_F(Animations, BadDefinitionsAreRefusedOrPlayedEndlessly) {
    LogCapture log;
    // The messages belong to this trace flag, so it has to be set before the animations are shown
    // for the log to hold them.
    TraceFlags = kTraceAnimation;
    EXPECT_EQ(ShowAnimation(MakeDefinition("empty", 0, 1, 0), kNoEntity), nullptr);
    EXPECT_TRUE(log.Contains("Animation has no frames: \"empty\""));
    EXPECT_EQ(ShowAnimation(TQulObjRef(), kNoEntity), nullptr);

    TGAnimation* animation = ShowAnimation(MakeDefinition("odd", 2, -3, 0), kNoEntity);
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(log.Contains("Animation \"odd\" (data id: "));
    EXPECT_TRUE(log.Contains("has an invalid number of loops (-3)."));
    // Seven frames of a two-frame animation go past the six that three loops would give, so the -3
    // is neither read as 3 nor as a single pass.
    EXPECT_EQ(Frames(animation, 7), (std::vector<int32_t>{0, 1, 0, 1, 0, 1, 0}));
}

TEST_F(Animations, FrameOffsetScalesHalfAwayFromZero) {
    TQulObjRef definition = MakeDefinition("offset", 1, 0, 0);
    TSpriteList sprites(1);
    sprites[0].SetPosition(TPoint{5, -5});
    definition.SetSpriteList(NameId::AnimationSprites, sprites, kSetSilentIfChanged);
    TGAnimation* animation = ShowAnimation(definition, kNoEntity, false, 50.0f);
    ASSERT_NE(animation, nullptr);
    animation->SetPosition(TPoint{100, 200}, -1.0f);
    TPoint offset = animation->GetFrameOffset();
    // At 50 % the sprite's offset of 5 and -5 becomes 2.5 and -2.5, rounded to 3 and -3: 100 + 3 =
    // 103 and 200 - 3 = 197. The -1 passed to SetPosition keeps the size at 50 %.
    EXPECT_EQ(offset.x, 103);
    EXPECT_EQ(offset.y, 197);
}

// Records the animation events of one entity.
class TAnimationListener : public EComponent {
public:
    std::vector<std::string> events;
    // The entity is stored and the callbacks are set before Register enters the component.
    // Callbacks belong to the component kind and not to one listener, so they capture nothing and
    // find their listener through self; a second listener sets the same functions again.
    explicit TAnimationListener(TEntity entity) {
        fEntity = entity;
        int kind = KindId<TAnimationListener>();
        GetRegistry().SetKindCallback<AnimationStartedEvent>(kind, [](EComponent* self, const AnimationStartedEvent&) {
            static_cast<TAnimationListener*>(self)->events.push_back("started");
        });
        GetRegistry().SetKindCallback<AnimationStoppedEvent>(kind, [](EComponent* self, const AnimationStoppedEvent&) {
            static_cast<TAnimationListener*>(self)->events.push_back("stopped");
        });
        Register(kind);
    }
};

TEST_F(Animations, SharedAnimationKeepsRunningUntilItsLastOwnerLeaves) {
    LogCapture log;
    TraceFlags = kTraceAnimation;
    TEntityRegistry& registry = GetRegistry();
    TEntity first = registry.CreateEntity(), second = registry.CreateEntity();
    TAnimationListener firstListener(first), secondListener(second);
    TQulObjRef definition = MakeDefinition("idle", 3, 0, 0);
    TGAnimation* animation = ShowAnimation(definition, first);
    ASSERT_NE(animation, nullptr);
    // Showing a definition that already runs starts nothing new: the second entity joins as a
    // further owner, and the caller gets the same animation back.
    EXPECT_EQ(ShowAnimation(definition, second), animation);
    EXPECT_EQ(RunningAnimations().size(), 1u);
    EXPECT_EQ(animation->GetOwnerEntities(), (std::vector<TEntity>{first, second}));

    animation->RemoveOwner(first);
    EXPECT_TRUE(log.Contains("not hidden because there are still other owners of this animation."));
    EXPECT_EQ(FindRunningAnimation(definition), animation);
    // The list is empty in full, so passing the owner to ShowAnimation had sent no "started"
    // either; AttachEntityToRunningAnimations does send one, as a later test shows.
    EXPECT_TRUE(firstListener.events.empty());

    // The last owner's leaving ends the animation, so the pointer must not be used after this
    // call.
    animation->RemoveOwner(second);
    EXPECT_EQ(FindRunningAnimation(definition), nullptr);
    // The owner that left is no longer told.
    EXPECT_TRUE(secondListener.events.empty());
    EXPECT_TRUE(log.Contains("Animation removed: \"idle\""));
}

TEST_F(Animations, InstancesAreIndependentAndInvisibleToLookups) {
    TQulObjRef definition = MakeDefinition("spark", 2, 1, 0);
    // Unlike ShowAnimation, each AddAnimation call creates a separate animation, even for the same
    // definition.
    TGAnimation* one = AddAnimation(definition);
    TGAnimation* two = AddAnimation(definition);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, one);
    EXPECT_EQ(FindRunningAnimation(definition), nullptr);
    // Hiding goes by the definition and therefore leaves both instances running; they end by their
    // own loop count.
    HideAnimation(definition);
    EXPECT_EQ(RunningAnimations().size(), 2u);
    UpdateAnimations(100);
    // Two frames of 100 ms and one loop: this second tick ends both, and the sweep in the same
    // call has already emptied the list.
    UpdateAnimations(100);
    EXPECT_TRUE(RunningAnimations().empty());
}

// A copy pins its animation each tick: what another owner set in between
// is overwritten; size -1 leaves the animation's size alone.
TEST_F(Animations, AnOverriddenPositionPinsTheAnimationEachTick) {
    TQulObjRef definition = MakeDefinition("still", 2, 0, 0);
    TGAnimation* pinned = AddAnimation(definition);
    TGAnimation* sized = AddAnimation(definition);
    ASSERT_NE(pinned, nullptr);
    ASSERT_NE(sized, nullptr);
    TEntityRegistry& registry = GetRegistry();
    const TEntity a = registry.CreateEntity(), b = registry.CreateEntity();
    registry.Emplace<RAnimation>(a, RAnimation{pinned});
    // Position first, then the size in percent: this entity holds its animation at 120, 80 and 50
    // %.
    registry.Emplace<ROverridePos>(a, ROverridePos{120, 80, 50});
    registry.Emplace<RAnimation>(b, RAnimation{sized});
    registry.Emplace<ROverridePos>(b, ROverridePos{7, 9, -1});
    // Both are moved away first, so the positions read after the update can come from nowhere but
    // the overrides.
    pinned->SetPosition(TPoint{300, 300}, 100);
    sized->SetPosition(TPoint{300, 300}, 75);

    // 16 ms is well below the frame pause, so the update changes the placement without bringing
    // playback to its next frame.
    UpdateSceneEntities(16, TPoint());
    EXPECT_EQ(pinned->GetActiveObject().GetPoint(NameId::AnimationCurrentPosition), (TPoint{120, 80}));
    EXPECT_FLOAT_EQ(pinned->GetActiveObject().GetFloat(NameId::AnimationSize), 50.0f);
    EXPECT_EQ(sized->GetActiveObject().GetPoint(NameId::AnimationCurrentPosition), (TPoint{7, 9}));
    EXPECT_FLOAT_EQ(sized->GetActiveObject().GetFloat(NameId::AnimationSize), 75.0f);

    pinned->SetPosition(TPoint{10, 10}, 100);
    UpdateSceneEntities(16, TPoint());
    EXPECT_EQ(pinned->GetActiveObject().GetPoint(NameId::AnimationCurrentPosition), (TPoint{120, 80}));
}

TEST_F(Animations, AnimationEndedByItsLoopsStartsItsActionOnceAndCallsTheHandlers) {
    // The names are set before the show, because the start handler is called from within
    // ShowAnimation, as the check right after it relies on.
    SetAnimationHandlerName(true, "onStart");
    SetAnimationHandlerName(false, "onStop");
    TQulObjRef definition = MakeDefinition("wave", 2, 1, 0), action;
    game.CreateObject(action, eActions, object, NameId::ObjectActions, false);
    action->SetName(TCountedString("after wave"));
    definition.SetLink(NameId::AnimationAction, action, false);
    ASSERT_NE(ShowAnimation(definition, kNoEntity), nullptr);
    EXPECT_EQ(services.handlers, std::vector<std::string>{"AnimationStartedHook onStart wave"});
    // The first tick brings frame 1, the second ends the single loop. The end starts the linked
    // action, calls the stop handler and removes the animation, all before UpdateAnimations
    // returns.
    UpdateAnimations(100);
    // Ended: no lookup finds it for a new show until the sweep has run.
    UpdateAnimations(100);
    EXPECT_EQ(services.actions, std::vector<std::wstring>{L"after wave"});
    EXPECT_EQ(services.handlers.back(), "AnimationStoppedHook onStop wave");
    EXPECT_TRUE(RunningAnimations().empty());
    // One more tick after the end, to make sure that the action is not started a second time.
    UpdateAnimations(100);
    EXPECT_EQ(services.actions.size(), 1u);
}

TEST_F(Animations, PreloadedAnimationsStayUntilUnloaded) {
    TQulObjRef definition = MakeDefinition("door opens", 3, 1, 0);
    // Preloading puts the animation on the running list without playing it. A later show wakes
    // this same instance instead of making another, and hiding puts it back to sleep without
    // owners instead of removing it; unloading is what takes it off the list.
    PreloadAnimation(definition);
    ASSERT_EQ(RunningAnimations().size(), 1u);
    TGAnimation* preloaded = RunningAnimations()[0];
    EXPECT_FALSE(preloaded->IsActive());
    UnloadAnimation(MakeDefinition("other", 1, 1, 0));  // not preloaded: only traced
    EXPECT_EQ(ShowAnimation(definition, kNoEntity), preloaded);
    EXPECT_TRUE(preloaded->IsActive());
    EXPECT_EQ(preloaded->GetCurrentFrame(), 0);
    HideAnimation(definition);
    ASSERT_EQ(RunningAnimations().size(), 1u);
    EXPECT_FALSE(preloaded->IsActive());
    EXPECT_TRUE(preloaded->GetOwnerEntities().empty());
    UnloadAnimation(definition);
    EXPECT_TRUE(RunningAnimations().empty());

    TQulObjRef shown = MakeDefinition("shown", 3, 0, 0);
    ShowAnimation(shown, kNoEntity);
    UnloadAnimation(shown);  // shown, not preloaded: nothing
    EXPECT_EQ(RunningAnimations().size(), 1u);
}

TEST_F(Animations, HeldAndPausedAnimationsStandStillExceptInMenuScenes) {
    TQulObjRef menuObject = MakeSceneObject(game, "menu button");
    // The menu flag sits on the object's parent, the scene. It decides whether holding for a menu
    // stops the animation.
    menuObject.GetParent().SetBool(NameId::SceneIsMenu, true, kSetSilentIfChanged);
    TQulObjRef menuDefinition;
    // Built by hand, because MakeDefinition places its animations under the fixture's object,
    // whose scene is no menu.
    game.CreateObject(menuDefinition, eAnimations, menuObject, NameId::ObjectAnimations, false);
    menuDefinition.SetSpriteList(NameId::AnimationSprites, TSpriteList(3), kSetSilentIfChanged);
    menuDefinition.SetInt(NameId::AnimationPause, 100, kSetSilentIfChanged);
    TGAnimation* scene = ShowAnimation(MakeDefinition("scene", 3, 0, 0), kNoEntity);
    TGAnimation* menu = ShowAnimation(menuDefinition, kNoEntity);
    TGAnimation* paused = ShowAnimation(MakeDefinition("paused", 3, 0, 0), kNoEntity);
    paused->SetPaused(true);
    HoldAnimationsForMenu();
    UpdateAnimations(100);
    EXPECT_EQ(scene->GetCurrentFrame(), 0);
    // The held time is not saved up either: with the elapsed time still at 0, the 100 ms after the
    // resume bring one frame and not two.
    EXPECT_EQ(scene->GetElapsed(), 0);
    EXPECT_EQ(paused->GetElapsed(), 0);
    EXPECT_EQ(menu->GetCurrentFrame(), 1);
    ResumeAnimationsAfterMenu();
    UpdateAnimations(100);
    EXPECT_EQ(scene->GetCurrentFrame(), 1);
}

TEST_F(Animations, AttachingAnEntityJoinsTheAnimationsOfItsDataObject) {
    TEntity entity = GetRegistry().CreateEntity();
    // This component ties the entity to the data object, and through it attaching finds the
    // animations that belong to the entity.
    GetRegistry().Emplace<TQuillmoranObject*>(entity, object.Get());
    TAnimationListener listener(entity);
    TGAnimation* animation = ShowAnimation(MakeDefinition("flag", 2, 0, 0), kNoEntity);
    AttachEntityToRunningAnimations(entity);
    // Attaching a second time changes nothing: one owner and one "started" event are expected
    // after both calls.
    AttachEntityToRunningAnimations(entity);
    EXPECT_EQ(animation->GetOwnerEntities(), std::vector<TEntity>{entity});
    EXPECT_EQ(listener.events, std::vector<std::string>{"started"});
    DeleteAllAnimations();  // while the listener still lives
}

TEST_F(Animations, SavegameKeepsAnimationsStartedByUsersAndRestoresThem) {
    TQulObjRef standing = MakeDefinition("standing", 3, 0, 0);
    TQulObjRef started = MakeDefinition("started", 3, 0, 0);
    ShowAnimation(standing, kNoEntity);
    TGAnimation* animation = ShowAnimation(started, kNoEntity);
    TQulObjRef active = animation->GetActiveObject();
    // This flag decides what a save keeps: storing makes the row of this animation permanent,
    // while the one without it stays temporary.
    active.SetBool(NameId::AnimationStartedByUser, true, kSetSilentIfChanged);
    UpdateAnimations(50);
    // The elapsed time lives in the animation during play and is written to its row here, so the
    // 50 ms can be read from the row afterwards.
    StoreAnimationStates();
    EXPECT_EQ(active.GetInt(NameId::AnimationCalledTime), 50);
    EXPECT_FALSE(active->IsTemporary());
    EXPECT_TRUE(FindRunningAnimation(standing)->GetActiveObject()->IsTemporary());

    // A restore rebuilds from the rows: here the started one and a row whose
    // definition is gone.
    LogCapture log;
    TraceFlags = kTraceAnimation;
    // A row without a link to its definition. The restore logs its name, skips it and goes on with
    // the next row.
    TQulObjRef orphan;
    game.CreateActiveObject(orphan, eActiveAnimations, TLinkKey());
    orphan->SetName(TCountedString("lost"));
    TQulObjRef saved;
    game.CreateActiveObject(saved, eActiveAnimations, TLinkKey());
    saved.SetLink(NameId::AnimationSavedObject, started, false);
    saved.SetInt(NameId::AnimationCalledTime, 70, kSetSilentIfChanged);
    // -1 stands for no frame shown yet; the restored animation then begins with the first frame of
    // its range, which is index 0.
    saved.SetInt(NameId::AnimationCurrentSpriteIndex, -1, kSetSilentIfChanged);
    saved.SetBool(NameId::AnimationActive, true, kSetSilentIfChanged);
    saved.SetInt(NameId::AnimationFirstFrame, 1, kSetSilentIfChanged);
    saved.SetInt(NameId::AnimationLastFrame, 3, kSetSilentIfChanged);
    // The running animations take their own rows with them, so the two handmade rows are what
    // remains, and one of these can be rebuilt.
    DeleteAllAnimations();
    RestoreAnimations(game);
    EXPECT_TRUE(log.Contains("Failed to load animation: \"lost\""));
    EXPECT_TRUE(log.Contains("Animation loaded: \"started\""));
    ASSERT_EQ(RunningAnimations().size(), 1u);
    TGAnimation* restored = RunningAnimations()[0];
    EXPECT_EQ(restored->GetElapsed(), 70);
    EXPECT_EQ(restored->GetCurrentFrame(), 0);
    EXPECT_FALSE(restored->IsHeld());
    // The saved 70 ms count towards the frame's pause: 30 more make 100 and bring frame 1.
    UpdateAnimations(30);
    EXPECT_EQ(restored->GetCurrentFrame(), 1);
}

TEST_F(Animations, LookupsByDefinitionIdNameAndOwner) {
    TQulObjRef door = MakeDefinition("Door", 3, 0, 0);
    TQulObjRef spark = MakeDefinition("Spark", 2, 1, 0);
    EXPECT_FALSE(IsAnimationActive(door));
    // A start frame is shown at once.
    TGAnimation* shown = ShowAnimation(door, kNoEntity, false, 100.0f, 2);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetCurrentFrame(), 2);
    TGAnimation* instance = AddAnimation(spark);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(IsAnimationActive(door));
    // Instances are found by id, name and in the list, never by definition.
    EXPECT_FALSE(IsAnimationActive(spark));
    // The id asked for is the definition's, but the answer is the active object of the running
    // animation.
    EXPECT_TRUE(FindActiveAnimationById(spark->GetObjectId()).Equals(instance->GetActiveObject()));
    EXPECT_TRUE(FindActiveAnimationByName(L"Door").Equals(shown->GetActiveObject()));
    // The lookup by name tells upper from lower case, and a miss gives an empty reference.
    EXPECT_TRUE(FindActiveAnimationByName(L"door").IsEmpty());
    EXPECT_TRUE(FindActiveAnimationById(-5).IsEmpty());
    // Handed in with an entry already present: the list is replaced and not extended, so two
    // running animations give two entries, in the order they were started.
    TObjectList list{door};
    ListActiveAnimations(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[1].Equals(instance->GetActiveObject()));
    EXPECT_EQ(GetAnimationCount(), 2u);
    // An ended animation waiting for the sweep is not active.
    TQulObjRef(shown->GetActiveObject()).SetBool(NameId::AnimationActive, false, kSetSilentIfChanged);
    EXPECT_FALSE(IsAnimationActive(door));

    // The console's lookups by name.
    TQulObjRef scene = object.GetParent();
    EXPECT_TRUE(FindSceneObjectAnimation(scene, L"door", L"Spark").Equals(spark));
    EXPECT_TRUE(FindSceneObjectAnimation(scene, L"window", L"Spark").IsEmpty());
    // Without an object name, the animation is looked for among the scene's objects by its own
    // name.
    EXPECT_TRUE(FindSceneObjectAnimation(scene, L"Spark").Equals(spark));
    TQulObjRef character, outfit, talk, walk;
    game.CreateObject(character, eCharacters, game.GetGameObject(), NameId::GameCharacterLinks, false);
    game.CreateObject(outfit, eOutfits, character, NameId::CharacterOutfits, false);
    // The walk animation is created first and shares its name with the talk one, yet the lookup
    // returns the talk animation: the outfit's animation lists are searched in a fixed order, not
    // by age.
    game.CreateObject(walk, eAnimations, outfit, NameId::OutfitWalkAnimations, false);
    game.CreateObject(talk, eAnimations, outfit, NameId::OutfitTalkAnimations, false);
    walk->SetName(TCountedString("Move"));
    talk->SetName(TCountedString("Move"));
    EXPECT_TRUE(FindCharacterAnimation(character, L"Move").Equals(talk));
    EXPECT_TRUE(FindCharacterAnimation(character, L"Run").IsEmpty());
}

TEST_F(Animations, ReportLinesDescribeEachAnimation) {
    std::vector<std::wstring> lines;
    DumpRunningAnimations(lines, false);
    EXPECT_EQ(lines, std::vector<std::wstring>{L"No Animations Running"});
    TGAnimation* animation = ShowAnimation(MakeDefinition("Walk", 3, 3, 0), kNoEntity);
    TQulObjRef active = animation->GetActiveObject();
    // Set by hand, so the report has a second loop to show without the animation being played that
    // far.
    active.SetInt(NameId::AnimationLoops, 2, kSetSilentIfChanged);
    animation->SetPosition(TPoint{7, 9}, -1.0f);
    ShowAnimation(MakeDefinition("Endless", 2, 0, 0), kNoEntity);
    lines.clear();
    DumpRunningAnimations(lines, false);
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0], L"Running Animations:");
    EXPECT_EQ(lines[1].rfind(L"Animation \"Walk\" (active id: ", 0), 0u);
    // The report counts frames from 1, so index 0 of three sprites reads 1/3.
    EXPECT_EQ(lines[2], L"Sprite-index: 1/3, loop: 2/3");
    EXPECT_EQ(lines[3], L"active: true, stopped: false, preloaded: false");
    EXPECT_EQ(lines[4], L"Animation size in graphics memory: 0 bytes");
    EXPECT_EQ(lines[5], L"Animation type: object animation");
    EXPECT_EQ(lines[6], L"7 9");
    EXPECT_EQ(lines[7], L"");
    EXPECT_EQ(lines[9], L"Sprite-index: 1/2, endless loop");
    lines.clear();
    DumpRunningAnimations(lines, true);
    EXPECT_EQ(lines, std::vector<std::wstring>{L"Running Animations:"});
    EXPECT_EQ(FormatGraphicsMemory(9999), L"9999 bytes");
    // Units are 1024 and the result is cut, not rounded: 20000 / 1024 = 19.5 gives 19 KB, and
    // 10000000 / 1048576 = 9.5 gives 9 MB. The 9999 above shows that bytes are kept well beyond
    // 1024.
    EXPECT_EQ(FormatGraphicsMemory(20000), L"19 KB");
    EXPECT_EQ(FormatGraphicsMemory(10000000), L"9 MB");
}

}  // namespace

namespace {

TEST_F(Animations, EntityTransformsAskTheAnimationForItsFrame) {
    InstallAnimationRuntime();
    TQulObjRef definition = MakeDefinition("framed", 1, 0, 0);
    TSpriteList sprites(1);
    sprites[0].SetPosition(TPoint{-10, -20});
    definition.SetSpriteList(NameId::AnimationSprites, sprites, kSetSilentIfChanged);
    definition.SetPoint(NameId::AnimationCenter, TPoint{0, 0}, kSetSilentIfChanged);
    TGAnimation* animation = ShowAnimation(definition, kNoEntity, false, 200.0f);
    ASSERT_NE(animation, nullptr);
    TEntity entity = GetRegistry().CreateEntity();
    GetRegistry().Emplace<RAnimation>(entity, RAnimation{animation});
    TRect frame = GetEntityAnimationRect(entity);
    // The sprite's own offset is scaled with the animation: -10 and -20 at 200 % are -20 and -40.
    // With the position set below, the corner becomes 300 - 20 = 280 and 200 - 40 = 160.
    EXPECT_EQ(frame.x, -20);
    EXPECT_EQ(frame.y, -40);
    // Entities carry no position in their transform: the rectangle stands
    // where the frame is drawn, at the animation's position.
    animation->SetPosition(TPoint{300, 200}, -1.0f);
    frame = GetEntityAnimationRect(entity);
    EXPECT_EQ(frame.x, 280);
    EXPECT_EQ(frame.y, 160);
}

}  // namespace

// The game control stores the animations for a save, rebuilds them after a
// load and deletes them when the game ends.
TEST(GameControlAnimations, SavegameStateAndShutdown) {
    TEntityScope scope;
    TManualClock clock;
    {
        // The control lives in an inner block, so it is destroyed while the scope and the clock
        // still exist, and the count after the block shows what its end has cleaned up.
        TGameControl control;
        control.SetClock(&clock);
        TQuillmoranGame& game = *control.GetGame();
        TQulObjRef object = MakeSceneObject(game, "well");
        TQulObjRef definition;
        game.CreateObject(definition, eAnimations, object, NameId::ObjectAnimations, false);
        definition->SetName(TCountedString("Bucket"));
        definition.SetSpriteList(NameId::AnimationSprites, TSpriteList(4), kSetSilentIfChanged);
        definition.SetInt(NameId::AnimationPause, 100, kSetSilentIfChanged);
        TGAnimation* animation = ShowAnimation(definition, kNoEntity);
        ASSERT_NE(animation, nullptr);
        animation->SetStartedByUser(true);
        // The step is longer than the pause of 100 ms: it brings one frame, and the surplus 30 ms
        // are dropped. After 40 ms more the stored time is therefore 40 and not 70.
        clock.now += 130;
        control.MainLoop();
        EXPECT_EQ(animation->GetCurrentFrame(), 1);
        clock.now += 40;
        control.MainLoop();
        control.StoreAnimationState();
        TQulObjRef active = animation->GetActiveObject();
        EXPECT_EQ(active.GetInt(NameId::AnimationCalledTime), 40);
        EXPECT_FALSE(active->IsTemporary());

        // The loaded rows replace what runs (the running animations take
        // their own rows with them): the animation goes on from its saved
        // frame and time.
        TQulObjRef loaded;
        game.CreateActiveObject(loaded, eActiveAnimations, TLinkKey());
        loaded.SetLink(NameId::AnimationSavedObject, definition, false);
        loaded.SetBool(NameId::AnimationActive, true, kSetSilentIfChanged);
        loaded.SetInt(NameId::AnimationFirstFrame, 1, kSetSilentIfChanged);
        loaded.SetInt(NameId::AnimationLastFrame, 4, kSetSilentIfChanged);
        // Frame 2 with 90 of its 100 ms used up, so the 10 ms after the restore are just enough
        // for frame 3.
        loaded.SetInt(NameId::AnimationCurrentSpriteIndex, 2, kSetSilentIfChanged);
        loaded.SetInt(NameId::AnimationCalledTime, 90, kSetSilentIfChanged);
        // A row the load kept in place is rebuilt too, not lost with the
        // animation that ran on it.
        active.SetInt(NameId::AnimationCurrentSpriteIndex, 1, kSetSilentIfChanged);
        control.RestoreAnimationState();
        ASSERT_EQ(GetAnimationCount(), 2u);
        // The animations are rebuilt in the order of their rows, so the older row, whose animation
        // was already running, comes first.
        TGAnimation* kept = RunningAnimations()[0];
        TGAnimation* restored = RunningAnimations()[1];
        EXPECT_TRUE(kept->GetActiveObject().Equals(active));
        EXPECT_EQ(kept->GetCurrentFrame(), 1);
        EXPECT_EQ(restored->GetCurrentFrame(), 2);
        clock.now += 10;
        control.MainLoop();
        EXPECT_EQ(restored->GetCurrentFrame(), 3);
        // This one was stored with 40 ms; 10 more make 50, too little for its next frame. It shows
        // that each animation goes on from its own saved time.
        EXPECT_EQ(kept->GetCurrentFrame(), 1);
    }
    EXPECT_EQ(GetAnimationCount(), 0u);
}

namespace {

// A 3D model of ten frames whose calls are recorded.
class TFakeModel : public TModel3DHandle {
public:
    std::vector<std::string> calls;
    // The test sets both values itself: frame 3 with previous 2 looks like a frame that has just
    // changed, and equal values look like one that stands still.
    int32_t frame = 0, previous = 0;
    bool current = false;
    TPictureIO picture;

    // A speed of 0 or less falls back to 15 frames a second, which makes the ten frames last 10000
    // / 15 = 666 ms.
    int32_t GetFps(int32_t speed) const override { return speed > 0 ? speed : 15; }
    int32_t GetDurationMs(int32_t speed) const override { return 10 * 1000 / GetFps(speed); }
    int32_t GetFrameCount() const override { return 10; }
    int32_t GetFrame() const override { return frame; }
    int32_t GetPreviousFrame() const override { return previous; }
    void SetDirection(int32_t degrees) override { calls.push_back("direction " + std::to_string(degrees)); }
    int32_t Advance(int32_t ms, int32_t speed) override {
        // Notes the request and works out the frame without storing it, so frame and previous stay
        // in the test's hands. 200 ms at 15 frames a second give frame 3.
        calls.push_back("advance " + std::to_string(ms) + " " + std::to_string(speed));
        return ms * GetFps(speed) / 1000;
    }
    TPoint GetScreenAnchor() const override { return TPoint{5, 5}; }
    // The model covers a 30 x 40 part, 10 and 20 pixels into the picture.
    TRect GetScreenRect(const TRect& rect) const override { return TRect(rect.x + 10, rect.y + 20, 30, 40); }
    bool HitTest(TPoint point, const TRect&) const override { return point.x > 20; }
    bool IsCurrentAnimation() const override { return current; }
    void SelectAnimation() override { current = true; }
    TPictureIO* GetPicture() override { return &picture; }
};

class TFakeModels : public TModel3DCache {
public:
    TFakeModel model;
    std::vector<std::string> calls;
    bool loads = true;

    // Takes the place of the global model cache until it is destroyed, so animations that hold the
    // model have to end before that.
    TFakeModels() { SetModel3DCache(this); }
    ~TFakeModels() override { SetModel3DCache(nullptr); }
    bool Contains(const std::wstring& file) const override { return loaded.count(file) > 0; }
    void Load(const std::wstring& file, const TQulObjRef&, const std::vector<std::wstring>& textures) override {
        calls.push_back("load " + std::to_string(textures.size()));
        // With loads switched off the file is noted as asked for but does not count as loaded, and
        // Contains goes on answering no, like a cache that failed to read the model.
        if (loads) loaded.insert(file);
    }
    TModel3DHandle* Find(const std::wstring&, int32_t index) override {
        // Whatever file and index are asked for, the one fake model is handed out; the recorded
        // index shows which animation was wanted.
        calls.push_back("find " + std::to_string(index));
        return &model;
    }
    void Release(TModel3DHandle*) override { calls.push_back("release"); }
    void EnsureLoaded(const std::wstring&) override { calls.push_back("ensure"); }

private:
    std::set<std::wstring> loaded;
};

// A skeleton whose animations last one second.
class TFakeBones : public TSkeletonCache, public TSkeletonInstance {
public:
    std::vector<std::string> calls;
    float trackValue = 0;

    // One object plays both parts, the cache and the instance the cache hands out, so requests to
    // either end up in the same list in the order they came.
    TFakeBones() { SetSkeletonCache(this); }
    ~TFakeBones() override { SetSkeletonCache(nullptr); }
    TSkeletonInstance* GetByFile(const std::wstring&) override { return this; }
    TSkeletonInstance* GetByFiles(int32_t, const std::vector<std::wstring>&) override { return this; }
    void Release(TSkeletonInstance*) override { calls.push_back("release"); }
    int32_t StartAnimation(const std::string& name, bool) override {
        calls.push_back("start " + name);
        // A fixed track number that is easy to recognise in the later draw, overlay and end calls.
        // Two animations get the same one, so tracks cannot be told apart by it.
        return 7;
    }
    int32_t StartAnimation(const std::wstring& file, const std::string& name, bool) override {
        calls.push_back("start " + std::string(file.begin(), file.end()) + " " + name);
        return 7;
    }
    float GetLength(int32_t) const override { return 1.0f; }
    float GetTrackValue(int32_t) const override { return trackValue; }
    void Draw(int32_t track, float seconds, float x, float y, float sx, float sy, TSceneCanvas&, const TMatrix3&,
              float alpha, float r, float, float) override {
        char line[160];
        // Of the colour just the red part is noted. Times have three decimals, while %g drops
        // trailing zeros, so half a size reads 0.5.
        snprintf(line, sizeof line, "draw %d %.3f at %g,%g scale %g,%g alpha %g red %g", track, seconds, x, y, sx, sy,
                 alpha, r);
        calls.push_back(line);
    }
    void EndTrack(int32_t track) override { calls.push_back("end " + std::to_string(track)); }
    void SetOverlays(const std::vector<std::pair<int32_t, float>>& overlays) override {
        for (const auto& [track, seconds] : overlays) {
            char line[64];
            snprintf(line, sizeof line, "overlay %d %.3f", track, seconds);
            calls.push_back(line);
        }
    }
};

TEST_F(Animations, OutfitModelsPlayByTheirTimeAndDrawTheirPicture) {
    TFakeModels models;
    TQulObjRef character, outfit, definition, action, entry;
    game.CreateObject(character, eCharacters, game.GetGameObject(), NameId::GameCharacterLinks, false);
    game.CreateObject(outfit, eOutfits, character, NameId::CharacterOutfits, false);
    // The model belongs to the outfit, and the definition picks one of its animations by index,
    // which is the 2 in the recorded "find 2".
    outfit.SetPath(NameId::OutfitModel, L"models\\hero.glb", kSetSilentIfChanged);
    game.CreateObject(definition, eAnimations, outfit, NameId::OutfitCharacterAnimations, false);
    definition->SetName(TCountedString("Wave"));
    definition.SetInt(NameId::AnimationModelAnimIndex, 2, kSetSilentIfChanged);
    definition.SetInt(NameId::AnimationNumberOfLoops, 1, kSetSilentIfChanged);
    game.CreateObject(entry, eAnimationFrames, definition, NameId::AnimationPropertyFrames, false);
    game.CreateObject(action, eActions, object, NameId::ObjectActions, false);
    entry.SetInt(NameId::AnimationFrameIndex, 3, kSetSilentIfChanged);
    entry.SetLink(NameId::AnimationFrameAction, action, false);

    // No sprites: the model is what is played.
    TGAnimation* animation = ShowAnimation(definition, kNoEntity);
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->IsModel());
    EXPECT_TRUE(animation->HasContent());
    EXPECT_EQ(models.calls, (std::vector<std::string>{"load 0", "find 2", "ensure"}));
    // The speed in use is written back: the model's 15 frames a second.
    EXPECT_EQ(definition.GetInt(NameId::AnimationModelAnimSpeed), 15);
    EXPECT_EQ(animation->GetFrameCount(), 10);

    TRecordingCanvas canvas;
    TMatrix3 identity;
    identity.SetIdentity();
    UpdateAnimations(200);
    // A model's frame is worked out while drawing: the elapsed 200 ms go to Advance, whose result
    // of 3 becomes the current frame. The direction is set before that.
    animation->Draw(canvas, identity, 1.0f, 0xFFFFFF, 90, nullptr);
    EXPECT_EQ(animation->GetCurrentFrame(), 3);
    EXPECT_EQ(animation->GetPicture(), &models.model.picture);
    EXPECT_EQ(models.model.calls, (std::vector<std::string>{"direction 90", "advance 200 15"}));
    // The scene's hit rectangle is the part the model covers, and the
    // model's own test says where clicks pass through.
    const TRect frame = AnimationFrameRect(animation, false);
    EXPECT_EQ(AnimationFrameRect(animation, true), TRect(frame.x + 10, frame.y + 20, 30, 40));
    EXPECT_FALSE(animation->ModelPassesClick(TPoint{20, 0}, frame));
    EXPECT_TRUE(animation->ModelPassesClick(TPoint{21, 0}, frame));

    // The frame hook fires when the model's frame has just changed to 3.
    models.model.frame = 3;
    models.model.previous = 2;
    UpdateAnimations(100);
    EXPECT_EQ(services.actions, std::vector<std::wstring>{L"Wave: Frame #4"});
    models.model.previous = 3;
    // The model still shows frame 3, but no longer as a change, so the action does not start
    // again.
    UpdateAnimations(100);
    EXPECT_EQ(services.actions.size(), 1u);

    // Backwards the model runs from the end of its pass.
    definition.SetInt(NameId::AnimationReplay, 1, kSetSilentIfChanged);
    animation->Draw(canvas, identity, 1.0f, 0xFFFFFF, -1, nullptr);
    // By now 200 + 100 + 100 = 400 ms have passed. Backwards, the model is asked for what is left
    // of the pass: 666 - 400 = 266 ms.
    EXPECT_EQ(models.model.calls.back(), "advance 266 15");
    // One pass lasts 666 ms; the single loop then ends it.
    UpdateAnimations(300);
    EXPECT_EQ(FindRunningAnimation(definition), nullptr);
    EXPECT_EQ(models.calls.back(), "release");

    // A model the cache cannot load leaves the animation without frames.
    DeleteAllAnimations();
    // This second cache replaces the first as the global one, which is why the animations were
    // deleted beforehand.
    TFakeModels broken;
    broken.loads = false;
    TQulObjRef other;
    game.CreateObject(other, eOutfits, character, NameId::CharacterOutfits, false);
    other.SetPath(NameId::OutfitModel, L"models\\lost.glb", kSetSilentIfChanged);
    TQulObjRef lost;
    game.CreateObject(lost, eAnimations, other, NameId::OutfitCharacterAnimations, false);
    TGAnimation* empty = ShowAnimation(lost, kNoEntity);
    // A model that did not load still gives an animation, just one without content. A sprite
    // definition without frames, by contrast, is refused with null.
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->IsModel());
    EXPECT_FALSE(empty->HasContent());
}

TEST_F(Animations, SkeletonsTurnRealTimeIntoTheirOwnAndDrawPlacedAndMirrored) {
    // Frames of 0.03334 s unless a pause says otherwise (-1: the default).
    const std::vector<int32_t> pauses{100, -1, 50};
    struct Case {
        float skeletal, real;
    };
    // A skeletal time that has passed n frames yields the sum of the first n pauses: 0.07 s lies
    // in the third frame, so 0.1 + 0.03334 = 0.13334, and 0.101 s is past all three, so 0.18334.
    for (const Case& c :
         {Case{0.0f, 0.01f}, Case{0.02f, 0.0f}, Case{0.034f, 0.1f}, Case{0.07f, 0.13334f}, Case{0.101f, 0.18334f}})
        EXPECT_NEAR(SkeletalToRealTime(c.skeletal, pauses), c.real, 1e-4) << c.skeletal;
    EXPECT_FLOAT_EQ(SkeletalToRealTime(0.5f, {}), 0.5f);
    // The way back lands on the start of a skeletal frame: 0.05 s is still within the first pause
    // and gives 0, and 0.14 s is past 0.13334 and gives two frames.
    for (const Case& c : {Case{0.0f, 0.05f}, Case{kSkeletalFrame, 0.1f}, Case{2 * kSkeletalFrame, 0.14f},
                          Case{3 * kSkeletalFrame, 0.19f}})
        EXPECT_NEAR(RealToSkeletalTime(c.real, pauses), c.skeletal, 1e-4) << c.real;

    TFakeBones bones;
    object.SetPath(NameId::ObjectModel, L"spine\\tree.json", kSetSilentIfChanged);
    TQulObjRef definition = MakeDefinition("Sway", 0, 2, 0);
    definition.SetString(NameId::AnimationModelName, L"sway", kSetSilentIfChanged);
    definition.SetPoint(NameId::AnimationPosition, TPoint{100, 200}, kSetSilentIfChanged);
    definition.SetPoint(NameId::AnimationCenter, TPoint{10, 20}, kSetSilentIfChanged);
    // The definition is linked to itself; having a mirror is what makes the horizontal scale
    // negative in the draw below.
    definition.SetLink(NameId::AnimationMirror, definition, false);
    TGAnimation* animation = ShowAnimation(definition, kNoEntity, false, 50.0f);
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->IsSkeletal());
    // A length of one second at about 0.03334 s per frame; a skeleton has no sprites to count.
    EXPECT_EQ(animation->GetFrameCount(), 30);
    EXPECT_EQ(bones.calls, std::vector<std::string>{"start sway"});

    TRecordingCanvas canvas;
    TMatrix3 identity;
    identity.SetIdentity();
    UpdateAnimations(250);
    animation->Draw(canvas, identity, 0.5f, 0xFF0000, -1, nullptr);
    // The centre is scaled before it is taken off: 100 - 10 x 0.5 = 95 and 200 - 20 x 0.5 = 190.
    // The tint 0xFF0000 arrives as a red of 1.
    EXPECT_EQ(bones.calls.back(), "draw 7 0.250 at 95,190 scale -0.5,0.5 alpha 0.5 red 1");
    // Backwards playback runs from the end.
    TQulObjRef(animation->GetActiveObject()).SetBool(NameId::PlayOppositeDirection, true, kSetSilentIfChanged);
    animation->Draw(canvas, identity, 1.0f, 0xFFFFFF, -1, nullptr);
    // One second less the elapsed 0.25 s gives 0.75.
    EXPECT_EQ(bones.calls.back().substr(0, 13), "draw 7 0.750 ");

    // Two passes of one second each, then the animation ends.
    UpdateAnimations(700);
    UpdateAnimations(100);
    EXPECT_TRUE(animation->IsActive());
    EXPECT_EQ(animation->GetElapsed(), 0);
    UpdateAnimations(1001);
    EXPECT_EQ(FindRunningAnimation(definition), nullptr);
    // The track is ended before the skeleton is released, as it belongs to that instance.
    EXPECT_EQ(bones.calls[bones.calls.size() - 2], "end 7");
    EXPECT_EQ(bones.calls.back(), "release");
}

// A further animation of the same skeleton is laid over the main one's pose
// and drawn with it; it is not drawn again on its own.
TEST_F(Animations, FurtherSkeletalAnimationsAreMixedIntoTheMainPose) {
    TFakeBones bones;
    object.SetPath(NameId::ObjectModel, L"spine\\tree.json", kSetSilentIfChanged);
    TQulObjRef sway = MakeDefinition("Sway", 0, 0, 0);
    sway.SetString(NameId::AnimationModelName, L"sway", kSetSilentIfChanged);
    TQulObjRef wave = MakeDefinition("Wave", 0, 0, 0);
    wave.SetString(NameId::AnimationModelName, L"wave", kSetSilentIfChanged);
    TGAnimation* main = ShowAnimation(sway, kNoEntity);
    TGAnimation* over = ShowAnimation(wave, kNoEntity);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(over, nullptr);
    UpdateAnimations(300);
    TEntity entity = GetRegistry().CreateEntity();
    // The component keeps a pointer to this local list, so the list has to outlive the component.
    std::vector<TGAnimation*> further{over};
    GetRegistry().Emplace<RAnimation>(entity, RAnimation{main});
    GetRegistry().Emplace<RAnimations>(entity, RAnimations{&further});
    TRecordingCanvas canvas;
    TMatrix3 identity;
    identity.SetIdentity();
    // The two starts are already in the list; after clearing it holds just what the drawing asks
    // for.
    bones.calls.clear();
    DrawEntityAnimations(canvas, entity, identity, 1.0f, 0xFFFFFF, -1, nullptr);
    // Two calls in this order: the overlay has to be set before the draw that uses it, and a third
    // call would mean that the further animation was drawn again by itself.
    ASSERT_EQ(bones.calls.size(), 2u);
    EXPECT_EQ(bones.calls[0], "overlay 7 0.300");
    EXPECT_EQ(bones.calls[1].substr(0, 13), "draw 7 0.300 ");
    // The list is the test's own: the entity lets go of it; the animations
    // go before the fake skeleton does.
    GetRegistry().Remove<RAnimations>(entity);
    DeleteAllAnimations();
}

// A real skeleton file behind an object: the installed playback takes an
// instance of the cached skeleton, poses it at the animation's time and
// gives it back when the animation ends.
TEST_F(Animations, SkeletalObjectsPlayTheirCachedSkeleton) {
    ScopedTempDir dir;
    {
        std::FILE* out = std::fopen(dir.OS("mill.json").c_str(), "wb");
        ASSERT_NE(out, nullptr);
        // A small skeleton whose hub turns from 0 to 90 degrees within half a second, so its angle
        // tells the time it was posed at.
        std::fputs(R"({"skeleton":{},"bones":[{"name":"root"},{"name":"hub","parent":"root"}],)"
                   R"("animations":{"turn":{"bones":{"hub":{"rotate":[{"time":0},{"time":0.5,"angle":90}]}}}}})",
                   out);
        std::fclose(out);
    }
    // Puts the real skeleton cache in place for this test; it is taken out again at the end, after
    // the animation has let go of its skeleton.
    InstallSkeletalAnimations();
    object.SetPath(NameId::ObjectModel, dir.Engine("mill.json"), kSetSilentIfChanged);
    TQulObjRef definition = MakeDefinition("Turn", 0, 1, 0);
    definition.SetString(NameId::AnimationModelName, L"turn", kSetSilentIfChanged);
    TGAnimation* animation = ShowAnimation(definition, kNoEntity);
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->IsSkeletal());
    ASSERT_EQ(TBonesCache::Instance().Size(), 1u);
    // Asking the cache a second time adds a holder, so it is released at once. The pointer stays
    // usable as long as the animation holds the skeleton, and the cache can empty itself when that
    // ends.
    BonesSystem_Spine* system = TBonesCache::Instance().GetByFile(dir.Engine("mill.json"));
    ASSERT_NE(system, nullptr);
    TBonesCache::Instance().Release(system);
    // 0.498 s of 30 frames a second.
    EXPECT_EQ(animation->GetFrameCount(), 14);

    TRecordingCanvas canvas;
    TMatrix3 identity;
    identity.SetIdentity();
    UpdateAnimations(200);
    animation->Draw(canvas, identity, 1.0f, 0xFFFFFF, -1, nullptr);
    EXPECT_NEAR(system->GetInstanceTime(0), 0.2f, 1e-3);
    // 0.2 of 0.5 s are two fifths of the turn: 90 x 0.4 = 36 degrees.
    EXPECT_NEAR(system->GetCurrentSkeleton()->findBone("hub")->rotation, 36.0f, 0.2f);
    // 200 + 400 = 600 ms exceed the length of one pass. The single loop ends, and with its last
    // holder gone the cached skeleton is deleted.
    UpdateAnimations(400);
    EXPECT_EQ(FindRunningAnimation(definition), nullptr);
    EXPECT_EQ(TBonesCache::Instance().Size(), 0u);
    UninstallSkeletalAnimations();
}

// An outfit's skeleton asked for again with another file list is deleted;
// whoever still holds the old one plays nothing with it.
TEST_F(Animations, HoldersOfAReplacedSkeletonListPlayNothing) {
    ScopedTempDir dir;
    for (const char* name : {"a.json", "b.json"}) {
        std::FILE* out = std::fopen(dir.OS(name).c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs(R"({"skeleton":{},"bones":[{"name":"root"}],"animations":{"idle":{}}})", out);
        std::fclose(out);
    }
    InstallSkeletalAnimations();
    TSkeletonCache* cache = GetSkeletonCache();
    ASSERT_NE(cache, nullptr);
    // The number 4 is the key the skeleton is kept under; the same key with another file list is
    // what causes the replacement below.
    TSkeletonInstance* first = cache->GetByFiles(4, {dir.Engine("a.json")});
    ASSERT_NE(first, nullptr);
    const std::string a = dir.OS("a.json");
    EXPECT_EQ(first->StartAnimation(std::wstring(a.begin(), a.end()), "idle", true), 0);
    TSkeletonInstance* second = cache->GetByFiles(4, {dir.Engine("b.json")});
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // A holder of the replaced skeleton gets -1 instead of a track and a length of 0.001 instead
    // of 0.
    EXPECT_EQ(first->StartAnimation("idle", true), -1);
    EXPECT_FLOAT_EQ(first->GetLength(0), 0.001f);
    TRecordingCanvas canvas;
    // Nothing is checked for these calls: they just have to return without touching the deleted
    // skeleton.
    first->Draw(0, 0.1f, 0, 0, 1, 1, canvas, TMatrix3(), 1, 1, 1, 1);
    first->EndTrack(0);
    // Giving the old holder back must not count against the new skeleton under the same key, so
    // one entry is still cached.
    cache->Release(first);
    EXPECT_EQ(TBonesCache::Instance().Size(), 1u);
    EXPECT_EQ(second->StartAnimation("idle", true), 0);
    cache->Release(second);
    EXPECT_EQ(TBonesCache::Instance().Size(), 0u);
    UninstallSkeletalAnimations();
}

}  // namespace

// The savegame road itself stores and restores the animations: one started
// by a script survives a save and a load with its elapsed time, a standing one
// nobody started is left out.
TEST_F(Animations, ASavegameCarriesScriptStartedAnimationsThroughTheFile) {
    ScopedTempDir dir;
    // The folder is a global setting, so the saves go to the temporary directory and the setting
    // is emptied at the end.
    SetSavegameFolder(dir.Engine("Savegames"));
    TActionRunner runner;
    TQulObjRef standing = MakeDefinition("standing", 3, 0, 0);
    TQulObjRef started = MakeDefinition("started", 3, 0, 0);
    ShowAnimation(standing, kNoEntity);
    TGAnimation* animation = ShowAnimation(started, kNoEntity);
    TQulObjRef active = animation->GetActiveObject();
    active.SetBool(NameId::AnimationStartedByUser, true, kSetSilentIfChanged);
    UpdateAnimations(100);
    // The first 100 ms brought frame 1 and this leaves it with 40 ms, so the saved time is above 0
    // and a restore that merely restarted the frame would be noticed.
    UpdateAnimations(40);
    const int32_t frame = animation->GetCurrentFrame();
    const int32_t elapsed = animation->GetElapsed();
    ASSERT_EQ(frame, 1);
    ASSERT_GT(elapsed, 0);
    ASSERT_TRUE(SaveGameState(game, runner, false, 3, kDefaultSavegamePassword));

    // Playback goes on after the save, so the frame and time compared below can only match if they
    // come from the file.
    UpdateAnimations(100);
    ASSERT_TRUE(LoadGameState(game, runner, SavegameFilePath(false, 3), kDefaultSavegamePassword));
    // From here the restored animation is used and not the earlier pointer: loading replaces what
    // was running.
    ASSERT_EQ(RunningAnimations().size(), 1u);
    TGAnimation* restored = RunningAnimations()[0];
    EXPECT_TRUE(restored->GetDataObject().Equals(started));
    EXPECT_EQ(restored->GetElapsed(), elapsed);
    EXPECT_EQ(restored->GetCurrentFrame(), frame);
    EXPECT_EQ(FindRunningAnimation(standing), nullptr);
    SetSavegameFolder(std::wstring());
}
