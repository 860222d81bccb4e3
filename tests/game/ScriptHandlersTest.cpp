/*
 * Checks the lists of script handler names and the calls made through them. Names are registered
 * with TScriptHandlers, which refuses duplicates and malformed names, and an event is then
 * dispatched through a recording Lua host that writes one line per call. The tests compare these
 * lines, so they fix the order of the calls as well as who is called. The host can be told to fail
 * for certain names or to run code inside a call, which covers errors and lists that change during
 * a dispatch.
 */
#include "game/control/ScriptHandlers.h"

#include <gtest/gtest.h>

#include "GameHarness.h"
#include "data/model/QulObjRef.h"

namespace {

using Calls = std::vector<std::string>;

TEST(ScriptHandlers, RegistrationKeepsOrderAndFirstEntry) {
    TScriptHandlers h;
    EXPECT_TRUE(h.RegisterMainLoopHandler("a"));
    EXPECT_TRUE(h.RegisterMainLoopHandler("b"));
    EXPECT_FALSE(h.RegisterMainLoopHandler("a"));
    EXPECT_EQ(h.GetMainLoopHandlers(), (std::vector<std::string>{"a", "b"}));

    // The second registration is refused as a whole: its event list {4} is neither merged nor
    // swapped in, so the handler still hears just event 3.
    EXPECT_TRUE(h.RegisterMouseEventHandler(L"m", {3}));
    EXPECT_FALSE(h.RegisterMouseEventHandler(L"m", {4}));
    ASSERT_EQ(h.GetMouseEventHandlers().size(), 1u);
    EXPECT_EQ(h.GetMouseEventHandlers()[0].events, std::vector<int32_t>{3});

    // Engine-event names are kept as UTF-8, so a wide name with a non-ASCII
    // character must come out encoded.
    EXPECT_TRUE(h.RegisterEngineEventHandler(L"on\u00e9v"));
    EXPECT_FALSE(h.RegisterEngineEventHandler(L"on\u00e9v"));
    // The character U+00E9 becomes the two bytes C3 A9. The v after it is no hex digit, so the
    // escape ends where it should.
    EXPECT_EQ(h.GetEngineEventHandlers(), std::vector<std::string>{"on\xc3\xa9v"});

    EXPECT_TRUE(h.RegisterKeyEventHandler(L"k"));
    EXPECT_FALSE(h.RegisterKeyEventHandler(L"k"));
    EXPECT_TRUE(h.RegisterActionAreaHandler("area"));
    EXPECT_FALSE(h.RegisterActionAreaHandler("area"));
}

TEST(ScriptHandlers, UnregisterAnswersWhetherTheNameWasThere) {
    TScriptHandlers h;
    h.RegisterMainLoopHandler("a");
    h.RegisterMouseEventHandler(L"m", {1});
    h.RegisterKeyEventHandler(L"k");
    h.RegisterEngineEventHandler(L"e\u00e9");
    h.RegisterActionAreaHandler("x");

    EXPECT_TRUE(h.UnregisterMainLoopHandler("a"));
    EXPECT_FALSE(h.UnregisterMainLoopHandler("a"));
    EXPECT_TRUE(h.UnregisterMouseEventHandler(L"m"));
    EXPECT_FALSE(h.UnregisterMouseEventHandler(L"m"));
    EXPECT_TRUE(h.UnregisterKeyEventHandler(L"k"));
    EXPECT_FALSE(h.UnregisterKeyEventHandler(L"other"));
    // The list holds the name as UTF-8, so removing it by its wide form works only if both calls
    // encode it the same way.
    EXPECT_TRUE(h.UnregisterEngineEventHandler(L"e\u00e9"));
    EXPECT_FALSE(h.UnregisterEngineEventHandler(L"e\u00e9"));
    EXPECT_TRUE(h.UnregisterActionAreaHandler("x"));
    EXPECT_FALSE(h.UnregisterActionAreaHandler("x"));

    // A name removed can be registered again, now with a new event list.
    EXPECT_TRUE(h.RegisterMouseEventHandler(L"m", {12}));
    EXPECT_EQ(h.GetMouseEventHandlers()[0].events, std::vector<int32_t>{12});
}

TEST(ScriptHandlers, NamesThatCannotBeLookedUpAreRefused) {
    TScriptHandlers h;
    // In order: a byte that UTF-8 does not use, a lead byte without its second byte, an overlong
    // form of the slash, and a name with a zero inside. The last needs its length given, otherwise
    // the string would end after the "a".
    const std::string badUtf8[] = {"bad\xff", "\xc3", "\xc0\xaf", std::string("a\0b", 3)};
    for (const std::string& name : badUtf8) {
        EXPECT_FALSE(h.RegisterMainLoopHandler(name)) << name;
        EXPECT_FALSE(h.RegisterActionAreaHandler(name)) << name;
    }
    // A high surrogate without its low one, a low one without its high one, and again a zero
    // inside the name. None of the three is text that a lookup by name could match.
    const std::wstring badWide[] = {std::wstring(1, wchar_t(0xD800)) + L"x", L"x" + std::wstring(1, wchar_t(0xDC00)),
                                    std::wstring(L"a\0b", 3)};
    for (const std::wstring& name : badWide) {
        EXPECT_FALSE(h.RegisterMouseEventHandler(name, {1}));
        EXPECT_FALSE(h.RegisterKeyEventHandler(name));
        EXPECT_FALSE(h.RegisterEngineEventHandler(name));
    }
    // A refusal must also leave no entry behind, or the name would be called at the next dispatch.
    EXPECT_TRUE(h.GetMainLoopHandlers().empty());
    EXPECT_TRUE(h.GetActionAreaHandlers().empty());
    EXPECT_TRUE(h.GetMouseEventHandlers().empty());
    EXPECT_TRUE(h.GetKeyEventHandlers().empty());
    EXPECT_TRUE(h.GetEngineEventHandlers().empty());

    // A proper surrogate pair is fine.
    EXPECT_TRUE(h.RegisterKeyEventHandler(std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}));
}

