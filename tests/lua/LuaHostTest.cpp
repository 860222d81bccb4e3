#include "base/FileTestSupport.h"
#include "LuaTestSupport.h"

#include <chrono>
#include <vector>

#include "data/model/Quillmoran.h"
#include "lua/LuaDebugHooks.h"
#include "lua/LuaObject.h"
#include "lua/ScriptValue.h"

using testlua::THostTest;
using testlua::TLogLevel;

namespace {

TEST_F(THostTest, EnumerationGlobalsAreFloats) {
    struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"eAlignCentered", "2.0"},
        {"easeBackIn", "0.0"},
        {"easeQuadInOut", "23.0"},
        {"easeSineInOut", "32.0"},
        {"eKeyModCtrl", "192.0"},
        {"eKeyModGui", "3072.0"},
        {"eShiftUp", "9.0"},
        {"eFadeShader", "8.0"},
        {"eAtEndOfScene", "32.0"},
        {"eButtonGive", "2.0"},
        {"eMsgControllerRemapped", "9.0"},
        {"eExecutionTypeFixtureDroppedImOther", "28.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Eval(c.name), c.text) << c.name;
        EXPECT_EQ(Eval(std::string("math.type(") + c.name + ")"), "float") << c.name;
    }
    // Names without a number stay unset.
    EXPECT_EQ(Eval("eExecutionTypeUnknown"), "nil");
}

TEST_F(THostTest, DividingPointAndGameObjects) {
    EXPECT_EQ(Eval("DIVIDING_POINT.x"), "-10000");
    EXPECT_EQ(Eval("DIVIDING_POINT.y"), "-10000");
    EXPECT_EQ(Eval("math.type(DIVIDING_POINT.x)"), "integer");
    EXPECT_EQ(Eval("emptyObject"), "---Empty---");
    EXPECT_EQ(Eval("type(game)"), "userdata");
    EXPECT_EQ(Eval("game == game"), "true");
    EXPECT_EQ(Eval("game == emptyObject"), "false");
}

TEST_F(THostTest, FolderGlobalsAreSetOnlyWhenGiven) {
    EXPECT_EQ(Eval("localAppDir"), "nil");
    EXPECT_EQ(Eval("localResourcesDir"), "nil");
    ASSERT_TRUE(TLuaHost::Create(fDataSet.get(), L"/home/u/.local/share/Co/Game/", L"/opt/g\u00e4me"));
    L = TLuaHost::GetState();
    EXPECT_EQ(Eval("localAppDir"), "/home/u/.local/share/Co/Game/");
    EXPECT_EQ(Eval("localResourcesDir"), "/opt/g\xc3\xa4me");
}

TEST_F(THostTest, PrintLogsTabJoinedTextAtInfoLevel) {
    {
        TLogLevel level(2);
        Run("print('a', 1, nil, 2.5, true)");
    }
    EXPECT_TRUE(fLog.Contains(": a\t1\tnil\t2.5\ttrue\n")) << fLog.Text();
    for (int quiet : {0, 1}) {
        TLogLevel level(quiet);
        Run("print('quiet" + std::to_string(quiet) + "')");
    }
    EXPECT_FALSE(fLog.Contains("quiet"));
}

TEST_F(THostTest, PrintRefusesTostringThatIsNotAString) {
    // The standard tostring refuses such a result itself; a replaced one
    // reaches print's own check.
    Run("local standard = tostring\n"
        "tostring = function() return {} end\n"
        "ok, message = pcall(print, 1)\n"
        "tostring = standard");
    EXPECT_EQ(Eval("ok"), "false");
    EXPECT_NE(Eval("message").find("'tostring' must return a string to 'print'"), std::string::npos);
}

