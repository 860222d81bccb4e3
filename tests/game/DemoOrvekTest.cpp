// The demo played with its Orvek code, as the program plays it: the
// butterfly that the start action's Orvek part lets out and its behaviour
// moves each frame, and the engine natives that need a running game, called
// from classes a test adds to the game's Orvek source.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DemoPlayTest.h"
#include "OrvekGameSupport.h"
#include "base/Utf8.h"
#include "game/scene/Character.h"
#include "game/scene/ObjectMovies.h"
#include "game/scene/RunningAnimations.h"
#include "orvek/runtime/OrvekGameHost.h"
#include "orvek/runtime/PreludeUnits.h"

namespace {

constexpr int kButterflyX = 585, kButterflyY = 165;

class DemoOrvek : public DemoPlayTest {
public:
    std::unique_ptr<ScopedEnv> offscreen;
    // Orvek source and event functions (the static methods of a class text,
    // stored as the editor stores them) the test adds to the game before it
    // is compiled.
    std::string extraSource;
    std::string extraEvents;
    // Whether the butterfly is out as the project has it.
    int32_t butterflyAtLoad = -1;

    void SetUp() override {
        DemoPlayTest::SetUp();
        offscreen = std::make_unique<ScopedEnv>("SDL_VIDEODRIVER", "offscreen");
        auto before = GameStartHooks().setUpGame;
        GameStartHooks().setUpGame = [this, before](TQuillmoranGame& game) {
            if (before && !before(game)) return false;
            AddTestCode(game);
            return true;
        };
        orvekrt::InstallPreludeUnits();
        orvekrt::InstallOrvekScripting();
    }
    void TearDown() override {
        DemoPlayTest::TearDown();
        orvekrt::SetPreludeUnitTexts(nullptr, 0);
    }

    void AddTestCode(TQuillmoranGame& game) {
        TQulObjRef root = game.GetGameObject();
        TQulObjRef out;
        game.FindObjectByName(L"Butterfly out", eConditions, out);
        butterflyAtLoad = out.GetBool(NameId::ConditionValue);
        if (!extraSource.empty()) {
            TQulObjRef script;
            game.CreateObject(script, eScripts, root, NameId::GameScriptLinks, true);
            script.SetInt(NameId::ScriptType, 2);
            script.SetString(NameId::ScriptScript, UTF8StringToWide(extraSource));
        }
        if (!extraEvents.empty()) {
            // Stored once the runtime knows its types, as the editor stores.
            TQulObjRef container;
            game.CreateObject(container, eBlockContainers, root, NameId::GameBlockContainers, true);
            const std::string stored = orvekgametest::StoredFunctions(extraEvents);
            container.SetString(NameId::BlockContainerCode, UTF8StringToWide(stored));
        }
    }

    static TQulObjRef Object(const wchar_t* name) { return Find(name, eObjects); }
    static uint32_t EntityOf(const TQulObjRef& object) { return GetGameControl()->FindEntity(object); }
};

// The bounding box of the butterfly's orange in the sky right of the house
// (x 530..640, y 130..210 of the last frame); width -1 when none shows.
TRect OrangeBox() {
    const int x0 = 530, y0 = 130, w = 110, h = 80;
    const std::vector<uint8_t> rgba = FramePixels(x0, y0, w, h);
    int left = w, right = -1, top = h, bottom = -1;
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            // Rows come from the bottom.
            const uint8_t* p = &rgba[(size_t(h - 1 - row) * w + x) * 4];
            if (!(p[0] > 200 && p[1] > 100 && p[1] < 175 && p[2] < 80)) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, row), bottom = std::max(bottom, row);
        }
    if (right < 0) return TRect(0, 0, -1, -1);
    return TRect(x0 + left, y0 + top, right - left + 1, bottom - top + 1);
}

