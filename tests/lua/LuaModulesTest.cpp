/*
 * Runs Lua snippets in the fixture's state and checks what scripts see of the libraries and engine
 * objects that the host adds: sockets, file system, regular expressions, sprites and text scroll
 * panes. Run executes a chunk whose results are left in globals, since its locals end with it, and
 * Eval then turns an expression into text to compare. Where the script's view is not enough, a
 * test takes the C++ object behind a global from the Lua stack. Picture sources and scroll pane
 * callbacks are installed outside the Lua state, so the tests that set them also put them back.
 */
#include "LuaTestSupport.h"

#include "lua/LuaModules.h"
#include "lua/LuaTextScrollPane.h"
#include "render/fonts/TextScrollPane.h"

using testlua::THostTest;

namespace {

TEST_F(THostTest, LuaSocketComesFromPreload) {
    Run("http = require 'socket.http'\n"
        "core = require 'socket.core'\n"
        "socket = require 'socket'\n"
        "url = require 'socket.url'\n"
        "mime = require 'mime'\n"
        "ltn12 = require 'ltn12'\n"
        "for _, name in ipairs{'socket.ftp', 'socket.smtp', 'socket.tp', 'socket.headers', 'mime.core'} do\n"
        "  assert(require(name), name)\n"
        "end");
    EXPECT_EQ(Eval("type(http.request)"), "function");
    EXPECT_EQ(Eval("type(core.tcp)"), "function");
    EXPECT_EQ(Eval("socket.tcp == core.tcp"), "true");
    EXPECT_EQ(Eval("url.parse('http://h:8/p?q').port"), "8");
    // mime.b64 returns a second value for unfinished input; the extra parentheses cut the result
    // to the encoded text.
    EXPECT_EQ(Eval("(mime.b64('hello'))"), "aGVsbG8=");
    EXPECT_EQ(Eval("package.searchpath == nil or package.loaded['socket.http'] == http"), "true");
    // Loaded from the program, not from files.
    EXPECT_EQ(Eval("debug.getinfo(url.parse, 'S').source"), "socket/url.lua");  // the embedded text's chunk name
}

TEST_F(THostTest, LoopbackEchoInsideTheHost) {
    // Port 0 lets the system pick a free port, which getsockname reads back. One thread can play
    // both ends because the listening socket queues the connection before accept is called. The
    // timeouts turn a lost message into a failed assert instead of a hang, and each message ends
    // in a newline because receive('*l') waits for one and strips it.
    Run(R"(
        local socket = require 'socket'
        local server = assert(socket.bind('127.0.0.1', 0))
        local _, port = server:getsockname()
        server:settimeout(5)
        local client = assert(socket.connect('127.0.0.1', port))
        client:settimeout(5)
        local peer = assert(server:accept())
        peer:settimeout(5)
        assert(client:send('ping \195\164\n'))
        local line = assert(peer:receive('*l'))
        assert(peer:send(line:upper() .. '\n'))
        echoed = assert(client:receive('*l'))
        client:close() peer:close() server:close()
    )");
    EXPECT_EQ(Eval("echoed"), "PING \xc3\xa4");
}

TEST_F(THostTest, MobDebugIsNotBundled) {
    Run("ok, message = pcall(require, 'mobdebug')");
    EXPECT_EQ(Eval("ok"), "false");
    EXPECT_NE(Eval("message").find("mobdebug.lua: the remote debugger module is not bundled"), std::string::npos);
}

TEST_F(THostTest, FileSystemAndRegularExpressionLibraries) {
    RegisterLuaLibraries(L);
    EXPECT_EQ(Eval("type(lfs.currentdir())"), "string");
    EXPECT_EQ(Eval("require('lfs') == lfs"), "true");
    EXPECT_EQ(Eval("rex_pcre == rex_pcre2"), "true");
    EXPECT_EQ(Eval("require('rex_pcre') == rex_pcre2"), "true");
    // C++ halves the four backslashes and Lua halves them again, so the pattern reads \w+ and \s*.
    // The match yields two captures, and the first is compared.
    EXPECT_EQ(Eval("rex_pcre.match('key = value', '(\\\\w+)\\\\s*=\\\\s*(\\\\w+)')"), "key");
    // gsub returns the new text and then the match count: the digit runs '1' and '22' make 2.
    EXPECT_EQ(Eval("select(2, rex_pcre.gsub('a1b22', '\\\\d+', '#'))"), "2");
}

// A script calling an expression's finalizer itself keeps a working
// expression (the library went on with freed memory and crashed); the
// collector still finalizes it, also an expression that a gmatch holds.
TEST_F(THostTest, ARegularExpressionOutlivesItsFinalizerCalledByAScript) {
    RegisterLuaLibraries(L);
    // The finalizer runs twice before the gmatch is created and once more while the iterator holds
    // the expression.
    Run("r = rex_pcre.new('a+') getmetatable(r).__gc(r) getmetatable(r).__gc(r)\n"
        "it = rex_pcre.gmatch('xaay a', r) debug.getmetatable(r).__gc(r)");
    EXPECT_EQ(Eval("select(2, r:find('caab'))"), "3");
    // The iterator finds 'aa' and then 'a' in 'xaay a', which join to 'aaa'.
    EXPECT_EQ(Eval("it() .. it()"), "aaa");
    // Concatenation keeps only the first result of each call, the start positions 1 and 2.
    EXPECT_EQ(Eval("r:exec('aa') .. rex_pcre.find('baa', r)"), "12");
    Run("r = nil it = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(Eval("rex_pcre.match('baa', 'a+')"), "aa");
}

TEST_F(THostTest, SpritesKeepAPathAndPosition) {
    Run("s = createSprite('pics/room/door.png')");
    EXPECT_EQ(Eval("s:getPath()"), "pics/room/door.png");
    EXPECT_EQ(Eval("tostring(s)"), "Sprite: path pics/room/door.png, width 0, height 0, pos (0,0)");
    Run("s:setPosition({x = 12.7})");
    // The fraction of 12.7 is dropped. The table has no y, and 0 was also its starting value.
    EXPECT_EQ(Eval("s:getPosition().x .. ',' .. s:getPosition().y"), "12,0");
    // Values of the wrong type are ignored without an error; even the number 5, which Lua could
    // convert to a string, leaves the path alone.
    Run("s:setPosition('not a table') s:setPath(5)");
    EXPECT_EQ(Eval("s:getPosition().x"), "12");
    EXPECT_EQ(Eval("s:getPath()"), "pics/room/door.png");
    Run("s:setPath('a\\\\b//c.png')");
    // After both levels of escaping the script passes a\b//c.png; the doubled slash collapses and
    // the backslash reads back as a slash.
    EXPECT_EQ(Eval("s:getPath()"), "a/b/c.png");
    EXPECT_EQ(Eval("tostring(createSprite(''))"), "Sprite: Empty");
    EXPECT_EQ(Eval("getmetatable(s).getPath == s.getPath"), "true");
}

TEST_F(THostTest, SpriteStoresItsPathWithBackslashes) {
    Run("s = createSprite('pics/a.png')");
    lua_getglobal(L, "s");
    // The block belongs to the userdata, which the global s keeps alive.
    TSpriteUserdata* block = CheckSpriteArg(L, -1);
    EXPECT_STREQ(block->sprite->GetPath().CStr(), "pics\\a.png");
    lua_pop(L, 1);
    PushSpriteUserdata(L, TSprite(L"x\\y.png"));
    lua_setglobal(L, "copy");
    EXPECT_EQ(Eval("copy:getPath()"), "x/y.png");
}

TEST_F(THostTest, SpriteArgumentsAreChecked) {
    // getPath is fetched with a dot, so the empty table arrives as its self argument.
    Run("ok1, e1 = pcall(createSprite)\n"
        "ok2, e2 = pcall(createSprite('a').getPath, {})");
    EXPECT_EQ(Eval("ok1"), "false");
    EXPECT_NE(Eval("e1").find("bad argument #1 to 'createSprite' (string expected, got no value)"), std::string::npos);
    EXPECT_EQ(Eval("ok2"), "false");
    EXPECT_NE(Eval("e2").find("Quillmoran.TSprite expected"), std::string::npos);
}

class TFixedPictures : public ISpritePictureSource {
public:
    bool GetPictureInfo(const TSprite& sprite, TPoint& size, TRect& inner, bool& hasInner) override {
        // Returning false makes a script see a size of -1,-1. The name has no separator, so its
        // stored form equals the script's.
        if (std::string(sprite.GetPath().CStr()) != "known.png") return false;
        size = TPoint(64, 32);
        inner = TRect(2, 3, 60, 28);
        hasInner = true;
        return true;
    }
};

TEST_F(THostTest, SpriteSizeComesFromThePictureSource) {
    Run("unknown = createSprite('unknown.png') known = createSprite('known.png')");
    EXPECT_EQ(Eval("unknown:getSize().x .. ',' .. unknown:getSize().y"), "-1,-1");
    EXPECT_EQ(Eval("select('#', unknown:getInnerRect())"), "0");
    TFixedPictures pictures;
    ISpritePictureSource* old = SetSpritePictureSource(&pictures);
    EXPECT_EQ(Eval("known:getSize().x .. ',' .. known:getSize().y"), "64,32");
    EXPECT_EQ(Eval("known:getInnerRect().width"), "60");
    EXPECT_EQ(Eval("unknown:getSize().x"), "-1");
    // The source is a local object, so the previous pointer must return before it goes out of
    // scope.
    SetSpritePictureSource(old);
}

}  // namespace

// The script side of text scroll panes: fields of the right type change the
// pane, others are ignored; destroy frees it once and leaves every method
// doing nothing.
TEST_F(THostTest, TextScrollPaneFieldsAndLifetime) {
    int shows = 0, destroys = 0;
    // Clears the callbacks even when an ASSERT leaves the test early. They capture the counters by
    // reference, and being declared later, this object is destroyed before them.
    struct HostReset {
        ~HostReset() { SetScrollPaneHost({}); }
    } reset;
    SetScrollPaneHost({[&](TextScrollPane&) { ++shows; }, [&](TextScrollPane&) { ++destroys; }});
    Run("p = createTextScrollPane()\n"
        "p.rect = {x = 5, y = 6, width = 50, height = 60}\n"
        "p.bg9R = {1, 2, 3, 4}\n"
        "p.padding = 4\n"
        "p.padding = 'wide'\n"
        "p.alwaysShowScrollbar = true\n"
        "p.scroll = 'qulpath:pics/thumb.png'\n"
        "p.scrollPosition = 100\n"
        "p:show()");
    lua_getglobal(L, "p");
    // The pointer stays usable after the pop because the global p still holds the pane, but not
    // past p:destroy().
    TextScrollPane* pane = ToTextScrollPane(L, -1);
    lua_pop(L, 1);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->rect, TRect(5, 6, 50, 60));
    EXPECT_EQ(pane->bg9R, TRect(1, 2, 3, 4));
    // The string assigned after the 4 was ignored.
    EXPECT_EQ(pane->padding, 4);
    EXPECT_TRUE(pane->alwaysShowScrollbar);
    EXPECT_EQ(pane->scroll.GetPath().ToWide(), L"pics\\thumb.png");  // made native, without the prefix
    // Nothing to scroll: the position clamps to 0.
    EXPECT_EQ(Eval("p.scrollPosition"), "0");
    EXPECT_EQ(Eval("p.lineHeight"), "0");
    EXPECT_EQ(Eval("p.unknownField"), "nil");
    EXPECT_EQ(shows, 1);
    EXPECT_NE(Eval("select(2, pcall(p.show, 5))").find("invalid object"), std::string::npos);
    // The colour is passed as a float and must arrive as the integer 255.
    Run("p:addText(nil, nil, 255.0, 3, 4, 'pics/a.png', {x = 1, y = 2}, 1)");
    ASSERT_EQ(pane->entries.size(), 1u);
    const TextScrollPaneEntry& entry = pane->entries[0];
    EXPECT_EQ(entry.colour, 255);
    EXPECT_EQ(entry.indent, 3);
    EXPECT_EQ(entry.spaceAbove, 4);
    EXPECT_EQ(entry.pictureOffset, (TPoint{1, 2}));
    EXPECT_EQ(entry.alignment, 1);
    ASSERT_NE(entry.picture, nullptr);
    EXPECT_FALSE(entry.picture->IsPathEmpty());

    Run("p:destroy() p:destroy() p:show() p:addText(nil, nil, -1, 0, 0, '', {0, 0}) p.padding = 3");
    EXPECT_EQ(destroys, 1);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(Eval("p.scrollPosition"), "nil");
    Run("p = nil collectgarbage() collectgarbage()");
    // Collecting the userdata of a pane already destroyed must not report it a second time.
    EXPECT_EQ(destroys, 1);
    // A pane that is only collected is destroyed by the collector.
    Run("q = createTextScrollPane() q = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(destroys, 2);
}