TEST_F(THostTest, KnownGlobalNamesAreThoseOfStartUp) {
    EXPECT_TRUE(IsKnownGlobalName(L"print"));
    EXPECT_TRUE(IsKnownGlobalName(L"game"));
    EXPECT_TRUE(IsKnownGlobalName(L"debugfunc"));
    EXPECT_TRUE(IsKnownGlobalName(L"easeQuadInOut"));
    Run("laterGlobal = 1");
    EXPECT_FALSE(IsKnownGlobalName(L"laterGlobal"));
    // A second collection (after the commands are registered) adds new names.
    Run("registeredCommand = function() end");
    CollectGlobalNames();
    EXPECT_TRUE(IsKnownGlobalName(L"registeredCommand"));
}

TEST_F(THostTest, StandardLibrariesWithTheEngineUtf8Module) {
    for (const char* lib : {"coroutine", "table", "io", "os", "string", "math", "utf8", "debug", "package"})
        EXPECT_EQ(Eval(std::string("type(") + lib + ")"), "table") << lib;
    // The engine's module counts characters where string functions count bytes.
    EXPECT_EQ(Eval("utf8.sub('gr\u00fc\u00dfe', 3, 4)"), "\u00fc\u00df");
    EXPECT_EQ(Eval("package.loaded.utf8 == utf8"), "true");
}

class TRecordingDebugHooks : public ILuaDebugHooks {
public:
    std::vector<std::string> errors;
    std::vector<std::string> zones;
    int samples = 0;
    void BreakOnError(lua_State*, const char* message) override { errors.push_back(message ? message : "(null)"); }
    void ProfilerBeginZone(int32_t kind, const char* name, int32_t thread) override {
        zones.push_back(std::to_string(kind) + ":" + name + ":" + std::to_string(thread));
    }
    void ProfilerCloseSample() override { ++samples; }
};

TEST_F(THostTest, ErrorsReachTheDebugHooksAndTheLogWithATraceback) {
    TRecordingDebugHooks hooks;
    ILuaDebugHooks* old = SetLuaDebugHooks(&hooks);
    TLogLevel level(2);
    EXPECT_FALSE(TLuaHost::RunString("local function f() error('boom') end f()", "=chunk"));
    SetLuaDebugHooks(old);
    ASSERT_EQ(hooks.errors.size(), 1u);
    EXPECT_EQ(hooks.errors[0], "chunk:1: boom");
    EXPECT_EQ(hooks.zones, std::vector<std::string>{"2:=chunk:-1"});
    EXPECT_EQ(hooks.samples, 1);
    std::string log = fLog.Text();
    EXPECT_NE(log.find("stack traceback:"), std::string::npos) << log;
    EXPECT_NE(log.find("Failed to run string in Lua: chunk:1: boom"), std::string::npos) << log;
}

TEST_F(THostTest, ASecondCreateReplacesTheState) {
    Run("marker = 1");
    ASSERT_TRUE(TLuaHost::Create(fDataSet.get(), L"", L""));
    L = TLuaHost::GetState();
    EXPECT_EQ(Eval("marker"), "nil");
    // The game object got a new userdata in the new state.
    EXPECT_EQ(Eval("type(game)"), "userdata");
    EXPECT_EQ(Eval("game == game"), "true");
}

TEST(LuaHostLifetime, ObjectHandlesDoNotOutliveTheirState) {
    testdata::TTestDataSet ds;
    TQulObjRef thing = ds.Create(testdata::kThings);
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(TLuaHost::Create(&ds, L"", L""));
        lua_State* L = TLuaHost::GetState();
        lua_pushnil(L);  // shifts registry slots between rounds
        luaL_ref(L, LUA_REGISTRYINDEX);
        TScriptValue value;
        value.SetLink(thing);
        value.PushToLua(L);
        lua_setglobal(L, "thing");
        ASSERT_TRUE(TLuaHost::RunStringWithResult("return tostring(thing)"));
        EXPECT_STREQ(lua_tostring(L, -1), " (0,0)");
        lua_settop(L, 0);
        TLuaHost::Destroy();
        EXPECT_EQ(thing->GetLuaHandle(), 0);
    }
}

