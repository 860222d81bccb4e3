#pragma once
// The language of the game's texts chosen at start ("-l" on the command
// line, "Language" in config.ini): one of the game's own languages, named as
// the project names it.
#include <string>

class TQuillmoranGame;

// Makes the game's language of that name (compared without regard to
// case) its standard language, which the texts are shown in. An empty name
// keeps the game's own choice; a name the game does not have is logged and
// changes nothing. True when the language was selected.
bool SelectTextLanguage(TQuillmoranGame& game, const std::wstring& name);
