#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/Geometry.h"

class TQulObjRef;
struct TScriptObject;

// What the game control asks of the Lua bridge. The bridge registers one
// implementation with TGameControl::SetLuaHost; until then handlers, delayed
// calls and tween callbacks have nobody to run them and are skipped.
//
// Handlers are called by their global name each time, so a handler may be
// registered before its function exists. Every call answers false when the
// function could not be run (the bridge has logged why); the game control then
// goes on with the next handler.
class TLuaScriptHost {
public:
    virtual ~TLuaScriptHost() = default;

    // The debugger and the console's error list read which engine hook runs
    // Lua; "" clears it.
    virtual void SetCurrentHook(const char* name) {}

    // Runs the scripts' draw code of one place in the frame: -1 before the
    // scene, 0 after it and before the interfaces, 1 after the interfaces
    // and texts, before the cursor. Failures are the bridge's to report.
    virtual void RunDrawFunctions(int32_t position) {}

    virtual bool CallMainLoopHandler(const std::string& function) = 0;
    virtual bool CallMouseEventHandler(const std::string& function, int32_t mouseEvent, TPoint position) = 0;
    // handled: the handler's boolean result (true keeps the key from the engine).
    virtual bool CallKeyEventHandler(const std::string& function, int32_t eventType, const std::wstring& character,
                                     int32_t keyCode, int32_t modifiers, bool& handled) = 0;
    virtual bool CallEngineEventHandler(const std::string& function, const std::string& event,
                                        const std::string& arguments) = 0;
    virtual bool CallActionAreaHandler(const std::string& function, bool entered, const TQulObjRef& actionArea,
                                       const TQulObjRef& character) = 0;

    // A handler taking one data object ("animationStarted", "animationStopped"
    // get the animation's active object).
    virtual bool CallObjectHandler(const std::string& function, const TQulObjRef& object) { return false; }
    // The "getCharacterAnimationIndex" hook: true with its integer answer
    // when the call ran and answered a number.
    virtual bool CallCharacterAnimationIndexHook(const std::string& function, const TQulObjRef& character, int32_t kind,
                                                 int32_t direction, int32_t& index) {
        return false;
    }

    // Empties the Lua stack; done before every tween or delay callback so a
    // callback that leaves values behind cannot grow it tick after tick.
    virtual void ClearStack() = 0;
    // Runs the function held by a registry reference, with the tween value as
    // its one argument when value is not null.
    virtual bool RunReference(int32_t reference, const double* value) = 0;
    virtual void ReleaseReference(int32_t reference) = 0;
    virtual bool RunString(const std::string& code) = 0;
    virtual void SetGlobalNumber(const std::string& name, double value) = 0;

    // ---- action parts. The global currentAction holds the active object of
    // the running action while its code runs and is cleared afterwards.
    // Runs code under the chunk name. False when it failed.
    virtual bool RunActionCode(const std::string& code, const std::string& chunkName, const TQulObjRef& activeObject) {
        return false;
    }
    // Runs code as a condition: true with its topmost result in result when
    // the chunk ran and that result is a boolean; false otherwise. The Lua
    // stack is left as it was found.
    virtual bool EvaluateActionCode(const std::string& code, const std::string& chunkName,
                                    const TQulObjRef& activeObject, bool& result) {
        return false;
    }
    // An action-part hook (a global function taking the part) or a plugin
    // part (a registry reference taking the active object and the part):
    // true with the boolean answer in result when the call ran and answered
    // a boolean.
    virtual bool CallActionPartHook(const std::string& function, const TQulObjRef& part, bool& result) { return false; }
    virtual bool CallActionPlugin(int32_t reference, const TQulObjRef& activeObject, const TQulObjRef& part,
                                  bool& result) {
        return false;
    }
    // Savegames: while the state of a savegame is stored into the data set,
    // the Lua globals become objects of its ScriptVariables table; after a
    // savegame has replaced the data set they are written back.
    virtual void StoreScriptVariables() {}
    virtual void RestoreScriptVariables() {}

    // ---- the text hooks, each a global function taking the ActiveText
    // object: true when the call ran and answered the expected type (a
    // string for "textText", a boolean for the other two) into the result.
    // The "getActionText" hook: called with the mouse position and the built
    // text; true when it ran and answered a string into the result.
    virtual bool CallActionTextHook(const std::string& function, TPoint mouse, const std::wstring& text,
                                    std::wstring& result) {
        return false;
    }
    virtual bool CallTextTextHook(const std::string& function, const TQulObjRef& activeText, std::wstring& text) {
        return false;
    }
    virtual bool CallTextPositionHook(const std::string& function, const TQulObjRef& activeText, bool& result) {
        return false;
    }
    // "textRender" also gets the lines, their widths, the position, the
    // alignment and the alpha.
    virtual bool CallTextRenderHook(const std::string& function, const TQulObjRef& activeText,
                                    const std::vector<std::wstring>& lines, const std::vector<int32_t>& widths,
                                    TPoint position, int32_t alignment, float alpha, bool& result) {
        return false;
    }
};

// What the game control asks of the compiled-script runtime for the callables
// it keeps (delayed calls and tween callbacks). The objects are the data
// model's counted TScriptObject; their references are counted through the data
// model's script hooks. A call whose script code fails leaves with
// TScriptRuntimeError.
class TScriptObjectHost {
public:
    virtual ~TScriptObjectHost() = default;
    // A delayed call whose time has come.
    virtual void CallDelayed(TScriptObject* object) = 0;
    // A tween callback receiving the tween's current value.
    virtual void CallWithValue(TScriptObject* object, double value) = 0;
    // The compiled draw functions of one place in the frame (as for the Lua
    // host's RunDrawFunctions).
    virtual void RunDrawFunctions(int32_t position) {}

    // ---- action parts. Every call below runs under a recovery point: a
    // runtime error of the script code ends that call and answers false.
    // A registered action-part hook (its operation takes the part's wrapper)
    // or plugin part (it takes the active object's and the part's wrappers):
    // true with the answer in result when the call returned.
    virtual bool CallActionPartHook(TScriptObject* hook, const TQulObjRef& part, bool& result) { return false; }
    virtual bool CallActionPlugin(TScriptObject* plugin, const TQulObjRef& activeObject, const TQulObjRef& part,
                                  bool& result) {
        return false;
    }
    // The compiled function of an action part, by the part's object id.
    // Condition: true with its answer in result when the function exists, has
    // code and returned; a runtime error answers true with result false.
    virtual bool EvaluateActionPartFunction(int32_t partId, bool& result) { return false; }
    // Runs the function; when it returns a coroutine (its return type is
    // CoroutineVoid) the coroutine comes back with one reference for the
    // caller; otherwise (plain function, none, no code, an error) null.
    virtual TScriptObject* StartActionPartFunction(int32_t partId) { return nullptr; }
    // Resumes a coroutine: true while it is not finished.
    virtual bool ResumeCoroutine(TScriptObject* coroutine) { return false; }

    // ---- the text hooks (TextTextHookList, TextRenderHookList), each
    // called with the script wrapper of the ActiveText object.
    virtual void CallTextTextHook(TScriptObject* hook, const TQulObjRef& activeText) {}
    // The lines go as an array of UTF-8 strings, the widths as an int
    // array; the hook may move the position. True with its answer in
    // result when the call returned.
    virtual bool CallTextRenderHook(TScriptObject* hook, const TQulObjRef& activeText,
                                    const std::vector<std::wstring>& lines, const std::vector<int32_t>& widths,
                                    TPoint& position, int32_t alignment, float alpha, bool& result) {
        return false;
    }
};
