// Bitmap game fonts: letters, kerning, measuring and wrapping from the font
// object's fields alone (no picture needed).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../pictures/PictureTestSupport.h"
#include "base/FileTestSupport.h"
#include "base/GameDataPath.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "render/fonts/GameFont.h"

class BitmapFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedLevel = LogLevel;
        SetLogLevel(3);
        game = std::make_unique<TQuillmoranGame>();
    }
    void TearDown() override {
        manager.reset();
        game.reset();
        SetLogLevel(savedLevel);
    }
    // Letters 'a' (width 5), 'b' (6), 'c' (7) ... of height 10; the space 4
    // wide; one pixel between letters, two between lines.
    TQulObjRef Font(const wchar_t* alphabet, int32_t rects, const wchar_t* kerning = L"") {
        TQulObjRef font;
        game->CreateObject(font, eFonts, game->GetGameObject(), NameId::GameFontLinks, false);
        font.SetName(TCountedString("Letters"));
        TRectList letters;
        for (int32_t i = 0; i < rects; ++i) letters.push_back(TRect(i * 10, 0, 5 + i, 10));
        font.SetRectList(NameId::FontLetters, letters);
        font.SetString(NameId::FontAlphabet, alphabet);
        font.SetInt(NameId::FontSpaceWidth, 4);
        font.SetInt(NameId::FontLetterSpacing, 1);
        font.SetInt(NameId::VerticalLetterSpacing, 2);
        font.SetString(NameId::FontKerning, kerning);
        return font;
    }
    TCFont& Build(const TQulObjRef& font) {
        manager->BuildFonts({font});
        return *manager->FindFont(font);
    }
    int savedLevel = 0;
    std::unique_ptr<TQuillmoranGame> game;
    std::unique_ptr<TFontManager> manager = std::make_unique<TFontManager>();
};

TEST_F(BitmapFontTest, LettersFromAlphabetAndRectangles) {
    LogCapture log;
    TCFont& font = Build(Font(L"AB", 3));
    EXPECT_TRUE(log.Contains("Alphabet has 2 characters, but there are 3 characters in the font picture."));
    EXPECT_EQ(font.glyphs.size(), 3u);  // A, B and the space
    EXPECT_EQ(font.glyphs.at(L'B').rect, TRect(10, 0, 6, 10));
    EXPECT_EQ(font.GetAdvance(L'A'), 5);
    EXPECT_EQ(font.GetAdvance(L' '), 4);
    EXPECT_EQ(font.GetLineHeight(), 12);
    // A character the alphabet lacks takes the smallest-coded glyph: the space.
    EXPECT_EQ(font.GetAdvance(L'Z'), 4);

    TCFont& empty = Build(Font(L"", 0));
    EXPECT_TRUE(log.Contains("does not have a single character."));
    EXPECT_EQ(empty.fontHeight, 0);
    EXPECT_EQ(empty.glyphs.size(), 1u);
}

TEST_F(BitmapFontTest, KerningEntries) {
    struct Case {
        const wchar_t* kerning;
        int32_t afterAbeforeV, afterAbeforeB, afterBbeforeA;
        const char* logged;
    } cases[] = {
        {L"", 1, 1, 1, nullptr},
        {L"AV=2", -2, 1, 1, nullptr},
        {L"A=1", -1, -1, 1, nullptr},
        {L"A=1|AV=3", -3, -1, 1, nullptr},
        {L"AV=2|x", 1, 1, 1, "Kerning is ignored."},
        {L"AV=2|A=", 1, 1, 1, "Kerning is ignored."},
        {L"AV=2|A==1", 1, 1, 1, "Kerning is ignored."},
        {L"ABC=1|BA=4", 1, 1, -4, "Invalid kerning value in font 'Letters'"},
        {L"AV=x", 0, 1, 1, nullptr},
    };
    for (const Case& c : cases) {
        LogCapture log;
        TCFont& font = Build(Font(L"ABV", 3, c.kerning));
        EXPECT_EQ(font.GetKerning(L'V', L'A'), c.afterAbeforeV)
            << std::string(c.kerning, c.kerning + wcslen(c.kerning));
        EXPECT_EQ(font.GetKerning(L'B', L'A'), c.afterAbeforeB);
        EXPECT_EQ(font.GetKerning(L'A', L'B'), c.afterBbeforeA);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
    }
}

