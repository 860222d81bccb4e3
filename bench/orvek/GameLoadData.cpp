// The benchmark's game data set, kept apart from the script headers: the
// data model's names clash with theirs.
#include <memory>
#include <string>

#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"

std::unique_ptr<TQuillmoran> NewBenchGame(const std::string& orvekSource) {
    auto game = std::make_unique<TQuillmoranGame>();
    TQulObjRef script;
    game->CreateObject(script, eScripts, game->GetGameObject(), NameId::GameScriptLinks, true);
    script.SetInt(NameId::ScriptType, 2);
    script.SetString(NameId::ScriptScript, UTF8StringToWide(orvekSource));
    return game;
}
