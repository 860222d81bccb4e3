// The interaction as the running game plays it: clicks and keys pushed
// through the game control (the game's global click and key actions, the
// command in use on what lies under the cursor, the buttons of an
// interface), handing items over, following, turning before an action,
// clicks that skip the line the game waits for, and the saved target of a
// command across a savegame.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../GameHarness.h"
#include "RuntimeStart.h"
#include "base/FileTestSupport.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/CountedString.h"
#include "game/actions/ActionCommand.h"
#include "game/actions/CurrentObject.h"
#include "game/actions/SavegameFiles.h"
#include "game/control/PlayerSettings.h"
#include "game/control/ProjectGameLoader.h"
#include "game/control/SceneControl.h"
#include "game/scene/Character.h"
#include "game/scene/CharacterSetup.h"
#include "game/scene/GameInput.h"
#include "game/scene/Interface.h"
#include "game/scene/Item.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/Scene.h"
#include "game/scene/SceneObject.h"
#include "game/scene/SceneTestSupport.h"
#include "game/texts/Text.h"
#include "game/texts/TextRuntime.h"
#include "../texts/TextTestSupport.h"
#include "game/texts/TextLanguages.h"
#include "render/fonts/TextTags.h"

namespace {

class Interaction : public RuntimeGameTest {
protected:
    TQulObjRef hero, outfit, box, lamp, key, panel, look, give;
    TGCharacter* character = nullptr;

    // An object of the room, clickable in the rectangle, walked to at walkTo.
    TQulObjRef Object(const std::wstring& name, TPoint walkTo, TRect area) {
        TQulObjRef object = Create(eObjects, room, NameId::SceneObjects, name);
        object.SetInt(NameId::ObjectVisibility, 100);
        object.SetPoint(NameId::ObjectOffset, walkTo);
        object.SetPointList(NameId::ObjectPolygon, {{area.x, area.y},
                                                    {area.x + area.width, area.y},
                                                    {area.x + area.width, area.y + area.height},
                                                    {area.x, area.y + area.height}});
        return object;
    }
    TQulObjRef Button(int32_t type, const std::wstring& name, TRect area) {
        TQulObjRef button = Create(eButtons, panel, NameId::InterfaceButtons, name);
        button.SetInt(NameId::ButtonType, type);
        button.SetInt(NameId::ButtonVisibility, 100, kSetSilentIfChanged);
        button.SetFloat(NameId::ButtonScaleX, 1.0f, kSetSilentIfChanged);
        button.SetFloat(NameId::ButtonScaleY, 1.0f, kSetSilentIfChanged);
        button.SetFloat(NameId::ButtonRotation, 0.0f, kSetSilentIfChanged);
        button.SetPointList(NameId::ButtonPolygon,
                            {{area.x, area.y},
                             {area.x + area.width, area.y},
                             {area.x + area.width, area.y + area.height},
                             {area.x, area.y + area.height}},
                            kSetSilentIfChanged);
        return button;
    }
    TQulObjRef Item(const std::wstring& name) {
        TQulObjRef item = Create(eObjects, root, NameId::GameItems, name);
        item.SetBool(NameId::ObjectIsItem, true);
        item.SetInt(NameId::ObjectVisibility, 100, kSetSilentIfChanged);
        item.SetFloat(NameId::ObjectScaleX, 1.0f, kSetSilentIfChanged);
        item.SetFloat(NameId::ObjectScaleY, 1.0f, kSetSilentIfChanged);
        return item;
    }
    // An action (of a target's list or of the game) with one long pause, so
    // that it stays running once started.
    TQulObjRef Action(const TQulObjRef& owner, int32_t field, const std::wstring& name, int32_t type,
                      const TQulObjRef& command = TQulObjRef()) {
        TQulObjRef action = Create(eActions, owner, field, name);
        action.SetInt(NameId::ActionExecutionType, type);
        if (!command.IsEmpty()) action.SetLink(NameId::ActionCommand, command, false);
        TQulObjRef pause = Create(eActionParts, action, NameId::ActionActionParts, L"wait");
        pause.SetInt(NameId::ActionPartCommand, MakePause);
        pause.SetInt(NameId::ActionPartInt, 100000);
        return action;
    }
    TQulObjRef Character(const std::wstring& name, TPoint at) {
        TQulObjRef data = Create(eCharacters, root, NameId::GameCharacterLinks, name);
        data.SetLink(NameId::CharacterScene, room, false);
        data.SetPoint(NameId::CharacterPosition, at);
        data.SetPoint(NameId::CharacterActionDestPosition, {-1, -1});
        TQulObjRef clothes = Create(eOutfits, data, NameId::CharacterOutfits, L"Clothes");
        clothes.SetInt(NameId::OutfitCharacterSpeed, 200);
        data.SetLink(NameId::CharacterCurrentOutfit, clothes, false);
        return data;
    }

