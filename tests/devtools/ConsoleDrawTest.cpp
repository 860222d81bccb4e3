// What the console draws: a recorder stands in for the renderer with a
// font whose characters are all 10 pixels wide and 20 high.
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/Console.h"

namespace {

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
    EXPECT_EQ(painter.Find(L">")->x, 10 - 200);
    for (int i = 0; i < 30; ++i) Key(SDLK_LEFT);  // 30 px: below 20 % after the scroll
    console.Draw(painter);
    EXPECT_EQ(console.GetScroll(), 0);
    console.Draw(painter);
    EXPECT_EQ(console.GetScroll(), 0);  // never below 0
}

}  // namespace
