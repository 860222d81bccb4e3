// The Lua debugger, the profilers and the remote console in one process: the
// tool's side of the link is a loopback socket of the test. The break loop
// blocks the thread that runs Lua, so the tool's answers are sent before the
// code runs and wait in the link's buffer.
#include <SDL.h>
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <lua.hpp>
#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/DebugLinkTestSupport.h"
#include "base/FileTestSupport.h"
#include "base/Log.h"
#include "base/Thread.h"
#include "devtools/Console.h"
#include "devtools/debuglink/DebugLinkSession.h"
#include "devtools/debuglink/LuaDebugger.h"
#include "devtools/debuglink/Profiler.h"
#include "lua/LuaDebugHooks.h"
#include "lua/LuaHost.h"

namespace {

struct TStop {
    std::string source;
    int line = 0;
    std::string name;
};

class DebuggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDebugLinkSession();
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_sethook(L, DebugLinkLineHook, LUA_MASKCALL | LUA_MASKRET | LUA_MASKLINE, 0);
        ASSERT_TRUE(TDebugLink::Get().Connect("127.0.0.1", listener.Port()));
        tool = listener.Accept();
        ASSERT_GE(tool, 0);
    }
    void TearDown() override {
        LuaDebug::SetCurrentHook("");
        TDebugLink::Get().Disconnect();
        if (tool >= 0) close(tool);
        lua_close(L);
        ResetDebugLinkSession();
    }

    void Answer(const char* code, const std::string& payload = std::string()) { SendAll(tool, Frame(code, payload)); }

    // Runs a chunk named "probe"; true when it ran without error.
    bool Run(const std::string& code) {
        if (luaL_loadbuffer(L, code.data(), code.size(), "probe") != LUA_OK) return false;
        return lua_pcall(L, 0, 0, 0) == LUA_OK;
    }

    // The next message that is not a log line.
    ToolMessage Next(int timeoutMs = 2000) {
        for (;;) {
            ToolMessage m = ReadFrame(tool, timeoutMs);
            if (m.code != "LOGM") return m;
        }
    }

    // The stops reported since the code ran, level 0 of each, until nothing
    // more comes.
    std::vector<TStop> Stops() {
        std::vector<TStop> stops;
        for (;;) {
            ToolMessage m = Next(200);
            if (m.code.empty()) return stops;
            if (m.code != "LSTA") continue;
            stops.push_back(ParseLevelZero(m.payload));
            EXPECT_EQ(Next().code, "LBRK");
        }
    }

    static std::string Counted(const std::string& payload, size_t& at) {
        const size_t semicolon = payload.find(';', at);
        const size_t n = std::stoul(payload.substr(at, semicolon - at));
        std::string text = payload.substr(semicolon + 1, n);
        at = semicolon + 1 + n + 1;
        return text;
    }
    static TStop ParseLevelZero(const std::string& payload) {
        size_t at = 0;
        Counted(payload, at);  // the error
        TStop stop;
        stop.source = Counted(payload, at);
        stop.name = Counted(payload, at);
        const size_t semicolon = payload.find(';', at);
        stop.line = std::stoi(payload.substr(at, semicolon - at));
        return stop;
    }
    static std::vector<int> Lines(const std::vector<TStop>& stops) {
        std::vector<int> lines;
        for (const TStop& s : stops) lines.push_back(s.line);
        return lines;
    }

    std::string Format(const std::string& expression, bool expand) {
        EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), LUA_OK);
        const int top = lua_gettop(L);
        std::string text;
        FormatLuaValue(text, L, -1, expand);
        EXPECT_EQ(lua_gettop(L), top);
        lua_settop(L, 0);
        return text;
    }

    TestListener listener;
    int tool = -1;
    lua_State* L = nullptr;
};