    // Before the runtime exists: the test adds its own data first.
    virtual void AddData() {}

    void SetUp() override {
        MakeGameWithRoom();
        h.game.SetWindowSize(640, 360);
        room.SetLink(NameId::SceneCurrentWaySystem, Floor(room, L"Floor"), false);
        hero = Character(L"Hero", {100, 300});
        hero.SetLink(NameId::CharacterStartScene, room, false);
        hero.SetPoint(NameId::CharacterStartPos, TPoint{100, 300});
        outfit = hero.GetLink(NameId::CharacterCurrentOutfit);
        root.SetLink(NameId::GameFirstCharacter, hero, false);
        root.SetInt(NameId::GameLeftClickBehaviour, 2);

        panel = Create(eInterfaces, root, NameId::GameInterfaces, L"Verbs");
        look = Button(3, L"Look", {0, 0, 60, 40});
        give = Button(3, L"Give", {60, 0, 60, 40});
        give.SetInt(NameId::ButtonCommandType, 2);
        panel.SetLink(NameId::InterfaceStandardCommand, look, false);
        box = Object(L"Box", {400, 300}, {380, 120, 60, 60});
        lamp = Object(L"Lamp", {100, 300}, {80, 120, 40, 60});
        key = Item(L"Key");
        AddData();

        character = StartGameIn(h.game, room, hero);
        ASSERT_NE(character, nullptr);
    }
    void TearDown() override {
        h.game.Hooks() = TGameHooks();
        EndGame(h.game);
    }

