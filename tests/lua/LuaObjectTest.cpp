// Data objects in Lua: one userdata per object, fields by name, the setValue
// rules, the data-table globals and the link tables of getLinks.
#include "LuaGameTestSupport.h"

namespace {

using testlua::TGameObjectsTest;

TEST_F(TGameObjectsTest, OneUserdataPerObjectAndEqualityByKey) {
    EXPECT_EQ(Eval("rawequal(Scenes['Room'], Scenes['Room'])"), "true");
    EXPECT_EQ(Eval("Scenes['Room'] == Scenes.Room"), "true");
    EXPECT_EQ(Eval("Scenes['Room'] == Objects['Door']"), "false");
    EXPECT_EQ(Eval("Scenes['Room']"), "Room (4,0)");
    EXPECT_EQ(Eval("Scenes['Nowhere']:isEmpty()"), "true");
    EXPECT_EQ(Eval("Scenes.Nowhere"), "---Empty---");
    EXPECT_EQ(Eval("getmetatable(Scenes.Room) == getmetatable(Objects.Door)"), "true");

    // Two deleted objects both have the key {-1,-1}.
    Run("a = Objects.Door b = Objects.Window");
    door.Delete();
    window.Delete();
    EXPECT_EQ(Eval("a:isEmpty() and b:isEmpty()"), "true");
    EXPECT_EQ(Eval("a == b"), "true");
    EXPECT_EQ(Eval("a.id"), "-1");
}

TEST_F(TGameObjectsTest, FieldsByName) {
    // Objects, SceneObjects and QSceneObjects name one field of a scene; its
    // link table is cached, so all three are the same table.
    EXPECT_EQ(Eval("rawequal(Scenes.Room.Objects, Scenes.Room.SceneObjects)"), "true");
    EXPECT_EQ(Eval("rawequal(Scenes.Room.Objects, Scenes.Room.QSceneObjects)"), "true");
    EXPECT_EQ(Eval("#Scenes.Room.Objects"), "3");
    EXPECT_EQ(Eval("Scenes.Room.Objects[2]"), "Window (6,1)");
    // "T" and a field id name that field.
    EXPECT_EQ(Eval("rawequal(Scenes.Room.T136, Scenes.Room.Objects)"), "true");

    door.SetPoint(NameId::ObjectPosition, TPoint{3, 4});
    door.SetPath(NameId::ObjectModel, L"models\\door.obj");
    EXPECT_EQ(Eval("Objects.Door.Position.x + Objects.Door.QObjectPosition.y"), "7");
    EXPECT_EQ(Eval("Objects.Door.Model"), "models/door.obj");
    EXPECT_EQ(Eval("Objects.Door:getPath(QObjectModel)"), "models/door.obj");
    EXPECT_EQ(Eval("Objects.Door:getStr(QObjectModel)"), "models\\door.obj");
    EXPECT_EQ(Eval("Objects.Door.name .. ' ' .. Objects.Door.tableId .. ' ' .. Objects.Door.parentField"),
              "Door 6 136");
    EXPECT_EQ(Eval("Objects.Door.parent == Scenes.Room"), "true");
    EXPECT_EQ(Eval("Animations.Key:getParent() == Objects.Chest"), "true");

    Run("Objects.Door.Position = {x = 10, y = 20}  Objects.Door.IsItem = true  Objects.Door.Direction = 90");
    EXPECT_EQ(door.GetPoint(NameId::ObjectPosition), (TPoint{10, 20}));
    EXPECT_TRUE(door.GetBool(NameId::ObjectIsItem));
    EXPECT_EQ(door.GetInt(NameId::ObjectDirection), 90);

    const std::string info = Eval("(function() local i = Objects.Door:info() return i._Type .. ' ' .. i._Name "
                                  ".. ' ' .. i.ObjectDirection .. ' ' .. i._Id[1] .. ',' .. i._Id[2] end)()");
    EXPECT_EQ(info, "Object Door 90 6,0");
}

TEST_F(TGameObjectsTest, UnknownFieldsAndEmptyObjects) {
    EXPECT_EQ(Eval("Objects.Door.Nonsense"), "nil");
    EXPECT_TRUE(fLog.Contains("Unknown data-field \"Nonsense\" for object (6,0) Door.")) << fLog.Text();
    Run("Objects.Door.AlsoNonsense = 3");
    EXPECT_TRUE(fLog.Contains("Unknown data-field \"AlsoNonsense\" for object (6,0) Door.")) << fLog.Text();

    // Methods and the keys id, tableId and empty work on an empty object;
    // every other key is an error.
    EXPECT_EQ(Eval("type(emptyObject.getInt)"), "function");
    EXPECT_EQ(Eval("emptyObject.id"), "-1");
    EXPECT_EQ(Eval("emptyObject.empty"), "true");
    EXPECT_NE(ErrorOf("return emptyObject.name").find("error: object is empty"), std::string::npos);
    EXPECT_EQ(Eval("tostring(emptyObject)"), "---Empty---");

    // A userdata made by calling the method table holds no object.
    EXPECT_EQ(Eval("setmetatable({}, getmetatable(emptyObject))():isEmpty()"), "true");

    // A wrong userdata or value gives Lua's own argument error.
    EXPECT_NE(ErrorOf("return Objects.Door.getInt(createSprite('a.png'), QObjectDirection)")
                  .find("Quillmoran.TQuillmoranObject expected, got Quillmoran.TSprite"),
              std::string::npos);
    EXPECT_NE(ErrorOf("return Objects.Door.getInt({}, 1)").find("Quillmoran.TQuillmoranObject expected, got table"),
              std::string::npos);
}

TEST_F(TGameObjectsTest, SetValueTypeMatrix) {
    struct Case {
        const char* value;
        int32_t field;
        const char* check;  // a Lua expression on `o`
        const char* expected;
    };
    const Case cases[] = {
        {"0", NameId::ObjectIsItem, "o.IsItem", "true"},  // every number is true
        {"false", NameId::ObjectIsItem, "o.IsItem", "false"},
        {"7.9", NameId::ObjectDirection, "o.Direction", "7"},
        {"-7.9", NameId::ObjectDirection, "o.Direction", "-7"},
        {"1.5", NameId::ObjectScale, "o.Scale", "1.5"},
        {"'a/b.obj'", NameId::ObjectModel, "o:getStr(QObjectModel)", "a\\b.obj"},
        {"{x = 1.9, y = -2.9}", NameId::ObjectPosition, "o.Position.x .. ',' .. o.Position.y", "1,-2"},
        {"Scenes.Room", NameId::ObjectCondition, "o:getLink(QObjectCondition) == Scenes.Room", "true"},
        {"'(4,0)'", NameId::ObjectCondition, "o.Condition.name", "Room"},
        {"{{x=1,y=2},{x=3,y=4}}", NameId::ObjectPolygon, "#o.Polygon .. ' ' .. o.Polygon[2].y", "2 4"},
        {"{Objects.Window, '(6,0)'}", NameId::ObjectConditions, "#o.Conditions", "2"},
        {"nil", NameId::ObjectDirection, "o.Direction", "-7"},  // ignored
    };
    Run("o = Objects.Chest");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Run("o:setValue(" + std::to_string(c.field) + ", " + c.value + ")");
        EXPECT_EQ(Eval(c.check), c.expected);
    }

