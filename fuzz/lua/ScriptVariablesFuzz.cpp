// Fuzz target for the script variables a savegame brings back into the Lua
// globals. One saved entry per input line: a byte naming its parent (0: a
// global, else an earlier entry), a byte each for the key's and the value's
// saved type, the key, a tab and the value text. However the entries refer
// to one another (cycles, missing tables, deep nesting, wrong types), the
// restore must end and leave a working state.

#include <cstdint>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "lua/LuaHost.h"
#include "lua/ObjectPath.h"
#include "lua/ScriptVariables.h"

namespace {

TQuillmoranGame* gGame = nullptr;
TQulObjRef gRoom;

// What the running game's scripts define before a savegame is loaded.
const char kScripts[] = "function onOpen() return 'opened' end "
                        "Doors = { close = function() return 'closed' end } "
                        "callbacks = { _savefunctions_ = true, kept = 'from the scripts' } "
                        "nested = { a = { b = 1 } }";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogLevel(-1);
    gGame = new TQuillmoranGame;
    gGame->CreateObject(gRoom, eScenes, gGame->GetGameObject(), NameId::GameSceneLinks, false);
    gRoom.SetName(TCountedString("Room"));
    SetPathDataSet(gGame);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 14) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (!TLuaHost::Create(gGame, L"", L"")) return 0;
    TLuaHost::RunString(kScripts, "=scripts");

    std::vector<TQulObjRef> entries;
    size_t start = 0;
    while (start < input.size() && entries.size() < 256) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        if (end - start >= 3) {
            const uint8_t parentByte = uint8_t(input[start]);
            TQulObjRef parent;
            if (parentByte != 0 && !entries.empty()) parent = entries[(parentByte - 1) % entries.size()];
            TQulObjRef entry;
            gGame->CreateObject(entry, eScriptVariables, parent, parent.IsEmpty() ? -1 : NameId::ScriptVariableItems,
                                false);
            entry.SetInt(NameId::ScriptVariableKeyType, uint8_t(input[start + 1]) % 9, kSetSilentIfChanged);
            entry.SetInt(NameId::ScriptVariableValueType, uint8_t(input[start + 2]) % 9, kSetSilentIfChanged);
            entry.SetBool(NameId::ScriptVariableIsGlobalVar, parent.IsEmpty(), kSetSilentIfChanged);
            const std::string rest = input.substr(start + 3, end - start - 3);
            const size_t tab = rest.find('\t');
            entry.SetName(TCountedString(rest.substr(0, tab).c_str()));
            if (tab != std::string::npos)
                entry.SetString(NameId::ScriptVariableValue, UTF8ToWide(rest.substr(tab + 1).c_str()),
                                kSetSilentIfChanged);
            entries.push_back(entry);
        }
        start = end + 1;
    }
    RestoreScriptVariables();
    // The state still runs the game's scripts, and saves what it now holds.
    TLuaHost::RunString("return onOpen and onOpen()", "=check");
    SaveScriptVariables();
    gGame->ResetTable(eScriptVariables);
    TLuaHost::Destroy();
    return 0;
}
