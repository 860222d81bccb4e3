// The Lua globals through a savegame: stored as ScriptVariables objects,
// written into a savegame state, read back and restored into a new state.
#include "LuaGameTestSupport.h"

#include "base/FileTestSupport.h"
#include "base/Hash.h"
#include "data/files/ProjectLoader.h"
#include "data/files/XMLWriter.h"
#include "lua/ScriptVariables.h"

namespace {

class TScriptVariablesTest : public testlua::TGameObjectsTest {
protected:
    // The running game's scripts: what a new state has before a load.
    const std::string kScripts = "function onOpen() return 'opened' end "
                                 "Doors = { close = function() return 'closed' end } "
                                 "callbacks = { _savefunctions_ = true, kept = 'from the scripts' } "
                                 "Hinges = { _savefunctions_ = true, swing = function() return 'swung' end }";

    // Saves, writes the savegame state, starts a fresh Lua state with the
    // game's scripts, reads the state back and restores.
    void RoundTrip() {
        SaveScriptVariables();
        {
            TXMLFileWriter writer(fScratch.Engine("state.xml"));
            ASSERT_TRUE(fGame->WriteSavegame(&writer));
        }
        fGame->ResetTable(eScriptVariables);
        ASSERT_TRUE(TLuaHost::Create(fGame.get(), L"", L""));
        L = TLuaHost::GetState();
        Run(kScripts);
        int32_t version = 0;
        TLoadOptions options;
        options.savegame = true;
        options.loadMode = 2;
        ASSERT_TRUE(fGame->Load(fScratch.Engine("state.xml"), L"", options, version));
        RestoreScriptVariables();
    }

