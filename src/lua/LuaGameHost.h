#pragma once
// The Lua bridge in the player: the game control's script host over the Lua
// host, the start and end of scripting, and the game's own Lua scripts.
//
// InstallLuaScripting (called once by the program before the player starts)
// adds to the player's hooks: startScripting creates the Lua state over the
// game control's data set and installs the script host; setUpGame runs the
// game's definition scripts once the project is loaded; restoreSavegame
// writes a loaded savegame's script variables back; stopScripting closes the
// state. Hooks installed before are kept: a startScripting hook runs once
// the state exists (so script commands can register into it), the other
// hooks run before this area's own work. When nothing has
// defined the script command registerEventHandler by then, a stand-in that
// takes "mainLoop" handlers only is set, so the game's scripts can run on
// the game tick.
#include <cstdint>
#include <string>

#include "game/control/ScriptHost.h"

class TQuillmoran;

// The game control's script host over TLuaHost: handlers are looked up by
// their global name at each call and run under the host's message handler.
class TLuaGameScriptHost : public TLuaScriptHost {
public:
    void SetCurrentHook(const char* name) override;
    void RunDrawFunctions(int32_t position) override;
    bool CallMainLoopHandler(const std::string& function) override;
    bool CallMouseEventHandler(const std::string& function, int32_t mouseEvent, TPoint position) override;
    bool CallKeyEventHandler(const std::string& function, int32_t eventType, const std::wstring& character,
                             int32_t keyCode, int32_t modifiers, bool& handled) override;
    bool CallEngineEventHandler(const std::string& function, const std::string& event,
                                const std::string& arguments) override;
    bool CallActionAreaHandler(const std::string& function, bool entered, const TQulObjRef& actionArea,
                               const TQulObjRef& character) override;
    bool CallObjectHandler(const std::string& function, const TQulObjRef& object) override;
    bool CallCharacterAnimationIndexHook(const std::string& function, const TQulObjRef& character, int32_t kind,
                                         int32_t direction, int32_t& index) override;
    void ClearStack() override;
    bool RunReference(int32_t reference, const double* value) override;
    void ReleaseReference(int32_t reference) override;
    bool RunString(const std::string& code) override;
    void SetGlobalNumber(const std::string& name, double value) override;
    void StoreScriptVariables() override;
    void RestoreScriptVariables() override;
    bool RunActionCode(const std::string& code, const std::string& chunkName, const TQulObjRef& activeObject) override;
    bool EvaluateActionCode(const std::string& code, const std::string& chunkName, const TQulObjRef& activeObject,
                            bool& result) override;
    bool CallActionPartHook(const std::string& function, const TQulObjRef& part, bool& result) override;
    bool CallActionPlugin(int32_t reference, const TQulObjRef& activeObject, const TQulObjRef& part,
                          bool& result) override;
    bool CallActionTextHook(const std::string& function, TPoint mouse, const std::wstring& text,
                            std::wstring& result) override;
    bool CallTextTextHook(const std::string& function, const TQulObjRef& activeText, std::wstring& text) override;
    bool CallTextPositionHook(const std::string& function, const TQulObjRef& activeText, bool& result) override;
    bool CallTextRenderHook(const std::string& function, const TQulObjRef& activeText,
                            const std::vector<std::wstring>& lines, const std::vector<int32_t>& widths, TPoint position,
                            int32_t alignment, float alpha, bool& result) override;
};

// The one script host the player installs.
TLuaGameScriptHost& LuaGameScriptHost();

// ScriptType of a script that the game runs at its start (the others run
// when an action part calls them).
inline constexpr int32_t kScriptTypeExecution = 0;
inline constexpr int32_t kScriptTypeDefinition = 1;

// Runs the definition scripts of the game's GameScriptLinks in list order,
// each as a chunk named by its object id pair ("(30,2)"), with every "<br/>"
// of the stored text read as a line break. A failing script is logged and the
// next one runs. Answers how many ran without error.
// Scripts already run early by RunGameScriptsNamed are not run again.
int32_t RunGameScripts(TQuillmoran& game);
// Runs only the definition scripts of that name, before the game is set up
// (the store's sign-in scripts run before the window exists).
int32_t RunGameScriptsNamed(TQuillmoran& game, const std::wstring& name);

void InstallLuaScripting();
