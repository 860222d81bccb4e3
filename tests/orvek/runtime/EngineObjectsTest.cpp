// Scripts reading and writing the fields of the game's data objects through
// the table classes, the wrappers' identity and the lists and tables.
#include <gtest/gtest.h>

#include <cstring>

#include "data/model/Quillmoran.h"
#include "orvek/runtime/EngineObjects.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/ScriptObject.h"
#include "orvek/semantic/Types.h"
#include "orvek/runtime/EngineTestSupport.h"
#include "orvek/runtime/TableClasses.h"

namespace orvektest {
namespace {

// Table numbers as CreateObject takes them. The Same script's TableId of 4 and the literal 6
// passed to EnginePropertyName are kScenes and kObjects again, so a renumbered table has to be
// changed there too.
constexpr int32_t kScenes = 4, kObjects = 6, kAnimations = 9, kConditions = 10, kTexts = 14;

// Each test compiles a script class Probe and runs one of its static methods on the wrapper of a
// data object. Fields are set through TQulObjRef, changed by the script through properties and
// read back through TQulObjRef, so a getter and a setter that only agree with each other still
// fail.
class EngineObjectsTest : public EngineRuntime {
protected:
    // Calls Probe.<method>(wrapper of object) and answers its int.
    int32_t Call(const char* method, const TQulObjRef& object) {
        using Fn = int32_t (*)(void*);
        Fn entry = Entry<Fn>("Probe", method);
        // No test expects -999, so a method that was not compiled fails the caller's comparison
        // instead of being called through a null pointer.
        if (!entry) return -999;
        // The wrapper arrives with a reference that belongs to this function. It is given back
        // after TrapCall has returned, so that happens for a script that stopped with an error as
        // well.
        orvekrt::QulObj* wrapper = orvekrt::GetScriptWrapper(object);
        struct TArgs {
            Fn entry;
            void* wrapper;
        } args{entry, wrapper};
        // A run-time error in the script ends up here as the answer 0, which is what the NullList
        // check expects. The lambda captures nothing and gets the entry and the wrapper through
        // the data pointer.
        const uint64_t answer = orvekrt::TrapCall(
            [](void* data) -> uint64_t {
                auto* a = static_cast<TArgs*>(data);
                // Going through uint32_t keeps the sign out of the upper half: -1 travels as
                // 0xFFFFFFFF and becomes -1 again when the answer is narrowed below.
                return uint64_t(uint32_t(a->entry(a->wrapper)));
            },
            &args);
        ScriptObjectRelease(wrapper);
        return int32_t(uint32_t(answer));
    }
};

// Every data type with a script property, read and written back.
TEST_F(EngineObjectsTest, ScriptsReadAndWriteFieldsOfEveryDataType) {
    // Array properties are read into a local, changed there and assigned back, and that assignment
    // is what runs the setter. SceneLinks is the exception: Add on the list is enough. CheckGame
    // takes FirstScene into a local before it sets the property to null, so it still has a scene
    // to add.
    ASSERT_TRUE(Compile(R"(
class Probe {
    static int CheckGame(Game g) {
        g.FullScreenIntro = !g.FullScreenIntro;
        g.FadeDelay = g.FadeDelay + 5;
        g.Description = g.Description + "!";
        g.Intro = new path("videos/intro.ogv");
        point p = g.WindowResolution;
        g.WindowResolution = new point(p.x * 2, p.y + 1);
        rect r = g.ActionTextRect;
        g.ActionTextRect = new rect(r.x + 1, r.y + 2, r.w + 3, r.h + 4);
        sprite s = g.VideoPauseScreen;
        Scene hall = g.FirstScene;
        hall.Sprite = s;
        string[] containers = g.Containers;
        containers[0] = containers[0] + "2";
        g.Containers = containers;
        string[] folders = g.AdditionalFolders;
        g.AdditionalFolders = [folders[1], folders[0]];
        Scene first = g.FirstScene;
        g.FirstScene = null;
        SceneList scenes = g.SceneLinks;
        scenes.Add(first);
        return scenes.Len();
    }
    static int CheckObject(Object o) {
        o.Rotation = o.Rotation * 2.0;
        point[] polygon = o.Polygon;
        polygon[1] = new point(polygon[1].x + 10, 7);
        o.Polygon = polygon;
        return polygon.Len;
    }
    static int CheckScene(Scene s) {
        rect[] areas = s.SavegameAreas;
        rect added = new rect(5, 6, 7, 8);
        s.SavegameAreas = [areas[0], added];
        return areas.Len;
    }
    static int CheckAnimation(Animation a) {
        sprite[] sprites = a.Sprites;
        a.Sprites = [sprites[0], sprites[0]];
        float[] steps = a.WalkSteps;
        steps[0] = steps[0] + 0.5;
        a.WalkSteps = steps;
        int[] pauses = a.Pauses;
        a.Pauses = [pauses[0] * 3, 4, 5];
        return sprites.Len + steps.Len + pauses.Len;
    }
    static int CheckCondition(Condition c) {
        bool[] negate = c.ConditionsNegate;
        negate[0] = !negate[0];
        c.ConditionsNegate = negate;
        return negate.Len;
    }
    static int CheckText(Text t) {
        text[] languages = t.TextLanguages;
        t.TextLanguages = [languages[0], languages[0]];
        return languages.Len;
    }
}
)")) << source;
    const TQulObjRef root = Root();
    // Made without a parent: the links below are plain ones, which a list
    // written back replaces without deleting its old entries.
    const TQulObjRef hall = MakeFree(kScenes, "Hall");
    // Yard is the one link already in the list, so the script's answer of 2 means that Hall was
    // added to it and not put in its place.
    const TQulObjRef yard = MakeFree(kScenes, "Yard");
    ASSERT_FALSE(hall.IsEmpty());
    // The temporary is a copy of the handle, not of the object: what is set through it can be read
    // through the const root straight afterwards.
    TQulObjRef(root).SetLinkList(Field("GameSceneLinks"), {yard}, false);
    TObjectList check;
    root.GetLinkList(Field("GameSceneLinks"), 0, check);
    ASSERT_EQ(check.size(), 1u);
    TQulObjRef(root).SetLink(Field("GameFirstScene"), hall, false);
    TQulObjRef(root).SetInt(Field("GameFadeDelay"), 10);
    TQulObjRef(root).SetString(Field("GameDescription"), L"Quest");
    TQulObjRef(root).SetPoint(Field("GameWindowResolution"), TPoint(640, 360));
    TQulObjRef(root).SetRect(Field("GameActionTextRect"), TRect(1, 2, 3, 4));
    TSprite arrow;
    arrow.SetPath(TCountedString("arrow"));
    TQulObjRef(root).SetSprite(Field("GameVideoPauseScreen"), arrow);
    TQulObjRef(root).SetStringList(Field("GameContainers"), {TCountedString("data")});
    TQulObjRef(root).SetPathList(Field("GameAdditionalFolders"), {TCountedString("a"), TCountedString("b")});

    {
        RuntimeLog log;
        // The answer is the length of the script's own list after Add. Whether the field followed
        // is checked separately further down.
        EXPECT_EQ(Call("CheckGame", root), 2) << log.Text();
    }
    // Nothing sets this flag beforehand. The script inverts the value a new data set starts with,
    // so that value has to be false.
    EXPECT_TRUE(root.GetBool(Field("GameFullScreenIntro")));
    EXPECT_EQ(root.GetInt(Field("GameFadeDelay")), 15);
    EXPECT_EQ(root.GetString(Field("GameDescription")), L"Quest!");
    // The script assigned the path with a forward slash; it reads back with a backslash.
    EXPECT_EQ(root.GetPath(Field("GameIntro")), L"videos\\intro.ogv");
    // 640 * 2 = 1280 and 360 + 1 = 361.
    EXPECT_EQ(root.GetPoint(Field("GameWindowResolution")), TPoint(1280, 361));
    // Every component moves by a different amount, (1, 2, 3, 4) to (2, 4, 6, 8), so swapped
    // components would show in the two that are checked.
    const TRect rect = root.GetRect(Field("GameActionTextRect"));
    EXPECT_EQ(rect.x, 2);
    EXPECT_EQ(rect.height, 8);
    // The sprite was read from the game object and assigned to the scene, so its path has passed
    // through a getter and a setter of two different tables.
    EXPECT_STREQ(hall.GetSprite(Field("SceneSprite")).GetPath().CStr(), "arrow");
    TStringList strings;
    root.GetStringList(Field("GameContainers"), strings);
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_STREQ(strings[0].CStr(), "data2");
    root.GetPathList(Field("GameAdditionalFolders"), strings);
    ASSERT_EQ(strings.size(), 2u);
    // The script stored the two folders in reverse order.
    EXPECT_STREQ(strings[0].CStr(), "b");
    // Assigning null empties the link only. The scene itself lives on and is used again below.
    EXPECT_TRUE(root.GetLink(Field("GameFirstScene")).IsEmpty());
    // The list the getter made wrote itself back to the owner's field.
    TObjectList scenes;
    root.GetLinkList(Field("GameSceneLinks"), 0, scenes);
    ASSERT_EQ(scenes.size(), 2u);
    // Add appends: Yard keeps index 0 and Hall follows.
    EXPECT_TRUE(scenes[1].Equals(hall));

    TQulObjRef box;
    // Here the object does get a parent: it goes into the SceneObjects list of Hall.
    game->CreateObject(box, kObjects, hall, Field("SceneObjects"), false);
    box.SetFloat(Field("ObjectRotation"), 1.5f);
    box.SetPointList(Field("ObjectPolygon"), {TPoint(0, 0), TPoint(3, 4)});
    EXPECT_EQ(Call("CheckObject", box), 2);
    EXPECT_FLOAT_EQ(box.GetFloat(Field("ObjectRotation")), 3.0f);
    TPointList polygon;
    box.GetPointList(Field("ObjectPolygon"), polygon);
    ASSERT_EQ(polygon.size(), 2u);
    // Only the second corner was changed: x is 3 + 10 = 13 and y is replaced by 7.
    EXPECT_EQ(polygon[1], TPoint(13, 7));

    TQulObjRef(hall).SetRectList(Field("SceneSavegameAreas"), {TRect(1, 1, 2, 2)});
    // The script answers the length of the array it read before writing. That array is not tied to
    // the field, so the answer stays 1 although the field now holds two rectangles.
    EXPECT_EQ(Call("CheckScene", hall), 1);
    TRectList areas;
    hall.GetRectList(Field("SceneSavegameAreas"), areas);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[1].width, 7);

    TQulObjRef walk;
    // An empty parent together with -1 as the list field makes an object that hangs under nothing.
    game->CreateObject(walk, kAnimations, TQulObjRef(), -1, false);
    TSprite frame;
    frame.SetPath(TCountedString("frame0"));
    walk.SetSpriteList(Field("AnimationSprites"), {frame});
    walk.SetFloatList(Field("AnimationWalkSteps"), {1.0f, 2.0f});
    walk.SetIntList(Field("AnimationPauses"), {7});
    // 1 sprite + 2 steps + 1 pause, again counted on the arrays as first read and not on the
    // longer lists written back.
    EXPECT_EQ(Call("CheckAnimation", walk), 4);
    TSpriteList sprites;
    walk.GetSpriteList(Field("AnimationSprites"), sprites);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_STREQ(sprites[1].GetPath().CStr(), "frame0");
    TFloatList steps;
    walk.GetFloatList(Field("AnimationWalkSteps"), steps);
    // Exact comparison works here because 1.0, 0.5, 1.5 and 2.0 have exact float representations.
    EXPECT_EQ(steps, (TFloatList{1.5f, 2.0f}));
    TIntList pauses;
    walk.GetIntList(Field("AnimationPauses"), pauses);
    // 7 * 3 = 21, followed by two new items: the setter has to let the list grow from one entry to
    // three.
    EXPECT_EQ(pauses, (TIntList{21, 4, 5}));

    TQulObjRef lit;
    game->CreateObject(lit, kConditions, TQulObjRef(), -1, false);
    TBoolList negate;
    // 33 flags, true at even indexes. That is one more than 32, so flags packed into 32-bit words
    // would need a second word.
    for (int i = 0; i < 33; ++i) negate.Append(i % 2 == 0);
    lit.SetBoolList(Field("ConditionConditionsNegate"), negate);
    EXPECT_EQ(Call("CheckCondition", lit), 33);
    TBoolList read;
    lit.GetBoolList(Field("ConditionConditionsNegate"), read);
    ASSERT_EQ(read.count, 33);
    // Index 0 was true and is the one the script inverted. Index 1 was false and index 32 true
    // from the start, so they show that the neighbours and the last flag came through unchanged.
    EXPECT_FALSE(read.Get(0));
    EXPECT_FALSE(read.Get(1));
    EXPECT_TRUE(read.Get(32));

    TQulObjRef line;
    game->CreateObject(line, kTexts, TQulObjRef(), -1, false);
    TTextItem item;
    item.text = TCountedString("Hello");
    item.path = TCountedString("hello.ogg");
    item.languageId = 3;
    line.SetTextList(Field("TextTextLanguages"), {item});
    EXPECT_EQ(Call("CheckText", line), 1);
    const TTextList* texts = nullptr;
    // This getter answers the number of items and points texts at the list, where the other list
    // getters fill a list of the caller's.
    ASSERT_EQ(line.GetTextListView(Field("TextTextLanguages"), texts), 2);
    // The second item is the script's copy of the first. Text, path and language are checked one
    // by one, because a script value that dropped one of them would still give the right count.
    EXPECT_STREQ((*texts)[1].text.CStr(), "Hello");
    EXPECT_STREQ((*texts)[1].path.CStr(), "hello.ogg");
    EXPECT_EQ((*texts)[1].languageId, 3);
}

// A compound assignment, an increment or a changed field of a struct value
// on a data object's property reads the field through the getter and writes
// the result back through the setter.
TEST_F(EngineObjectsTest, ScriptsChangeFieldsInPlaceThroughTheirProperties) {
    ASSERT_TRUE(Compile(R"(
class Probe {
    static int Change(Game g) {
        g.FadeDelay += 5;
        g.FadeDelay++;
        g.FadeDelay *= 2;
        g.Description += "!";
        g.WindowResolution.x += 100;
        g.WindowResolution.y = 7;
        return g.FadeDelay;
    }
}
)")) << source;
    const TQulObjRef root = Root();
    TQulObjRef(root).SetInt(Field("GameFadeDelay"), 10);
    TQulObjRef(root).SetString(Field("GameDescription"), L"Quest");
    TQulObjRef(root).SetPoint(Field("GameWindowResolution"), TPoint(640, 360));
    {
        RuntimeLog log;
        // ((10 + 5) + 1) * 2 = 32. Each statement has to see the result of the one before it, so a
        // write that did not reach the field would change the total.
        EXPECT_EQ(Call("Change", root), 32) << log.Text();
    }
    EXPECT_EQ(root.GetInt(Field("GameFadeDelay")), 32);
    EXPECT_EQ(root.GetString(Field("GameDescription")), L"Quest!");
    // x is 640 + 100 and y is replaced by 7. Writing one component must keep the other, or the
    // later change of y would lose the 740.
    EXPECT_EQ(root.GetPoint(Field("GameWindowResolution")), TPoint(740, 7));
}

TEST_F(EngineObjectsTest, AnObjectReachesScriptsAsOneWrapperWhileTableIndexingMakesNewOnes) {
    ASSERT_TRUE(Compile(R"(
class Probe {
    static int Same(Game g) {
        Scene a = g.FirstScene;
        Scene b = g.FirstScene;
        Scene c = Scenes.Index("Hall");
        Scene d = Scenes.Index(0);
        int answer = 0;
        if (a == b) { answer = answer + 1; }
        if (a.Eq(c)) { answer = answer + 10; }
        if (!(a != c)) { answer = answer + 100; }
        if (Scenes.Index("None") == null) { answer = answer + 1000; }
        if (Scenes.Index(-1) == null && Scenes.Len() == 1) { answer = answer + 10000; }
        if (d.Name == "Hall" && d.TableId == 4 && d.Parent.Eq(g)) { answer = answer + 100000; }
        // The index operator on the table: the same lookups.
        if (Scenes["Hall"].Eq(a) && Scenes[0].Eq(a) && Scenes["None"] == null) { answer = answer + 1000000; }
        return answer;
    }
    static int Lists(Game g) {
        SceneList list = g.SceneLinks;
        int answer = 0;
        if (list.Index(-1) == null && list.Index(5) == null) { answer = answer + 1; }
        if (list.Index("Hall").Id == g.FirstScene.Id) { answer = answer + 10; }
        Scene[] all = list.ToArray();
        SceneList copy = new SceneList(all);
        copy.Remove(all[0]);
        if (copy.Len() == 0 && g.SceneLinks.Len() == 1) { answer = answer + 100; }
        int walked = 0;
        for s in list { walked = walked + s.Id; }
        if (walked == g.FirstScene.Id) { answer = answer + 1000; }
        return answer;
    }
    static int NullList(Game g) {
        g.SceneLinks = null;
        return 1;
    }
}
)")) << source;
    // Make puts Hall under the game object's SceneLinks. This gives the scene the parent that Same
    // compares with g, and gives Lists its single entry.
    const TQulObjRef hall = Make(kScenes, "GameSceneLinks", "Hall");
    TQulObjRef(Root()).SetLink(Field("GameFirstScene"), hall, false);
    orvekrt::QulObj* first = orvekrt::GetScriptWrapper(hall);
    orvekrt::QulObj* second = orvekrt::GetScriptWrapper(hall);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->count, 3u);  // the object's slot and the two callers
    // An empty reference has no object that could keep a wrapper, so two calls give two wrappers.
    // Both are still held when they are compared, so a reused address cannot make them look equal.
    orvekrt::QulObj* none = orvekrt::GetScriptWrapper(TQulObjRef());
    orvekrt::QulObj* other = orvekrt::GetScriptWrapper(TQulObjRef());
    EXPECT_NE(none, other);
    // One release for each GetScriptWrapper call. first and second are the same pointer and are
    // still released twice; the reference in the object's slot stays until TearDown calls
    // ReleaseCachedWrappers.
    for (void* w :
         {static_cast<void*>(first), static_cast<void*>(second), static_cast<void*>(none), static_cast<void*>(other)})
        ScriptObjectRelease(w);

    // Each check in the script adds its own power of ten, so a wrong answer names the check that
    // failed: 1110111 would mean that looking up "None" did not give null.
    EXPECT_EQ(Call("Same", Root()), 1111111);
    // Four checks, counted the same way. The third one removes the scene from a list built from an
    // array and expects SceneLinks to keep its entry: such a list does not write back to the
    // field, unlike the one the getter makes.
    EXPECT_EQ(Call("Lists", Root()), 1111);

    // Writing no list fails and leaves the field as it was.
    RuntimeLog log;
    // The method would return 1 if it went on after the assignment. The 0 shows that the error
    // ended the call.
    EXPECT_EQ(Call("NullList", Root()), 0);
    EXPECT_NE(log.Text().find("links is null"), std::string::npos) << log.Text();
    TObjectList scenes;
    Root().GetLinkList(Field("GameSceneLinks"), 0, scenes);
    EXPECT_EQ(scenes.size(), 1u);
}

// Checks the field enumeration from both sides: as a type that scripts use, and as entries that
// run parallel to a list of table and data type. The rule that turns field names into property
// names is checked at the end.
TEST_F(EngineObjectsTest, FieldsAreAnEnumerationAndPropertiesDropTheirTablePrefix) {
    // Looked up before anything is compiled: the enumeration has to be there from the registration
    // done in SetUp.
    EnumDef* fields = SystemEnumTable().Lookup(InternName(std::string_view("QulField")));
    ASSERT_NE(fields, nullptr);
    ASSERT_TRUE(Compile(R"(
class Probe {
    static int Ids(Game g) {
        QulField f = QulField.ObjectRotation;
        if (g.GameId == "" && QulField.GameFadeDelay != f && f == QulField.ObjectRotation) { return 1; }
        return -1;
    }
}
)")) << source;
    // The script returns -1 when a condition fails, which tells that case from 0 for a run-time
    // error and -999 for a missing method.
    EXPECT_EQ(Call("Ids", Root()), 1);
    bool found = false;
    for (const auto& entry : fields->entries)
        if (entry.name == "ObjectRotation") found = entry.value == Field("ObjectRotation");
    EXPECT_TRUE(found);
    // Beside each item its table and data type, in item order: the game's
    // fields first.
    const auto& owners = orvekrt::QulFieldTableTypes();
    // The loop below uses one index for both lists, so their sizes have to match before it runs.
    ASSERT_EQ(owners.size(), fields->entries.size());
    EXPECT_EQ(owners.front().tableId, -1);
    const struct {
        const char* name;
        int32_t table, type;
    } expected[] = {{"ObjectRotation", kObjects, 4}, {"CharacterName", 0, 16}, {"GameSceneLinks", -1, 17}};
    for (const auto& e : expected)
        for (size_t i = 0; i < owners.size(); ++i) {
            // An owner entry is looked up through the name at the same index, and its table and
            // type are compared from there. Table -1 stands for the game object.
            if (fields->entries[i].name != e.name) continue;
            EXPECT_EQ(owners[i].tableId, e.table) << e.name;
            EXPECT_EQ(owners[i].dataType, e.type) << e.name;
        }
    // GameId keeps its prefix and ObjectName becomes NameLink. Plain cutting would give Id and
    // Name, which the scripts above already read from a scene. Rotation shows the ordinary case.
    EXPECT_EQ(orvekrt::EnginePropertyName(*game, -1, Field("GameId"), 2), "GameId");
    EXPECT_EQ(orvekrt::EnginePropertyName(*game, 6, Field("ObjectName"), 16), "NameLink");
    EXPECT_EQ(orvekrt::EnginePropertyName(*game, 6, Field("ObjectRotation"), 4), "Rotation");
}

}  // namespace
}  // namespace orvektest
