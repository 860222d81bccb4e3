// The Lua text events and hooks: when each runs and what its answer does.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "game/control/ScriptHost.h"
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

namespace {

// Compiled-script hooks are plain tags; each call is recorded, and a render
// hook answers as told (one fails like a script error) and moves the text.
class TScriptTextHooks : public TScriptObjectHost {
public:
    std::vector<std::string> calls;
    std::map<TScriptObject*, bool> answers;
    TScriptObject* failing = nullptr;
    void CallDelayed(TScriptObject*) override {}
    void CallWithValue(TScriptObject*, double) override {}
    void CallTextTextHook(TScriptObject* hook, const TQulObjRef& text) override {
        calls.push_back("text " + std::to_string(reinterpret_cast<intptr_t>(hook) & 0xF));
        // The hook changes the part through the object.
        TQulObjRef(text).SetString(NameId::TextCurrentText, L"from script");
    }
    bool CallTextRenderHook(TScriptObject* hook, const TQulObjRef&, const std::vector<std::wstring>&,
                            const std::vector<int32_t>&, TPoint& position, int32_t, float, bool& result) override {
        calls.push_back("render");
        if (hook == failing) return false;
        position.x += 100;
        result = answers[hook];
        return true;
    }
};

}  // namespace

TEST_F(TextHooks, CompiledScriptHooksRunBeforeTheLuaOnesAndTheLastAnswerCounts) {
    TScriptTextHooks scripts;
    h.game.SetScriptObjectHost(&scripts);
    alignas(16) char tags[3][16];
    auto* first = reinterpret_cast<TScriptObject*>(tags[0]);
    auto* second = reinterpret_cast<TScriptObject*>(tags[1]);
    auto* third = reinterpret_cast<TScriptObject*>(tags[2]);
    AddTextTextHook(first);
    SetTextHookName(kTextTextHook, "partText");
    auto text = Show(MakeText(L"Original"));
    EXPECT_EQ(scripts.calls.size(), 1u);
    EXPECT_EQ(lua.hookCalls.size(), 1u);  // the Lua hook came after, answering nothing
    EXPECT_EQ(Part(*text), L"from script");
    EXPECT_EQ(text->Lines, (std::vector<std::wstring>{L"from script"}));

    AddTextRenderHook(first);
    AddTextRenderHook(second);
    scripts.answers[first] = true;
    scripts.answers[second] = false;
    Draw(*text);
    // The second answered false: the engine draws, where both hooks moved it.
    ASSERT_EQ(services.fonts.drawnLines.size(), 1u);
    EXPECT_EQ(services.fonts.drawnLines[0].position.x, 200);
    AddTextRenderHook(third);
    scripts.answers[third] = true;
    Draw(*text);
    EXPECT_EQ(services.fonts.drawnLines.size(), 1u);  // the last said it drew
    scripts.failing = third;
    Draw(*text);
    EXPECT_EQ(services.fonts.drawnLines.size(), 2u);  // a failed call counts as false
    RemoveTextRenderHook(second);
    EXPECT_EQ(TextRenderHookList().size(), 2u);
    ClearTextHooks();
    EXPECT_TRUE(TextRenderHookList().empty());
    EXPECT_TRUE(TextTextHookList().empty());
    h.game.SetScriptObjectHost(nullptr);
}

TEST_F(TextHooks, HandlerNamesComeFromTheScriptCommandsRegistry) {
    SetTextHookName(kTextStartedHandler, "onStart");
    SetTextHookName(kTextStoppedHandler, "onStop");
    EXPECT_EQ(GetTextStartedHandler(), "onStart");
    EXPECT_EQ(GetTextStoppedHandler(), "onStop");
    ClearTextHooks();
    EXPECT_EQ(GetTextStartedHandler(), "");
}
