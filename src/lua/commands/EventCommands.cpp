// registerEventHandler, unregisterEventHandler, registerHookFunction and
// createEvent.
#include "base/Log.h"
#include "base/Utf8.h"
#include "game/actions/CurrentObject.h"
#include "game/control/GameControl.h"
#include "game/scene/Animation.h"
#include "game/scene/Character.h"
#include "game/texts/TextHooks.h"
#include "lua/commands/CommandSet.h"

namespace {

std::wstring gSingleEvents[kSingleEventCount];
std::wstring gHooks[kHookCount];

// Kinds 0..3 are the single-name events, 4..8 the handler lists.
enum : int32_t { kMainLoop = 4, kMouseEvent, kKeyEvent, kEngineEvent, kActionArea };

struct TNamedKind {
    const wchar_t* name;
    int32_t kind;
};

const TNamedKind kRegisterEvents[] = {{L"animationStarted", kEventAnimationStarted},
                                      {L"animationStopped", kEventAnimationStopped},
                                      {L"textStarted", kEventTextStarted},
                                      {L"textStopped", kEventTextStopped},
                                      {L"engineEvent", kEngineEvent},
                                      {L"actionArea", kActionArea},
                                      {L"mainLoop", kMainLoop},
                                      {L"mouseEvent", kMouseEvent},
                                      {L"keyEvent", kKeyEvent}};
const TNamedKind kListEvents[] = {{L"mainLoop", kMainLoop},
                                  {L"mouseEvent", kMouseEvent},
                                  {L"keyEvent", kKeyEvent},
                                  {L"engineEvent", kEngineEvent},
                                  {L"actionArea", kActionArea}};
const TNamedKind kHooks[] = {{L"setTextPosition", kHookSetTextPosition},
                             {L"getActionText", kHookGetActionText},
                             {L"getCharacterAnimationIndex", kHookGetCharacterAnimationIndex},
                             {L"textRender", kHookTextRender},
                             {L"textText", kHookTextText}};
const TNamedKind kCreatedEvents[] = {{L"eEvtMouseLeftButtonDown", 0},
                                     {L"eEvtMouseLeftButtonUp", 1},
                                     {L"eEvtMouseMiddleButtonDown", 2},
                                     {L"eEvtMouseMiddleButtonUp", 3},
                                     {L"eEvtMouseRightButtonDown", 4},
                                     {L"eEvtMouseRightButtonUp", 5},
                                     {L"eEvtMouseWheelDown", 6},
                                     {L"eEvtMouseWheelUp", 7},
                                     {L"eEvtKeyDown", 10},
                                     {L"eEvtKeyUp", 11},
                                     {L"eEvtControllerAxisMouseMove", 8},
                                     {L"eEvtControllerAxisCharacterMove", 9},
                                     {L"eEvtControllerKeyDown", 12},
                                     {L"eEvtControllerKeyUp", 13},
                                     {L"eEvtControllerAxis", 14}};

template <size_t N>
bool FindKind(const TNamedKind (&table)[N], const std::wstring& name, int32_t& kind, const wchar_t* warning) {
    for (const TNamedKind& entry : table) {
        if (name == entry.name) {
            kind = entry.kind;
            return true;
        }
    }
    if (LogLevel > 0) LogMessage(1, warning, name.c_str());
    return false;
}

class CmdRegisterEventHandler : public TCommand {
public:
    static constexpr const char* kName = "registerEventHandler";
    bool TakeArguments() override {
        const std::wstring event = StringOr(Argument(0));
        fHandler = StringOr(Argument(1));
        if (!FindKind(kRegisterEvents, event, fKind, L"Unsupported event '%s'.")) return false;
        if (const TScriptValue* flags = Argument(2)) {
            if (fKind != kMouseEvent) {
                if (LogLevel > 0)
                    LogMessage(1, L"The parameter \"eventFlags\" cannot be specified for the event '%s'.",
                               event.c_str());
                return false;
            }
            fEvents = flags->GetIntList();
        } else {
            fEvents.clear();
            for (int32_t n = 1; n <= 18; ++n) fEvents.push_back(n);
        }
        return Execute();
    }
    bool Execute() override {
        if (fKind < kSingleEventCount) {
            SetSingleEventHandler(TSingleEventKind(fKind), fHandler);
            return true;
        }
        TGameControl* control = GetGameControl();
        if (!control) return true;
        switch (fKind) {
        case kMainLoop: control->RegisterMainLoopHandler(ToUTF8(fHandler)); break;
        case kActionArea: control->RegisterActionAreaHandler(ToUTF8(fHandler)); break;
        case kMouseEvent:
            control->RegisterMouseEventHandler(fHandler, std::vector<int32_t>(fEvents.begin(), fEvents.end()));
            break;
        case kKeyEvent: control->RegisterKeyEventHandler(fHandler); break;
        case kEngineEvent: control->RegisterEngineEventHandler(fHandler); break;
        }
        return true;
    }

private:
    int32_t fKind = 0;
    std::wstring fHandler;
    TIntList fEvents;
};

void BuildRegisterEventHandler(TArgSyntax& s) {
    s.SetVersion(L"3.6");
    s.SetDescription(L"Registers an event handler function for a specific event.");
    s.AddArgument(kScriptString, true);
    s.AddArgument(kScriptString, true);
    s.AddArgument(kScriptIntList, false);
    s.AddArgumentDoc(L"event",
                     L"The event which triggers the event handler to be called. Currently supported events: "
                     L"\"mainLoop\", \"mouseEvent\", \"keyEvent\", \"animationStarted\", \"animationStopped\", "
                     L"\"textStarted\", \"textStopped\".");
    s.AddArgumentDoc(L"eventHandler",
                     L"The name of the lua function which is called when the event occurs. "
                     L"\"animationStarted\", \"animationStopped\", \"textStarted\", \"textStopped\": the function "
                     L"gets the quillmoran object of the animation or text.\n\"mainLoop\": no arguments, called once "
                     L"per game tick.\n\"mouseEvent\": the mouse event and the mouse position as {x=int,y=int}.\n"
                     L"\"keyEvent\": eventType, character, keycode and modifiers; the function returns true when "
                     L"the engine must not handle the key itself, else false.");
    s.AddArgumentDoc(L"eventFlags",
                     L"Only for \"mouseEvent\": the mouse events for which the handler is called. If it is left "
                     L"out the handler is registered for all mouse events.");
    s.AddExample(L"mainLoop", L"function onMainLoop()\nend\nregisterEventHandler(\"mainLoop\", \"onMainLoop\")");
    s.AddExample(L"mouseEvent",
                 L"function onMouseEvent(eventType, mousePosition)\n  if eventType == eEvtMouseWheelUp then\n"
                 L"    -- wheel up\n  elseif eventType == eEvtMouseWheelDown then\n    -- wheel down\n  end\nend\n"
                 L"registerEventHandler(\"mouseEvent\", \"onMouseEvent\", {eEvtMouseMove, "
                 L"eEvtMouseLeftButtonDoubleClick, eEvtMouseLeftButtonDown, eEvtMouseLeftButtonUp, "
                 L"eEvtMouseLeftButtonHold, eEvtMouseLeftButtonHolding, eEvtMouseRightButtonDoubleClick, "
                 L"eEvtMouseRightButtonDown, eEvtMouseRightButtonUp, eEvtMouseMiddleButtonDown, "
                 L"eEvtMouseMiddleButtonUp, eEvtMouseWheelUp, eEvtMouseWheelDown})");
    s.AddExample(L"keyEvent", L"function onKeyEvent(eventType, character, keycode, modifiers)\n"
                              L"  if eventType == eEvtKeyUp then\n    print('key up: ' .. keycode)\n"
                              L"  elseif eventType == eEvtKeyDown then\n    print('key down: ' .. keycode)\n"
                              L"  elseif eventType == eEvtKeyTextInput then\n    print('input: ' .. character)\n  end\n"
                              L"  if keycode == eKeyEscape then\n    return true\n  end\n  return false\nend\n"
                              L"registerEventHandler(\"keyEvent\", \"onKeyEvent\")");
}

class CmdUnregisterEventHandler : public TCommand {
public:
    static constexpr const char* kName = "unregisterEventHandler";
    bool TakeArguments() override {
        const std::wstring event = StringOr(Argument(0));
        fHandler = StringOr(Argument(1));
        if (!FindKind(kListEvents, event, fKind, L"Unsupported event '%s'.")) return false;
        return Execute();
    }
    bool Execute() override {
        TGameControl* control = GetGameControl();
        if (!control) return true;
        switch (fKind) {
        case kMainLoop: control->UnregisterMainLoopHandler(ToUTF8(fHandler)); break;
        case kActionArea: control->UnregisterActionAreaHandler(ToUTF8(fHandler)); break;
        case kMouseEvent: control->UnregisterMouseEventHandler(fHandler); break;
        case kKeyEvent: control->UnregisterKeyEventHandler(fHandler); break;
        case kEngineEvent: control->UnregisterEngineEventHandler(fHandler); break;
        }
        return true;
    }

private:
    int32_t fKind = 0;
    std::wstring fHandler;
};

void BuildUnregisterEventHandler(TArgSyntax& s) {
    s.SetVersion(L"4.0");
    s.SetDescription(L"Unregisters an event handler function for a specific event.");
    s.AddArgument(kScriptString, true);
    s.AddArgument(kScriptString, true);
    s.AddArgumentDoc(L"event", L"The event which triggers the event handler to be called. Currently supported events: "
                               L"\"mainLoop\", \"mouseEvent\".");
    s.AddArgumentDoc(L"eventHandler", L"The name of the lua function which is called when the event occurs. ");
    s.AddExample(L"mainLoop",
                 L"function onMainLoop()\nend\nregisterEventHandler(\"mainLoop\", \"onMainLoop\")\n-- later\n"
                 L"unregisterEventHandler(\"mainLoop\", \"onMainLoop\")");
}

class CmdRegisterHookFunction : public TCommand {
public:
    static constexpr const char* kName = "registerHookFunction";
    bool TakeArguments() override {
        const std::wstring hook = StringOr(Argument(0));
        fFunction = StringOr(Argument(1));
        if (!FindKind(kHooks, hook, fKind, L"Unsupported hook '%s'.")) return false;
        return Execute();
    }
    bool Execute() override {
        SetHookFunction(THookKind(fKind), fFunction);
        return true;
    }

private:
    int32_t fKind = 0;
    std::wstring fFunction;
};

void BuildRegisterHookFunction(TArgSyntax& s) {
    s.SetDescription(L"Registers a hook function for a specific operation.");
    s.AddArgument(kScriptString, true);
    s.AddArgument(kScriptString, true);
    s.AddArgumentDoc(L"hook",
                     L"The operation for which the hook function should be called. Currently supported hooks: "
                     L"\"setTextPosition\" (the hook is called everytime the position of a displayed text is set), "
                     L"\"getActionText\" (the hook is called everytime to get the currently displayed action text), "
                     L"\"getWalkAnimationIndex\" (the hook is called everytime a character changes its direction "
                     L"during walking).");
    s.AddArgumentDoc(L"hookFunction",
                     L"The name of the lua function which is called. \"setTextPosition\": the function gets the "
                     L"text object and returns true when it placed the text, false to let the engine place it.\n"
                     L"\"getActionText\": the function gets the mouse position as {x=int,y=int} and returns the "
                     L"action text.\n\"getCharacterAnimationIndex\": the function gets the character object, the "
                     L"animation type and the new direction in degrees and returns the index of the walk animation. "
                     L"If -1 is returned the index is handled by the engine (as if there were no hook).");
    s.AddExample(L"setTextPosition",
                 L"function onSetTextPosition(text)\n  local owner = text:getLink(QTextOwner)\n"
                 L"  if owner:getName() == 'Hero' then\n    local pos = owner:getPoint(QCharacterPosition)\n"
                 L"    pos.y = pos.y + 10\n    text:setValue(QTextPosition, pos)\n    return true\n  end\n"
                 L"  return false\nend\nregisterHookFunction(\"setTextPosition\", \"onSetTextPosition\")");
    s.AddExample(L"getActionText",
                 L"function onGetActionText(mousePosition)\n  local object = game:getLink(QGameCurrentObject)\n"
                 L"  if object:getId().id ~= -1 then\n    return 'current object: ' .. object:getName()\n  end\n"
                 L"  return '<empty>'\nend\nregisterHookFunction(\"getActionText\", \"onGetActionText\")");
}

class CmdCreateEvent : public TCommand {
public:
    static constexpr const char* kName = "createEvent";
    bool TakeArguments() override {
        fThreshold = 0;
        fAcceleration = 0;
        const std::wstring event = StringOr(Argument(0));
        if (!FindKind(kCreatedEvents, event, fKind, L"Unsupported event '%s'.")) return false;
        if (const TScriptValue* position = Argument(1)) fPosition = position->GetPoint();
        fThreshold = IntOr(Argument(2), 0);
        fAcceleration = IntOr(Argument(3), 0);
        return Execute();
    }
    bool Execute() override {
        CommandResult.SetBool(PushCreatedEvent(fKind, fPosition, fAcceleration, fThreshold));
        return PushResult();
    }

private:
    TPoint fPosition{0, 0};
    int32_t fThreshold = 0;
    int32_t fAcceleration = 0;
    int32_t fKind = 0;
};

void BuildCreateEvent(TArgSyntax& s) {
    s.SetVersion(L"4.3");
    s.SetDescription(L"Create the requested event.");
    s.AddArgument(kScriptString, true);
    s.AddArgument(kScriptPoint, false);
    s.AddArgument(kScriptInt, false);
    s.AddArgument(kScriptInt, false);
    s.AddArgumentDoc(L"event",
                     L"Create requested event. Currently supported properties: \neEvtMouseLeftButtonDown\n"
                     L"eEvtMouseLeftButtonUp\neEvtMouseMiddleButtonDown\neEvtMouseMiddleButtonUp\n"
                     L"eEvtMouseRightButtonDown\neEvtMouseRightButtonUp\neEvtMouseWheelDown\neEvtMouseWheelUp\n"
                     L"eEvtControllerAxisMouseMove\neEvtControllerAxisCharacterMove");
    s.AddArgumentDoc(L"controllerAxisPos",
                     L"Controller axis position. controller axis position for controller events.");
    s.AddArgumentDoc(L"controllerAxisThreshold", L"Controller axis threshold. controller axis threshold.");
    s.AddArgumentDoc(L"controllerAxisMouseAcceleration",
                     L"Controller axis mouse move acceleration. controller axis mouse acceleration.");
    s.SetReturnDoc(L"success", L"True if the value was set successfully, false if the operation failed.");
    s.AddExample(L"", L"function onKeyEvent(eventType, character, keycode, modifiers)\n"
                      L"  if eventType == eEvtControllerKeyDown and keycode == 1000001 then\n"
                      L"    createEvent('eEvtMouseLeftButtonDown')\n"
                      L"  elseif eventType == eEvtControllerKeyUp and keycode == 1000001 then\n"
                      L"    createEvent('eEvtMouseLeftButtonUp')\n  end\n  return false\nend\n"
                      L"-- right stick moves the cursor, left stick the character:\n"
                      L"-- createEvent('eEvtControllerAxisMouseMove', {x=x, y=y}, 19, 9)\n"
                      L"-- createEvent('eEvtControllerAxisCharacterMove', {x=x, y=y}, 25)");
}

}  // namespace

