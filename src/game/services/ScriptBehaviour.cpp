/*
 * Shields the engine from script errors and takes behaviours out of their lists.
 */
#include "game/services/ScriptBehaviour.h"

#include "base/Log.h"

// Catches TScriptTrapError only; other exceptions pass through to the caller.
bool CallUnderScriptTrap(const std::function<void()>& call) {
    try {
        call();
        return true;
    } catch (const TScriptTrapError& error) {
        if (LogLevel >= 0) LogMessage(0, L"Script error: %s", error.message.c_str());
        return false;
    }
}

void RemoveScriptBehaviours(TScriptBehaviourList& list, const std::function<bool(const TScriptBehaviour&)>& picked,
                            bool runOnDestroy) {
    // Owns the removed behaviours until the function returns, so an OnDestroy that changes the
    // list cannot disturb this loop or the one below.
    TScriptBehaviourList gone;
    for (auto it = list.begin(); it != list.end();) {
        // Null entries are never picked and stay in the list.
        if (*it && picked(**it)) {
            gone.push_back(std::move(*it));
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    if (!runOnDestroy) return;
    for (auto& behaviour : gone) {
        TScriptBehaviour* b = behaviour.get();
        CallUnderScriptTrap([b] { b->OnDestroy(); });
    }
}