    ScopedTempDir fScratch;
};

TEST_F(TScriptVariablesTest, GlobalsRoundTripThroughASavegame) {
    Run(kScripts);
    Run("count = 3  ratio = 2.5  whole = 3.0  title = 'Hällo'  flag = true  off = false "
        "room = Scenes.Room  nothing = emptyObject "
        "nested = { a = { b = { c = 'deep' } }, [2.7] = 'two', list = { 10, 20, 30 } } "
        "callbacks = { _savefunctions_ = true, open = onOpen, close = Doors.close, "
        "              anonymous = function() return 'lost' end } "
        "nested.fns = { _savefunctions_ = true, inner = function() end } "
        "scratch = { _temporary_ = false, x = 1 } "
        "cycle = { name = 'loop' }  cycle.self = cycle  cycle.inner = { back = cycle } "
        "shared = { v = 1 }  holder = { one = shared, two = shared } "
        "co = coroutine.create(function() end) "
        "print = print");  // a known global: never saved
    RoundTrip();

    EXPECT_EQ(Eval("count"), "3");
    EXPECT_EQ(Eval("ratio"), "2.5");
    EXPECT_EQ(Eval("whole == 3"), "true");
    EXPECT_EQ(Eval("title"), "Hällo");
    EXPECT_EQ(Eval("flag and not off"), "true");
    EXPECT_EQ(Eval("room == Scenes.Room"), "true");
    EXPECT_EQ(Eval("nothing:isEmpty()"), "true");
    EXPECT_EQ(Eval("nested.a.b.c"), "deep");
    EXPECT_EQ(Eval("nested[2]"), "two");
    EXPECT_EQ(Eval("#nested.list .. nested.list[3]"), "330");
    // Functions come back by their names in the running scripts; one
    // without a global name is not saved, and the scripts' own entries of a
    // table stay.
    EXPECT_EQ(Eval("callbacks.open()"), "opened");
    EXPECT_EQ(Eval("callbacks.close()"), "closed");
    EXPECT_EQ(Eval("callbacks.anonymous"), "nil");
    EXPECT_EQ(Eval("callbacks.kept"), "from the scripts");
    EXPECT_TRUE(fLog.Contains("The saved function 'anonymous' was skipped")) << fLog.Text();
    EXPECT_TRUE(fLog.Contains("The function 'inner' in 'nested' was not saved")) << fLog.Text();
    EXPECT_EQ(Eval("nested.fns.inner"), "nil");
    EXPECT_EQ(Eval("scratch"), "nil");
    EXPECT_EQ(Eval("co"), "nil");
    // A cycle is written once and comes back as a cycle; a table under two
    // keys comes back as one table.
    EXPECT_EQ(Eval("rawequal(cycle.self, cycle) and rawequal(cycle.inner.back, cycle)"), "true");
    EXPECT_EQ(Eval("cycle.name"), "loop");
    EXPECT_EQ(Eval("rawequal(holder.one, holder.two)"), "true");
    EXPECT_FALSE(fLog.Contains("more than 10 nested levels"));
}

TEST_F(TScriptVariablesTest, ValuesComeBackWholeThroughASavegameFile) {
    // Each value is kept in a global and in a table under its text as key;
    // the losses the format states itself are given as the value expected.
    static constexpr const char* kSame = nullptr;  // the value itself
    struct Case {
        const char* name;
        const char* value;     // Lua expression of the value saved
        const char* expected;  // Lua expression of the value restored
    };
    const Case cases[] = {
        {"every byte but zero",
         "(function() local t = {} for i = 1, 255 do t[i] = string.char(i) end return table.concat(t) end)()", kSame},
        {"bytes that are no UTF-8", "'\\xff\\xfe\\x80abc\\xc3'", kSame},
        {"text", "'H\\xc3\\xa4llo'", kSame},
        {"a zero byte cuts", "'before\\0after'", "'before'"},
        {"infinity", "math.huge", kSame},
        {"minus infinity", "-math.huge", kSame},
        {"an integer", "math.maxinteger", kSame},
        {"fourteen digits", "1 / 3", "0.33333333333333"},
    };
    std::string save = "saved = {} ";
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string v = "v" + std::to_string(i);
        save += v + " = " + cases[i].value + " saved[tostring(" + v + ")] = " + v + " ";
    }
    // A function shared by tables that save functions: whichever of them the
    // walk visits first (the order of Lua's hashing, which changes from
    // state to state), it is saved under the name the scripts define it by.
    constexpr int kKeeps = 30;
    save += "nan = 0/0 ";
    for (int k = 1; k <= kKeeps; ++k)
        save += "keep" + std::to_string(k) + " = { _savefunctions_ = true, door = Hinges.swing } ";
    Run(kScripts);
    Run(save);
    RoundTrip();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string v = "v" + std::to_string(i);
        const std::string expected = cases[i].expected ? cases[i].expected : cases[i].value;
        EXPECT_EQ(Eval(v + " == " + expected), "true") << Eval(v);
        EXPECT_EQ(Eval("math.type(" + v + ") == math.type(" + expected + ")"), "true");
        EXPECT_EQ(Eval("saved[tostring(" + v + ")] == " + v), "true");
    }
    EXPECT_EQ(Eval("nan ~= nan"), "true");
    for (int k = 1; k <= kKeeps; ++k) EXPECT_EQ(Eval("keep" + std::to_string(k) + ".door()"), "swung") << k;
    EXPECT_EQ(Eval("Hinges.swing()"), "swung");
}

TEST_F(TScriptVariablesTest, TheTenthLevelIsTheLastSaved) {
    // deep is level 2 (the globals table is level 1); level 11 is cut.
    Run("deep = {} local t = deep for i = 3, 12 do t.next = {} t.level = i - 1 t = t.next end");
    SaveScriptVariables();
    EXPECT_TRUE(fLog.Contains("The whole lua table 'deep' was not saved because there are more than 10 nested "
                              "levels. Either fix possible cyclic reference or use '_temporary_' field to avoid "
                              "table being stored in savegames."))
        << fLog.Text();
    Run("deep = nil");
    RestoreScriptVariables();
    EXPECT_EQ(Eval("deep.next.next.next.next.next.next.next.next.level"), "10");
    EXPECT_EQ(Eval("next(deep.next.next.next.next.next.next.next.next.next)"), "nil");
}

TEST_F(TScriptVariablesTest, RestoreMergesIntoExistingTablesAndKeepsNumberKeys) {
    Run("settings = { volume = 5, [3] = 'three' }");
    SaveScriptVariables();
    Run("settings = { language = 'de', volume = 1 }");
    RestoreScriptVariables();
    EXPECT_EQ(Eval("settings.language .. settings.volume .. settings[3]"), "de5three");
    EXPECT_EQ(Eval("settings['3']"), "nil");
}

TEST_F(TScriptVariablesTest, WithoutScriptVariablesTheStateIsUntouched) {
    Run("untouched = 1");
    fGame->ResetTable(eScriptVariables);
    RestoreScriptVariables();
    EXPECT_EQ(Eval("untouched"), "1");
}