TEST(LuaHostLifetime, DeletingAnObjectReleasesItsUserdata) {
    testdata::TTestDataSet ds;
    ASSERT_TRUE(TLuaHost::Create(&ds, L"", L""));
    lua_State* L = TLuaHost::GetState();
    TQulObjRef thing = ds.Create(testdata::kThings);
    int32_t before = thing->GetReferenceCount();
    PushQulObjectRef(L, thing);
    lua_pop(L, 1);
    EXPECT_NE(thing->GetLuaHandle(), 0);
    EXPECT_EQ(thing->GetReferenceCount(), before + 1);  // the userdata's
    TQulObjRef keep = thing;
    thing.Delete();  // uses up thing's reference
    EXPECT_EQ(keep->GetLuaHandle(), 0);
    // The registry let go of the userdata, so a collection drops its reference.
    int32_t deleted = keep->GetReferenceCount();
    lua_gc(L, LUA_GCCOLLECT);
    EXPECT_EQ(keep->GetReferenceCount(), deleted - 1);
    TLuaHost::Destroy();
}

}  // namespace

namespace {

// The interrupt check and the long-run limit are global; each test leaves
// them as it found them.
class TInterruptTest : public THostTest {
protected:
    void TearDown() override {
        TLuaHost::SetDebugHook(nullptr, 0);
        TLuaHost::SetInterruptCheck(nullptr);
        TLuaHost::SetExitHandler(nullptr);
        TLuaHost::SetLongRunSeconds(5.0);
        THostTest::TearDown();
    }
};

TEST_F(TInterruptTest, AQuitRequestEndsEndlessLoopsEvenInsidePcall) {
    int asked = 0;
    const auto started = std::chrono::steady_clock::now();
    TLuaHost::SetInterruptCheck([&asked, started] {
        ++asked;
        return std::chrono::steady_clock::now() - started > std::chrono::milliseconds(100);
    });
    Run("debug.sethook()");  // a script that took the hook away does not keep it away
    const char* loops[] = {
        "while true do end",
        "while true do pcall(function() while true do end end) end",
        "local co = coroutine.wrap(function() while true do end end) co()",
    };
    for (const char* loop : loops) {
        const auto begin = std::chrono::steady_clock::now();
        EXPECT_FALSE(TLuaHost::RunString(loop, "=endless")) << loop;
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2)) << loop;
    }
    EXPECT_GT(asked, 1);
    EXPECT_TRUE(fLog.Contains("the game is ending")) << fLog.Text();
    // A short script between two hooks still runs; the host takes scripts
    // again once the check is replaced.
    TLuaHost::SetInterruptCheck(nullptr);
    EXPECT_EQ(Eval("1 + 1"), "2");
    EXPECT_TRUE(TLuaHost::RunString("local n = 0 for i = 1, 100000 do n = n + i end", "=long"));
}

int gLineEvents = 0;
void CountLines(lua_State*, lua_Debug* ar) {
    if (ar->event == LUA_HOOKLINE) ++gLineEvents;
}

TEST_F(TInterruptTest, TheDebugHookAndTheInterruptCheckShareTheStatesHook) {
    gLineEvents = 0;
    TLuaHost::SetDebugHook(CountLines, LUA_MASKLINE);
    const auto started = std::chrono::steady_clock::now();
    TLuaHost::SetInterruptCheck(
        [started] { return std::chrono::steady_clock::now() - started > std::chrono::milliseconds(100); });
    // Either one set after the other keeps it: the loop still ends, and its
    // lines were seen.
    EXPECT_FALSE(TLuaHost::RunString("while true do end", "=endless"));
    EXPECT_GT(gLineEvents, 0);
    TLuaHost::SetInterruptCheck(nullptr);
    const char* twoLines = "local a = 1\nlocal b = 2\n";
    gLineEvents = 0;
    EXPECT_TRUE(TLuaHost::RunString(twoLines, "=lines"));
    EXPECT_GE(gLineEvents, 2);
    // A script that removed the hook gets it back at the next call.
    Run("debug.sethook()");
    gLineEvents = 0;
    EXPECT_TRUE(TLuaHost::RunString(twoLines, "=lines"));
    EXPECT_GE(gLineEvents, 2);
    TLuaHost::SetDebugHook(nullptr, 0);
    gLineEvents = 0;
    EXPECT_TRUE(TLuaHost::RunString(twoLines, "=lines"));
    EXPECT_EQ(gLineEvents, 0);
    EXPECT_EQ(lua_gethook(TLuaHost::GetState()), nullptr);
}

