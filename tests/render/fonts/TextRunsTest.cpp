#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FontTestSupport.h"
#include "base/Utf8.h"
#include "render/fonts/FreetypeFont.h"
#include "render/fonts/TextDraw.h"
#include "render/fonts/TextRuns.h"

using namespace fonttest;

namespace {

std::wstring W(const char* s) { return UTF8ToWide(s); }

// Arabic words: "salam" and "marhaba"; "la" makes the lam-alef ligature.
const char* kSalam = "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85";
const char* kMarhaba = "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7";
const char* kLa = "\xd9\x84\xd8\xa7";
// "Hindi" (a vowel sign drawn before its consonant, a conjunct), "kshatriya"
// (two conjuncts), Thai "water" and "grandfather" (stacked tone marks) and
// Hebrew "shalom" with its points.
const char* kHindi = "\xe0\xa4\xb9\xe0\xa4\xbf\xe0\xa4\xa8\xe0\xa5\x8d\xe0\xa4\xa6\xe0\xa5\x80";
const char* kKshatriya =
    "\xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\xb7\xe0\xa4\xa4\xe0\xa5\x8d\xe0\xa4\xb0\xe0\xa4\xbf\xe0\xa4\xaf";
const char* kThaiWords =
    "\xe0\xb8\x99\xe0\xb9\x89\xe0\xb8\xb3\xe0\xb8\x97\xe0\xb8\xb5\xe0\xb9\x88\xe0\xb8\x9b\xe0\xb8\xb9\xe0\xb9\x88";
const char* kShalom = "\xd7\xa9\xd6\xb8\xd7\x81\xd7\x9c\xd7\x95\xd6\xb9\xd7\x9d";

std::string Describe(const std::vector<TTextRun>& runs) {
    std::string out;
    for (const TTextRun& r : runs) out += "[" + ToUTF8(r.text) + "|" + std::to_string(r.kind) + "]";
    return out;
}

bool OpenFont(TFreetypeFont& font, const char* path, float size) {
    return font.Open(UTF8ToWide(path), size, 0xFFFFFF, false, 0, 0, false, TPoint{0, 0}, 0);
}

}  // namespace

TEST(TextRunsTest, SplitsByDirection) {
    std::string a1 = kSalam, a2 = kMarhaba;
    struct Case {
        std::string text, expected;
    } cases[] = {
        {"abc", "[abc|0]"},
        {"abc\ndef", "[abc|0][\n|-2][def|0]"},
        {"\nabc", "[\n|-2][abc|0]"},
        {"   \nx", "[   \n|-1][x|0]"},
        {"abc\n", "[abc|0][\n|-2][|-1]"},
        {"hello " + a1, "[hello |0][" + a1 + "|1]"},
        // Arabic, number, Arabic: the runs around the number are reversed and
        // the space that ended the number moves in front of it.
        {a1 + " 123 " + a2, "[" + a2 + "|1][ 123|0][" + a1 + " |1]"},
        // Scripts that need shaping get runs of their own; Hebrew reads right
        // to left like Arabic.
        {std::string("ab ") + kHindi + " cd", std::string("[ab |0][") + kHindi + " |2][cd|0]"},
        {std::string(kHindi) + "12" + kThaiWords, std::string("[") + kHindi + "|2][12|0][" + kThaiWords + "|2]"},
        {std::string("ab ") + kShalom, std::string("[ab |0][") + kShalom + "|1]"},
        {a1 + " " + kHindi, "[" + a1 + " |1][" + kHindi + "|2]"},
    };
    for (const Case& c : cases) EXPECT_EQ(Describe(SplitTextRuns(W(c.text.c_str()))), c.expected) << c.text;
}

