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

using namespace fonttest;

namespace {

bool OpenFont(TFreetypeFont& font, const char* path, float size) {
    return font.Open(UTF8ToWide(path), size, 0xFFFFFF, false, 0, 0, false, TPoint{0, 0}, 0);
}

}  // namespace

class TextDrawTest : public GLTest {};

// The glyph drawn on Mesa lands where FreeType puts its bitmap.
TEST_F(TextDrawTest, DrawnGlyphMatchesFreeTypeBitmap) {
    TFreetypeFont::SetSystemFallback(false);
    TFreetypeFont face;
    ASSERT_TRUE(OpenFont(face, kDejaVu, 24));
    std::unique_ptr<TShader> program = LoadProgram("outline.bin");
    TGlyphQuadDrawer drawer(device.get(), program.get());
    device->SetViewport(0, 0, kSurfaceWidth, kSurfaceHeight);
    device->SetClearColor(0, 0, 0, 0);
    device->Clear(false);
    const float x = 10, y = 6;
    DrawFaceText(face, drawer, x, y, "R", Ortho(float(kSurfaceWidth), float(kSurfaceHeight)));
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
    TFreetypeFont::SetSystemFallback(true);
}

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