TEST_F(BitmapFontTest, MeasuringAndWrapping) {
    // a 5, b 6, c 7, d 8 wide; spacing 1; space 4.
    TCFont& font = Build(Font(L"abcd", 4));
    struct Measure {
        const wchar_t* text;
        int32_t width, height;
    } measures[] = {
        {L"ab", 12, 10},       {L"ab\r\ncd", 16, 22},           {L"ab\n\rcd", 16, 22},
        {L"ab\n\ncd", 16, 34}, {L"a?b", 5 + 1 + 4 + 1 + 6, 10},  // an unknown letter leaves a space's gap
    };
    for (const Measure& m : measures) {
        int32_t w = -1, h = -1;
        font.MeasureText(m.text, w, h);
        EXPECT_EQ(w, m.width) << std::wstring(m.text).size();
        EXPECT_EQ(h, m.height);
    }
    int32_t w = 0, h = 0;
    font.MeasureLines({L"ab", L"abcd"}, w, h);
    EXPECT_EQ(w, 29);
    EXPECT_EQ(h, 10 + 2 + 10);

    struct Wrap {
        const wchar_t* text;
        int32_t width;
        std::vector<std::wstring> lines;
    } wraps[] = {
        {L"ab\n\ncd", -1, {L"ab", L"cd"}},
        {L"ab\r\ncd", -1, {L"ab", L"cd"}},
        {L"aaaa bbbb", 30, {L"aaaa", L"bbbb"}},
        {L"aaaabbbbcccc", 10, {L"aaaabbbbcccc"}},
        {L"ab", 100, {L"ab"}},
        {L"", 100, {L""}},
    };
    for (const Wrap& c : wraps) {
        std::vector<std::wstring> lines;
        font.WrapTextEx(c.text, lines, c.width, true);
        EXPECT_EQ(lines, c.lines) << std::wstring(c.text).size();
    }
}