TEST(TextRunsTest, ArabicShapingMatchesHbShape) {
    TFreetypeFont::SetSystemFallback(false);
    std::string cases[] = {kSalam, kMarhaba, std::string(kLa) + " " + kSalam, std::string(kMarhaba) + " " + kLa};
    for (const char* fontPath : {kArabic, kDejaVu}) {
        TFreetypeFont font;
        ASSERT_TRUE(OpenFont(font, fontPath, 30));
        for (const std::string& text : cases) {
            SCOPED_TRACE(std::string(fontPath) + " " + text);
            std::vector<HbGlyph> want = HbShape(fontPath, 30, text);
            std::vector<TShapedGlyph> got = ShapeArabicRun(font.GetShaper(), W(text.c_str()));
            ASSERT_FALSE(want.empty());
            ASSERT_EQ(got.size(), want.size());
            int32_t width = 0;
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].glyphIndex, want[i].glyph);
                EXPECT_EQ(got[i].cluster, want[i].cluster);
                EXPECT_EQ(got[i].xAdvance, want[i].xAdvance);
                EXPECT_EQ(got[i].xOffset, want[i].xOffset);
                width += want[i].xAdvance;
            }
            // hb-shape's advances added in 26.6 and rounded once.
            EXPECT_EQ(font.MeasureShaped(text.data(), text.data() + text.size()), (width + 32) / 64);
        }
        // Lam followed by alef shapes into one ligature glyph.
        EXPECT_EQ(ShapeArabicRun(font.GetShaper(), W(kLa)).size(), 1u);
    }
    TFreetypeFont::SetSystemFallback(true);
}

TEST(TextRunsTest, MeasuringFollowsGlyphAdvances) {
    TFreetypeFont::SetSystemFallback(false);
    TFreetypeFont font;
    ASSERT_TRUE(OpenFont(font, kDejaVu, 30));
    font.letterSpacing = 2;
    int32_t a = font.GetGlyph('a').advance, b = font.GetGlyph('b').advance;
    EXPECT_EQ(font.GetTextWidth("a\nbb"), 2 * (b + 2) + 2);
    EXPECT_EQ(font.GetTextWidth("ab"), a + b + 4);
    const char* text = "ab";
    EXPECT_EQ(font.MeasureShaped(text, text + 2), a + b + 4);
    // Substring fitting counts no letter spacing on a plain run.
    const char* line = "abab\n";
    EXPECT_EQ(font.MeasureSubstring(line, 0, 4, a + b), 2);
    EXPECT_EQ(font.MeasureSubstring(line, 0, 4, 1000), 4);
    EXPECT_EQ(font.MeasureSubstring(line, 0, 5, 1000), 4);  // a final LF is never counted
    EXPECT_EQ(font.MeasureSubstring(line, 1, 3, 0), 1);
    // Mixed text: Latin run plus the shaped Arabic run.
    std::string mixed = std::string("ab ") + kSalam;
    int32_t arabic = 0;
    for (const HbGlyph& g : HbShape(kDejaVu, 30, kSalam)) arabic += g.xAdvance;
    arabic = (arabic + 32) / 64;  // hb-shape's run width, rounded once
    EXPECT_EQ(font.MeasureShaped(mixed.data(), mixed.data() + mixed.size()),
              a + b + font.GetGlyph(' ').advance + 6 + arabic);

    // Caret offsets: a plain run sums advances without spacing; in mixed
    // text the Latin run counts spacing and the edges list each run's ends.
    EXPECT_EQ(font.GetCharOffset(line, 0, 3, 0, nullptr), 0);
    EXPECT_EQ(font.GetCharOffset(line, 0, 3, 3, nullptr), a + b + a);
    // The substring's last byte is taken too: with the LF the text is no
    // longer one plain run.
    EXPECT_EQ(font.GetCharOffset(line, 0, 4, 3, nullptr), a + b + a + 6);
    std::vector<int32_t> edges;
    const int32_t space = font.GetGlyph(' ').advance;
    EXPECT_EQ(font.GetCharOffset(mixed.c_str(), 0, int32_t(mixed.size()) - 1, 2, &edges), a + b + 4);
    edges.clear();
    const int32_t end = font.GetCharOffset(mixed.c_str(), 0, int32_t(mixed.size()) - 1, int32_t(mixed.size()), &edges);
    ASSERT_EQ(edges.size(), 4u);
    EXPECT_EQ(edges[0], 0);
    EXPECT_EQ(edges[1], a + b + space + 6);
    EXPECT_EQ(edges[2], a + b + space + 6 + arabic);  // the Arabic run's end, then its start
    EXPECT_EQ(edges[3], a + b + space + 6);
    // Past the last Arabic character the caret stands at the run's left edge.
    EXPECT_EQ(end, a + b + space + 6 + 1);
    TFreetypeFont::SetSystemFallback(true);
}