TEST_F(DebuggerTest, ValueTexts) {
    lua_sethook(L, nullptr, 0, 0);
    struct Case {
        const char* expression;
        bool expand;
        const char* text;
    };
    const Case cases[] = {
        {"{10, 20}", true, "{1=10.000000,2=20.000000}"},
        {"{10, 20}", false, "{...}"},
        {"{[0] = 5}", true, "{5.000000}"},
        {"{[1.5] = 'a'}", true, "{1=a}"},
        {"{[-2.5] = 'a'}", true, "{-2=a}"},
        {"{a = {1}}", true, "{a={...}}"},
        {"{[true] = false}", true, "{<key>=0}"},
        {"true", false, "1"},
        {"3", false, "3.000000"},
        {"nil", false, "nil"},
        {"'x;y'", false, "x;y"},
        {"print", false, "function"},
        {"coroutine.create(print)", false, "thread"},
        {"io.stdout", false, "userdata"},
    };
    for (const Case& c : cases) EXPECT_EQ(Format(c.expression, c.expand), c.text) << c.expression;

    // Entries stop once the text reaches 100 bytes; the braces still close.
    const std::string many = Format("(function() local t = {} for i = 1, 50 do t[i] = i end return t end)()", true);
    EXPECT_EQ(many.substr(0, 14), "{1=1.000000,2=");
    EXPECT_EQ(many.back(), '}');
    EXPECT_GE(many.size(), 100u);
    EXPECT_LT(many.size(), 130u);
}

TEST_F(DebuggerTest, BreakpointsByFileAndLineAndTheirRemoval) {
    const std::string code = "local a = 1\nlocal b = 2\nlocal c = 3\n";
    AddBreakpoints("probe;2;probe;2;probe;3;elsewhere;3;");
    // A file without its line reads as line 0: kept, never hit.
    AddBreakpoints("probe");
    ASSERT_EQ(Breakpoints().size(), 5u);
    EXPECT_EQ(Breakpoints()[4].line, 0);
    for (int i = 0; i < 3; ++i) Answer("LCON");
    ASSERT_TRUE(Run(code));
    // A breakpoint listed twice stops twice; another file's never.
    EXPECT_EQ(Lines(Stops()), (std::vector<int>{2, 2, 3}));

    // Removing one of the pair keeps the later breakpoints working.
    RemoveBreakpoints("probe;2;nowhere;9;");
    ASSERT_EQ(Breakpoints().size(), 4u);
    for (int i = 0; i < 2; ++i) Answer("LCON");
    ASSERT_TRUE(Run(code));
    EXPECT_EQ(Lines(Stops()), (std::vector<int>{2, 3}));
}

TEST_F(DebuggerTest, StepOverPassesTheCalleesBreakpointAndStepOutReturnsToTheCaller) {
    const std::string code = "local function f()\n"  // 1
                             "  local x = 1\n"       // 2
                             "  return x\n"          // 3
                             "end\n"                 // 4
                             "local a = f()\n"       // 5
                             "local b = a + 1\n"     // 6
                             "local c = f()\n"       // 7
                             "local d = c\n";        // 8
    AddBreakpoints("probe;5;probe;2;");
    Answer("LSTO");  // at 5: over the call, whose line 2 carries a breakpoint
    Answer("LSTO");  // at 6
    Answer("LCON");  // at 7: f's breakpoint stops at 2
    Answer("LRET");  // out of f
    Answer("LCON");
    ASSERT_TRUE(Run(code));
    const std::vector<TStop> stops = Stops();
    EXPECT_EQ(Lines(stops), (std::vector<int>{5, 6, 7, 2, 8}));
    ASSERT_EQ(stops.size(), 5u);
    EXPECT_EQ(stops[3].name, "f");
}

TEST_F(DebuggerTest, LuaProfilingIgnoresLinesButAPauseStillStops) {
    SetProfilingMode(EProfiling::kLua);
    AddBreakpoints("probe;1;");
    SetStepInto();
    Answer("LSTO");
    Answer("LCON");
    ASSERT_TRUE(Run("local a = 1\nlocal b = 2\n"));
    // The pause stops at the chunk's call; the step over then never stops.
    const std::vector<TStop> stops = Stops();
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].source, "probe");
}

