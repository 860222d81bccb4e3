// Markup: tags over glyph ranges, line starts, and value tags.
#include <gtest/gtest.h>

#include "base/FileTestSupport.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/texts/TextMarkup.h"
#include "game/texts/TextTestSupport.h"
#include "render/fonts/TextTags.h"

using namespace texttest;

namespace {

// Runs markup through the parser and checks the text left without tags, the ranges the tags cover
// and where the lines start; value tags, which a separate call replaces by looking up named values
// in a game, are checked after that. Parse passes the markup in through the same string that
// receives the cleaned text, and the tags it collects belong to the returned TParsed. The markup
// prefix is a setting outside both, so the test that changes it has to put it back.
struct TParsed {
    std::wstring text;
    std::vector<int32_t> lineStarts;
    std::vector<std::unique_ptr<FXTag>> tags;
};

// The defaults parse without a font service and without a wrapping width; a test that wants soft
// breaks passes both.
TParsed Parse(const std::wstring& markup, TFontService* fonts = nullptr, int32_t width = -1) {
    TParsed parsed;
    parsed.text = markup;
    std::vector<FXTag*> tags;
    std::vector<std::wstring> lines;
    ParseMarkup(tags, parsed.lineStarts, parsed.text, lines, width, fonts);
    // The parser hands back raw pointers, which are wrapped at once so that the tags are freed
    // together with the result.
    for (FXTag* tag : tags) parsed.tags.emplace_back(tag);
    return parsed;
}

}  // namespace

TEST(TextMarkup, TagsCoverGlyphRanges) {
    TParsed bold = Parse(L"<b>Hi</b> you");
    EXPECT_EQ(bold.text, L"Hi you");
    ASSERT_EQ(bold.tags.size(), 1u);
    auto* sub = dynamic_cast<SubfontTag*>(bold.tags[0].get());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->subFont, 0);
    EXPECT_EQ(sub->startChar, 0);
    // End positions are exclusive: "Hi" takes characters 0 and 1, so the end is 2.
    EXPECT_EQ(sub->endChar, 2);
    EXPECT_EQ(sub->startGlyph, 0);
    EXPECT_EQ(sub->endGlyph, 2);
    EXPECT_EQ(sub->coveredText, L"Hi");
    EXPECT_EQ(sub->name, L"b");
    EXPECT_EQ(sub->content, L"b");
    EXPECT_EQ(bold.lineStarts, (std::vector<int32_t>{0}));

    // Blanks count as glyphs but not as visible ones.
    TParsed colour = Parse(L"a b <#ff8000>red word</#> end");
    EXPECT_EQ(colour.text, L"a b red word end");
    ASSERT_EQ(colour.tags.size(), 1u);
    auto* c = dynamic_cast<ColorTag*>(colour.tags[0].get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, L"#");
    // The colour is stored with red in the lowest byte, so the markup's ff8000 turns into
    // 0x0080FF.
    EXPECT_EQ(c->colour, 0x0080FFu);
    EXPECT_EQ(c->startChar, 4);
    EXPECT_EQ(c->endChar, 12);
    EXPECT_EQ(c->startGlyph, 2);
    // "a b " holds two visible glyphs, so the range starts at 2; "red word" adds seven more and
    // ends it at 9, while the character range with its blanks runs from 4 to 12.
    EXPECT_EQ(c->endGlyph, 9);

    // An open tag runs to the end; tags come sorted by their first glyph.
    TParsed nested = Parse(L"x<i>y<t Fade>z");
    ASSERT_EQ(nested.tags.size(), 2u);
    EXPECT_EQ(nested.tags[0]->name, L"i");
    EXPECT_EQ(nested.tags[0]->startChar, 1);
    // Neither tag is closed and the cleaned text is "xyz", so both end at 3: the first covers
    // "yz", the second only "z".
    EXPECT_EQ(nested.tags[0]->endChar, 3);
    EXPECT_EQ(nested.tags[1]->name, L"t");
    EXPECT_EQ(nested.tags[1]->coveredText, L"z");
    EXPECT_TRUE(nested.tags[1]->isTransition);

    // A closing tag without an open one is dropped and ignored.
    EXPECT_TRUE(Parse(L"plain</b> text").tags.empty());
    EXPECT_EQ(Parse(L"plain</b> text").text, L"plain text");
}

