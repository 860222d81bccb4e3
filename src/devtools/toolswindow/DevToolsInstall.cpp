#include <memory>

#include "devtools/toolswindow/DevTools.h"
#include "game/control/GameControl.h"
#include "game/control/Player.h"

namespace {
std::unique_ptr<TDevTools> gTools;
}  // namespace

TDevTools* GetDevTools() { return gTools.get(); }

void InstallDeveloperTools() {
    TPlayerHooks& player = PlayerHooks();
    auto startBefore = player.startServices;
    player.startServices = [startBefore](TGameControl& control, const TPlayerSettings& settings) {
        if (startBefore) startBefore(control, settings);
        gTools = std::make_unique<TDevTools>(&control);
        // A full-screen movie presents its own pictures and the window is not
        // drawn over them: while one plays, keys and clicks are the movie's,
        // not an unseen editor's.
        control.Hooks().devToolsEvent = [game = &control](SDL_Event& event) {
            return gTools && !game->IsMovieFullScreen() && gTools->Update(event);
        };
        auto drawBefore = control.Hooks().drawDeveloperTools;
        control.Hooks().drawDeveloperTools = [drawBefore] {
            if (drawBefore) drawBefore();
            if (gTools) gTools->Draw();
        };
    };
    auto stopBefore = player.stopServices;
    player.stopServices = [stopBefore] {
        gTools.reset();
        if (stopBefore) stopBefore();
    };
}
