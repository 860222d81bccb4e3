#include "game/services/ScriptBehaviour.h"

#include "base/Log.h"

bool CallUnderScriptTrap(const std::function<void()>& call) {
    try {
        call();
        return true;
    } catch (const TScriptTrapError& error) {
        if (LogLevel >= 0) LogMessage(0, L"Script error: %s", error.message.c_str());
        return false;
    }
}
