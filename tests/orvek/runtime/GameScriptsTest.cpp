// The game's Orvek code loaded in one batch: stored action parts and event
// functions, the game's source, and the failures that keep part of it out.
#include <gtest/gtest.h>

#include <cstring>

#include "orvek/runtime/EngineTestSupport.h"
#include "orvek/runtime/GameScripts.h"
#include "orvek/runtime/OrvekGameHost.h"
#include "game/scene/SceneObject.h"
#include "game/services/ScriptBehaviour.h"
#include "orvek/runtime/UnitExport.h"
#include "orvek/semantic/BinaryUnit.h"
#include "orvek/treebuilder/CompileSource.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/Types.h"

namespace orvektest {
namespace {

constexpr int32_t kActionParts = 8, kBlockContainers = 40, kScripts = 30;
constexpr int32_t kIfOrvek = 171, kExecOrvek = 172;

class GameScriptsTest : public EngineRuntime {
protected:
    void TearDown() override {
        orvekrt::ShutdownGameScripts();
        EngineRuntime::TearDown();
    }
    // An action part of the command whose code object holds the text.
    TQulObjRef Part(int32_t command, const std::string& stored) {
        TQulObjRef part = MakeFree(kActionParts, "part");
        part.SetInt(Field("ActionPartCommand"), command);
        TQulObjRef code;
        // The part owns its code object through its link.
        game->CreateObject(code, kBlockContainers, part, Field("ActionPartLink"), false);
        std::wstring wide(stored.begin(), stored.end());
        code.SetString(Field("BlockContainerCode"), wide);
        objects.push_back(code);
        return part;
    }
    bool Evaluate(const TQulObjRef& part, bool& result) {
        return orvekrt::OrvekScriptObjectHost().EvaluateActionPartFunction(part.GetObjectKey().id, result);
    }
    TObjectList objects;
};

TEST_F(GameScriptsTest, StoredActionPartsAndTheSourceRunTogether) {
    // The source's class is what the stored parts call.
    const std::string source = "class Counter { static int count; static bool Big() { return count > 1; } }";
    const TQulObjRef condition = Part(kIfOrvek, orvekrt::StoreActionPartCode("return Counter.Big();"));
    const TQulObjRef step = Part(kExecOrvek, orvekrt::StoreActionPartCode("Counter.count = Counter.count + 1;"));
    orvekrt::CompileGameScripts(objects, source);

    ClassDef* parts = GameClassTable().Lookup(NameId(kNameActionParts));
    ASSERT_NE(parts, nullptr);
    EXPECT_STREQ(NameOfId(parts->name), "__ActionPartsOQ");
    ASSERT_EQ(parts->methods.size(), 2u);
    EXPECT_EQ(std::string(NameOfId(parts->methods[0]->name)), "__ap" + std::to_string(condition.GetObjectKey().id));
    EXPECT_EQ(parts->methods[0]->returnType.kind, kTypeBool);
    EXPECT_EQ(parts->methods[1]->returnType.kind, kTypeVoid);

    bool big = true;
    ASSERT_TRUE(Evaluate(condition, big));
    EXPECT_FALSE(big);
    auto& host = orvekrt::OrvekScriptObjectHost();
    EXPECT_EQ(host.StartActionPartFunction(step.GetObjectKey().id), nullptr);  // ran, no coroutine
    EXPECT_EQ(host.StartActionPartFunction(step.GetObjectKey().id), nullptr);
    ASSERT_TRUE(Evaluate(condition, big));
    EXPECT_TRUE(big);
    // A part without a function: the condition is not the runtime's.
    bool unused = false;
    EXPECT_FALSE(host.EvaluateActionPartFunction(99999, unused));
}

TEST_F(GameScriptsTest, ASyntaxErrorInTheSourceLeavesTheStoredCodeRunning) {
    const TQulObjRef condition = Part(kIfOrvek, orvekrt::StoreActionPartCode("return 2 > 1;"));
    RuntimeLog log;
    orvekrt::CompileGameScripts(objects, "class Broken { void F( }");
    bool result = false;
    ASSERT_TRUE(Evaluate(condition, result));
    EXPECT_TRUE(result);
    EXPECT_EQ(GameClassTable().Lookup(InternName(std::string_view("Broken"))), nullptr);
}

TEST_F(GameScriptsTest, SemanticErrorsAreLoggedOnePerLineAndNothingRuns) {
    const TQulObjRef condition = Part(kIfOrvek, orvekrt::StoreActionPartCode("return Missing.Value();"));
    RuntimeLog log;
    orvekrt::CompileGameScripts(objects, "class Other {\n  static int F() {\n\treturn \"text\";\n  }\n}\n");
    bool result = true;
    EXPECT_FALSE(Evaluate(condition, result));
    const std::string text = log.Text();
    EXPECT_NE(text.find("Missing"), std::string::npos) << text;
    // The source's error reads as a syntax error does: its line, the line's
    // text and a marker under the failing statement (a tab counts four, and
    // the marker ends with the line).
    EXPECT_NE(text.find("line 3: unexpected type string, expected int:\n\treturn \"text\";\n    ############\n"),
              std::string::npos)
        << text;
    // The stored code's error has no text of its own to show.
    EXPECT_EQ(text.find("line 1: Can't resolve Missing"), std::string::npos) << text;
}

TEST_F(GameScriptsTest, UndecodableStoredCodeIsSkippedWithTheMessage) {
    Part(kIfOrvek, "#bm90IGEgc3RyZWFt");
    // A stream claiming far more than the limit allows is refused before
    // anything is allocated.
    Part(kIfOrvek, "#8P///3icqwAAAHkAeQ==");
    const TQulObjRef fine = Part(kIfOrvek, orvekrt::StoreActionPartCode("return true;"));
    RuntimeLog log;
    orvekrt::CompileGameScripts(objects, "");
    size_t count = 0;
    for (size_t at = log.Text().find("decompressing code failed"); at != std::string::npos;
         at = log.Text().find("decompressing code failed", at + 1))
        ++count;
    EXPECT_EQ(count, 2u) << log.Text();
    bool result = false;
    ASSERT_TRUE(Evaluate(fine, result));
    EXPECT_TRUE(result);
}

TEST_F(GameScriptsTest, AGamesExtensionOfABuiltInClassGoesWithTheGame) {
    // Both the source's and the stored code's extensions reach string, a
    // class that outlives the game.
    const std::string source = "extension string { int Width() { return 4; } }";
    const std::string stored = orvekrt::StoreActionPartCode("return \"ab\".Width() == 4;");
    const TQulObjRef condition = Part(kIfOrvek, stored);
    orvekrt::CompileGameScripts(objects, source);
    bool result = false;
    ASSERT_TRUE(Evaluate(condition, result));
    EXPECT_TRUE(result);

    orvekrt::ShutdownGameScripts();
    // The next game knows no Width: its compile reports it rather than
    // reaching the method the first game freed.
    {
        RuntimeLog log;
        orvekrt::CompileGameScripts(objects, "");
        EXPECT_FALSE(Evaluate(condition, result));
        EXPECT_NE(log.Text().find("Width"), std::string::npos) << log.Text();
    }
    orvekrt::ShutdownGameScripts();
    // Declared again, it is the new game's own.
    orvekrt::CompileGameScripts(objects, source);
    ASSERT_TRUE(Evaluate(condition, result));
    EXPECT_TRUE(result);
}

TEST_F(GameScriptsTest, TheSourceIsTheGamesOrvekScriptsJoined) {
    TQulObjRef lua = MakeFree(kScripts, "lua");
    lua.SetInt(Field("ScriptType"), 1);
    lua.SetString(Field("ScriptScript"), L"print('lua')");
    TQulObjRef first = MakeFree(kScripts, "a");
    first.SetInt(Field("ScriptType"), orvekrt::kScriptTypeOrvek);
    first.SetString(Field("ScriptScript"), L"class A {<br/>}");
    TQulObjRef(Root()).SetLinkList(Field("GameScriptLinks"), {lua, first}, false);
    EXPECT_EQ(orvekrt::GameOrvekSource(Root()), "class A {\n}\n");
}

TEST_F(GameScriptsTest, AnErrorOfTheJoinedSourceIsPlacedInItsOwnScript) {
    // Two scripts, each with an error: the compiler counts lines through
    // both, the log tells each error's script and line there too.
    TQulObjRef birds = MakeFree(kScripts, "Birds");
    birds.SetInt(Field("ScriptType"), orvekrt::kScriptTypeOrvek);
    birds.SetString(Field("ScriptScript"), L"class Birds {<br/>  static int F() {<br/>    return \"x\";<br/>  }<br/>}");
    TQulObjRef fish = MakeFree(kScripts, "Fish");
    fish.SetInt(Field("ScriptType"), orvekrt::kScriptTypeOrvek);
    fish.SetString(Field("ScriptScript"), L"class Fish {<br/>  static void G() { Nothing.Swim(); }<br/>}");
    TQulObjRef(Root()).SetLinkList(Field("GameScriptLinks"), {birds, fish}, false);
    std::vector<orvekrt::TSourceScript> scripts;
    const std::string source = orvekrt::GameOrvekSource(Root(), &scripts);
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[1].firstLine, 6);
    RuntimeLog log;
    orvekrt::CompileGameScripts(objects, source, scripts);
    std::string text = log.Text();
    EXPECT_NE(text.find("line 3: unexpected type string"), std::string::npos) << text;
    EXPECT_NE(text.find("Orvek: line 3 is line 3 of the game script 'Birds'"), std::string::npos) << text;
    EXPECT_NE(text.find("line 7: Can't resolve Nothing"), std::string::npos) << text;
    EXPECT_NE(text.find("Orvek: line 7 is line 2 of the game script 'Fish'"), std::string::npos) << text;

