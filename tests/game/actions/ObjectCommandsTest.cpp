// The action parts on animations, object moves, interfaces, command
// highlights and the cursor, run by the game control's action runner over a
// small room with a hero.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GameHarness.h"
#include "RuntimeStart.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/CountedString.h"
#include "data/model/Sprite.h"
#include "game/actions/ActionCommand.h"
#include "game/control/CursorControl.h"
#include "game/control/ProjectGameLoader.h"
#include "game/control/SceneControl.h"
#include "game/scene/Animation.h"
#include "game/scene/AnimationOfObject.h"
#include "game/scene/Button.h"
#include "game/scene/Character.h"
#include "game/scene/CharacterSetup.h"
#include "game/scene/Components.h"
#include "game/scene/Interface.h"
#include "game/scene/RunningAnimations.h"
#include "game/RecordingSound.h"
#include "game/scene/Scene.h"
#include "game/scene/SceneTestSupport.h"
#include "render/pictures/Picture.h"

namespace {

// One action part in short form. The field order lets a braced list read as command, int, link,
// second int, third int: {MoveObjectTo, 150, box, 120, 500} gives i 150, alt 120 and alt2 500.
// What the numbers mean depends on the command, and what is left out stays 0 or an empty link.
struct TPart {
    int32_t command;
    int32_t i = 0;
    TQulObjRef link;
    int32_t alt = 0;
    int32_t alt2 = 0;
};

// Starts a game in a room with a hero, an outfit and two objects, and turns lists of TPart into
// real actions. Tests call Run for actions that must finish in one pass, or Start, Step and Done
// for actions that are expected to wait.
class ObjectParts : public RuntimeGameTest {
protected:
    TQulObjRef hero, outfit, box, lamp, marker;
    // The running counterpart of the hero's data object, as returned by StartGameIn. The tests use
    // it only between SetUp and TearDown.
    TGCharacter* character = nullptr;

    TQulObjRef Object(const std::wstring& name) {
        TQulObjRef object = Create(eObjects, room, NameId::SceneObjects, name);
        object.SetInt(NameId::ObjectVisibility, 100);
        return object;
    }
    // An animation of frames empty pictures, each shown for 100 ms, played
    // once (loops 0: endlessly).
    TQulObjRef Animation(const TQulObjRef& owner, int32_t field, const std::wstring& name, int32_t frames,
                         int32_t loops = 1) {
        TQulObjRef animation = Create(eAnimations, owner, field, name);
        // Only the length of the list matters here: the default-made sprites stand for frames
        // without a picture, so tests can count frames without loading image data.
        TSpriteList sprites(static_cast<size_t>(frames));
        animation.SetSpriteList(NameId::AnimationSprites, sprites, kSetSilentIfChanged);
        animation.SetInt(NameId::AnimationNumberOfLoops, loops, kSetSilentIfChanged);
        animation.SetInt(NameId::AnimationPause, 100, kSetSilentIfChanged);
        return animation;
    }

    // The hero's links, start position and the room's objects are written before StartGameIn, so
    // that the game finds them when it starts and EntityOf can look the objects up later.
    void SetUp() override {
        MakeGameWithRoom();
        hero = Create(eCharacters, root, NameId::GameCharacterLinks, L"Hero");
        hero.SetLink(NameId::CharacterStartScene, room, false);
        hero.SetPoint(NameId::CharacterStartPos, TPoint{100, 300});
        outfit = Create(eOutfits, hero, NameId::CharacterOutfits, L"Clothes");
        hero.SetLink(NameId::CharacterCurrentOutfit, outfit, false);
        root.SetLink(NameId::GameFirstCharacter, hero, false);
        box = Object(L"Box");
        lamp = Object(L"Lamp");
        marker = Create(eValues, room, NameId::SceneValues, L"marker");

        character = StartGameIn(h.game, room, hero);
        ASSERT_NE(character, nullptr);
    }
    void TearDown() override { EndGame(h.game); }