TEST_F(TInterruptTest, OsExitHandsItsCodeToTheProgramAndEndsTheScripts) {
    std::vector<int32_t> codes;
    TLuaHost::SetExitHandler([&codes](int32_t code) {
        codes.push_back(code);
        return true;
    });
    const char* exits[] = {"os.exit(3)", "os.exit(false)", "os.exit(true)", "os.exit()",
                           "pcall(os.exit, 7) reached = true"};
    for (const char* exit : exits) {
        EXPECT_FALSE(TLuaHost::RunString(exit, "=exit")) << exit;
        TLuaHost::SetInterruptCheck(nullptr);  // the next script runs again
    }
    EXPECT_EQ(codes, (std::vector<int32_t>{3, 1, 0, 0, 7}));
    EXPECT_EQ(Eval("reached"), "nil");
}

TEST_F(TInterruptTest, ALongRunIsLoggedOnceWithItsScriptAndLine) {
    TLuaHost::SetLongRunSeconds(0.05);
    const auto started = std::chrono::steady_clock::now();
    TLuaHost::SetInterruptCheck(
        [started] { return std::chrono::steady_clock::now() - started > std::chrono::milliseconds(300); });
    EXPECT_FALSE(TLuaHost::RunString("local x = 0\nwhile true do\n  x = x + 1\nend", "=clouds"));
    EXPECT_TRUE(fLog.Contains("A Lua script has been running for more than 50 ms: clouds line ")) << fLog.Text();
    const std::string text = fLog.Text();
    EXPECT_EQ(text.find("has been running"), text.rfind("has been running")) << text;
}

}  // namespace

TEST_F(THostTest, AHandlerFailingEveryFrameIsLoggedOnceThenCounted) {
    TLogLevel level(2);
    Run("function onFrame() local t = nil; return t.x end\n"
        "function other(n) if n > 0 then error('other ' .. n) end end");
    TScriptValue n;
    n.SetInt(1);
    for (int frame = 0; frame < 50; ++frame) EXPECT_FALSE(TLuaHost::CallHookFunction("onFrame", {}, {}));
    // Another error, and the same error from another hook, are still logged.
    EXPECT_FALSE(TLuaHost::CallHookFunction("other", {&n}, {}));
    n.SetInt(2);
    EXPECT_FALSE(TLuaHost::CallHookFunction("other", {&n}, {}));
    std::string log = fLog.Text();
    EXPECT_EQ(Occurrences(log, "Failed to execute hook function 'onFrame'"), 1u) << log;
    EXPECT_EQ(Occurrences(log, "attempt to index a nil value"), 2u) << log;  // the handler's line and the hook's
    EXPECT_EQ(Occurrences(log, "stack traceback:"), 3u) << log;
    EXPECT_EQ(Occurrences(log, "Failed to execute hook function 'other'"), 2u) << log;
    TLuaHost::Destroy();
    log = fLog.Text();
    EXPECT_NE(log.find("was logged once and repeated 49 more times"), std::string::npos) << log;
    // A new state starts counting afresh.
    ASSERT_TRUE(TLuaHost::Create(fDataSet.get(), L"", L""));
    Run("function onFrame() error('again') end");
    EXPECT_FALSE(TLuaHost::CallHookFunction("onFrame", {}, {}));
    EXPECT_EQ(Occurrences(fLog.Text(), "Failed to execute hook function 'onFrame'"), 2u);
}

