#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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
        {eAlignRight, 50, 100, true, 0},   // moved to x = 100, so it starts at 0
        {eAlignLeft, 50, 30, true, 34},    // moved left to end at the render width
        {eAlignCentered, 5, 20, true, 0},  // half its width from the left edge
        {eAlignLeft, 50, 30, false, 50},   // without the text matrix nothing moves
    };
    for (const Case& c : cases) {
        SetScriptTextMatrixQuery([&] { return c.matrixSet; });
        TextDrawQueue().clear();
        font.DrawLines(identity, lines, {c.width}, c.kind, TPoint{c.x, 60}, 1.0f, -1, true, false, nullptr, nullptr,
                       -1);
        ASSERT_EQ(TextDrawQueue().size(), 1u);
        EXPECT_FLOAT_EQ(TextDrawQueue()[0].positions[0], c.startX) << c.kind;
        // Below the render height the line moves up by a line height.
        if (c.matrixSet) {
            EXPECT_FLOAT_EQ(TextDrawQueue()[0].positions[1], float(48 - font.GetLineHeight()));
        }
    }
    SetScriptTextMatrixQuery(nullptr);
    TextDrawQueue().clear();
    SetMultiresolutionText(false);
}

namespace {

// The largest alpha inside a quad of the layout drawn at (x, baseline).
int MaxAlphaIn(const std::vector<uint8_t>& bottomUp, const TGlyphQuad& q, float x, float baseline, int32_t width,
               int32_t height) {
    int best = 0;
    for (int32_t py = int32_t(baseline + q.top) + 1; py < int32_t(baseline + q.bottom) - 1; ++py)
        for (int32_t px = int32_t(x + q.left) + 1; px < int32_t(x + q.right) - 1; ++px)
            if (px >= 0 && py >= 0 && px < width && py < height)
                best = std::max(best, int(bottomUp[(size_t(height - 1 - py) * width + px) * 4 + 3]));
    return best;
}

}  // namespace

// Effect groups reach the program forty at a time: group 40 takes slot 0
// and group 41 slot 1 of the second batch with their own records.
TEST_F(FaceRendererTest, EffectGroupsBeyondFortyDrawWithTheirOwnRecords) {
    TFreetypeFont face;
    ASSERT_TRUE(OpenFont(face, kDejaVu, 7));
    std::string text;
    for (int row = 0; row < 3; ++row) text += std::string(14, 'H') + (row < 2 ? "\n" : "");
    TransitionTag fade;
    fade.coveredText = UTF8ToWide(text.c_str());
    fade.Parse(SplitTagParameters(L"t Fade LinearInOut lw s=1 d=1"));
    ASSERT_EQ(fade.groupingMode, 2);
    fade.startChar = 0;
    fade.endChar = int32_t(text.size());
    fade.clock = 40.5f;  // letters up to 39 in, letter 40 half in, letter 41 not started
    std::vector<TTagRange> ranges(1);
    ranges[0].start = 0;
    ranges[0].end = fade.endChar;
    fade.ApplyState(ranges[0]);
    renderer->BeginScene(true, 0);
    face.DrawText(1, 1, text.c_str(), 1.0f, nullptr, false, nullptr, &ranges, 0);
    ASSERT_EQ(FontShaderIndizes().size(), 42u);
    EXPECT_EQ(FontShaderIndizes()[41], 41);

    TTextLayout layout;
    LayoutText(face, text.data(), text.data() + text.size(), 1.0f, false, layout);
    ASSERT_EQ(layout.quads.size(), 42u);
    renderer->GetLayerTarget()->Bind();
    const std::vector<uint8_t> rgba = ReadRGBA(0, 0, kSurfaceWidth, kSurfaceHeight);
    const float baseline = 1.0f + float(face.ascent);
    auto alphaOf = [&](int quad) {
        return MaxAlphaIn(rgba, layout.quads[size_t(quad)], 1, baseline, kSurfaceWidth, kSurfaceHeight);
    };
    EXPECT_GT(alphaOf(0), 200);
    EXPECT_GT(alphaOf(39), 200);
    EXPECT_GT(alphaOf(40), 60);
    EXPECT_LT(alphaOf(40), 200);
    EXPECT_EQ(alphaOf(41), 0);
}

