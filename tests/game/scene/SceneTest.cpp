// The runtime scene and the scene control: objects in drawing order, enter
// and leave actions around a change with and without a transition, menu
// switching, scroll areas, the hit test and the light map.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "game/RecordingSound.h"
#include <cstdio>
#include <string>
#include <vector>

#include "../GameHarness.h"
#include "Picture.h"
#include "audio/manager/SoundBase.h"
#include "base/FileTestSupport.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/control/CursorControl.h"
#include "render/particles/ParticleSystem.h"
#include "render/pictures/Picture.h"
#include "game/control/SceneControl.h"
#include "game/scene/Character.h"
#include "game/scene/Components.h"
#include "game/actions/RunningActions.h"
#include "game/scene/EntityUpdate.h"
#include "game/scene/ObjectComponents.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/ParticleComponents.h"
#include "game/scene/Scene.h"
#include "game/scene/SceneObject.h"
#include "game/scene/SceneTestSupport.h"

namespace {

// Scenes are entered through the harness's game with the action hook replaced: enter and leave
// actions are not executed, their names are collected in ran, so a test can compare their order. A
// test that wants real actions must clear the hook first.
class Scenes : public ::testing::Test {
protected:
    scenetest::TEntityScope scope;
    TGameHarness h;
    std::vector<std::string> ran;

    void SetUp() override {
        h.game.SetGameResolution(640, 360);
        SceneRuntimeHooks().runAction = [this](const TQulObjRef& action) {
            ran.push_back(ToUTF8(action.GetName().ToWide()));
        };
    }
    // The hooks go first. They capture the fixture and, in the menu test, a local vector that no
    // longer exists at this point, so deleting the scenes must not be able to call them.
    void TearDown() override {
        SceneRuntimeHooks() = TSceneRuntimeHooks();
        h.game.SceneControl().DeleteScenes();
        DeleteAllAnimations();
    }
    TQuillmoranGame& Game() { return *h.game.GetGame(); }
    TQulObjRef Root() { return Game().GetGameObject(); }