TEST_F(DebuggerTest, StackReportEndsWithTheEngineHook) {
    const std::string code = "local k = 5\nlocal s = 'x'\n";
    AddBreakpoints("probe;2;");
    LuaDebug::SetCurrentHook("ActionHook");
    Answer("LCON");
    ASSERT_TRUE(Run(code));
    ToolMessage report = Next();
    ASSERT_EQ(report.code, "LSTA");
    // No error; the chunk has no name; its local k is a number; last the
    // hook's level, at line -1 with empty blocks.
    EXPECT_EQ(report.payload.rfind("0;;5;probe;0;;2;", 0), 0u) << report.payload;
    EXPECT_NE(report.payload.find("1;k;3;8;5.000000;"), std::string::npos);
    const std::string hookLevel = "11;#ActionHook;0;;-1;0;;0;;";
    ASSERT_GT(report.payload.size(), hookLevel.size());
    EXPECT_EQ(report.payload.substr(report.payload.size() - hookLevel.size()), hookLevel);
    ASSERT_EQ(Next().code, "LBRK");
    // Without a hook name there is no such level.
    report.payload.clear();
    LuaDebug::SetCurrentHook("");
    Answer("LCON");
    ASSERT_TRUE(Run(code));
    report = Next();
    EXPECT_EQ(report.payload.find('#'), std::string::npos);
}

TEST_F(DebuggerTest, EvaluationAnswersValuesAndErrorTexts) {
    // Lua's own message for the same chunk is the expected text.
    ASSERT_NE(luaL_loadstring(L, "return 1+"), LUA_OK);
    const std::string compileError = lua_tostring(L, -1);
    lua_settop(L, 0);

    AddBreakpoints("probe;1;");
    Answer("LVAL", "1+");
    Answer("LVAL", "{10, 20}");
    Answer("LVAL", "error('boom', 0)");
    Answer("LCON");
    ASSERT_TRUE(Run("local a = 1\n"));
    std::vector<std::string> replies;
    for (;;) {
        ToolMessage m = Next(300);
        if (m.code.empty()) break;
        if (m.code == "LVAL") replies.push_back(m.payload);
    }
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0], "2;1+;" + std::to_string(compileError.size()) + ";" + compileError + ";");
    EXPECT_EQ(replies[1], "8;{10, 20};25;{1=10.000000,2=20.000000};");
    EXPECT_EQ(replies[2], "16;error('boom', 0);4;boom;");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(DebuggerTest, ErrorsStopWithTheirTextAndAreRecorded) {
    lua_sethook(L, nullptr, 0, 0);
    ASSERT_EQ(luaL_dostring(L, "function debugerror_probe() local v = 42 error('bad thing', 0) end"), LUA_OK);
    Answer("LCON");
    lua_getglobal(L, "debugerror_probe");
    // The stop and the record happen inside the message handler, where the
    // failing function is still on the stack.
    lua_pushcfunction(L, [](lua_State* state) -> int {
        DebugLinkBreakOnError(state, lua_tostring(state, -1));
        return 1;
    });
    lua_insert(L, -2);
    EXPECT_NE(lua_pcall(L, 0, 0, -2), LUA_OK);
    lua_settop(L, 0);
    ToolMessage report = Next();
    ASSERT_EQ(report.code, "LSTA");
    EXPECT_EQ(report.payload.substr(0, 12), "9;bad thing;");

    ASSERT_EQ(LuaExceptions.size(), 1u);
    const LuaExceptionRecord& record = LuaExceptions[0];
    EXPECT_EQ(record.message, "bad thing");
    bool found = false;
    for (const LuaStackFrame& frame : record.frames)
        if (frame.functionName == "debugerror_probe" || !frame.locals.empty())
            for (const std::string& local : frame.locals) found = found || local == "v 42.000000";
    EXPECT_TRUE(found);

    // The list keeps the newest 1001 errors.
    lua_pushinteger(L, 1);
    for (int i = 0; i < 1005; ++i) RecordLuaException(L);
    EXPECT_EQ(LuaExceptions.size(), 1001u);
    EXPECT_EQ(LuaExceptions.back().message, "1");
}

TEST_F(DebuggerTest, AnErrorDeepInARecursionKeepsTheInnermostFrames) {
    // Recording every level of a 40,000 calls deep error took seconds, as
    // each level is found by walking down from the top.
    lua_sethook(L, nullptr, 0, 0);
    ASSERT_EQ(luaL_dostring(L, "function down(n) if n == 0 then error('deep', 0) end return 1 + down(n - 1) end"),
              LUA_OK);
    lua_pushcfunction(L, [](lua_State* state) -> int {
        RecordLuaException(state);
        return 1;
    });
    lua_getglobal(L, "down");
    lua_pushinteger(L, 40000);
    EXPECT_NE(lua_pcall(L, 1, 0, 1), LUA_OK);
    lua_settop(L, 0);
    ASSERT_EQ(LuaExceptions.size(), 1u);
    const LuaExceptionRecord& record = LuaExceptions[0];
    EXPECT_EQ(record.message, "deep");
    ASSERT_EQ(record.frames.size(), size_t(kMaxRecordedFrames));
    // Innermost first: the handler, then error, then the deepest calls.
    EXPECT_EQ(record.frames[2].functionName, "down");
    EXPECT_EQ(record.frames[2].locals.front(), "n 0.000000");
    EXPECT_EQ(record.frames.back().locals.front(), "n " + std::to_string(kMaxRecordedFrames - 3) + ".000000");
}