    // Mismatches fail with the two errors and keep the old value.
    const std::string mismatch = ErrorOf("o:setValue(QObjectDirection, 'north')");
    EXPECT_NE(mismatch.find("call to setValue on object Chest (eObjects,2) failed\n"), std::string::npos) << mismatch;
    EXPECT_EQ(Eval("o.Direction"), "-7");
    EXPECT_NE(ErrorOf("o:setValue(QObjectIsItem, {})").find("failed\n"), std::string::npos);
    EXPECT_NE(ErrorOf("o:setValue(QObjectCondition, '(99,99)')").find("failed\n"), std::string::npos);
    const std::string notNumber = ErrorOf("o:setValue('Direction', 3)");
    EXPECT_NE(notNumber.find("call to setValue on object Chest (eObjects,2) failed, first argument is not a number.\n"),
              std::string::npos)
        << notNumber;
    // Writing by key follows the same rules.
    EXPECT_NE(ErrorOf("o.Direction = 'north'").find("failed\n"), std::string::npos);
}

TEST_F(TGameObjectsTest, DataTableGlobals) {
    EXPECT_EQ(Eval("Objects.tableId"), "6");
    EXPECT_EQ(Eval("Characters.tableId .. ScriptVariables.tableId .. Components.tableId"), "03443");
    EXPECT_EQ(Eval("#Objects"), "0");  // no __len: the key "__len" counts
    EXPECT_EQ(Eval("Objects.__len"), "3");
    EXPECT_EQ(Eval("Objects[1]"), "Door (6,0)");
    EXPECT_EQ(Eval("Objects[0]"), "nil");
    EXPECT_TRUE(fLog.Contains("Index out of bounds 0"));
    Run("n = 0 for _, o in ipairs(Objects) do n = n + 1 end");
    EXPECT_EQ(Eval("n"), "3");
    EXPECT_TRUE(fLog.Contains("Index out of bounds 4"));
}

