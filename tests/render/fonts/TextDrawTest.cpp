#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "FontTestSupport.h"
#include "base/Utf8.h"
#include "render/fonts/FreetypeFont.h"
#include "render/fonts/TextDraw.h"
#include "graphicslib/GLTestSupport.h"
#include "../RenderTestSupport.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "render/fonts/GameFont.h"

using namespace fonttest;

namespace {

bool OpenFont(TFreetypeFont& font, const char* path, float size) {
    return font.Open(UTF8ToWide(path), size, 0xFFFFFF, false, 0, 0, false, TPoint{0, 0}, 0);
}

}  // namespace

TEST(TextLayoutTest, LinesShapingAndLoneSurrogates) {
    TFreetypeFont::SetSystemFallback(false);
    TFreetypeFont face;
    face.atlas.keepPixels = true;
    ASSERT_TRUE(OpenFont(face, kDejaVu, 20));
    TTextLayout layout;
    const char* text = "ab\ncd";
    LayoutText(face, text, text + 5, 1.0f, false, layout);
    ASSERT_EQ(layout.quads.size(), 4u);
    EXPECT_FLOAT_EQ(layout.quads[2].top - layout.quads[0].top,
                    float(face.lineHeight) + float(face.GetGlyph('a').bearingY - face.GetGlyph('c').bearingY));
    LayoutText(face, text, text + 5, 1.0f, true, layout);
    EXPECT_GT(layout.quads[2].left, layout.quads[1].left);  // line mode keeps one line

    // A lone surrogate (as the engine's UTF-8 carries it) draws U+FFFD, never a null glyph.
    std::wstring lone = L"a";
    lone += wchar_t(0xD800);
    lone += L"b";
    std::string bytes = TextToUTF8(lone);
    LayoutText(face, bytes.data(), bytes.data() + bytes.size(), 1.0f, false, layout);
    TGlyphInfo replacement = face.GetGlyph(0xFFFD);
    ASSERT_GT(replacement.glyphIndex, 0);
    ASSERT_EQ(layout.quads.size(), 3u);
    EXPECT_FLOAT_EQ(layout.quads[1].right - layout.quads[1].left, float(replacement.x1 - replacement.x0));

    // An Arabic word gives one quad per shaped glyph (lam-alef joins into one).
    const char* arabic = "\xd9\x84\xd8\xa7";
    LayoutText(face, arabic, arabic + 4, 1.0f, false, layout);
    EXPECT_EQ(layout.quads.size(), 1u);
    TFreetypeFont::SetSystemFallback(true);
}

// A face drawn through the renderer: colour ranges change the colour of
// their characters, and a tag's effect records move and fade its glyphs.
class FaceRendererTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (HasFatalFailure()) return;
        TFreetypeFont::SetSystemFallback(false);
        MakeRenderer(kSurfaceWidth, kSurfaceHeight);
        SetRenderer(renderer.get());
    }
    void TearDown() override {
        SetRenderer(nullptr);
        TFreetypeFont::SetSystemFallback(true);
        RendererTest::TearDown();
    }
    // The brightest pixel of each channel in columns [x0, x1) of the layer.
    RGBA Brightest(int32_t x0, int32_t x1) {
        renderer->GetLayerTarget()->Bind();
        RGBA best;
        const std::vector<uint8_t> rgba = ReadRGBA(0, 0, kSurfaceWidth, kSurfaceHeight);
        for (int32_t y = 0; y < kSurfaceHeight; ++y)
            for (int32_t x = x0; x < x1; ++x) {
                const uint8_t* p = &rgba[(size_t(y) * kSurfaceWidth + x) * 4];
                best.r = std::max(best.r, int(p[0]));
                best.g = std::max(best.g, int(p[1]));
                best.b = std::max(best.b, int(p[2]));
                best.a = std::max(best.a, int(p[3]));
            }
        return best;
    }
};

