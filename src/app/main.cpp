#include "game/CrashReport.h"
#include "game/Player.h"

namespace {
// Crashes before main (in static constructors) are reported too.
const bool gCrashHandlerInstalled = InstallCrashHandler();
}  // namespace

int main(int argc, char** argv) {
    (void)gCrashHandlerInstalled;
    return PlayerMain(argc, argv);
}