    TCurrentObjectInfo& State() { return h.game.CurrentObject(); }
    TEntity EntityOf(const TQulObjRef& object) { return h.game.GetCurrentScene()->FindObjectEntity(object); }
    bool Running(const TQulObjRef& action) { return h.game.Actions().IsActionRunning(action); }
    std::vector<std::wstring> RunningNames() {
        std::vector<std::wstring> names;
        for (TGAction* action : h.game.Actions().GetRunningActionList())
            names.push_back(action->GetData().GetName().ToWide());
        return names;
    }
    void Click(TPoint at, int button = SDL_BUTTON_LEFT) {
        h.clock.now += 1000;  // never a double click with the click before
        h.PushMotion(at.x, at.y);
        h.PushButton(true, button);
        h.PushButton(false, button);
        // One click kind is handed on per frame.
        h.RunFrames(4, 16);
    }
    void StandAt(TPoint at) {
        character->MoveTo(at);
        character->SetPoint(NameId::CharacterPosition, at, kSetSilentIfChanged);
        character->SetPoint(NameId::CharacterDestination, at, kSetSilentIfChanged);
    }
};

// ---------------------------------------------------------------- the game's global actions

TEST_F(Interaction, EachClickKindStartsTheGamesGlobalActionForIt) {
    const struct {
        int32_t field;
        const wchar_t* name;
    } globals[] = {
        {NameId::GameLeftClickAction, L"left"},        {NameId::GameRightClickAction, L"right"},
        {NameId::GameLeftDblClickAction, L"double"},   {NameId::GameLeftHoldAction, L"hold"},
        {NameId::GameLeftHoldingAction, L"holding"},   {NameId::GameMiddleClickAction, L"middle"},
        {NameId::GameMouseWheelUpAction, L"wheel up"}, {NameId::GameMouseWheelDownAction, L"wheel down"},
    };
    for (const auto& g : globals) {
        TQulObjRef action = Action(root, NameId::GameActions, g.name, 0);
        root.SetLink(g.field, action, false);
    }
    h.game.SetLongPressTime(500);
    const struct {
        const char* input;
        std::function<void()> push;
        std::vector<std::wstring> started;
    } cases[] = {
        {"left click",
         [&] {
             Click({300, 50});
         },
         {L"left"}},
        {"right click",
         [&] {
             Click({300, 50}, SDL_BUTTON_RIGHT);
         },
         {L"right"}},
        {"middle click",
         [&] {
             Click({300, 50}, SDL_BUTTON_MIDDLE);
         },
         {L"middle"}},
        {"double click",
         [&] {
             Click({300, 50});
             h.PushButton(true, SDL_BUTTON_LEFT);
             h.PushButton(false, SDL_BUTTON_LEFT);
             h.RunFrames(3, 16);
         },
         {L"left", L"double"}},
        {"long press",
         [&] {
             h.PushMotion(300, 50);
             h.PushButton(true, SDL_BUTTON_LEFT);
             h.RunFrames(40, 16);
             h.PushButton(false, SDL_BUTTON_LEFT);
             h.RunFrames(3, 16);
         },
         {L"holding", L"hold"}},
        {"wheel",
         [&] {
             h.PushWheel(1);
             h.PushWheel(-1);
             h.RunFrames(3, 16);
         },
         {L"wheel up", L"wheel down"}},
    };
    for (const auto& c : cases) {
        h.game.Actions().ClearRunningActions();
        h.clock.now += 2000;  // no double click with the case before
        c.push();
        EXPECT_EQ(RunningNames(), c.started) << c.input;
    }
    // A click that an earlier stage takes (the scripts' mouse listeners)
    // never reaches the game's action.
    h.game.Actions().ClearRunningActions();
    h.game.Hooks().scriptMouseListeners = [](int32_t, TPoint) { return true; };
    Click({300, 50});
    EXPECT_TRUE(RunningNames().empty());
}

TEST_F(Interaction, TheGlobalActionRunsBeforeTheCommandOnTheObjectOrTheWalk) {
    root.SetLink(NameId::GameLeftClickAction, Action(root, NameId::GameActions, L"global", 0), false);
    Action(lamp, NameId::ObjectActions, L"lamp click", 7);
    Click({100, 150});
    EXPECT_EQ(h.game.GetEntityUnderMouse(), EntityOf(lamp));
    EXPECT_EQ(RunningNames(), (std::vector<std::wstring>{L"global", L"lamp click"}));

    // On the floor: the global action and the walk.
    h.game.Actions().ClearRunningActions();
    Click({500, 320});
    EXPECT_EQ(RunningNames(), (std::vector<std::wstring>{L"global"}));
    EXPECT_EQ(character->GetWalkState(), kWalkWalking);
}

TEST_F(Interaction, TheHitTestFollowsAnObjectThatGoesFromUnderAStillCursor) {
    h.PushMotion(100, 150);
    h.RunFrames(2, 16);
    ASSERT_EQ(h.game.GetEntityUnderMouse(), EntityOf(lamp));
    TObject* lampObject = nullptr;
    for (const auto& object : h.game.GetCurrentScene()->GetObjects())
        if (object->GetDataObject().Equals(lamp)) lampObject = object.get();
    ASSERT_NE(lampObject, nullptr);
    // The lamp goes without the mouse moving: the next frame knows.
    lampObject->SetActive(false);
    h.RunFrames(1, 16);
    EXPECT_EQ(h.game.GetEntityUnderMouse(), kNoEntity);
}

// ---------------------------------------------------------------- keys

TEST_F(Interaction, AKeyPressStartsTheFirstGameActionBoundToIt) {
    Action(root, NameId::GameActions, L"unbound", 0);
    Action(root, NameId::GameActions, L"F2 first", SDLK_F2);
    Action(root, NameId::GameActions, L"F2 second", SDLK_F2);
    Action(root, NameId::GameActions, L"m", SDLK_m);
    const struct {
        bool down;
        SDL_Keycode key;
        std::vector<std::wstring> started;
    } cases[] = {
        {true, SDLK_F2, {L"F2 first"}},
        {true, SDLK_m, {L"m"}},
        {false, SDLK_m, {}},       // releases start nothing
        {true, SDLK_x, {}},        // nothing bound
        {true, SDLK_UNKNOWN, {}},  // never the actions without a key
    };
    for (const auto& c : cases) {
        h.game.Actions().ClearRunningActions();
        h.PushKey(c.down, c.key);
        h.RunFrames(1, 16);
        EXPECT_EQ(RunningNames(), c.started) << c.key << (c.down ? " down" : " up");
    }
}

// ---------------------------------------------------------------- characters

TEST_F(Interaction, AGivenItemGoesToACharacterWithAnInventoryAndOthersRefuseWithAComment) {
    TQulObjRef friendData = Character(L"Friend", {130, 300});
    TQulObjRef bag = Create(eInterfaces, root, NameId::GameInterfaces, L"Bag");
    friendData.SetLinkList(NameId::CharacterInterfaces, TObjectList{bag}, false);
    TQulObjRef strangerData = Character(L"Stranger", {100, 330});
    TQulObjRef comments = Create(eCommentSets, hero, NameId::CharacterCommentSets, L"Comments");
    TQulObjRef entry = Create(eCommentSetEntries, comments, NameId::CommentSetEntries, L"on give");
    TQulObjRef refusal = Create(eTexts, root, NameId::GameTexts, L"refusal");
    entry.SetLink(NameId::CommentSetEntryText, refusal, false);
    entry.SetLink(NameId::CommentSetEntryCommand, give, false);
    hero.SetLink(NameId::CharacterCurrentCommentSet, comments, true);
    character = StartGameIn(h.game, room, hero);
    TGCharacter* friendly = h.game.FindCharacter(friendData);
    TGCharacter* stranger = h.game.FindCharacter(strangerData);
    ASSERT_TRUE(friendly && stranger);
    hero.SetLinkList(NameId::CharacterItems, TObjectList{key}, false);

    root.SetLink(NameId::GameActiveCommand, give, false);
    State().SetUsedItem(key, false);
    State().SetCurrentObject(stranger->GetEntity());
    State().ExecuteCommandOnCurrentObject(kInteractLeftClick);
    EXPECT_EQ(hero.GetListCount(NameId::CharacterItems), 1);
    TGText* said = h.game.Texts().GetCurrentText();
    ASSERT_NE(said, nullptr);
    EXPECT_TRUE(GetTextObject(*said).Equals(refusal));
    EXPECT_EQ(GetTextOwnerCharacter(*said), character);

    h.game.Texts().Clear();
    root.SetLink(NameId::GameActiveCommand, give, false);
    State().SetUsedItem(key, false);
    State().SetCurrentObject(friendly->GetEntity());
    State().ExecuteCommandOnCurrentObject(kInteractLeftClick);
    EXPECT_EQ(hero.GetListCount(NameId::CharacterItems), 0);
    TObjectList theirs;
    friendData.GetLinkList(NameId::CharacterItems, 0, theirs);
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_TRUE(theirs[0].Equals(key));
    EXPECT_EQ(h.game.Texts().GetCurrentText(), nullptr);
}

TEST_F(Interaction, AClickOnAFarCharacterFollowsItAndRunsTheCommandOnReachingIt) {
    TQulObjRef guardData = Character(L"Guard", {500, 300});
    const TQulObjRef talk = Action(guardData, NameId::CharacterActions, L"talk to guard", 6, look);
    character = StartGameIn(h.game, room, hero);
    TGCharacter* guard = h.game.FindCharacter(guardData);
    ASSERT_NE(guard, nullptr);

    root.SetLink(NameId::GameActiveCommand, look, false);
    State().SetCurrentObject(guard->GetEntity());
    State().ExecuteCommandOnCurrentObject(kInteractLeftClick);
    EXPECT_FALSE(Running(talk));
    EXPECT_EQ(character->GetWalkState(), kWalkWalking);
    EXPECT_TRUE(hero.GetLink(NameId::CharacterActionCharacter).Equals(guardData));
    EXPECT_TRUE(root.GetLink(NameId::GameDestinationCommand).Equals(look));
    EXPECT_EQ(root.GetInt(NameId::GameDestinationEvent), kInteractLeftClick);
    h.RunFrames(150, 50);
    EXPECT_TRUE(guard->IsWithinDistance(hero, false));
    EXPECT_TRUE(Running(talk));
    EXPECT_EQ(character->GetWalkState(), kWalkStanding);
}

class TurningHero : public Interaction {
protected:
    // Four standing and walking directions and a turn from 0 to 90 degrees.
    void AddData() override {
        root.SetInt(NameId::GameMinimumTurnAngle, 0, kSetSilentIfChanged);
        root.SetInt(NameId::GameMinimumWalkTurnAngle, 0, kSetSilentIfChanged);
        auto animation = [&](int32_t field, int32_t direction, int32_t frames) {
            TQulObjRef a = Create(eAnimations, outfit, field, L"animation");
            a.SetSpriteList(NameId::AnimationSprites, TSpriteList(static_cast<size_t>(frames)), kSetSilentIfChanged);
            a.SetInt(NameId::AnimationPause, 100, kSetSilentIfChanged);
            a.SetInt(NameId::AnimationDirection, direction, kSetSilentIfChanged);
            return a;
        };
        for (int32_t d : {0, 90, 180, 270}) {
            animation(NameId::OutfitWalkAnimations, d, 2);
            animation(NameId::OutfitStandingAnimations, d, 2);
        }
        animation(NameId::OutfitTurnAnimations, 0, 2).SetInt(NameId::AnimationEndDirection, 90, kSetSilentIfChanged);
        hero.SetInt(NameId::CharacterDirection, 0, kSetSilentIfChanged);
    }
};

TEST_F(TurningHero, TheHeroTurnsToTheObjectBeforeTheActionStarts) {
    const TQulObjRef lookAt = Action(box, NameId::ObjectActions, L"look at box", 6, look);
    box.SetInt(NameId::ObjectDirection, 90, kSetSilentIfChanged);
    StandAt({400, 300});
    ASSERT_EQ(character->GetWalkState(), kWalkStanding);
    root.SetLink(NameId::GameActiveCommand, look, false);
    State().SetCurrentObject(EntityOf(box));
    State().ExecuteCommandOnCurrentObject(kInteractLeftClick);
    EXPECT_EQ(character->GetWalkState(), kWalkTurning);
    EXPECT_TRUE(character->IsTurningToExecute());
    EXPECT_FALSE(Running(lookAt));
    EXPECT_TRUE(root.GetLink(NameId::GameDestinationCommand).Equals(look));
    h.RunFrames(6, 50);
    EXPECT_EQ(character->GetWalkState(), kWalkStanding);
    EXPECT_EQ(character->GetCurrentAnimationObject().GetInt(NameId::AnimationDirection), 90);
    EXPECT_TRUE(Running(lookAt));
    EXPECT_FALSE(character->IsTurningToExecute());
}

// ---------------------------------------------------------------- interface buttons

class InterfaceClicks : public Interaction {
protected:
    TQulObjRef up, down;
    TObjectList items;
    void AddData() override {
        // The commands at the left, then scroll back, two slots, scroll on.
        up = Button(1, L"Up", {120, 0, 20, 40});
        Button(0, L"Slot 1", {140, 0, 40, 40});
        Button(0, L"Slot 2", {180, 0, 40, 40});
        down = Button(2, L"Down", {220, 0, 20, 40});
        panel.SetInt(NameId::InterfaceScrollStepSize, 1, kSetSilentIfChanged);
        panel.SetBool(NameId::InterfaceVisible, true, kSetSilentIfChanged);
        panel.SetInt(NameId::InterfaceSize, 40, kSetSilentIfChanged);
        panel.SetInt(NameId::InterfaceDisplacement, 0, kSetSilentIfChanged);  // at the top
        for (const wchar_t* name : {L"cup", L"coin", L"map", L"rope", L"bell", L"pen"}) items.push_back(Item(name));
        hero.SetLinkList(NameId::CharacterInterfaces, TObjectList{panel}, false);
        hero.SetLinkList(NameId::CharacterItems, items, false);
    }
    void SetUp() override {
        Interaction::SetUp();
        h.game.InitInterfaces();
        h.game.SyncActiveCharacterItems(false, nullptr);
        ASSERT_EQ(h.game.GetActiveInterfaces().size(), 1u);
        // No background picture: the border gives the clickable area.
        h.game.GetActiveInterfaces()[0]->SetBorder({{0, 0}, {240, 0}, {240, 40}, {0, 40}});
    }
    // The names of the items the slots show.
    std::vector<std::wstring> Shown() {
        std::vector<std::wstring> names;
        for (const auto& item : h.game.GetActiveInterfaces()[0]->GetItems())
            if (item->IsShown()) names.push_back(item->GetDataObject().GetName().ToWide());
        return names;
    }
};

TEST_F(InterfaceClicks, ACommandButtonBecomesTheCommandInUse) {
    root.SetLink(NameId::GameActiveCommand, look, true);
    Click({90, 20});
    EXPECT_TRUE(panel.GetLink(NameId::InterfaceActiveCommand).Equals(give));
    EXPECT_TRUE(root.GetLink(NameId::GameActiveCommand).Equals(give));
    Click({30, 20});
    EXPECT_TRUE(root.GetLink(NameId::GameActiveCommand).Equals(look));
    // The scene below the interface got none of these clicks.
    EXPECT_EQ(character->GetWalkState(), kWalkStanding);
}

TEST_F(InterfaceClicks, ScrollButtonsMoveTheItemWindowOnClicksAndDoubleClicks) {
    EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"cup", L"coin"}));
    Click({230, 20});
    EXPECT_EQ(panel.GetInt(NameId::InterfaceItemsScrollPosition), 1);
    EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"coin", L"map"}));
    // A double click is a click and then a double click: two steps.
    Click({230, 20});
    h.PushButton(true, SDL_BUTTON_LEFT);
    h.PushButton(false, SDL_BUTTON_LEFT);
    h.RunFrames(3, 16);
    EXPECT_EQ(panel.GetInt(NameId::InterfaceItemsScrollPosition), 3);
    EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"rope", L"bell"}));
    Click({130, 20});
    EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"map", L"rope"}));
    // With an item in use the scroll keeps it in use.
    State().SetUsedItem(items[0], false);
    Click({130, 20});
    EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"coin", L"map"}));
    EXPECT_TRUE(root.GetLink(NameId::GameUsedItem).Equals(items[0]));
}

