/*
 * Runs Lua through each entry point of TLuaHost used here (strings, chunks, files, registry
 * references and hook functions) and compares the answer, the logged text and the stack height
 * afterwards. Failures are expected to come back as false with a log line, not as a Lua error that
 * reaches the caller. TRunTest adds stack and reference helpers to the shared host fixture, and
 * THookTest builds on it to check how TScriptValue slots carry arguments in and typed results out.
 * The tests share the state L and the log fLog, so several of them note the stack top or the log
 * length before a call and compare against that.
 */
#include <cstdio>
#include <fstream>

#include "LuaTestSupport.h"

#include "lua/LuaObject.h"
#include "lua/ScriptValue.h"

using testlua::THostTest;

namespace {

class TRunTest : public THostTest {
protected:
    int Top() { return lua_gettop(L); }
    // RunStringWithResult leaves the function on the stack and luaL_ref pops it into the registry,
    // so the stack height does not change. The function stays alive until luaL_unref. EXPECT is
    // used because gtest's ASSERT macros need a function returning void.
    int Ref(const std::string& functionExpression) {
        EXPECT_TRUE(TLuaHost::RunStringWithResult("return " + functionExpression));
        return luaL_ref(L, LUA_REGISTRYINDEX);
    }
};

TEST_F(TRunTest, RunStringReportsLoadAndRunErrorsAndKeepsTheStack) {
    // With this value at index 1, a run that popped too much would be noticed as well as one that
    // left results behind.
    lua_pushinteger(L, 42);  // something of the caller's below
    EXPECT_TRUE(TLuaHost::RunString("x = 1 return 1, 2, 3", "=named"));
    EXPECT_TRUE(TLuaHost::RunString("y = 2 return 4, 5"));
    EXPECT_EQ(Top(), 1);
    // A leading '=' makes Lua show the chunk name as it stands, hence "named:1:". Without a name
    // the source text itself appears, as [string "..."].
    EXPECT_FALSE(TLuaHost::RunString("error('at run time')", "=named"));
    EXPECT_FALSE(TLuaHost::RunString("this is not lua", "=named"));
    EXPECT_FALSE(TLuaHost::RunString("this is not lua either"));
    EXPECT_FALSE(TLuaHost::RunString("error('unnamed')"));
    EXPECT_EQ(Top(), 1);
    EXPECT_EQ(lua_tointeger(L, 1), 42);
    std::string log = fLog.Text();
    EXPECT_NE(log.find("Failed to run string in Lua: named:1: at run time"), std::string::npos) << log;
    EXPECT_NE(log.find("String content: error('at run time')"), std::string::npos);
    EXPECT_NE(log.find("Failed to run string in Lua: [string \"this is not lua either\"]:1: syntax error"),
              std::string::npos);
    // The closing newline matters: without it, the entry for "this is not lua either" would match
    // too.
    EXPECT_NE(log.find("String content: this is not lua\n"), std::string::npos);
    EXPECT_NE(log.find("Failed to run string in Lua: [string \"error('unnamed')\"]:1: unnamed"), std::string::npos);
}

TEST_F(TRunTest, AFailingLongSourceIsLoggedByItsFirstLines) {
    std::string code = "error('the game is ending')\n";
    for (int i = 0; i < 2000; ++i) code += "local unused" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    EXPECT_FALSE(TLuaHost::RunString(code, "=long"));
    const std::string log = fLog.Text();
    const size_t at = log.find("String content: error('the game is ending')\nlocal unused0 = 0\n");
    ASSERT_NE(at, std::string::npos) << log.substr(0, 2000);
    EXPECT_EQ(log.find("local unused5 ="), std::string::npos);
    // The excerpt ends after five lines: the error call and unused0 to unused3. A count of the
    // remaining lines follows.
    EXPECT_NE(log.find("local unused3 = 3\n... ("), std::string::npos);
    EXPECT_NE(log.find(" more lines)"), std::string::npos);
    // The source alone has over 2000 lines, so this bound cannot hold if the whole text is logged.
    EXPECT_LT(log.size(), 2000u);
}

// The caller pops one value after true and nothing after false. Extra results are cut (5, 6 leaves
// 5), and a chunk that returns nothing leaves nil.
TEST_F(TRunTest, RunChunkLeavesExactlyOneValue) {
    int top = Top();
    EXPECT_TRUE(TLuaHost::RunChunk("return 5, 6", "condition"));
    EXPECT_EQ(Top(), top + 1);
    EXPECT_EQ(lua_tointeger(L, -1), 5);
    lua_pop(L, 1);
    EXPECT_TRUE(TLuaHost::RunChunk("local a = 1", "condition"));
    EXPECT_EQ(Top(), top + 1);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    // A syntax error and a run-time error, as both paths must leave the stack alone.
    EXPECT_FALSE(TLuaHost::RunChunk("return )", "condition"));
    EXPECT_FALSE(TLuaHost::RunChunk("return nil + 1", "condition"));
    EXPECT_EQ(Top(), top);
}

// Unlike RunChunk, this keeps every result, the last one on top. The caller has to compare stack
// heights to learn how many there are, and remove them itself.
TEST_F(TRunTest, RunStringWithResultKeepsResultsInOrder) {
    int top = Top();
    EXPECT_TRUE(TLuaHost::RunStringWithResult("return 1, 2"));
    ASSERT_EQ(Top(), top + 2);
    EXPECT_EQ(lua_tointeger(L, -1), 2);
    EXPECT_EQ(lua_tointeger(L, -2), 1);
    lua_settop(L, top);
    EXPECT_FALSE(TLuaHost::RunStringWithResult("error('x')"));
    EXPECT_FALSE(TLuaHost::RunStringWithResult("("));
    EXPECT_EQ(Top(), top);
}

TEST_F(TRunTest, RunReferenceAnswersTheLastResultAndDropsEverything) {
    // Only the last result decides: 1, false, true gives true, while true, nil gives false. A
    // function returning nothing counts as true, and one that raises counts as false. The first
    // row also proves that the argument arrives.
    struct {
        const char* function;
        bool expected;
    } cases[] = {
        {"function(a) return a == 7 end", true},
        {"function(a) return false end", false},
        {"function(a) end", true},
        {"function(a) return 1, false, true end", true},
        {"function(a) return true, nil end", false},
        {"function(a) error('failed reference') end", false},
    };
    for (const auto& c : cases) {
        int ref = Ref(c.function);
        // Taken before the argument is pushed, so the later comparison shows that the argument is
        // consumed along with the results.
        int top = Top();
        lua_pushinteger(L, 7);
        EXPECT_EQ(TLuaHost::RunReference(ref, 1), c.expected) << c.function;
        EXPECT_EQ(Top(), top) << c.function;
        luaL_unref(L, LUA_REGISTRYINDEX, ref);
    }
    // The location names the string that Ref compiled, shortened by Lua, because that is where the
    // function was defined.
    EXPECT_TRUE(fLog.Contains("Failed to run reference in Lua: [string \"return function(a) error('failed reference') "
                              "...\"]:1: failed reference"));
    // A reference that holds no function is a failure too.
    EXPECT_FALSE(TLuaHost::RunReference(LUA_NOREF, 0));
}

TEST_F(TRunTest, RunFileLoadsFromDisk) {
    std::string path = testing::TempDir() + "qm_runfile.lua";
    {
        // The inner scope closes the stream, so the text is on disk before RunFile opens the file.
        std::ofstream out(path);
        out << "fromFile = 'yes'\n";
    }
    std::wstring wide(path.begin(), path.end());
    EXPECT_TRUE(TLuaHost::RunFile(wide));
    EXPECT_EQ(Eval("fromFile"), "yes");
    {
        std::ofstream out(path);
        out << "error('in file')\n";
    }
    EXPECT_FALSE(TLuaHost::RunFile(wide));
    // The path appears twice: once from the host's own message and once as the chunk name in Lua's
    // error.
    EXPECT_TRUE(fLog.Contains("Failed to load and run file '" + path + "' in Lua: " + path + ":1: in file"));
    std::remove(path.c_str());
    EXPECT_FALSE(TLuaHost::RunFile(wide));
    EXPECT_TRUE(fLog.Contains("cannot open " + path));
    EXPECT_EQ(Top(), 0);
}

TEST_F(TRunTest, EveryRunLeavesTheStackBalancedOverManyCalls) {
    Run("function hook(a, b) return a + 1, tostring(b) end\n"
        "function fails() error('no') end\n"
        "refFunction = function(x) return x end");
    int ref = Ref("refFunction");
    // Starts from an empty stack so that the check at the end of each round can compare with 0.
    lua_settop(L, 0);
    // Each round contains calls that fail on purpose, and their messages would swamp the output.
    testlua::TLogLevel quiet(-1);
    TScriptValue a, b, r1, r2;
    for (int i = 0; i < 10000; ++i) {
        a.SetInt(i);
        b.SetBool(true);
        // The slot's type tells the host which kind of result to expect, so it is set anew before
        // the call in each round.
        r1.SetType(kScriptInt);
        r2.SetType(kScriptString);
        ASSERT_TRUE(TLuaHost::CallHookFunction("hook", {&a, &b}, {&r1, &r2}));
        ASSERT_EQ(r1.GetInt(), i + 1);
        ASSERT_FALSE(TLuaHost::CallHookFunction("fails", {&a}, {&r1}));
        ASSERT_FALSE(TLuaHost::CallHookFunction("missing", {}, {}));
        ASSERT_TRUE(TLuaHost::CallHookReference(ref, {&a}, {}));
        lua_pushboolean(L, i % 2);
        // The referenced function returns its argument, so the answer follows the pushed boolean:
        // false for even i, true for odd i.
        ASSERT_EQ(TLuaHost::RunReference(ref, 1), i % 2 == 1);
        ASSERT_TRUE(TLuaHost::RunString("local z = 1 return z", "=loop"));
        ASSERT_FALSE(TLuaHost::RunString("error('x')", "=loop"));
        ASSERT_TRUE(TLuaHost::RunChunk("return true", "condition"));
        // A successful RunChunk leaves its value for the caller. Without this pop the check below
        // would fail in the first round.
        lua_pop(L, 1);
        ASSERT_FALSE(TLuaHost::RunChunk("return +", "condition"));
        ASSERT_EQ(lua_gettop(L), 0) << "after round " << i;
    }
}

// A hook with one result slot of a kind, the function returning the Lua
// expression: the answer, the slot's value afterwards and the logged line.
struct THookCase {
    int32_t kind;
    const char* returned;
    bool ok;
    const char* value;  // tostring of the slot's Lua form after the call
    // Null means that the call must log nothing at all, not merely that the text is unchecked.
    const char* message;
};

class THookTest : public TRunTest {
protected:
    std::string SlotText(const TScriptValue& v) {
        int top = Top();
        if (v.PushToLua(L) == 0) return "<none>";
        lua_setglobal(L, "slotValue");
        std::string text = Eval(
            "type(slotValue) == 'table' and (slotValue.width and string.format('%d,%d,%d,%d', slotValue.x, slotValue.y,"
            " slotValue.width, slotValue.height) or string.format('%d,%d', slotValue.x, slotValue.y)) or slotValue");
        lua_settop(L, top);
        return text;
    }
};

TEST_F(THookTest, ResultsAreTypedPerSlotKind) {
    // A failed conversion leaves the prepared value in place, such as 11 or "prepared". Numbers
    // and numeric strings convert both ways ('7' to 7, 12 to "12"), but booleans are strict and 0
    // is refused. An integer slot given 2.5 succeeds and holds 0, while point coordinates are cut
    // towards zero: 3.9 becomes 3 and -3.9 becomes -3.
    const THookCase cases[] = {
        {kScriptInt, "2.5", true, "0", nullptr},
        {kScriptInt, "'7'", true, "7", nullptr},
        {kScriptInt, "-3", true, "-3", nullptr},
        {kScriptInt, "nil", false, "11", "Function 'h' must return a number value\n"},
        {kScriptFloat, "0.25", true, "0.25", nullptr},
        {kScriptFloat, "'x'", false, "11.0", "Function 'h' must return a number value\n"},
        {kScriptBool, "false", true, "false", nullptr},
        {kScriptBool, "nil", false, "true", "Function 'h' must return a boolean value\n"},
        {kScriptBool, "0", false, "true", "Function 'h' must return a boolean value\n"},
        {kScriptString, "12", true, "12", nullptr},
        {kScriptString, "'t\\195\\164xt'", true, "t\xc3\xa4xt", nullptr},
        {kScriptString, "{}", false, "prepared", "Function 'h' must return a string value\n"},
        {kScriptPath, "'qulpath:a/b.png'", true, "a/b.png", nullptr},
        {kScriptPoint, "{x = 3.9, y = -3.9}", true, "3,-3", nullptr},
        {kScriptPoint, "{x = 1}", false, "4,4", "Function 'h' must return a table (with x,y values)\n"},
        {kScriptRect, "{x = 1, y = 2, width = 3, height = 4}", true, "1,2,3,4", nullptr},
        {kScriptRect, "{x = 1, y = 2, width = 3}", false, "5,5,5,5",
         "Function 'h' must return a table (with x,y,width,height values)\n"},
        {kScriptLink, "game", true, "game", nullptr},
        {kScriptLink, "'game'", false, "<none>", "Function 'h' must return a quillmoran object\n"},
    };
    for (const THookCase& c : cases) {
        SCOPED_TRACE(std::string("kind ") + std::to_string(c.kind) + " returning " + c.returned);
        Run(std::string("function h() return ") + c.returned + " end");
        TScriptValue slot;
        switch (c.kind) {  // what the caller prepared
        case kScriptInt: slot.SetInt(11); break;
        case kScriptFloat: slot.SetFloat(11); break;
        case kScriptBool: slot.SetBool(true); break;
        case kScriptString: slot.SetString(L"prepared"); break;
        case kScriptPath: slot.SetPath(L"prepared"); break;
        case kScriptPoint: slot.SetPoint(TPoint(4, 4)); break;
        case kScriptRect: slot.SetRect(TRect(5, 5, 5, 5)); break;
        default: slot.SetType(c.kind); break;
        }
        // The log grows over all cases; cutting it at this length leaves only what the current
        // call added.
        std::string before = fLog.Text();
        EXPECT_EQ(TLuaHost::CallHookFunction("h", {}, {&slot}), c.ok);
        EXPECT_EQ(slot.GetType(), c.kind);
        // "game" marks a row whose link is compared as an object and not by its text.
        if (std::string(c.value) == "game")
            EXPECT_TRUE(slot.GetLink().Equals(fDataSet->GetGameObject()));
        else
            EXPECT_EQ(SlotText(slot), c.value);
        std::string added = fLog.Text().substr(before.size());
        if (c.message)
            EXPECT_NE(added.find(c.message), std::string::npos) << added;
        else
            EXPECT_EQ(added, "");
        EXPECT_EQ(Top(), 0);
    }
}

TEST_F(THookTest, SeveralSlotsNameTheFailingSlot) {
    Run("function three() return 0.1, 0.2, 0.3 end\n"
        "function onlyOne() return true end");
    TScriptValue a, b, c;
    a.SetType(kScriptFloat);
    b.SetType(kScriptFloat);
    c.SetType(kScriptFloat);
    EXPECT_TRUE(TLuaHost::CallHookFunction("three", {}, {&a, &b, &c}));
    EXPECT_FLOAT_EQ(a.GetFloat(), 0.1f);
    EXPECT_FLOAT_EQ(b.GetFloat(), 0.2f);
    EXPECT_FLOAT_EQ(c.GetFloat(), 0.3f);

    a.SetType(kScriptBool);
    b.SetType(kScriptBool);
    // The function returns one value for two slots. The first slot is filled, and the second finds
    // no boolean and is reported by its position. With a single slot the message carries no
    // position.
    EXPECT_FALSE(TLuaHost::CallHookFunction("onlyOne", {}, {&a, &b}));
    EXPECT_TRUE(a.GetBool());
    EXPECT_TRUE(fLog.Contains("Function 'onlyOne' must return a boolean value as 2. return value\n"));
    EXPECT_FALSE(fLog.Contains("as 1. return value"));
}

TEST_F(THookTest, ReferencedHooksReportWithoutAName) {
    int ref = Ref("function() return 'no number', 1 end");
    TScriptValue a, b;
    a.SetType(kScriptInt);
    b.SetType(kScriptInt);
    EXPECT_FALSE(TLuaHost::CallHookReference(ref, {}, {&a, &b}));
    // The first slot has failed, yet the second is still filled: reading goes on past a bad
    // result.
    EXPECT_EQ(b.GetInt(), 1);
    EXPECT_TRUE(fLog.Contains(": Function must return a number value as 1. return value\n"));
    // With one slot the extra result is dropped and the slot sees 'no number', the first one.
    EXPECT_FALSE(TLuaHost::CallHookReference(ref, {}, {&a}));
    EXPECT_TRUE(fLog.Contains(": Function must return a number value\n"));
    int failing = Ref("function() error('ref broke') end");
    EXPECT_FALSE(TLuaHost::CallHookReference(failing, {}, {}));
    EXPECT_TRUE(fLog.Contains("Failed to execute ref hook function: [string \"return function() error('ref broke') "
                              "end\"]:1: ref broke"));
    EXPECT_EQ(Top(), 0);
}

TEST_F(THookTest, ArgumentsArriveInTheirLuaForms) {
    // Keys are sorted because pairs has no fixed order. math.type shows whether a number arrived
    // as integer or float, but values inside tables are printed without that prefix. Lists arrive
    // as tables counted from 1, so {3, 4} reads {1=3,2=4}.
    Run("function describe(...) "
        "  local out = {} "
        "  for i = 1, select('#', ...) do "
        "    local v = select(i, ...) "
        "    if type(v) == 'table' then "
        "      local keys = {} for k, x in pairs(v) do keys[#keys + 1] = tostring(k) .. '=' .. tostring(x) end "
        "      table.sort(keys) v = '{' .. table.concat(keys, ',') .. '}' "
        "    elseif math.type(v) then v = math.type(v) .. ':' .. tostring(v) end "
        "    out[#out + 1] = tostring(v) "
        "  end "
        "  return table.concat(out, ' ') "
        "end");
    TScriptValue b, i, f, p, r, s, path, link, ints, floats, strings, result;
    b.SetBool(true);
    i.SetInt(-4);
    f.SetFloat(0.5);
    p.SetPoint(TPoint(1, 2));
    r.SetRect(TRect(1, 2, 3, 4));
    s.SetString(L"\u00e9");
    // The script receives the path without its "qulpath:" prefix and with the backslash unchanged.
    path.SetPath(L"qulpath:x\\y");
    link.SetLink(fDataSet->GetGameObject());
    ints.SetIntList({3, 4});
    floats.SetFloatList({1.5f});
    strings.SetStringList({TCountedString("a"), TCountedString("b")});
    result.SetType(kScriptString);
    ASSERT_TRUE(TLuaHost::CallHookFunction("describe", {&b, &i, &f, &p, &r, &s, &path, &link, &ints, &floats, &strings},
                                           {&result}));
    EXPECT_EQ(ToUTF8(result.GetString()),
              "true integer:-4 float:0.5 {x=1,y=2} {height=4,width=3,x=1,y=2} \xc3\xa9 x\\y " + Eval("game") +
                  " {1=3,2=4} {1=1.5} {1=a,2=b}");
}

TEST_F(THookTest, ArgumentKindsAHookCannotTakeFailTheCall) {
    Run("called = false function h() called = true end");
    TScriptValue sprite;
    sprite.SetSprite(TSprite(L"a.png"));
    // The call is refused before the function starts, as the untouched global shows, and nothing
    // stays on the stack.
    EXPECT_FALSE(TLuaHost::CallHookFunction("h", {&sprite}, {}));
    EXPECT_EQ(Eval("called"), "false");
    EXPECT_EQ(Top(), 0);
}

TEST_F(THookTest, MissingHookFunctionIsAFailure) {
    EXPECT_FALSE(TLuaHost::CallHookFunction("noSuchHook", {}, {}));
    EXPECT_TRUE(fLog.Contains("Failed to execute hook function 'noSuchHook': "));
    EXPECT_TRUE(fLog.Contains("attempt to call a nil value"));
}

TEST_F(THookTest, CallHookWithObjectPassesTheObject) {
    // CallHookWithObject hands no results back, so the function stores its argument in a global
    // for Eval to inspect.
    Run("function seen(o) seenObject = o end");
    TQulObjRef thing = fDataSet->Create(testdata::kThings);
    EXPECT_TRUE(TLuaHost::CallHookWithObject("seen", thing));
    EXPECT_EQ(Eval("tostring(seenObject)"), " (0,0)");
    // An empty reference arrives as the null object.
    EXPECT_TRUE(TLuaHost::CallHookWithObject("seen", TQulObjRef()));
    EXPECT_EQ(Eval("seenObject == emptyObject"), "true");
}

TEST_F(THookTest, AScriptIndexThatRaisesWhileResultsAreReadIsAFailure) {
    // The function itself returns normally; the error comes later, when the host reads x and y
    // from the table. Reading results must therefore be protected like the call, since an
    // unprotected Lua error ends in the panic function and aborts the process.
    Run("function h() return setmetatable({}, {__index = function() error('bad index') end}) end");
    TScriptValue point;
    point.SetType(kScriptPoint);
    EXPECT_FALSE(TLuaHost::CallHookFunction("h", {}, {&point}));
    EXPECT_TRUE(fLog.Contains("bad index"));
    EXPECT_EQ(Top(), 0);
}

}  // namespace