TEST_F(FaceRendererTest, ColourRangesAndTaggedEffects) {
    TFreetypeFont face;
    ASSERT_TRUE(OpenFont(face, kDejaVu, 16));
    const int32_t advance = face.GetGlyph('H').advance;
    ASSERT_GT(advance, 8);

    // "HHHH" with the last two in red (colour words hold red in the low byte).
    renderer->BeginScene(true, 0);
    std::vector<TTagRange> ranges(1);
    ranges[0].start = 2;
    ranges[0].end = 4;
    ranges[0].colour = 0x0000FF;
    face.DrawText(2, 4, "HHHH", 1.0f, nullptr, true, nullptr, &ranges, 0);
    const RGBA white = Brightest(2, 2 + 2 * advance - 1), red = Brightest(2 + 2 * advance + 1, 2 + 4 * advance);
    EXPECT_GT(white.g, 200);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 40);

    // A range that starts later in the tagged text: the first character index
    // moves the same range onto the first two letters.
    renderer->BeginScene(true, 0);
    face.DrawText(2, 4, "HHHH", 1.0f, nullptr, true, nullptr, &ranges, 2);
    EXPECT_LT(Brightest(2, 2 + 2 * advance - 1).g, 40);
    EXPECT_GT(Brightest(2 + 2 * advance + 1, 2 + 4 * advance).g, 200);

    // A fade over the first two letters that has not started hides them; a
    // move of the other two starts them a line height lower.
    TransitionTag fade, move;
    for (TransitionTag* tag : {&fade, &move}) tag->coveredText = L"HH";
    fade.Parse(SplitTagParameters(L"t Fade LinearInOut"));
    move.Parse(SplitTagParameters(L"t MoveUp LinearInOut"));
    fade.startChar = 0;
    fade.endChar = 2;
    move.startChar = 2;
    move.endChar = 4;
    move.clock = 0.5f;
    std::vector<FXTag*> tags{&fade, &move};
    std::vector<TTagRange> tagged;
    for (FXTag* tag : tags) {
        TTagRange range;
        range.start = tag->startChar;
        range.end = tag->endChar;
        tag->ApplyState(range);
        tagged.push_back(range);
    }
    renderer->BeginScene(true, 0);
    face.DrawText(2, 4, "HHHH", 1.0f, nullptr, true, nullptr, &tagged, 0);
    EXPECT_LT(Brightest(2, 2 + 2 * advance - 1).a, 10);
    const RGBA moved = Brightest(2 + 2 * advance + 1, 2 + 4 * advance);
    EXPECT_GT(moved.g, 60);  // half faded in
    EXPECT_LT(moved.g, 200);
    // Its ink starts half a line height below the plain text's top.
    renderer->GetLayerTarget()->Bind();
    const std::vector<uint8_t> rgba = ReadRGBA(0, 0, kSurfaceWidth, kSurfaceHeight);
    int32_t top = -1;
    for (int32_t y = 0; y < kSurfaceHeight && top < 0; ++y)
        for (int32_t x = 2 + 2 * advance + 1; x < 2 + 4 * advance; ++x)
            if (rgba[(size_t(kSurfaceHeight - 1 - y) * kSurfaceWidth + x) * 4 + 3] > 40) top = y;
    const int32_t plainTop = 4 + face.ascent - face.GetGlyph('H').bearingY;
    EXPECT_NEAR(top, plainTop + face.lineHeight / 2, 1);
}