// ---------------------------------------------------------------- cutscenes

class Cutscene : public Interaction {
protected:
    struct TPart {
        int32_t command;
        int32_t i;
        int32_t alt = 0;
        TQulObjRef link;
    };
    TQulObjRef v;
    void SetUp() override {
        Interaction::SetUp();
        v = Create(eValues, room, NameId::SceneValues, L"v");
        v.SetInt(NameId::ValueInt, 0);
    }
    TQulObjRef Parts(const std::wstring& name, const std::vector<TPart>& parts) {
        TQulObjRef action = Create(eActions, root, NameId::GameActions, name);
        for (const TPart& p : parts) {
            TQulObjRef part = Create(eActionParts, action, NameId::ActionActionParts,
                                     L"part" + std::to_wstring(action.GetListCount(NameId::ActionActionParts)));
            part.SetInt(NameId::ActionPartCommand, p.command);
            part.SetInt(NameId::ActionPartInt, p.i);
            part.SetInt(NameId::ActionPartAltInt, p.alt);
            if (!p.link.IsEmpty()) part.SetLink(NameId::ActionPartLink, p.link, false);
        }
        return action;
    }
    TPart Add(int32_t n) const { return {SetValue, 1, n, v}; }
    static TPart Pause() { return {MakePause, 100000}; }
    void Escape() {
        h.PushKey(true, SDLK_ESCAPE);
        h.PushKey(false, SDLK_ESCAPE);
        h.RunFrames(1, 16);
    }
};

