#include <cstddef>
#include <cstdint>

#include "devtools/Console.h"
#include "devtools/debuglink/DebugLinkSession.h"
#include "devtools/toolswindow/DevTools.h"
#include "game/control/CrashReport.h"
#include "game/control/EmbeddedGame.h"
#include "game/control/GameControl.h"
#include "game/control/GameInterfaces.h"
#include "game/control/GameLoader.h"
#include "game/control/Player.h"
#include "game/control/ProjectGameLoader.h"
#include "game/scene/CharacterSetup.h"
#include "game/scene/SkeletalPlayback.h"
#include "game/scene/ModelPlayback.h"
#include "game/texts/TextRuntime.h"
#include "lua/LuaGameHost.h"
#include "lua/commands/ScriptCommands.h"
#include "orvek/runtime/OrvekGameHost.h"
#include "orvek/runtime/PreludeUnits.h"
#include "store/GameClientSDK.h"

// The demo game, packed at build time (EmbeddedDemo.cpp).
extern const uint8_t kEmbeddedDemoData[];
extern const size_t kEmbeddedDemoSize;

namespace {
// Crashes before main (in static constructors) are reported too.
const bool gCrashHandlerInstalled = InstallCrashHandler();
}  // namespace

int main(int argc, char** argv) {
    (void)gCrashHandlerInstalled;
    TProjectGameLoader loader;
    SetGameLoader(&loader);
    SetEmbeddedGame(TEmbeddedGame{kEmbeddedDemoData, kEmbeddedDemoSize, L"demo"});
    // The commands first: their start-up hook then runs inside the Lua
    // bridge's, once the state exists and before the game's scripts run.
    InstallScriptCommands();
    InstallLuaScripting();
    // After the Lua bridge: the compiled code of the game joins once the
    // game's Lua scripts have set it up.
    orvekrt::InstallPreludeUnits();
    orvekrt::InstallOrvekScripting();
    // Texts before characters: a savegame's texts are rebuilt first.
    InstallTextRuntime();
    InstallCharacterRuntime();
    InstallSkeletalAnimations();
    InstallModelAnimations();
    InstallInterfaceRuntime();
    InstallIntroMovie();
    InstallStoreClients();
    InstallDeveloperConsole();
    InstallDeveloperTools();
    InstallDebugLink();
    return PlayerMain(argc, argv);
}
