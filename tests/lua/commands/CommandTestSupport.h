#pragma once
// A Lua host over the small game of the object tests, with the command layer
// attached, every command registered and a game control whose tweens run
// through the Lua bridge.
#include <memory>

#include "../LuaGameTestSupport.h"
#include "game/control/GameControl.h"
#include "lua/LuaGameHost.h"
#include "lua/commands/CommandRegistry.h"
#include "lua/commands/ScriptCommands.h"

namespace testlua {

class TCommandsTest : public TGameObjectsTest {
protected:
    void SetUp() override {
        TGameObjectsTest::SetUp();
        control = std::make_unique<TGameControl>();
        control->Tweens().SetHosts(&LuaGameScriptHost(), nullptr);
        AttachScripting(fGame.get());
        RegisterObjectCommands(L);
        RegisterPlayerCommands(L);
    }
    void TearDown() override {
        DetachScripting();
        ClearScriptHookNames();
        SetObjectTweenMethod(nullptr);
        control.reset();
        TGameObjectsTest::TearDown();
    }
    void Tick(int32_t ms) { control->Tweens().Step(ms); }

    std::unique_ptr<TGameControl> control;
};

}  // namespace testlua
