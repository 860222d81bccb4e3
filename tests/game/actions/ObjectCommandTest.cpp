// Commands on objects: the interaction state under the cursor, the action a
// click finds by its request codes, walking there first with the command
// pending, and the fall-backs after the scan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GameHarness.h"
#include "RuntimeStart.h"
#include "base/Log.h"
#include "data/DataTestSupport.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/CountedString.h"
#include "game/actions/ActionCommand.h"
#include "game/actions/CurrentObject.h"
#include "game/control/ProjectGameLoader.h"
#include "game/control/SceneControl.h"
#include "game/scene/Character.h"
#include "game/scene/CharacterSetup.h"
#include "game/scene/Interface.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/Scene.h"
#include "game/scene/SceneTestSupport.h"
#include "game/texts/TextLanguages.h"

namespace {

// Starts a small game with one room, a hero, two commands, two carried items and three objects,
// then sends clicks and cursor moves at it and checks which actions run. Tests attach actions to
// objects through Action, and reach the object commands either directly with Click or through the
// current-object state that State returns. Results are read from the list of running actions, from
// the hero's walk state and from links in the game object, where the current object, used item and
// pending command are kept. Entities exist only once SetUp has started the game, so EntityOf
// depends on it.
class ObjectCommand : public RuntimeGameTest {
protected:
    TQulObjRef hero, box, lamp, key, apple, shelf, panel, look, use;
    TGCharacter* character = nullptr;

    // An object of the room whose walk position is the point given.
    TQulObjRef Object(const std::wstring& name, TPoint walkTo) {
        TQulObjRef object = Create(eObjects, room, NameId::SceneObjects, name);
        object.SetInt(NameId::ObjectVisibility, 100);
        object.SetPoint(NameId::ObjectOffset, walkTo);
        return object;
    }
    // Items belong to the game and not to the room, so they have no place to walk to; they serve
    // as the used item of a click.
    TQulObjRef Item(const std::wstring& name) {
        TQulObjRef item = Create(eObjects, root, NameId::GameItems, name);
        item.SetBool(NameId::ObjectIsItem, true);
        return item;
    }
    TQulObjRef Command(const std::wstring& name) {
        TQulObjRef button = Create(eButtons, panel, NameId::InterfaceButtons, name);
        button.SetInt(NameId::ButtonType, 3);
        return button;
    }
    // An action of the target with one long pause, so that it stays running.
    TQulObjRef Action(const TQulObjRef& target, int32_t field, const std::wstring& name, int32_t type,
                      const TQulObjRef& command = TQulObjRef(), const TQulObjRef& fixture = TQulObjRef()) {
        TQulObjRef action = Create(eActions, target, field, name);
        action.SetInt(NameId::ActionExecutionType, type);
        // Both links are written only when given. An action without a command or fixture keeps the
        // link unset, which is part of what the scan matches on.
        if (!command.IsEmpty()) action.SetLink(NameId::ActionCommand, command, false);
        if (!fixture.IsEmpty()) action.SetLink(NameId::ActionFixture, fixture, false);
        TQulObjRef pause = Create(eActionParts, action, NameId::ActionActionParts, L"wait");
        pause.SetInt(NameId::ActionPartCommand, MakePause);
        pause.SetInt(NameId::ActionPartInt, 100000);
        return action;
    }

