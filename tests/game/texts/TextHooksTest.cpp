// The Lua text events and hooks: when each runs and what its answer does.
#include <gtest/gtest.h>

#include "game/texts/TextDrawing.h"
#include "game/texts/TextRuntime.h"
#include "game/texts/TextTestSupport.h"

using namespace texttest;

namespace {

class TextHooks : public TextFixture {
protected:
    void RegisterAll() {
        SetTextHookName(kTextStartedHandler, "started");
        SetTextHookName(kTextStoppedHandler, "stopped");
        SetTextHookName(kTextTextHook, "partText");
    }
    static void Draw(TGText& text, bool skipLua = false, TPoint at = {-1, -1}, int32_t alignment = -1) {
        TMatrix3 identity;
        identity.SetIdentity();
        TextRenderHook(text, identity, 0.5f, skipLua, at, alignment);
    }
};

}  // namespace

TEST_F(TextHooks, EventsAndThePartHookRunInOrder) {
    RegisterAll();
    auto text = Show(MakeText(L"One<p>Two"));
    const std::string key = TTextLuaHost::Key(text->ActiveText);
    EXPECT_EQ(lua.hookCalls, (std::vector<std::string>{"partText " + key, "started " + key}));
    lua.hookCalls.clear();
    text->NextPart();
    text->NextPart();
    // The last split ends the text: stopped, then the hook sees the end.
    EXPECT_EQ(lua.hookCalls, (std::vector<std::string>{"partText " + key, "stopped " + key, "partText " + key}));
    lua.hookCalls.clear();
    text.reset();  // no second stopped event
    EXPECT_TRUE(lua.hookCalls.empty());
}

TEST_F(TextHooks, AnEmptyTextStopsButNeverStarts) {
    RegisterAll();
    auto text = Show(MakeText(L""));
    const std::string key = TTextLuaHost::Key(text->ActiveText);
    EXPECT_EQ(lua.hookCalls, (std::vector<std::string>{"stopped " + key, "partText " + key}));
    lua.hookCalls.clear();
    text.reset();
    EXPECT_TRUE(lua.hookCalls.empty());
}

TEST_F(TextHooks, ARunningTextStopsWhenItIsDeleted) {
    RegisterAll();
    auto text = Show(MakeText(L"Still talking"));
    const std::string key = TTextLuaHost::Key(text->ActiveText);
    lua.hookCalls.clear();
    text.reset();
    EXPECT_EQ(lua.hookCalls, (std::vector<std::string>{"stopped " + key}));
}

TEST_F(TextHooks, ThePartHookReplacesEachPartAfterItsWaitIsSet) {
    SetTextHookName(kTextTextHook, "partText");
    lua.textAnswers["partText"] = L"<b>Replaced</b> part";
    auto text = Show(MakeText(L"Hi<p>Second"));
    // The wait was taken from "Hi" before the hook replaced it; the new part
    // is laid out with its markup.
    EXPECT_EQ(Part(*text), L"Replaced part");
    EXPECT_EQ(text->Tags.size(), 1u);
    EXPECT_EQ(text->Lines, (std::vector<std::wstring>{L"Replaced part"}));
    text->NextPart();
    EXPECT_EQ(Part(*text), L"Replaced part");
    EXPECT_EQ(Wait(*text), 6 * 130);
}

TEST_F(TextHooks, RenderHookAnswersDecideWhatTheEngineDraws) {
    SetTextHookName(kTextRenderHook, "render");
    auto claimed = Show(MakeText(L"Claimed"));
    auto left = Show(MakeText(L"Left"));
    lua.boolAnswers["render"] = true;
    Draw(*claimed);
    lua.boolAnswers["render"] = false;
    Draw(*left);
    ASSERT_EQ(services.fonts.drawnLines.size(), 1u);
    EXPECT_EQ(services.fonts.drawnLines[0].lines, (std::vector<std::wstring>{L"Left"}));
    EXPECT_FLOAT_EQ(services.fonts.drawnLines[0].alpha, 0.5f);
    EXPECT_EQ(lua.hookCalls.size(), 2u);

    // drawTextObject's way: no Lua hook, drawn at its position and alignment.
    lua.hookCalls.clear();
    lua.boolAnswers["render"] = true;
    Draw(*claimed, true, TPoint{33, 44}, 2);
    EXPECT_TRUE(lua.hookCalls.empty());
    ASSERT_EQ(services.fonts.drawnLines.size(), 2u);
    EXPECT_EQ(services.fonts.drawnLines[1].position, (TPoint{33, 44}));
    EXPECT_EQ(services.fonts.drawnLines[1].alignment, 2);

    // A failing hook counts as none.
    lua.boolAnswers.clear();
    Draw(*claimed);
    EXPECT_EQ(services.fonts.drawnLines.size(), 3u);
}

TEST_F(TextHooks, SuspendedAndEmptyTextsAreNotDrawn) {
    auto text = Show(MakeText(L"Quiet"));
    text->Suspended = true;
    Draw(*text);
    text->Suspended = false;
    text->NextPart();
    Draw(*text);
    EXPECT_TRUE(services.fonts.drawnLines.empty());
}

TEST_F(TextHooks, HandlerNamesComeFromTheScriptCommandsRegistry) {
    SetTextHookName(kTextStartedHandler, "onStart");
    SetTextHookName(kTextStoppedHandler, "onStop");
    EXPECT_EQ(GetTextStartedHandler(), "onStart");
    EXPECT_EQ(GetTextStoppedHandler(), "onStop");
    ClearTextHooks();
    EXPECT_EQ(GetTextStartedHandler(), "");
}