TEST_F(TScriptVariablesTest, SavedBytecodeIsNeverLoaded) {
    // A savegame of another build holds dumped functions; they are skipped
    // and the running scripts' functions stay.
    Run(kScripts);
    const int top = lua_gettop(L);
    ASSERT_TRUE(TLuaHost::RunStringWithResult("return string.dump(function() hacked = true return 'evil' end)"));
    size_t length = 0;
    const char* bytes = lua_tolstring(L, -1, &length);
    const std::string encoded = Base64Encode(bytes, static_cast<int32_t>(length));
    lua_settop(L, top);

    TQulObjRef callbacks, entry, plain;
    fGame->CreateObject(callbacks, eScriptVariables, TQulObjRef(), -1, false);
    callbacks.SetName(TCountedString("callbacks"));
    callbacks.SetInt(NameId::ScriptVariableKeyType, 4);
    callbacks.SetInt(NameId::ScriptVariableValueType, 5);
    callbacks.SetBool(NameId::ScriptVariableIsGlobalVar, true);
    fGame->CreateObject(entry, eScriptVariables, callbacks, NameId::ScriptVariableItems, false);
    entry.SetName(TCountedString("kept"));
    entry.SetInt(NameId::ScriptVariableKeyType, 4);
    entry.SetInt(NameId::ScriptVariableValueType, 6);
    entry.SetString(NameId::ScriptVariableValue, UTF8StringToWide(encoded));
    fGame->CreateObject(plain, eScriptVariables, TQulObjRef(), -1, false);
    plain.SetName(TCountedString("onOpen"));
    plain.SetInt(NameId::ScriptVariableKeyType, 4);
    plain.SetInt(NameId::ScriptVariableValueType, 6);
    plain.SetBool(NameId::ScriptVariableIsGlobalVar, true);
    plain.SetString(NameId::ScriptVariableValue, L"cmV0dXJuIDE=");  // "return 1" as text

    RestoreScriptVariables();
    EXPECT_EQ(Eval("callbacks.kept"), "from the scripts");
    EXPECT_EQ(Eval("onOpen()"), "opened");
    EXPECT_EQ(Eval("hacked"), "nil");
    EXPECT_TRUE(fLog.Contains("The saved function 'kept' was skipped")) << fLog.Text();

    // Item lists that lead back into themselves end the walk.
    entry.SetName(TCountedString("loop"));
    entry.SetInt(NameId::ScriptVariableValueType, 5);
    entry.SetString(NameId::ScriptVariableValue, L"");
    TObjectList loop{callbacks};
    entry.SetLinkList(NameId::ScriptVariableItems, loop, false);
    RestoreScriptVariables();
    EXPECT_EQ(Eval("type(callbacks.loop) .. type(callbacks.kept)"), "tablestring");
}

// Adds a saved entry: a global (no parent) or an item of a saved table.
TQulObjRef AddSaved(TQuillmoran& game, const TQulObjRef& parent, const char* name, int32_t valueType,
                    const wchar_t* value) {
    TQulObjRef saved;
    game.CreateObject(saved, eScriptVariables, parent, parent.IsEmpty() ? -1 : NameId::ScriptVariableItems, false);
    saved.SetName(TCountedString(name));
    saved.SetInt(NameId::ScriptVariableKeyType, 4);
    saved.SetInt(NameId::ScriptVariableValueType, valueType);
    saved.SetString(NameId::ScriptVariableValue, value);
    saved.SetBool(NameId::ScriptVariableIsGlobalVar, parent.IsEmpty());
    return saved;
}

