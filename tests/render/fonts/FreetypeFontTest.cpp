/*
 * Opens TFreetypeFont faces on installed font files and compares their metrics and atlas pixels
 * with a second face loaded directly through FreeType. Further tests follow a face through its
 * states: sharing file data with another face, failing to open, filling its atlas page, being
 * reopened and handing a character to a fallback font. The fixture switches the class-wide system
 * fallback off before each test and on again after it. Tests that read pixels depend on OpenFont,
 * which asks the atlas to keep them.
 */
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "FontTestSupport.h"
#include "base/Utf8.h"
#include "render/fonts/FreetypeFont.h"
#include "render/fonts/SystemFonts.h"

using namespace fonttest;

namespace {

std::wstring W(const char* s) { return UTF8ToWide(s); }

// keepPixels is set before Open so that the tests can read atlas.pixels afterwards. The return
// value is Open's own, so callers assert it before they touch any glyph.
bool OpenFont(TFreetypeFont& font, const char* path, float size, bool border = false, float borderSize = 0) {
    font.atlas.keepPixels = true;
    return font.Open(W(path), size, 0xFFFFFF, border, borderSize, 0, false, TPoint{0, 0}, 0);
}

// FreeType's own answer for one character, loaded the way a game face loads it.
struct Reference {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // FreeType takes the size in 1/64 points, so 30 becomes 1920. Zero resolutions mean 72 dpi,
    // where a point is a pixel, and the zero width means the same as the height.
    Reference(const char* path, int size) {
        FT_Init_FreeType(&library);
        FT_New_Face(library, path, 0, &face);
        FT_Set_Char_Size(face, 0, size * 64, 0, 0);
    }
    // The face goes first: FT_Done_FreeType also destroys the faces still open in its library, and
    // a later FT_Done_Face would use a dead handle.
    ~Reference() {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
};

}  // namespace

// With the fallback off, a glyph can come from no other file than the one the test opened. The
// setting is static and would leak into later tests, so TearDown puts it back.
class FreetypeFontTest : public ::testing::Test {
protected:
    void SetUp() override { TFreetypeFont::SetSystemFallback(false); }
    void TearDown() override { TFreetypeFont::SetSystemFallback(true); }
};

TEST_F(FreetypeFontTest, MetricsAndPixelsAgreeWithFreeType) {
    struct Case {
        const char* font;
        const char* text;
    } cases[] = {
        {kDejaVu, "AVWaygQ%&j"},
        {kArabic, "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85"},               // Arabic letters
        {kHebrew, "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"},               // Hebrew letters
        {kCJK, "\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xb8\x96\xe7\x95\x8c"},  // four CJK characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        TFreetypeFont font;
        ASSERT_TRUE(OpenFont(font, c.font, 30));
        Reference ref(c.font, 30);
        std::wstring text = W(c.text);
        for (wchar_t ch : text) {
            TGlyphInfo g = font.GetGlyph(uint32_t(ch));
            // FT_LOAD_NO_BITMAP passes over bitmaps embedded in the font file, so the slot holds
            // an outline that can be rendered below.
            ASSERT_EQ(FT_Load_Char(ref.face, ch, FT_LOAD_NO_BITMAP), 0);
            FT_GlyphSlot slot = ref.face->glyph;
            EXPECT_EQ(g.glyphIndex, int32_t(FT_Get_Char_Index(ref.face, ch)));
            // Slot metrics are in 1/64 pixels: 1280 is 20 pixels. The integer division drops any
            // fraction towards zero, also for negative bearings.
            EXPECT_EQ(g.advance, slot->metrics.horiAdvance / 64);
            EXPECT_EQ(g.bearingX, slot->metrics.horiBearingX / 64);
            EXPECT_EQ(g.bearingY, slot->metrics.horiBearingY / 64);
            ASSERT_EQ(FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL), 0);
            const FT_Bitmap& bm = slot->bitmap;
            // The atlas image: bottom row first, one spare column on the right.
            EXPECT_EQ(g.y1 - g.y0, int32_t(bm.rows));
            EXPECT_EQ(g.x1 - g.x0, int32_t(bm.width) + 1);
            int32_t worst = 0;
            for (unsigned r = 0; r < bm.rows; ++r)
                for (unsigned x = 0; x < bm.width; ++x) {
                    int32_t want = bm.buffer[r * bm.pitch + x];
                    // FreeType's row 0 is the top one, while the atlas stores the bottom row
                    // first, so the row is flipped: with y0 = 5 and 10 rows, r = 0 reads atlas row
                    // 14 and r = 9 reads row 5. The factor 4 is the bytes per pixel, and the first
                    // of them is compared.
                    size_t at = (size_t(g.y0 + int32_t(bm.rows) - 1 - int32_t(r)) * font.atlas.width + g.x0 + x) * 4;
                    // Keeping the largest difference gives one failure per character instead of
                    // one per pixel.
                    worst = std::max(worst, std::abs(int32_t(font.atlas.pixels[at]) - want));
                }
            // Same pixels; the span rasteriser may round an edge's coverage a little differently.
            EXPECT_LE(worst, 8) << "character " << int(ch);
            EXPECT_GE(font.ascent, g.bearingY);
        }
    }
}

