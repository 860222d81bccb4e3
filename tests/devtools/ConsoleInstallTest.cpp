// The player's console wiring: the game control hands its key events to the
// console first.
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "devtools/Console.h"
#include "game/control/GameControl.h"
#include "game/control/Player.h"

namespace {

TEST(ConsoleInstall, TheGameControlOffersKeysToTheConsoleFirst) {
    TPlayerHooks saved = PlayerHooks();
    InstallDeveloperConsole();
    {
        TGameControl control;
        PlayerHooks().startServices(control, TPlayerSettings());
        TConsole* console = control.GetConsole();
        ASSERT_NE(console, nullptr);
        EXPECT_TRUE(control.Hooks().drawDeveloperTools);  // drawn over every frame
        EXPECT_TRUE(control.Hooks().drawDebugOverlays);   // and the overlays under it
        // Hidden, the console lets typing through to the game.
        EXPECT_FALSE(control.KeyEventHandler(TConsole::kTextInput, L"h", 0, 0));
        console->SetVisible(true);
        for (wchar_t c : std::wstring(L"help"))
            EXPECT_TRUE(control.KeyEventHandler(TConsole::kTextInput, std::wstring(1, c), 0, 0));
        EXPECT_TRUE(control.KeyEventHandler(TConsole::kKeyDown, L"", SDLK_RETURN, 0));
        ASSERT_FALSE(console->GetOutput().empty());
        EXPECT_EQ(console->GetOutput().front(), L"ADD ITEM item");
        PlayerHooks().stopServices();
    }
    PlayerHooks() = saved;
}

}  // namespace