// The start action's Orvek part shows the butterfly; from then on its
// behaviour moves it each frame along its figure of eight, and the frames
// show it where its offset says.
TEST_F(DemoOrvek, TheButterflyIsLetOutAndFluttersEachFrame) {
    int32_t shown = -1;
    std::vector<TPoint> offsets;
    std::vector<TRect> boxes;
    EXPECT_EQ(Run({"-w"}, 0,
                  [&](uint32_t n) {
                      KeepLoadedLibraries();
                      const TQulObjRef butterfly = Object(L"Butterfly");
                      if (n >= 4) {
                          shown = Find(L"Butterfly out", eConditions).GetBool(NameId::ConditionValue);
                          offsets.push_back(butterfly.GetPoint(NameId::ObjectOffset));
                          boxes.push_back(OrangeBox());
                      }
                      return n < 24;
                  }),
              kExitOk);
    const std::string log = Log();
    EXPECT_EQ(log.find("fail"), std::string::npos) << log;
    // The project keeps it hidden; the part that shows it ran with the start
    // action's first parts.
    EXPECT_EQ(butterflyAtLoad, 0);
    EXPECT_EQ(shown, 1) << log;
    ASSERT_EQ(offsets.size(), boxes.size());
    ASSERT_FALSE(offsets.empty());
    int moved = 0;
    for (size_t i = 0; i < offsets.size(); ++i) {
        SCOPED_TRACE(i);
        // Within the figure of eight: 30 pixels either side, 7 up and down.
        EXPECT_LE(std::abs(offsets[i].x), 30);
        EXPECT_LE(std::abs(offsets[i].y), 7);
        // The 20 x 14 picture where the animation stands, moved by the offset.
        ASSERT_GT(boxes[i].width, 0) << "no butterfly in the frame";
        EXPECT_NEAR(boxes[i].x, kButterflyX + offsets[i].x, 1);
        EXPECT_NEAR(boxes[i].y, kButterflyY + offsets[i].y, 1);
        EXPECT_NEAR(boxes[i].width, 20, 2);
        if (i > 0 && !(offsets[i] == offsets[i - 1])) ++moved;
    }
    // It moves on in most frames (a frame may keep it on the same pixel at
    // the turns of its path).
    EXPECT_GE(moved, int(offsets.size()) / 2);
}

// What the tests add to the game's Orvek source: probes that the frames
// call, and a behaviour of each owner kind that counts its calls.
const char kProbeSource[] = R"(
class Spin : ObjectBehaviour {
    static int woke;
    static int ticks;
    static int gone;
    Spin(Object o) : ObjectBehaviour(o, 0) { }
    override void Awake() { woke = woke + 1; }
    override void Update(float delta) { ticks = ticks + 1; }
    override void OnDestroy() { gone = gone + 1; }
}
class Watcher : GameBehaviour {
    static int woke;
    static int ticks;
    static int drawn;
    Watcher(Game g) : GameBehaviour(g) { }
    override void Awake() { woke = woke + 1; }
    override void Update(float delta) { ticks = ticks + 1; if (ticks == 2) { int[] none = []; none[1] = 1; } }
    override void Render() { drawn = drawn + 1; }
}
class Stayer : GameBehaviour {
    static int ticks;
    Stayer(Game g) : GameBehaviour(g) { }
    override void Update(float delta) { ticks = ticks + 1; }
}
class Seer : SceneBehaviour {
    static int begun;
    static int ticks;
    Seer(Scene s) : SceneBehaviour(s) { }
    override void BeginScene() { begun = begun + 1; }
    override void Update(float delta) { ticks = ticks + 1; }
}
class Face : InterfaceBehaviour {
    static int woke;
    static int ticks;
    static int gone;
    Face(Interface i) : InterfaceBehaviour(i) { }
    override void Awake() { woke = woke + 1; }
    override void Update(float delta) { ticks = ticks + 1; }
    override void OnDestroy() { gone = gone + 1; }
}
class Probe {
    static int poked;
    static Spin spin;
    static Watcher watcher;
    static Seer seer;
    static Seer elsewhere;
    static Face face;
    static int Attach(int unused, int unused2) {
        Object smoke = Objects.Index("Smoke");
        spin = new Spin(smoke);
        smoke.AttachBehaviour(spin);
        smoke.AttachBehaviour(spin);
        watcher = new Watcher(game);
        game.AttachBehaviour(watcher);
        game.AttachBehaviour(new Stayer(game));
        seer = new Seer(Scenes.Index("Garden"));
        Scenes.Index("Garden").AttachBehaviour(seer);
        elsewhere = new Seer(Scenes.Index("Hall"));
        Scenes.Index("Hall").AttachBehaviour(elsewhere);
        face = new Face(Interfaces.Index("Inventory"));
        Interfaces.Index("Inventory").AttachBehaviour(face);
        return 1;
    }
    static int Detach(int unused, int unused2) {
        Objects.Index("Smoke").RemoveBehaviour(spin);
        game.RemoveBehaviour(watcher);
        Scenes.Index("Garden").RemoveBehaviour(seer);
        Interfaces.Index("Inventory").RemoveBehaviour(face);
        return 1;
    }
    static int SpinTicks(int a, int b) { return Spin.ticks; }
    static int SpinCounts(int a, int b) { return Spin.woke * 100 + Spin.gone; }
    static int WatcherTicks(int a, int b) { return Watcher.ticks; }
    static int WatcherCounts(int a, int b) { return Watcher.woke * 100 + Watcher.drawn; }
    static int SeerTicks(int a, int b) { return Seer.ticks; }
    static int StayerTicks(int a, int b) { return Stayer.ticks; }
    static int SeerBegun(int a, int b) { return Seer.begun; }
    static int FaceTicks(int a, int b) { return Face.ticks; }
    static int FaceCounts(int a, int b) { return Face.woke * 100 + Face.gone; }
    static int found;
    static int Behaviours(int id, int all) {
        found = 0;
        if (all == 1) {
            ObjectBehaviour.GetBehaviours((ObjectBehaviour b) { found = found + 1; });
        } else {
            ObjectBehaviour.GetBehaviours(id, (ObjectBehaviour b) { if (b is Flutter f) { found = found + 10; } });
        }
        return found;
    }
    static int Poked(int a, int b) { return poked; }
}
)";