TEST_F(FreetypeFontTest, SpacesTabsAndLineBreaks) {
    TFreetypeFont font;
    ASSERT_TRUE(OpenFont(font, kDejaVu, 30));
    Reference ref(kDejaVu, 30);
    FT_Load_Char(ref.face, ' ', FT_LOAD_NO_BITMAP);
    TGlyphInfo space = font.GetGlyph(32);
    EXPECT_EQ(space.advance, ref.face->glyph->metrics.horiAdvance / 64);
    // A space moves the pen but occupies no atlas area, so its rectangle is empty in both
    // directions.
    EXPECT_EQ(space.x0, space.x1);
    EXPECT_EQ(space.y0, space.y1);
    // Line feed and carriage return give index -1 and no advance, so neither moves the pen.
    for (uint32_t code : {10u, 13u}) {
        TGlyphInfo g = font.GetGlyph(code);
        EXPECT_EQ(g.glyphIndex, -1);
        EXPECT_EQ(g.advance, 0);
    }
    // DejaVu has no tab glyph: a tab has no width.
    EXPECT_EQ(font.GetGlyph(9).advance, 0);
    // A closed face gives the empty record.
    TFreetypeFont closed;
    EXPECT_EQ(closed.GetGlyph('A').glyphIndex, -1);
}

TEST_F(FreetypeFontTest, FaceDataIsSharedByPath) {
    {
        // Both faces live in this inner block so that they are destroyed before the cache is
        // checked for being empty. While they live, one cache entry counts two users, yet each
        // face keeps its own size, as the differing advances show.
        TFreetypeFont a, b;
        ASSERT_TRUE(OpenFont(a, kDejaVu, 20));
        ASSERT_TRUE(OpenFont(b, kDejaVu, 30));
        ASSERT_EQ(a.faceData, b.faceData);
        EXPECT_EQ(a.faceData->count, 2);
        EXPECT_EQ(FontFaceDataCacheSize(), 1u);
        EXPECT_LT(a.GetGlyph('M').advance, b.GetGlyph('M').advance);
    }
    EXPECT_EQ(FontFaceDataCacheSize(), 0u);
}

TEST_F(FreetypeFontTest, MissingAndCorruptFilesLeaveTheFaceClosed) {
    TFreetypeFont font;
    EXPECT_FALSE(font.Open(L"/nonexistent/font.ttf", 20, 0, false, 0, 0, false, TPoint{0, 0}, 0));
    EXPECT_FALSE(font.isOpen);
    std::string corrupt = ::testing::TempDir() + "corrupt.ttf";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // Open reads the file.
    std::ofstream(corrupt) << "this is not a font at all";
    EXPECT_FALSE(font.Open(W(corrupt.c_str()), 20, 0, false, 0, 0, false, TPoint{0, 0}, 0));
    EXPECT_FALSE(font.isOpen);
    EXPECT_EQ(font.GetGlyph('A').glyphIndex, -1);
    EXPECT_EQ(font.GetTextWidth("abc"), 0);
    EXPECT_EQ(FontFaceDataCacheSize(), 0u);
}

