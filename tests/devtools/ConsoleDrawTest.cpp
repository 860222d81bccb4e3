// What the console draws: a recorder stands in for the renderer with a
// font whose characters are all 10 pixels wide and 20 high.
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/Console.h"

namespace {

// Checks the console's drawing by handing it a painter that records rectangles and texts instead
// of rendering them. A test types through the key handler, calls Draw and then looks at the
// recording, either by position in the fill list or by how a text begins. The recording grows from
// frame to frame until Clear empties it, so a test that reads a second frame without clearing
// would find the first one's entries in front. The expected pixels follow from the painter's fixed
// sizes: a window of 400 by 250 and, for text, 10 pixels a character.
struct TRecordingPainter : IConsolePainter {
    int32_t width = 400, height = 250, lineHeight = 20;
    struct Fill {
        int32_t x, y, w, h;
        uint32_t colour;
    };
    struct Text {
        std::wstring text;
        int32_t x, y;
    };
    std::vector<Fill> fills, outlines;
    std::vector<Text> texts;

    int32_t WindowWidth() override { return width; }
    int32_t WindowHeight() override { return height; }
    // Ignores which font is asked for. A test sets `lineHeight` to 0 to play a font that cannot be
    // had.
    int32_t SelectFont(int32_t) override { return lineHeight; }
    int32_t TextWidth(const std::wstring& text) override { return static_cast<int32_t>(text.size()) * 10; }
    void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour, float) override {
        fills.push_back({x, y, w, h, colour});
    }
    void DrawText(const std::wstring& text, int32_t x, int32_t y, float) override { texts.push_back({text, x, y}); }
    void DrawRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour, float) override {
        outlines.push_back({x, y, w, h, colour});
    }
    void Clear() {
        fills.clear();
        outlines.clear();
        texts.clear();
    }
    // Gives the first text in drawing order that starts with `prefix`, or null. The pointer goes
    // into `texts`, so Clear or a further DrawText may leave it dangling.
    const Text* Find(const std::wstring& prefix) const {
        for (const Text& t : texts)
            if (t.text.rfind(prefix, 0) == 0) return &t;
        return nullptr;
    }
};

class ConsoleDraw : public ::testing::Test {
protected:
    TConsole console;
    TRecordingPainter painter;
    void SetUp() override { console.SetVisible(true); }
    void Type(const std::wstring& text) {
        for (wchar_t c : text) console.HandleKeyEvent(TConsole::kTextInput, std::wstring(1, c), 0, 0);
    }
    void Key(int32_t key, int32_t modifiers = 0) { console.HandleKeyEvent(TConsole::kKeyDown, L"", key, modifiers); }
};

TEST_F(ConsoleDraw, InputBarWithoutAnswersDrawsNoPageOrBackground) {
    // "set" is a whole command word, so no completion list is open to add fills of its own.
    Type(L"set");
    console.Draw(painter);
    ASSERT_EQ(painter.fills.size(), 1u);  // only the input bar
    EXPECT_EQ(painter.fills[0].y, 10);
    EXPECT_EQ(painter.fills[0].w, 400);
    EXPECT_EQ(painter.fills[0].colour, 0xA00000u);
    ASSERT_NE(painter.Find(L"set"), nullptr);
    EXPECT_EQ(painter.Find(L"set")->x, 30);  // after "> "
    ASSERT_NE(painter.Find(L"_"), nullptr);
    EXPECT_EQ(painter.Find(L"_")->x, 60);
    EXPECT_EQ(painter.Find(L"Page "), nullptr);

    console.SetVisible(false);
    painter.Clear();
    console.Draw(painter);
    EXPECT_TRUE(painter.fills.empty());
}

TEST_F(ConsoleDraw, AnswersArePagedAndTheLastPageHolds) {
    Type(L"help");
    Key(SDLK_RETURN);  // 49 lines; (250 - 30) / 20 = 11 rows a page, 5 pages
    console.Draw(painter);
    ASSERT_NE(painter.Find(L"Page "), nullptr);
    EXPECT_EQ(painter.Find(L"Page ")->text, L"Page 1/5");
    // Right-aligned: "Page 1/5" is 8 characters or 80 pixels wide and ends 10 before the edge at
    // 400.
    EXPECT_EQ(painter.Find(L"Page ")->x, 400 - 10 - 80);
    ASSERT_EQ(painter.fills.size(), 2u);
    EXPECT_EQ(painter.fills[1].y, 30);
    EXPECT_EQ(painter.fills[1].h, 11 * 20);
    EXPECT_EQ(painter.fills[1].colour, 0xFF0000u);

    Key(SDLK_END, KMOD_LCTRL);
    painter.Clear();
    console.Draw(painter);
    EXPECT_EQ(painter.Find(L"Page ")->text, L"Page 5/5");
    EXPECT_EQ(painter.fills[1].h, 5 * 20);  // 49 - 44 lines left
    // The page must not be counted past the end unseen. If it were, the PageUp below would only
    // come back to 5 instead of showing 4.
    Key(SDLK_PAGEDOWN);
    painter.Clear();
    console.Draw(painter);
    EXPECT_EQ(painter.Find(L"Page ")->text, L"Page 5/5");
    Key(SDLK_PAGEUP);
    painter.Clear();
    console.Draw(painter);
    EXPECT_EQ(painter.Find(L"Page ")->text, L"Page 4/5");
}