// An event function of the butterfly's class, stored as the editor stores
// it: it becomes a method of Flutter with the static raiser RaisePoke, and
// the one named like a member it has already is dropped.
const char kEventFunctions[] = R"(
class Events {
    static void Poke(Flutter self, int times) { Probe.poked = Probe.poked + times; }
    static void Update(Flutter self, float delta) { Probe.poked = 1000; }
}
)";

// Behaviours attached from a script join the game, the current scene (not
// another), a scene object and an interface: all but the scene's wake up
// first, each is called every tick, a failing call ends only itself, and
// removing them ends their calls (the entity-owned ones with OnDestroy); a
// game behaviour left attached goes with the game.
// GetBehaviours finds the object behaviours of the scene, and a raiser
// calls its event on each behaviour of its class.
TEST_F(DemoOrvek, ScriptsAttachBehavioursAndFindThem) {
    extraSource = kProbeSource;
    extraEvents = kEventFunctions;
    using orvekgametest::CallStatic;
    std::map<std::string, int32_t> at;
    EXPECT_EQ(Run({"-w"}, 0,
                  [&](uint32_t n) {
                      KeepLoadedLibraries();
                      if (n == 2) {
                          at["flutters"] = CallStatic("Probe", "Behaviours", 0, 1);
                          const uint32_t butterfly = EntityOf(Object(L"Butterfly"));
                          at["butterfly"] = CallStatic("Probe", "Behaviours", butterfly, 0);
                          at["stale"] = CallStatic("Probe", "Behaviours", 0x7FFFFFF0, 0);
                          at["raised"] = CallStatic("Flutter", "RaisePoke", 3);
                          at["poked"] = CallStatic("Probe", "Poked");
                          EXPECT_EQ(CallStatic("Probe", "Attach"), 1);
                          at["awake"] = CallStatic("Probe", "SpinCounts");
                          at["watcher awake"] = CallStatic("Probe", "WatcherCounts");
                          at["face awake"] = CallStatic("Probe", "FaceCounts");
                          at["with spin"] = CallStatic("Probe", "Behaviours", 0, 1);
                      }
                      if (n == 7) {
                          for (const char* counter : {"SpinTicks", "WatcherTicks", "SeerTicks", "FaceTicks"})
                              at[std::string(counter) + " at 7"] = CallStatic("Probe", counter);
                          EXPECT_EQ(CallStatic("Probe", "Detach"), 1);
                      }
                      if (n == 11) {
                          for (const char* counter : {"SpinTicks", "WatcherTicks", "SeerTicks", "FaceTicks"})
                              at[std::string(counter) + " at 11"] = CallStatic("Probe", counter);
                          at["spin counts"] = CallStatic("Probe", "SpinCounts");
                          at["face counts"] = CallStatic("Probe", "FaceCounts");
                          at["watcher counts"] = CallStatic("Probe", "WatcherCounts");
                          at["begun"] = CallStatic("Probe", "SeerBegun");
                          at["stayer"] = CallStatic("Probe", "StayerTicks");
                      }
                      return n < 11;
                  }),
              kExitOk);
    const std::string log = Log();
    // The butterfly's one behaviour, found through the registry and by its
    // entity; a stale entity finds nothing.
    EXPECT_EQ(at["flutters"], 1) << log;
    EXPECT_EQ(at["butterfly"], 10);
    EXPECT_EQ(at["stale"], 0);
    EXPECT_EQ(at["poked"], 3);
    EXPECT_EQ(log.find("RaiseUpdate"), std::string::npos);
    // Attached twice, woken twice; the object now has two more.
    EXPECT_EQ(at["awake"], 200);
    EXPECT_EQ(at["with spin"], 3);
    EXPECT_EQ(at["watcher awake"], 100);
    EXPECT_EQ(at["face awake"], 100);
    // Five ticks in between (frames 3 to 7), twice for the doubly attached.
    EXPECT_EQ(at["SpinTicks at 7"], 10);
    EXPECT_EQ(at["WatcherTicks at 7"], 5);
    EXPECT_NE(log.find("rangecheck fail"), std::string::npos) << log;
    // The current scene's behaviour ran; the one given to the hall did not.
    EXPECT_EQ(at["SeerTicks at 7"], 5);
    EXPECT_EQ(at["FaceTicks at 7"], 5);
    for (const char* counter : {"SpinTicks", "WatcherTicks", "SeerTicks", "FaceTicks"})
        EXPECT_EQ(at[std::string(counter) + " at 11"], at[std::string(counter) + " at 7"]) << counter;
    // Removed: both entries of the object's, each after its OnDestroy.
    EXPECT_EQ(at["spin counts"], 202);
    EXPECT_EQ(at["face counts"], 101);
    // The game's behaviour drew with each frame it was attached in.
    EXPECT_GE(at["watcher counts"] % 100, 4);
    EXPECT_EQ(at["watcher counts"] / 100, 1);
    // Scenes take behaviours without waking them.
    EXPECT_EQ(at["begun"], 0);
    // One left attached runs on until the game ends, and goes with it.
    EXPECT_EQ(at["stayer"], 9);
}

