/*
 * Registers font objects of a fresh game with a TFontManager and checks how it selects, opens,
 * measures and wraps with them. TrueTypeFont creates an object in the game, BuildFonts takes a
 * list of such objects, and the tests then reach the fonts by object or by index. A face is opened
 * when its font is first reached, so the order of building, changing and selecting matters in
 * these tests. The alignment test at the end needs neither game nor manager.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FontTestSupport.h"
#include "base/FileTestSupport.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "render/fonts/GameFont.h"

using namespace fonttest;

class GameFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        TFreetypeFont::SetSystemFallback(false);
        game = std::make_unique<TQuillmoranGame>();
    }
    // The manager goes before the game because its fonts were built from objects that the game
    // holds.
    void TearDown() override {
        manager.reset();
        game.reset();
        TFreetypeFont::SetSystemFallback(true);
    }
    // Creates the object in the game but does not tell the manager about it; that takes
    // BuildFonts. The test of an unknown font relies on this.
    TQulObjRef TrueTypeFont(const char* name, const char* path, float size) {
        TQulObjRef font;
        game->CreateObject(font, eFonts, game->GetGameObject(), NameId::Fonts, false);
        font.SetName(TCountedString(name));
        font.SetBool(NameId::FontTrueTypeFont, true);
        font.SetPath(NameId::FontTrueTypeFontPath, UTF8ToWide(path));
        font.SetFloat(NameId::FontSize, size);
        return font;
    }
    std::unique_ptr<TQuillmoranGame> game;
    std::unique_ptr<TFontManager> manager = std::make_unique<TFontManager>();
};

TEST_F(GameFontTest, SelectingAndMeasuring) {
    TQulObjRef a = TrueTypeFont("Body", kDejaVu, 20), b = TrueTypeFont("Title", kDejaVu, 40);
    TQulObjRef c = TrueTypeFont("Broken", "/nonexistent.ttf", 20);
    manager->BuildFonts({a, b, c});
    ASSERT_EQ(manager->GetFontCount(), 3);

    int32_t index = -1;
    // The index is passed by reference and comes back wrapped into the list: with three fonts -1
    // becomes 2, and 7 becomes 7 - 2 * 3 = 1.
    manager->SelectFontByIndex(index);
    EXPECT_EQ(index, 2);
    index = 7;
    manager->SelectFontByIndex(index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(manager->GetCurrentFont(), manager->FindFont(b));

    // Measured width is the face's shaped width, height its line height.
    manager->SelectFont(a, false);
    int32_t w = 0, h = 0;
    manager->MeasureText(L"Hello", w, h);
    TFreetypeFont& face = *manager->GetCurrentFont()->face;
    EXPECT_EQ(w, face.MeasureShaped("Hello", "Hello" + 5));
    EXPECT_GT(w, 0);
    // The height is the face's line height plus the vertical letter spacing stored in the font
    // object.
    EXPECT_EQ(h, face.lineHeight + a.GetInt(NameId::VerticalLetterSpacing));
    EXPECT_GE(face.lineHeight, 20);
    EXPECT_TRUE(face.metricsFrozen);

    // A font whose file is missing stays registered and measures nothing.
    manager->SelectFont(c, false);
    ASSERT_NE(manager->GetCurrentFont(), nullptr);
    manager->MeasureText(L"Hello", w, h);
    EXPECT_EQ(w, 0);

    // Unknown object without create: no current font.
    TQulObjRef other = TrueTypeFont("Other", kDejaVu, 10);
    manager->SelectFont(other, false);
    EXPECT_EQ(manager->GetCurrentFont(), nullptr);
    EXPECT_EQ(manager->GetLineHeight(), 0);
    // Without a current font, measuring sets both results to zero, overwriting the values of the
    // earlier calls.
    manager->MeasureText(L"x", w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);

    // Building twice doubles the list; the index names the newest.
    TCFont* first = manager->FindFont(a);
    // BuildFonts adds to the list and does not replace it: three fonts plus one make four. The
    // older entry for the object stays in the list, but FindFont no longer returns it.
    manager->BuildFonts({a});
    EXPECT_EQ(manager->GetFontCount(), 4);
    EXPECT_NE(manager->FindFont(a), first);
}

// The game start registers every font; each is opened when first reached,
// once, and from the data it holds then.
TEST_F(GameFontTest, AFontIsMadeOnItsFirstUse) {
    TQulObjRef broken = TrueTypeFont("Broken", "/nonexistent.ttf", 20);
    TQulObjRef body = TrueTypeFont("Body", kDejaVu, 20);
    // The capture starts before BuildFonts. The broken font logs a failure as soon as it is
    // opened, so the missing message shows that neither registering nor resetting the atlases
    // opened it.
    LogCapture log;
    manager->BuildFonts({broken, body});
    EXPECT_EQ(manager->GetFontCount(), 2);
    manager->ResetGlyphAtlases();
    EXPECT_EQ(log.Text().find("Failed to create Freetype font"), std::string::npos);

    // The size changes from 20 to 30 after registration. The face below has size 30, so the object
    // is read at first use and not in BuildFonts.
    body.SetFloat(NameId::FontSize, 30);
    int32_t index = 1;
    manager->SelectFontByIndex(index);
    TCFont* font = manager->GetCurrentFont();
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->face, nullptr);
    EXPECT_TRUE(font->face->isOpen);
    EXPECT_EQ(font->face->size, 30);
    EXPECT_EQ(manager->FindFont(body), font);
    EXPECT_EQ(manager->GetFont(1), font);
    EXPECT_EQ(log.Text().find("Failed to create Freetype font"), std::string::npos);

    // Reaching the broken font triggers its failed open and the log message. The entry itself is
    // still returned, so callers get a font that has no usable face rather than null.
    ASSERT_NE(manager->GetFont(0), nullptr);
    EXPECT_NE(log.Text().find("Failed to create Freetype font 'Broken'"), std::string::npos) << log.Text();
    EXPECT_EQ(manager->FindFont(broken), manager->GetFont(0));
}

TEST_F(GameFontTest, LinkedFontsMeasureThroughTheirTarget) {
    TQulObjRef target = TrueTypeFont("Target", kDejaVu, 24);
    TQulObjRef linked = TrueTypeFont("Linked", kDejaVu, 10);
    // The linked font has its own size of 10, yet it measures like the target at 24. Its own face
    // stays null even after measuring.
    linked.SetLink(NameId::FontFont, target, false);
    manager->BuildFonts({target, linked});
    int32_t w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    manager->FindFont(target)->MeasureText(L"abc", w1, h1);
    manager->FindFont(linked)->MeasureText(L"abc", w2, h2);
    EXPECT_EQ(w1, w2);
    EXPECT_EQ(h1, h2);
    EXPECT_EQ(manager->FindFont(linked)->face, nullptr);
}

TEST_F(GameFontTest, WrappingBreaksAtSpaces) {
    TQulObjRef a = TrueTypeFont("Body", kDejaVu, 20);
    manager->BuildFonts({a});
    manager->SelectFont(a, false);
    TCFont& font = *manager->GetCurrentFont();
    int32_t wordWidth = 0, h = 0;
    font.MeasureText(L"alpha beta ", wordWidth, h);  // the space that ends a line counts
    std::vector<std::wstring> lines;
    // The limit is the width of "alpha beta " with its closing space, plus 2 pixels of slack.
    // "gamma" no longer fits and starts a line, the newline forces another, and the space at the
    // break is dropped.
    font.WrapTextEx(L"alpha beta gamma\ndelta", lines, wordWidth + 2, false);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], L"alpha beta");
    EXPECT_EQ(lines[1], L"gamma");
    EXPECT_EQ(lines[2], L"delta");
    lines.clear();
    font.WrapTextEx(L"unbreakable", lines, 5, false);
    ASSERT_EQ(lines.size(), 1u);  // a single word is never split

    std::vector<std::wstring> block{L"short", L"alpha beta gamma"};
    // The block is rewritten in place: the short line stays as it is and the long one is replaced
    // by its two parts, in order.
    manager->WrapLines(block, wordWidth + 2);
    ASSERT_EQ(block.size(), 3u);
    EXPECT_EQ(block[0], L"short");
    EXPECT_EQ(block[1], L"alpha beta");
    EXPECT_EQ(block[2], L"gamma");
}

// Expected values for the arguments 100, 30 and 50: kind 1 is 100 - 30 = 70, kind 2 is 100 - 15 =
// 85, kind 3 is 100 - 25 = 75, kind 4 is 75 + 50 - 30 = 95 and kind 5 is 100 + (50 - 30) / 2 =
// 110. Kind 0 leaves 100 unchanged, and the unknown kind 9 gives 0.
TEST(AlignXTest, Kinds) {
    struct Case {
        int32_t kind, expected;
    } cases[] = {{0, 100}, {1, 70}, {2, 85}, {3, 75}, {4, 95}, {5, 110}, {9, 0}};
    for (const Case& c : cases) EXPECT_EQ(AlignX(c.kind, 100, 30, 50), c.expected) << c.kind;
}