    // A syntax error is placed the same way.
    orvekrt::ShutdownGameScripts();
    fish.SetString(Field("ScriptScript"), L"class Fish {<br/>  void G( }<br/>}");
    scripts.clear();
    const std::string broken = orvekrt::GameOrvekSource(Root(), &scripts);
    RuntimeLog syntax;
    orvekrt::CompileGameScripts(objects, broken, scripts);
    text = syntax.Text();
    EXPECT_NE(text.find("Orvek: line 7 is line 2 of the game script 'Fish'"), std::string::npos) << text;
}

}  // namespace
}  // namespace orvektest

namespace orvektest {
namespace {

constexpr int32_t kComponents = 43, kObjectsTable = 6;

// A behaviour class of the game's source on an object's component record:
// made by the factory with its record's settings, then driven as the scene
// runtime drives it each tick.
TEST_F(GameScriptsTest, ABehaviourFromAComponentRecordAnimatesItsObjectEachUpdate) {
    const std::string source = R"(
class Bob : ObjectBehaviour {
    float speed;
    float time;
    Bob(Object o, int id, float speed) : ObjectBehaviour(o, id) { this.speed = speed; }
    override void Update(float delta) {
        time = time + delta;
        point at = obj.Offset;
        obj.Offset = new point(at.x + 1, 100 + new int(time * speed));
        if (at.x == 2) { Object none = null; none.Offset = at; }
    }
}
)";
    TQulObjRef box = MakeFree(kObjectsTable, "Box");
    TQulObjRef record = MakeFree(kComponents, "bob");
    record.SetInt(Field("ComponentType"), 8);
    record.SetString(Field("ComponentData"), L"{'sh':'Bob','speed':10}");
    orvekrt::CompileGameScripts({}, source);
    std::unique_ptr<TScriptBehaviour> behaviour = orvekrt::CreateScriptBehaviour(box, record, 7);
    ASSERT_NE(behaviour, nullptr);
    RuntimeLog log;
    for (int tick = 0; tick < 4; ++tick) behaviour->Update(0.5f);
    // The third update stopped at its null object and the next went on.
    EXPECT_EQ(box.GetPoint(Field("ObjectOffset")), TPoint(4, 120));
    EXPECT_NE(log.Text().find("nullcheck fail"), std::string::npos) << log.Text();
    behaviour.reset();
    // A record naming no compiled class makes nothing.
    record.SetString(Field("ComponentData"), L"{'sh':'Nobody'}");
    EXPECT_EQ(orvekrt::CreateScriptBehaviour(box, record, 7), nullptr);
}

// Inside a behaviour the engine properties of its own object are read as its
// object's (Name, Offset), and a plural table class is the table even where
// the object's class has a property of that name (Actions).
TEST_F(GameScriptsTest, ABehaviourReadsItsOwnObjectsPropertiesAndTheTableClasses) {
    const std::string source = R"(
class Reader : ObjectBehaviour {
    Reader(Object o, int id) : ObjectBehaviour(o, id) { }
    override void Update(float delta) {
        int scenes = 0;
        for s in Scenes { scenes++; }
        Offset = new point(Name.Len * 100 + Scenes.Len() * 10 + scenes, Actions.Len() + this.Name.Len * 10);
    }
}
)";
    constexpr int32_t kScenes = 4, kActions = 7;
    TQulObjRef box = MakeFree(kObjectsTable, "Box");
    MakeFree(kScenes, "Hall");
    MakeFree(kScenes, "Yard");
    MakeFree(kActions, "Wave");
    TQulObjRef record = MakeFree(kComponents, "reader");
    record.SetInt(Field("ComponentType"), 8);
    record.SetString(Field("ComponentData"), L"{'sh':'Reader'}");
    RuntimeLog log;
    orvekrt::CompileGameScripts({}, source);
    std::unique_ptr<TScriptBehaviour> behaviour = orvekrt::CreateScriptBehaviour(box, record, 7);
    ASSERT_NE(behaviour, nullptr) << log.Text();
    behaviour->Update(0.5f);
    EXPECT_EQ(box.GetPoint(Field("ObjectOffset")), TPoint(322, 31)) << log.Text();
}