const char kListenerSource[] = R"(
class Listener : GameBehaviour {
    static string heard;
    static KeyEvent kept;
    string tag;
    Listener(Game g, string t) : GameBehaviour(g) { tag = t; }
    override void KeyboardEvent(KeyEvent e) {
        if (e.Type == EventType.KeyDown) {
            heard += tag + "key${e.KeyCode}:" + e.Char + " ";
            kept = e;
        }
    }
    override void ControllerEvent(ControllerEvent e) {
        if (e.Type == EventType.ControllerDown) { heard += tag + "pad${e.Button} "; }
    }
    override void MouseEvent(MouseEvent e) {
        if (e.Type == EventType.MouseDown) { heard += tag + "down${e.Button} "; }
    }
    override void SceneChanged() { heard += tag + "scene:" + game.CurrentScene.Name + " "; }
}
// Only Update of its own: the events pass it by.
class Deaf : GameBehaviour {
    Deaf(Game g) : GameBehaviour(g) { }
    override void Update(float delta) { }
}
class Ears {
    static int Attach(int a, int b) {
        game.AttachBehaviour(new Listener(game, "a"));
        game.AttachBehaviour(new Deaf(game));
        game.AttachBehaviour(new Listener(game, "b"));
        return 1;
    }
    static int PressM(int a, int b) { Qul.CreateEvent(CreateEventType.KeyboardDown, new point(0, 0), 0, 109); return 1; }
    static int Pad(int a, int b) { Qul.CreateEvent(CreateEventType.ControllerKeyDown, new point(0, 0), 0, 2); return 1; }
    // The tables' lists are sequences too.
    static int Lists(int a, int b) {
        ObjectList objects = Scenes.Index("Garden").Objects;
        Object[] smoke = objects.Where((Object o) => o.Name == "Smoke").ToArray();
        int count = new int(objects.Select((Object o) => 1).Sum());
        if (smoke.Len != 1 || smoke[0].Name != "Smoke") { return -1; }
        return count * 10 + objects.OrderBy<string>((Object o) => o.Name).Len - objects.Len();
    }
    // The event outlives its call, its text too.
    static int Kept(int a, int b) {
        KeyEvent copy = Listener.kept;
        Listener.kept = copy;
        if (copy.Char != "m" || Listener.kept.Char != "m") { return 0; }
        return copy.KeyCode;
    }
    static int Length(int a, int b) { return Listener.heard.Len; }
    static int At(int i, int b) { return Listener.heard[i]; }
}
)";

// The game's behaviours hear the keys and controller buttons that reach the
// game (here created by a script), the mouse, and every change of the
// current scene (here the menu that the key's action opens), each in the
// order they were attached.
TEST_F(DemoOrvek, GameBehavioursHearKeysControllersTheMouseAndSceneChanges) {
    extraSource = kListenerSource;
    using orvekgametest::CallStatic;
    auto heard = [] {
        std::string text;
        const int32_t length = CallStatic("Ears", "Length");
        for (int32_t i = 0; i < length; ++i) text += char(CallStatic("Ears", "At", uint64_t(i)));
        return text;
    };
    std::string afterKey, afterClick;
    uint32_t keyAt = 0;
    int32_t lists = -2, gardenObjects = -1, kept = -1;
    EXPECT_EQ(Run({"-w"}, 0,
                  [&](uint32_t n) {
                      KeepLoadedLibraries();
                      if (n == 3) {
                          EXPECT_EQ(CallStatic("Ears", "Attach"), 1);
                          EXPECT_EQ(CallStatic("Ears", "PressM"), 1);
                          EXPECT_EQ(CallStatic("Ears", "Pad"), 1);
                          lists = CallStatic("Ears", "Lists");
                          gardenObjects = Find(L"Garden", eScenes).GetListCount(NameId::SceneObjects);
                          keyAt = n;
                          return true;
                      }
                      if (keyAt == 0) return true;
                      if (afterKey.empty() && heard().find("scene:") != std::string::npos) {
                          afterKey = heard();
                          DemoPlayTest::ClickDown(320, 200);
                          return true;
                      }
                      if (!afterKey.empty() && heard().find("down") != std::string::npos) {
                          afterClick = heard();
                          kept = CallStatic("Ears", "Kept");
                          return false;
                      }
                      return n < keyAt + 600;
                  }),
              kExitOk);
    const std::string log = Log();
    EXPECT_EQ(afterKey, "akey109:m bkey109:m apad2 bpad2 ascene:Menu bscene:Menu ") << log;
    EXPECT_EQ(afterClick, afterKey + "adown1 bdown1 ") << log;
    // Ten per object of the garden, the sorted array as long as the list.
    EXPECT_EQ(kept, 109);
    EXPECT_GT(gardenObjects, 1);
    EXPECT_EQ(lists, 10 * gardenObjects) << log;
}