    // Starts an action of the parts (held by the owner's field, the game's
    // action list by default); a last part sets the marker to 1, so that
    // marker 1 means the action got past every part.
    TGAction* Start(const std::vector<TPart>& parts, TQulObjRef owner = TQulObjRef(),
                    int32_t field = NameId::GameActions) {
        // A default argument cannot name the member root, so an empty owner stands for it. Tests
        // that need another holder, such as an animation frame, pass both owner and field.
        if (owner.IsEmpty()) owner = root;
        TQulObjRef action = Create(eActions, owner, field, L"parts");
        std::vector<TPart> all = parts;
        // The closing SetValue part writes its alt, 1, to the marker. Parts run in order, so a
        // waiting part ahead of it keeps the marker at 0.
        all.push_back({SetValue, 0, marker, 1});
        for (const TPart& p : all) {
            TQulObjRef part = Create(eActionParts, action, NameId::ActionActionParts, L"part");
            part.SetInt(NameId::ActionPartCommand, p.command);
            part.SetInt(NameId::ActionPartInt, p.i);
            part.SetInt(NameId::ActionPartAltInt, p.alt);
            part.SetInt(NameId::ActionPartAltInt2, p.alt2);
            // A part without a link keeps the field unset. Several commands take that as a case of
            // their own, for example SetCursor picking the cursor itself or ChangeInterface
            // meaning the interfaces without a class.
            if (!p.link.IsEmpty()) part.SetLink(NameId::ActionPartLink, p.link, false);
        }
        // Reset before the action starts, because all actions of a test share one marker: a 1 left
        // by an earlier Run would otherwise pass for this action's success.
        marker.SetInt(NameId::ValueInt, 0);
        return h.game.Actions().StartAction(action);
    }
    // One pass of the action runner. It moves actions on but not animations or tweens, which tests
    // advance by UpdateAnimations and Tweens().Step; skip runs the pass as a skipped cutscene
    // does.
    void Step(bool skip = false) { h.game.Actions().RunActions(16, skip); }
    // For actions that must get through in a single pass. The ASSERT macros need a void function,
    // which is why Start hands back a pointer to be checked here. A failed one leaves Run, not the
    // calling test.
    void Run(const std::vector<TPart>& parts, bool skip = false) {
        ASSERT_NE(Start(parts), nullptr);
        Step(skip);
        ASSERT_EQ(marker.GetInt(NameId::ValueInt), 1) << "the action waits";
    }
    bool Done() const { return marker.GetInt(NameId::ValueInt) == 1; }
    TEntity EntityOf(const TQulObjRef& object) { return h.game.GetCurrentScene()->FindObjectEntity(object); }
};

// ---------------------------------------------------------------- showing and hiding animations

TEST_F(ObjectParts, AShownAnimationRunsForItsObjectAndAWaitingShowWaitsForTheEnd) {
    // Three frames and the default single loop, so the animation comes to an end by itself, which
    // the waiting show further down relies on.
    const TQulObjRef glow = Animation(box, NameId::ObjectAnimations, L"glow", 3);
    Run({{ShowHideAnimation, 0, glow}});
    TGAnimation* running = FindRunningAnimation(glow);
    ASSERT_NE(running, nullptr);
    EXPECT_TRUE(running->HasOwnerEntity(EntityOf(box)));
    EXPECT_TRUE(running->GetActiveObject().GetBool(NameId::AnimationStartedByUser));

    // Already running and one frame on: a waiting show neither restarts it
    // nor goes on before it has ended.
    UpdateAnimations(100);
    const TQulObjRef active = running->GetActiveObject();
    const int32_t frame = active.GetInt(NameId::AnimationCurrentSpriteIndex);
    // Each frame lasts 100, so one update of 100 moves the index from 0 to 1. Being off frame 0 is
    // what makes a restart visible in the checks below.
    EXPECT_EQ(frame, 1);
    // In ShowHideAnimation, i 0 shows and 1 hides, alt 1 plays in reverse, and alt2 1 makes the
    // part wait for the end.
    TGAction* waiting = Start({{ShowHideAnimation, 0, glow, 0, 1}});
    ASSERT_NE(waiting, nullptr);
    Step();
    EXPECT_FALSE(Done());
    EXPECT_EQ(FindRunningAnimation(glow), running);
    EXPECT_EQ(active.GetInt(NameId::AnimationCurrentSpriteIndex), frame);
    // The part notes in the action's active object that it has begun. The flag holds while it
    // waits and must be cleared once it goes on, as checked at the end.
    EXPECT_TRUE(waiting->active.GetBool(NameId::ActionActionPartStarted));
    // A second pass with no animation update between: the waiting part must leave the frame index
    // alone each time it is run again.
    Step();
    EXPECT_EQ(active.GetInt(NameId::AnimationCurrentSpriteIndex), frame);
    // The count is capped at five, so an animation that never ends fails the next assertion
    // instead of hanging the test.
    for (int i = 0; i < 5 && IsAnimationActive(glow); ++i) UpdateAnimations(100);
    ASSERT_FALSE(IsAnimationActive(glow));
    Step();
    EXPECT_TRUE(Done());
    EXPECT_FALSE(waiting->active.GetBool(NameId::ActionActionPartStarted));
}

TEST_F(ObjectParts, AWaitingShowStartsOnceAndAReverseShowStartsAtTheLastFrame) {
    const TQulObjRef glow = Animation(box, NameId::ObjectAnimations, L"glow", 3);
    // Both alt and alt2 are 1: play in reverse and wait for the end.
    ASSERT_NE(Start({{ShowHideAnimation, 0, glow, 1, 1}}), nullptr);
    Step();
    ASSERT_TRUE(IsAnimationActive(glow));
    // With three frames the indexes run from 0 to 2, so a reverse start stands at 2 right after
    // the first pass.
    EXPECT_EQ(FindRunningAnimation(glow)->GetActiveObject().GetInt(NameId::AnimationCurrentSpriteIndex), 2);
    EXPECT_FALSE(Done());
    for (int i = 0; i < 5 && IsAnimationActive(glow); ++i) UpdateAnimations(100);
    // An ended animation looks as inactive as one never started. The part can tell them apart only
    // by remembering that it has already started this one.
    Step();
    // The part went on instead of starting the animation a second time.
    EXPECT_TRUE(Done());
    EXPECT_FALSE(IsAnimationActive(glow));
}

TEST_F(ObjectParts, ASkippedCutsceneShowsNothingButStillHidesAndUnloads) {
    // All four animations loop endlessly, so none can be inactive later just because it ran out.
    const TQulObjRef glow = Animation(box, NameId::ObjectAnimations, L"glow", 3, 0);
    const TQulObjRef smoke = Animation(lamp, NameId::ObjectAnimations, L"smoke", 3, 0);
    const TQulObjRef dust = Animation(lamp, NameId::ObjectAnimations, L"dust", 2, 0);
    const TQulObjRef spark = Animation(lamp, NameId::ObjectAnimations, L"spark", 2, 0);
    ASSERT_NE(StartAnimationOfObject(smoke, false), nullptr);
    // The spark is loaded but not playing, which gives the unload part in the skipped action
    // something to remove.
    PreloadAnimation(spark);
    ASSERT_NE(FindRunningAnimation(spark), nullptr);
    // Run demands that all five parts pass at once. The show of the glow asks to wait and the
    // smoke is endless, so neither may hold the action up during a skip; the smoke is hidden by
    // the part before the wait on it.
    Run({{ShowHideAnimation, 0, glow, 0, 1},
         {ShowHideAnimation, 1, smoke},
         {WaitonAnimation, 0, smoke},
         {PreloadUnloadAnimation, 0, dust},
         {PreloadUnloadAnimation, 1, spark}},
        true);
    EXPECT_FALSE(IsAnimationActive(glow));
    // This says more than the check before it: a preloaded animation is also inactive, yet
    // FindRunningAnimation still finds it, as the dust shows at the end of the test.
    EXPECT_EQ(FindRunningAnimation(glow), nullptr);
    EXPECT_FALSE(IsAnimationActive(smoke));
    EXPECT_EQ(FindRunningAnimation(dust), nullptr);
    EXPECT_EQ(FindRunningAnimation(spark), nullptr);

    // Outside a skip the preload happens.
    Run({{PreloadUnloadAnimation, 0, dust}});
    ASSERT_NE(FindRunningAnimation(dust), nullptr);
    EXPECT_FALSE(IsAnimationActive(dust));
}

TEST_F(ObjectParts, AnOutfitAnimationPlaysAsTheHerosActionAnimationUntilHidden) {
    const TQulObjRef wave = Animation(outfit, NameId::OutfitCharacterAnimations, L"wave", 2, 0);
    const TQulObjRef bow = Animation(outfit, NameId::OutfitCharacterAnimations, L"bow", 2, 0);
    // The part names an animation of the outfit, not of a room object, so it is played through the
    // character wearing that outfit.
    Run({{ShowHideAnimation, 0, wave}});
    ASSERT_TRUE(character->IsPlayingActionAnimation());
    // For a character, IsAnimationRunning tells whether it plays an action animation; so both the
    // hero and the wave itself count as running here.
    EXPECT_TRUE(IsAnimationRunning(hero));
    EXPECT_TRUE(IsAnimationRunning(wave));
    EXPECT_TRUE(character->GetCurrentAnimation()->GetActiveObject().GetBool(NameId::AnimationStartedByUser));

    // The wait on the character lasts while it plays the action animation.
    ASSERT_NE(Start({{WaitonAnimation, 0, hero}}), nullptr);
    Step();
    EXPECT_FALSE(Done());

    // Hiding another outfit animation leaves the one played alone.
    StopAnimationOfObject(bow);
    EXPECT_TRUE(character->IsPlayingActionAnimation());

    // The waiting action must go before the wave is hidden. Once the wave ended it could go on and
    // set the shared marker, and the next Run could no longer tell which action had finished.
    h.game.Actions().ClearRunningActions();
    Run({{ShowHideAnimation, 1, wave}});
    EXPECT_FALSE(character->IsPlayingActionAnimation());
    EXPECT_FALSE(IsAnimationRunning(hero));
    // Ending the action animation must also bring the character back to its standing state.
    EXPECT_EQ(character->GetWalkState(), kWalkStanding);

    // Hiding the character itself ends its action animation.
    Run({{ShowHideAnimation, 0, bow}});
    ASSERT_TRUE(character->IsPlayingActionAnimation());
    Run({{ShowHideAnimation, 1, hero}});
    EXPECT_FALSE(character->IsPlayingActionAnimation());
}

TEST_F(ObjectParts, WhatCountsAsARunningAnimation) {
    const TQulObjRef glow = Animation(box, NameId::ObjectAnimations, L"glow", 2, 0);
    // An empty reference is a valid question and is answered with false.
    EXPECT_FALSE(IsAnimationRunning(TQulObjRef()));
    EXPECT_FALSE(IsAnimationRunning(glow));
    EXPECT_FALSE(IsAnimationRunning(box));
    // Only animations start.
    EXPECT_EQ(StartAnimationOfObject(box, false), nullptr);
    EXPECT_EQ(StartAnimationOfObject(hero, false), nullptr);
    TGAnimation* started = StartAnimationOfObject(glow, false);
    ASSERT_NE(started, nullptr);
    EXPECT_TRUE(IsAnimationRunning(glow));
    // Unlike a character, an object does not count as running when one of its animations plays;
    // the animation itself has to be asked about.
    EXPECT_FALSE(IsAnimationRunning(box));
    // A running animation is answered as it is.
    EXPECT_EQ(StartAnimationOfObject(glow, true), started);
    EXPECT_EQ(RunningAnimations().size(), 1u);
    StopAnimationOfObject(glow);
    EXPECT_FALSE(IsAnimationRunning(glow));
}

// ---------------------------------------------------------------- position and frame range

TEST_F(ObjectParts, ThePositionIsSetMovedOnOrBackAndTheFrameRangeNarrowed) {
    const TQulObjRef glow = Animation(box, NameId::ObjectAnimations, L"glow", 5, 0);
    // Not running: nothing to change.
    Run({{SetAnimationPosition, 10, glow, 20}, {SetFirstAnimationFrame, 2, glow}});
    ASSERT_NE(StartAnimationOfObject(glow, false), nullptr);
    // Position and frame range are read from the active object of the running animation, so it can
    // be fetched only after the start.
    TQulObjRef active = FindRunningAnimation(glow)->GetActiveObject();
    // The rows build on each other and must stay in this order. Mode 0 sets (10, 20), mode 1 adds
    // the same amount to give (20, 40), and mode 2 takes it away again, back to (10, 20). Mode 7
    // neither adds nor subtracts, so (10, 20) stands.
    struct Row {
        int32_t mode;
        TPoint expected;
    } rows[] = {{0, {10, 20}}, {1, {20, 40}}, {2, {10, 20}}, {7, {10, 20}}};
    for (const Row& row : rows) {
        // The part carries x in i, y in alt and the mode in alt2.
        Run({{SetAnimationPosition, 10, glow, 20, row.mode}});
        EXPECT_EQ(active.GetPoint(NameId::AnimationCurrentPosition), row.expected) << "mode " << row.mode;
    }
    Run({{SetFirstAnimationFrame, 2, glow}, {SetLastAnimationFrame, 4, glow}});
    EXPECT_EQ(active.GetInt(NameId::AnimationFirstFrame), 2);
    EXPECT_EQ(active.GetInt(NameId::AnimationLastFrame), 4);
}

TEST_F(ObjectParts, APositionPartOfAFramesActionMovesTheAnimationOfThatFrame) {
    const TQulObjRef glow = Animation(box, NameId::ObjectAnimations, L"glow", 3, 0);
    TQulObjRef frame;
    game->CreateObject(frame, eAnimationFrames, glow, NameId::AnimationPropertyFrames, false);
    ASSERT_NE(StartAnimationOfObject(glow, false), nullptr);
    TQulObjRef active = FindRunningAnimation(glow)->GetActiveObject();
    active.SetPoint(NameId::AnimationCurrentPosition, TPoint{100, 50});
    // The part has no link, so the animation has to be found through the action's owner: the
    // action belongs to the frame, and the frame to the glow. Mode 1 adds (5, -5) to (100, 50),
    // which gives (105, 45).
    ASSERT_NE(Start({{SetAnimationPosition, 5, TQulObjRef(), -5, 1}}, frame, NameId::AnimationFrameAction), nullptr);
    Step();
    EXPECT_TRUE(Done());
    EXPECT_EQ(active.GetPoint(NameId::AnimationCurrentPosition), (TPoint{105, 45}));
}

// ---------------------------------------------------------------- snoop view

TEST_F(ObjectParts, SnoopAnimationsFadeInAndOutAndASkippedShowOnlyUpdates) {
    const TQulObjRef eye = Animation(box, NameId::ObjectAnimations, L"eye", 2, 0);
    box.SetLink(NameId::ObjectSnoopAnimation, eye, false);
    box.SetPoint(NameId::ObjectSnoopAnimationPos, TPoint{3, 4});
    TGScene* scene = h.game.GetCurrentScene();
    TEntityRegistry& registry = GetRegistry();

    // Here i is 0 to show and 1 to hide, and alt is the fade time. In a skip the show must leave
    // the snoop view idle and the box without a snoop component.
    Run({{ShowHideSnoopAnimations, 0, {}, 0}}, true);
    EXPECT_EQ(scene->GetSnoop().GetState(), kSnoopIdle);
    EXPECT_FALSE(registry.Has<RSnoop>(EntityOf(box)));

    // A show over 0 ms is complete after the part's own update.
    Run({{ShowHideSnoopAnimations, 0, {}, 0}});
    EXPECT_EQ(scene->GetSnoop().GetState(), kSnoopShown);
    const RSnoop* snoop = registry.Get<RSnoop>(EntityOf(box));
    ASSERT_NE(snoop, nullptr);
    // The component holds what is drawn: full alpha as soon as the fade is complete, and the
    // position taken from the object's own snoop animation position.
    EXPECT_EQ(snoop->alpha, 1.0f);
    EXPECT_EQ(snoop->x, 3);
    EXPECT_TRUE(IsAnimationActive(eye));

    // A hide fades out even in a skip; the main loop finishes the fade.
    Run({{ShowHideSnoopAnimations, 1, {}, 100}}, true);
    EXPECT_EQ(scene->GetSnoop().GetState(), kSnoopFadingOut);
    // Four frames of 50 make 200, well past the fade of 100. After it the state is idle and the
    // component is gone from the box.
    h.RunFrames(4, 50);
    EXPECT_EQ(scene->GetSnoop().GetState(), kSnoopIdle);
    EXPECT_FALSE(registry.Has<RSnoop>(EntityOf(box)));
}

// ---------------------------------------------------------------- moving objects

TEST_F(ObjectParts, MovesTweenTheObjectOffsetAndANewMoveReplacesTheRunningOne) {
    box.SetPoint(NameId::ObjectPosition, TPoint{100, 100});
    // The target is a position, but the tween runs on the offset: (150, 120) less the box's
    // position (100, 100) is an offset of (50, 20), reached over 500. Half way, at 250, it is (25,
    // 10).
    Run({{MoveObjectTo, 150, box, 120, 500}});
    const auto& tweens = h.game.Tweens().GetObjectTweens();
    ASSERT_EQ(tweens.size(), 1u);
    EXPECT_EQ(tweens[0].fieldId, NameId::ObjectOffset);
    h.game.Tweens().Step(250);
    EXPECT_EQ(box.GetPoint(NameId::ObjectOffset), (TPoint{25, 10}));
    h.game.Tweens().Step(250);
    EXPECT_EQ(box.GetPoint(NameId::ObjectOffset), (TPoint{50, 20}));

    // By: from where the offset stands.
    Run({{MoveObject, 10, box, -30, 200}});
    // The first move would have ended at (60, -10), but it is replaced before any tween step. The
    // second starts from the offset as it stands, (50, 20), and adds (-50, -20), so it ends at (0,
    // 0). One tween in the list shows that the first was dropped.
    Run({{MoveObject, -50, box, -20, 100}});
    ASSERT_EQ(h.game.Tweens().GetObjectTweens().size(), 1u);
    h.game.Tweens().Step(100);
    EXPECT_EQ(box.GetPoint(NameId::ObjectOffset), (TPoint{0, 0}));
}

// A character's sounds go through its own bus: a new bus makes the sound
// manager look its mixers up again.
TEST_F(ObjectParts, ANewAudioBusOfACharacterResolvesTheMixers) {
    TRecordingSoundManager sound;
    h.game.Services().sound = &sound;
    const TQulObjRef bus = Create(eAudioBusses, room, NameId::SceneAudioBusses, L"voices");
    // The write of the link alone has to cause the lookup; the test calls nothing else between it
    // and the count.
    hero.SetLink(NameId::CharacterAudioBus, bus, true);
    EXPECT_EQ(sound.mixerResolves, 1);
    // The recorder is a local of this test and is destroyed before TearDown ends the game, so the
    // services must not point to it any longer.
    h.game.Services().sound = nullptr;
}

// ---------------------------------------------------------------- interfaces

class InterfaceParts : public ObjectParts {
protected:
    // The verbs and big verbs share a class, the inventory and status have none, and the map has a
    // class of its own. These three cases are what ChangeInterface tells apart.
    TQulObjRef verbs, inventory, status, bigVerbs, map, verbClass, look, use;