// The library's GetComponent walks the behaviours of the object the
// behaviour sits on, through the engine's GetBehaviours, and keeps the last
// of the type asked for.
TEST_F(GameScriptsTest, GetComponentFindsAnotherBehaviourOfTheSameObject) {
    const std::string source = R"(
class Lamp : ObjectBehaviour {
    int power;
    Lamp(Object o, int id, int power) : ObjectBehaviour(o, id) { this.power = power; }
}
class Door : ObjectBehaviour {
    Door(Object o, int id) : ObjectBehaviour(o, id) { }
    override void Update(float delta) {
        Lamp lamp = this.GetComponent<Lamp>();
        Door door = this.GetComponent<Door>();
        Bell bell = this.GetComponent<Bell>();
        int found = lamp is Lamp l ? l.power : 0;
        obj.Offset = new point(found, (door is Door ? 1 : 0) + (bell is Bell ? 10 : 0));
    }
}
class Bell : ObjectBehaviour {
    Bell(Object o, int id) : ObjectBehaviour(o, id) { }
}
)";
    TQulObjRef box = MakeFree(kObjectsTable, "Box");
    orvekrt::CompileGameScripts({}, source);
    TObject object(box);
    for (const char* data : {"{'sh':'Lamp','power':3}", "{'sh':'Door'}", "{'sh':'Lamp','power':7}"}) {
        TQulObjRef record = MakeFree(kComponents, "part");
        record.SetInt(Field("ComponentType"), 8);
        record.SetString(Field("ComponentData"), std::wstring(data, data + std::strlen(data)));
        std::unique_ptr<TScriptBehaviour> behaviour =
            orvekrt::CreateScriptBehaviour(box, record, int32_t(object.GetEntity()));
        ASSERT_NE(behaviour, nullptr) << data;
        object.AddBehaviour(std::move(behaviour));
    }
    object.GetBehaviours()[1]->Update(0.5f);
    // The second lamp is the one kept; the door finds itself; no bell.
    EXPECT_EQ(box.GetPoint(Field("ObjectOffset")), TPoint(7, 1));
}

}  // namespace
}  // namespace orvektest