TEST(ScriptHandlers, AFailingHandlerDoesNotStopTheOthers) {
    TScriptHandlers h;
    TRecordingLuaHost lua;
    h.RegisterMainLoopHandler("a");
    h.RegisterMainLoopHandler("b");
    h.RegisterMainLoopHandler("c");
    lua.failing = {"a", "b"};
    h.CallMainLoop(lua);
    EXPECT_EQ(lua.calls, (Calls{"mainLoop a", "mainLoop b", "mainLoop c"}));
}

// Event 12 reaches both handlers in the order they were registered, and event 3 only the one that
// lists it. The position is passed on as it came.
TEST(ScriptHandlers, MouseHandlersHearOnlyTheirNumbers) {
    TScriptHandlers h;
    TRecordingLuaHost lua;
    h.RegisterMouseEventHandler(L"wheel", {12});
    h.RegisterMouseEventHandler(L"all", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    h.CallMouseEvent(lua, 12, {5, 6});
    h.CallMouseEvent(lua, 3, {7, 8});
    EXPECT_EQ(lua.calls, (Calls{"mouse wheel 12 5,6", "mouse all 12 5,6", "mouse all 3 7,8"}));
}

TEST(ScriptHandlers, KeyHandlersAllRunAndAnyTrueTakesTheKey) {
    TScriptHandlers h;
    TRecordingLuaHost lua;
    h.RegisterKeyEventHandler(L"first");
    h.RegisterKeyEventHandler(L"second");
    EXPECT_FALSE(h.CallKeyEvent(lua, 1, L"", 27, 0));
    lua.keyResults["first"] = true;
    lua.calls.clear();
    EXPECT_TRUE(h.CallKeyEvent(lua, 2, L"", 27, 0));
    // The first handler already took the key, yet the second was called too: a true answer does
    // not cut the dispatch short.
    EXPECT_EQ(lua.calls.size(), 2u);
    // A failed call's result does not count.
    lua.failing = {"first"};
    // The answer true is still set for "first", but its call now fails and the second handler
    // answers false, so nobody takes the key.
    EXPECT_FALSE(h.CallKeyEvent(lua, 2, L"", 27, 0));
}

// This goes through the game control instead of a bare list. The flag selects ENTER or LEAVE, and
// the failing first handler does not keep the second from hearing either. Empty references are
// enough because the host records only name and direction.
TEST(ScriptHandlers, ActionAreaHandlersHearEnterAndLeave) {
    TGameHarness h;
    h.game.RegisterActionAreaHandler("first");
    h.game.RegisterActionAreaHandler("second");
    h.lua.failing = {"first"};
    TQulObjRef none;
    h.game.ActionAreaEvent(true, none, none);
    h.game.ActionAreaEvent(false, none, none);
    EXPECT_EQ(h.lua.calls, (Calls{"area first ENTER", "area second ENTER", "area first LEAVE", "area second LEAVE"}));
}

// Handlers that change the lists while a dispatch runs: the running dispatch
// keeps to the list it started with, the next one sees the change.
TEST(ScriptHandlers, HandlersMayChangeTheListsWhileCalled) {
    TScriptHandlers h;
    TRecordingLuaHost lua;
    h.RegisterMainLoopHandler("once");
    h.RegisterMainLoopHandler("other");
    // During the first dispatch "once" removes itself and adds "late". That round must neither
    // skip "other", which moves up a place, nor reach "late" already. In the second round "late"
    // comes last, as new names go to the end.
    lua.onCall = [&](const std::string& f) {
        if (f == "once") {
            h.UnregisterMainLoopHandler("once");
            h.RegisterMainLoopHandler("late");
        }
    };
    h.CallMainLoop(lua);
    EXPECT_EQ(lua.calls, (Calls{"mainLoop once", "mainLoop other"}));
    lua.calls.clear();
    h.CallMainLoop(lua);
    EXPECT_EQ(lua.calls, (Calls{"mainLoop other", "mainLoop late"}));
}

}  // namespace