TEST_F(ConsoleDraw, AWindowTooLowForOneRowDrawsNoAnswers) {
    Type(L"help");
    Key(SDLK_RETURN);
    painter.height = 45;  // the input bar ends at 30; 15 pixels are left
    console.Draw(painter);
    EXPECT_EQ(painter.fills.size(), 1u);
    EXPECT_EQ(painter.Find(L"Page "), nullptr);
    // The number of rows comes from a division by this height, so zero has to end the drawing
    // beforehand.
    painter.lineHeight = 0;  // no font: nothing at all
    painter.Clear();
    console.Draw(painter);
    EXPECT_TRUE(painter.fills.empty());
    EXPECT_TRUE(painter.texts.empty());
}

TEST_F(ConsoleDraw, TheInputLineScrollsByHalfAWindow) {
    Type(std::wstring(33, L'x'));  // 330 px: above 80 % of 400
    console.Draw(painter);
    EXPECT_EQ(console.GetScroll(), 200);
    // The scroll is settled before the text is drawn: the prompt already stands at -190 in the
    // same frame.
    EXPECT_EQ(painter.Find(L">")->x, 10 - 200);
    for (int i = 0; i < 30; ++i) Key(SDLK_LEFT);  // 30 px: below 20 % after the scroll
    console.Draw(painter);
    EXPECT_EQ(console.GetScroll(), 0);
    // The caret is still in the left fifth of the window, which asks for another 200 to the left;
    // the scroll has to stop at 0.
    console.Draw(painter);
    EXPECT_EQ(console.GetScroll(), 0);  // never below 0
}

TEST_F(ConsoleDraw, TheCompletionListOpensUnderTheWordAndAnnouncesMoreRows) {
    // Without a game the row limit stays 1: one row and the "..." row.
    console.Draw(painter);
    ASSERT_EQ(painter.outlines.size(), 1u);
    const auto& outline = painter.outlines[0];
    EXPECT_EQ(outline.x, 29);  // one left of the caret at the first draw
    EXPECT_EQ(outline.y, 31);  // just under the input bar
    EXPECT_EQ(outline.w, 32);  // "ADD" and a pixel either side
    // Two rows of 20 and a pixel above and below.
    EXPECT_EQ(outline.h, 42);
    EXPECT_EQ(outline.colour, 0xA0A0A0u);
    ASSERT_NE(painter.Find(L"ADD"), nullptr);
    EXPECT_EQ(painter.Find(L"ADD")->y, 32);
    ASSERT_NE(painter.Find(L"..."), nullptr);
    EXPECT_EQ(painter.Find(L"...")->y, 52);
    bool selected = false;
    // Searched by colour and place, since the bar's position among the fills is not fixed here. It
    // starts where the text of the first row does.
    for (const auto& f : painter.fills) selected = selected || (f.colour == 0x0000D0u && f.x == 30 && f.y == 32);
    EXPECT_TRUE(selected);
    // Down stops at the last drawn row although more candidates exist.
    Key(SDLK_DOWN);
    painter.Clear();
    console.Draw(painter);
    EXPECT_NE(painter.Find(L"ADD"), nullptr);
    // A blank starts a word: the list opens under it.
    Key(SDLK_ESCAPE);
    Type(L"set ");
    painter.Clear();
    console.Draw(painter);
    ASSERT_EQ(painter.outlines.size(), 1u);
    // The prompt ends at 30 and "set " takes 40 more; the frame stands one pixel left of that.
    EXPECT_EQ(painter.outlines[0].x, 30 + 40 - 1);
    EXPECT_NE(painter.Find(L"CHARACTERTOOBJECT"), nullptr);
}

TEST_F(ConsoleDraw, TheTextureAndAnimationViews) {
    Type(L"show textures on");
    Key(SDLK_RETURN);
    console.Draw(painter);
    ASSERT_NE(painter.Find(L"Texture Index: "), nullptr);
    // No textures are loaded, yet the index shown counts from 1, while the animation view below
    // shows 0/0.
    EXPECT_EQ(painter.Find(L"Texture Index: ")->text, L"Texture Index: 1/0");
    EXPECT_EQ(painter.Find(L"Texture Index: ")->y, 30);
    ASSERT_NE(painter.Find(L"Texture Is Empty"), nullptr);
    EXPECT_EQ(painter.Find(L"Texture Is Empty")->y, 50);
    // The keypad pans the view.
    Key(SDLK_KP_8);
    Key(SDLK_KP_4);
    painter.Clear();
    console.Draw(painter);
    // The two keys together shift the whole view: the heading was at y 30 before and is now 30
    // lower.
    EXPECT_EQ(painter.Find(L"Texture Index: ")->x, 40);
    EXPECT_EQ(painter.Find(L"Texture Index: ")->y, 60);

    Type(L"show animationdetails on");
    Key(SDLK_RETURN);
    painter.Clear();
    console.Draw(painter);
    ASSERT_NE(painter.Find(L"Animation: "), nullptr);
    EXPECT_EQ(painter.Find(L"Animation: ")->text, L"Animation: 0/0");
    ASSERT_NE(painter.Find(L"Total size of all active animations"), nullptr);
}

}  // namespace