TEST_F(Cutscene, EscapeRunsTheCutsceneToItsEndAndTheActionGoesOnFromThere) {
    TQulObjRef intro =
        Parts(L"intro", {{BeginEndCutscene, 0}, Add(1), Pause(), Add(10), {BeginEndCutscene, 1}, Add(100), Pause()});
    TGAction* run = h.game.Actions().StartAction(intro);
    ASSERT_NE(run, nullptr);
    h.RunFrames(1, 16);
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 1);
    EXPECT_TRUE(root.GetBool(NameId::GameHideCursor));
    EXPECT_TRUE(root.GetBool(NameId::GameHideInterfaces));
    EXPECT_TRUE(root.GetLink(NameId::GameCutsceneAction).Equals(run->GetActive()));
    // The hero set out during the cutscene: he arrives at once.
    hero.SetPoint(NameId::CharacterDestination, TPoint{500, 300});
    h.RunFrames(1, 16);
    ASSERT_EQ(character->GetWalkState(), kWalkWalking);

    Escape();
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 111);
    EXPECT_FALSE(root.GetBool(NameId::GameHideCursor));
    EXPECT_FALSE(root.GetBool(NameId::GameHideInterfaces));
    EXPECT_TRUE(root.GetLink(NameId::GameCutsceneAction).IsEmpty());
    EXPECT_EQ(character->GetPosition(), (TPoint{500, 300}));
    EXPECT_EQ(character->GetWalkState(), kWalkStanding);
    // The rest of the action runs normally: it waits at its own pause.
    ASSERT_TRUE(Running(intro));
    EXPECT_EQ(run->active.GetInt(NameId::ActionActionPartIndex), 6);

    // Without a cutscene Escape changes nothing.
    Escape();
    h.RunFrames(1, 16);
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 111);
    EXPECT_EQ(run->active.GetInt(NameId::ActionActionPartIndex), 6);
}