// Multiresolution games queue TrueType draws; the queue keeps what the frame
// needs to draw them later at the window's scale.
TEST_F(BitmapFontTest, TrueTypeDrawsAreQueuedWithMultiresolution) {
    TFreetypeFont::SetSystemFallback(false);
    TQulObjRef font;
    game->CreateObject(font, eFonts, game->GetGameObject(), NameId::GameFontLinks, false);
    font.SetBool(NameId::FontTrueTypeFont, true);
    font.SetPath(NameId::FontTrueTypeFontPath, L"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    font.SetFloat(NameId::FontSize, 20);
    font.SetInt(NameId::VerticalLetterSpacing, 3);
    TCFont& face = Build(font);
    ASSERT_TRUE(face.face->isOpen);
    SetMultiresolutionText(true);
    TextDrawQueue().clear();
    TMatrix3 identity;
    identity.SetIdentity();

    face.DrawText(identity, L"Hello", eAlignCentered, TPoint{100, 40}, 0.5f, -1, false);
    ASSERT_EQ(TextDrawQueue().size(), 1u);
    const int32_t w = face.face->MeasureShaped("Hello", "Hello" + 5);
    EXPECT_EQ(TextDrawQueue()[0].positions, (std::vector<float>{float(100 - w / 2), 40}));
    EXPECT_EQ(TextDrawQueue()[0].text, L"Hello");
    EXPECT_FLOAT_EQ(TextDrawQueue()[0].alpha, 0.5f);

    // lineIndex 2: only the third line moves the pen, so all three share the
    // start position.
    std::vector<std::wstring> lines{L"one", L"two", L"three"};
    std::vector<int32_t> widths{30, 30, 50};
    face.DrawLines(identity, lines, widths, eAlignLeft, TPoint{10, 20}, 1.0f, -1, false, false, nullptr, nullptr, 2);
    ASSERT_EQ(TextDrawQueue().size(), 2u);
    EXPECT_EQ(TextDrawQueue()[1].positions, (std::vector<float>{10, 20, 10, 20, 10, 20}));
    ASSERT_TRUE(TextDrawQueue()[1].lines);
    EXPECT_EQ(*TextDrawQueue()[1].lines, lines);
    face.DrawLines(identity, lines, widths, eAlignRight, TPoint{100, 20}, 1.0f, -1, false, false, nullptr, nullptr, -1);
    const float step = float(face.face->lineHeight + 3);
    EXPECT_EQ(TextDrawQueue()[2].positions, (std::vector<float>{70, 20, 70, 20 + step, 50, 20 + 2 * step}));

    // Subtitles: one request of two centred lines; an unknown font draws
    // nothing but still answers.
    TSignalMessage message, result;
    message.code = kSignalDrawSubtitleLines;
    message.text = L"one\ntwo";
    message.arg1 = 100;
    message.arg2 = 50;
    message.arg3 = font.GetObjectKey().id;
    manager->OnSignal(message, result);
    EXPECT_EQ(result.code, kSignalDrawSubtitleLines);
    ASSERT_EQ(TextDrawQueue().size(), 4u);
    EXPECT_EQ(TextDrawQueue()[3].kind, eAlignCentered);
    EXPECT_EQ(TextDrawQueue()[3].positions.size(), 4u);
    // The request keeps its own lines: the signal's list ends with the call.
    ASSERT_TRUE(TextDrawQueue()[3].lines);
    EXPECT_EQ(*TextDrawQueue()[3].lines, (std::vector<std::wstring>{L"one", L"two"}));
    message.arg3 = 999999;
    manager->OnSignal(message, result);
    EXPECT_EQ(result.code, kSignalDrawSubtitleLines);
    EXPECT_EQ(TextDrawQueue().size(), 4u);
    EXPECT_EQ(manager->GetCurrentFont(), nullptr);
    message.code = kSignalDrawText;
    manager->OnSignal(message, result);  // no current font now
    EXPECT_EQ(result.code, kSignalDrawText);
    EXPECT_EQ(TextDrawQueue().size(), 4u);
    message.code = 4096;
    manager->OnSignal(message, result);
    EXPECT_EQ(result.code, 0);

    // Without a renderer the queue is dropped all the same, and the faces
    // made for it age.
    DrawQueuedTexts();
    EXPECT_TRUE(TextDrawQueue().empty());
    SetMultiresolutionText(false);
    TFreetypeFont::SetSystemFallback(true);
}

TEST_F(BitmapFontTest, TrueTypeSettingsChangesReopenTheFace) {
    TFreetypeFont::SetSystemFallback(false);
    const wchar_t* path = L"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    TQulObjRef bold;
    game->CreateObject(bold, eFonts, game->GetGameObject(), NameId::GameFontLinks, false);
    bold.SetPath(NameId::FontTrueTypeFontPath, L"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    bold.SetFloat(NameId::FontSize, 30);
    TQulObjRef font;
    game->CreateObject(font, eFonts, game->GetGameObject(), NameId::GameFontLinks, false);
    font.SetBool(NameId::FontTrueTypeFont, true);
    font.SetPath(NameId::FontTrueTypeFontPath, path);
    font.SetFloat(NameId::FontSize, 20);
    font.SetLinkList(NameId::FontSubtypes, TObjectList{bold}, false);
    TCFont& face = Build(font);
    ASSERT_EQ(face.face->subFonts.size(), 1u);
    EXPECT_EQ(face.face->subFonts[0]->size, 30);
    EXPECT_EQ(face.face->size, 20);

    font.SetFloat(NameId::FontSize, 26);
    EXPECT_EQ(face.face->size, 26);
    EXPECT_TRUE(face.face->metricsFrozen);
    EXPECT_EQ(face.face->subFonts.size(), 1u);  // sub-faces stay as they were

    LogCapture log;
    font.SetPath(NameId::FontTrueTypeFontPath, L"/nonexistent/font.ttf");
    EXPECT_TRUE(log.Contains("Failed to create Freetype font")) << log.Text();
    EXPECT_FALSE(face.face->isOpen);

    // While a game runs, a font file outside its folders is not opened.
    SetGameDataFolders({L"/nonexistent/game"});
    font.SetPath(NameId::FontTrueTypeFontPath, path);
    EXPECT_FALSE(face.face->isOpen);
    font.SetPath(NameId::FontTrueTypeFontPath, L"fonts\\..\\..\\outside.ttf");
    SetGameDataFolders({});
    EXPECT_TRUE(log.Contains("Refused to open the font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) << log.Text();
    EXPECT_TRUE(log.Contains("Refused to open the font fonts/../../outside.ttf")) << log.Text();
    font.SetPath(NameId::FontTrueTypeFontPath, path);
    EXPECT_TRUE(face.face->isOpen);
    TFreetypeFont::SetSystemFallback(true);
}

// Drawing cuts each letter out of the font picture at its place in the line;
// alignment works per line, a colour tints, a linked font lends its colour.
TEST_F(BitmapFontTest, DrawingPlacesLettersPerLine) {
    RecordingPictureRenderer recorder;
    ScopedTempDir folder;
    {
        std::vector<uint8_t> white(size_t(40) * 10 * 4, 255);
        TPictureIO png;
        png.SetPixels(white.data(), 40, 10, 1, true, false);
        png.SetAlpha(true);
        ASSERT_TRUE(png.Save(folder.Engine("letters.png"), false));
        png.pixels = nullptr;  // the buffer is the test's
    }
    TQulObjRef font = Font(L"ab", 2);  // a 5 wide, b 6 wide, height 10
    TSprite sprite;
    sprite.SetPath(TCountedString::FromWide(folder.Engine("letters.png")));
    font.SetSprite(NameId::FontSprite, sprite);
    font.SetInt(NameId::FontColor, 0x0000FF00);
    TQulObjRef linked = Font(L"", 0);
    linked.SetLink(NameId::FontFont, font, false);
    linked.SetInt(NameId::FontColor, 0x000000FF);
    manager->BuildFonts({font, linked});
    TCFont& letters = *manager->FindFont(font);
    TMatrix3 identity;
    identity.SetIdentity();

    // "a" then "bb" centred on x = 50: widths 5 and 6 + 1 + 6.
    letters.DrawText(identity, L"a\nb b", eAlignCentered, TPoint{50, 4}, 0.5f, 0x00112233, false);
    ASSERT_EQ(recorder.draws.size(), 3u);
    EXPECT_EQ(recorder.draws[0].source, TRect(0, 0, 5, 10));
    EXPECT_EQ(recorder.draws[0].x, 48);
    EXPECT_EQ(recorder.draws[0].y, 4);
    EXPECT_FLOAT_EQ(recorder.draws[0].alpha, 0.5f);
    EXPECT_EQ(recorder.draws[0].colour, 0x00112233u);
    // Line 2 "b b": 6 + 1 + 4 + 1 + 6 = 18 wide, so it starts at 41.
    EXPECT_EQ(recorder.draws[1].source, TRect(10, 0, 6, 10));
    EXPECT_EQ(recorder.draws[1].x, 41);
    EXPECT_EQ(recorder.draws[1].y, 16);
    EXPECT_EQ(recorder.draws[2].x, 41 + 6 + 1 + 4 + 1);

    // Only the second of two lines, at its own place; the first is skipped.
    recorder.draws.clear();
    letters.DrawLines(identity, {L"a", L"b"}, {5, 6}, eAlignLeft, TPoint{10, 0}, 1.0f, -1, false, false, nullptr,
                      nullptr, 1);
    ASSERT_EQ(recorder.draws.size(), 1u);
    EXPECT_EQ(recorder.draws[0].source, TRect(10, 0, 6, 10));
    EXPECT_EQ(recorder.draws[0].y, 12);
    EXPECT_EQ(recorder.draws[0].colour, 0x00FFFFFFu);  // no colour: untinted

    // The linked font draws the letters in its own colour, whatever is asked.
    recorder.draws.clear();
    manager->FindFont(linked)->DrawText(identity, L"a", eAlignLeft, TPoint{0, 0}, 1.0f, 0x00123456, false);
    ASSERT_EQ(recorder.draws.size(), 1u);
    EXPECT_EQ(recorder.draws[0].colour, 0x000000FFu);

    // A picture that cannot be read draws nothing.
    TQulObjRef broken = Font(L"a", 1);
    TSprite missing;
    missing.SetPath(TCountedString::FromWide(folder.Engine("missing.png")));
    broken.SetSprite(NameId::FontSprite, missing);
    recorder.draws.clear();
    Build(broken).DrawText(identity, L"a", eAlignLeft, TPoint{0, 0}, 1.0f, -1, false);
    EXPECT_TRUE(recorder.draws.empty());
}