// A wipe halfway through one letter shows its left half and hides its right
// half, with a soft edge between.
TEST_F(FaceRendererTest, WipeClipsOnTheDevice) {
    TFreetypeFont face;
    ASSERT_TRUE(OpenFont(face, kDejaVu, 30));
    TransitionTag wipe;
    wipe.coveredText = L"H";
    wipe.Parse(SplitTagParameters(L"t Wipe LinearInOut lw d=1"));
    wipe.startChar = 0;
    wipe.endChar = 1;
    wipe.clock = 0.5f;
    std::vector<TTagRange> ranges(1);
    ranges[0].end = 1;
    wipe.ApplyState(ranges[0]);
    renderer->BeginScene(true, 0);
    face.DrawText(10, 2, "H", 1.0f, nullptr, false, nullptr, &ranges, 0);
    TTextLayout layout;
    LayoutText(face, "H", std::strchr("H", 0), 1.0f, false, layout);
    ASSERT_EQ(layout.quads.size(), 1u);
    TGlyphQuad left = layout.quads[0], right = layout.quads[0];
    const float cut = (left.left + left.right) / 2;
    left.right = cut - 3;
    right.left = cut + 1;
    renderer->GetLayerTarget()->Bind();
    const std::vector<uint8_t> rgba = ReadRGBA(0, 0, kSurfaceWidth, kSurfaceHeight);
    const float baseline = 2.0f + float(face.ascent);
    EXPECT_GT(MaxAlphaIn(rgba, left, 10, baseline, kSurfaceWidth, kSurfaceHeight), 200);
    EXPECT_EQ(MaxAlphaIn(rgba, right, 10, baseline, kSurfaceWidth, kSurfaceHeight), 0);
}

// LCD text draws through the renderer's LCD program over its background
// colour; a transform places it the same as the plain position does.
TEST_F(FaceRendererTest, LcdTextBlendsOverItsBackground) {
    TFreetypeFont face;
    face.lcd = true;
    ASSERT_TRUE(OpenFont(face, kDejaVu, 24));
    face.lcdBackground = 0x00FF0000;  // blue
    auto draw = [&](const TMatrix3* transform) {
        renderer->BeginScene(true, 0);
        face.DrawText(10.6f, 6.2f, "R", 1.0f, nullptr, false, transform, nullptr, 0);
        renderer->GetLayerTarget()->Bind();
        return ReadRGBA(0, 0, kSurfaceWidth, kSurfaceHeight);
    };
    const std::vector<uint8_t> plain = draw(nullptr);
    TGlyphInfo g = face.GetGlyph('R');
    ASSERT_GT(g.x1 - g.x0, 4);
    int inked = 0, blueEdge = 0, outside = 0;
    const int left = 10 + g.bearingX, top = 6 + face.ascent - g.bearingY;
    for (int py = 0; py < kSurfaceHeight; ++py)
        for (int px = 0; px < kSurfaceWidth; ++px) {
            const uint8_t* p = &plain[(size_t(kSurfaceHeight - 1 - py) * kSurfaceWidth + px) * 4];
            const bool inside =
                px >= left - 1 && px <= left + (g.x1 - g.x0) && py >= top - 1 && py <= top + (g.y1 - g.y0);
            if (p[3] == 0) continue;
            if (!inside) ++outside;
            if (p[0] == 255 && p[1] == 255) ++inked;
            // Partly covered pixels mix in the background's blue.
            if (p[2] > p[0] + 20) ++blueEdge;
        }
    EXPECT_GT(inked, 20);
    EXPECT_GT(blueEdge, 0);
    EXPECT_EQ(outside, 0);
    TMatrix3 identity;
    identity.SetIdentity();
    EXPECT_EQ(draw(&identity), plain);
}

// A mesh cache that holds vertices is drawn as it is: changed text shows
// only after its holder empties the cache.
TEST_F(FaceRendererTest, MeshCacheKeepsItsVerticesUntilCleared) {
    TFreetypeFont face;
    ASSERT_TRUE(OpenFont(face, kDejaVu, 20));
    TTextMeshCache cache;
    auto draw = [&](const char* text, float x) {
        renderer->BeginScene(true, 0);
        face.DrawText(x, 4, text, 1.0f, &cache, false, nullptr, nullptr, 0);
        renderer->GetLayerTarget()->Bind();
        return ReadRGBA(0, 0, kSurfaceWidth, kSurfaceHeight);
    };
    const std::vector<uint8_t> ab = draw("AB", 2);
    EXPECT_EQ(cache.count, 16);
    ASSERT_NE(cache.buffer, nullptr);
    EXPECT_EQ(draw("OO", 2), ab);
    // The cached vertices are relative to the text's position.
    EXPECT_NE(draw("OO", 12), ab);
    cache.count = 0;
    EXPECT_NE(draw("OO", 2), ab);
    EXPECT_EQ(cache.count, 16);
}

