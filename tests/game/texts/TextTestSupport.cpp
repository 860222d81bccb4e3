/*
 * Builds the game data the text tests work on and breaks lines by a fixed character count. SetUp
 * creates the objects and attaches the game; after that MakeText hangs a text with one English
 * item under a new action part, and Show turns such a text into a running one. TearDown clears the
 * text state again.
 */
#include "game/texts/TextTestSupport.h"

namespace texttest {

void TLineFonts::WrapTextAt(const std::wstring& text, std::vector<std::wstring>& lines, int32_t width, int32_t mode) {
    // At least one character fits, so a width below one advance cannot give a limit of 0. With an
    // advance of 10, a width of 95 gives 9.
    const size_t perLine = size_t(std::max(width / advance, 1));
    std::wstring line;
    for (wchar_t c : text) {
        if (c == L'\n') {
            lines.push_back(line);
            line.clear();
            continue;
        }
        line += c;
        if (line.size() >= perLine) {
            const size_t blank = line.rfind(L' ');
            // A word longer than the limit keeps growing until its next blank. With a limit of 5,
            // "ab cdef" splits on reaching "ab cd": "ab" is stored ("ab " in mode 1) and "cd"
            // carries on.
            if (blank == std::wstring::npos) continue;
            lines.push_back(line.substr(0, mode == 1 ? blank + 1 : blank));
            line = line.substr(blank + 1);
        }
    }
    // Pushed even when empty, so empty text still gives one line.
    lines.push_back(line);
}

void TextFixture::SetUp() {
    h.game.SetGameResolution(640, 360);
    h.game.SetLuaHost(&lua);
    game = Game().GetGameObject();
    english = game.GetLink(NameId::GameStandardLanguage);
    Game().CreateObject(german, eLanguages, game, NameId::GameLanguages, false);
    Game().CreateObject(holder, eScenes, game, NameId::GameSceneLinks, false);
    game.SetInt(NameId::GameTextSpeed, 100);
    h.game.Texts().AttachGame(&Game());
}

void TextFixture::TearDown() {
    h.game.Texts().Clear();
    ClearTextHooks();
    ResetTextLanguages();
    // The member lua is destroyed before h, so the game must drop its pointer here.
    h.game.SetLuaHost(nullptr);
}

TQulObjRef TextFixture::MakeText(const std::wstring& inEnglish, const std::wstring& speech) {
    // Each text has a part of its own: a part links one text.
    if (textActions.IsEmpty()) Game().CreateObject(textActions, eActions, game, NameId::GameActions, false);
    TQulObjRef part, text;
    Game().CreateObject(part, eActionParts, textActions, NameId::ActionActionParts, false);
    Game().CreateObject(text, eTexts, part, NameId::ActionPartLink, false);
    TTextList items(1);
    items[0].text = TCountedString::FromWide(inEnglish);
    items[0].path = TCountedString::FromWide(speech);
    items[0].languageId = english.GetObjectKey().id;
    text.SetTextList(NameId::TextTextLanguages, items);
    return text;
}

std::unique_ptr<THText> TextFixture::Show(const TQulObjRef& text, TGCharacter* character, const TQulObjRef& owner,
                                          bool autoTime) {
    TQulObjRef active;
    Game().CreateActiveObject(active, eActiveTexts, text.GetObjectKey());
    return std::make_unique<THText>(active, text, character, owner, 0, TQulObjRef(), TPoint{0, 0}, character != nullptr,
                                    autoTime, false);
}

}  // namespace texttest