    // Each scene gets two actions named after it, enter first and then leave. The order matters to
    // the test that picks the actions by index.
    TQulObjRef AddScene(const char* name, bool menu = false) {
        TQulObjRef scene;
        Game().CreateObject(scene, eScenes, Root(), NameId::GameSceneLinks, false);
        scene.SetName(TCountedString(name));
        scene.SetBool(NameId::SceneIsMenu, menu);
        scene.SetInt(NameId::SceneBrightness, 100);
        AddAction(scene, (std::string(name) + " enter").c_str(), kActionOnSceneEnter);
        AddAction(scene, (std::string(name) + " leave").c_str(), kActionOnSceneLeave);
        return scene;
    }
    void AddAction(TQulObjRef scene, const char* name, int32_t type) {
        TQulObjRef action;
        Game().CreateObject(action, eActions, scene, NameId::SceneActions, false);
        action.SetName(TCountedString(name));
        action.SetInt(NameId::ActionExecutionType, type);
    }
    // centre is the object's own draw order, and box is turned into a four-corner polygon, the
    // area the hit test looks at. Visibility, rotation and scale get neutral values so that the
    // box applies as given.
    TQulObjRef AddObject(TQulObjRef scene, const char* name, int32_t centre, TRect box) {
        TQulObjRef object;
        Game().CreateObject(object, eObjects, scene, NameId::SceneObjects, false);
        object.SetName(TCountedString(name));
        object.SetInt(NameId::ObjectCenter, centre);
        object.SetInt(NameId::ObjectVisibility, 100);
        object.SetFloat(NameId::ObjectRotation, 0.0f);
        object.SetFloat(NameId::ObjectScaleX, 1.0f);
        object.SetFloat(NameId::ObjectScaleY, 1.0f);
        object.SetPointList(NameId::ObjectPolygon, {{box.x, box.y},
                                                    {box.x + box.width, box.y},
                                                    {box.x + box.width, box.y + box.height},
                                                    {box.x, box.y + box.height}});
        return object;
    }
    // Processes the request on the spot instead of waiting for a tick, so the scene is there when
    // this returns but no frame has run.
    void Change(const TQulObjRef& scene, bool fade = false) {
        h.game.SceneControl().RequestSceneChange(scene, fade);
        h.game.SceneControl().ProcessSceneChange();
    }
    float OrderOf(const TQulObjRef& object) {
        const TEntity e = h.game.GetCurrentScene()->FindObjectEntity(object);
        const EParent* parent = GetRegistry().Get<EParent>(e);
        return parent ? parent->order : -99;
    }
};

// Objects are created from the last listed to the first, which is how an earlier one ends up above
// the later ones: d takes its 200, then c with 50 would fall below it and is lifted to the next
// float, and b and a follow in the same way.
TEST_F(Scenes, EnteringBuildsObjectsInDrawOrderEarlierListedAbove) {
    TQulObjRef garden = AddScene("garden");
    TQulObjRef a = AddObject(garden, "a", 10, {0, 0, 10, 10});
    TQulObjRef b = AddObject(garden, "b", 10, {0, 0, 10, 10});
    TQulObjRef c = AddObject(garden, "c", 50, {0, 0, 10, 10});
    TQulObjRef d = AddObject(garden, "d", 200, {0, 0, 10, 10});
    Change(garden);
    ASSERT_NE(h.game.GetCurrentScene(), nullptr);
    EXPECT_TRUE(Root().GetLink(NameId::GameCurrentScene).Equals(garden));
    EXPECT_EQ(h.game.GetCurrentScene()->GetObjects().size(), 4u);
    // d keeps its own higher order; c, b and a each go one float step above
    // the one created before them.
    EXPECT_EQ(OrderOf(d), 200.0f);
    EXPECT_EQ(OrderOf(c), std::nextafter(200.0f, 10000.0f));
    EXPECT_EQ(OrderOf(b), std::nextafter(OrderOf(c), 10000.0f));
    EXPECT_EQ(OrderOf(a), std::nextafter(OrderOf(b), 10000.0f));
    EXPECT_EQ(ran, (std::vector<std::string>{"garden enter"}));

    // An object added at run time compares with the last one's order; one
    // removed is deleted with its entity, its entry staying.
    TQulObjRef e = AddObject(garden, "e", 5, {0, 0, 10, 10});
    // The call makes the scene compare its objects with the changed list. The new object's own 5
    // is below a's order, so it too is lifted one step.
    static_cast<THScene*>(h.game.GetCurrentScene())->HandleDataEvent(NameId::SceneObjects);
    EXPECT_EQ(h.game.GetCurrentScene()->GetObjects().size(), 5u);
    EXPECT_EQ(OrderOf(e), std::nextafter(OrderOf(a), 10000.0f));
    const TEntity removed = h.game.GetCurrentScene()->FindObjectEntity(b);
    garden.UnlinkFrom(NameId::SceneObjects, b.GetObjectKey(), false);
    static_cast<THScene*>(h.game.GetCurrentScene())->HandleDataEvent(NameId::SceneObjects);
    EXPECT_EQ(h.game.GetCurrentScene()->GetObjects().size(), 4u);
    EXPECT_FALSE(GetRegistry().IsAlive(removed));
    // The lookup still answers with the old handle, so whoever uses it has to ask IsAlive as well.
    EXPECT_EQ(h.game.GetCurrentScene()->FindObjectEntity(b), removed);
}

TEST_F(Scenes, ChangesRunLeaveAndEnterInOrderWithAndWithoutATransition) {
    TQulObjRef one = AddScene("one"), two = AddScene("two"), three = AddScene("three");
    Change(one);
    // A request waits for the next tick.
    h.game.SceneControl().RequestSceneChange(two, false);
    // IsSceneActive tells whether a change is still waiting: true from the request until a tick
    // has carried it out.
    EXPECT_TRUE(h.game.SceneControl().IsSceneActive());
    EXPECT_TRUE(Root().GetLink(NameId::GameCurrentScene).Equals(one));
    h.RunFrames(1, 16);
    EXPECT_FALSE(h.game.SceneControl().IsSceneActive());
    EXPECT_EQ(ran, (std::vector<std::string>{"one enter", "one leave", "two enter"}));

    // With a transition the old scene stays until it ends, then is left.
    Root().SetInt(NameId::GameFadeDelay, 100);
    Root().SetInt(NameId::GameFadeEffect, 4);
    ran.clear();
    h.game.SceneControl().RequestSceneChange(three, true);
    // The fade of 100 ms outlasts this 16 ms frame, so the transition can be seen running; the 12
    // frames further down add 192 ms and take it past its end.
    h.RunFrames(1, 16);
    EXPECT_TRUE(h.game.SceneControl().IsTransitionRunning());
    ASSERT_NE(h.game.SceneControl().GetLeavingScene(), nullptr);
    // The new scene is entered as the transition starts and the old one is left when it ends, the
    // reverse of the order without a transition.
    EXPECT_EQ(ran, (std::vector<std::string>{"three enter"}));
    EXPECT_EQ(h.game.SceneControl().GetFadeStep().kind, 4);
    // A request during the transition waits for its end.
    h.game.SceneControl().RequestSceneChange(one, false);
    h.RunFrames(12, 16);
    EXPECT_FALSE(h.game.SceneControl().IsTransitionRunning());
    EXPECT_EQ(h.game.SceneControl().GetLeavingScene(), nullptr);
    // The scene one was requested without a fade, so once the transition is over the plain order
    // applies: three is left, then one is entered.
    EXPECT_EQ(ran, (std::vector<std::string>{"three enter", "two leave", "three leave", "one enter"}));

    // An empty scene changes nothing.
    ran.clear();
    h.game.SceneControl().RequestSceneChange(TQulObjRef(), true);
    EXPECT_FALSE(h.game.SceneControl().IsSceneActive());
    h.RunFrames(2, 16);
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(Root().GetLink(NameId::GameCurrentScene).Equals(one));
}

TEST_F(Scenes, FadeKindsOfBothPhases) {
    // A transition has up to two phases, and -1 says that an effect has no kind for the second
    // one. Effect 3 goes from kind 1 to kind 2, and effect 7 from 12 to 11.
    const struct {
        int32_t effect, first, second;
    } cases[] = {{0, 0, -1}, {1, 1, -1}, {2, 2, 2}, {3, 1, 2}, {4, 4, -1}, {5, 5, -1}, {7, 12, 11}, {9, 9, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(FadeKindFirstPhase(c.effect), c.first) << c.effect;
        EXPECT_EQ(FadeKindSecondPhase(c.effect), c.second) << c.effect;
    }
}

TEST_F(Scenes, ScrollAreaDefaultsAndPendingScrollClamping) {
    // An area of four zeros or of -1, -1, 1, 1 counts as not set and becomes the whole scene. A
    // width of 0 alone is not enough: 100, 0, 0, 300 stays as it is.
    const struct {
        TRect area;
        TRect expected;
    } cases[] = {
        {{0, 0, 0, 0}, {0, 0, 800, 400}},
        {{-1, -1, 1, 1}, {0, 0, 800, 400}},
        {{100, 0, 0, 300}, {100, 0, 0, 300}},
        {{20, 10, 500, 200}, {20, 10, 500, 200}},
    };
    for (const auto& c : cases) {
        RSceneScroll scroll;
        scroll.sceneWidth = 800;
        scroll.sceneHeight = 400;
        scroll.areaX = c.area.x;
        scroll.areaY = c.area.y;
        scroll.areaWidth = c.area.width;
        scroll.areaHeight = c.area.height;
        ApplyScrollAreaDefaults(scroll);
        EXPECT_EQ(TRect(scroll.areaX, scroll.areaY, scroll.areaWidth, scroll.areaHeight), c.expected);
    }

    THScene scene;
    scene.SetDataObject(AddScene("wide"));
    RSceneScroll scroll;
    scroll.viewWidth = 640;
    scroll.viewHeight = 360;
    scroll.areaWidth = 800;
    scroll.areaHeight = 360;
    // The scroll may go as far as the area exceeds the view: 800 - 640 = 160 across and 360 - 360
    // = 0 down, so 500 is cut to 160. Preparing uses the request up, and -1, -1 means that none is
    // pending.
    h.game.SceneControl().SetPendingScroll({500, 0});
    h.game.SceneControl().PrepareScene(scene, scroll);
    EXPECT_EQ(scroll.scrollX, 160.0f);
    EXPECT_EQ(scroll.scrollY, 0.0f);
    EXPECT_EQ(h.game.SceneControl().GetPendingScroll(), TPoint(-1, -1));
}

TEST_F(Scenes, MenuScenesSuspendAndTheGameSceneComesBackWithItsScroll) {
    TQulObjRef game = AddScene("game"), menu = AddScene("menu", true), options = AddScene("options", true);
    std::vector<bool> texts;
    // The hook reports crossings between game and menu scenes: going from one menu to another adds
    // no entry.
    SceneRuntimeHooks().menuTexts = [&](bool toMenu) { texts.push_back(toMenu); };
    Change(game);
    EXPECT_TRUE(h.game.SceneControl().GetLastGameScene().Equals(game));
    // The scroll is written straight into the component so that there is something to remember. It
    // must survive both menus, so the change from menu to options may not overwrite it.
    GetRegistry().Get<RSceneScroll>(h.game.GetCurrentScene()->GetEntity())->scrollX = 40;
    Change(menu);
    Change(options);
    EXPECT_EQ(texts, (std::vector<bool>{true}));
    EXPECT_TRUE(h.game.SceneControl().GetLastGameScene().Equals(game));
    EXPECT_EQ(h.game.SceneControl().GetLastGameSceneScroll(), TPoint(40, 0));
    Change(game);
    EXPECT_EQ(texts, (std::vector<bool>{true, false}));
    // The pending scroll was clamped into the restored scene (no picture:
    // the area is empty, so it lands on the area's start).
    EXPECT_EQ(h.game.SceneControl().GetPendingScroll(), TPoint(-1, -1));
}

TEST_F(Scenes, HitTestPicksTheStrictlyHighestOrderAndActiveObjectsListThem) {
    TQulObjRef room = AddScene("room");
    // Listed first, so its own higher order stands.
    TQulObjRef high = AddObject(room, "high", 20, {50, 50, 100, 100});
    // The boxes overlap from 50 to 100 in both directions, so 60, 60 lies in both, while 10, 10
    // and 99, 20 lie in low alone.
    TQulObjRef low = AddObject(room, "low", 10, {0, 0, 100, 100});
    Change(room);
    UpdateSceneEntities(0, TPoint());
    THScene* scene = h.game.GetCurrentScene();
    const TEntity lowEntity = scene->FindObjectEntity(low), highEntity = scene->FindObjectEntity(high);
    EXPECT_EQ(scene->FindEntityAt({60, 60}), highEntity);
    EXPECT_EQ(scene->FindEntityAt({10, 10}), lowEntity);
    EXPECT_EQ(GetRegistry().Get<EParent>(highEntity)->order, 20.0f);
    EXPECT_EQ(scene->FindEntityAt({99, 20}), lowEntity);
    EXPECT_EQ(scene->FindEntityAt({300, 300}), kNoEntity);
    // Equal orders: the one visited first keeps it.
    GetRegistry().Get<EParent>(highEntity)->order = GetRegistry().Get<EParent>(lowEntity)->order;
    UpdateSceneEntities(0, TPoint());
    const TEntity first = scene->FindEntityAt({60, 60});
    EXPECT_TRUE(first == lowEntity || first == highEntity);
    EXPECT_EQ(scene->FindEntityAt({60, 60}), first);
    // A command that hits only characters finds no object.
    TQulObjRef panel, command;
    Game().CreateObject(panel, eInterfaces, Root(), NameId::GameInterfaces, false);
    Game().CreateObject(command, eButtons, panel, NameId::InterfaceButtons, false);
    command.SetInt(NameId::ButtonUse, 1);
    Root().SetLink(NameId::GameActiveCommand, command, false);
    // Objects do lie under this point, so the empty result comes from the command; use 7 is
    // checked to do the same.
    EXPECT_EQ(scene->FindEntityAt({60, 60}), kNoEntity);
    command.SetInt(NameId::ButtonUse, 7);
    EXPECT_EQ(scene->FindEntityAt({10, 10}), kNoEntity);
    Root().SetLink(NameId::GameActiveCommand, TQulObjRef(), false);

    EXPECT_EQ(scene->GetActiveObjects().size(), 2u);
    h.game.SetMousePosition({10, 10});
    EXPECT_EQ(h.game.GetEntityUnderMouse(), lowEntity);
}

TEST_F(Scenes, BrightnessIsClampedIntoTheDataAndGreyWithoutALightMap) {
    TQulObjRef room = AddScene("room");
    Change(room);
    THScene* scene = h.game.GetCurrentScene();
    room.SetInt(NameId::SceneBrightness, 150);
    EXPECT_EQ(room.GetInt(NameId::SceneBrightness), 100);
    EXPECT_FLOAT_EQ(scene->GetBrightness(), 1.0f);
    room.SetInt(NameId::SceneBrightness, 50);
    // Half of 255 is 127.5 and is cut to 127, hence 0x7F in each channel.
    EXPECT_EQ(scene->GetLightColourAt(TQulObjRef(), {10, 10}), 0x7F7F7Fu);
}

// Adds a hand-driven clock and a folder for pictures. The clock and the callback are global and
// the clock captures the fixture, so TearDown removes them before the base class deletes the
// scenes.
class LightMaps : public Scenes {
protected:
    ScopedTempDir dir;
    uint32_t now = 1000;

    void SetUp() override {
        Scenes::SetUp();
        SetLightMapClock([this] { return now; });
    }
    void TearDown() override {
        SetLightMapClock(nullptr);
        SetLightMapCallbackName("");
        SetLightMapCallback(nullptr);
        Scenes::TearDown();
    }
    // Draws a picture of two halves and stores it as a PNG. The right half takes the remaining
    // columns, so an odd width is fully covered: 5 gives 2 and 3. The file is written under its
    // system path, and the engine's form of the path is returned for use in the data.
    std::wstring WritePicture(const char* name, int w, int h, TColor left, TColor right) {
        TPicture p(w, h);
        p.FillRect(0, 0, w / 2, h, left);
        p.FillRect(w / 2, 0, w - w / 2, h, right);
        const std::string bytes = p.EncodePng();
        const std::string path = dir.OS(name);
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return dir.Engine(name);
    }
};

TEST_F(LightMaps, SamplesScaledAndClampedAndCrossFades) {
    TQulObjRef room = AddScene("room");
    // The light map is 100 wide for a 640 wide game (no background): left
    // half red, right half blue.
    Root().SetPoint(NameId::GameWindowResolution, {640, 360});
    room.SetPath(NameId::SceneLightMap, WritePicture("red.png", 100, 50, {255, 0, 0}, {0, 0, 255}));
    Change(room);
    THScene* scene = h.game.GetCurrentScene();
    ASSERT_NE(scene->GetLightMap(), nullptr);
    // x is scaled by 100 / 640: 10 falls in column 1 of the red half and 600 in column 93 of the
    // blue half. Points outside are clamped to the nearest edge.
    EXPECT_EQ(scene->GetLightColourAt(TQulObjRef(), {10, 10}), 0xFF0000u);
    EXPECT_EQ(scene->GetLightColourAt(TQulObjRef(), {600, 10}), 0x0000FFu);
    EXPECT_EQ(scene->GetLightColourAt(TQulObjRef(), {-50, 400}), 0xFF0000u);  // column 0, last row

    // A fade of 1000 ms to a green map: halfway after 500 ms of frames, a
    // 200 ms frame counting 50 ms only.
    scene->SetLightMapFade(1000);
    // The fade time has to be set before the map changes, since the change is what keeps the old
    // map and starts the fade.
    room.SetPath(NameId::SceneLightMap, WritePicture("green.png", 100, 50, {0, 255, 0}, {0, 255, 0}));
    ASSERT_NE(scene->GetPreviousLightMap(), nullptr);
    scene->AdvanceLightMapFade();  // starts the clock
    for (int i = 0; i < 10; ++i) {
        now += 50;
        scene->AdvanceLightMapFade();
    }
    EXPECT_EQ(scene->GetLightMapFadeElapsed(), 500);
    EXPECT_EQ(scene->GetLightColourAt(TQulObjRef(), {10, 10}), 0x7F7F00u);
    now += 200;
    scene->AdvanceLightMapFade();
    EXPECT_EQ(scene->GetLightMapFadeElapsed(), 550);

    // The callback rewrites the colour: (1, 0, 0) is blue in the low byte.
    SetLightMapCallbackName("tint");
    SetLightMapCallback([](const std::string& name, const TQulObjRef&, const float*, float out[3]) {
        out[0] = 1;
        out[1] = 0;
        out[2] = 0;
        return name == "tint";
    });
    EXPECT_EQ(scene->GetLightColourAt(TQulObjRef(), {10, 10}), 0x0000FFu);
}

TEST_F(LightMaps, AMapThatFailsToLoadGivesGreyAndCancelsTheFade) {
    TQulObjRef room = AddScene("room");
    room.SetPath(NameId::SceneLightMap, WritePicture("red.png", 100, 50, {255, 0, 0}, {255, 0, 0}));
    Change(room);
    THScene* scene = h.game.GetCurrentScene();
    scene->SetLightMapFade(1000);
    // Capture and level are in place before the path is set, because setting it loads the map at
    // once and logs the failure.
    LogCapture log;
    SetLogLevel(2);
    const std::string broken = dir.OS("broken.png");
    // The file exists but its content is no picture, so the failure comes from decoding and not
    // from a missing file.
    FILE* f = std::fopen(broken.c_str(), "wb");
    std::fputs("not a picture", f);
    std::fclose(f);
    room.SetPath(NameId::SceneLightMap, dir.Engine("broken.png"));
    // The red map is not kept either: without a new map there is nothing to fade to, so both maps
    // and the duration are dropped together.
    EXPECT_EQ(scene->GetLightMap(), nullptr);
    EXPECT_EQ(scene->GetPreviousLightMap(), nullptr);
    EXPECT_EQ(scene->GetLightMapFadeDuration(), 0);
    EXPECT_EQ(scene->GetLightColourAt(TQulObjRef(), {10, 10}), 0xFFFFFFu);
    EXPECT_NE(log.Text().find("broken.png"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(Scenes, EnterAndLeaveActionsRunThroughTheActionRunnerAtOnce) {
    // Takes out the fixture's recorder, so that the actions go to the real action runner and have
    // an effect.
    SceneRuntimeHooks().runAction = nullptr;
    TQulObjRef hall = AddScene("hall"), yard = AddScene("yard");
    TQulObjRef visits;
    Game().CreateObject(visits, eValues, hall, NameId::SceneValues, true);
    visits.SetInt(NameId::ValueInt, 0);
    // Each scene's enter action adds 1 and its leave action 10 (part 70).
    for (const TQulObjRef& scene : {hall, yard}) {
        TObjectList actions;
        scene.GetLinkList(NameId::SceneActions, 1, actions);
        for (const TQulObjRef& action : actions) {
            TQulObjRef part;
            Game().CreateObject(part, eActionParts, action, NameId::ActionActionParts, true);
            part.SetInt(NameId::ActionPartCommand, 70);
            part.SetInt(NameId::ActionPartInt, 1);
            // Different amounts show which actions ran: 1 after entering the hall, then 1 + 10 + 1
            // = 12 after the change to the yard. A leave action of the yard would push it to 22.
            part.SetInt(NameId::ActionPartAltInt,
                        action.GetInt(NameId::ActionExecutionType) == kActionOnSceneEnter ? 1 : 10);
            part.SetLink(NameId::ActionPartLink, visits, false);
        }
    }
    Change(hall);
    TObjectList hallActions;
    hall.GetLinkList(NameId::SceneActions, 1, hallActions);
    // A finished action can still be found here, which tells it apart from the leave action that
    // has not run: that one gives null. Index 0 is enter and 1 is leave, as AddScene adds them.
    TGAction* entered = h.game.Actions().FindRunningAction(hallActions[0]);
    ASSERT_NE(entered, nullptr);
    EXPECT_TRUE(entered->finished);
    EXPECT_EQ(h.game.Actions().FindRunningAction(hallActions[1]), nullptr);
    EXPECT_EQ(visits.GetInt(NameId::ValueInt), 1);
    // Leaving runs the hall's leave action, then the yard's enter action,
    // both before the change returns.
    Change(yard);
    EXPECT_EQ(visits.GetInt(NameId::ValueInt), 12);
}

TEST_F(Scenes, AFailingBehaviourEndsOnlyItsOwnCall) {
    std::vector<scenetest::TFakeBehaviour*> made;
    // The factory is global and refers to a local vector, so it is removed at the end of the test.
    SetComponentBehaviourFactory([&](const TQulObjRef&, const TQulObjRef& record, TEntity) {
        auto behaviour = std::make_unique<scenetest::TFakeBehaviour>();
        if (record.GetString(NameId::ComponentData) == L"{'fails': true}") behaviour->failing = {"Update"};
        made.push_back(behaviour.get());
        return std::unique_ptr<TScriptBehaviour>(std::move(behaviour));
    });
    TQulObjRef room = AddScene("room");
    for (const wchar_t* data : {L"{'fails': true}", L"{}"}) {
        TQulObjRef record;
        Game().CreateObject(record, eComponents, room, NameId::SceneComponents, false);
        record.SetInt(NameId::ComponentType, 8);
        record.SetString(NameId::ComponentData, data);
    }
    Change(room);
    ASSERT_EQ(made.size(), 2u);
    h.RunFrames(1, 16);
    // The fake records a call even when it fails. Equal counts mean that the first behaviour is
    // not dropped after its failure and does not keep the second from being called.
    EXPECT_EQ(made[0]->calls.size(), made[1]->calls.size());
    EXPECT_FALSE(made[1]->calls.empty());
    SetComponentBehaviourFactory(nullptr);
}

}  // namespace

namespace {

TEST_F(Scenes, SetActiveCharacterShowsItsSceneAndPolledHandlersHearEachTick) {
    TQulObjRef kitchen = AddScene("kitchen"), cellar = AddScene("cellar");
    TQulObjRef anna, ben;
    // Pointers in the tuples let CreateObject fill the two local references. The scene link is set
    // before SetActiveCharacter, which takes the scene from it when none is passed.
    for (auto [who, where, name] : {std::tuple{&anna, kitchen, "Anna"}, std::tuple{&ben, cellar, "Ben"}}) {
        Game().CreateObject(*who, eCharacters, Root(), NameId::GameCharacterLinks, true);
        who->SetName(TCountedString(name));
        who->SetLink(NameId::CharacterScene, where, false);
    }
    h.game.InitCharacters();
    h.game.SetActiveCharacter(anna, false, TQulObjRef());
    h.RunFrames(1, 16);
    EXPECT_TRUE(Root().GetLink(NameId::GameCurrentScene).Equals(kitchen));
    EXPECT_EQ(h.game.GetCurrentScene()->GetCharacters().size(), 1u);

    h.game.SetActiveCharacter(ben, false, TQulObjRef());
    // The character link changes at once; the scene follows with the next tick.
    EXPECT_TRUE(Root().GetLink(NameId::GameCurrentCharacter).Equals(ben));
    h.RunFrames(1, 16);
    EXPECT_TRUE(Root().GetLink(NameId::GameCurrentScene).Equals(cellar));
    ASSERT_EQ(h.game.GetCurrentScene()->GetCharacters().size(), 1u);
    EXPECT_TRUE(h.game.GetCurrentScene()->GetCharacters()[0]->GetDataObject().Equals(ben));
    // The current scene again: refreshed, not changed.
    ran.clear();
    // Without a character the passed scene counts; as it is already shown, no change is requested
    // and no action runs.
    h.game.SetActiveCharacter(TQulObjRef(), false, cellar);
    EXPECT_FALSE(h.game.SceneControl().IsSceneActive());
    EXPECT_TRUE(ran.empty());

    struct THandler : TEventHandlerInterface {
        std::vector<int32_t> fields;
        void OnDataChanged(int32_t fieldId, TQuillmoranObject* previous) override {
            EXPECT_EQ(previous, nullptr);
            fields.push_back(fieldId);
        }
    } polled;
    h.game.AddPolledConditionHandler(&polled);
    // Adding the same handler twice registers it once, so the two frames below give two calls and
    // not four.
    h.game.AddPolledConditionHandler(&polled);
    EXPECT_EQ(h.game.PolledConditionHandlerCount(), 1u);
    h.RunFrames(2, 16);
    EXPECT_EQ(polled.fields, (std::vector<int32_t>{NameId::ConditionValue, NameId::ConditionValue}));
    // The game holds a plain pointer to this local, so it must be removed before the test ends.
    h.game.RemovePolledConditionHandler(&polled);
    h.RunFrames(1, 16);
    EXPECT_EQ(polled.fields.size(), 2u);
}

}  // namespace

namespace {

TEST_F(Scenes, ChangeSceneToObjectPlacesTheCharacterThereFacingAway) {
    TQulObjRef porch = AddScene("porch");
    TQulObjRef gate = AddObject(porch, "gate", 0, {0, 0, 10, 10});
    gate.SetPoint(NameId::ObjectPosition, {120, 300});
    gate.SetInt(NameId::ObjectDirection, 90);
    TQulObjRef cat;
    Game().CreateObject(cat, eCharacters, Root(), NameId::GameCharacterLinks, true);
    h.game.InitCharacters();
    // The current character is the one who is moved, so the link has to stand before the change.
    Root().SetLink(NameId::GameCurrentCharacter, cat, false);
    // No scene is passed, so it comes from the object: gate belongs to porch. The character takes
    // the object's position and the opposite of its direction: 90 + 180 = 270.
    h.game.SceneControl().ChangeSceneToObject(TQulObjRef(), gate, false, -1);
    EXPECT_TRUE(h.game.SceneControl().IsChangingInto(porch));
    h.RunFrames(1, 16);
    EXPECT_TRUE(Root().GetLink(NameId::GameCurrentScene).Equals(porch));
    EXPECT_TRUE(cat.GetLink(NameId::CharacterScene).Equals(porch));
    EXPECT_EQ(cat.GetPoint(NameId::CharacterPosition), TPoint(120, 300));
    EXPECT_EQ(cat.GetInt(NameId::CharacterDirection), 270);
    // An object without a scene changes nothing.
    TQulObjRef loose;
    // Created without a parent, the object is in no scene, so there is no target to change to.
    Game().CreateObject(loose, eObjects, TQulObjRef(), -1, true);
    h.game.SceneControl().ChangeSceneToObject(TQulObjRef(), loose, false, -1);
    EXPECT_FALSE(h.game.SceneControl().IsSceneActive());
}

}  // namespace

// Entering a scene starts its music (kind 0, looping, a 3000 ms fade) with
// its levels and hands its buses to the sound manager; while it is shown,
// changes of the music, its levels and the buses reach the manager at once.
TEST_F(Scenes, EnteringPlaysTheMusicAndLoadsTheBusesAndChangesFollow) {
    TRecordingSoundManager sound;
    // The recorder must be in place before the first change, which already plays music and loads
    // buses.
    h.game.Services().sound = &sound;
    TQulObjRef one = AddScene("one"), two = AddScene("two");
    one.SetPath(NameId::SceneBackgroundMusic, L"music\\one.ogg");
    one.SetInt(NameId::SceneMusicVolume, -6);
    one.SetInt(NameId::SceneMusicBalance, 20);
    TQulObjRef bus;
    Game().CreateObject(bus, eAudioBusses, one, NameId::SceneAudioBusses, false);
    bus.SetName(TCountedString("rain"));
    two.SetPath(NameId::SceneBackgroundMusic, L"music\\two.ogg");

    Change(one);
    ASSERT_EQ(sound.plays.size(), 1u);
    EXPECT_EQ(sound.plays[0].file, L"music\\one.ogg");
    EXPECT_EQ(sound.plays[0].kind, kSoundKindMusic);
    EXPECT_TRUE(sound.plays[0].loop);
    EXPECT_EQ(sound.plays[0].volume, -6);
    EXPECT_EQ(sound.plays[0].balance, 20);
    EXPECT_EQ(sound.plays[0].fadeMs, 3000);
    ASSERT_EQ(sound.busLoads.size(), 1u);
    EXPECT_EQ(sound.busLoads[0], std::vector<std::string>{"rain"});

    // The levels of the playing music follow the scene by the music's name.
    one.SetInt(NameId::SceneMusicVolume, -12);
    // The volume changed alone, yet both levels are sent, the balance still 20. This is the first
    // entry, so starting the music did not count as an adjustment.
    ASSERT_EQ(sound.adjusted.size(), 1u);
    EXPECT_EQ(sound.adjusted[0], std::make_tuple(std::wstring(L"music\\one.ogg"), -12, 20));
    // The buses are handed over again when their list changes.
    one.UnlinkFrom(NameId::SceneAudioBusses, bus.GetObjectKey(), true);
    ASSERT_EQ(sound.busLoads.size(), 2u);
    EXPECT_TRUE(sound.busLoads[1].empty());

    // A scene without buses clears them; with a transition the music and the
    // buses change when the new scene is entered, not when the fade ends.
    Root().SetInt(NameId::GameFadeDelay, 100);
    Root().SetInt(NameId::GameFadeEffect, 4);
    h.game.SceneControl().RequestSceneChange(two, true);
    // One 16 ms frame is well within the 100 ms fade, so what is recorded now was sent while the
    // transition was still running.
    h.RunFrames(1, 16);
    ASSERT_TRUE(h.game.SceneControl().IsTransitionRunning());
    ASSERT_EQ(sound.plays.size(), 2u);
    EXPECT_EQ(sound.plays[1].file, L"music\\two.ogg");
    ASSERT_EQ(sound.busLoads.size(), 3u);
    EXPECT_TRUE(sound.busLoads[2].empty());
    // A new music for the shown scene cross-fades at once.
    two.SetPath(NameId::SceneBackgroundMusic, L"music\\three.ogg");
    ASSERT_EQ(sound.plays.size(), 3u);
    EXPECT_EQ(sound.plays[2].file, L"music\\three.ogg");
    EXPECT_EQ(sound.plays[2].fadeMs, 3000);

    // The scenes are deleted while the recorder is still in place, and the pointer to this local
    // is cleared afterwards, before TearDown runs.
    h.game.SceneControl().DeleteScenes();
    h.game.Services().sound = nullptr;
}

// The cursor's animation plays with the animations' tick instead of holding
// its first frame.
TEST_F(Scenes, TheCursorsAnimationAdvancesWithTheAnimationsTick) {
    TQulObjRef cursor, animation;
    Game().CreateObject(cursor, eCursors, Root(), NameId::GameCursors, false);
    Game().CreateObject(animation, eAnimations, cursor, NameId::CursorInactiveAnimation, false);
    animation.SetSpriteList(NameId::AnimationSprites,
                            TSpriteList{TSprite(L"pictures\\nib1.png"), TSprite(L"pictures\\nib2.png")});
    animation.SetInt(NameId::AnimationPause, 100);
    Root().SetLink(NameId::GameCursor, cursor, false);
    TCursorControl& control = h.game.CursorControl();
    auto shown = [&control] {
        TPictureIO* picture = control.CurrentPicture();
        return picture ? picture->GetPath().PathToWide() : std::wstring();
    };
    EXPECT_EQ(shown(), L"pictures\\nib1.png");
    // The pause is 100 per sprite: the first update moves from nib1 to nib2, the second wraps
    // around to nib1.
    UpdateAnimations(100);
    EXPECT_EQ(shown(), L"pictures\\nib2.png");
    UpdateAnimations(100);
    EXPECT_EQ(shown(), L"pictures\\nib1.png");
}

namespace {

// Systems whose maximum is the settings text read as a number, and a count
// of those alive.
int gLiveSystems = 0;
// The systems are owned and deleted through the base type, so the count falls only if the base
// destructor is virtual.
struct TCountedSystem : TParticleSystem {
    TCountedSystem() { ++gLiveSystems; }
    ~TCountedSystem() { --gLiveSystems; }
};
std::unique_ptr<TParticleSystem> CountedSystem(const std::string& settings) {
    auto system = std::make_unique<TCountedSystem>();
    system->maximum = std::atoi(settings.c_str());
    return system;
}

}  // namespace

TEST_F(Scenes, TheSceneParticleSystemLivesFromEnteringToLeaving) {
    // Set before the first change, because the maker is called when a scene is entered, and
    // removed at the end as it is global.
    SetParticleSystemMaker(CountedSystem);
    TQulObjRef garden = AddScene("garden");
    TQulObjRef hall = AddScene("hall");
    TQulObjRef rain;
    Game().CreateObject(rain, eParticleContainers, Root(), NameId::GameParticleContainerLinks, false);
    rain.SetString(NameId::ParticleContainerSettings, L"42", kSetSilentIfChanged);
    garden.SetLink(NameId::SceneParticleSystem, rain, false);
    TQulObjRef none;
    Game().CreateObject(none, eParticleContainers, Root(), NameId::GameParticleContainerLinks, false);
    hall.SetLink(NameId::SceneParticleSystem, none, false);  // no settings: no system

    Change(garden);
    TGScene* scene = h.game.GetCurrentScene();
    ASSERT_NE(scene, nullptr);
    // The system gets an entity of its own, a child of the scene's. The handle is kept in e so
    // that it can still be checked after the scene has been left.
    const TEntity e = scene->GetParticleEntity();
    ASSERT_TRUE(GetRegistry().IsAlive(e));
    const EParent* parent = GetRegistry().Get<EParent>(e);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->parent, scene->GetEntity());
    // Objects listed earlier are lifted in tiny steps towards 10000, so this order keeps the
    // particles above them.
    EXPECT_EQ(parent->order, 10000.0f);
    const RParticles* particles = GetRegistry().Get<RParticles>(e);
    ASSERT_TRUE(particles && particles->system);
    EXPECT_EQ(particles->system->maximum, 42);
    EXPECT_TRUE(GetRegistry().Has<ERenderable>(e));
    EXPECT_EQ(gLiveSystems, 1);

    // The tick advances it: its clock moves on to the tick counter.
    particles->system->lastUpdateTick = -100000;
    // The clock was set far below the tick counter, so that even a single update is visible
    // whatever the counter reads.
    UpdateEntityParticles();
    EXPECT_GT(particles->system->lastUpdateTick, -100000);

    Change(hall);
    EXPECT_FALSE(GetRegistry().IsAlive(e));
    // Checked while the game is still alive: the system goes with its scene and not with the
    // teardown.
    EXPECT_EQ(gLiveSystems, 0);
    EXPECT_EQ(h.game.GetCurrentScene()->GetParticleEntity(), kNoEntity);
    SetParticleSystemMaker(nullptr);
}