TEST_F(TGameObjectsTest, LinkTablesAreCachedUntilTheFieldChanges) {
    Run("first = Scenes.Room:getLinks(QSceneObjects)");
    EXPECT_EQ(Eval("rawequal(first, Scenes.Room:getLinks(QSceneObjects))"), "true");
    EXPECT_EQ(Eval("first.Window"), "Window (6,1)");
    EXPECT_EQ(Eval("first.Nowhere"), "nil");

    // A change of the field makes a fresh table; the old one is a snapshot.
    Run("Objects.Window.name = nil");  // no such field: nothing happens
    Child(room, eObjects, NameId::SceneObjects, "Door");
    EXPECT_EQ(Eval("rawequal(first, Scenes.Room:getLinks(QSceneObjects))"), "false");
    EXPECT_EQ(Eval("#first .. ' ' .. #Scenes.Room.Objects"), "3 4");
    // Two objects of one name: the first wins.
    EXPECT_EQ(Eval("Scenes.Room.Objects.Door.id"), "0");

    // Setting the list from Lua invalidates the cache too.
    Run("before = Objects.Door.Conditions  Objects.Door:setValue(QObjectConditions, {'(6,1)', Objects.Chest})");
    EXPECT_EQ(Eval("#before .. ' ' .. #Objects.Door.Conditions .. ' ' .. Objects.Door.Conditions.Chest.id"), "0 2 2");
    EXPECT_EQ(Eval("rawequal(Objects.Door.Conditions, Objects.Door:getLinks(QObjectConditions))"), "true");

    // A name the name map does not know is searched for; a stranger in the
    // table is an argument error.
    Run("t = Scenes.Room:getLinks(QSceneObjects)  Objects.Window:setName('Pane')");
    EXPECT_EQ(Eval("t.Pane.id"), "1");
    EXPECT_NE(ErrorOf("t[#t + 1] = 5 return t.Missing").find("Quillmoran.TQuillmoranObject expected"),
              std::string::npos);
}

TEST_F(TGameObjectsTest, TextsByLanguage) {
    TQulObjRef english = fGame->GetGameObject().GetLink(NameId::GameStandardLanguage);
    ASSERT_FALSE(english.IsEmpty());
    // A new object has its own text object.
    TQulObjRef text = door.GetLink(NameId::ObjectName);
    ASSERT_FALSE(text.IsEmpty());
    TTextList entries(1);
    entries[0].text = TCountedString("Door");
    entries[0].languageId = english.GetObjectKey().id;
    text.SetTextList(NameId::TextTextLanguages, entries);

    EXPECT_EQ(Eval("Objects.Door:getTextStr(QObjectName)"), "Door");
    EXPECT_EQ(Eval("Objects.Door:getTextStr(QObjectName, 77)"), "");
    Run("Objects.Door:setTextStr(QObjectName, 'Tür', 77)  Objects.Door:setTextStr(QObjectName, 'Front door')");
    EXPECT_EQ(Eval("Objects.Door:getTextStr(QObjectName, 77)"), "Tür");
    EXPECT_EQ(Eval("Objects.Door:getTextStr(QObjectName)"), "Front door");
    TTextList after;
    text.GetTextList(NameId::TextTextLanguages, after);
    EXPECT_EQ(after.size(), 2u);
}

