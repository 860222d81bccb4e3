#pragma once
// What the action commands ask of runtimes that live elsewhere (the texts,
// the current object under the cursor, the menu scene's savegame slots).
// Until those runtimes register their own answers, the defaults read the game
// data: the current character and scene are the game object's links, the
// current language is the game's standard language, no object is under the
// cursor; whether an ownerless speech text runs is the texts' answer.
#include <cstdint>

#include "data/model/QulObjRef.h"

class TActionServices {
public:
    virtual ~TActionServices() = default;

    // The id of the current text language.
    virtual int32_t GetCurrentLanguageId(const TQulObjRef& game);
    // The object under the cursor; empty when none.
    virtual TQulObjRef GetCurrentObject() { return TQulObjRef(); }
    // The data object of the runtime character that a data object names: the
    // object itself when it is a character, else the current character.
    virtual TQulObjRef FindCharacterOrActive(const TQulObjRef& object, const TQulObjRef& game);
    // Slot >= 0: that savegame slot; -1 the selected slot of the menu scene,
    // -2 the slot under the mouse (both false without a menu scene), -3 any
    // savegame.
    virtual bool SavegameExists(int32_t slot);
    // A speech text without an owning character runs.
    virtual bool HasOwnerlessText();
};