const std::wstring& GetSingleEventHandler(TSingleEventKind kind) { return gSingleEvents[kind]; }
void SetSingleEventHandler(TSingleEventKind kind, const std::wstring& name) {
    gSingleEvents[kind] = name;
    // The animation runtime calls its handlers by name itself.
    if (kind == kEventAnimationStarted || kind == kEventAnimationStopped)
        SetAnimationHandlerName(kind == kEventAnimationStarted, ToUTF8(name));
    // So does the text runtime.
    if (kind == kEventTextStarted) SetTextHookName(kTextStartedHandler, ToUTF8(name));
    if (kind == kEventTextStopped) SetTextHookName(kTextStoppedHandler, ToUTF8(name));
}
const std::wstring& GetHookFunction(THookKind kind) { return gHooks[kind]; }
void SetHookFunction(THookKind kind, const std::wstring& name) {
    gHooks[kind] = name;
    // The character runtime and the texts call their hooks by name themselves.
    switch (kind) {
    case kHookGetCharacterAnimationIndex: SetCharacterAnimationIndexHook(name); break;
    case kHookGetActionText:
        if (TGameControl* control = GetGameControl())
            if (TCurrentObjectInfo* state = control->GetCurrentObjectInfo()) state->RegisterGetActionTextHook(name);
        break;
    case kHookTextText: SetTextHookName(kTextTextHook, ToUTF8(name)); break;
    case kHookSetTextPosition: SetTextHookName(kSetTextPositionHook, ToUTF8(name)); break;
    case kHookTextRender: SetTextHookName(kTextRenderHook, ToUTF8(name)); break;
    default: break;
    }
}
void ClearScriptHookNames() {
    for (auto& name : gSingleEvents) name.clear();
    SetAnimationHandlerName(true, "");
    SetAnimationHandlerName(false, "");
    for (auto& name : gHooks) name.clear();
    SetCharacterAnimationIndexHook(L"");
    for (int32_t hook = 0; hook < kTextHookCount; ++hook) SetTextHookName(ETextHook(hook), "");
}

const TCommandDefinition kRegisterEventHandlerCommand =
    DefineCommand<CmdRegisterEventHandler>(BuildRegisterEventHandler);
const TCommandDefinition kUnregisterEventHandlerCommand =
    DefineCommand<CmdUnregisterEventHandler>(BuildUnregisterEventHandler);
const TCommandDefinition kRegisterHookFunctionCommand =
    DefineCommand<CmdRegisterHookFunction>(BuildRegisterHookFunction);
const TCommandDefinition kCreateEventCommand = DefineCommand<CmdCreateEvent>(BuildCreateEvent);
