#include <memory>

#include "base/StandardPaths.h"
#include "devtools/Console.h"
#include "game/actions/SavegameFiles.h"
#include "game/control/GameControl.h"
#include "game/control/Player.h"
#include "game/scene/Character.h"
#include "lua/LuaHost.h"
#include "render/fonts/GameFont.h"

namespace {
std::unique_ptr<TConsole> gConsole;
}  // namespace

void InstallDeveloperConsole() {
    TPlayerHooks& player = PlayerHooks();
    auto startBefore = player.startServices;
    player.startServices = [startBefore](TGameControl& control, const TPlayerSettings& settings) {
        if (startBefore) startBefore(control, settings);
        TGameControl* owner = &control;
        TConsoleContext context;
        context.game = [owner] { return owner->GetGame(); };
        context.lua = [] { return TLuaHost::GetState(); };
        context.activeCharacter = [owner] {
            TGCharacter* active = owner->GetActiveCharacter();
            return active ? TQulObjRef(active->GetDataObject()) : TQulObjRef();
        };
        context.loadBookmark = [owner](int32_t slot) { owner->LoadSavegameSlot(slot); };
        context.saveBookmark = [owner](int32_t slot) { owner->SaveSavegameSlot(slot); };
        context.loadSavegame = [owner](int32_t slot) { owner->RequestLoadSavegame(SavegameFilePath(false, slot)); };
        context.fontCount = [owner] {
            TFontManager* fonts = owner->Services().fontManager;
            return fonts ? fonts->GetFontCount() : 0;
        };
        context.containersEnabled = [] { return AreContainersEnabled(); };
        gConsole = std::make_unique<TConsole>(std::move(context));
        control.Services().console = gConsole.get();
        control.Hooks().console = [](int32_t kind, const std::wstring& text, int32_t key, int32_t modifiers) {
            return gConsole && gConsole->HandleKeyEvent(kind, text, key, modifiers);
        };
    };
    auto stopBefore = player.stopServices;
    player.stopServices = [stopBefore] {
        if (stopBefore) stopBefore();
        gConsole.reset();
    };
}