TEST_F(TGameObjectsTest, TemporaryTrees) {
    // create: a child in a link-list field, before the sibling named.
    Run("made = Scenes.Room:create(QSceneObjects, 'Lamp', Objects.Window)");
    EXPECT_EQ(Eval("made.name .. ' ' .. made.parentField"), "Lamp 136");
    // Placed by order value, directly before the window.
    EXPECT_EQ(Eval("Objects.Door.order .. made.order .. Objects.Window.order .. Objects.Chest.order"), "0123");
    TQulObjRef lamp;
    ASSERT_TRUE(fGame->FindObjectByName(L"Lamp", eObjects, lamp));
    EXPECT_TRUE(lamp->IsTemporary());
    EXPECT_NE(ErrorOf("Scenes.Room:create(QSceneName, 'x')").find("don't know which table the field"),
              std::string::npos);

    // duplicate: the whole tree, every copy temporary, links among the copies
    // remapped to the copies.
    Run("copy = Objects.Chest:duplicate('Chest 2')");
    TQulObjRef copy;
    ASSERT_TRUE(fGame->FindObjectByName(L"Chest 2", eObjects, copy));
    EXPECT_TRUE(copy->IsTemporary());
    EXPECT_TRUE(copy.GetParent().Equals(room));  // beside its source
    TObjectList animations;
    copy.GetLinkList(NameId::ObjectAnimations, 0, animations);
    ASSERT_EQ(animations.size(), 1u);
    EXPECT_FALSE(animations[0].Equals(key));
    EXPECT_EQ(animations[0].GetName().ToWide(), L"Key");
    EXPECT_TRUE(animations[0]->IsTemporary());
    EXPECT_TRUE(animations[0].GetParent().Equals(copy));
    EXPECT_EQ(Eval("copy.Animations[1].parent == copy"), "true");

    // remove: the copy and its children go; the project's own objects stay.
    const TQulObjRef copiedKey = animations[0];
    Run("copy:remove()");
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_TRUE(copiedKey.IsEmpty());
    EXPECT_EQ(Eval("copy:isEmpty()"), "true");
    EXPECT_FALSE(key.IsEmpty());
    EXPECT_NE(ErrorOf("Objects.Chest:remove()").find("can't remove an object which is not temporary"),
              std::string::npos);
    EXPECT_FALSE(chest.IsEmpty());
    Run("made:remove()");
    EXPECT_EQ(Eval("#Scenes.Room.Objects"), "3");
}

// The game object cannot be copied: the copy is the null object and the
// game keeps its scenes, where the copies of its children used to join it.
TEST_F(TGameObjectsTest, AFailedDuplicateLeavesNoCopies) {
    const std::string before = Eval("#game:getLinks(QGameSceneLinks) .. ' ' .. #Objects");
    ASSERT_NE(before, "0 0");
    EXPECT_EQ(Eval("game:duplicate('Game 2'):isEmpty()"), "true");
    EXPECT_EQ(Eval("#game:getLinks(QGameSceneLinks) .. ' ' .. #Objects"), before);
}

