// A Lua script editor on the headless Mesa context, driven by SDL events
// pushed onto SDL's queue and read back from the frames' pixels: token
// colours from the shipped dark theme, a syntax error's underline and
// message, member and word completion with Tab, Escape and Enter, and the
// marks of a symbol's occurrences.
#include <SDL2/SDL.h>

#include <lua.hpp>

#include <algorithm>
#include <memory>

#include "gui/Container.h"
#include "gui/GuiDrawSupport.h"
#include "gui/SdlInput.h"
#include "gui/skin/ColorTheme.h"
#include "gui/skin/CssSkin.h"
#include "gui/widgets/ListBox.h"
#include "gui/widgets/ScriptEditor.h"
#include "gui/widgets/ScrollPane.h"
#include "langservices/LuaLangInterface.h"
#include "langservices/OrvekLangInterface.h"
#include "orvek/runtime/Registration.h"
#include "render/RenderTestSupport.h"
#include "render/fonts/FreetypeFont.h"
#include "render/pictures/Picture.h"

namespace {

constexpr int32_t kWidth = 480, kHeight = 320;

struct Box {
    int32_t x = 0, y = 0, w = 0, h = 0;
};

// The first channel is the lowest byte: 0x332211 gives 0x11, 0x22 and 0x33. The top byte is
// dropped and alpha is set to 255.
RGBA ColourOf(int32_t value) { return RGBA{value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF, 255}; }

// Holds one focused editor with a Lua service attached. The input helpers push one event at a time
// and deliver it at once, TextBox turns byte ranges of the text into window rectangles, and
// CountNear counts the pixels of a colour in them.
class ScriptEditorDrawTest : public SkinnedRendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        // A fatal assertion leaves just the function it stands in, so both base steps are checked
        // before anything builds on them.
        if (HasFatalFailure()) return;
        StartGui(kWidth, kHeight);
        if (HasFatalFailure()) return;
        ReadColorTheme(std::string(QM_SOURCE_DIR) + "/skins/lua/quill-dark.theme");
        lua = luaL_newstate();
        luaL_openlibs(lua);
        editor = new ScriptEditor();
        root->AddChild(editor);
        editor->SetRect({20, 10, 440, 300});
        editor->ApplyStyle();
        service = new LuaLangInterface(editor, nullptr, nullptr, lua);
        editor->SetLangInterface(service);
        editor->SetText("");
        // Events queued while the window came up are dropped, so that the deliveries below carry
        // the test's own.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // A click gives the editor the keyboard.
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.x = 200;
        move.motion.y = 200;
        SDL_PushEvent(&move);
        Deliver();
        Button(true, 200, 200);
        Button(false, 200, 200);
    }
    void TearDown() override {
        // The service attached to the editor was given this Lua state, so the widget tree is
        // released before the state is closed.
        root.reset();
        if (lua) lua_close(lua);
        SkinnedRendererTest::TearDown();
    }
    // Closes the scene left open by the last frame, opens a new one and draws into it. The scene
    // stays open, and Pixel reads from it. A test calls this after its last input and before it
    // looks at pixels, or it would see the older picture.
    void Frame() {
        renderer->EndScene(false, true);
        renderer->BeginScene(true, 0);
        root->Draw();
    }
    RGBA Pixel(int32_t x, int32_t y) { return PixelAt(x, y, kHeight); }

    void Deliver() { DeliverSdlEvents(*root); }
    void Button(bool down, int32_t x, int32_t y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
        Deliver();
    }
    // Sends one event per byte, so the text has to be ASCII: a longer UTF-8 sequence would be torn
    // apart. The zeroed event already ends the string after its one character. Delivering after
    // each byte lets completion react as it does to real typing.
    void Type(const std::string& text) {
        for (char c : text) {
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            e.text.text[0] = c;
            SDL_PushEvent(&e);
            Deliver();
        }
    }
    void Press(SDL_Keycode key) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = key;
            SDL_PushEvent(&e);
            Deliver();
        }
    }
    bool Lists(const std::string& name) const {
        for (const LCompletionItem& item : service->CompletionItems())
            if (item.name == name) return true;
        return false;
    }
    // The window rectangle of the text bytes [from, to) on display line 0..n.
    Box TextBox(uint64_t from, uint64_t to) {
        const std::string& text = editor->GetText();
        const size_t line = editor->VisualLineOfPosition(from);
        const uint64_t start = editor->displayLines[line].start;
        int32_t x = 0, y = 0;
        editor->LocalToGlobal(x, y);
        const int32_t h = editor->LineHeightPixels();
        const int32_t left = x + editor->textLeft + editor->MeasureRange(text.data() + start, text.data() + from);
        const int32_t width = editor->MeasureRange(text.data() + from, text.data() + to);
        return Box{left, y + editor->scrollY + 2 + int32_t(line) * h, width, h};
    }
    // How many pixels of a rectangle lie near a colour.
    int32_t CountNear(const Box& box, int32_t colour, int tolerance = 6) {
        // Glyph edges blend into the background, so text fills its box with its colour just in
        // part. That is why the tests ask for more than a few near pixels in the right colour and
        // for none in the wrong one.
        int32_t count = 0;
        for (int32_t y = box.y; y < box.y + box.h; ++y)
            for (int32_t x = box.x; x < box.x + box.w; ++x)
                if (Near(Pixel(x, y), ColourOf(colour), tolerance)) ++count;
        return count;
    }

    lua_State* lua = nullptr;
    ScriptEditor* editor = nullptr;
    LuaLangInterface* service = nullptr;
};

