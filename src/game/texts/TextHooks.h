#pragma once
// Where scripts watch and change texts: the Lua event handlers
// "textStarted" and "textStopped", the Lua hooks "textText",
// "setTextPosition" and "textRender" (one function name each, registered by
// the script commands), and the compiled-script hook lists TextTextHookList
// and TextRenderHookList. The text runtime calls them at fixed points; a
// failing call leaves the text as it would be without the hook.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Geometry.h"

class TQulObjRef;
struct TScriptObject;

enum ETextHook : int32_t {
    kTextStartedHandler,
    kTextStoppedHandler,
    kTextTextHook,
    kSetTextPositionHook,
    kTextRenderHook,
    kTextHookCount
};

// The Lua function name of a handler or hook (empty: none); a new name
// replaces the old one.
void SetTextHookName(ETextHook hook, const std::string& function);
const std::string& GetTextHookName(ETextHook hook);
// The handler names the savegame's registry text lists.
std::string GetTextStartedHandler();
std::string GetTextStoppedHandler();

// The compiled-script hook lists hold one reference of each object.
void AddTextTextHook(TScriptObject* hook);
void RemoveTextTextHook(TScriptObject* hook);
void AddTextRenderHook(TScriptObject* hook);
void RemoveTextRenderHook(TScriptObject* hook);
const std::vector<TScriptObject*>& TextTextHookList();
const std::vector<TScriptObject*>& TextRenderHookList();
// Releases both lists and forgets the five names.
void ClearTextHooks();

// ---- the calls of the text runtime
// "textStarted" (started) or "textStopped" with the ActiveText object.
void CallTextEventHandler(bool started, const TQulObjRef& activeText);
// Every TextTextHookList object in list order, then the Lua "textText"
// hook: true with the new part text when the Lua hook answered a string.
bool CallTextTextHooks(const TQulObjRef& activeText, std::wstring& text);
// The Lua "setTextPosition" hook: true when it ran and answered true.
bool CallTextPositionHook(const TQulObjRef& activeText);
// Every TextRenderHookList object in order (each may move the position);
// the last answer is the result, false without hooks.
bool CallScriptTextRenderHooks(const TQulObjRef& activeText, const std::vector<std::wstring>& lines,
                               const std::vector<int32_t>& widths, TPoint& position, int32_t alignment, float alpha);
// The Lua "textRender" hook: true when it is registered and its call
// succeeded; its answer in handled.
bool CallTextRenderHook(const TQulObjRef& activeText, const std::vector<std::wstring>& lines,
                        const std::vector<int32_t>& widths, TPoint position, int32_t alignment, float alpha,
                        bool& handled);
