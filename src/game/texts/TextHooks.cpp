/*
 * Keeps the registered hooks and makes the calls to them. Lua hooks are function names, one per
 * ETextHook value, looked up at each call; compiled-script hooks are referenced objects in two
 * lists, called in the order they were added. Where both kinds exist for one event, the objects
 * and the Lua function are reached through different hosts taken from the game control, and a call
 * whose host is not there is left out.
 */
#include "game/texts/TextHooks.h"

#include <algorithm>

#include "data/model/QulObjRef.h"
#include "data/model/ScriptHooks.h"
#include "game/control/GameControl.h"
#include "game/control/ScriptHost.h"

namespace {

std::string gNames[kTextHookCount];
std::vector<TScriptObject*> gTextTextHooks;
std::vector<TScriptObject*> gTextRenderHooks;

// Indexed by ETextHook, so the order must follow that enum.
const char* const kHookContexts[kTextHookCount] = {"TextStartedHook", "TextStoppedHook", "TextTextHook",
                                                   "TextPositionHook", "TextRenderHook"};

// Gives null for a hook without a name, before the host is touched. Otherwise it also sets the
// host's current hook, so it belongs directly before the call it is made for.
TLuaScriptHost* LuaFor(ETextHook hook) {
    if (gNames[hook].empty()) return nullptr;
    TGameControl* control = GetGameControl();
    TLuaScriptHost* lua = control ? control->GetLuaHost() : nullptr;
    if (lua) lua->SetCurrentHook(kHookContexts[hook]);
    return lua;
}

TScriptObjectHost* ScriptObjects() {
    TGameControl* control = GetGameControl();
    return control ? control->Actions().GetScriptObjectHost() : nullptr;
}

// An object added twice is listed twice, with a reference for each entry, and is then called
// twice.
void Add(std::vector<TScriptObject*>& list, TScriptObject* hook) {
    if (!hook) return;
    ScriptHooks::AddRef(hook);
    list.push_back(hook);
}

// Takes out the first matching entry only. A hook that is not listed is not released, which keeps
// references and entries in step.
void Remove(std::vector<TScriptObject*>& list, TScriptObject* hook) {
    auto it = std::find(list.begin(), list.end(), hook);
    if (it == list.end()) return;
    list.erase(it);
    ScriptHooks::Release(hook);
}

}  // namespace

void SetTextHookName(ETextHook hook, const std::string& function) {
    if (hook >= 0 && hook < kTextHookCount) gNames[hook] = function;
}
// The index is not checked here, unlike in SetTextHookName: it must be below kTextHookCount.
const std::string& GetTextHookName(ETextHook hook) { return gNames[hook]; }
std::string GetTextStartedHandler() { return gNames[kTextStartedHandler]; }
std::string GetTextStoppedHandler() { return gNames[kTextStoppedHandler]; }

void AddTextTextHook(TScriptObject* hook) { Add(gTextTextHooks, hook); }
void RemoveTextTextHook(TScriptObject* hook) { Remove(gTextTextHooks, hook); }
void AddTextRenderHook(TScriptObject* hook) { Add(gTextRenderHooks, hook); }
void RemoveTextRenderHook(TScriptObject* hook) { Remove(gTextRenderHooks, hook); }
const std::vector<TScriptObject*>& TextTextHookList() { return gTextTextHooks; }
const std::vector<TScriptObject*>& TextRenderHookList() { return gTextRenderHooks; }

void ClearTextHooks() {
    for (auto* list : {&gTextTextHooks, &gTextRenderHooks}) {
        // The list is emptied before the first release, so code run by a release meets an empty
        // list and cannot disturb the loop.
        std::vector<TScriptObject*> held;
        held.swap(*list);
        for (TScriptObject* hook : held) ScriptHooks::Release(hook);
    }
    for (std::string& name : gNames) name.clear();
}

void CallTextEventHandler(bool started, const TQulObjRef& activeText) {
    const ETextHook hook = started ? kTextStartedHandler : kTextStoppedHandler;
    // A copy: the handler may register another one.
    const std::string name = gNames[hook];
    if (TLuaScriptHost* lua = LuaFor(hook)) lua->CallObjectHandler(name, activeText);
}

// The text is handed to the Lua hook alone; script objects get just the ActiveText object, and
// what their calls return is not used.
bool CallTextTextHooks(const TQulObjRef& activeText, std::wstring& text) {
    if (TScriptObjectHost* host = ScriptObjects()) {
        // A copy: a hook may change the list.
        const std::vector<TScriptObject*> hooks = gTextTextHooks;
        for (TScriptObject* hook : hooks) host->CallTextTextHook(hook, activeText);
    }
    const std::string name = gNames[kTextTextHook];
    TLuaScriptHost* lua = LuaFor(kTextTextHook);
    return lua && lua->CallTextTextHook(name, activeText, text);
}

bool CallTextPositionHook(const TQulObjRef& activeText) {
    const std::string name = gNames[kSetTextPositionHook];
    TLuaScriptHost* lua = LuaFor(kSetTextPositionHook);
    bool result = false;
    // The answer counts only if the call itself succeeded, so a failing hook leaves the placing to
    // the caller.
    return lua && lua->CallTextPositionHook(name, activeText, result) && result;
}

bool CallScriptTextRenderHooks(const TQulObjRef& activeText, const std::vector<std::wstring>& lines,
                               const std::vector<int32_t>& widths, TPoint& position, int32_t alignment, float alpha) {
    TScriptObjectHost* host = ScriptObjects();
    if (!host) return false;
    bool handled = false;
    const std::vector<TScriptObject*> hooks = gTextRenderHooks;
    // Each hook is called even after one has answered true, so answers of true and then false give
    // false.
    for (TScriptObject* hook : hooks) {
        bool result = false;
        // A failed call counts as false.
        handled =
            host->CallTextRenderHook(hook, activeText, lines, widths, position, alignment, alpha, result) && result;
    }
    return handled;
}

// The position comes by value, so this hook cannot move the text for the drawing that follows.
// Without a host or a name, handled stays as the caller set it.
bool CallTextRenderHook(const TQulObjRef& activeText, const std::vector<std::wstring>& lines,
                        const std::vector<int32_t>& widths, TPoint position, int32_t alignment, float alpha,
                        bool& handled) {
    const std::string name = gNames[kTextRenderHook];
    TLuaScriptHost* lua = LuaFor(kTextRenderHook);
    return lua && lua->CallTextRenderHook(name, activeText, lines, widths, position, alignment, alpha, handled);
}
