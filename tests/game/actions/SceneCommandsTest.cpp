// Action parts on scenes, characters and items, run by the game control's
// runner in a small game: a room with a floor, a hall, the hero and Sam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../GameHarness.h"
#include "RuntimeStart.h"
#include "Picture.h"
#include "base/FileTestSupport.h"
#include "base/Geometry.h"
#include "base/Log.h"
#include "base/TraceFlags.h"
#include "data/DataTestSupport.h"
#include "data/edit/GameOperations.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/CountedString.h"
#include "game/actions/ActionCommand.h"
#include "game/actions/ActionExecutor.h"
#include "game/actions/CurrentObject.h"
#include "game/control/ProjectGameLoader.h"
#include "game/control/SceneControl.h"
#include "game/scene/Character.h"
#include "game/scene/CharacterSetup.h"
#include "game/scene/Components.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/Scene.h"
#include "game/scene/SceneTestSupport.h"
#include "game/texts/TextRuntime.h"
#include "game/texts/TextLanguages.h"

namespace {

// Each test builds an action from rows of part values, hands it to the game's runner and compares
// the data objects and the runtime character with the expected result. The fixture creates the
// data first and starts the game on it last. MakeAction ends the action with a part that sets a
// shared marker, so reading the marker tells whether the runner got past the parts or is still
// waiting in one. Time moves only when a test asks for it: RunOnce drives actions, Walk drives
// characters and the scene control's Tick carries out scene changes. A waiting part therefore
// needs one of these steps and then another RunOnce before it can go on.
struct TScenePart {
    int32_t command = 0;
    // The tests fill these fields by position, so their order must stay: a row such as
    // {SetCharacterToPosition, sam, {}, 250, 320, 90} means Link, no AltLink, x, y and direction.
    TQulObjRef link;
    TQulObjRef altLink;
    int32_t i = 0;
    int32_t alt = 0;
    int32_t alt2 = 0;
    std::wstring path;
};

class SceneCommands : public RuntimeGameTest {
protected:
    TQulObjRef hall, hero, sam, door, entry, key, apple, marker;
    TGCharacter* character = nullptr;
    // Read while the fixture is constructed, before a test can raise the level, so TearDown can
    // put the old value back.
    int savedLogLevel = LogLevel;

    // The offset leads from the object to the point where a character stands to use it. The door
    // at (500, 260) with offset (-40, 20) gives the walk point (460, 280), which several tests
    // expect.
    TQulObjRef SceneObject(const TQulObjRef& scene, const std::wstring& name, TPoint position, TPoint offset) {
        TQulObjRef object = Create(eObjects, scene, NameId::SceneObjects, name);
        object.SetInt(NameId::ObjectVisibility, 100);
        object.SetPoint(NameId::ObjectPosition, position);
        object.SetPoint(NameId::ObjectOffset, offset);
        return object;
    }
    // Start values and current values are set alike, so the character is in its scene at its
    // position from the beginning. The outfit belongs to the character, which lets ChangeOutfit
    // find the character from the outfit alone.
    TQulObjRef Character(const std::wstring& name, const TQulObjRef& scene, TPoint position) {
        TQulObjRef data = Create(eCharacters, root, NameId::GameCharacterLinks, name);
        data.SetLink(NameId::CharacterStartScene, scene, false);
        data.SetLink(NameId::CharacterScene, scene, false);
        data.SetPoint(NameId::CharacterStartPos, position);
        data.SetPoint(NameId::CharacterPosition, position);
        TQulObjRef outfit = Create(eOutfits, data, NameId::CharacterOutfits, name + L" clothes");
        outfit.SetInt(NameId::OutfitCharacterSpeed, 200);
        data.SetLink(NameId::CharacterCurrentOutfit, outfit, false);
        return data;
    }
    // Items hang below the game and not below a scene. The scene change tests rely on this when
    // they use the key as an object without a scene.
    TQulObjRef Item(const std::wstring& name) {
        TQulObjRef item = Create(eObjects, root, NameId::GameItems, name);
        item.SetBool(NameId::ObjectIsItem, true);
        return item;
    }

    // All scenes, floors, characters and items exist before StartGameIn, so the runtime game
    // begins with complete data.
    void SetUp() override {
        MakeGameWithRoom();
        hall = Create(eScenes, root, NameId::GameSceneLinks, L"Hall");
        room.SetLink(NameId::SceneCurrentWaySystem, Floor(room, L"Room floor"), false);
        hall.SetLink(NameId::SceneCurrentWaySystem, Floor(hall, L"Hall floor"), false);
        door = SceneObject(room, L"Door", {500, 260}, {-40, 20});
        entry = SceneObject(hall, L"Entry", {200, 250}, {20, 30});
        // A direction other than 0 makes the turned result visible: facing away from 90 gives 270.
        entry.SetInt(NameId::ObjectDirection, 90);
        hero = Character(L"Hero", room, {100, 300});
        sam = Character(L"Sam", hall, {300, 300});
        root.SetLink(NameId::GameFirstCharacter, hero, false);
        key = Item(L"Key");
        apple = Item(L"Apple");
        marker = Create(eValues, room, NameId::SceneValues, L"marker");

        // The tests use this pointer without checking it again, so a failed start has to end the
        // test here.
        character = StartGameIn(h.game, room, hero);
        ASSERT_NE(character, nullptr);
        ASSERT_TRUE(root.GetLink(NameId::GameCurrentCharacter).Equals(hero));
    }
    void TearDown() override {
        EndGame(h.game);
        // The text languages are the process's; a test that attaches the
        // game to the texts sets them.
        ResetTextLanguages();
        // Trace flags and log level are global to the process too, and would carry over into the
        // next test.
        TraceFlags = 0;
        SetLogLevel(savedLogLevel);
    }

