// Transition and pulse functions writing the effect records of glyph groups.
#include <gtest/gtest.h>

#include <cmath>

#include "render/fonts/TextDraw.h"
#include "render/fonts/TextTags.h"

namespace {

// A tag over the whole of text, parsed from its content.
template <typename Tag> void Cover(Tag& tag, const std::wstring& content, const std::wstring& text) {
    // The range is half-open: for "abcd" it runs from 0 to 4.
    tag.startChar = 0;
    tag.endChar = int32_t(text.size());
    tag.coveredText = text;
    tag.Parse(SplitTagParameters(content));
}

// One run of the text's letters, 10 pixels per letter, spaces invisible.
struct GlyphRun {
    std::vector<uint8_t> visible;
    std::vector<float> positions;
    // A space gets an entry in visible but no quad, and it still moves x on. "ab cd" therefore has
    // five visible entries and four quads, with c starting at 30. A quad is 8 pixels wide, so
    // "abcd" reaches from 0 to 38, a width that expected values below build on.
    explicit GlyphRun(const std::wstring& text) {
        float x = 0;
        for (wchar_t c : text) {
            visible.push_back(c != L' ');
            if (c != L' ') positions.insert(positions.end(), {x, -10, x + 8, -10, x + 8, 0, x, 0});
            x += 10;
        }
    }
    // A quad is four corners of x and y, eight floats.
    int32_t Quads() const { return int32_t(positions.size() / 8); }
};

// Groups as the run drawing makes them from one tag.
std::vector<TGlyphEffect> Apply(FXTag& tag, const GlyphRun& run, std::vector<int32_t>& groups) {
    std::vector<int32_t> lengths = tag.SplitUnits(0, int32_t(run.visible.size()), run.Quads(), run.visible);
    groups.clear();
    // Turns the group lengths into one group number per quad: {1, 1, 0, 1, 1} becomes {0, 1, 3,
    // 4}. The empty group of a space keeps its number, so the letters after it do not move up.
    for (size_t g = 0; g < lengths.size(); ++g)
        for (int32_t k = 0; k < lengths[g]; ++k) groups.push_back(int32_t(g));
    // There is one effect per group, also for empty ones, because the group numbers index this
    // list.
    std::vector<TGlyphEffect> effects(lengths.size());
    // The final 20 is the distance of a full move, seen below in the start offset of MoveUp and in
    // the random moves.
    tag.ApplyToGlyphs(0, run.Quads(), effects, groups, run.visible, run.positions, 20);
    return effects;
}

}  // namespace

TEST(GlyphEffectsTest, EaseValueClampsAndFallsBackToLinear) {
    // Kind 40 is unknown and gives the same as 17, which is linear: a quarter of the way from 2 to
    // 4 is 2 + 0.25 * 2 = 2.5. Times outside 0 to 1 are clamped to the nearer end.
    EXPECT_FLOAT_EQ(EaseValue(0, 1, 0.3f, 40), EaseValue(0, 1, 0.3f, 17));
    EXPECT_FLOAT_EQ(EaseValue(2, 4, 0.25f, 17), 2.5f);
    EXPECT_FLOAT_EQ(EaseValue(0, 1, 7.0f, 9), 1.0f);
    EXPECT_FLOAT_EQ(EaseValue(0, 1, -INFINITY, 9), 0.0f);
    EXPECT_FLOAT_EQ(EaseValue(0, 1, NAN, 17), 0.0f);  // no time into a group of no duration
}

TEST(GlyphEffectsTest, GroupingSplitsWordsAndLetters) {
    struct Case {
        const wchar_t* content;
        std::vector<int32_t> lengths;
    } cases[] = {
        {L"t Fade", {4}},
        {L"t Fade ww", {2, 2}},
        // Per letter; the space's group is left empty.
        {L"t Fade lw", {1, 1, 0, 1, 1}},
    };
    const GlyphRun run(L"ab cd");
    for (const Case& c : cases) {
        TransitionTag tag;
        Cover(tag, c.content, L"ab cd");
        // Lengths count quads and not characters, so the space adds nothing to the word groups.
        // With "lw" it still forms a group of its own, and groupCount is 5 for four letters.
        EXPECT_EQ(tag.SplitUnits(0, int32_t(run.visible.size()), run.Quads(), run.visible), c.lengths)
            << std::wstring(c.content).size();
        EXPECT_EQ(tag.groupCount, int32_t(c.lengths.size()));
    }
}

