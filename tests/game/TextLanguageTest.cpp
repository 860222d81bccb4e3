// The language option picks one of the game's own languages for its texts.
#include <gtest/gtest.h>

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/control/TextLanguage.h"

namespace {

TQulObjRef AddLanguage(TQuillmoranGame& game, const char* name) {
    TQulObjRef language;
    game.CreateObject(language, eLanguages, game.GetGameObject(), NameId::GameLanguages, false);
    language.SetName(TCountedString(name));
    return language;
}

}  // namespace

TEST(TextLanguage, TheOptionSelectsTheGamesLanguageOfThatName) {
    TQuillmoranGame game;
    const TQulObjRef standard = game.GetGameObject().GetLink(NameId::GameStandardLanguage);
    ASSERT_FALSE(standard.IsEmpty());
    const TQulObjRef english = AddLanguage(game, "English");
    const TQulObjRef german = AddLanguage(game, "Deutsch");

    // Empty: the game's own choice stays.
    EXPECT_FALSE(SelectTextLanguage(game, L""));
    EXPECT_TRUE(game.GetGameObject().GetLink(NameId::GameStandardLanguage).Equals(standard));

    EXPECT_TRUE(SelectTextLanguage(game, L"deutsch"));
    EXPECT_TRUE(game.GetGameObject().GetLink(NameId::GameStandardLanguage).Equals(german));
    EXPECT_TRUE(SelectTextLanguage(game, L"English"));
    EXPECT_TRUE(game.GetGameObject().GetLink(NameId::GameStandardLanguage).Equals(english));

    // A language the game does not have changes nothing.
    EXPECT_FALSE(SelectTextLanguage(game, L"Klingon"));
    EXPECT_TRUE(game.GetGameObject().GetLink(NameId::GameStandardLanguage).Equals(english));
}
