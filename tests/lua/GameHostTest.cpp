// The host over the game format's data set: the globals that name its tables
// and fields, and object paths through its tables.
#include "LuaTestSupport.h"

#include "data/game/GameNames.h"
#include "data/edit/GameOperations.h"
#include "data/game/QuillmoranGame.h"
#include "lua/LuaObject.h"
#include "lua/ObjectPath.h"
#include "lua/ScriptValue.h"

namespace {

// Sets up a game, a Lua host over it and the data set that object paths start from, and takes them
// down in reverse. The path data set is cleared before the game is freed, so that it does not
// point at a dead object. The host owns the Lua state; L is borrowed.
class TGameHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        fGame = std::make_unique<TQuillmoranGame>();
        ASSERT_TRUE(TLuaHost::Create(fGame.get(), L"", L""));
        L = TLuaHost::GetState();
        SetPathDataSet(fGame.get());
    }
    void TearDown() override {
        SetPathDataSet(nullptr);
        TLuaHost::Destroy();
        fGame.reset();
    }
    std::string Eval(const std::string& expression) { return testlua::EvalToString(L, expression); }
    // Creates an object in the given table and hangs it under the parent through the given field.
    // A null name leaves the object unnamed.
    TQulObjRef Child(const TQulObjRef& parent, int32_t tableId, int32_t fieldId, const char* name) {
        TQulObjRef child;
        parent->GetDataSet()->CreateObject(child, tableId, parent, fieldId, false);
        if (name) child->SetName(TCountedString(name));
        return child;
    }
    // Resolves a path and answers the key of the object reached ("fail" when
    // it failed, "-" for an empty result).
    std::string Resolve(const std::string& path) {
        // An object left behind by a failed parse gets its own answer, so a test that expects
        // "fail" also proves that the result was emptied.
        TQulObjRef out;
        if (!ParseObjectIdPair(UTF8ToWide(path.c_str()), out, true))
            return out.HasObject() ? "fail with object" : "fail";
        if (!out.HasObject() || out.IsEmpty()) return "-";
        return ToUTF8(FormatObjectRefKey(out));
    }

    std::unique_ptr<TQuillmoranGame> fGame;
    testdata::TLogCapture fLog;
    lua_State* L = nullptr;
};

TEST_F(TGameHostTest, FieldAndTableGlobals) {
    // The text shows the number's Lua subtype: field ids are floats and print as 101.0, table ids
    // are integers and print as 4. The first letter does not decide this, as eAlignCentered is a
    // float too.
    EXPECT_EQ(Eval("QScenes"), "101.0");
    EXPECT_EQ(Eval("QInterfaces"), "102.0");
    EXPECT_EQ(Eval("QCharacters"), "105.0");
    EXPECT_EQ(Eval("QSceneObjects"), "136.0");
    EXPECT_EQ(Eval("math.type(QScenes)"), "float");
    EXPECT_EQ(Eval("eScenes"), "4");
    EXPECT_EQ(Eval("math.type(eScenes)"), "integer");
    EXPECT_EQ(Eval("eGame"), "-1");
    EXPECT_EQ(Eval("eCharacters"), "0");
    EXPECT_EQ(Eval("eComponents"), "43");
    EXPECT_EQ(Eval("eAlignCentered"), "2.0");
    EXPECT_FALSE(fLog.Contains("Invalid identifier"));
    EXPECT_TRUE(IsKnownGlobalName(L"eScriptVariables"));
    EXPECT_TRUE(IsKnownGlobalName(L"QScenes"));
}

TEST_F(TGameHostTest, GameAndEmptyObjectGlobals) {
    EXPECT_EQ(Eval("emptyObject"), "---Empty---");
    EXPECT_EQ(Eval("game == emptyObject"), "false");
    TScriptValue result;
    // The wanted type is set before the call, which then fills the value with the returned object
    // as a link.
    result.SetType(kScriptLink);
    ASSERT_TRUE(TLuaHost::RunString("function whichGame() return game end", "=t"));
    ASSERT_TRUE(TLuaHost::CallHookFunction("whichGame", {}, {&result}));
    EXPECT_TRUE(result.GetLink().Equals(fGame->GetGameObject()));
}