TEST_F(TScriptVariablesTest, ACraftedSaveNeverReplacesTheEnginesFunctions) {
    Run(kScripts);
    Run("holder = { lib = os }  originalPrint = print");
    constexpr int32_t kTable = 5, kFunction = 6, kString = 4;
    // What the save never writes: top-level functions, start-up globals,
    // functions outside a table that saves them, library functions, names
    // deeper than "table.name", and anything written into a library table.
    AddSaved(*fGame, TQulObjRef(), "print", kFunction, L"global:os.exit");
    AddSaved(*fGame, TQulObjRef(), "onOpen", kFunction, L"global:Doors.close");
    AddSaved(*fGame, TQulObjRef(), "tostring", kString, L"replaced");
    TQulObjRef os = AddSaved(*fGame, TQulObjRef(), "os", kTable, L"");
    AddSaved(*fGame, os, "_savefunctions_", 1, L"true");
    AddSaved(*fGame, os, "exit", kFunction, L"global:onOpen");
    TQulObjRef callbacks = AddSaved(*fGame, TQulObjRef(), "callbacks", kTable, L"");
    AddSaved(*fGame, callbacks, "_savefunctions_", 1, L"true");
    AddSaved(*fGame, callbacks, "quit", kFunction, L"global:os.exit");
    AddSaved(*fGame, callbacks, "pipe", kFunction, L"global:io.popen");
    AddSaved(*fGame, callbacks, "say", kFunction, L"global:print");
    AddSaved(*fGame, callbacks, "deep", kFunction, L"global:Doors.close.x");
    AddSaved(*fGame, callbacks, "open", kFunction, L"global:onOpen");  // the one allowed
    TQulObjRef doors = AddSaved(*fGame, TQulObjRef(), "Doors", kTable, L"");
    AddSaved(*fGame, doors, "close", kFunction, L"global:onOpen");
    TQulObjRef holder = AddSaved(*fGame, TQulObjRef(), "holder", kTable, L"");
    TQulObjRef lib = AddSaved(*fGame, holder, "lib", kTable, L"");
    AddSaved(*fGame, lib, "_savefunctions_", 1, L"true");
    AddSaved(*fGame, lib, "exit", kFunction, L"global:onOpen");

    RestoreScriptVariables();
    EXPECT_EQ(Eval("rawequal(print, originalPrint)"), "true");
    EXPECT_EQ(Eval("onOpen()"), "opened");
    EXPECT_EQ(Eval("type(tostring)"), "function");
    EXPECT_EQ(Eval("os.exit == onOpen or os._savefunctions_ ~= nil"), "false");
    EXPECT_EQ(Eval("tostring(callbacks.quit) .. tostring(callbacks.pipe) .. tostring(callbacks.say) .. "
                   "tostring(callbacks.deep)"),
              "nilnilnilnil");
    EXPECT_EQ(Eval("callbacks.open()"), "opened");
    EXPECT_EQ(Eval("Doors.close()"), "closed");
    EXPECT_EQ(Eval("rawequal(holder.lib, os) and os.exit ~= onOpen"), "true");
    EXPECT_TRUE(fLog.Contains("a savegame never replaces the engine's globals")) << fLog.Text();
}

TEST_F(TScriptVariablesTest, LibraryFunctionsAreNotSavedByName) {
    Run(kScripts);
    Run("callbacks.say = print  callbacks.open = onOpen");
    RoundTrip();
    EXPECT_EQ(Eval("callbacks.say"), "nil");
    EXPECT_EQ(Eval("callbacks.open()"), "opened");
}

TEST_F(TScriptVariablesTest, MalformedEntriesGiveWhatTheirTextsParseTo) {
    struct Case {
        const char* name;
        int32_t keyType;
        int32_t valueType;
        const wchar_t* value;
        const char* expected;  // tostring of the global afterwards
    };
    const Case cases[] = {
        {"n", 4, 3, L"not a number", "0"},      {"b", 4, 1, L"TRUE", "false"},
        {"o", 4, 7, L"(99,99)", "---Empty---"}, {"p", 4, 7, L"Scenes[Room].SceneObjects[Door]", "Door (6,0)"},
        {"r", 4, 5, L"(34,9999)", "nil"},     // a table that was never saved
        {"k", 9, 4, L"odd key type", "nil"},  // skipped
        {"v", 4, 99, L"odd value type", "nil"},
    };
    for (const Case& c : cases) {
        TQulObjRef saved;
        fGame->CreateObject(saved, eScriptVariables, TQulObjRef(), -1, false);
        saved.SetName(TCountedString(c.name));
        saved.SetInt(NameId::ScriptVariableKeyType, c.keyType);
        saved.SetInt(NameId::ScriptVariableValueType, c.valueType);
        saved.SetString(NameId::ScriptVariableValue, c.value);
        saved.SetBool(NameId::ScriptVariableIsGlobalVar, true);
    }
    RestoreScriptVariables();
    for (const Case& c : cases) EXPECT_EQ(Eval(c.name), c.expected) << c.name;
    EXPECT_TRUE(fLog.Contains("The saved script variable 'r' refers to a table that the savegame does not hold"));
    EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
