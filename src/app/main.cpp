#include <cstddef>
#include <cstdint>

#include "game/control/CrashReport.h"
#include "game/control/EmbeddedGame.h"
#include "game/control/GameLoader.h"
#include "game/control/Player.h"
#include "game/control/ProjectGameLoader.h"
#include "lua/LuaGameHost.h"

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
    InstallLuaScripting();
    return PlayerMain(argc, argv);
}