namespace orvektest {
namespace {

// Stored code holding the static methods of the class text's one class as
// top-level functions, the form stored event functions take.
std::string StoredFunctions(const std::string& classText) {
    OrvekCompileContext context;
    CompileResult parsed;
    if (!CompileSourceText(classText, L"events", context, parsed) || parsed.classes.size() != 1) return "";
    std::vector<const INode*> functions;
    for (FunctionDef* f : parsed.classes.front()->methods)
        if (f && f->isStatic) functions.push_back(f);
    std::string unit;
    const bool written = WriteAstUnit(functions, unit);
    parsed.DeleteAll();
    return written ? EncodeStoredCode(unit) : "";
}

FunctionDef* MethodOf(ClassDef* cls, const char* name) {
    for (FunctionDef* f : cls->methods)
        if (f && std::string(NameOfId(f->name)) == name) return f;
    return nullptr;
}

// An event function joins the behaviour class it takes first as a virtual
// method, with a static raiser taking the rest of its parameters; one named
// like a member the class has is dropped and gets no raiser.
TEST_F(GameScriptsTest, StoredEventFunctionsBecomeMethodsWithRaisers) {
    TQulObjRef container = MakeFree(kBlockContainers, "events");
    const std::string stored = StoredFunctions(R"(
class Events {
    static void OnHit(Bob self, int damage) { self.hits = self.hits + damage; }
    static void Update(Bob self, float delta) { self.hits = 0; }
}
)");
    ASSERT_FALSE(stored.empty());
    container.SetString(Field("BlockContainerCode"), std::wstring(stored.begin(), stored.end()));
    RuntimeLog log;
    orvekrt::CompileGameScripts({container}, R"(
class Bob : ObjectBehaviour {
    int hits;
    Bob(Object o, int id) : ObjectBehaviour(o, id) { }
    override void Update(float delta) { }
}
)");
    EXPECT_EQ(log.Text().find("resolve"), std::string::npos) << log.Text();
    ClassDef* bob = GameClassTable().Lookup(InternName(std::string_view("Bob")));
    ASSERT_NE(bob, nullptr);
    FunctionDef* hit = MethodOf(bob, "OnHit");
    ASSERT_NE(hit, nullptr);
    EXPECT_FALSE(hit->isStatic);
    EXPECT_NE(hit->compiledCode, nullptr);
    FunctionDef* raise = MethodOf(bob, "RaiseOnHit");
    ASSERT_NE(raise, nullptr);
    EXPECT_TRUE(raise->isStatic);
    EXPECT_NE(raise->compiledCode, nullptr);
    EXPECT_EQ(MethodOf(bob, "RaiseUpdate"), nullptr);
}

}  // namespace
}  // namespace orvektest
