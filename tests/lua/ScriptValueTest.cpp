/*
 * Sets a TScriptValue to one kind after another and checks what its getters answer and what it
 * pushes to Lua. It holds one kind at a time: a new kind replaces the old, and a getter for
 * another kind answers a default. The first tests work without a Lua state. Those on
 * TScriptValueLuaTest push the value onto the host's stack and turn it into text with a Lua
 * function that SetUp defines.
 */
#include "LuaTestSupport.h"

#include "lua/LuaObject.h"
#include "lua/ScriptValue.h"

using testlua::THostTest;

namespace {

TEST(ScriptValue, GettersAnswerTheirDefaultForAnotherKind) {
    TScriptValue v;
    EXPECT_EQ(v.GetType(), kScriptNone);
    v.SetInt(5);
    // The default for a wrong kind is -1,-1, while a value set to the point kind by SetType reads
    // 0,0. A rect answers zeros in both cases.
    EXPECT_EQ(v.GetPoint(), TPoint(-1, -1));
    EXPECT_EQ(v.GetFloat(), 0.0f);
    EXPECT_FALSE(v.GetBool());
    EXPECT_EQ(v.GetString(), L"");
    EXPECT_EQ(v.GetText().languageId, -1);
    EXPECT_TRUE(v.GetLink().IsEmpty());
    EXPECT_TRUE(v.GetSpriteList().empty());
    v.SetPoint(TPoint(2, 3));
    EXPECT_EQ(v.GetRect(), TRect(0, 0, 0, 0));
    // The 5 is gone: setting the point replaced it, so the getter is back at its default.
    EXPECT_EQ(v.GetInt(), 0);
    EXPECT_EQ(v.GetPoint(), TPoint(2, 3));
}

TEST(ScriptValue, SetTypeGivesTheEmptyValueOfItsKind) {
    TScriptValue v;
    for (int32_t code : {0, 21, 25, -1}) {
        // A string is stored before each code, so kScriptNone shows that the old value was dropped
        // and not merely that none was there.
        v.SetString(L"x");
        v.SetType(code);
        EXPECT_EQ(v.GetType(), kScriptNone) << code;
    }
    v.SetType(kScriptPoint);
    EXPECT_EQ(v.GetPoint(), TPoint(0, 0));
    v.SetType(kScriptRect);
    EXPECT_EQ(v.GetRect(), TRect(0, 0, 0, 0));
    v.SetType(kScriptFloat);
    EXPECT_EQ(v.GetType(), kScriptFloat);
    EXPECT_EQ(v.GetFloat(), 0.0f);
}

TEST(ScriptValue, PathsLoseTheirScheme) {
    TScriptValue v;
    v.SetPath(L"qulpath:sounds/a.ogg");
    EXPECT_EQ(v.GetPath(), L"sounds/a.ogg");
    EXPECT_EQ(v.GetType(), kScriptPath);
    // The scheme is cut off at the very start of a path and left alone further in. SetString
    // doesn't look for it at all.
    v.SetPath(L"sounds/qulpath:b.ogg");
    EXPECT_EQ(v.GetPath(), L"sounds/qulpath:b.ogg");
    v.SetString(L"qulpath:kept");
    EXPECT_EQ(v.GetString(), L"qulpath:kept");
}

TEST(ScriptValue, ListSettersReuseTheListOfTheSameKind) {
    TScriptValue v;
    v.SetIntList({1, 2, 3});
    // The address is compared, not the content: a second SetIntList fills the same list, so a
    // reference taken before shows the new elements.
    const TIntList* list = &v.GetIntList();
    v.SetIntList({4});
    EXPECT_EQ(&v.GetIntList(), list);
    EXPECT_EQ(v.GetIntList(), TIntList{4});
    v.SetFloatList({1.0f});
    // With another kind set, the int getter answers an empty list instead of the earlier 4.
    EXPECT_TRUE(v.GetIntList().empty());
    TBoolList bools;
    bools.Append(true);
    bools.Append(false);
    bools.Append(true);
    v.SetBoolList(bools);
    EXPECT_EQ(v.GetBoolList().count, 3);
    EXPECT_TRUE(v.GetBoolList().Get(2));
}

TEST(ScriptValue, SetLinkRetargetsTheHeldReference) {
    // Declared first and so destroyed last, after the references and the value that point into it.
    testdata::TTestDataSet ds;
    TQulObjRef a = ds.Create(testdata::kThings);
    TQulObjRef b = ds.Create(testdata::kThings);
    TScriptValue v;
    v.SetLink(a);
    // Counted while v holds a, so one less after the next SetLink means that v gave up its
    // reference.
    int32_t aCount = a->GetReferenceCount();
    v.SetLink(b);
    EXPECT_TRUE(v.GetLink().Equals(b));
    EXPECT_EQ(a->GetReferenceCount(), aCount - 1);
    // A null object still makes a link, one that is empty. Clear is what takes the kind away.
    v.SetLinkObject(nullptr);
    EXPECT_EQ(v.GetType(), kScriptLink);
    EXPECT_TRUE(v.GetLink().IsEmpty());
    v.Clear();
    EXPECT_EQ(v.GetType(), kScriptNone);
}

TEST(ScriptValue, MovingTakesThePayload) {
    TScriptValue a;
    a.SetString(L"moved");
    TScriptValue b(std::move(a));
    // The source is read after the move on purpose: it must be left as kScriptNone.
    EXPECT_EQ(a.GetType(), kScriptNone);
    EXPECT_EQ(b.GetString(), L"moved");
    TScriptValue c;
    c.SetIntList({1});
    // c already holds a list, so the assignment has to replace a payload of another kind.
    c = std::move(b);
    EXPECT_EQ(c.GetString(), L"moved");
}

class TScriptValueLuaTest : public THostTest {
protected:
    // tostring-like description of the one value PushToLua leaves, or the
    // number of values pushed when it is not one.
    std::string Pushed(const TScriptValue& v) {
        // PushToLua returns how many values it pushed. Any number but one is reported as text and
        // the stack emptied; a single value is popped by lua_setglobal, so the next call starts
        // level.
        int n = v.PushToLua();
        if (n != 1) {
            lua_settop(L, 0);
            return "pushed " + std::to_string(n);
        }
        lua_setglobal(L, "pushed");
        return Eval("describe(pushed)");
    }
    void SetUp() override {
        // The base SetUp creates the state, which Run needs to define the function.
        THostTest::SetUp();
        // Tables are described recursively, with the keys sorted because pairs has no fixed order.
        // math.type tells integer from float and gives nil for other types, where type steps in.
        Run("function describe(v) "
            "  if type(v) ~= 'table' then return (math.type(v) or type(v)) .. ':' .. tostring(v) end "
            "  local keys = {} for k, x in pairs(v) do keys[#keys + 1] = tostring(k) .. '=' .. describe(x) end "
            "  table.sort(keys) return '{' .. table.concat(keys, ',') .. '}' "
            "end");
    }
};

TEST_F(TScriptValueLuaTest, PushesTheLuaFormOfEachKind) {
    TScriptValue v;
    EXPECT_EQ(Pushed(v), "pushed 0");
    v.SetFloat(2.5);
    EXPECT_EQ(Pushed(v), "float:2.5");
    EXPECT_EQ(v.GetFloat(), 2.5f);
    v.SetInt(3);
    EXPECT_EQ(Pushed(v), "integer:3");
    v.SetBool(false);
    EXPECT_EQ(Pushed(v), "boolean:false");
    v.SetRect(TRect(1, 2, 3, 4));
    EXPECT_EQ(Pushed(v), "{height=integer:4,width=integer:3,x=integer:1,y=integer:2}");
    v.SetType(kScriptString);
    // A string kind without content pushes an empty string, but the list kind below, set by
    // SetType alone, pushes nothing.
    EXPECT_EQ(Pushed(v), "string:");
    v.SetType(kScriptFloatList);
    EXPECT_EQ(Pushed(v), "pushed 0");
    v.SetFloatList({1.5f, 2.0f, -1.0f});
    EXPECT_EQ(Pushed(v), "{1=float:1.5,2=float:2.0,3=float:-1.0}");
    TSprite a(L"pics\\a.png");
    a.SetPosition(TPoint(3, 4));
    TSprite b(L"b.png");
    b.SetPause(7);
    v.SetSpriteList({a, b});
    // Fields that were not set appear with their defaults: pause -1 for the first sprite, position
    // 0,0 for the second.
    EXPECT_EQ(Pushed(v), "{1={path=string:pics/a.png,pause=integer:-1,position={x=integer:3,y=integer:4}},"
                         "2={path=string:b.png,pause=integer:7,position={x=integer:0,y=integer:0}}}");
    TTextEntry entry;
    entry.text.AssignCString("Hallo");
    entry.languageId = 2;
    v.SetText(entry);
    EXPECT_EQ(Pushed(v), "{language=integer:2,sound=string:,text=string:Hallo}");
    v.SetType(kScriptVariant);
    EXPECT_EQ(Pushed(v), "pushed 0");
}

TEST_F(TScriptValueLuaTest, LinkListsBecomeObjectArrays) {
    TQulObjRef thing = fDataSet->Create(testdata::kThings);
    TScriptValue v;
    v.SetLinkList({thing, TQulObjRef()});
    EXPECT_EQ(v.PushToLua(), 1);
    lua_setglobal(L, "list");
    EXPECT_EQ(Eval("#list"), "2");
    // An empty reference becomes the emptyObject value and not nil, so the array has no hole and
    // its length stays 2.
    EXPECT_EQ(Eval("list[2] == emptyObject"), "true");
    PushQulObjectRef(L, thing);
    lua_setglobal(L, "thing");
    EXPECT_EQ(Eval("list[1] == thing"), "true");
    // rawequal ignores __eq: pushing the same object again gives the very same Lua value, so it
    // also works as a table key.
    EXPECT_EQ(Eval("rawequal(list[1], thing)"), "true");
}

}  // namespace