TEST_F(TGameObjectsTest, RemovedObjectsLeaveTheLinkTablesThatHeldThem) {
    Run("made = Scenes.Room:create(QSceneObjects, 'Lamp', Objects.Window) "
        "copy = Objects.Chest:duplicate('Chest 2')");
    // The link tables are read, and so cached, before the removal.
    EXPECT_EQ(Eval("#Scenes.Room.Objects"), "5");
    EXPECT_EQ(Eval("#copy.Animations"), "1");
    Run("keyCopy = copy.Animations[1]  made:remove()  copy:remove()");
    EXPECT_EQ(Eval("#Scenes.Room.Objects"), "3");
    EXPECT_EQ(Eval("Scenes.Room.Objects.Lamp"), "nil");
    EXPECT_EQ(Eval("Scenes.Room.Objects[3].name"), "Chest");
    EXPECT_EQ(Eval("keyCopy:isEmpty()"), "true");
}

TEST_F(TGameObjectsTest, RemovingAVeryDeepTreeNeedsNoDeepStack) {
    constexpr int kDepth = 200000;
    TQulObjRef root, last;
    fGame->CreateObject(root, eScriptVariables, TQulObjRef(), -1, false);
    root.SetTemporary(true);
    last = root;
    for (int i = 0; i < kDepth; ++i) {
        TQulObjRef next;
        fGame->CreateObject(next, eScriptVariables, last, NameId::ScriptVariableItems, false);
        next.SetTemporary(true);
        last = next;
    }
    PushQulObjectRef(L, root);
    lua_setglobal(L, "chain");
    Run("chain:remove()");
    EXPECT_TRUE(root.IsEmpty());
    EXPECT_TRUE(last.IsEmpty());
    TObjectList left;
    fGame->GetTableObjects(eScriptVariables, left, false);
    EXPECT_TRUE(left.empty()) << left.size();
}

}  // namespace

namespace {

using testlua::TGameObjectsTest;

TEST_F(TGameObjectsTest, CurveAudioBusAndDebugMethods) {
    TQulObjRef curve = Child(room, eCurves, NameId::SceneCurves, "Path");
    curve.SetPointList(NameId::CurvePoints, TPointList{{0, 0}, {100, 0}, {200, 0}});
    EXPECT_EQ(Eval("(function() local p = Curves.Path:curveAt(0.5) "
                   "return math.type(p.x) == 'integer' and p.x >= 0 and p.x <= 200 and p.y == 0 end)()"),
              "true");
    EXPECT_EQ(Eval("type(Curves.Path:curveDirection(0.5)) .. type(Curves.Path:curveDerivate(0.5).x)"), "numbernumber");
    EXPECT_NE(ErrorOf("Objects.Door:curveAt(0.5)").find("expected curve object"), std::string::npos);

    // The audio-bus methods go to the sound manager's handler.
    TQulObjRef bus;
    fGame->CreateObject(bus, eAudioBusses, TQulObjRef(), -1, false);
    bus.SetName(TCountedString("Music"));
    EXPECT_NE(ErrorOf("AudioBusses.Music:start()").find("there is no sound manager"), std::string::npos);
    std::string calls;
    SetAudioBusHandler([&](const TQulObjRef& target, int32_t curve, int32_t ms, bool start) {
        calls += target.GetName().CStr() + std::string(start ? " start " : " stop ") + std::to_string(curve) + " " +
                 std::to_string(ms) + ";";
    });
    Run("AudioBusses.Music:start(2, 500)  AudioBusses.Music:stop()");
    EXPECT_EQ(calls, "Music start 2 500;Music stop 0 0;");
    EXPECT_NE(ErrorOf("Objects.Door:start()").find("not an audio bus"), std::string::npos);
    SetAudioBusHandler(nullptr);

    // debug gives a traceback; with the colon syntax the object is the
    // message and the join fails as Lua's concatenation does.
    EXPECT_EQ(Eval("Objects.Door.debug('where'):sub(1, 22)"), "where\nstack traceback:");
    EXPECT_NE(ErrorOf("return Objects.Door:debug()").find("attempt to concatenate"), std::string::npos);
    // to belongs to the script commands.
    EXPECT_NE(ErrorOf("Objects.Door:to()").find("object tweens are not available"), std::string::npos);
}

}  // namespace