TEST_F(Cutscene, ActionsTheCutsceneCalledAreSkippedWithItAndAnEndAtTheLastPartFinishes) {
    TQulObjRef called = Parts(L"called", {Add(1), Pause(), Add(10)});
    TQulObjRef scene =
        Parts(L"scene", {{BeginEndCutscene, 0}, {CallExitAction, 0, 0, called}, Pause(), {BeginEndCutscene, 1}});
    h.game.Actions().StartAction(scene);
    h.RunFrames(2, 16);
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 1);
    Escape();
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 11);
    EXPECT_FALSE(Running(scene));
    EXPECT_FALSE(Running(called));
}

// ---------------------------------------------------------------- skipping the shown text

// The hero speaks lines that a running action waits for; the player clicks.
class TextSkip : public Cutscene {
protected:
    texttest::TTestTextServices services;  // fixed fonts for the texts' layout

    void SetUp() override {
        Cutscene::SetUp();
        h.game.Texts().AttachGame(game);
        h.game.RegisterEngineEventHandler(L"onEngine");
    }
    void TearDown() override {
        Cutscene::TearDown();
        ResetTextLanguages();
    }
    TQulObjRef Line(const std::wstring& english) {
        TQulObjRef text = Create(eTexts, root, NameId::GameTexts, english);
        TTextList items(1);
        items[0].text = TCountedString::FromWide(english);
        items[0].languageId = root.GetLink(NameId::GameStandardLanguage).GetObjectKey().id;
        text.SetTextList(NameId::TextTextLanguages, items);
        return text;
    }
    // The hero says the text, the action waiting for it, then v counts 1;
    // inside a cutscene when asked.
    TQulObjRef Speech(const std::wstring& text, bool cutscene = false) {
        std::vector<TPart> parts{{ShowText, 0, 0, Line(text)}, Add(1), Pause()};
        if (cutscene) parts.insert(parts.begin(), TPart{BeginEndCutscene, 0});
        TQulObjRef action = Parts(L"speech", parts);
        EXPECT_NE(h.game.Actions().StartAction(action), nullptr);
        h.RunFrames(1, 16);
        return action;
    }
    // The part of the current text on show; "-" for none.
    std::wstring Shown() {
        TGText* text = h.game.Texts().GetCurrentText();
        return text && text->IsActive() ? text->ActiveText.GetString(NameId::TextCurrentText) : L"-";
    }
    TPoint Destination() { return hero.GetPoint(NameId::CharacterDestination); }
    size_t TransitionEvents() {
        return size_t(std::count(h.lua.calls.begin(), h.lua.calls.end(), "engine onEngine TextTransitionSkipped "));
    }
    const TPoint floor{500, 320};
};

