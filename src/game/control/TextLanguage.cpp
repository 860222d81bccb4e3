/*
 * Scans the game's language table for a name and links the first match as the game object's
 * standard language, logging the outcome.
 */
#include "game/control/TextLanguage.h"

#include "base/Log.h"
#include "base/WString.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"

bool SelectTextLanguage(TQuillmoranGame& game, const std::wstring& name) {
    // An empty name leaves before the search, so the miss below is not logged for it.
    if (name.empty()) return false;
    TObjectList languages;
    game.GetTableObjects(eLanguages, languages, false);
    for (TQulObjRef& language : languages) {
        if (CompareNoCase(language->GetNameField().ToWide(), name) != 0) continue;
        game.GetGameObject().SetLink(NameId::GameStandardLanguage, language, true);
        if (LogLevel > 1) LogMessage(2, L"Text language: %s", name.c_str());
        return true;
    }
    if (LogLevel > 0)
        LogMessage(1, L"The language '%s' is none of the game's languages; its standard language stays", name.c_str());
    return false;
}