TEST_F(DebuggerTest, RemoteConsoleEvents) {
    TConsole console;
    HandleRemoteConsole("Console;1", &console);
    EXPECT_TRUE(console.IsVisible());
    EXPECT_TRUE(RemoteConsoleOn());
    HandleRemoteConsole("Char;help", &console);
    EXPECT_EQ(console.GetInputLine(), L"help");
    HandleRemoteConsole("Down;13;0", &console);
    EXPECT_EQ(console.GetInputLine(), L"");
    EXPECT_FALSE(console.GetOutput().empty());  // HELP lists the commands
    HandleRemoteConsole("Down", &console);      // key 0, no modifiers
    HandleRemoteConsole("Diag;1", &console);
    EXPECT_TRUE(console.IsStatisticsVisible());
    HandleRemoteConsole("Diag;x", &console);
    EXPECT_FALSE(console.IsStatisticsVisible());
    HandleRemoteConsole("console;0", &console);  // the event name is exact
    EXPECT_TRUE(console.IsVisible());
    HandleRemoteConsole("Console;2", &console);
    EXPECT_FALSE(console.IsVisible());
    EXPECT_FALSE(RemoteConsoleOn());
    HandleRemoteConsole("Console;1", &console);
    HandleRemoteConsole("Console;0", &console);
    EXPECT_FALSE(console.IsVisible());
    EXPECT_FALSE(RemoteConsoleOn());
}

TEST_F(DebuggerTest, PollServesBreakpointsPausesAndDropsTheRest) {
    Answer("LSET", "probe;1;probe;2;");
    Answer("LDEL", "probe;1;");
    Answer("LCON");  // a break-loop command while running: dropped
    Answer("ZZZZ", "?");
    Answer("LPAU");
    // All of it arrives before the poll looks.
    SleepMs(50);
    DebugLinkPollCommands();
    ASSERT_EQ(Breakpoints().size(), 1u);
    EXPECT_EQ(Breakpoints()[0].line, 2);
    // The pause stops at the chunk's call, the breakpoint at line 2.
    Answer("LCON");
    Answer("LCON");
    ASSERT_TRUE(Run("local a = 1\nlocal b = 2\n"));
    EXPECT_EQ(Stops().size(), 2u);
}

// ---------------------------------------------------------------- waits on the tool