// Builds one scene, Room, with the objects Door, door and 12 and the condition Locked. The two
// doors differ in case alone, and 12 is a name that looks like a number. Door has its condition
// link set and 12 does not, which the paths with unset links rely on.
class TObjectPathTest : public TGameHostTest {
protected:
    void SetUp() override {
        TGameHostTest::SetUp();
        TQulObjRef game = fGame->GetGameObject();
        fRoom = Child(game, eScenes, NameId::GameSceneLinks, "Room");
        fDoor = Child(fRoom, eObjects, NameId::SceneObjects, "Door");
        fDoorLower = Child(fRoom, eObjects, NameId::SceneObjects, "door");
        fNumbered = Child(fRoom, eObjects, NameId::SceneObjects, "12");
        fLocked = Child(fRoom, eConditions, NameId::SceneConditions, "Locked");
        fDoor->SetLinkKey(NameId::ObjectCondition, fLocked->GetObjectKey(), false);
    }
    std::string Key(const TQulObjRef& ref) { return ToUTF8(FormatObjectRefKey(ref)); }

    TQulObjRef fRoom, fDoor, fDoorLower, fNumbered, fLocked;
};

// A pair gives the table first and then the object, and with table -1 the 7 is ignored and the
// game is reached. A field can be written as SceneObjects, QSceneObjects or T136, and the name of
// the table it belongs to may be left off, so Condition stands for ObjectCondition and SceneLinks
// for GameSceneLinks.
TEST_F(TObjectPathTest, ResolvesPairsAndPaths) {
    struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {"(4," + std::to_string(fRoom->GetObjectId()) + ")", Key(fRoom)},
        {"( 4, " + std::to_string(fRoom->GetObjectId()) + ")", Key(fRoom)},
        {"(-1,7)", Key(fGame->GetGameObject())},
        {"Game", Key(fGame->GetGameObject())},
        {"Scenes[Room]", Key(fRoom)},
        {"Scenes[Room].SceneObjects[Door]", Key(fDoor)},
        {"Scenes[Room].QSceneObjects[Door]", Key(fDoor)},
        {"Scenes[Room].T136[Door]", Key(fDoor)},
        {"Scenes[Room].SceneObjects[door]", Key(fDoorLower)},
        {"Scenes[Room].SceneObjects[12]", Key(fNumbered)},
        {"Objects[Door].Condition", Key(fLocked)},
        {"Objects[Door].ObjectCondition", Key(fLocked)},
        {"Game.GameSceneLinks[Room].SceneObjects[Door].Condition", Key(fLocked)},
        {"Game.SceneLinks[Room]", Key(fRoom)},
        // An unset link at the end: success with an empty result.
        {"Objects[12].Condition", "-"},
    };
    for (const auto& c : cases) EXPECT_EQ(Resolve(c.path), c.expected) << c.path;
    // Reaching an unset link at the end of a path is not worth a warning either.
    EXPECT_EQ(fLog.Text(), "");
}

TEST_F(TObjectPathTest, PairOfNoObjectLeavesTheResultAlone) {
    TQulObjRef out = fDoor;
    // The pair for no object succeeds without touching the result, so a caller must not take
    // success to mean that the result was set. A pair that names an absent object fails and
    // empties it.
    EXPECT_TRUE(ParseObjectIdPair(L"(-1,-1)", out, true));
    EXPECT_TRUE(out.Equals(fDoor));
    EXPECT_FALSE(ParseObjectIdPair(L"(4,999)", out, true));
    EXPECT_FALSE(out.HasObject());
}

