// The text scroll pane: layout of its entries, scrolling and its scroll bar.
#include <gtest/gtest.h>

#include <memory>

#include "../pictures/PictureTestSupport.h"
#include "base/FileTestSupport.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "render/fonts/GameFont.h"
#include "render/fonts/TextScrollPane.h"

class TextScrollPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<TQuillmoranGame>();
        // Letters 'a' 10 wide and 20 high, the space 10 wide: line step 20.
        game->CreateObject(font, eFonts, game->GetGameObject(), NameId::GameFontLinks, false);
        font.SetRectList(NameId::FontLetters, {TRect(0, 0, 10, 20)});
        font.SetString(NameId::FontAlphabet, L"a");
        font.SetInt(NameId::FontSpaceWidth, 10);
        font.SetInt(NameId::FontLetterSpacing, 0);
        font.SetInt(NameId::VerticalLetterSpacing, 0);
        font.SetSprite(NameId::FontSprite, Picture("letters.png", 10, 20));
        manager.BuildFonts({font});
        pane = std::make_unique<TextScrollPane>(&manager);
        pane->rect = TRect(100, 50, 58, 100);
        pane->padding = 4;
    }
    void TearDown() override {
        pane.reset();
        game.reset();
    }
    // A white picture file of that size.
    TSprite Picture(const char* name, int32_t width, int32_t height) {
        std::vector<uint8_t> white(size_t(width) * height * 4, 255);
        TPictureIO png;
        png.SetPixels(white.data(), width, height, 1, true, false);
        png.SetAlpha(true);
        EXPECT_TRUE(png.Save(folder.Engine(name), false));
        png.pixels = nullptr;
        TSprite sprite;
        sprite.SetPath(TCountedString::FromWide(folder.Engine(name)));
        return sprite;
    }
    TQulObjRef Text(const wchar_t* words) {
        TQulObjRef scene, text;
        game->CreateObject(scene, eScenes, game->GetGameObject(), NameId::GameSceneLinks, false);
        game->CreateObject(text, eTexts, scene, NameId::SceneName, false);
        TTextList items(1);
        items[0].text = TCountedString::FromWide(words);
        text.SetTextList(NameId::TextTextLanguages, items);
        return text;
    }
    // Three lines of "aaa" at the pane's wrap width of 50.
    void AddEntries(int32_t count, int32_t spaceAbove) {
        for (int32_t i = 0; i < count; ++i)
            pane->AddText(Text(L"aaa aaa<br/>aaa"), font, -1, 0, spaceAbove, L"", TPoint{0, 0});
    }
    RecordingPictureRenderer recorder;
    ScopedTempDir folder;
    std::unique_ptr<TQuillmoranGame> game;
    TQulObjRef font;
    TFontManager manager;
    std::unique_ptr<TextScrollPane> pane;
};

TEST_F(TextScrollPaneTest, LayoutContentHeightAndClamping) {
    AddEntries(2, 5);
    pane->entries[1].spaceAbove = 7;
    TQulObjRef unknown;
    game->CreateObject(unknown, eFonts, game->GetGameObject(), NameId::GameFontLinks, false);
    pane->AddText(Text(L"never laid out"), unknown, -1, 0, 50, L"", TPoint{0, 0});
    EXPECT_EQ(pane->ClampScroll(), 0);
    ASSERT_EQ(pane->entries[0].lines, (std::vector<std::wstring>{L"aaa", L"aaa", L"aaa"}));
    EXPECT_EQ(pane->entries[0].widths, (std::vector<int32_t>{30, 30, 30}));
    EXPECT_TRUE(pane->entries[2].lines.empty());
    EXPECT_EQ(pane->GetLineHeight(0), 20);
    EXPECT_EQ(pane->GetLineHeight(2), 0);
    EXPECT_EQ(pane->GetLineHeight(3), 0);
    EXPECT_EQ(pane->GetContentHeight(), 120 + 5 + 7);

    // Past the end clamps to 2 x padding + content - height; negative to 0.
    pane->scrollPosition = 1000;
    EXPECT_EQ(pane->ClampScroll(), 8 + 132 - 100);
    pane->scrollPosition = -3;
    EXPECT_EQ(pane->ClampScroll(), 0);

    // A wider rectangle later does not wrap the texts again.
    pane->rect.width = 1000;
    pane->ClampScroll();
    EXPECT_EQ(pane->entries[0].lines.size(), 3u);

    // The wheel moves three line steps of the first entry's font.
    EXPECT_TRUE(pane->HandleMouse(kPaneWheelDown, TPoint{110, 60}));
    EXPECT_EQ(pane->scrollPosition, 40);
    EXPECT_TRUE(pane->HandleMouse(kPaneWheelUp, TPoint{110, 60}));
    EXPECT_EQ(pane->scrollPosition, 0);
    // Outside the rectangle the pane takes nothing; its edges count as inside.
    EXPECT_FALSE(pane->HandleMouse(kPaneWheelDown, TPoint{99, 60}));
    EXPECT_TRUE(pane->HandleMouse(kPaneWheelDown, TPoint{100 + 1000, 150}));
    EXPECT_FALSE(pane->HandleMouse(7, TPoint{110, 60}));

    TextScrollPane empty(&manager);
    empty.rect = TRect(0, 0, 50, 50);
    EXPECT_TRUE(empty.HandleMouse(kPaneWheelDown, TPoint{10, 10}));
    EXPECT_EQ(empty.scrollPosition, 0);
}