    // An empty interfaceClass makes an interface without a class, which takes an explicit clearing
    // of the link.
    TQulObjRef Interface(const std::wstring& name, const TQulObjRef& interfaceClass) {
        TQulObjRef panel = Create(eInterfaces, root, NameId::GameInterfaces, name);
        // A new interface has the game's default class.
        if (interfaceClass.IsEmpty())
            panel.ClearLink(NameId::InterfaceInterfaceClass, false);
        else
            panel.SetLink(NameId::InterfaceInterfaceClass, interfaceClass, false);
        panel.SetBool(NameId::InterfaceVisible, true, kSetSilentIfChanged);
        return panel;
    }
    TQulObjRef Command(const std::wstring& name) {
        TQulObjRef button = Create(eButtons, verbs, NameId::InterfaceButtons, name);
        button.SetInt(NameId::ButtonType, 3);
        return button;
    }
    // The base SetUp has already started the game, so interfaces made here are unknown to it until
    // UseInterfaces gives them to the hero and InitInterfaces is called. The big verbs and the map
    // stay out of use for the tests to bring in.
    void SetUp() override {
        ObjectParts::SetUp();
        verbClass = Create(eInterfaceClasses, root, NameId::GameInterfaceClasses, L"Verbs");
        verbs = Interface(L"verbs", verbClass);
        inventory = Interface(L"inventory", TQulObjRef());
        status = Interface(L"status", TQulObjRef());
        bigVerbs = Interface(L"big verbs", verbClass);
        map = Interface(L"map", Create(eInterfaceClasses, root, NameId::GameInterfaceClasses, L"Maps"));
        look = Command(L"Look");
        use = Command(L"Use");
        verbs.SetLink(NameId::InterfaceStandardCommand, look, false);
        verbs.SetLink(NameId::InterfaceActiveCommand, look, false);
        UseInterfaces({verbs, inventory, status});
        h.game.InitInterfaces();
    }
    // The list is written first and then passed on by hand, since the update works from what the
    // hero's data holds.
    void UseInterfaces(const TObjectList& interfaces) {
        hero.SetLinkList(NameId::CharacterInterfaces, interfaces, false);
        h.game.UpdateInterfacesOfActiveCharacter();
    }
    TObjectList Interfaces() {
        TObjectList list;
        hero.GetLinkList(NameId::CharacterInterfaces, 1, list);
        return list;
    }
};

TEST_F(InterfaceParts, ChangeInterfaceSwapsTheInterfacesOfAClass) {
    // Each row starts from verbs, inventory and status. For example, the big verbs push out the
    // verbs, which share their class, leaving inventory, status and big verbs. The comparison is
    // by position, so the order is part of the expectation.
    struct Row {
        const char* name;
        TQulObjRef link;
        TObjectList expected;
    } rows[] = {
        // The new one goes last.
        {"replace", bigVerbs, {inventory, status, bigVerbs}},
        // Empty: every interface without a class goes.
        {"empty", TQulObjRef(), {verbs}},
        // A class the hero has none of: only added.
        {"add", map, {verbs, inventory, status, map}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Put back for each row, because the part changes the hero's list for good.
        UseInterfaces({verbs, inventory, status});
        bigVerbs.SetInt(NameId::InterfaceItemsScrollPosition, 0);
        Run({{ChangeInterface, 0, row.link}});
        const TObjectList now = Interfaces();
        ASSERT_EQ(now.size(), row.expected.size());
        for (size_t i = 0; i < now.size(); ++i) EXPECT_TRUE(now[i].Equals(row.expected[i])) << i;
    }
}

TEST_F(InterfaceParts, TheNewInterfaceTakesOverTheScrollPositionOfTheOldOne) {
    // Enough items for the verbs to scroll to the fourth.
    TObjectList items;
    for (int i = 0; i < 5; ++i) {
        TQulObjRef item = Create(eObjects, root, NameId::GameItems, L"item" + std::to_wstring(i));
        item.SetBool(NameId::ObjectIsItem, true);
        items.push_back(item);
    }
    hero.SetLinkList(NameId::CharacterItems, items, false);
    h.game.SyncActiveCharacterItems(false, nullptr);
    verbs.SetInt(NameId::InterfaceItemsScrollPosition, 3);
    // Makes sure that 3 really stands with five items, as the check after the swap depends on it.
    ASSERT_EQ(verbs.GetInt(NameId::InterfaceItemsScrollPosition), 3);
    // The big verbs had no items while not in use, yet take the position.
    Run({{ChangeInterface, 0, bigVerbs}});
    EXPECT_EQ(bigVerbs.GetInt(NameId::InterfaceItemsScrollPosition), 3);
    const std::vector<TGInterface*> shown = h.game.GetActiveInterfaces();
    ASSERT_EQ(shown.size(), 3u);
    // Index 2 is the last place, since the replaced interface is removed and the new one added
    // after the inventory and status.
    EXPECT_TRUE(shown[2]->GetDataObject().Equals(bigVerbs));
    EXPECT_EQ(shown[2]->GetItems().size(), 5u);
    // Without one of the class nothing is taken over.
    UseInterfaces({inventory});
    // The two positions differ on purpose: a wrong takeover from the verbs, which are no longer in
    // use, would turn the 1 into a 4.
    bigVerbs.SetInt(NameId::InterfaceItemsScrollPosition, 1);
    verbs.SetInt(NameId::InterfaceItemsScrollPosition, 4);
    Run({{ChangeInterface, 0, bigVerbs}});
    EXPECT_EQ(bigVerbs.GetInt(NameId::InterfaceItemsScrollPosition), 1);
}

TEST_F(InterfaceParts, AWrittenInterfaceListReachesTheCharacterAndTheInterfacesInUse) {
    auto names = [](const std::vector<TGInterface*>& list) {
        std::vector<std::wstring> out;
        for (TGInterface* i : list) out.push_back(i->GetDataObject().GetName().ToWide());
        return out;
    };
    // Cleared first, so that finding the look command here later proves that the verbs announced
    // it after the list was written.
    root.ClearLink(NameId::GameActiveCommand, false);
    // Stored order, not the objects' own order.
    hero.SetLinkList(NameId::CharacterInterfaces, {map, verbs}, true);
    const std::vector<std::wstring> expected{L"map", L"verbs"};
    EXPECT_EQ(names(character->GetInterfaces()), expected);
    EXPECT_EQ(names(h.game.GetActiveInterfaces()), expected);
    // No command of the hero's held by them: the verbs announce theirs again.
    EXPECT_TRUE(root.GetLink(NameId::GameActiveCommand).Equals(look));
    // A class-less interface is found by an empty class.
    hero.SetLinkList(NameId::CharacterInterfaces, {verbs, status}, true);
    // With i 1 and no link the part hides by empty class: the status has none and goes, while the
    // verbs have one and stay visible.
    Run({{ShowHideInterface, 1, {}}});
    EXPECT_FALSE(status.GetBool(NameId::InterfaceVisible));
    EXPECT_TRUE(verbs.GetBool(NameId::InterfaceVisible));
    // The interfaces going with the game leave no pointers behind.
    h.game.ClearInterfaces();
    // The character keeps plain pointers to the interfaces, so its list has to be emptied when the
    // game clears them.
    EXPECT_TRUE(character->GetInterfaces().empty());
}

TEST_F(InterfaceParts, SetActiveSpriteKeepsTheCommandInUseHighlighted) {
    const TEntity lookEntity = h.game.FindEntity(look);
    const TEntity useEntity = h.game.FindEntity(use);
    ASSERT_NE(lookEntity, kNoEntity);
    ASSERT_NE(useEntity, kNoEntity);
    TEntityRegistry& registry = GetRegistry();
    // The registry stores a pointer to the button as the component, hence the extra dereference.
    // Both entities exist because the verbs are in use.
    TButton* lookButton = *registry.Get<TButton*>(lookEntity);
    TButton* useButton = *registry.Get<TButton*>(useEntity);
    auto shown = [&](TEntity entity) {
        const RSprite* sprite = registry.Get<RSprite>(entity);
        return sprite ? sprite->picture : nullptr;
    };
    lookButton->SetActive(true);
    // The look button is the active one, so switching its highlight off (i 0) must have no effect,
    // while the use button is highlighted by i 1. Being inactive, it loses the highlight again in
    // the next Run.
    Run({{SetActiveSprite, 0, look}, {SetActiveSprite, 1, use}});
    EXPECT_EQ(shown(lookEntity), lookButton->GetActivePicture());
    EXPECT_EQ(shown(useEntity), useButton->GetActivePicture());
    Run({{SetActiveSprite, 0, use}});
    EXPECT_EQ(shown(useEntity), useButton->GetInactivePicture());
    // A button of an interface not in use has no entity: nothing happens.
    const TQulObjRef stray = Create(eButtons, bigVerbs, NameId::InterfaceButtons, L"stray");
    // Run itself is the check here: the action has to get past the part although there is no
    // button to change.
    Run({{SetActiveSprite, 1, stray}});
}

TEST_F(InterfaceParts, SetCursorTakesTheNamedCursorTheCommandsOrTheMenusCursor) {
    auto cursor = [&](const std::wstring& name) { return Create(eCursors, root, NameId::GameCursors, name); };
    const TQulObjRef arrow = cursor(L"arrow");
    const TQulObjRef hand = cursor(L"hand");
    const TQulObjRef menuArrow = cursor(L"menu arrow");
    use.SetLink(NameId::ButtonCursor, hand, false);
    room.SetLink(NameId::SceneCursor, menuArrow, false);
    TCursorControl& control = h.game.CursorControl();

    Run({{SetCursor, 0, arrow}});
    EXPECT_TRUE(control.GetCurrentCursor().Equals(arrow));
    // A game scene: the command in use.
    root.SetLink(NameId::GameActiveCommand, use, false);
    Run({{SetCursor, 0, {}}});
    EXPECT_TRUE(control.GetCurrentCursor().Equals(hand));
    // A menu scene: its own cursor, whatever the command.
    room.SetBool(NameId::SceneIsMenu, true, kSetSilentIfChanged);
    Run({{SetCursor, 0, {}}});
    EXPECT_TRUE(control.GetCurrentCursor().Equals(menuArrow));
    // A game scene without a command keeps the cursor.
    room.SetBool(NameId::SceneIsMenu, false, kSetSilentIfChanged);
    root.ClearLink(NameId::GameActiveCommand, false);
    Run({{SetCursor, 0, {}}});
    // The menu arrow is left from the step before; with neither a link, a menu nor a command there
    // is nothing to change it to.
    EXPECT_TRUE(control.GetCurrentCursor().Equals(menuArrow));
}

}  // namespace