    void SetUp() override {
        // All data is written before StartGameIn, which builds the running scene and character
        // from it. The panel has to exist before Command is called, as the buttons are created
        // inside it.
        MakeGameWithRoom();
        room.SetLink(NameId::SceneCurrentWaySystem, Floor(room, L"Floor"), false);
        hero = Create(eCharacters, root, NameId::GameCharacterLinks, L"Hero");
        hero.SetLink(NameId::CharacterStartScene, room, false);
        hero.SetPoint(NameId::CharacterStartPos, TPoint{100, 300});
        TQulObjRef outfit = Create(eOutfits, hero, NameId::CharacterOutfits, L"Clothes");
        outfit.SetInt(NameId::OutfitCharacterSpeed, 200);
        hero.SetLink(NameId::CharacterCurrentOutfit, outfit, false);
        root.SetLink(NameId::GameFirstCharacter, hero, false);
        // Clicks send the hero to objects.
        root.SetInt(NameId::GameLeftClickBehaviour, 2);

        panel = Create(eInterfaces, root, NameId::GameInterfaces, L"Verbs");
        look = Command(L"Look");
        use = Command(L"Use");
        // Look is the command the panel falls back to; tests that expect a return to the standard
        // command compare with it.
        panel.SetLink(NameId::InterfaceStandardCommand, look, false);
        // The box is 300 to the right of the hero's start, so reaching it takes a walk. The lamp
        // and the shelf item have the hero's own start position as their walk position.
        box = Object(L"Box", {400, 300});
        lamp = Object(L"Lamp", {100, 300});
        key = Item(L"Key");
        apple = Item(L"Apple");
        // An item lying in the room.
        shelf = Object(L"Shelf item", {100, 300});
        shelf.SetBool(NameId::ObjectIsItem, true);

        character = StartGameIn(h.game, room, hero);
        ASSERT_NE(character, nullptr);
    }
    void TearDown() override { EndGame(h.game); }