TEST_F(FreetypeFontTest, BorderAddsStrokeAroundTheBody) {
    TFreetypeFont plain, bordered;
    ASSERT_TRUE(OpenFont(plain, kDejaVu, 30));
    ASSERT_TRUE(OpenFont(bordered, kDejaVu, 30, true, 2));
    TGlyphInfo p = plain.GetGlyph('O'), b = bordered.GetGlyph('O');
    // A border of 2 adds 2 pixels on each side, hence at least 4 in width and in height.
    EXPECT_GE((b.x1 - b.x0) - (p.x1 - p.x0), 4);
    EXPECT_GE((b.y1 - b.y0) - (p.y1 - p.y0), 4);
    // The border's edge is green only, the body's middle red.
    bool greenOnly = false;
    for (int32_t x = b.x0; x < b.x1; ++x) {
        // Walks along the middle row of the O, which crosses its left and right strokes. The 1024
        // is the row length in pixels and has to equal the width of the page the face opened with.
        const uint8_t* px = &bordered.atlas.pixels[(size_t(b.y0 + (b.y1 - b.y0) / 2) * 1024 + x) * 4];
        if (px[1] > 200 && px[0] == 0) greenOnly = true;
    }
    EXPECT_TRUE(greenOnly);
}

TEST_F(FreetypeFontTest, FullPageRequestsResetAndNeverPointsAtTheOrigin) {
    TFreetypeFont font;
    // The page size is set before Open. At size 28 a 64 by 64 page cannot take all six characters,
    // so the last one finds it full.
    font.atlasWidth = font.atlasHeight = 64;
    ASSERT_TRUE(OpenFont(font, kCJK, 28));
    std::wstring text = W("\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xb8\x96\xe7\x95\x8c\xe5\xa4\xa9\xe5\x9c\xb0");
    TGlyphInfo last;
    for (wchar_t ch : text) last = font.GetGlyph(uint32_t(ch));
    EXPECT_TRUE(font.atlasResetRequested);
    // The glyph that did not fit keeps its metrics but has no pixels.
    EXPECT_GT(last.advance, 0);
    EXPECT_EQ(last.x1 - last.x0, 0);
    // The reset empties the page and the character map together, so the next request draws the
    // glyph anew instead of returning the record without pixels.
    font.ResetIfFull();
    EXPECT_FALSE(font.atlasResetRequested);
    EXPECT_EQ(font.atlas.used, 0);
    EXPECT_TRUE(font.charGlyphs.empty());
    TGlyphInfo again = font.GetGlyph(uint32_t(text.back()));
    EXPECT_GT(again.x1 - again.x0, 0);
}

TEST_F(FreetypeFontTest, ReopeningEmptiesPageAndMaps) {
    TFreetypeFont font;
    ASSERT_TRUE(OpenFont(font, kDejaVu, 30));
    font.GetGlyph('A');
    ASSERT_GT(font.atlas.used, 0);
    // The same object is opened again at another size; glyph records left from size 30 would point
    // into a page that has been cleared.
    ASSERT_TRUE(OpenFont(font, kDejaVu, 12));
    EXPECT_EQ(font.atlas.used, 0);
    EXPECT_TRUE(font.glyphs.empty());
    for (uint8_t v : font.atlas.pixels) ASSERT_EQ(v, 0);
}

TEST_F(FreetypeFontTest, MissingGlyphFallsBackToAnInstalledFont) {
    // Overrides the fixture's setting for this test; TearDown sets the same value again.
    TFreetypeFont::SetSystemFallback(true);
    TFreetypeFont font;
    ASSERT_TRUE(OpenFont(font, kDejaVu, 24));
    // DejaVu Sans has no CJK ideographs; an installed font that has them renders it.
    TGlyphInfo g = font.GetGlyph(0x4F60);
    ASSERT_NE(font.fallback, nullptr);
    EXPECT_TRUE(font.fallback->isOpen);
    // Index 0 is a font's missing-glyph shape, so a positive index shows that a real glyph was
    // found.
    EXPECT_GT(g.glyphIndex, 0);
    EXPECT_GT(g.advance, 0);
    EXPECT_GT(g.x1 - g.x0, 0);
    EXPECT_FALSE(FindSystemFontFile("DejaVu Sans").empty());
}
