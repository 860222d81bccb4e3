/*
 * Keeps five lists of script handler names and calls the functions they name through the script
 * host. Registering checks the name first and then appends it unless the list already has it;
 * unregistering removes it, and both answer whether the list changed. Each Call method copies its
 * list, walks it in registration order and hands every name to the host as UTF-8. The mouse list
 * also filters by event number, and the key list gathers the answers into one result.
 */
#include "game/control/ScriptHandlers.h"

#include <algorithm>
#include <climits>

#include "base/Log.h"
#include "base/Utf8.h"
#include "game/control/ScriptHost.h"

namespace {

// The bridge passes names to Lua as C strings, so an embedded NUL would name a
// different function; it is refused with the bad encodings.
bool HasNul(const std::string& s) { return s.find('\0') != std::string::npos; }
bool HasNul(const std::wstring& s) { return s.find(L'\0') != std::wstring::npos; }

// Linear search, then append, so the list stays in registration order, which is also the calling
// order.
template <typename List, typename Name> bool AppendUnique(List& list, const Name& name) {
    if (std::find(list.begin(), list.end(), name) != list.end()) return false;
    list.push_back(name);
    return true;
}

// Erasing the first match is enough because AppendUnique lets no name in twice; the others keep
// their order.
template <typename List, typename Name> bool RemoveName(List& list, const Name& name) {
    auto it = std::find(list.begin(), list.end(), name);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace

bool IsValidHandlerName(const std::string& name, const wchar_t* operation) {
    // The size test must come first: the converter takes an int length, and the cast is only exact
    // up to INT_MAX. With no output buffer the call serves as a check, and a negative result means
    // bad text.
    bool valid = name.size() <= INT_MAX && !HasNul(name) &&
                 DecodeUTF8(kUTF8StrictDecode, name.data(), static_cast<int>(name.size()), nullptr, 0) >= 0;
    // The log level decides only about the message; a bad name is refused either way.
    if (!valid && LogLevel >= 0) {
        LogMessage(0, L"%s: the handler name is not valid UTF-8; it is not registered", operation);
    }
    return valid;
}

bool IsValidHandlerName(const std::wstring& name, const wchar_t* operation) {
    bool valid = name.size() <= INT_MAX && !HasNul(name) &&
                 EncodeUTF8(kUTF8StrictEncode, name.data(), static_cast<int>(name.size()), nullptr, 0) >= 0;
    if (!valid && LogLevel >= 0) {
        LogMessage(0, L"%s: the handler name is not valid text; it is not registered", operation);
    }
    return valid;
}

bool TScriptHandlers::RegisterMainLoopHandler(const std::string& name) {
    if (!IsValidHandlerName(name, L"TGameControl::RegisterMainLoopHandler")) return false;
    return AppendUnique(fMainLoop, name);
}

bool TScriptHandlers::RegisterMouseEventHandler(const std::wstring& name, const std::vector<int32_t>& events) {
    if (!IsValidHandlerName(name, L"TGameControl::RegisterMouseEventHandler")) return false;
    // Compares names only, so a second registration with other event numbers is refused too: after
    // "f" with {1, 2}, "f" with {3} answers false.
    for (const TMouseEventHandler& h : fMouseEvent) {
        if (h.name == name) return false;
    }
    fMouseEvent.push_back({name, events});
    return true;
}

bool TScriptHandlers::RegisterKeyEventHandler(const std::wstring& name) {
    if (!IsValidHandlerName(name, L"TGameControl::RegisterKeyEventHandler")) return false;
    return AppendUnique(fKeyEvent, name);
}

bool TScriptHandlers::RegisterEngineEventHandler(const std::wstring& name) {
    if (!IsValidHandlerName(name, L"TGameControl::RegisterEngineEventHandler")) return false;
    // This list is kept in UTF-8, unlike the key and mouse lists, which stay wide and are
    // converted at each call.
    return AppendUnique(fEngineEvent, ToUTF8(name));
}

bool TScriptHandlers::RegisterActionAreaHandler(const std::string& name) {
    if (!IsValidHandlerName(name, L"TGameControl::RegisterActionAreaHandler")) return false;
    return AppendUnique(fActionArea, name);
}

bool TScriptHandlers::UnregisterMainLoopHandler(const std::string& name) { return RemoveName(fMainLoop, name); }

bool TScriptHandlers::UnregisterMouseEventHandler(const std::wstring& name) {
    auto it = std::find_if(fMouseEvent.begin(), fMouseEvent.end(),
                           [&](const TMouseEventHandler& h) { return h.name == name; });
    if (it == fMouseEvent.end()) return false;
    fMouseEvent.erase(it);
    return true;
}

bool TScriptHandlers::UnregisterKeyEventHandler(const std::wstring& name) { return RemoveName(fKeyEvent, name); }

bool TScriptHandlers::UnregisterEngineEventHandler(const std::wstring& name) {
    // Needs the same conversion as registering, or the stored name would not match.
    return RemoveName(fEngineEvent, ToUTF8(name));
}

bool TScriptHandlers::UnregisterActionAreaHandler(const std::string& name) { return RemoveName(fActionArea, name); }

// A dispatch already under way still finishes its own copy of the list.
void TScriptHandlers::Clear() {
    fMainLoop.clear();
    fMouseEvent.clear();
    fKeyEvent.clear();
    fEngineEvent.clear();
    fActionArea.clear();
}

void TScriptHandlers::CallMainLoop(TLuaScriptHost& host) const {
    // Looping over fMainLoop itself would break when a handler registers another, since growing or
    // erasing invalidates the iterators.
    const std::vector<std::string> handlers = fMainLoop;
    for (const std::string& name : handlers) host.CallMainLoopHandler(name);
}

void TScriptHandlers::CallMouseEvent(TLuaScriptHost& host, int32_t mouseEvent, TPoint position) const {
    const std::vector<TMouseEventHandler> handlers = fMouseEvent;
    for (const TMouseEventHandler& h : handlers) {
        // A handler with an empty event list is never called, and a number listed twice still
        // gives one call.
        if (std::find(h.events.begin(), h.events.end(), mouseEvent) == h.events.end()) continue;
        host.CallMouseEventHandler(ToUTF8(h.name), mouseEvent, position);
    }
}

bool TScriptHandlers::CallKeyEvent(TLuaScriptHost& host, int32_t eventType, const std::wstring& character,
                                   int32_t keyCode, int32_t modifiers) const {
    const std::vector<std::wstring> handlers = fKeyEvent;
    bool handledByAny = false;
    for (const std::wstring& name : handlers) {
        // Starts at false for each handler, so an earlier handler's answer cannot carry over.
        bool handled = false;
        // The return value tells that the call ran, handled what it answered; both must be true.
        // Answers of false, true, false give true, and the third handler still runs.
        if (host.CallKeyEventHandler(ToUTF8(name), eventType, character, keyCode, modifiers, handled) && handled) {
            handledByAny = true;
        }
    }
    return handledByAny;
}

void TScriptHandlers::CallEngineEvent(TLuaScriptHost& host, const std::wstring& event,
                                      const std::wstring& arguments) const {
    const std::vector<std::string> handlers = fEngineEvent;
    // Converted once ahead of the loop, as all handlers get the same two texts.
    const std::string eventText = ToUTF8(event);
    const std::string argumentText = ToUTF8(arguments);
    for (const std::string& name : handlers) {
        host.CallEngineEventHandler(name, eventText, argumentText);
    }
}

void TScriptHandlers::CallActionArea(TLuaScriptHost& host, bool entered, const TQulObjRef& actionArea,
                                     const TQulObjRef& character) const {
    const std::vector<std::string> handlers = fActionArea;
    for (const std::string& name : handlers) {
        host.CallActionAreaHandler(name, entered, actionArea, character);
    }
}