    TCurrentObjectInfo& State() { return h.game.CurrentObject(); }
    TEntity EntityOf(const TQulObjRef& object) { return h.game.GetCurrentScene()->FindObjectEntity(object); }
    bool Running(const TQulObjRef& action) { return h.game.Actions().IsActionRunning(action); }
    // Hands the request straight to RunObjectCommand, past the current object and the active
    // command of the game. What the click carries is therefore exactly what the arguments say, and
    // a test that wants the stored state used calls ExecuteCommandOnCurrentObject instead.
    void Click(const TQulObjRef& target, int32_t kind, const TQulObjRef& command = TQulObjRef(),
               const TQulObjRef& item = TQulObjRef(), bool picked = false) {
        TInteractionRequest request;
        request.kind = kind;
        request.command = command;
        request.item = item;
        request.itemPicked = picked;
        request.character = State().GetActiveCharacterInScene();
        RunObjectCommand(State(), EntityOf(target), request);
    }
    // Updates characters only and never calls RunActions, so an action that starts during a walk
    // was started by the arrival itself.
    void Walk(int frames) {
        for (int i = 0; i < frames; ++i) h.game.UpdateCharacters(50);
    }
};

TEST_F(ObjectCommand, CursorMovesRunLeaveThenEnterOnceAndFollowTheGameObject) {
    // Types 1 and 2 are the enter and leave actions of an object; the lamp gets no leave action,
    // which matters for the count at the end.
    const TQulObjRef boxEnter = Action(box, NameId::ObjectActions, L"box enter", 1);
    const TQulObjRef boxLeave = Action(box, NameId::ObjectActions, L"box leave", 2);
    const TQulObjRef lampEnter = Action(lamp, NameId::ObjectActions, L"lamp enter", 1);
    State().SetCurrentObject(EntityOf(box));
    EXPECT_TRUE(Running(boxEnter));
    EXPECT_FALSE(Running(boxLeave));
    EXPECT_TRUE(root.GetLink(NameId::GameCurrentObject).Equals(box));
    EXPECT_TRUE(State().HasInteractiveCurrentObject());

    // The same object again runs nothing more.
    h.game.Actions().ClearRunningActions();
    State().SetCurrentObject(EntityOf(box));
    EXPECT_FALSE(Running(boxEnter));

    State().SetCurrentObject(EntityOf(lamp));
    EXPECT_TRUE(Running(boxLeave));
    EXPECT_TRUE(Running(lampEnter));
    // The enter action was cleared above, and leaving the box must not bring it back.
    EXPECT_FALSE(Running(boxEnter));
    ASSERT_EQ(h.game.Actions().GetRunningActionList().size(), 2u);
    // The list is in starting order: the old object is left before the new one is entered.
    EXPECT_TRUE(h.game.Actions().GetRunningActionList()[0]->GetData().Equals(boxLeave));

    // The lamp has nothing to run on leaving, so the two running actions from the move before stay
    // the only ones.
    State().SetCurrentObject(kNoEntity);
    EXPECT_TRUE(root.GetLink(NameId::GameCurrentObject).IsEmpty());
    EXPECT_TRUE(State().HasNoCurrentObject());
    // Nothing under the cursor: a click has no effect.
    State().ExecuteCommandOnCurrentObject(kInteractLeftClick);
    EXPECT_EQ(h.game.Actions().GetRunningActionList().size(), 2u);
}

TEST_F(ObjectCommand, AnEntityWithoutDataOrNoEntityHasNoEffect) {
    // The box has an action that a left click would start, so an empty list at the end shows that
    // neither request strayed to a real object.
    Action(box, NameId::ObjectActions, L"any", 7);
    TInteractionRequest request;
    request.kind = kInteractLeftClick;
    RunObjectCommand(State(), kNoEntity, request);
    // This entity is valid in the registry but has no game object behind it, unlike kNoEntity,
    // which is no entity at all.
    const TEntity bare = GetRegistry().CreateEntity();
    RunObjectCommand(State(), bare, request);
    GetRegistry().DestroyEntity(bare);
    EXPECT_TRUE(h.game.Actions().GetRunningActionList().empty());
}

TEST_F(ObjectCommand, AnImmediateActionStartsWhereTheHeroStands) {
    // Type 7 needs neither a matching command nor the hero nearby: it runs although the box is 300
    // away, and no walk begins.
    const TQulObjRef now = Action(box, NameId::ObjectActions, L"now", 7);
    Click(box, kInteractLeftClick, look);
    EXPECT_TRUE(Running(now));
    EXPECT_EQ(character->GetWalkState(), kWalkStanding);
}

TEST_F(ObjectCommand, ACommandActionWaitsForTheWalkAndStartsOnArrival) {
    // Type 6 with a linked command is the kind that sends the hero first. The click only records
    // the destination, command and event; the action is looked up again on arrival from these
    // stored values.
    const TQulObjRef lookAt = Action(box, NameId::ObjectActions, L"look at box", 6, look);
    root.SetLink(NameId::GameActiveCommand, look, false);
    Click(box, kInteractLeftClick, look);
    EXPECT_FALSE(Running(lookAt));
    EXPECT_EQ(character->GetWalkState(), kWalkWalking);
    EXPECT_TRUE(character->GetLink(NameId::CharacterDestinationObject).Equals(box));
    // The pending command sits in the game object.
    EXPECT_TRUE(root.GetLink(NameId::GameDestinationCommand).Equals(look));
    EXPECT_EQ(root.GetInt(NameId::GameDestinationEvent), kInteractLeftClick);
    Walk(100);
    // The hero stops exactly on the walk position of the box, not just close to it.
    EXPECT_EQ(character->GetPosition(), (TPoint{400, 300}));
    EXPECT_TRUE(Running(lookAt));
}

TEST_F(ObjectCommand, CommandAndItemPickTheActionByItsCodes) {
    // Each row: the command, item and drag state of a click on the box and
    // the action that must start (the hero stands at the box).
    const TQulObjRef plain = Action(box, NameId::ObjectActions, L"use", 6, use);
    // This action shares its command with the plain one and differs only by the fixture. With the
    // key in use it must win alone, which the check for exactly one running action covers.
    const TQulObjRef withKey = Action(box, NameId::ObjectActions, L"use key", 6, use, key);
    // No command is linked here: a dragged item finds its action by the fixture, even though the
    // click still carries Use.
    const TQulObjRef dropApple = Action(box, NameId::ObjectActions, L"drop apple", 3, TQulObjRef(), apple);
    const TQulObjRef dblClick = Action(box, NameId::ObjectActions, L"double", 13);
    // The character and its position field are both put at the box. Otherwise the first click
    // would begin a walk and the expected action would not be running yet.
    character->MoveTo(TPoint{400, 300});
    character->SetPoint(NameId::CharacterPosition, TPoint{400, 300}, kSetSilentIfChanged);
    struct Row {
        int32_t kind;
        TQulObjRef command, item;
        bool picked;
        TQulObjRef expected;
    } rows[] = {
        {kInteractLeftClick, use, TQulObjRef(), false, plain},
        {kInteractLeftClick, use, key, false, withKey},
        {kInteractLeftClick, use, apple, true, dropApple},
        {kInteractDoubleClick, use, TQulObjRef(), false, dblClick},
        // An item without an action of its own finds nothing for this command.
        {kInteractLeftClick, use, apple, false, TQulObjRef()},
    };
    for (const Row& row : rows) {
        // Actions of the row before would still be in their long pause and spoil the count.
        h.game.Actions().ClearRunningActions();
        Click(box, row.kind, row.command, row.item, row.picked);
        const auto& running = h.game.Actions().GetRunningActionList();
        // An empty expected link stands for "nothing starts". In the last row the apple is in use
        // but not dragged, so neither the drop action nor the plain Use action may step in.
        if (row.expected.IsEmpty()) {
            EXPECT_TRUE(running.empty()) << running.size();
        } else {
            ASSERT_EQ(running.size(), 1u);
            EXPECT_TRUE(running[0]->GetData().Equals(row.expected)) << running[0]->GetData().GetObjectKey().id;
        }
    }
}

TEST_F(ObjectCommand, ADoubleClickWithoutItsOwnActionRunsTheLeftClickAction) {
    // The only action answers to a left click, so the double click must come down to it.
    const TQulObjRef left = Action(box, NameId::ObjectActions, L"left", 7);
    Click(box, kInteractDoubleClick, look);
    EXPECT_TRUE(Running(left));
}

TEST_F(ObjectCommand, AnItemDroppedOnAnObjectWithoutActionAsksTheItemsOwnActions) {
    // The roles are swapped here: the action belongs to the item, and its fixture names the object
    // it is dropped on. The second action differs only in that fixture and proves that the target
    // is compared.
    const TQulObjRef onBox = Action(apple, NameId::ObjectActions, L"apple on box", 28, TQulObjRef(), box);
    const TQulObjRef elsewhere = Action(apple, NameId::ObjectActions, L"apple on lamp", 28, TQulObjRef(), lamp);
    // The box has no action at all, which is what makes the scan turn to the apple. The action
    // starts at once, with the hero still 300 away.
    Click(box, kInteractLeftClick, use, apple, true);
    EXPECT_TRUE(Running(onBox));
    EXPECT_FALSE(Running(elsewhere));
}

TEST_F(ObjectCommand, InAMenuSceneOnlyTheImmediateLeftClickFires) {
    room.SetBool(NameId::SceneIsMenu, true, kSetSilentIfChanged);
    // The click carries the matching command, so outside a menu this action would be a candidate;
    // the menu flag alone rules it out, and the walk with it.
    const TQulObjRef command = Action(box, NameId::ObjectActions, L"command", 17, look);
    const TQulObjRef immediate = Action(box, NameId::ObjectActions, L"immediate", 7);
    Click(box, kInteractLeftClick, look);
    EXPECT_TRUE(Running(immediate));
    EXPECT_FALSE(Running(command));
    EXPECT_EQ(character->GetWalkState(), kWalkStanding);
}

TEST_F(ObjectCommand, ClickingAnItemWithACombiningCommandTakesItIntoUse) {
    // The shelf item has no action and lies where the hero stands, so the click goes directly to
    // the fall-back for items. The item is in use afterwards but not picked, since it was not
    // dragged.
    use.SetInt(NameId::ButtonCommandType, 1);
    Click(shelf, kInteractLeftClick, use);
    EXPECT_TRUE(root.GetLink(NameId::GameUsedItem).Equals(shelf));
    EXPECT_FALSE(root.GetBool(NameId::GameUsedItemPicked));
}

TEST_F(ObjectCommand, TheStandardCommandReturnsAfterAStartedActionThatSentTheHero) {
    root.SetInt(NameId::GameCommandBehaviour, 2);
    // The active command is held twice, in the panel and in the game. Both are set to Use, so that
    // the return to Look seen in the panel is a real change.
    panel.SetLink(NameId::InterfaceActiveCommand, use, false);
    root.SetLink(NameId::GameActiveCommand, use, false);
    const TQulObjRef useKey = Action(box, NameId::ObjectActions, L"use key", 6, use, key);
    root.SetLink(NameId::GameUsedItem, key, false);
    // With the hero already at the box the action starts within the click itself, and the clean-up
    // after it can be checked without a walk.
    character->MoveTo(TPoint{400, 300});
    character->SetPoint(NameId::CharacterPosition, TPoint{400, 300}, kSetSilentIfChanged);
    State().ExecuteCommandOnCurrentObject(kInteractLeftClick);  // nothing under the cursor yet
    EXPECT_FALSE(Running(useKey));
    State().SetCurrentObject(EntityOf(box));
    State().ExecuteCommandOnCurrentObject(kInteractLeftClick);
    EXPECT_TRUE(Running(useKey));
    // A started action uses up the item: the link is emptied along with the return of the command.
    EXPECT_TRUE(root.GetLink(NameId::GameUsedItem).IsEmpty());
    EXPECT_TRUE(panel.GetLink(NameId::InterfaceActiveCommand).Equals(look));
}

TEST_F(ObjectCommand, ArrivalOfAnotherCharacterReplaysNothing) {
    const TQulObjRef lookAt = Action(box, NameId::ObjectActions, L"look at box", 6, look);
    // Writes the pending command by hand, as a click with a walk would have left it, so that only
    // the arrival is under test.
    root.SetLink(NameId::GameDestinationCommand, look, false);
    root.SetInt(NameId::GameDestinationEvent, kInteractLeftClick);
    TQulObjRef other = Create(eCharacters, root, NameId::GameCharacterLinks, L"Other");
    // The character is a local object and is gone before TearDown ends the game.
    TGCharacter stranger(other, room);
    State().ExecuteDestinationCommandOnArrival(stranger, box);
    EXPECT_FALSE(Running(lookAt));
    character->MoveTo(TPoint{400, 300});
    character->SetPoint(NameId::CharacterPosition, TPoint{400, 300}, kSetSilentIfChanged);
    // The same pending command now runs for the hero, so the stranger's arrival has not consumed
    // it.
    State().ExecuteDestinationCommandOnArrival(*character, box);
    EXPECT_TRUE(Running(lookAt));
}

TEST_F(ObjectCommand, DestroyedObjectsLeaveNoCurrentOrSavedEntityBehind) {
    State().SetCurrentObject(EntityOf(box));
    State().SaveCurrentObject();
    // Deleting the scenes destroys the box entity while it is both current and saved. The entity
    // handles and the links in the game object have to be emptied together, or one of them would
    // still point at the box.
    h.game.SceneControl().DeleteScenes();
    EXPECT_EQ(State().GetCurrentEntity(), kNoEntity);
    EXPECT_EQ(State().GetSavedEntity(), kNoEntity);
    EXPECT_TRUE(root.GetLink(NameId::GameCurrentObject).IsEmpty());
    EXPECT_TRUE(root.GetLink(NameId::GameSavedObject).IsEmpty());
}

TEST_F(ObjectCommand, TheUsedItemFollowsPickingAndReleasing) {
    // The picked flag needs an item: with an empty link it stays false in spite of the argument.
    State().SetUsedItem(TQulObjRef(), true);
    EXPECT_FALSE(root.GetBool(NameId::GameUsedItemPicked));
    State().SetUsedItem(key, true);
    EXPECT_TRUE(root.GetLink(NameId::GameUsedItem).Equals(key));
    EXPECT_TRUE(root.GetBool(NameId::GameUsedItemPicked));
    // Releasing names an item and acts only on that one; the key in use is left alone when the
    // apple is released.
    State().ReleaseUsedItem(apple);
    EXPECT_TRUE(root.GetLink(NameId::GameUsedItem).Equals(key));
    State().DropUsedItem(true);
    EXPECT_TRUE(root.GetLink(NameId::GameUsedItem).IsEmpty());
    EXPECT_FALSE(root.GetBool(NameId::GameUsedItemPicked));
    State().SetUsedItem(apple, false);
    // Dropping with true takes away only an item that was picked. The key went this way, but the
    // apple was put in use unpicked and stays.
    State().DropUsedItem(true);
    EXPECT_TRUE(root.GetLink(NameId::GameUsedItem).Equals(apple));
    // Releasing by name does not look at the picked flag, so the apple goes now.
    State().ReleaseUsedItem(apple);
    EXPECT_TRUE(root.GetLink(NameId::GameUsedItem).IsEmpty());
}

// Runs an action of the given parts (command, Int, Link, AltInt) once.
struct TPart {
    int32_t command;
    int32_t i;
    TQulObjRef link;
    // Defaulted so that parts which have no second number can end after the link.
    int32_t alt = 0;
};

class InteractionParts : public ObjectCommand {
protected:
    // Builds a new action from the parts, starts it and runs it for a single step, so the effects
    // of parts that do not wait can be read right after the call. Actions from earlier calls or
    // clicks are advanced by the same 16, far too little to end their pause. The action name
    // "parts" shows up in log messages that tests compare.
    void Run(const std::vector<TPart>& parts) {
        TQulObjRef action = Create(eActions, root, NameId::GameActions, L"parts");
        for (const TPart& p : parts) {
            TQulObjRef part = Create(eActionParts, action, NameId::ActionActionParts, L"part");
            part.SetInt(NameId::ActionPartCommand, p.command);
            part.SetInt(NameId::ActionPartInt, p.i);
            part.SetInt(NameId::ActionPartAltInt, p.alt);
            // A part without a link is left unset, which some commands read as "use the default",
            // such as the hero for a fade.
            if (!p.link.IsEmpty()) part.SetLink(NameId::ActionPartLink, p.link, false);
        }
        ASSERT_NE(h.game.Actions().StartAction(action), nullptr);
        h.game.Actions().RunActions(16, false);
    }
};

TEST_F(InteractionParts, TheSavedObjectGetsTheLeftClickLater) {
    const TQulObjRef boxClick = Action(box, NameId::ObjectActions, L"box click", 7);
    const TQulObjRef lampLeave = Action(lamp, NameId::ObjectActions, L"lamp leave", 2);
    State().SetCurrentObject(EntityOf(box));
    // Saving copies the current object, so the box remains available after the cursor has moved on
    // to the lamp.
    Run({{SaveObject, 0, {}}});
    EXPECT_TRUE(root.GetLink(NameId::GameSavedObject).Equals(box));
    State().SetCurrentObject(EntityOf(lamp));
    // Executing makes the saved object current again before it is clicked. That is why the lamp's
    // leave action runs too, and why the game's current object ends up as the box.
    Run({{ExecSavedobject, 0, {}}});
    EXPECT_TRUE(Running(lampLeave));
    EXPECT_TRUE(Running(boxClick));
    EXPECT_TRUE(root.GetLink(NameId::GameCurrentObject).Equals(box));
    Run({{ClearSavedobject, 0, {}}});
    EXPECT_TRUE(root.GetLink(NameId::GameSavedObject).IsEmpty());
}

TEST_F(InteractionParts, CommandsSwitchesAndFadesAreDataWrites) {
    Run({{SetCommand, 0, use}});
    EXPECT_TRUE(root.GetLink(NameId::GameActiveCommand).Equals(use));
    panel.SetLink(NameId::InterfaceActiveCommand, use, false);
    // With 1 and no link the part puts the standard command back, which SetUp made Look; with 0
    // above it took the linked command.
    Run({{SetCommand, 1, {}}});
    EXPECT_TRUE(panel.GetLink(NameId::InterfaceActiveCommand).Equals(look));

    // For both of these parts 1 means hide and 0 means show again. They share one action and are
    // both done after its single step.
    Run({{ShowHideCursor, 1, {}}, {ShowHideInterfaces, 1, {}}});
    EXPECT_TRUE(root.GetBool(NameId::GameHideCursor));
    EXPECT_TRUE(root.GetBool(NameId::GameHideInterfaces));
    Run({{ShowHideCursor, 0, {}}});
    EXPECT_FALSE(root.GetBool(NameId::GameHideCursor));

    // Int is the visibility to reach and AltInt the time for it. Only the targets are written
    // here; the second part names no character and so lands on the hero.
    Run({{FadeObject, 40, box, 500}, {FadeCharacter, 30, {}, 200}});
    EXPECT_EQ(box.GetInt(NameId::ObjectDestVisibility), 40);
    EXPECT_EQ(box.GetInt(NameId::ObjectTimeToDestVisibility), 500);
    EXPECT_EQ(hero.GetInt(NameId::CharacterDestVisibility), 30);
    EXPECT_EQ(hero.GetInt(NameId::CharacterTimeToDestVisibility), 200);
}

TEST_F(InteractionParts, InterfacesOfAClassShowHideAndFadeAndAMissingClassIsReported) {
    TQulObjRef verbs = Create(eInterfaceClasses, root, NameId::GameInterfaceClasses, L"VerbClass");
    TQulObjRef other = Create(eInterfaceClasses, root, NameId::GameInterfaceClasses, L"Other");
    // The parts name a class, not an interface. The panel is found through this link, and only
    // because the hero lists it and InitInterfaces then makes it active.
    panel.SetLink(NameId::InterfaceInterfaceClass, verbs, false);
    panel.SetBool(NameId::InterfaceVisible, true, kSetSilentIfChanged);
    hero.SetLinkList(NameId::CharacterInterfaces, TObjectList{panel}, false);
    h.game.InitInterfaces();
    ASSERT_EQ(h.game.GetActiveInterfaces().size(), 1u);
    // Here 1 hides and 2 shows, unlike the part for all interfaces, where 0 shows.
    Run({{ShowHideInterface, 1, verbs}});
    EXPECT_FALSE(panel.GetBool(NameId::InterfaceVisible));
    Run({{ShowHideInterface, 2, verbs}});
    EXPECT_TRUE(panel.GetBool(NameId::InterfaceVisible));
    Run({{FadeInterface, 25, verbs, 300}});
    EXPECT_EQ(panel.GetInt(NameId::InterfaceDestVisibility), 25);
    EXPECT_EQ(panel.GetInt(NameId::InterfaceTimeToDestVisibility), 300);

    // The level is global, so it is kept and put back at the end. The checks between do not stop
    // the test, so that line is reached even if one of them fails.
    const int before = LogLevel;
    SetLogLevel(3);
    {
        testdata::TLogCapture log;
        // The first part names a class that exists but has no active interface, the second names
        // none and is reported as 'Empty'. The second message also proves that the action goes on
        // after a part that found nothing.
        Run({{ShowHideInterface, 1, other}, {FadeInterface, 0, {}}});
        const std::string text = log.Text();
        EXPECT_NE(text.find("Could not find interface with class 'Other' for action part SHOW_HIDE_INTERFACE in "
                            "action 'parts'"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("Current character is 'Hero'"), std::string::npos) << text;
        EXPECT_NE(text.find("class 'Empty' for action part FADE_INTERFACE"), std::string::npos) << text;
    }
    SetLogLevel(before);
    // Still shown from the part with 2: the failed hide for the other class has not touched the
    // panel.
    EXPECT_TRUE(panel.GetBool(NameId::InterfaceVisible));
    h.game.ClearInterfaces();
}

// A host whose "getActionText" function wraps the built text, or fails.
class TActionTextHost : public TRecordingLuaHost {
public:
    bool fail = false;
    // Starts outside the values a test sets, so a hook that was not called cannot look like a
    // match.
    TPoint seenMouse{-1, -1};
    bool CallActionTextHook(const std::string& function, TPoint mouse, const std::wstring& text,
                            std::wstring& result) override {
        calls.push_back("actionText " + function);
        seenMouse = mouse;
        // The call and mouse position are recorded before this, and result stays untouched, so a
        // test can see that a failed hook changes nothing.
        if (fail) return false;
        result = L"[" + text + L"]";
        return true;
    }
};

class ActionText : public ObjectCommand {
protected:
    TQulObjRef english;

    // Creates a text object with one entry, tagged with the id of the English language object. The
    // language must exist before the first call, or the entry would carry no usable id.
    TQulObjRef Named(const TQulObjRef& owner, int32_t field, const std::wstring& words) {
        TQulObjRef text = Create(eTexts, owner, field, words);
        TTextList items(1);
        items[0].text = TCountedString::FromWide(words);
        items[0].languageId = english.GetObjectKey().id;
        text.SetTextList(NameId::TextTextLanguages, items);
        return text;
    }
    void SetUp() override {
        // The base set-up comes first because the buttons and objects named below are created
        // there.
        ObjectCommand::SetUp();
        english = Create(eLanguages, root, NameId::GameLanguages, L"English");
        SetCurrentLanguage(english);
        Named(use, NameId::ButtonName, L"Use");
        Named(use, NameId::ButtonConjunction, L"with");
        Named(look, NameId::ButtonName, L"Look at");
        Named(key, NameId::ObjectName, L"key");
        Named(box, NameId::ObjectName, L"door");
        Named(lamp, NameId::ObjectName, L"lamp");
    }
    void TearDown() override {
        // The current language is an object of this test's game, so it is reset before that game
        // ends.
        ResetTextLanguages();
        ObjectCommand::TearDown();
    }
    std::wstring Text() {
        // Starts with a word that no test expects, so a hook that leaves the text unwritten is
        // noticed instead of passing as empty.
        std::wstring text = L"stale";
        GetActionTextHook(State(), text);
        return text;
    }
};

TEST_F(ActionText, ReadsCommandItemConjunctionAndTarget) {
    EXPECT_EQ(Text(), L"");
    root.SetLink(NameId::GameActiveCommand, use, false);
    // The space after the command stays even while nothing follows it.
    EXPECT_EQ(Text(), L"Use ");
    root.SetLink(NameId::GameUsedItem, key, false);
    State().SetCurrentObject(EntityOf(box));
    // Put together as command, item, conjunction and target: "Use " + "key " + "with " + "door".
    EXPECT_EQ(Text(), L"Use key with door");
    // Without a conjunction the item is left out.
    root.SetLink(NameId::GameActiveCommand, look, false);
    EXPECT_EQ(Text(), L"Look at door");
    // The target of a pending command wins over the object under the cursor.
    State().SaveCurrentObject();
    State().SetCurrentObject(EntityOf(lamp));
    EXPECT_EQ(Text(), L"Look at door");
    // The hero under the cursor has no name text: nothing is appended.
    State().ClearCurrentCommandObject();
    State().SetCurrentObject(character->GetEntity());
    EXPECT_EQ(Text(), L"Look at ");
}

TEST_F(ActionText, AMenuSceneReadsEmptyAndTheHookMayReplaceTheText) {
    TActionTextHost host;
    // The game gets a pointer to a local host, so it has to be taken back before the test body
    // ends; the game itself lives on until TearDown.
    h.game.SetLuaHost(&host);
    root.SetLink(NameId::GameActiveCommand, use, false);
    h.game.SetMousePosition(TPoint{12, 34});
    State().RegisterGetActionTextHook(L"onActionText");
    EXPECT_EQ(Text(), L"[Use ]");
    EXPECT_EQ(host.seenMouse, (TPoint{12, 34}));
    room.SetBool(NameId::SceneIsMenu, true, kSetSilentIfChanged);
    // The hook is called in a menu as well, but receives an empty text, so only its brackets
    // remain.
    EXPECT_EQ(Text(), L"[]");
    // A failing hook leaves the built text.
    host.fail = true;
    room.SetBool(NameId::SceneIsMenu, false, kSetSilentIfChanged);
    EXPECT_EQ(Text(), L"Use ");
    h.game.SetLuaHost(nullptr);
}

}  // namespace