TEST_F(ScriptEditorDrawTest, TokensShowTheThemesColours) {
    ASSERT_TRUE(editor->IsFocused());
    ASSERT_TRUE(editor->font && editor->font->isOpen);
    Type("while 'quoted' do end");
    Press(SDLK_ESCAPE);
    ASSERT_EQ(editor->GetText(), "while 'quoted' do end");
    Frame();
    const int32_t keyword = skin.FindValue("keyword"), string = skin.FindValue("string");
    // With equal colours the zero counts below could not hold, so the test stops here. The range 6
    // to 14 takes in both quotes.
    ASSERT_NE(keyword, string);
    const Box word = TextBox(0, 5), quoted = TextBox(6, 14);
    EXPECT_GT(CountNear(word, keyword), 5);
    EXPECT_EQ(CountNear(word, string), 0);
    EXPECT_GT(CountNear(quoted, string), 5);
    EXPECT_EQ(CountNear(quoted, keyword), 0);
    // The panel itself is the theme's background.
    EXPECT_TRUE(Near(Pixel(kWidth - 30, kHeight - 30), ColourOf(skin.FindValue("background")), 2));
}

TEST_F(ScriptEditorDrawTest, ASyntaxErrorIsUnderlinedWithTheParsersMessage) {
    Type("x = = 1");
    Press(SDLK_ESCAPE);
    ASSERT_EQ(editor->annotationSpans.size(), 1u);
    Frame();
    const Box bad = TextBox(4, 5);
    const int32_t warning = skin.FindValue("warning");
    // Looks at the lowest four rows of the token's box. More hits than the box is wide means more
    // than one full row: at a width of 8, over 8 of the 32 pixels.
    EXPECT_GT(CountNear(Box{bad.x, bad.y + bad.h - 4, bad.w, 4}, warning, 2), bad.w);
    EXPECT_EQ(CountNear(TextBox(0, 1), warning, 2), 0) << "only the offending token";
    int32_t x = 0, y = 0;
    editor->LocalToGlobal(x, y);
    // The editor answers in its own coordinates, so the window position is shifted back by its
    // origin, plus a small step into the token.
    const std::string message = editor->GetAnnotationAt(bad.x - x + 1, bad.y - y + 2);
    EXPECT_NE(message.find("'='"), std::string::npos) << message;
}

TEST_F(ScriptEditorDrawTest, CompletionWithTabEscapeAndEnter) {
    // '.' after a live global table lists its keys.
    Type("string.");
    ASSERT_TRUE(service->IsPopupShown());
    EXPECT_TRUE(Lists("format"));
    EXPECT_TRUE(Lists("sub"));
    EXPECT_FALSE(Lists("while"));
    Frame();
    // The list is drawn under the caret's line.
    const Box popupArea{int32_t(service->GetPopup()->x) + 4, int32_t(service->GetPopup()->y) + 4, 40, 10};
    // The patch lies four pixels inside the popup, so one background pixel there would mean that
    // the list was not drawn over the editor.
    EXPECT_EQ(CountNear(popupArea, skin.FindValue("background"), 1), 0) << "something covers the editor there";
    Press(SDLK_DOWN);
    const int32_t chosen = service->GetListBox()->GetSelection();
    ASSERT_EQ(chosen, 1);
    EXPECT_EQ(editor->GetText(), "string.") << "moving the selection inserts nothing";
    Press(SDLK_TAB);
    // The items are read after Tab has closed the popup, so closing must not clear them.
    EXPECT_EQ(editor->GetText(), "string." + service->CompletionItems()[1].name);
    EXPECT_FALSE(service->IsPopupShown());
    // A letter lists globals and keywords; Escape closes without a change.
    Press(SDLK_RETURN);
    Type("  wh");
    ASSERT_TRUE(service->IsPopupShown());
    EXPECT_TRUE(Lists("while"));
    EXPECT_TRUE(Lists("print"));
    // print is listed although it does not begin with wh: the list is not narrowed to the typed
    // letters, the selection goes to the fitting entry instead.
    EXPECT_EQ(service->CompletionItems()[size_t(service->GetListBox()->GetSelection())].name, "while");
    const std::string before = editor->GetText();
    Press(SDLK_ESCAPE);
    EXPECT_FALSE(service->IsPopupShown());
    EXPECT_EQ(editor->GetText(), before);
    Frame();
    EXPECT_FALSE(root->IsPopup(service->GetPopup()));
    // Enter keeps the indentation of the line before.
    Press(SDLK_RETURN);
    // The two blanks typed before wh are repeated on the new line.
    EXPECT_EQ(editor->GetText(), before + "\n  ");
    EXPECT_EQ(editor->carets[0].caret, editor->GetText().size());
}