TEST(TextRunsTest, ComplexScriptsShapeAsHbShape) {
    TFreetypeFont::SetSystemFallback(false);
    struct Case {
        const char* font;
        const char* text;
        int32_t kind;
    } cases[] = {
        {kDevanagari, kHindi, 2},
        {kDevanagari, kKshatriya, 2},
        {kThai, kThaiWords, 2},
        {kHebrew, kShalom, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " " + c.text);
        TFreetypeFont font;
        ASSERT_TRUE(OpenFont(font, c.font, 30));
        const std::vector<TTextRun> runs = SplitTextRuns(W(c.text));
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].kind, c.kind);
        const std::vector<HbGlyph> want = HbShape(c.font, 30, c.text);
        const std::vector<TShapedGlyph> got = ShapeRun(font.GetShaper(), runs[0].text, runs[0].kind);
        ASSERT_FALSE(want.empty());
        ASSERT_EQ(got.size(), want.size());
        int32_t width = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].glyphIndex, want[i].glyph) << i;
            EXPECT_EQ(got[i].cluster, want[i].cluster) << i;
            EXPECT_EQ(got[i].xAdvance, want[i].xAdvance) << i;
            EXPECT_EQ(got[i].xOffset, want[i].xOffset) << i;
            width += want[i].xAdvance;
        }
        // The run is as wide as hb-shape's advances add up to, rounded once
        // (not each advance cut to whole pixels).
        width = (width + 32) / 64;
        EXPECT_EQ(font.MeasureShaped(c.text, c.text + std::strlen(c.text)), width);

        // The layout draws the shaped glyphs, not one per character.
        TTextLayout layout;
        LayoutText(font, c.text, c.text + std::strlen(c.text), 1.0f, false, layout);
        EXPECT_EQ(layout.quads.size(), got.size());
    }
    // The vowel sign of "hi" comes before its consonant, and the conjunct
    // "ndi" leaves the virama unseen: five glyphs for six characters.
    TFreetypeFont font;
    ASSERT_TRUE(OpenFont(font, kDevanagari, 30));
    const std::vector<TShapedGlyph> hindi = ShapeRun(font.GetShaper(), W(kHindi), 2);
    ASSERT_EQ(hindi.size(), 5u);
    EXPECT_EQ(hindi[0].glyphIndex, uint32_t(font.GetGlyph(0x93F).glyphIndex));
    EXPECT_EQ(hindi[1].glyphIndex, uint32_t(font.GetGlyph(0x939).glyphIndex));
    TFreetypeFont::SetSystemFallback(true);
}

TEST(TextRunsTest, ShapedLeftToRightRunsMeasureByCluster) {
    TFreetypeFont::SetSystemFallback(false);
    TFreetypeFont font;
    ASSERT_TRUE(OpenFont(font, kDevanagari, 30));
    const std::vector<HbGlyph> glyphs = HbShape(kDevanagari, 30, kHindi);
    ASSERT_EQ(glyphs.size(), 5u);  // clusters 0, 0, 2, 4, 4
    auto advance = [&](size_t from, size_t to) {
        int32_t w = 0;
        for (size_t i = from; i < to; ++i) w += glyphs[i].xAdvance;
        return (w + 32) / 64;
    };
    // Text fits up to the cluster whose glyphs pass the width (3 bytes a
    // character).
    const std::string hindi = kHindi;
    EXPECT_EQ(font.MeasureSubstring(hindi.c_str(), 0, int32_t(hindi.size()), advance(0, 2)), 6);
    EXPECT_EQ(font.MeasureSubstring(hindi.c_str(), 0, int32_t(hindi.size()), advance(0, 2) - 1), 0);
    EXPECT_EQ(font.MeasureSubstring(hindi.c_str(), 0, int32_t(hindi.size()), advance(0, 5)), int32_t(hindi.size()));

    // The caret before a character stands before its cluster's glyphs; after
    // the Latin prefix the run's ends are edges.
    const std::string mixed = std::string("a ") + kHindi;
    const int32_t prefix = font.GetGlyph('a').advance + font.GetGlyph(' ').advance;
    const int32_t length = int32_t(mixed.size()) - 1;
    EXPECT_EQ(font.GetCharOffset(mixed.c_str(), 0, length, 2 + 3 * 2, nullptr), prefix + advance(0, 2));
    EXPECT_EQ(font.GetCharOffset(mixed.c_str(), 0, length, 2 + 3 * 3, nullptr), prefix + advance(0, 3));
    std::vector<int32_t> edges;
    EXPECT_EQ(font.GetCharOffset(mixed.c_str(), 0, length, int32_t(mixed.size()), &edges), prefix + advance(0, 5));
    EXPECT_EQ(edges, (std::vector<int32_t>{0, prefix, prefix, prefix + advance(0, 5)}));
    TFreetypeFont::SetSystemFallback(true);
}
