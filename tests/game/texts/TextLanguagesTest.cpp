// The string and speech file a text shows in the current text and speech
// languages.
#include <gtest/gtest.h>

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/texts/TextLanguages.h"

namespace {

// Builds a small game with two languages and one text of three items, then checks which item's
// string and which item's speech path come back as the languages change. The chosen languages are
// kept outside the game object, so SetUp resets them and TearDown does so again to keep them from
// leaking into the next test. The steps of the test build on each other: a language set early
// still holds in the later checks.
class TextLanguages : public ::testing::Test {
protected:
    TQuillmoranGame game;
    TQulObjRef root = game.GetGameObject(), text, three, five;

    void SetUp() override {
        ResetTextLanguages();
        game.CreateObject(three, eLanguages, root, NameId::GameLanguages, false);
        game.CreateObject(five, eLanguages, root, NameId::GameLanguages, false);
        TQulObjRef scene;
        game.CreateObject(scene, eScenes, root, NameId::GameSceneLinks, false);
        game.CreateObject(text, eTexts, scene, NameId::SceneName, false);
        TTextList items(3);
        const struct {
            int32_t language;
            const wchar_t* text;
            const wchar_t* speech;
        } entries[] = {
            {-1, L"unset", L""}, {Id(three), L"three", L"speech\\three.ogg"}, {Id(five), L"five", L"speech\\five.ogg"}};
        // The entries hold the ids of the two language objects, so both languages must exist
        // before the list is built.
        for (size_t i = 0; i < 3; ++i) {
            items[i].languageId = entries[i].language;
            items[i].text = TCountedString::FromWide(entries[i].text);
            items[i].path = TCountedString::FromWide(entries[i].speech);
        }
        text.SetTextList(NameId::TextTextLanguages, items);
    }
    void TearDown() override { ResetTextLanguages(); }
    static int32_t Id(const TQulObjRef& o) { return o.GetObjectKey().id; }
    std::pair<std::wstring, std::wstring> Shown(const TQulObjRef& t) {
        std::wstring s, speech;
        // Both strings start out empty, so a lookup that fills in nothing gives a pair of empty
        // strings.
        GetTextAndSpeech(t, s, speech);
        return {s, speech};
    }
};

}  // namespace

TEST_F(TextLanguages, TextAndSpeechFollowTheirLanguages) {
    // Before a language is set only the items of language -1 match.
    EXPECT_EQ(Shown(text), (std::pair<std::wstring, std::wstring>{L"unset", L""}));
    // No speech language is set yet, so the path follows the text language and comes from item
    // three as well.
    SetCurrentLanguage(three);
    EXPECT_EQ(GetCurrentLanguageId(), Id(three));
    EXPECT_EQ(Shown(text).first, L"three");
    EXPECT_EQ(Shown(text).second, L"speech\\three.ogg");
    // From here on the two languages differ: the string comes from item three, the path from item
    // five.
    SetSpeechLanguage(five);
    EXPECT_EQ(Shown(text), (std::pair<std::wstring, std::wstring>{L"three", L"speech\\five.ogg"}));
    std::wstring name;
    GetTextString(text, name);
    EXPECT_EQ(name, L"three");
    // A text without an item of the speech language has no speech.
    TTextList only(1);
    // The speech language is still five, so this item matches by its text language alone.
    only[0].languageId = Id(three);
    only[0].text = TCountedString::FromWide(L"alone");
    only[0].path = TCountedString::FromWide(L"speech\\alone.ogg");
    text.SetTextList(NameId::TextTextLanguages, only);
    EXPECT_EQ(Shown(text), (std::pair<std::wstring, std::wstring>{L"alone", L""}));
    // References that name no language change nothing.
    SetCurrentLanguage(text);
    // The call above passes a real object of another class, this one an empty reference; both
    // leave three and five in place.
    SetSpeechLanguage(TQulObjRef());
    EXPECT_EQ(GetCurrentLanguageId(), Id(three));
    EXPECT_EQ(GetSpeechLanguageId(), Id(five));
    EXPECT_EQ(Shown(TQulObjRef()), (std::pair<std::wstring, std::wstring>{L"", L""}));
}