const char kDataProbeSource[] = R"(
class Draw {
    static int plain;
    static int self;
    static Func<void> counted;
    static Func<void> once;
    static void Count() { plain = plain + 1; }
    static void Once() {
        self = self + 1;
        if (self == 2) { Graphics.RemoveDrawFunc(); }
    }
}
class Probe {
    static int Tween(int a, int b) {
        Object smoke = Objects.Index("Smoke");
        float time = 0.2;
        float angle = 90;
        smoke.To(QulField.ObjectOffset, new point(40, -10), time, Ease.LinearIn);
        smoke.To(QulField.ObjectRotation, angle, time, Ease.LinearIn);
        smoke.To(QulField.ObjectValueInt, 50, time, Ease.LinearIn);
        return 1;
    }
    static int Retween(int a, int b) {
        float time = 0.1;
        Objects.Index("Smoke").To(QulField.ObjectValueInt, -20, time, Ease.LinearIn);
        return 1;
    }
    static int Make(int a, int b) { return Objects.Index("Smoke").Create(QulField.ObjectAnimations, "Extra").Id; }
    static int Unmake(int a, int b) {
        Animations.Index("Extra").Remove();
        if (Animations.Index("Extra") == null) { return 1; }
        return 0;
    }
    static int RemoveSaved(int a, int b) { Objects.Index("Smoke").Remove(); return 1; }
    static int MakeBad(int a, int b) { Objects.Index("Smoke").Create(QulField.ObjectVisibility, "Bad"); return 1; }
    static int Copy(int a, int b) { return Objects.Index("Cloud").Duplicate("Cloud copy").Id; }
    static int Cursor(int a, int b) { point p = System.CursorPos; return p.x * 1000 + p.y; }
    static int Warp(int a, int b) { System.CursorPos = new point(200, 120); return 1; }
    static int AddDraws(int a, int b) {
        Draw.counted = () => Draw.Count();
        Graphics.AddDrawFunc(Draw.counted, 0);
        Graphics.AddDrawFunc(Draw.counted, 0);
        Graphics.AddDrawFunc(Draw.counted, 5);
        Draw.once = () => Draw.Once();
        Graphics.AddDrawFunc(Draw.once, -1);
        Graphics.AddDrawFunc(Draw.once, 1);
        return 1;
    }
    static int Drawn(int a, int b) { return Draw.plain * 1000 + Draw.self; }
    static int StopDraws(int a, int b) { Graphics.RemoveDrawFunc(Draw.counted); return 1; }
    static int BodyOf(b2Body body, int b) {
        Object o = body.Object;
        if (o == null) { return 0; }
        if (o.Name == "Smoke") { return 1; }
        return 2;
    }
}
)";

