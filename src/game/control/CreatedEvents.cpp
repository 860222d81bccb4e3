/*
 * Turns a kind number with a point and two integers into an SDL event. The meaning of a and b
 * depends on the kind: key and modifiers, controller and button, or stick settings. Stick kinds
 * bypass SDL and call the registered handler directly.
 */
#include "game/control/CreatedEvents.h"

#include <SDL.h>

#include "base/Log.h"
#include "base/Utf8.h"

namespace {

TControllerStickHandler& StickHandler() {
    static TControllerStickHandler handler;
    return handler;
}

void MouseButton(SDL_Event& event, bool down, uint8_t button) {
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.clicks = 1;
}

}  // namespace

void SetControllerStickHandler(TControllerStickHandler handler) { StickHandler() = std::move(handler); }

bool PushCreatedEvent(int32_t kind, TPoint position, int32_t a, int32_t b) {
    if (kind == 8 || kind == 9) {
        // Kind 8 with a = 5, b = 10 calls the handler with stick 0, dead zone 10, acceleration 5;
        // kind 9 passes stick 1 and acceleration 0. Without a handler the event is dropped, yet
        // counts as done.
        if (StickHandler()) StickHandler()(kind == 8 ? 0 : 1, position, b, kind == 8 ? a : 0);
        return true;
    }
    if (kind < 0 || kind > 14) return false;
    SDL_Event event;
    SDL_memset(&event, 0, sizeof(event));
    switch (kind) {
    case 0: MouseButton(event, true, SDL_BUTTON_LEFT); break;
    case 1: MouseButton(event, false, SDL_BUTTON_LEFT); break;
    case 2: MouseButton(event, true, SDL_BUTTON_MIDDLE); break;
    case 3: MouseButton(event, false, SDL_BUTTON_MIDDLE); break;
    case 4: MouseButton(event, true, SDL_BUTTON_RIGHT); break;
    case 5: MouseButton(event, false, SDL_BUTTON_RIGHT); break;
    case 6:
    case 7:
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = kind == 6 ? -1 : 1;
        break;
    case 10:
    case 11:
        event.type = kind == 10 ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = SDL_Keycode(b);
        event.key.keysym.mod = uint16_t(a);
        break;
    case 12:
    case 13:
        event.type = kind == 12 ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        event.cbutton.which = SDL_JoystickID(a);
        event.cbutton.button = uint8_t(b);
        break;
    case 14:
        event.type = SDL_CONTROLLERAXISMOTION;
        event.caxis.which = SDL_JoystickID(a);
        event.caxis.axis = uint8_t(b);
        // Keeps the low 16 bits as a signed axis value: 65535 becomes -1, 40000 becomes -25536.
        event.caxis.value = int16_t(uint16_t(uint32_t(position.x)));
        break;
    }
    // Only -1 is an error; 0 means an SDL event filter dropped the event, which still returns
    // true.
    if (SDL_PushEvent(&event) == -1) {
        if (LogLevel > 0) LogMessage(1, L"Event can't be pushed: %s", UTF8ToWide(SDL_GetError()).c_str());
        return false;
    }
    return true;
}
