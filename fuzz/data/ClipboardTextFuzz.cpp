// Fuzz target for clipboard text: what another program left on the clipboard
// is read as project text and pasted into a game, as the editor's paste does.
// Anything must be refused or pasted without a crash.

#include <cstdint>
#include <string>

#include "base/Log.h"
#include "base/Utf8.h"
#include "data/edit/QuillmoranClipboard.h"
#include "data/game/GameNames.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogLevel(-1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string utf8(reinterpret_cast<const char*>(data), size);
    TQuillmoranClipboard clipboard;
    if (!clipboard.ReadText(WStringFromUTF8(utf8.c_str()))) return 0;
    TQuillmoranGame game;
    TObjectList pasted;
    (void)clipboard.PasteObjects(game, game.GetGameObject(), NameId::GameSceneLinks, &pasted);
    (void)clipboard.PasteObjects(game, game.GetGameObject(), NameId::GameItems, &pasted);
    (void)game.SaveToString();
    return 0;
}