// The natives that change the running game's objects, tweens, cursor and
// draw lists.
TEST_F(DemoOrvek, ScriptsTweenMakeAndRemoveObjectsAndDrawEachFrame) {
    extraSource = kDataProbeSource;
    using orvekgametest::CallStatic;
    std::map<std::string, int32_t> at;
    uint32_t tweenedAt = 0, drawsAt = 0;
    std::chrono::steady_clock::time_point tweened;
    TPoint warped(-1, -1), offset(-1, -1);
    float rotation = -1;
    int32_t value = -1;
    bool smokeStays = false;
    EXPECT_EQ(Run({"-w"}, 0,
                  [&](uint32_t n) {
                      KeepLoadedLibraries();
                      if (n == 2) {
                          at["tween"] = CallStatic("Probe", "Tween");
                          tweened = std::chrono::steady_clock::now();
                          tweenedAt = n;
                          at["made"] = CallStatic("Probe", "Make");
                          at["copy"] = CallStatic("Probe", "Copy");
                          CallStatic("Probe", "RemoveSaved");
                          at["bad"] = CallStatic("Probe", "MakeBad");
                          // Bodies name their entity: the smoke's is an
                          // object, Quill's a character.
                          b2World world(b2Vec2(0, 0));
                          b2BodyDef def;
                          def.userData.pointer = EntityOf(Object(L"Smoke"));
                          at["smoke body"] = CallStatic("Probe", "BodyOf", uint64_t(uintptr_t(world.CreateBody(&def))));
                          def.userData.pointer = EntityOf(Find(L"Quill", eCharacters));
                          at["quill body"] = CallStatic("Probe", "BodyOf", uint64_t(uintptr_t(world.CreateBody(&def))));
                          SDL_Event move{};
                          move.type = SDL_MOUSEMOTION;
                          move.motion.x = 100;
                          move.motion.y = 50;
                          SDL_PushEvent(&move);
                      }
                      if (n == 3) {
                          at["retween"] = CallStatic("Probe", "Retween");
                          at["cursor"] = CallStatic("Probe", "Cursor");
                          CallStatic("Probe", "Warp");
                          at["draws"] = CallStatic("Probe", "AddDraws");
                          drawsAt = n;
                      }
                      if (n == 4) warped = GetGameControl()->GetMousePosition();
                      if (n == drawsAt + 5) {
                          at["drawn"] = CallStatic("Probe", "Drawn");
                          CallStatic("Probe", "StopDraws");
                      }
                      if (n == drawsAt + 8) at["drawn later"] = CallStatic("Probe", "Drawn");
                      if (n == 3) {
                          const TQulObjRef extra = Find(L"Extra", eAnimations);
                          at["extra temporary"] = extra.HasObject() && extra->IsTemporary();
                          at["extra parent"] = extra.GetParent().Equals(Object(L"Smoke"));
                          at["extra field"] = extra.GetParentField() == NameId::ObjectAnimations;
                          at["no bad"] = Find(L"Bad", eAnimations).IsEmpty();
                          at["unmake"] = CallStatic("Probe", "Unmake");
                          TObjectList animations;
                          Object(L"Smoke").GetLinkList(NameId::ObjectAnimations, 0, animations);
                          at["smoke animations"] = int32_t(animations.size());
                          const TQulObjRef copy = Find(L"Cloud copy", eObjects);
                          at["copy temporary"] = copy.HasObject() && copy->IsTemporary();
                          at["copy parent"] = copy.GetParent().Equals(Find(L"Garden", eScenes));
                          TObjectList copied;
                          copy.GetLinkList(NameId::ObjectAnimations, 0, copied);
                          at["copied animations"] = int32_t(copied.size());
                          at["copied animation is new"] = copied.size() == 1 && copied[0]->IsTemporary() &&
                                                          !copied[0].Equals(Find(L"Drifting", eAnimations)) &&
                                                          std::string(copied[0].GetName().CStr()) == "Drifting";
                      }
                      const TQulObjRef smoke = Object(L"Smoke");
                      smokeStays = smoke.HasObject();
                      offset = smoke.GetPoint(NameId::ObjectOffset);
                      rotation = smoke.GetFloat(NameId::ObjectRotation);
                      value = smoke.GetInt(NameId::ObjectValueInt);
                      const double since =
                          std::chrono::duration<double>(std::chrono::steady_clock::now() - tweened).count();
                      return tweenedAt == 0 || n < drawsAt + 8 || since < 0.6;
                  }),
              kExitOk);
    const std::string log = Log();
    EXPECT_EQ(at["tween"], 1) << log;
    // Each field went to its target; the second tween of the value replaced
    // the first.
    EXPECT_EQ(offset, TPoint(40, -10));
    EXPECT_FLOAT_EQ(rotation, 90.0f);
    EXPECT_EQ(value, -20);
    // A new child in the field's table, temporary, that goes again; the
    // saved smoke stays; a field without a table makes nothing.
    EXPECT_GE(at["made"], 0);
    EXPECT_EQ(at["extra temporary"], 1);
    EXPECT_EQ(at["extra parent"], 1);
    EXPECT_EQ(at["extra field"], 1);
    EXPECT_EQ(at["unmake"], 1);
    EXPECT_EQ(at["smoke animations"], 1);
    EXPECT_TRUE(smokeStays);
    EXPECT_NE(log.find("can't remove an object which is not temporary"), std::string::npos) << log;
    EXPECT_NE(log.find("don't know which table the field"), std::string::npos) << log;
    EXPECT_EQ(at["bad"], 0);
    EXPECT_EQ(at["no bad"], 1);
    // The copy stands beside the cloud with a copy of its animation.
    EXPECT_GE(at["copy"], 0);
    EXPECT_EQ(at["copy temporary"], 1);
    EXPECT_EQ(at["copy parent"], 1);
    EXPECT_EQ(at["copied animations"], 1);
    EXPECT_EQ(at["copied animation is new"], 1);
    EXPECT_EQ(at["smoke body"], 1);
    EXPECT_EQ(at["quill body"], 0);
    // The cursor where the mouse went; set, it moves the mouse there.
    EXPECT_EQ(at["cursor"], 100050);
    EXPECT_EQ(warped, TPoint(200, 120));
    // Added twice at 0 and once at 5: one entry, run once a frame (five
    // frames); the self-removing one ran twice (both its places in the
    // first frame) and no more; removed, the other stops too.
    EXPECT_EQ(at["drawn"], 5002);
    EXPECT_EQ(at["drawn later"], 5002);
}