TEST_F(ScriptEditorDrawTest, OccurrencesAreMarked) {
    Type("local count = 1\ncount = count + 1");
    Press(SDLK_ESCAPE);
    const std::string text = editor->GetText();
    const Box first = TextBox(6, 11);
    int32_t x = 0, y = 0;
    editor->LocalToGlobal(x, y);
    EXPECT_EQ(editor->QueryAt(first.x - x + 2, first.y - y + 4), "count");
    ASSERT_EQ(editor->annotationSpans.size(), 3u);
    Frame();
    const int32_t scope = skin.FindValue("scope");
    // The declaration is at byte 6, the line break at 15, the written count at 16 and the read one
    // at 24; searching from 12 skips the declaration.
    for (uint64_t at : {uint64_t(6), uint64_t(text.find("count", 12)), uint64_t(text.rfind("count"))}) {
        const Box box = TextBox(at, at + 5);
        // A mark fills the area behind the word, so over a third of the box must show it; an
        // underline would not reach that.
        EXPECT_GT(CountNear(box, scope, 2), box.w * box.h / 3) << at;
    }
    EXPECT_EQ(CountNear(TextBox(0, 5), scope, 2), 0) << "the keyword is not marked";
}

// The Orvek service in the same editor: keywords, types and strings in the
// theme's colours, a semantic error underlined in the error colour with the
// checker's message, and a member list opened by '.'.
TEST_F(ScriptEditorDrawTest, OrvekTokensErrorsAndMembers) {
    // The built-in types are registered before the service that works with them exists, and shut
    // down at the end after the service has been detached.
    orvekrt::RegisterBuiltinTypes();
    auto* orvek = new OrvekLangInterface(editor);
    editor->SetLangInterface(orvek);
    // The Lua service has been replaced, so Lists, which reads through this pointer, cannot be
    // used from here on.
    service = nullptr;
    editor->SetText("");
    // The list has to open while the class is still unfinished; the braces are closed by the
    // second piece of text.
    Type("class Box { int w; void M() { string s = \"quoted\"; Box b = new Box(); b.");
    ASSERT_TRUE(orvek->IsPopupShown());
    EXPECT_EQ(orvek->CompletionItems().empty(), false);
    Press(SDLK_ESCAPE);
    Type("w = nope; } }");
    Press(SDLK_ESCAPE);
    Frame();
    const std::string text = editor->GetText();
    const int32_t keyword = skin.FindValue("keyword"), string = skin.FindValue("string"),
                  error = skin.FindValue("error");
    ASSERT_NE(keyword, string);
    const Box word = TextBox(0, 5);
    const uint64_t quoted = text.find("quoted");
    EXPECT_GT(CountNear(word, keyword), 5);
    EXPECT_GT(CountNear(TextBox(quoted, quoted + 6), string), 5);
    EXPECT_EQ(CountNear(TextBox(quoted, quoted + 6), keyword), 0);
    const uint64_t bad = text.find("nope");
    // One span in all means that nope is the sole error and the rest of the class passes the
    // checker.
    ASSERT_EQ(editor->annotationSpans.size(), 1u);
    EXPECT_EQ(editor->annotationSpans[0].colour, uint32_t(error));
    const Box under = TextBox(bad, bad + 4);
    EXPECT_GT(CountNear(Box{under.x, under.y + under.h - 4, under.w, 4}, error, 2), under.w);
    int32_t x = 0, y = 0;
    editor->LocalToGlobal(x, y);
    EXPECT_NE(editor->GetAnnotationAt(under.x - x + 1, under.y - y + 2).find("nope"), std::string::npos);
    editor->SetLangInterface(nullptr);
    orvekrt::ShutdownBuiltinTypes();
}

}  // namespace