TEST_F(TextScrollPaneTest, ScrollBarHoverPagingAndDragging) {
    // Bar pictures 10 wide; the buttons 10 high. Width 68 leaves 50 for text.
    pane->rect = TRect(100, 50, 68, 100);
    for (TPictureIO* picture : {&pane->scroll, &pane->scrollUp, &pane->scrollDown, &pane->scrollHover,
                                &pane->scrollUpHover, &pane->scrollDownHover})
        picture->CopyFrom(Picture("bar.png", 10, 10));
    AddEntries(4, 0);
    pane->ClampScroll();
    // inner (104, 54, 60, 92); track 72; content 240; thumb 27 long at 0.
    ASSERT_EQ(pane->GetContentHeight(), 240);
    const int32_t barX = 160;
    pane->HandleMouse(kPaneMouseMove, TPoint{barX, 70});
    EXPECT_TRUE(pane->thumbHover);
    pane->HandleMouse(kPaneMouseMove, TPoint{barX, 58});
    EXPECT_TRUE(pane->upHover);
    pane->HandleMouse(kPaneMouseMove, TPoint{barX, 140});
    EXPECT_TRUE(pane->downHover);
    EXPECT_FALSE(pane->thumbHover);
    pane->HandleMouse(kPaneMouseMove, TPoint{barX - 20, 140});  // left of the bar: no hover
    EXPECT_FALSE(pane->downHover);

    // Clicking the track below the thumb pages down by the thumb's length in
    // content pixels: 27 / 72 x 240 = 90.
    pane->HandleMouse(kPaneMouseMove, TPoint{barX, 100});
    EXPECT_FALSE(pane->thumbHover || pane->upHover || pane->downHover);
    pane->HandleMouse(kPaneClick, TPoint{barX, 100});
    EXPECT_EQ(pane->scrollPosition, 90);
    // Clicking the up button moves three steps back.
    pane->HandleMouse(kPaneMouseMove, TPoint{barX, 58});
    ASSERT_TRUE(pane->upHover);
    pane->HandleMouse(kPaneClick, TPoint{barX, 58});
    EXPECT_EQ(pane->scrollPosition, 30);

    // Dragging the thumb: the content follows the mouse by track to content.
    pane->scrollPosition = 0;
    pane->HandleMouse(kPaneMouseMove, TPoint{barX, 70});
    ASSERT_TRUE(pane->thumbHover);
    pane->HandleMouse(kPaneButtonDown, TPoint{barX, 70});
    ASSERT_TRUE(pane->dragging);
    pane->HandleMouse(kPaneMouseMove, TPoint{barX + 500, 70 + 18});  // far outside: the drag holds on
    EXPECT_EQ(pane->scrollPosition, int32_t(18.0 / 72 * 240));
    pane->HandleMouse(kPaneClick, TPoint{barX, 88});
    EXPECT_FALSE(pane->dragging);

    // Drawing: the visible lines' letters and, since the content is taller
    // than the pane, the two buttons and the thumb.
    recorder.draws.clear();
    pane->scrollPosition = 0;
    pane->Draw();
    int32_t letters = 0, inside = 0, bar = 0;
    for (const auto& draw : recorder.draws) {
        if (draw.source == TRect(0, 0, 10, 20)) {
            ++letters;
            inside += draw.y >= 54 && draw.y < 54 + 92;
        } else {
            ++bar;
        }
    }
    EXPECT_EQ(inside, 3 * 5);    // lines at 54, 74, ..., 134
    EXPECT_LT(letters, 3 * 12);  // later lines are skipped (the scissor clips the rest)
    EXPECT_GE(bar, 3);
}