TEST_F(TextSkip, AClickEndsTheLineTheActionWaitsForAndGoesNoFurther) {
    const TQulObjRef global = Action(root, NameId::GameActions, L"global", 0);
    root.SetLink(NameId::GameLeftClickAction, global, false);
    Speech(L"Hello<p>Over here");
    ASSERT_EQ(Shown(), L"Hello");
    // A part ended by "<p>" has no time limit: it waits for the player.
    h.RunFrames(20, 250);
    ASSERT_EQ(Shown(), L"Hello");
    const TPoint standing = Destination();

    Click(floor);
    EXPECT_EQ(Shown(), L"Over here");
    Click(floor);
    EXPECT_EQ(Shown(), L"-");
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 1) << "the action went on after its line";
    // Neither the game's click action nor a walk came of those clicks.
    EXPECT_FALSE(Running(global));
    EXPECT_EQ(Destination(), standing);
    EXPECT_NE(character->GetWalkState(), kWalkWalking);

    // With the line gone, clicks are the game's again.
    Click(floor);
    EXPECT_TRUE(Running(global));
    EXPECT_EQ(character->GetWalkState(), kWalkWalking);
}

// Three clicks on the floor, about 1060 ms apart, while the hero says
// "one" to "five" (each part waiting for a skip); then a forced skip, which
// no rule holds back.
TEST_F(TextSkip, TheGamesRulesDecideWhichClicksSkip) {
    const struct {
        const char* name;
        int32_t minDelay;
        bool alwaysAllow, cutscene;
        std::vector<std::wstring> afterClicks;
        std::wstring afterForced;
    } cases[] = {
        {"no delay", -1, false, false, {L"two", L"three", L"four"}, L"five"},
        {"a delay the clicks keep", 900, false, false, {L"two", L"three", L"four"}, L"five"},
        {"a delay longer than the time between the clicks", 1500, false, false, {L"two", L"two", L"three"}, L"four"},
        {"a cutscene", -1, false, true, {L"one", L"one", L"one"}, L"two"},
        {"a cutscene whose lines the game lets skip", -1, true, true, {L"two", L"three", L"four"}, L"five"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root.SetInt(NameId::GameMinDelayBetweenTextSkips, c.minDelay);
        root.SetBool(NameId::GameAlwaysAllowSkipText, c.alwaysAllow);
        h.clock.now += 10000;  // well after the skips of the case before
        const TQulObjRef speech = Speech(L"one<p>two<p>three<p>four<p>five<p>", c.cutscene);
        ASSERT_EQ(Shown(), L"one");
        const TPoint standing = Destination();
        std::vector<std::wstring> seen;
        for (int i = 0; i < 3; ++i) {
            Click(floor);
            seen.push_back(Shown());
        }
        EXPECT_EQ(seen, c.afterClicks);
        // Whether or not a click skipped, none went on to walk.
        EXPECT_EQ(Destination(), standing);
        EXPECT_TRUE(h.game.Texts().SkipText(true));
        EXPECT_EQ(Shown(), c.afterForced);

        h.game.Texts().Clear();
        h.game.Actions().ClearRunningActions();
        root.ClearLink(NameId::GameCutsceneAction, false);
    }
}

// The action part skips unforced too: the same rules hold it back.
TEST_F(TextSkip, TheSkipCurrentTextPartKeepsToTheRules) {
    root.SetInt(NameId::GameMinDelayBetweenTextSkips, 1500);
    Speech(L"one<p>two<p>three<p>");
    const TQulObjRef skipper = Parts(L"skipper", {{SkipCurrentText, 0}});
    auto skip = [&](uint32_t after) {
        h.clock.now += after;
        h.game.Actions().StartAction(skipper);
        h.RunFrames(1, 16);
        return Shown();
    };
    EXPECT_EQ(skip(0), L"two");
    EXPECT_EQ(skip(500), L"two");
    EXPECT_EQ(skip(1500), L"three");
    // In a cutscene only when the game always allows it.
    Speech(L"four<p>five<p>", true);
    EXPECT_EQ(skip(2000), L"four");
    root.SetBool(NameId::GameAlwaysAllowSkipText, true);
    EXPECT_EQ(skip(2000), L"five");
}

TEST_F(TextSkip, AClickFirstCompletesTheRunningTransitionsWhenTheGameAsks) {
    root.SetBool(NameId::GameSkipTextTransitionFirst, true);
    Speech(L"<t Fade lw s=0.1 d=2>abc</t><p>next");
    TGText* text = h.game.Texts().GetCurrentText();
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->Tags.size(), 1u);
    auto* fade = dynamic_cast<TransitionTag*>(text->Tags[0]);
    ASSERT_NE(fade, nullptr);
    ASSERT_LT(fade->clock, fade->EndTime());
    const TPoint standing = Destination();

    Click(floor);
    EXPECT_EQ(Shown(), L"abc");
    EXPECT_GE(fade->clock, fade->EndTime());
    EXPECT_EQ(TransitionEvents(), 1u);
    Click(floor);
    EXPECT_EQ(Shown(), L"next");
    EXPECT_EQ(TransitionEvents(), 1u);
    EXPECT_EQ(Destination(), standing);
}

