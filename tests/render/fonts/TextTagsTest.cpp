/*
 * Creates text tags from their markup content and checks the state they give a range and the
 * effects they put on glyphs. The factory picks the class from the content and gives null for
 * content it does not know. The covered text is set before the parameters are parsed, and the
 * tests then read the results through casts to the concrete tag class.
 */
#include <gtest/gtest.h>

#include "render/fonts/TextTags.h"

namespace {

std::unique_ptr<FXTag> Make(const std::wstring& content, const std::wstring& covered = L"") {
    std::unique_ptr<FXTag> tag = CreateTextTag(content);
    if (tag) {
        // Set before Parse, so that parsing can use the covered text: with the four characters of
        // "abcd" the default stagger is 0.25.
        tag->coveredText = covered;
        tag->Parse(SplitTagParameters(content));
    }
    return tag;
}

}  // namespace

TEST(TextTagsTest, FactoryAndColours) {
    for (const wchar_t* content : {L"#f00", L"#ff0000"}) {
        auto tag = Make(content);
        auto* colour = dynamic_cast<ColorTag*>(tag.get());
        ASSERT_NE(colour, nullptr);
        // Red is stored in the lowest byte, so both spellings of red give 0x0000FF and "#ff8000"
        // gives 0x0080FF.
        EXPECT_EQ(colour->colour, 0x0000FFu) << content;
        TTagRange range;
        tag->ApplyState(range);
        EXPECT_EQ(range.colour, 0xFF);
        EXPECT_EQ(range.tag, tag.get());
    }
    EXPECT_EQ(dynamic_cast<ColorTag&>(*Make(L"#ff8000")).colour, 0x0080FFu);
    EXPECT_EQ(dynamic_cast<ColorTag&>(*Make(L"#12345")).colour, 0u);  // wrong length: black
    auto bold = Make(L"b");
    ASSERT_NE(dynamic_cast<SubfontTag*>(bold.get()), nullptr);
    TTagRange range;
    bold->ApplyState(range);
    EXPECT_EQ(range.subFont, 0);
    // Unlike a colour tag, a sub-font tag does not enter itself in the range.
    EXPECT_EQ(range.tag, nullptr);
    EXPECT_EQ(dynamic_cast<SubfontTag&>(*Make(L"4")).subFont, 4);
    EXPECT_EQ(Make(L"b x"), nullptr);  // "b" with parameters is no known tag
    EXPECT_EQ(Make(L"zz"), nullptr);
}

TEST(TextTagsTest, EffectAndTransitionParameters) {
    auto wiggle = Make(L"f wiggle xs=4");
    auto& e = dynamic_cast<EffectTag&>(*wiggle);
    EXPECT_EQ(e.kind, 1);
    EXPECT_EQ(e.groupingMode, 2);
    EXPECT_FLOAT_EQ(e.xs, 4);
    EXPECT_FLOAT_EQ(e.ys, 2);
    e.Advance(0.5f);
    EXPECT_FLOAT_EQ(e.clock, 0.5f);

    auto fade = Make(L"t Fade", L"abcd");
    auto& t = dynamic_cast<TransitionTag&>(*fade);
    EXPECT_TRUE(t.isTransition);
    EXPECT_EQ(t.kind, 10);
    EXPECT_FLOAT_EQ(t.stagger, 0.25f);
    EXPECT_FLOAT_EQ(t.duration, 1.0f);
    auto staggered = Make(L"t Fade lw s=0.1 d=2 ease=4.7 rev SineOut", L"abcd");
    auto& s = dynamic_cast<TransitionTag&>(*staggered);
    EXPECT_EQ(s.groupingMode, 2);
    EXPECT_FLOAT_EQ(s.stagger, 0.1f);
    EXPECT_FLOAT_EQ(s.duration, 2.0f);
    EXPECT_TRUE(s.reverse);
    EXPECT_EQ(s.easing, 31);  // the word after "ease=4.7" wins
}

TEST(TextTagsTest, ColourTagColoursItsGroups) {
    auto tag = Make(L"#00ff00");
    tag->startChar = 1;
    tag->endChar = 3;
    // Run "a bc": the space is invisible.
    std::vector<uint8_t> visible{1, 0, 1, 1};
    // One effect for each visible character: a, b and c take effects 0, 1 and 2, while the space
    // at character 1 takes none. The range from 1 up to 3 therefore reaches b alone.
    std::vector<TGlyphEffect> effects(3);
    std::vector<int32_t> groups{0, 1, 2};
    tag->ApplyToGlyphs(0, 3, effects, groups, visible, {}, 20);
    EXPECT_FLOAT_EQ(effects[0].red, 1);  // before the range
    EXPECT_FLOAT_EQ(effects[1].red, 0);
    EXPECT_FLOAT_EQ(effects[1].green, 1);
    EXPECT_FLOAT_EQ(effects[1].blue, 0);
    EXPECT_FLOAT_EQ(effects[2].red, 1);  // the range ends at character 3, c stays uncoloured
}