// Lua reports an error raised in a finalizer only as a warning: it reaches
// the game's log with the script's position, as warn() of a script does; the
// scripts switch them with "@off" and "@on", and a repeated one is counted.
TEST_F(THostTest, WarningsAndFinalizerErrorsReachTheLog) {
    TLogLevel level(2);
    Run("warn('two ', 'pieces')");
    Run("for i = 1, 3 do setmetatable({}, {__gc = function() error('finalizer failed') end}) collectgarbage() end");
    Run("warn('@off') warn('silenced') warn('@on') warn('@unknown') warn('again')");
    std::string log = fLog.Text();
    EXPECT_NE(log.find("Lua warning: two pieces\n"), std::string::npos) << log;
    EXPECT_EQ(Occurrences(log, "Lua warning: error in __gc (test:1: finalizer failed)\n"), 1u) << log;
    EXPECT_NE(log.find("Lua warning: again\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("silenced"), std::string::npos) << log;
    EXPECT_EQ(log.find("@"), std::string::npos) << log;
    TLuaHost::Destroy();
    EXPECT_NE(fLog.Text().find("finalizer failed)' was logged once and repeated 2 more times"), std::string::npos)
        << fLog.Text();
    // A new state starts with its warnings on.
    ASSERT_TRUE(TLuaHost::Create(fDataSet.get(), L"", L""));
    Run("warn('@off')");
    ASSERT_TRUE(TLuaHost::Create(fDataSet.get(), L"", L""));
    Run("warn('fresh')");
    EXPECT_NE(fLog.Text().find("Lua warning: fresh\n"), std::string::npos);
}

TEST_F(THostTest, AHandlerOverflowingTheStackIsTracedWholeOnceThenCounted) {
    // A runaway recursion in a per-frame handler: each call overflows Lua's
    // stack hundreds of thousands of levels deep.
    TLogLevel level(2);
    Run("local function deeper(n) return 1 + deeper(n + 1) end\n"
        "local function other(n) return 1 + other(n + 1) end\n"
        "function onFrame() local r = deeper(1) return r end\n"
        "function onOther() local r = other(1) return r end");
    for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(TLuaHost::CallHookFunction("onFrame", {}, {}));
    EXPECT_FALSE(TLuaHost::CallHookFunction("onOther", {}, {}));
    std::string log = fLog.Text();
    // Logged with Lua's own traceback, its outermost frames included, once
    // for each chain.
    EXPECT_EQ(Occurrences(log, "stack overflow"), 4u) << log;  // the handler's line and the hook's, per chain
    EXPECT_EQ(Occurrences(log, "(skipping "), 2u) << log;
    EXPECT_EQ(Occurrences(log, "in function 'onFrame'"), 1u) << log;
    EXPECT_EQ(Occurrences(log, "in function 'onOther'"), 1u) << log;
    TLuaHost::Destroy();
    log = fLog.Text();
    EXPECT_NE(log.find("was logged once and repeated 2 more times"), std::string::npos) << log;
}

TEST_F(THostTest, ScriptMemoryIsCappedWithALuaMemoryErrorLoggedOnce) {
    EXPECT_EQ(TLuaHost::GetMemoryLimit(), int64_t(1) << 30);
    TLuaHost::SetMemoryLimit(16 << 20);
    ASSERT_TRUE(TLuaHost::Create(fDataSet.get(), L"", L""));
    L = TLuaHost::GetState();
    TLuaHost::SetMemoryLimit(0);
    EXPECT_EQ(TLuaHost::GetMemoryLimit(), TLuaHost::kDefaultMemoryLimit);
    const std::string grow = "local t = {} for i = 1, 1e9 do t[i] = string.rep('x', 1000) .. i end";
    for (int attempt = 0; attempt < 2; ++attempt) {
        // pcall inside the script sees the memory error as any other error.
        EXPECT_EQ(Eval("select(2, pcall(function() " + grow + " end))"), "not enough memory");
        EXPECT_FALSE(TLuaHost::RunString(grow, "=grow"));
    }
    EXPECT_EQ(Occurrences(fLog.Text(), "reached their memory limit of 16777216 bytes"), 1u) << fLog.Text();
    // The garbage is collected and the state goes on working.
    EXPECT_EQ(Eval("#string.rep('y', 1 << 20)"), "1048576");
    lua_gc(L, LUA_GCCOLLECT);
    EXPECT_LT(lua_gc(L, LUA_GCCOUNT), 4 << 10);
}