// ---------------------------------------------------------------- the saved target across a savegame

class SavedTarget : public Interaction {
protected:
    ScopedTempDir dir;
    void SetUp() override {
        Interaction::SetUp();
        SetSavegameFolder(dir.Engine("Savegames"));
    }
    void TearDown() override {
        SetSavegameFolder(std::wstring());
        Interaction::TearDown();
    }
    void Save(int32_t slot) {
        ASSERT_TRUE(SaveGameState(*game, h.game.Actions(), true, slot, kDefaultSavegamePassword));
    }
    void Load(int32_t slot) {
        ASSERT_TRUE(LoadGameState(*game, h.game.Actions(), SavegameFilePath(true, slot), kDefaultSavegamePassword));
    }
};

TEST_F(SavedTarget, TheSavedObjectIsFoundAgainAfterALoadAndACommandReachesIt) {
    const TQulObjRef boxClick = Action(box, NameId::ObjectActions, L"box click", 7);
    State().SetCurrentObject(EntityOf(box));
    State().SaveCurrentObject();
    Save(1);
    State().SetCurrentObject(kNoEntity);
    State().ClearCurrentCommandObject();
    Save(2);

    // The game goes on with another target, then the first savegame is loaded.
    State().SetCurrentObject(EntityOf(lamp));
    State().SaveCurrentObject();
    ASSERT_EQ(State().GetSavedEntity(), EntityOf(lamp));
    Load(1);
    EXPECT_TRUE(root.GetLink(NameId::GameSavedObject).Equals(box));
    EXPECT_EQ(State().GetSavedEntity(), EntityOf(box));
    State().ExecuteCommandOnSavedObject();
    EXPECT_TRUE(Running(boxClick));

    // A savegame without a saved object leaves none.
    Load(2);
    EXPECT_EQ(State().GetSavedEntity(), kNoEntity);
}

TEST_F(SavedTarget, ChangesOfTheFieldMoveTheSavedEntity) {
    const struct {
        const char* what;
        TQulObjRef object;
        bool expectEntity;
    } cases[] = {
        {"an object of the scene", lamp, true},
        {"the hero", hero, true},
        {"an item shown nowhere", key, false},
        {"nothing", TQulObjRef(), false},
    };
    for (const auto& c : cases) {
        State().SetCurrentObject(EntityOf(box));
        State().SaveCurrentObject();
        if (c.object.IsEmpty())
            root.ClearLink(NameId::GameSavedObject, true);
        else
            root.SetLink(NameId::GameSavedObject, c.object, true);
        const TEntity expected =
            !c.expectEntity ? kNoEntity : (c.object.Equals(hero) ? character->GetEntity() : EntityOf(c.object));
        EXPECT_EQ(State().GetSavedEntity(), expected) << c.what;
    }
    // The action part that clears it leaves no stale target behind.
    const TQulObjRef boxClick = Action(box, NameId::ObjectActions, L"box click", 7);
    State().SetCurrentObject(EntityOf(box));
    State().SaveCurrentObject();
    TQulObjRef clear = Create(eActions, root, NameId::GameActions, L"clear");
    Create(eActionParts, clear, NameId::ActionActionParts, L"part").SetInt(NameId::ActionPartCommand, ClearSavedobject);
    h.game.Actions().StartAction(clear);
    h.game.Actions().RunActions(16, false);
    EXPECT_EQ(State().GetSavedEntity(), kNoEntity);
    State().SetCurrentObject(kNoEntity);
    State().ExecuteCommandOnSavedObject();
    EXPECT_FALSE(Running(boxClick));
}

}  // namespace
