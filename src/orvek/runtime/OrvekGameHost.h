#pragma once
// The Orvek runtime in the player: the game control's script-object host
// over the compiled code (delayed calls, tween callbacks, action-part hooks,
// the compiled functions of action parts and their coroutines, the text
// hooks, the compiled draw lists), the script behaviours that component
// records ask for, and the start and end of the runtime with a game.
//
// InstallOrvekScripting (called once by the program before the player
// starts, after it installed the library units with InstallPreludeUnits)
// adds to the player's hooks, after those installed before:
// startScripting registers the built-in types over the game's data set and
// installs the host; setUpGame compiles the game's Orvek code (the stored
// code of its block containers and its Orvek source scripts); stopScripting
// takes everything down again.
#include <cstdint>
#include <memory>

#include "game/control/ScriptHost.h"

class TScriptBehaviour;
class TQuillmoran;

namespace orvekrt {

class TOrvekScriptObjectHost : public TScriptObjectHost {
public:
    void CallDelayed(TScriptObject* object) override;
    void CallWithValue(TScriptObject* object, double value) override;
    bool CallActionPartHook(TScriptObject* hook, const TQulObjRef& part, bool& result) override;
    bool CallActionPlugin(TScriptObject* plugin, const TQulObjRef& activeObject, const TQulObjRef& part,
                          bool& result) override;
    bool EvaluateActionPartFunction(int32_t partId, bool& result) override;
    TScriptObject* StartActionPartFunction(int32_t partId) override;
    bool ResumeCoroutine(TScriptObject* coroutine) override;
    void CallTextTextHook(TScriptObject* hook, const TQulObjRef& activeText) override;
    bool CallTextRenderHook(TScriptObject* hook, const TQulObjRef& activeText, const std::vector<std::wstring>& lines,
                            const std::vector<int32_t>& widths, TPoint& position, int32_t alignment, float alpha,
                            bool& result) override;
    void RunDrawFunctions(int32_t position) override;
};

TOrvekScriptObjectHost& OrvekScriptObjectHost();

// The behaviour object a component record asks for (its class named by the
// record's "sh", its constructor's further parameters taken from the
// record's keys of the same names); null when there is no such compiled
// class or its constructor failed.
std::unique_ptr<TScriptBehaviour> CreateScriptBehaviour(const TQulObjRef& owner, const TQulObjRef& record,
                                                        uint32_t entity);

// Starts the runtime over the data set (the built-in types with the library
// units the program installed, code generation, the behaviour factory) and
// stops it again.
void StartOrvekRuntime(TQuillmoran& dataSet);
void StopOrvekRuntime(TQuillmoran* dataSet);

void InstallOrvekScripting();

}  // namespace orvekrt
