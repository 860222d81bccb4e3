/*
 * Answers questions of the action commands from the game object's links, the savegame files and
 * the running texts, keeping no state of its own.
 */
#include "game/actions/ActionServices.h"

#include "data/game/GameNames.h"
#include "game/actions/SavegameFiles.h"
#include "game/control/GameControl.h"
#include "game/texts/TextRuntime.h"

int32_t TActionServices::GetCurrentLanguageId(const TQulObjRef& game) {
    return game.GetLink(NameId::GameStandardLanguage).GetObjectKey().id;
}

TQulObjRef TActionServices::FindCharacterOrActive(const TQulObjRef& object, const TQulObjRef& game) {
    // An object of another table, such as an item, falls through to the current character.
    if (!object.IsEmpty() && object.GetObjectKey().tableId == eCharacters) return object;
    return game.GetLink(NameId::GameCurrentCharacter);
}

bool TActionServices::SavegameExists(int32_t slot) {
    if (slot >= 0) return SavegameSlotExists(false, slot);
    if (slot == -3) return AnySavegameExists();
    return false;
}

bool TActionServices::HasOwnerlessText() {
    TGameControl* control = GetGameControl();
    // Without a game control the answer is false.
    return control && control->Texts().HasOwnerlessText();
}
