#pragma once
// The game control's interfaces: one runtime interface per interface of the
// game, the active character's list of them, their placement on the screen,
// drawing after the scene and the hit test before it.
#include "data/model/QulObjRef.h"
#include "game/scene/Interface.h"

class TGameControl;

// Watches the game object: a change of the standard language shows every
// interface's action-area texts again in the new language.
class TInterfaceLanguageWatch : public TEventHandlerInterface {
public:
    TInterfaceLanguageWatch(TGameControl& control, const TQulObjRef& game);
    ~TInterfaceLanguageWatch();
    TInterfaceLanguageWatch(const TInterfaceLanguageWatch&) = delete;
    TInterfaceLanguageWatch& operator=(const TInterfaceLanguageWatch&) = delete;
    void OnDataChanged(int32_t fieldId, TQuillmoranObject* previous) override;

private:
    TGameControl& fControl;
    TQulObjRef fGame;
};

// Lets the game start create the interfaces after the characters, and a
// loaded savegame rebuild them.
void InstallInterfaceRuntime();