TEST(GlyphEffectsTest, FadeStaggersLettersAndReportsEachIndexOnce) {
    TransitionTag tag;
    Cover(tag, L"t Fade lw s=0.1 LinearInOut", L"abcd");
    EXPECT_FLOAT_EQ(tag.stagger, 0.1f);
    tag.clock = 0.55f;
    const GlyphRun run(L"abcd");
    std::vector<int32_t> groups;
    std::vector<TGlyphEffect> effects = Apply(tag, run, groups);
    ASSERT_EQ(effects.size(), 4u);
    // Each letter starts 0.1 s after the one before, and the fade lasts one second: at 0.55 s
    // letter 0 has alpha 0.55 and letter 3 has 0.25.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(effects[size_t(k)].alpha, 0.55f - 0.1f * float(k), 1e-5) << k;
    // Letter 10 starts a second later than letter 0.
    tag.clock = 1.3f;
    const float p10 = tag.Progress(10);
    // Letter 10 at 1.3 s has run for 1.3 - 10 * 0.1 = 0.3 s, just as letter 0 has at 0.3 s.
    tag.clock = 0.3f;
    EXPECT_FLOAT_EQ(p10, tag.Progress(0));

    std::vector<int32_t> reported;
    // The listener captures a local vector by reference and stays registered until
    // ClearTransitionListeners, which therefore has to run before this test returns.
    AddTransitionListener([&](int32_t index) { reported.push_back(index); });
    AddTransitionListener(nullptr);  // an empty entry is skipped
    // At 1.05 s letter 0 is past its full second, while letter 1 has reached 0.95 and is not
    // reported yet.
    tag.clock = 1.05f;
    Apply(tag, run, groups);
    EXPECT_EQ(reported, (std::vector<int32_t>{0}));
    // By 5 s all four letters have ended. The second call repeats the same state and must not
    // report any of them again.
    tag.clock = 5;
    Apply(tag, run, groups);
    Apply(tag, run, groups);
    EXPECT_EQ(reported, (std::vector<int32_t>{0, 1, 2, 3}));
    ClearTransitionListeners();

    // Reversed, the fade ends fully transparent.
    TransitionTag out;
    Cover(out, L"t Fade rev LinearInOut", L"abcd");
    out.clock = 2;
    EXPECT_FLOAT_EQ(Apply(out, run, groups)[0].alpha, 0.0f);
}

TEST(GlyphEffectsTest, MoveSlideWipeScaleAndPulse) {
    const GlyphRun run(L"abcd");
    std::vector<int32_t> groups;
    struct Case {
        const wchar_t* content;
        float clock;
        TGlyphEffect expected;
    };
    // MoveUp at time 0 stands at its starting point: a full 20 pixels away on y and transparent.
    TGlyphEffect start;
    start.y = 20;
    start.alpha = 0;
    TGlyphEffect half;
    // Half of the 20 pixel move is still to go, and the alpha is halfway up.
    half.x = -10;
    half.alpha = 0.5f;
    TGlyphEffect slid;
    slid.y = -10;
    slid.alpha = 0.5f;
    slid.cut = -10;
    slid.smooth = 0.1f;
    slid.dirY = 1;
    TGlyphEffect wiped;
    wiped.cut = 19;  // a quarter of the way from 0 to 38
    wiped.smooth = 0.4f;
    wiped.dirX = -1;
    TGlyphEffect scaled;
    scaled.scaleX = scaled.scaleY = 0.5f;
    // Scaling is done about the middle of the covered letters: (0 + 38) / 2 = 19.
    scaled.centreX = 19;
    const Case cases[] = {
        {L"t MoveUp LinearInOut", 0, start},      {L"t MoveRight LinearInOut", 0.5f, half},
        {L"t SlideDown LinearInOut", 0.5f, slid}, {L"t Wipe LinearInOut", 0.5f, wiped},
        {L"t Scale LinearInOut", 0.5f, scaled},
    };
    for (const Case& c : cases) {
        TransitionTag tag;
        Cover(tag, c.content, L"abcd");
        tag.clock = c.clock;
        // Without a unit flag all letters form one group, so effect 0 describes the whole text.
        const TGlyphEffect e = Apply(tag, run, groups)[0];
        const TGlyphEffect& x = c.expected;
        SCOPED_TRACE(std::wstring(c.content).size());
        EXPECT_FLOAT_EQ(e.x, x.x);
        EXPECT_FLOAT_EQ(e.y, x.y);
        EXPECT_FLOAT_EQ(e.alpha, x.alpha);
        EXPECT_FLOAT_EQ(e.scaleX, x.scaleX);
        EXPECT_FLOAT_EQ(e.centreX, x.centreX);
        EXPECT_FLOAT_EQ(e.cut, x.cut);
        EXPECT_FLOAT_EQ(e.smooth, x.smooth);
        EXPECT_FLOAT_EQ(e.dirX, x.dirX);
        EXPECT_FLOAT_EQ(e.dirY, x.dirY);
    }
    // A random move picks its direction by the letter's number.
    TransitionTag random;
    // The clock is left untouched and s=0 removes the stagger, so every letter shows its full
    // starting offset. Letters 0 to 3 start at -x, -y, +x and +y in turn, which keeps the result
    // repeatable.
    Cover(random, L"t MoveRandom lw LinearInOut s=0", L"abcd");
    std::vector<TGlyphEffect> moved = Apply(random, run, groups);
    EXPECT_FLOAT_EQ(moved[0].x, -20);
    EXPECT_FLOAT_EQ(moved[1].y, -20);
    EXPECT_FLOAT_EQ(moved[2].x, 20);
    EXPECT_FLOAT_EQ(moved[3].y, 20);

    // The wipe of one letter runs from its own left edge to its right.
    TransitionTag letters;
    Cover(letters, L"t Wipe lw s=0 LinearInOut", L"abcd");
    letters.clock = 0.5f;
    // Letter 2 covers x from 20 to 28, so halfway its cut is at 24.
    EXPECT_FLOAT_EQ(Apply(letters, run, groups)[2].cut, 24);

    EffectTag pulse(1);
    Cover(pulse, L"f pulse xs=0.5 ts=2", L"abcd");
    pulse.clock = 0.25f;
    const TGlyphEffect p = Apply(pulse, run, groups)[0];
    // ts scales the time and xs the strength: sin(0.25 * 2) * 0.5 + 1 is about 1.24, applied about
    // the centre at 19.
    EXPECT_FLOAT_EQ(p.scaleX, 1 + std::sin(0.5f) * 0.5f);
    EXPECT_FLOAT_EQ(p.centreX, 19);
}