// The glyph drawn on Mesa lands where FreeType puts its bitmap.
TEST_F(FaceRendererTest, DrawnGlyphMatchesFreeTypeBitmap) {
    TFreetypeFont face;
    ASSERT_TRUE(OpenFont(face, kDejaVu, 24));
    renderer->BeginScene(true, 0);
    const float x = 10, y = 6;
    face.DrawText(x, y, "R", 1.0f, nullptr, false, nullptr, nullptr, 0);
    renderer->GetLayerTarget()->Bind();
    std::vector<uint8_t> bottomUp = ReadRGBA(0, 0, kSurfaceWidth, kSurfaceHeight);
    auto screen = [&](int px, int py) -> int {
        if (px < 0 || py < 0 || px >= kSurfaceWidth || py >= kSurfaceHeight) return 0;
        return bottomUp[(size_t(kSurfaceHeight - 1 - py) * kSurfaceWidth + px) * 4];
    };

    FT_Library library;
    FT_Face ref;
    FT_Init_FreeType(&library);
    ASSERT_EQ(FT_New_Face(library, kDejaVu, 0, &ref), 0);
    FT_Set_Char_Size(ref, 0, 24 * 64, 0, 0);
    FT_Load_Char(ref, 'R', FT_LOAD_RENDER);
    const FT_Bitmap& bm = ref->glyph->bitmap;
    int left = int(x) + ref->glyph->bitmap_left;
    int top = int(y) + face.ascent - ref->glyph->bitmap_top;
    int best = 1000, inked = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int worst = 0;
            for (unsigned r = 0; r < bm.rows; ++r)
                for (unsigned c = 0; c < bm.width; ++c)
                    worst = std::max(worst, std::abs(screen(left + int(c) + dx, top + int(r) + dy) -
                                                     int(bm.buffer[r * bm.pitch + c])));
            best = std::min(best, worst);
        }
    for (int py = 0; py < kSurfaceHeight; ++py)
        for (int px = 0; px < kSurfaceWidth; ++px) inked += screen(px, py) > 128;
    EXPECT_LE(best, 12);
    EXPECT_GT(inked, 30);
    FT_Done_Face(ref);
    FT_Done_FreeType(library);
}

// With the scripts' text matrix set, lines drawn with keepOnScreen are moved
// back inside the render size (64 x 48 here).
TEST_F(FaceRendererTest, KeepOnScreenMovesLinesInside) {
    TQuillmoranGame game;
    TQulObjRef object;
    game.CreateObject(object, eFonts, game.GetGameObject(), NameId::GameFontLinks, false);
    object.SetBool(NameId::FontTrueTypeFont, true);
    object.SetPath(NameId::FontTrueTypeFontPath, UTF8ToWide(kDejaVu));
    object.SetFloat(NameId::FontSize, 12);
    TFontManager manager;
    manager.BuildFonts({object});
    TCFont& font = *manager.FindFont(object);
    TMatrix3 identity;
    identity.SetIdentity();
    SetMultiresolutionText(true);
    TextDrawQueue().clear();
    const std::vector<std::wstring> lines{L"line"};
    struct Case {
        int32_t kind, x, width;
        bool matrixSet;
        float startX;
    } cases[] = {
        {eAlignRight, 50, 100, true, 0},     // moved to x = 100, so it starts at 0
        {eAlignLeft, 50, 30, true, 34},      // moved left to end at the render width
        {eAlignCentered, 5, 20, true, 0},    // half its width from the left edge
        {eAlignLeft, 50, 30, false, 50},     // without the text matrix nothing moves
    };
    for (const Case& c : cases) {
        SetScriptTextMatrixQuery([&] { return c.matrixSet; });
        TextDrawQueue().clear();
        font.DrawLines(identity, lines, {c.width}, c.kind, TPoint{c.x, 60}, 1.0f, -1, true, false, nullptr, nullptr,
                       -1);
        ASSERT_EQ(TextDrawQueue().size(), 1u);
        EXPECT_FLOAT_EQ(TextDrawQueue()[0].positions[0], c.startX) << c.kind;
        // Below the render height the line moves up by a line height.
        if (c.matrixSet) EXPECT_FLOAT_EQ(TextDrawQueue()[0].positions[1], float(48 - font.GetLineHeight()));
    }
    SetScriptTextMatrixQuery(nullptr);
    TextDrawQueue().clear();
    SetMultiresolutionText(false);
}