const char kMovieProbeSource[] = R"(
class Films {
    static Movie film;
    static int Open(int a, int b) {
        film = Movie.Open("movies/intro.mkv");
        if (film == null) { return -1; }
        return 1;
    }
    static int Length(int a, int b) { return new int(film.Duration * 1000); }
    static int Draw(int a, int b) { if (film.Draw(0.0, 0.0, 320.0, 180.0)) { return 1; } return 0; }
    static int Paused(int a, int b) { film.Pause(); film.Resume(); film.Time = 1.0; return 1; }
    static int Finish(int a, int b) { film.Finish(); if (film.Draw()) { return 1; } return 0; }
    static int OnSmoke(int a, int b) {
        Object smoke = Objects.Index("Smoke");
        if (smoke.Movie != null) { return -1; }
        smoke.StartMovie(new path("movies/intro.mkv"), false, 0.5, new point(10, 20), true);
        Movie shown = smoke.Movie;
        if (shown == null) { return 0; }
        if (shown.Loop) { return 2; }
        return 1;
    }
}
)";

// A script opens a movie of its own and draws it, and starts one on a scene
// object, which then has it.
TEST_F(DemoOrvek, ScriptsOpenMoviesAndPlayThemOnObjects) {
    extraSource = kMovieProbeSource;
    using orvekgametest::CallStatic;
    std::map<std::string, int32_t> at;
    bool smokeHasMovie = false;
    std::chrono::steady_clock::time_point opened;
    EXPECT_EQ(Run({"-w"}, 0,
                  [&](uint32_t n) {
                      KeepLoadedLibraries();
                      if (n == 2) {
                          at["opened"] = CallStatic("Films", "Open");
                          opened = std::chrono::steady_clock::now();
                          at["on smoke"] = CallStatic("Films", "OnSmoke");
                          smokeHasMovie = ObjectMovieOf(Object(L"Smoke")) != nullptr;
                      }
                      if (n > 2 && at["drawn"] == 0) at["drawn"] = CallStatic("Films", "Draw");
                      const double since =
                          std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
                      // The length is known once the first pictures are decoded.
                      if (at["drawn"] == 1 && at["duration"] == 0) at["duration"] = CallStatic("Films", "Length");
                      if (n > 2 && ((at["drawn"] == 1 && at["duration"] > 0) || since > 5)) {
                          at["paused"] = CallStatic("Films", "Paused");
                          at["after finish"] = CallStatic("Films", "Finish");
                          return false;
                      }
                      return true;
                  }),
              kExitOk);
    const std::string log = Log();
    // The intro is two seconds long (known once it plays).
    EXPECT_EQ(at["opened"], 1) << log;
    EXPECT_NEAR(at["duration"], 2000, 100) << log;
    EXPECT_EQ(at["drawn"], 1) << log;
    EXPECT_EQ(at["paused"], 1);
    EXPECT_EQ(at["after finish"], 0);
    EXPECT_EQ(at["on smoke"], 2) << log;
    EXPECT_TRUE(smokeHasMovie);
}

const char kRuntimeProbeSource[] = R"(
class Runs {
    static int Start(int a, int b) {
        Action look = Actions.Index("LookAtTree");
        if (look.IsRunning) { return -1; }
        look.Start();
        if (!look.IsRunning || look.GetActiveAction() == null) { return 0; }
        return 1;
    }
    static int Stop(int a, int b) { Actions.Index("LookAtTree").Stop(); return 1; }
    static int Stopped(int a, int b) {
        Action look = Actions.Index("LookAtTree");
        if (look.IsRunning || look.GetActiveAction() != null) { return 0; }
        return 1;
    }
    static int Size(int a, int b) {
        point p = Characters.Index("Quill").CurrentAnimation.GetSize();
        return p.x * 1000 + p.y;
    }
    static int Inner(int a, int b) {
        rect r = Characters.Index("Quill").CurrentAnimation.GetInnerSize();
        if (r.w > 0 && r.w <= 40 && r.h > 0 && r.h <= 90) { return 1; }
        return 0;
    }
    static int Picture(int a, int b) {
        sprite s = Characters.Index("Quill").CurrentAnimation.GetCurrentSprite();
        if (s.GetPath() == "pictures\\quill.png") { return 1; }
        return 0;
    }
    static int Text(int a, int b) {
        point p = Characters.Index("Quill").TextPosition;
        return p.x * 1000 + p.y;
    }
    static int Entity(int a, int b) { return Objects.Index("Smoke").GetEntity(); }
    static int StopSmoke(int a, int b) { Animations.Index("Rising").Stop(); return 1; }
    static int StartSmoke(int a, int b) { Animations.Index("Rising").Start(true); return 1; }
}
)";