TEST_F(TObjectPathTest, MalformedPathsGiveTheirMessages) {
    struct {
        const char* path;
        const char* message;
    } cases[] = {
        {"Game[x]", "Table \"Game\" must not be indexed. There is only one game-object."},
        {"Scenes", "Table is missing \"index\". You must give an object-name or a number in square-brackets."},
        {"Scenes.SceneObjects[Door]",
         "Table is missing \"index\". You must give an object-name or a number in square-brackets."},
        {"Scenes[Room", "Missing closing bracket."},
        {"Scenes[Room]SceneObjects", "Expecting '.' before next field-name in path."},
        {"Nowhere[Room]", "Path must start with a valid table-name."},
        {"Scenes[Room].Nonsense", "Unknown data-field \"Nonsense\"."},
        {"Scenes[Room].SceneObjects", "Field is missing \"index\". You must give an object-name or a number in "
                                      "square-brackets."},
        {"Scenes[Room].SceneObjects[Door", "Missing closing bracket."},
        {"Objects[Door].Condition[x]", "Field \"Condition\" must not be indexed."},
        {"Scenes[Room].SceneIsMenu", "Field \"SceneIsMenu\" is not a link-field."},
        {"Scenes[Room].SceneObjects[Door]..x", "Unknown data-field \"\"."},
        {"Objects[12].Condition.ConditionConditions[x]",
         "Field \"ConditionConditions\" follows a link that is not set."},
    };
    // An unset link is an error just when the path goes on behind it, as in the last case; at the
    // end of a path it gives an empty result.
    for (const auto& c : cases) {
        // The log keeps growing, so the part added by this path is cut out; otherwise a message
        // from an earlier case could satisfy the check.
        std::string before = fLog.Text();
        EXPECT_EQ(Resolve(c.path), "fail") << c.path;
        std::string added = fLog.Text().substr(before.size());
        EXPECT_NE(added.find(std::string(": ") + c.message + "\n"), std::string::npos) << c.path << ": " << added;
    }
    // A table name that does not exist is warned about by the data set too.
    EXPECT_TRUE(fLog.Contains("Invalid table name (plural): Nowhere"));
}

TEST_F(TObjectPathTest, MissingObjectsAreWarningsOnlyWhenAsked) {
    TQulObjRef out;
    // The last argument switches the warning alone; the lookup fails either way.
    EXPECT_FALSE(ParseObjectIdPair(L"Scenes[Hall]", out, false));
    EXPECT_FALSE(ParseObjectIdPair(L"Scenes[Room].SceneObjects[Window]", out, false));
    EXPECT_FALSE(fLog.Contains("Can't find"));
    EXPECT_FALSE(ParseObjectIdPair(L"Scenes[Hall]", out, true));
    EXPECT_TRUE(fLog.Contains("Can't find object \"Hall\" in table \"Scenes\".\n"));
    EXPECT_FALSE(ParseObjectIdPair(L"Scenes[Room].QSceneObjects[Window]", out, true));
    EXPECT_TRUE(fLog.Contains("Can't find object \"Window\" in field \"QSceneObjects\".\n"));
    // Relative resolution keeps the last object reached.
    TQulObjRef ref = fRoom;
    // The path starts at ref and moves it along with every step that works: Door, then Locked,
    // where Bad fails. Unlike the parse of a whole path, a failure does not empty it.
    EXPECT_FALSE(ResolvePathFields(L".SceneObjects[Door].Condition.Bad", ref, true));
    EXPECT_TRUE(ref.Equals(fLocked));
}

TEST_F(TObjectPathTest, FormattedKeysUseARingOfEight) {
    // The result refers to one of eight shared buffers. Seven more calls leave it intact and the
    // next one overwrites it, so a caller that keeps a key for longer has to copy it. TLinkKey
    // takes the object id first, but the text puts the table first: (12, 4) becomes (4,12).
    const std::wstring& first = FormatObjectKey(TLinkKey(12, 4));
    EXPECT_EQ(first, L"(4,12)");
    for (int i = 0; i < 7; ++i) FormatObjectKey(TLinkKey(i, 0));
    EXPECT_EQ(first, L"(4,12)");
    FormatObjectKey(TLinkKey(1, 1));  // the ninth reuses the first buffer
    EXPECT_EQ(first, L"(1,1)");
    EXPECT_EQ(FormatObjectKeyUTF8(TLinkKey(3, -1)), "(-1,3)");
    EXPECT_EQ(FormatObjectPointerKey(fGame->GetAnyObjectPtr()), L"(-2,-2)");
    EXPECT_EQ(FormatObjectRefKey(TQulObjRef()), L"(-1,-1)");
}