TEST(TextMarkup, LessThanSignsThatStartNoTagAreText) {
    for (const wchar_t* text : {L"a < b", L"1 <y> 2", L"open < end", L"a <b <b> c"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
        TParsed parsed = Parse(text);
        if (std::wstring(text) == L"a <b <b> c") {
            // The first '<' meets another '<' before its '>': text.
            EXPECT_EQ(parsed.text, L"a <b  c");
        } else {
            EXPECT_EQ(parsed.text, text);
            EXPECT_TRUE(parsed.tags.empty());
        }
    }
    LogCapture log;
    // Unlike <y> above, <take> is read as a tag: it and its closing tag vanish from the text, and
    // since its name is unknown it is logged and yields no tag object.
    TParsed unknown = Parse(L"<take>it</take>");
    EXPECT_EQ(unknown.text, L"it");
    EXPECT_TRUE(unknown.tags.empty());
    EXPECT_TRUE(log.Contains("tag take unknown")) << log.Text();
}

TEST(TextMarkup, LineStartsFollowBreaksAndWrappedLines) {
    TParsed lines = Parse(L"a<br/>b");
    EXPECT_EQ(lines.text, L"a\nb");
    // After a <br/> the new line starts at the newline character itself, here index 1, not at the
    // letter behind it.
    EXPECT_EQ(lines.lineStarts, (std::vector<int32_t>{0, 1}));

    // Wrapped at 60 pixels (six characters) the soft break starts a line too.
    TLineFonts fonts;
    TParsed wrapped = Parse(L"one two three<br/>x", &fonts, 60);
    EXPECT_EQ(wrapped.text, L"one two three\nx");
    // "one two" would need seven characters, so every word gets its own line: soft breaks start at
    // the first letter of the next word (4 and 8), the hard one at the newline (13).
    EXPECT_EQ(wrapped.lineStarts, (std::vector<int32_t>{0, 4, 8, 13}));

    // The scripts' prefix goes in front of every text.
    SetMarkupPrefixText(L"<b>");
    TParsed prefixed = Parse(L"bold");
    // The prefix is emptied before the ASSERT, because a failing ASSERT leaves the test at once
    // and would keep the prefix for later tests.
    SetMarkupPrefixText(L"");
    ASSERT_EQ(prefixed.tags.size(), 1u);
    EXPECT_EQ(prefixed.tags[0]->endChar, 4);
}

TEST(ValueTags, NamesAreReplacedByTheirValues) {
    TQuillmoranGame game;
    const TQulObjRef root = game.GetGameObject();
    TQulObjRef scene;
    game.CreateObject(scene, eScenes, root, NameId::GameSceneLinks, false);
    // A value gets both a number and a string, so that the result shows which of the two a tag has
    // used.
    auto value = [&](const char* name, int32_t number, const wchar_t* text) {
        TQulObjRef v;
        game.CreateObject(v, eValues, scene, NameId::SceneValues, false);
        v.SetName(TCountedString(name));
        v.SetInt(NameId::ValueInt, number);
        v.SetString(NameId::ValueString, text);
    };
    value("Coins", 12, L"twelve");
    // A value's string may hold tags of its own, which are replaced in turn: <vs=Nested> becomes
    // "<vi=Coins> coins" and then "12 coins".
    value("Nested", 0, L"<vi=Coins> coins");
    value("Loop", 0, L"again <vs=Loop>");
    struct Case {
        const wchar_t* text;
        bool ok;
        const wchar_t* result;
    } cases[] = {
        {L"<v=Coins>", true, L"12"},       {L"has <vi=Coins>!", true, L"has 12!"},
        {L"<vs=Coins>", true, L"twelve"},  {L"<vs=Nested>", true, L"12 coins"},
        {L"<v=Nobody>", true, L"'?'"},     {L"<vx=Coins>", false, L"<vx=Coins>"},
        {L"<v=Coins", false, L"<v=Coins"},
    };
    // An unknown name still counts as success and gives '?' in quotes, while an unknown kind of
    // tag or a missing '>' returns false and leaves the text as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        std::wstring text = c.text;
        EXPECT_EQ(SubstituteValueTags(text, &game), c.ok);
        EXPECT_EQ(text, c.result);
    }
    // A value holding its own tag ends the substitution.
    std::wstring looping = L"<vs=Loop>";
    // Each round would add one more "again " and bring the tag back, so the call gives up with
    // false. The rounds done so far stay in the text, at least two of them.
    EXPECT_FALSE(SubstituteValueTags(looping, &game));
    EXPECT_EQ(looping.find(L"again again"), 0u);
}

TEST_F(TextFixture, AnInvalidValueTagIsLoggedWithItsText) {
    LogCapture log;
    auto text = Show(MakeText(L"Bad <vq=x> tag"));
    EXPECT_TRUE(log.Contains("Invalid tag in text: 'Bad <vq=x> tag'")) << log.Text();
    EXPECT_EQ(Part(*text), L"Bad <vq=x> tag");
}
