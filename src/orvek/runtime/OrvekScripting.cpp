// The player's hooks for the Orvek runtime (kept apart from the script
// headers: the game loader's headers bring the data model's names).
#include "base/Log.h"
#include "data/game/QuillmoranGame.h"
#include "game/control/GameControl.h"
#include "game/control/Player.h"
#include "game/control/ProjectGameLoader.h"
#include "orvek/codegen/CodeGen.h"
#include "orvek/runtime/EngineObjects.h"
#include "orvek/runtime/GameScripts.h"
#include "orvek/runtime/OrvekGameHost.h"
#include "orvek/runtime/ScriptErrors.h"

namespace orvekrt {

void InstallOrvekScripting() {
    TPlayerHooks& player = PlayerHooks();
    auto startBefore = player.startScripting;
    player.startScripting = [startBefore](const TPlayerSettings& settings) {
        if (startBefore && !startBefore(settings)) return false;
        TGameControl* control = GetGameControl();
        if (!control || !control->GetGame()) return false;
        // No single array, object or text of a script may take more than the
        // scripts' memory: past it the script stops with "out of memory",
        // where the system would hand out the memory until it ran out and
        // ended the player without a word.
        orvekgen::SetScriptAllocationLimit(int64_t(settings.scriptMemoryMB) << 20);
        StartOrvekRuntime(*control->GetGame());
        return true;
    };
    // The game's data set goes before the scripting stops: its objects let go
    // of their cached wrappers first, which hold them in turn.
    auto servicesBefore = player.stopServices;
    player.stopServices = [servicesBefore] {
        // The repeats of the game's errors are counted while its log is open.
        FlushRepeatedRuntimeErrors();
        if (TQuillmoran* dataSet = EngineDataSet()) ReleaseCachedWrappers(*dataSet);
        if (servicesBefore) servicesBefore();
    };
    auto stopBefore = player.stopScripting;
    player.stopScripting = [stopBefore] {
        TGameControl* control = GetGameControl();
        StopOrvekRuntime(control ? control->GetGame() : nullptr);
        orvekgen::SetScriptAllocationLimit(0);
        if (stopBefore) stopBefore();
    };
    TGameStartHooks& start = GameStartHooks();
    auto setUpBefore = start.setUpGame;
    start.setUpGame = [setUpBefore](TQuillmoranGame& game) {
        if (setUpBefore && !setUpBefore(game)) return false;
        const TQulObjRef root = game.GetGameObject();
        std::vector<TSourceScript> scripts;
        const std::string source = GameOrvekSource(root, &scripts);
        CompileGameScripts(GameCodeObjects(root), source, scripts);
        return true;
    };
}

}  // namespace orvekrt