TEST_F(TObjectPathTest, ObjectListsFromLua) {
    PushQulObjectRef(L, fDoor);
    lua_setglobal(L, "door");
    // In list1 the nil and the empty object are passed over, and the pair and the path are
    // resolved, which leaves three objects. In list2 the number ends the reading, so the second
    // door is not added and the count is 1. A sprite and a path that leads nowhere fail in the
    // same way.
    ASSERT_TRUE(TLuaHost::RunString("list1 = {door, nil, '(4," + std::to_string(fRoom->GetObjectId()) +
                                        ")', 'Objects[12]', emptyObject}\n"
                                        "list2 = {door, 5, door}\n"
                                        "list3 = {door, createSprite('a.png')}\n"
                                        "list4 = {'Scenes[Nowhere]'}",
                                    "=lists"));
    struct {
        const char* global;
        bool ok;
        size_t count;
    } cases[] = {{"list1", true, 3}, {"list2", false, 1}, {"list3", false, 1}, {"list4", false, 0}};
    for (const auto& c : cases) {
        lua_getglobal(L, c.global);
        TObjectList list;
        EXPECT_EQ(ReadObjectListFromLua(list, lua_gettop(L)), c.ok) << c.global;
        EXPECT_EQ(list.size(), c.count) << c.global;
        lua_pop(L, 1);
    }
    lua_getglobal(L, "list1");
    TObjectList list;
    ReadObjectListFromLua(list, lua_gettop(L));
    lua_pop(L, 1);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list[0].Equals(fDoor));
    EXPECT_TRUE(list[1].Equals(fRoom));
    EXPECT_TRUE(list[2].Equals(fNumbered));
}

// A condition whose one entry is Lua code, next to a true variable condition
// combined with AND: the script decides.
class TScriptConditionTest : public TGameHostTest {
protected:
    void SetUp() override {
        TGameHostTest::SetUp();
        TQulObjRef scene = Child(fGame->GetGameObject(), eScenes, NameId::GameSceneLinks, "Room");
        fYes = Child(scene, eConditions, NameId::SceneConditions, "yes");
        fYes.SetBool(NameId::ConditionValue, true);  // a variable, true
        fCondition = Child(scene, eConditions, NameId::SceneConditions, "scripted");
        fCondition.SetBool(NameId::ConditionIsVariable, false);
    }
    // The two lists run in parallel: entry 0 has no link and carries the code, entry 1 links to
    // the true variable and has an empty string. If the code is left out, the true entry decides
    // alone and the result is true.
    bool Evaluate(const std::string& code) {
        fCondition.SetLinkList(NameId::ConditionConditions, {TQulObjRef(), fYes}, false);
        fCondition.SetStringList(NameId::ConditionSettings, {TCountedString(code.c_str()), TCountedString()});
        return EvaluateConditionRef(fCondition);
    }
    TQulObjRef fYes, fCondition;
};

TEST_F(TScriptConditionTest, LuaDecidesAndNonBooleansAreLeftOut) {
    ASSERT_TRUE(TLuaHost::RunString("door = { open = false }", "=setup"));
    struct {
        const char* code;
        bool expected;
        bool reported;  // "must return a boolean"
    } cases[] = {
        {"return true", true, false},
        {"return false", false, false},
        {"return door.open", false, false},
        {"return not door.open and eScenes == 4", true, false},
        {"return 1", true, true},  // left out: only the true entry remains
        {"return nil", true, true},
        {"return", true, true},
        {"return door.missing.field", true, true},
        {"return (", true, true},
    };
    // A runtime error and code that does not compile are treated like a wrong result type: the
    // part is reported and left out. The Lua stack must be empty again after each of these ways
    // out.
    for (const auto& c : cases) {
        std::string before = fLog.Text();
        EXPECT_EQ(Evaluate(c.code), c.expected) << c.code;
        std::string added = fLog.Text().substr(before.size());
        bool reported =
            added.find(std::string("Action part '") + c.code + "' must return a boolean") != std::string::npos;
        EXPECT_EQ(reported, c.reported) << c.code << ": " << added;
        EXPECT_EQ(lua_gettop(L), 0) << c.code;
    }
    EXPECT_TRUE(fLog.Contains(
        "Failed to run string in Lua: [string \"condition\"]:1: attempt to index a nil value (field 'missing')"));
}

TEST_F(TScriptConditionTest, TheStackStaysFlatOverManyEvaluations) {
    testlua::TLogLevel quiet(-1);
    ASSERT_TRUE(TLuaHost::RunString("counter = 0", "=setup"));
    for (int i = 0; i < 10000; ++i) {
        // In round i the counter becomes i + 1, so the result is true for odd i: round 0 gives 1
        // and false, round 1 gives 2 and true. Code run twice in one evaluation would break this
        // pattern, and the total of 10000 confirms it.
        ASSERT_EQ(Evaluate("counter = counter + 1 return counter % 2 == 0"), i % 2 == 1);
        ASSERT_EQ(lua_gettop(L), 0);
    }
    EXPECT_EQ(Eval("counter"), "10000");
}

}  // namespace
