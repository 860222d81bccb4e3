// Lua's file functions in network-file mode: io.open, the file methods,
// io.lines, dofile, loadfile and require read through a debug-link peer on
// loopback that serves the game's files.
#include "LuaTestSupport.h"
#include "base/BaseFile.h"
#include "base/DebugLinkTestSupport.h"
#include "lua/LuaNetworkFiles.h"

#include <lua.hpp>

namespace testlua {
namespace {

class LuaNetworkFiles : public THostTest {
protected:
    void SetUp() override {
        THostTest::SetUp();
        ASSERT_TRUE(TDebugLink::Get().Connect("127.0.0.1", tool.Port()));
        SetNetworkFilesEnabled(true);
        InstallLuaFileFunctions(L);
    }
    void TearDown() override {
        THostTest::TearDown();  // the state's handles close first
        SetNetworkFilesEnabled(false);
        TDebugLink::Get().Disconnect();
    }
    // Paths are unique per test: the file layer remembers what exists.
    std::string Unique(const std::string& name) {
        return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/" + name;
    }
    void Serve(const std::string& name, const std::string& bytes) {
        std::string path = Unique(name);
        for (char& c : path)
            if (c == '/') c = '\\';
        tool.AddFile(path, bytes);
    }

    DebuggerStandIn tool;
};

TEST_F(LuaNetworkFiles, AFailedOpenTellsTheToolsReason) {
    // The tool cannot open it: its empty reply, not whatever errno the wait
    // for it left behind.
    Run("f, message, code = io.open('" + Unique("missing.txt") + "')");
    EXPECT_EQ(Eval("f"), "nil");
    EXPECT_EQ(Eval("message"), Unique("missing.txt") + ": No such file or directory");
    EXPECT_EQ(Eval("code"), "2");
    // No reply in time.
    std::string slow = Unique("slow.txt");
    for (char& c : slow)
        if (c == '/') c = '\\';
    tool.SetMute(slow);
    SetNetworkFileTimeout(200);
    Run("f, message, code = io.open('" + Unique("slow.txt") + "')");
    SetNetworkFileTimeout(30000);
    EXPECT_EQ(Eval("message"), Unique("slow.txt") + ": Connection timed out");
    EXPECT_EQ(Eval("code"), "110");
}

TEST_F(LuaNetworkFiles, IoOpenReadsThroughThePeer) {
    Serve("a.txt", "first\r\nsecond\nlast");
    const std::string name = "./" + Unique("a.txt");
    Run("f = assert(io.open('" + name + "'))");
    EXPECT_EQ(Eval("f:read('*l')"), "first\r");
    EXPECT_EQ(Eval("f:read('L')"), "second\n");
    EXPECT_EQ(Eval("f:read(0)"), "");
    EXPECT_EQ(Eval("select('#', f:seek('set', 0))"), "0");  // the position stays
    EXPECT_EQ(Eval("f:read(2)"), "la");
    EXPECT_EQ(Eval("f:read()"), "st");
    EXPECT_EQ(Eval("f:read(100)"), "");
    EXPECT_EQ(Eval("select('#', f:read('l'))"), "0");
    EXPECT_NE(Eval("select(2, pcall(f.read, f, 'n'))").find("invalid format"), std::string::npos);
    EXPECT_EQ(Eval("f:flush() == f"), "true");
    EXPECT_EQ(Eval("f:close()"), "true");
    // A closed handle is refused before the C library sees it.
    EXPECT_EQ(Eval("f:close()"), "nil");
    EXPECT_EQ(Eval("pcall(f.flush, f)"), "false");

    // Lines, also of a file without a final line feed, once each.
    Run("seen = {} for line in io.lines('" + name + "') do seen[#seen + 1] = line end");
    EXPECT_EQ(Eval("table.concat(seen, '|')"), "first\r|second|last");
    Run("g = io.open('" + name + "') n = 0 for line in g:lines() do n = n + 1 end g:close()");
    EXPECT_EQ(Eval("n"), "3");

    EXPECT_EQ(Eval("select('#', io.open('" + Unique("missing.txt") + "'))"), "3");
    EXPECT_EQ(Eval("io.open('" + Unique("missing.txt") + "')"), "nil");
    // As in plain Lua, lines of a file that cannot be opened is an error.
    EXPECT_EQ(Eval("pcall(io.lines, '" + Unique("missing.txt") + "')"), "false");
    // The standard streams keep their own methods.
    EXPECT_EQ(Eval("io.stdout:write('') == io.stdout"), "true");

    // A remote file made the default input reads through the peer too.
    Run("h = assert(io.open('" + name + "')) saved = io.input() io.input(h)");
    EXPECT_EQ(Eval("io.read('l')"), "first\r");
    Run("rest = {} for line in io.lines() do rest[#rest + 1] = line end");
    EXPECT_EQ(Eval("table.concat(rest, '|')"), "second|last");
    Run("io.input(saved) h:close()");
    // A huge count reads what is there instead of reserving it.
    Run("k = assert(io.open('" + name + "'))");
    EXPECT_EQ(Eval("k:read(1 << 40)"), "first\r\nsecond\nlast");
    Run("k:close()");
    EXPECT_EQ(Eval("io.write('') == io.output()"), "true");
}

TEST_F(LuaNetworkFiles, DofileLoadfileAndRequireRunRemoteScripts) {
    Serve("run.lua", "ran = (ran or 0) + 1");
    const std::string run = Unique("run.lua");
    Run("dofile('" + run + "')");
    EXPECT_EQ(Eval("ran"), "1");
    // loadfile runs the file too and gives nothing back.
    EXPECT_EQ(Eval("select('#', loadfile('" + run + "'))"), "0");
    EXPECT_EQ(Eval("ran"), "2");
    Run("dofile('/" + run + "')");
    EXPECT_EQ(Eval("ran"), "3");

    // require a.b asks for the file "a.b.lua", dots kept.
    Serve("mod.util.lua", "return { answer = 42 }");
    const std::string module = Unique("mod.util");
    EXPECT_EQ(Eval("require('" + module + "').answer"), "42");
    // Nothing served: the preload searcher is asked next.
    Run("package.preload['" + Unique("pre") + "'] = function() return 'preloaded' end");
    EXPECT_EQ(Eval("require('" + Unique("pre") + "')"), "preloaded");
    Serve("broken.lua", "return {");
    EXPECT_NE(Eval("select(2, pcall(require, '" + Unique("broken") + "'))").find("error loading module"),
              std::string::npos);
}

}  // namespace
}  // namespace testlua
