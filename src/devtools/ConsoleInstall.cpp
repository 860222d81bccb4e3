#include <memory>

#include "base/StandardPaths.h"
#include "devtools/Console.h"
#include "game/actions/SavegameFiles.h"
#include "game/control/GameControl.h"
#include "game/control/Player.h"
#include "game/scene/Character.h"
#include "lua/LuaHost.h"
#include "graphicslib/Matrix.h"
#include "render/Renderer.h"
#include "render/fonts/GameFont.h"

namespace {
std::unique_ptr<TConsole> gConsole;

// The console over the finished frame, in window pixels, with the game's
// fonts.
class TRendererPainter : public IConsolePainter {
public:
    TRendererPainter(TRenderer& renderer, TFontManager* fonts) : fRenderer(renderer), fFonts(fonts) {
        fIdentity.SetIdentity();
    }
    int32_t WindowWidth() override { return fRenderer.GetWindowSize().x; }
    int32_t WindowHeight() override { return fRenderer.GetWindowSize().y; }
    int32_t SelectFont(int32_t index) override {
        if (!fFonts || index < 0 || index >= fFonts->GetFontCount()) return 0;
        fFonts->SelectFontByIndex(index);
        return fFonts->GetLineHeight();
    }
    int32_t TextWidth(const std::wstring& text) override {
        int32_t width = 0, height = 0;
        if (fFonts && !text.empty()) fFonts->MeasureText(text, width, height);
        return width;
    }
    void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour, float alpha) override {
        fRenderer.FillRect(TRect(x, y, width, height), colour, alpha);
    }
    void DrawText(const std::wstring& text, int32_t x, int32_t y, float alpha) override {
        if (fFonts && !text.empty()) fFonts->DrawText(fIdentity, text, 0, TPoint(x, y), alpha, true);
    }

private:
    TRenderer& fRenderer;
    TFontManager* fFonts;
    TMatrix3 fIdentity;
};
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
        control.Hooks().drawDeveloperTools = [owner] {
            TRenderer* renderer = GetRenderer();
            if (!gConsole || !renderer) return;
            TRendererPainter painter(*renderer, owner->Services().fontManager);
            gConsole->Draw(painter);
        };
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