// Actions and animations started and stopped from a script, a running
// animation's sizes and picture, where a character's texts stand, an
// object's entity.
TEST_F(DemoOrvek, ScriptsDriveActionsAndAnimations) {
    extraSource = kRuntimeProbeSource;
    using orvekgametest::CallStatic;
    std::map<std::string, int32_t> at;
    int32_t entity = -2, textAt = -2;
    bool stoppedSmoke = true, startedSmoke = false;
    EXPECT_EQ(Run({"-w"}, 0,
                  [&](uint32_t n) {
                      KeepLoadedLibraries();
                      if (n == 3) {
                          at["start"] = CallStatic("Runs", "Start");
                          at["stop"] = CallStatic("Runs", "Stop");
                          at["size"] = CallStatic("Runs", "Size");
                          at["inner"] = CallStatic("Runs", "Inner");
                          at["picture"] = CallStatic("Runs", "Picture");
                          at["text"] = CallStatic("Runs", "Text");
                          const TRect frame =
                              GetGameControl()->FindCharacterOrActive(Find(L"Quill", eCharacters))->GetAnimationRect();
                          textAt = (frame.x + frame.width / 2) * 1000 + frame.y;
                          at["entity"] = CallStatic("Runs", "Entity");
                          entity = int32_t(EntityOf(Object(L"Smoke")));
                          CallStatic("Runs", "StopSmoke");
                          stoppedSmoke = FindRunningAnimation(Find(L"Rising", eAnimations)) != nullptr;
                          CallStatic("Runs", "StartSmoke");
                          startedSmoke = FindRunningAnimation(Find(L"Rising", eAnimations)) != nullptr;
                      }
                      // Stopped, it leaves with the next tick's finished actions.
                      if (n == 4) at["stopped"] = CallStatic("Runs", "Stopped");
                      return n < 4;
                  }),
              kExitOk);
    const std::string log = Log();
    EXPECT_EQ(at["start"], 1) << log;
    EXPECT_EQ(at["stop"], 1);
    EXPECT_EQ(at["stopped"], 1);
    // Quill's standing picture is 40 x 90.
    EXPECT_EQ(at["size"], 40090);
    EXPECT_EQ(at["inner"], 1);
    EXPECT_EQ(at["picture"], 1);
    EXPECT_EQ(at["text"], textAt);
    EXPECT_EQ(at["entity"], entity);
    EXPECT_FALSE(stoppedSmoke);
    EXPECT_TRUE(startedSmoke);
}

const char kFontProbeSource[] = R"(
class Seen : TextTextHook {
    void TextText(ActiveText text) { }
}
class Letters {
    static Func<void> write;
    static void Write() { Fonts.Index("Story").Draw("WWWW", new point(20, 100), 1.0); }
    static int Measure(int a, int b) {
        point d = Fonts.Index("Story").Dimension("WWWW");
        return d.x * 1000 + d.y;
    }
    static int Line(int a, int b) { return Fonts.Index("Story").LineHeight; }
    static int Current(int a, int b) { if (Font.Current == null) { return 0; } return 1; }
    static int Start(int a, int b) {
        write = () => Letters.Write();
        Graphics.AddDrawFunc(write, 1);
        Game.TextTextHook += new Seen();
        return 1;
    }
}
)";

// The near-white pixels (the demo font's colour) of the sky left of the
// tree, x 20..80, y 95..130.
int BrightPixels() {
    const std::vector<uint8_t> rgba = FramePixels(20, 95, 60, 35);
    int count = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        if (rgba[i] > 225 && rgba[i + 1] > 225 && rgba[i + 2] > 215) ++count;
    return count;
}

// A script measures text in a font of the game and draws with it; the draw
// function and a text hook stay registered when the game ends and go with
// the game's code.
TEST_F(DemoOrvek, ScriptsMeasureAndDrawTextInTheGamesFonts) {
    extraSource = kFontProbeSource;
    using orvekgametest::CallStatic;
    std::map<std::string, int32_t> at;
    int before = -1, after = -1;
    EXPECT_EQ(Run({"-w"}, 0,
                  [&](uint32_t n) {
                      KeepLoadedLibraries();
                      if (n == 3) {
                          before = BrightPixels();
                          at["measure"] = CallStatic("Letters", "Measure");
                          at["line"] = CallStatic("Letters", "Line");
                          at["current"] = CallStatic("Letters", "Current");
                          CallStatic("Letters", "Start");
                      }
                      if (n == 5) after = BrightPixels();
                      return n < 5;
                  }),
              kExitOk);
    const std::string log = Log();
    // Four capital letters of the 18-point serif: wider than tall.
    const int width = at["measure"] / 1000, height = at["measure"] % 1000;
    EXPECT_GT(width, 40) << log;
    EXPECT_LT(width, 120);
    EXPECT_GT(height, 10);
    EXPECT_LT(height, 40);
    EXPECT_GE(at["line"], height);
    EXPECT_EQ(at["current"], 1);
    EXPECT_EQ(before, 0);
    EXPECT_GT(after, 30);
}

}  // namespace
