#include <gtest/gtest.h>

#include <string>

#include "FontTestSupport.h"
#include "base/Utf8.h"
#include "render/fonts/FreetypeFont.h"
#include "render/fonts/TextRuns.h"

using namespace fonttest;

namespace {

std::wstring W(const char* s) { return UTF8ToWide(s); }

// Arabic words: "salam" and "marhaba"; "la" makes the lam-alef ligature.
const char* kSalam = "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85";
const char* kMarhaba = "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7";
const char* kLa = "\xd9\x84\xd8\xa7";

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
                width += want[i].xOffset / 64 + want[i].xAdvance / 64;
            }
            EXPECT_EQ(font.MeasureShaped(text.data(), text.data() + text.size()), width);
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
    for (const HbGlyph& g : HbShape(kDejaVu, 30, kSalam)) arabic += g.xOffset / 64 + g.xAdvance / 64;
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