    TGCharacter* Runtime(const TQulObjRef& data) { return h.game.FindCharacter(data); }

    // An action of the parts, followed by a part that sets the marker to 1:
    // the marker tells whether the action went past the parts.
    TQulObjRef MakeAction(const std::vector<TScenePart>& parts) {
        // The name 'parts' appears in the log text that the preload test searches for.
        TQulObjRef action = Create(eActions, root, NameId::GameActions, L"parts");
        auto add = [&](const TScenePart& p) {
            TQulObjRef part = Create(eActionParts, action, NameId::ActionActionParts, L"part");
            part.SetInt(NameId::ActionPartCommand, p.command);
            part.SetInt(NameId::ActionPartInt, p.i);
            part.SetInt(NameId::ActionPartAltInt, p.alt);
            part.SetInt(NameId::ActionPartAltInt2, p.alt2);
            // An empty link is left unset in the data. Many commands then fall back to the current
            // character or the current scene, which is what rows with {} test.
            if (!p.link.IsEmpty()) part.SetLink(NameId::ActionPartLink, p.link, false);
            if (!p.altLink.IsEmpty()) part.SetLink(NameId::ActionPartAltLink, p.altLink, false);
            if (!p.path.empty()) part.SetPath(NameId::ActionPartPath, p.path);
        };
        for (const TScenePart& p : parts) add(p);
        add({SetValue, marker, {}, 0, 1});
        // The reset must come with each new action, because a 1 left by an earlier one would look
        // as if this one had passed.
        marker.SetInt(NameId::ValueInt, 0);
        return action;
    }
    // The check is an EXPECT because gtest's ASSERT macros can only be used in functions that
    // return void. The action returned is the runtime one, whose flags the waiting tests read.
    TGAction* Start(const std::vector<TScenePart>& parts) {
        TGAction* action = h.game.Actions().StartAction(MakeAction(parts));
        EXPECT_NE(action, nullptr);
        return action;
    }
    // This drives the runner and not one chosen action, so an action still waiting from an earlier
    // Start gets its turn here as well.
    void RunOnce(bool skip = false) { h.game.Actions().RunActions(16, skip); }
    // Runs the parts in one call and answers whether the action went past them.
    bool Run(const std::vector<TScenePart>& parts) {
        Start(parts);
        RunOnce();
        // Only finished actions go; one that still waits stays with the runner and can continue
        // later. The answer comes from the marker's data, so it can be read after the action is
        // deleted.
        h.game.Actions().DeleteFinishedActions();
        return Passed();
    }
    bool Passed() const { return marker.GetInt(NameId::ValueInt) == 1; }
    // Only characters advance here. A part that waits for the end of a walk notices it at the next
    // RunOnce.
    void Walk(int frames) {
        for (int i = 0; i < frames; ++i) h.game.UpdateCharacters(50);
    }
};

// ---------------------------------------------------------------- field writes

TEST_F(SceneCommands, PlainPartsWriteTheirFields) {
    // Fetched before the rows run, since the outfit row later gives Sam another current outfit.
    TQulObjRef samClothes = sam.GetLink(NameId::CharacterCurrentOutfit);
    TQulObjRef samParty = Create(eOutfits, sam, NameId::CharacterOutfits, L"Sam party");
    TQulObjRef font = Create(eFonts, root, NameId::GameFontLinks, L"Big");
    TQulObjRef remarks = Create(eCommentSets, hero, NameId::CharacterCommentSets, L"Remarks");
    TQulObjRef hallStairs = Floor(hall, L"Hall stairs");
    // Four different numbers show which parts of the area survive. The vertical row runs from 5 to
    // 304 inclusive, so y becomes 5 and the height 304 - 5 + 1 = 300, while x = 1 and width = 3
    // remain.
    hall.SetRect(NameId::SceneScrollableArea, TRect(1, 2, 3, 4));
    // Gives the last row a link to clear; without it the check would hold before the part ran.
    sam.SetLink(NameId::CharacterFollowCharacter, hero, false);

    struct Row {
        const char* name;
        TScenePart part;
        // Called straight after the row's own part, while its effect is still in place; later rows
        // may overwrite the same field.
        std::function<void()> check;
    };
    // The rows share one game and their order counts. The empty comment set row expects the set
    // chosen by the row before it, and the row that shows Sam follows the one that hid him. The
    // horizontal area from 10 to 809 is inclusive at both ends, so its width is 800.
    const std::vector<Row> rows = {
        {"scroll to a point",
         {ScrollSceneXy, {}, {}, 30, 40},
         [&] { EXPECT_EQ(root.GetPoint(NameId::GameScrollToPoint), TPoint(30, 40)); }},
        // The view of 640 x 360 centred on the door.
        {"scroll to an object",
         {ScrollScene, door},
         [&] { EXPECT_EQ(root.GetPoint(NameId::GameScrollToPoint), TPoint(500 - 320, 260 - 180)); }},
        {"scroll character Sam, not centred",
         {SetScrollcharacter, sam, {}, 1},
         [&] {
             EXPECT_TRUE(root.GetLink(NameId::GameScrollCharacter).Equals(sam));
             // Int works the other way round from the field: 1 switches centring off and 0
             // switches it on.
             EXPECT_FALSE(root.GetBool(NameId::GameScrollCenterCharacter));
         }},
        {"scroll character: the current one, centred",
         {SetScrollcharacter, {}, {}, 0},
         [&] {
             EXPECT_TRUE(root.GetLink(NameId::GameScrollCharacter).Equals(hero));
             EXPECT_TRUE(root.GetBool(NameId::GameScrollCenterCharacter));
         }},
        {"horizontal area of the current scene",
         {SetHorizontalScrollableArea, {}, {}, 10, 809},
         [&] { EXPECT_EQ(room.GetRect(NameId::SceneScrollableArea), TRect(10, 0, 800, 0)); }},
        {"vertical area of the hall keeps x and width",
         {SetVerticalScrollableArea, hall, {}, 5, 304},
         [&] { EXPECT_EQ(hall.GetRect(NameId::SceneScrollableArea), TRect(1, 5, 3, 300)); }},
        {"brightness", {SetBrightness, {}, {}, 40}, [&] { EXPECT_EQ(room.GetInt(NameId::SceneBrightness), 40); }},
        {"way system of the hall",
         {ChangeWaysystem, hallStairs},
         [&] {
             // The way system's own scene is changed, although the room is the scene on show.
             EXPECT_TRUE(hall.GetLink(NameId::SceneCurrentWaySystem).Equals(hallStairs));
             EXPECT_FALSE(room.GetLink(NameId::SceneCurrentWaySystem).Equals(hallStairs));
         }},
        {"hide with 1", {HideCharacter, sam, {}, 1}, [&] { EXPECT_FALSE(sam.GetBool(NameId::CharacterActive)); }},
        {"any other value shows",
         {HideCharacter, sam, {}, 2},
         [&] { EXPECT_TRUE(sam.GetBool(NameId::CharacterActive)); }},
        {"speed of Sam's outfit",
         {SetCharacterspeed, sam, {}, 333},
         [&] { EXPECT_EQ(samClothes.GetInt(NameId::OutfitCharacterSpeed), 333); }},
        {"walking sound of the current character",
         {ChangeWalkingsound, {}, {}, 0, 0, 0, L"steps.ogg"},
         [&] { EXPECT_EQ(hero.GetPath(NameId::CharacterWalkingSound), L"steps.ogg"); }},
        {"font of Sam (the font is Link)",
         {ChangeFont, font, sam},
         [&] { EXPECT_TRUE(sam.GetLink(NameId::CharacterFont).Equals(font)); }},
        {"outfit goes to its owner",
         {ChangeOutfit, samParty},
         [&] { EXPECT_TRUE(sam.GetLink(NameId::CharacterCurrentOutfit).Equals(samParty)); }},
        {"comment set of the current character",
         {ChangeCommentset, remarks},
         [&] { EXPECT_TRUE(hero.GetLink(NameId::CharacterCurrentCommentSet).Equals(remarks)); }},
        {"an empty comment set changes nothing",
         {ChangeCommentset, {}},
         [&] { EXPECT_TRUE(hero.GetLink(NameId::CharacterCurrentCommentSet).Equals(remarks)); }},
        {"animation index",
         {SetCharacteranimIndex, {}, {}, 3},
         [&] { EXPECT_EQ(hero.GetInt(NameId::CharacterAnimIndex), 3); }},
        {"stop following",
         {StopFollow, sam},
         [&] { EXPECT_TRUE(sam.GetLink(NameId::CharacterFollowCharacter).IsEmpty()); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(Run({row.part}));
        row.check();
    }
}

TEST_F(SceneCommands, ANewLightMapFadesInOnlyInTheShownScene) {
    ScopedTempDir dir;
    // Writes a real picture file, so the light map can be loaded and not merely named. The file is
    // opened by its system path, and the path returned is the engine's form for the data.
    auto write = [&](const char* name, TColor colour) {
        TPicture picture(8, 8);
        picture.FillRect(0, 0, 8, 8, colour);
        const std::string bytes = picture.EncodePng();
        FILE* file = std::fopen(dir.OS(name).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        return dir.Engine(name);
    };
    const std::wstring day = write("day.png", {255, 255, 255});
    const std::wstring dusk = write("dusk.png", {255, 128, 0});
    room.SetPath(NameId::SceneLightMap, day);
    hall.SetPath(NameId::SceneLightMap, day);
    THScene* shown = h.game.GetCurrentScene();
    // Makes sure the scene has loaded its first map, which the fade to the new one starts from.
    ASSERT_NE(shown->GetLightMap(), nullptr);

    EXPECT_TRUE(Run({{SetLightmap, hall, {}, 500, 0, 0, dusk}}));
    EXPECT_EQ(hall.GetPath(NameId::SceneLightMap), dusk);
    // The hall is not shown, so its path is stored but the running scene starts no fade, even
    // though the part gives a duration of 500.
    EXPECT_EQ(shown->GetLightMapFadeDuration(), 0);

    // Without a Link the part goes to the current scene, and Int is the length of the fade.
    EXPECT_TRUE(Run({{SetLightmap, {}, {}, 700, 0, 0, dusk}}));
    EXPECT_EQ(room.GetPath(NameId::SceneLightMap), dusk);
    EXPECT_EQ(shown->GetLightMapFadeDuration(), 700);
    // The old map is kept during the fade, as both pictures are needed for it.
    EXPECT_NE(shown->GetPreviousLightMap(), nullptr);
}

TEST_F(SceneCommands, ANewWaySystemStopsTheWalkOfTheCharactersInItsScene) {
    TQulObjRef stairs = Floor(room, L"Stairs");
    // Writing the destination into the data is enough to start the runtime walk, as the next line
    // confirms.
    hero.SetPoint(NameId::CharacterDestination, TPoint(500, 300));
    ASSERT_TRUE(character->IsMoving());
    EXPECT_TRUE(Run({{ChangeWaysystem, stairs}}));
    EXPECT_TRUE(room.GetLink(NameId::SceneCurrentWaySystem).Equals(stairs));
    EXPECT_FALSE(character->IsMoving());
}

// ---------------------------------------------------------------- scene changes

TEST_F(SceneCommands, ChangeSceneWaitsForTheChangeAndTakesTheCharacterAlong) {
    TGAction* action = Start({{ChangeScene, entry, {}, 0, -1}});
    RunOnce();
    EXPECT_FALSE(Passed());
    // Two flags record the wait: one on the runtime action for the scene change, and one in its
    // data for the part that has begun. Both have to be cleared when the part ends.
    EXPECT_TRUE(action->changingScene);
    EXPECT_TRUE(action->active.GetBool(NameId::ActionActionPartStarted));
    ASSERT_TRUE(h.game.SceneControl().IsChangingInto(hall));

    // The request alone moves nothing; this tick makes the hall the current scene and places the
    // hero there.
    h.game.SceneControl().Tick(16);
    ASSERT_NE(h.game.GetCurrentScene(), nullptr);
    EXPECT_TRUE(h.game.GetCurrentScene()->GetDataObject().Equals(hall));
    EXPECT_TRUE(hero.GetLink(NameId::CharacterScene).Equals(hall));
    // This is the entry's bare position. With the offset it would be (220, 280), the place the
    // skipped change below arrives at.
    EXPECT_EQ(character->GetPosition(), TPoint(200, 250));
    // Direction -1 faces away from the object.
    EXPECT_EQ(hero.GetInt(NameId::CharacterDirection), 270);

    RunOnce();
    EXPECT_TRUE(Passed());
    EXPECT_FALSE(action->changingScene);
    EXPECT_FALSE(action->active.GetBool(NameId::ActionActionPartStarted));
}

TEST_F(SceneCommands, ChangeSceneWaitsForAChangeAlreadyGoingOnAndMarksItselfEvenWithoutOne) {
    // An object without a scene asks for nothing: the part goes on, marked.
    TGAction* action = Start({{ChangeScene, key}});
    RunOnce();
    EXPECT_TRUE(Passed());
    EXPECT_TRUE(action->changingScene);
    h.game.Actions().DeleteFinishedActions();

    // This change is asked for by the test itself. The part below has no scene of its own to
    // request, yet it must still wait until the change is over.
    h.game.SceneControl().RequestSceneChange(hall, false);
    action = Start({{ChangeScene, key}});
    RunOnce();
    EXPECT_FALSE(Passed());
    EXPECT_TRUE(action->changingScene);
    h.game.SceneControl().Tick(16);
    RunOnce();
    EXPECT_TRUE(Passed());
    // After a real wait the mark is cleared, unlike in the first half, where the part went on at
    // once and left it set.
    EXPECT_FALSE(action->changingScene);
}

TEST_F(SceneCommands, ShowSceneAndShowCharacterRequestTheSceneAndWait) {
    TGAction* action = Start({{ShowScene, hall}});
    RunOnce();
    EXPECT_FALSE(Passed());
    EXPECT_TRUE(action->changingScene);
    EXPECT_TRUE(h.game.SceneControl().IsChangingInto(hall));
    h.game.SceneControl().Tick(16);
    RunOnce();
    EXPECT_TRUE(Passed());
    EXPECT_TRUE(h.game.GetCurrentScene()->GetDataObject().Equals(hall));
    // Only the shown scene changed: the hero stays in the room.
    EXPECT_TRUE(hero.GetLink(NameId::CharacterScene).Equals(room));
    h.game.Actions().DeleteFinishedActions();

    // Show the hero's scene again; the scene-change mark is not touched.
    action = Start({{ShowCharacter, hero}});
    RunOnce();
    EXPECT_FALSE(Passed());
    // ShowCharacter waits as ShowScene does, but a maintainer cannot use changingScene to
    // recognise its wait.
    EXPECT_FALSE(action->changingScene);
    EXPECT_TRUE(h.game.SceneControl().IsChangingInto(room));
    h.game.SceneControl().Tick(16);
    RunOnce();
    EXPECT_TRUE(Passed());
    EXPECT_TRUE(h.game.GetCurrentScene()->GetDataObject().Equals(room));
}

TEST_F(SceneCommands, SkippedSceneChangesFillTheSkipStateAndPlaceTheCharacterAtOnce) {
    TSkipState skip;
    TGAction* action = Start({{ChangeScene, entry}});
    // The hook is called directly because RunOnce has no way to pass a skip state. Only the given
    // action runs, and the scene it would change to is noted in the state.
    h.game.Actions().ActionHook(*action, 16, true, &skip);
    EXPECT_TRUE(skip.scene.Equals(hall));
    // Placed at once into the object's scene: its position plus its offset.
    EXPECT_TRUE(hero.GetLink(NameId::CharacterScene).Equals(hall));
    EXPECT_EQ(character->GetPosition(), TPoint(220, 280));

    // A fresh state for each action, so a scene noted by the previous one cannot satisfy the
    // check.
    TSkipState shown;
    action = Start({{ShowCharacter, sam}});
    h.game.Actions().ActionHook(*action, 16, true, &shown);
    EXPECT_TRUE(Passed());
    EXPECT_TRUE(shown.scene.Equals(hall));

    TSkipState changed;
    action = Start({{ChangeCharacter, sam}});
    h.game.Actions().ActionHook(*action, 16, true, &changed);
    EXPECT_TRUE(Passed());
    EXPECT_TRUE(changed.character.Equals(sam));
    EXPECT_TRUE(changed.scene.Equals(hall));
    // A skipped change of character is only recorded in the skip state; the game's own link still
    // names the hero.
    EXPECT_TRUE(root.GetLink(NameId::GameCurrentCharacter).Equals(hero));
}

TEST_F(SceneCommands, ChangeCharacterWaitsForNoTextAndFollowsTheCharacterIntoItsScene) {
    h.game.Texts().AttachGame(game);
    TQulObjRef holder = Create(eActions, root, NameId::GameActions, L"texts");
    TQulObjRef part, text;
    game->CreateObject(part, eActionParts, holder, NameId::ActionActionParts, false);
    game->CreateObject(text, eTexts, part, NameId::ActionPartLink, false);
    TTextList lines(1);
    lines[0].text = TCountedString::FromWide(L"Hello there");
    // The text is stored under the game's standard language, so there is a line to show in the
    // language the game uses by default.
    lines[0].languageId = root.GetLink(NameId::GameStandardLanguage).GetObjectKey().id;
    text.SetTextList(NameId::TextTextLanguages, lines);
    ASSERT_NE(h.game.Texts().ShowCurrentText(text, nullptr, 0, TQulObjRef(), TPoint{5, 5}), nullptr);
    // The first half depends on a text being on screen; otherwise the part would change the
    // character at once.
    ASSERT_FALSE(h.game.Texts().NoCurrentTextOrDialog());

    // The action goes past the part, so it does not wait for the text to end. It simply leaves the
    // current character as it was.
    EXPECT_TRUE(Run({{ChangeCharacter, sam}}));
    EXPECT_TRUE(root.GetLink(NameId::GameCurrentCharacter).Equals(hero));
    EXPECT_FALSE(h.game.SceneControl().IsSceneActive());

    h.game.Texts().Clear();
    EXPECT_TRUE(Run({{ChangeCharacter, sam}}));
    EXPECT_TRUE(root.GetLink(NameId::GameCurrentCharacter).Equals(sam));
    EXPECT_EQ(h.game.GetActiveCharacter(), Runtime(sam));
    // The character changes immediately, but the scene is only requested; it would take a tick to
    // arrive in the hall.
    EXPECT_TRUE(h.game.SceneControl().IsChangingInto(hall));
}

// ---------------------------------------------------------------- moving and placing

TEST_F(SceneCommands, CharacterGotoWithoutWaitGoesOnWhileTheCharacterWalks) {
    EXPECT_TRUE(Run({{CharacterGoto, {}, door, 0}}));
    EXPECT_TRUE(character->IsMoving());
    // The target is the door's position plus its offset: 500 - 40 = 460 and 260 + 20 = 280.
    EXPECT_EQ(hero.GetPoint(NameId::CharacterDestination), TPoint(460, 280));
}

TEST_F(SceneCommands, CharacterGotoWithWaitGoesOnWhenTheCharacterStops) {
    // For the XY form, Int and AltInt hold the target, so the wait flag sits in AltInt2.
    // CharacterGoto, which takes an object, has it in Int.
    TGAction* action = Start({{CharacterGotoXy, {}, {}, 160, 300, 1}});
    RunOnce();
    EXPECT_FALSE(Passed());
    EXPECT_TRUE(action->active.GetBool(NameId::ActionActionPartStarted));
    ASSERT_TRUE(character->IsMoving());
    RunOnce();
    EXPECT_FALSE(Passed());
    // Forty updates of 50 make 2000 in all, enough for the 60 pixels from x = 100 to 160.
    Walk(40);
    ASSERT_FALSE(character->IsMoving());
    EXPECT_EQ(character->GetPosition(), TPoint(160, 300));
    RunOnce();
    EXPECT_TRUE(Passed());
    EXPECT_FALSE(action->active.GetBool(NameId::ActionActionPartStarted));
}

TEST_F(SceneCommands, CharacterGotoAnUnreachableTargetWaitsOneCallOnly) {
    // Above the floor: no walk starts.
    Start({{CharacterGotoXy, {}, {}, 300, 50, 1}});
    RunOnce();
    EXPECT_FALSE(character->IsMoving());
    // The first call waits even though no walk began; the second finds the character standing and
    // goes on, so a bad target cannot hold up the action for good.
    EXPECT_FALSE(Passed());
    RunOnce();
    EXPECT_TRUE(Passed());
    EXPECT_EQ(character->GetPosition(), TPoint(100, 300));
}

TEST_F(SceneCommands, CharacterGotoTheSameTargetAgainWalksAgain) {
    EXPECT_TRUE(Run({{CharacterGotoXy, {}, {}, 160, 300}}));
    Walk(40);
    ASSERT_EQ(character->GetPosition(), TPoint(160, 300));
    // Puts the hero back by hand. The second part names the same target as the first, so the walk
    // must not depend on the target being a new value.
    hero.SetPoint(NameId::CharacterPosition, TPoint(100, 300));
    EXPECT_TRUE(Run({{CharacterGotoXy, {}, {}, 160, 300}}));
    EXPECT_TRUE(character->IsMoving());
}

TEST_F(SceneCommands, SkippedGotoPlacesTheCharacterAtOnce) {
    for (int32_t command : {int32_t(CharacterGoto), int32_t(CharacterGotoP)}) {
        SCOPED_TRACE(command);
        // The previous round left the hero at the door; without this reset the second command
        // would pass without moving him.
        hero.SetPoint(NameId::CharacterPosition, TPoint(100, 300));
        // The part asks to wait, but skipping places the hero at the target and leaves nothing to
        // wait for.
        TGAction* action = Start({{command, {}, door, 1}});
        RunOnce(true);
        EXPECT_TRUE(Passed());
        EXPECT_FALSE(character->IsMoving());
        EXPECT_EQ(character->GetPosition(), TPoint(460, 280));
        EXPECT_FALSE(action->active.GetBool(NameId::ActionActionPartStarted));
        h.game.Actions().DeleteFinishedActions();
    }
}

TEST_F(SceneCommands, WaitOnCharacterWaitsUntilStopCharacterEndsTheWalk) {
    hero.SetPoint(NameId::CharacterDestination, TPoint(600, 300));
    ASSERT_TRUE(character->IsMoving());
    Start({{WaitonCharacter, hero}});
    RunOnce();
    EXPECT_FALSE(Passed());
    // This call runs the stopping action beside the waiting one, and its own marker part sets the
    // shared marker to 1.
    EXPECT_TRUE(Run({{StopCharacter, hero}}));
    EXPECT_FALSE(character->IsMoving());
    // Clears the 1 set by the stopping action, so the next check speaks for the waiting action
    // alone.
    marker.SetInt(NameId::ValueInt, 0);
    RunOnce();
    EXPECT_TRUE(Passed());
}

TEST_F(SceneCommands, PlacingOnAnObjectOrAPositionInThisSceneOrAnother) {
    // In the same scene: the object's position without its offset, and its
    // direction for -1.
    door.SetInt(NameId::ObjectDirection, 180);
    EXPECT_TRUE(Run({{SetCharacterToObject, {}, door, -1}}));
    EXPECT_EQ(character->GetPosition(), TPoint(500, 260));
    EXPECT_EQ(hero.GetInt(NameId::CharacterDirection), 180);

    // Sam from the hall into the room at a position; the item in use goes.
    TCurrentObjectInfo& state = h.game.CurrentObject();
    // An item in use is set up first, so the check below can show that moving Sam between scenes
    // lets it go.
    state.SetUsedItem(key, true);
    EXPECT_TRUE(Run({{SetCharacterToPosition, sam, {}, 250, 320, 90}}));
    EXPECT_TRUE(sam.GetLink(NameId::CharacterScene).Equals(room));
    EXPECT_EQ(Runtime(sam)->GetPosition(), TPoint(250, 320));
    EXPECT_EQ(sam.GetInt(NameId::CharacterDirection), 90);
    EXPECT_TRUE(root.GetLink(NameId::GameUsedItem).IsEmpty());
    // The runtime list of the shown scene must follow the change of the data link, or Sam would be
    // in the room by data but missing from the scene.
    const auto& inRoom = h.game.GetCurrentScene()->GetCharacters();
    EXPECT_NE(std::find(inRoom.begin(), inRoom.end(), Runtime(sam)), inRoom.end());

    // Back to the hall on an object: position plus offset.
    EXPECT_TRUE(Run({{SetCharacterToObject, sam, entry, 0}}));
    EXPECT_TRUE(sam.GetLink(NameId::CharacterScene).Equals(hall));
    EXPECT_EQ(Runtime(sam)->GetPosition(), TPoint(220, 280));
    const auto& left = h.game.GetCurrentScene()->GetCharacters();
    EXPECT_EQ(std::find(left.begin(), left.end(), Runtime(sam)), left.end());
}

TEST_F(SceneCommands, AlignCharacterTurnsAStandingCharacterButNotAWalkingOne) {
    // Starts from a direction that neither of the following parts asks for, so both checks need a
    // real turn.
    hero.SetInt(NameId::CharacterDirection, 270);
    EXPECT_TRUE(Run({{AlignCharacter, {}, door}}));
    // The door's walk point (460, 280) lies to the right, a little up.
    EXPECT_EQ(hero.GetInt(NameId::CharacterDirection), VectorAngle(float(460 - 100), float(280 - 300)));
    // With no object to look at, Int is taken as the direction itself.
    EXPECT_TRUE(Run({{AlignCharacter, {}, {}, 180}}));
    EXPECT_EQ(hero.GetInt(NameId::CharacterDirection), 180);

    hero.SetPoint(NameId::CharacterDestination, TPoint(600, 300));
    ASSERT_EQ(hero.GetInt(NameId::CharacterState), kWalkWalking);
    // Read after the walk has begun, since walking sets its own direction. The part must then pass
    // without altering it or stopping the walk.
    const int32_t walking = hero.GetInt(NameId::CharacterDirection);
    EXPECT_TRUE(Run({{AlignCharacter, {}, {}, 90}}));
    EXPECT_EQ(hero.GetInt(NameId::CharacterDirection), walking);
    EXPECT_TRUE(character->IsMoving());
}

TEST_F(SceneCommands, AlignCharacterWaitsForTheTurnAnimation) {
    // Standing in four directions and a circular turn of eight 100 ms frames.
    TQulObjRef outfit = Create(eOutfits, hero, NameId::CharacterOutfits, L"Turning clothes");
    // The sprite entries stay empty, as the turn only needs the number of frames and their pause.
    auto animation = [&](int32_t field, int32_t direction, size_t frames) {
        TQulObjRef a = Create(eAnimations, outfit, field, L"anim");
        a.SetSpriteList(NameId::AnimationSprites, TSpriteList(frames), kSetSilentIfChanged);
        a.SetInt(NameId::AnimationPause, 100, kSetSilentIfChanged);
        a.SetInt(NameId::AnimationDirection, direction, kSetSilentIfChanged);
        return a;
    };
    for (int32_t d : {0, 90, 180, 270}) animation(NameId::OutfitStandingAnimations, d, 1);
    // Start and end direction are both 0, which makes the animation a full circle that can be left
    // at the wanted direction.
    animation(NameId::OutfitTurnAnimations, 0, 8).SetInt(NameId::AnimationEndDirection, 0, kSetSilentIfChanged);
    hero.SetLink(NameId::CharacterCurrentOutfit, outfit, true);
    character->PlaceInScene(room, TPoint(100, 300), 0);
    hero.SetInt(NameId::CharacterState, kWalkStanding, kSetSilentIfChanged);

    TGAction* action = Start({{AlignCharacter, {}, {}, 270}});
    RunOnce();
    // If no turn had started, the waiting checks below would prove nothing.
    ASSERT_EQ(character->GetWalkState(), kWalkTurning);
    EXPECT_FALSE(Passed());
    EXPECT_TRUE(action->active.GetBool(NameId::ActionActionPartStarted));
    // The limit of 20 rounds gives 2000 ms, while the full circle takes 8 x 100 = 800 ms. A turn
    // that does not end fails the next check and does not hang the test.
    for (int i = 0; i < 20 && character->GetWalkState() == kWalkTurning; ++i) {
        // Animations advance first, then the character reacts to the frame reached, and last the
        // action looks at the character.
        UpdateAnimations(100);
        h.game.UpdateCharacters(100);
        RunOnce();
    }
    EXPECT_EQ(character->GetWalkState(), kWalkStanding);
    EXPECT_EQ(hero.GetInt(NameId::CharacterDirection), 270);
    RunOnce();
    EXPECT_TRUE(Passed());
    EXPECT_FALSE(action->active.GetBool(NameId::ActionActionPartStarted));
}

TEST_F(SceneCommands, FollowCharacterSetsWhoFollowsWhom) {
    TQulObjRef arrived = Create(eActions, root, NameId::GameActions, L"arrived");
    // Link is the follower and AltLink the action for the arrival. Int 0 makes the current
    // character the one followed, and AltInt is the reach distance.
    EXPECT_TRUE(Run({{FollowCharacter, sam, arrived, 0, 40}}));
    EXPECT_TRUE(sam.GetLink(NameId::CharacterFollowCharacter).Equals(hero));
    EXPECT_TRUE(sam.GetLink(NameId::CharacterFollowAction).Equals(arrived));
    EXPECT_EQ(sam.GetInt(NameId::CharacterFollowReachDistance), 40);
    EXPECT_TRUE(hero.GetLink(NameId::CharacterFollowCharacter).IsEmpty());

    // Int 1 with no Link: the current character follows itself.
    EXPECT_TRUE(Run({{FollowCharacter, {}, {}, 1, 25}}));
    EXPECT_TRUE(hero.GetLink(NameId::CharacterFollowCharacter).Equals(hero));
    EXPECT_EQ(hero.GetInt(NameId::CharacterFollowReachDistance), 25);
}

TEST_F(SceneCommands, PreloadUnloadCharacterChangesNothingAndTellsWhenInView) {
    SetLogLevel(3);
    // The message is written only as a trace of actions, so the flag and the level above are both
    // set before the capture begins.
    TraceFlags = kTraceAction;
    const TPoint position = character->GetPosition();
    const bool active = hero.GetBool(NameId::CharacterActive);
    {
        // Each capture lives in its own block, so the search for Sam's message cannot find the
        // hero's.
        testdata::TLogCapture log;
        EXPECT_TRUE(Run({{PreloadUnloadCharacter, hero}}));
        EXPECT_NE(log.Text().find("'Preload/Unload character' action part of action 'parts' (data id: "),
                  std::string::npos)
            << log.Text();
        EXPECT_NE(log.Text().find("because character 'Hero' (id: "), std::string::npos) << log.Text();
    }
    {
        // Sam stands in the hall, not in view: nothing to tell.
        testdata::TLogCapture log;
        EXPECT_TRUE(Run({{PreloadUnloadCharacter, sam}}));
        EXPECT_EQ(log.Text().find("Preload/Unload"), std::string::npos) << log.Text();
    }
    EXPECT_EQ(character->GetPosition(), position);
    EXPECT_EQ(hero.GetBool(NameId::CharacterActive), active);
    EXPECT_TRUE(hero.GetLink(NameId::CharacterScene).Equals(room));
    EXPECT_TRUE(sam.GetLink(NameId::CharacterScene).Equals(hall));
}

// ---------------------------------------------------------------- items

TEST_F(SceneCommands, ItemsAreAddedRemovedAndTakenIntoUse) {
    TObjectList items;
    auto itemsOf = [&](const TQulObjRef& who) {
        // The list is shared between calls and emptied first, so the size returned counts one
        // character's items only.
        items.clear();
        who.GetLinkList(NameId::CharacterItems, 0, items);
        return items.size();
    };
    // Added to the current character, and to Sam.
    EXPECT_TRUE(Run({{AddRemoveItem, key, {}, 0}, {AddRemoveItem, apple, {}, 0}, {AddRemoveItem, apple, sam, 0}}));
    // The apple is then held by two characters at once: items are links in a list, and adding one
    // to Sam does not take it from the hero.
    EXPECT_TRUE(CharacterHasItem(hero, key));
    EXPECT_TRUE(CharacterHasItem(hero, apple));
    EXPECT_TRUE(CharacterHasItem(sam, apple));

    // Taken into use, then removed: the item in use is let go.
    EXPECT_TRUE(Run({{SetPickupItem, key, {}, 1}}));
    EXPECT_TRUE(root.GetLink(NameId::GameUsedItem).Equals(key));
    EXPECT_TRUE(root.GetBool(NameId::GameUsedItemPicked));
    // Int chooses the direction of this command: 0 adds the item and 1 removes it.
    EXPECT_TRUE(Run({{AddRemoveItem, key, {}, 1}}));
    EXPECT_FALSE(CharacterHasItem(hero, key));
    EXPECT_TRUE(root.GetLink(NameId::GameUsedItem).IsEmpty());

    // Sam hands everything to the hero; giving to oneself loses nothing.
    EXPECT_TRUE(Run({{GiveAllItemsToCharacter, sam, hero}}));
    EXPECT_EQ(itemsOf(sam), 0u);
    // The hero had the apple left and receives Sam's apple, so the count stays at 1: the same item
    // is not listed twice.
    EXPECT_EQ(itemsOf(hero), 1u);
    EXPECT_TRUE(Run({{GiveAllItemsToCharacter, hero, hero}}));
    EXPECT_EQ(itemsOf(hero), 1u);

    // All gone, and the item in use with them.
    EXPECT_TRUE(Run({{SetPickupItem, apple, {}, 0}}));
    EXPECT_FALSE(root.GetBool(NameId::GameUsedItemPicked));
    // With no Link the current character is emptied, and the apple just taken into use is let go
    // along with the list.
    EXPECT_TRUE(Run({{RemoveAllItemsFromCharacter}}));
    EXPECT_EQ(itemsOf(hero), 0u);
    EXPECT_TRUE(root.GetLink(NameId::GameUsedItem).IsEmpty());
}

}  // namespace
