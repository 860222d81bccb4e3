#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/Geometry.h"

class TLuaScriptHost;
class TQulObjRef;

// A "mouseEvent" handler: the function and the mouse event numbers it wants.
struct TMouseEventHandler {
    std::wstring name;
    std::vector<int32_t> events;
};

// The lists of Lua event handlers kept by the game control, each in
// registration order. Registering a name its list already holds changes
// nothing (for "mouseEvent" the first list of numbers stays). Names that do not
// convert cleanly between UTF-8 and UTF-16 are refused with a logged error: the
// bridge looks handlers up by their UTF-8 name, so such a name could never be
// called.
//
// Dispatch runs on a copy of the list, so a handler may register or remove
// handlers (itself included) while it runs; the change counts from the next
// dispatch. A handler that fails does not stop the others.
class TScriptHandlers {
public:
    bool RegisterMainLoopHandler(const std::string& name);
    bool RegisterMouseEventHandler(const std::wstring& name, const std::vector<int32_t>& events);
    bool RegisterKeyEventHandler(const std::wstring& name);
    bool RegisterEngineEventHandler(const std::wstring& name);
    bool RegisterActionAreaHandler(const std::string& name);

    // False when the name was not registered.
    bool UnregisterMainLoopHandler(const std::string& name);
    bool UnregisterMouseEventHandler(const std::wstring& name);
    bool UnregisterKeyEventHandler(const std::wstring& name);
    bool UnregisterEngineEventHandler(const std::wstring& name);
    bool UnregisterActionAreaHandler(const std::string& name);

    // The stored lists, read by the developer tools' handler panel.
    const std::vector<std::string>& GetMainLoopHandlers() const { return fMainLoop; }
    const std::vector<TMouseEventHandler>& GetMouseEventHandlers() const { return fMouseEvent; }
    const std::vector<std::wstring>& GetKeyEventHandlers() const { return fKeyEvent; }
    const std::vector<std::string>& GetEngineEventHandlers() const { return fEngineEvent; }
    const std::vector<std::string>& GetActionAreaHandlers() const { return fActionArea; }

    // Savegames rebuild the registry from scratch.
    void Clear();

    void CallMainLoop(TLuaScriptHost& host) const;
    // Only handlers whose list holds the number are called.
    void CallMouseEvent(TLuaScriptHost& host, int32_t mouseEvent, TPoint position) const;
    // Every handler is called; true when any of them answered true.
    bool CallKeyEvent(TLuaScriptHost& host, int32_t eventType, const std::wstring& character, int32_t keyCode,
                      int32_t modifiers) const;
    void CallEngineEvent(TLuaScriptHost& host, const std::wstring& event, const std::wstring& arguments) const;
    void CallActionArea(TLuaScriptHost& host, bool entered, const TQulObjRef& actionArea,
                        const TQulObjRef& character) const;

private:
    std::vector<std::string> fMainLoop;
    std::vector<TMouseEventHandler> fMouseEvent;
    std::vector<std::wstring> fKeyEvent;
    std::vector<std::string> fEngineEvent;
    std::vector<std::string> fActionArea;
};

// Checks a handler name as the registry does; logs and answers false for a bad
// one. operation names the caller in the message.
bool IsValidHandlerName(const std::string& name, const wchar_t* operation);
bool IsValidHandlerName(const std::wstring& name, const wchar_t* operation);