// SDL's events as the player has them, with SDL_QUIT (what SIGTERM raises)
// pushed from another thread after a while.
class QuitLater {
public:
    explicit QuitLater(int milliseconds) {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        fThread = std::thread([milliseconds] {
            SleepMs(milliseconds);
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        });
    }
    ~QuitLater() {
        fThread.join();
        SDL_FlushEvent(SDL_QUIT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

private:
    std::thread fThread;
};

TEST_F(DebuggerTest, AStopOfASilentToolEndsAtItsLimit) {
    SetDebugLinkWaitLimits(60000, 300);
    LogCapture log;
    AddBreakpoints("probe;1;");
    ASSERT_TRUE(Run("local a = 1\n"));
    EXPECT_EQ(Lines(Stops()), (std::vector<int>{1}));
    EXPECT_TRUE(log.Contains("the debugger tool said nothing for 0 s; the game goes on")) << log.Text();
    EXPECT_TRUE(TDebugLink::Get().IsConnected());
}

TEST_F(DebuggerTest, AQuitEndsAStopAndTheStartWait) {
    // Limits far beyond the test's time: the quit ends the waits.
    SetDebugLinkWaitLimits(600000, 600000);
    QuitLater quit(100);
    AddBreakpoints("probe;1;probe;2;");
    ASSERT_TRUE(Run("local a = 1\nlocal b = 2\n"));
    // The second breakpoint no longer stops a player on its way out.
    EXPECT_EQ(Lines(Stops()), (std::vector<int>{1}));

    DebugLinkWaitForStart();
    TLuaHost::SetDebugHook(nullptr, 0);
    EXPECT_EQ(Next().code, "INIT");
    EXPECT_TRUE(TDebugLink::Get().IsConnected());
}

TEST_F(DebuggerTest, TheStartWaitEndsAtItsLimitWithoutTheTool) {
    SetDebugLinkWaitLimits(200, 600000);
    LogCapture log;
    Answer("LSET", "probe;5;");
    DebugLinkWaitForStart();
    TLuaHost::SetDebugHook(nullptr, 0);
    EXPECT_EQ(Next().code, "INIT");
    ASSERT_EQ(Breakpoints().size(), 1u);
    EXPECT_FALSE(TDebugLink::Get().IsConnected());
    EXPECT_TRUE(log.Contains("no start from the debugger tool within 0 s; the game starts without it")) << log.Text();
}

// ---------------------------------------------------------------- profilers

struct TZone {
    int category = 0;
    double duration = 0;
    std::string name;
    std::vector<TZone> children;
};

struct TRecordReader {
    const std::string& text;
    size_t at = 0;
    std::string Field() {
        const size_t end = text.find(';', at);
        std::string field = text.substr(at, end - at);
        at = end + 1;
        return field;
    }
    std::string Counted() {
        const size_t n = std::stoul(Field());
        std::string value = text.substr(at, n);
        at += n + 1;
        return value;
    }
    std::vector<TZone> Zones() {
        std::vector<TZone> zones(std::stoul(Field()));
        for (TZone& zone : zones) {
            zone.category = std::stoi(Field());
            zone.duration = std::stod(Field());
            Field();  // start
            zone.name = Counted();
            zone.children = Zones();
        }
        return zones;
    }
};

TEST(ProfilerTest, FrameRecordSortsRootsAndKeepsDeepZonesInOpeningOrder) {
    ResetProfiler();
    SetProfilingMode(EProfiling::kFrame);
    ProfilerBeginZone(4, "A", -1);
    SleepMs(3);
    ProfilerEndZone(4, -1);
    ProfilerBeginZone(3, "B", -1);
    SleepMs(6);
    ProfilerEndZone(3, -1);
    // Six levels under C; level 6 holds a short zone, then a long one.
    ProfilerBeginZone(1, "C", -1);
    for (int level = 2; level <= 5; ++level) ProfilerBeginZone(1, "L" + std::to_string(level), -1);
    ProfilerBeginZone(1, "short", -1);
    ProfilerEndZone(1, -1);
    ProfilerBeginZone(1, "long", -1);
    SleepMs(2);
    ProfilerEndZone(1, -1);
    for (int level = 5; level >= 1; --level) ProfilerEndZone(1, -1);
    ProfilerEndZone(1, -1);  // nothing open: nothing happens

    const std::string record = TakeFrameRecord();
    TRecordReader reader{record};
    const double total = std::stod(reader.Field());
    const std::vector<TZone> roots = reader.Zones();
    ASSERT_EQ(roots.size(), 3u);
    // Longest first, whatever the machine's load made of the sleeps.
    EXPECT_NEAR(total, roots[0].duration + roots[1].duration + roots[2].duration, 1e-5);
    EXPECT_GE(roots[0].duration, roots[1].duration);
    EXPECT_GE(roots[1].duration, roots[2].duration);
    const TZone* deep = nullptr;
    for (const TZone& root : roots)
        if (root.name == "C") deep = &root;
    ASSERT_NE(deep, nullptr);
    for (int level = 2; level <= 5; ++level) {
        ASSERT_EQ(deep->children.size(), 1u);
        deep = &deep->children[0];
    }
    ASSERT_EQ(deep->children.size(), 2u);
    EXPECT_EQ(deep->children[0].name, "short");
    EXPECT_EQ(deep->children[1].name, "long");
    EXPECT_EQ(reader.Field(), "0");  // no thread zones
    EXPECT_EQ(reader.at, record.size());
    // The record empties the frame.
    EXPECT_EQ(TakeFrameRecord(), "0.000000;0;0;");
    ResetProfiler();
}

TEST(ProfilerTest, ThreadZonesCloseTheirOwnThreadsNewestZone) {
    ResetProfiler();
    SetProfilingMode(EProfiling::kFrame);
    ProfilerBeginZone(1, "Reading: a.png", 0);
    ProfilerBeginZone(1, "Reading: b.png", 1);
    SleepMs(1);
    ProfilerEndZone(1, 0);
    ProfilerEndZone(1, 7);  // a thread without zones: nothing happens
    const std::string record = TakeFrameRecord();
    TRecordReader reader{record};
    reader.Field();
    EXPECT_EQ(reader.Field(), "0");
    EXPECT_EQ(reader.Field(), "2");
    EXPECT_EQ(reader.Field(), "1");
    EXPECT_EQ(reader.Field(), "0");
    EXPECT_GT(std::stod(reader.Field()), 0.0);  // loader 0's zone closed
    reader.Field();
    EXPECT_EQ(reader.Counted(), "Reading: a.png");
    EXPECT_EQ(reader.Field(), "1");
    EXPECT_EQ(reader.Field(), "1");
    EXPECT_EQ(reader.Field(), "0.000000");  // loader 1's still open
    reader.Field();
    EXPECT_EQ(reader.Counted(), "Reading: b.png");
    // Off, zones cost nothing and nothing is kept.
    SetProfilingMode(EProfiling::kOff);
    ProfilerBeginZone(1, "x", -1);
    SetProfilingMode(EProfiling::kFrame);
    EXPECT_EQ(TakeFrameRecord(), "0.000000;0;0;");
    ResetProfiler();
}

TEST(ProfilerTest, LuaProfileSeparatesCallSites) {
    ResetProfiler();
    SetProfilingMode(EProfiling::kLua);
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_sethook(L, DebugLinkLineHook, LUA_MASKCALL | LUA_MASKRET | LUA_MASKLINE, 0);
    const std::string code = "local function leaf() local s = 0 for i = 1, 2000 do s = s + i end return s end\n"  // 1
                             "function top()\n"                                                                   // 2
                             "  leaf()\n"                                                                         // 3
                             "  leaf()\n"                                                                         // 4
                             "  for i = 1, 3 do leaf() end\n"                                                     // 5
                             "end\n";                                                                             // 6
    ASSERT_EQ(luaL_loadbuffer(L, code.data(), code.size(), "=prof"), LUA_OK);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), LUA_OK);
    lua_getglobal(L, "top");
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), LUA_OK);
    ProfilerCloseSample();
    lua_sethook(L, nullptr, 0, 0);
    lua_close(L);

    int32_t roots = 0;
    const std::string record = TakeLuaProfileRecord(roots);
    // Each node: total, self, name, children; collected with its parent's name.
    struct TNode {
        double total, self;
        std::string name, parent;
        size_t children;
    };
    std::vector<TNode> nodes;
    TRecordReader reader{record};
    ASSERT_EQ(std::stoi(reader.Field()), roots);
    std::function<void(int, const std::string&)> read = [&](int count, const std::string& parent) {
        double previous = 1e300;
        for (int i = 0; i < count; ++i) {
            TNode node{std::stod(reader.Field()), std::stod(reader.Field()), reader.Counted(), parent, 0};
            EXPECT_LE(node.total, previous);  // largest first
            previous = node.total;
            node.children = std::stoul(reader.Field());
            nodes.push_back(node);
            const std::string name = node.name;  // nodes grows under the call
            read(int(node.children), name);
        }
    };
    read(roots, "");
    EXPECT_EQ(reader.at, record.size());
    std::vector<std::string> leafSites;
    for (const TNode& node : nodes) {
        // top is called from C: Lua knows no name for it.
        if (node.parent == "=prof:0") leafSites.push_back(node.name);
        if (node.children == 0) {
            EXPECT_DOUBLE_EQ(node.total, node.self) << node.name;
        }
        EXPECT_GE(node.total + 1e-9, node.self);
    }
    // One node per calling line: 3, 4 and the loop's 5 (called three times).
    std::sort(leafSites.begin(), leafSites.end());
    EXPECT_EQ(leafSites, (std::vector<std::string>{"=prof:3:leaf", "=prof:4:leaf", "=prof:5:leaf"}));
    ResetProfiler();
}

}  // namespace