// The drop shadow is drawn first, body and border alike in the shadow
// colour, for plain and for animated text.
TEST_F(FaceRendererTest, ShadowIsDrawnBeforeTheText) {
    TFreetypeFont face;
    ASSERT_TRUE(face.Open(UTF8ToWide(kDejaVu), 24, 0xFFFFFF, false, 0, 0, true, TPoint{6, 0}, 0xFF0000FF));
    TTextLayout layout;
    LayoutText(face, "I", std::strchr("I", 0), 1.0f, false, layout);
    ASSERT_EQ(layout.quads.size(), 1u);
    const TGlyphQuad& q = layout.quads[0];
    ASSERT_LT(q.right - q.left, 6);
    TransitionTag fade;
    fade.coveredText = L"I";
    fade.Parse(SplitTagParameters(L"t Fade LinearInOut"));
    fade.startChar = 0;
    fade.endChar = 1;
    fade.clock = 5;  // fully faded in
    std::vector<TTagRange> tagged(1);
    tagged[0].end = 1;
    fade.ApplyState(tagged[0]);
    for (const std::vector<TTagRange>* ranges :
         {static_cast<const std::vector<TTagRange>*>(nullptr), static_cast<const std::vector<TTagRange>*>(&tagged)}) {
        SCOPED_TRACE(ranges ? "animated" : "plain");
        renderer->BeginScene(true, 0);
        face.DrawText(10, 4, "I", 1.0f, nullptr, false, nullptr, ranges, 0);
        const RGBA body = Brightest(10 + int32_t(q.left) + 1, 10 + int32_t(q.right) - 1);
        const RGBA shadow = Brightest(16 + int32_t(q.left) + 1, 16 + int32_t(q.right) - 1);
        EXPECT_GT(body.g, 200);
        EXPECT_GT(shadow.r, 200);
        EXPECT_LT(shadow.g, 40);
    }
}

// The layout keeps its lists and the face its buffers and glyph caches from
// one text to the next: whatever came before, a text lays out as it does on
// a fresh face into a fresh layout (a text that starts with a shaped run
// too, whose first glyph once came out empty), and the same again from the
// caches, also after the face's page is reset.
TEST(TextLayoutTest, AReusedFaceAndLayoutLayOutAsFreshOnesDo) {
    TFreetypeFont::SetSystemFallback(false);
    // Each font with texts whose characters it has.
    const std::vector<std::pair<const char*, std::vector<std::string>>> fonts{
        {kDejaVu,
         {
             "Quill opens the door.\nThe lantern glows.",
             "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 12 abc \xd8\xb9\xd9\x84\xd9\x8a 345 door",  // Arabic, digits, Latin
             "tab\there \xf0\x9f\x99\x82 end\r\n\n",                                       // a pair above U+FFFF
             "",
             "x",
         }},
        {kThai,
         {
             "\xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\xaa\xe0\xb8\x94\xe0\xb8\xb5 ok",  // Thai, then Latin
             "ok \xe0\xb8\xa0\xe0\xb8\xb2\xe0\xb8\xa9\xe0\xb8\xb2\xe0\xb9\x84\xe0\xb8\x97\xe0\xb8\xa2\nok",
         }},
    };
    auto same = [](const TTextLayout& a, const TTextLayout& b, bool textureToo) {
        if (a.quads.size() != b.quads.size() || a.visible != b.visible || a.quadChars != b.quadChars ||
            a.arabicRuns != b.arabicRuns || a.shadowQuads.size() != b.shadowQuads.size())
            return false;
        for (size_t i = 0; i < a.quads.size(); ++i) {
            const TGlyphQuad &p = a.quads[i], &q = b.quads[i];
            if (p.left != q.left || p.top != q.top || p.right != q.right || p.bottom != q.bottom) return false;
            if (textureToo && (p.u0 != q.u0 || p.v0 != q.v0 || p.u1 != q.u1 || p.v1 != q.v1)) return false;
        }
        return true;
    };
    TTextLayout kept;
    for (const auto& [font, texts] : fonts) {
        TFreetypeFont reused;
        ASSERT_TRUE(OpenFont(reused, font, 18));
        for (int round = 0; round < 2; ++round)
            for (const std::string& text : texts) {
                SCOPED_TRACE(text);
                TFreetypeFont fresh;
                ASSERT_TRUE(OpenFont(fresh, font, 18));
                TTextLayout first;
                LayoutText(fresh, text.data(), text.data() + text.size(), 1.0f, false, first);
                LayoutText(reused, text.data(), text.data() + text.size(), 1.0f, false, kept);
                EXPECT_TRUE(same(kept, first, false));
                // Again: every glyph now comes from the caches.
                TTextLayout again;
                LayoutText(reused, text.data(), text.data() + text.size(), 1.0f, false, again);
                EXPECT_TRUE(same(again, kept, true));
                // A reset page forgets every glyph: they are rendered anew and
                // the caches follow them.
                reused.atlasResetRequested = true;
                reused.ResetIfFull();
                LayoutText(reused, text.data(), text.data() + text.size(), 1.0f, false, kept);
                EXPECT_TRUE(same(kept, first, false));
                LayoutText(reused, text.data(), text.data() + text.size(), 1.0f, false, again);
                EXPECT_TRUE(same(again, kept, true));
            }
    }
    TFreetypeFont::SetSystemFallback(true);
}
