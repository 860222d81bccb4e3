/*
 * Drains SDL's event queue and turns each event into zero or more GUI events, which reach the root
 * in the order SDL reported them. DeliverSdlEvents polls, TranslateSdlEvent appends to a reused
 * vector, and the helpers fill in key codes, modifiers and buttons. The events leave here with a
 * null source. SDL allows polling only on the thread that initialised video, so delivery belongs
 * there.
 */
#include "gui/SdlInput.h"

#include <SDL2/SDL.h>

#include <string>

#include "base/Utf8.h"
#include "gui/Container.h"

int32_t GuiKeyCode(SDL_Keycode key) {
    // SDL numbers letters, digits and F1 to F12 consecutively, so the offset carries over: SDLK_c
    // gives 0 + 2 = 2 and SDLK_F5 gives 85 + 4 = 89.
    if (key >= SDLK_a && key <= SDLK_z) return kKeyA + int32_t(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return kKey0 + int32_t(key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return kKeyF1 + int32_t(key - SDLK_F1);
    switch (key) {
    case SDLK_ESCAPE: return kKeyEscape;
    case SDLK_LCTRL: return kKeyLeftControl;
    case SDLK_LSHIFT: return kKeyLeftShift;
    case SDLK_LALT: return kKeyLeftAlt;
    case SDLK_RCTRL: return kKeyRightControl;
    case SDLK_RSHIFT: return kKeyRightShift;
    case SDLK_RALT: return kKeyRightAlt;
    case SDLK_MENU: return kKeyMenu;
    case SDLK_SPACE: return kKeySpace;
    case SDLK_RETURN: return kKeyReturn;
    case SDLK_BACKSPACE: return kKeyBackspace;
    case SDLK_TAB: return kKeyTab;
    case SDLK_PAGEUP: return kKeyPageUp;
    case SDLK_PAGEDOWN: return kKeyPageDown;
    case SDLK_END: return kKeyEnd;
    case SDLK_HOME: return kKeyHome;
    case SDLK_INSERT: return kKeyInsert;
    case SDLK_DELETE: return kKeyDelete;
    case SDLK_LEFT: return kKeyLeft;
    case SDLK_RIGHT: return kKeyRight;
    case SDLK_UP: return kKeyArrowUp;
    case SDLK_DOWN: return kKeyArrowDown;
    case SDLK_PAUSE: return kKeyPause;
    case SDLK_KP_ENTER: return kKeyPadEnter;
    default: return kKeyOther;
    }
}

namespace {

void SetModifiers(Event& e, uint16_t mod) {
    e.control = (mod & KMOD_CTRL) != 0;
    e.shift = (mod & KMOD_SHIFT) != 0;
    e.alt = (mod & KMOD_ALT) != 0;
    e.meta = (mod & KMOD_GUI) != 0;
}

void SetButtons(Event& e, uint32_t state) {
    e.left = (state & SDL_BUTTON_LMASK) != 0;
    e.middle = (state & SDL_BUTTON_MMASK) != 0;
    e.right = (state & SDL_BUTTON_RMASK) != 0;
    e.button4 = (state & SDL_BUTTON_X1MASK) != 0;
    e.button5 = (state & SDL_BUTTON_X2MASK) != 0;
}

Event PointerEvent(int32_t kind, int32_t x, int32_t y) {
    Event e(kind, nullptr);
    e.x = x;
    e.y = y;
    // SDL's mouse events carry no modifiers, so the keyboard state at translation time is used.
    SetModifiers(e, uint16_t(SDL_GetModState()));
    return e;
}

}  // namespace

int32_t GuiButtonEventKind(uint8_t button, bool down) {
    switch (button) {
    case SDL_BUTTON_LEFT: return down ? kEventLeftDown : kEventLeftUp;
    case SDL_BUTTON_MIDDLE: return down ? kEventMiddleDown : kEventMiddleUp;
    case SDL_BUTTON_RIGHT: return down ? kEventRightDown : kEventRightUp;
    default: return kEventOtherButton;
    }
}

void TranslateSdlEvent(const SDL_Event& in, std::vector<Event>& out) {
    switch (in.type) {
    case SDL_MOUSEMOTION: {
        Event e = PointerEvent(kEventMouseMove, in.motion.x, in.motion.y);
        SetButtons(e, in.motion.state);
        out.push_back(e);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = in.type == SDL_MOUSEBUTTONDOWN;
        int32_t kind = GuiButtonEventKind(in.button.button, down);
        // Only a click count of exactly 2 matches: a third quick click has count 3 and ends in an
        // ordinary kEventLeftUp. The second press itself still arrives as kEventLeftDown.
        if (!down && in.button.button == SDL_BUTTON_LEFT && in.button.clicks == 2) kind = kEventDoubleClick;
        Event e = PointerEvent(kind, in.button.x, in.button.y);
        SetButtons(e, SDL_GetMouseState(nullptr, nullptr));
        // The state read from SDL can already be ahead of this event when a press and its release
        // wait in the queue together, so the left flag follows the event itself.
        if (in.button.button == SDL_BUTTON_LEFT) e.left = down;
        out.push_back(e);
        break;
    }
    case SDL_MOUSEWHEEL: {
        int32_t wheel = in.wheel.y;
        // A flipped wheel reports the opposite sign. Negating it keeps positive as up: a flipped y
        // of -1 becomes wheel 1 and kEventWheelUp. Purely horizontal scrolling has y 0 and yields
        // no event.
        if (in.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) wheel = -wheel;
        if (wheel == 0) break;
        // The wheel event carries the pointer position itself.
        Event e = PointerEvent(wheel > 0 ? kEventWheelUp : kEventWheelDown, in.wheel.mouseX, in.wheel.mouseY);
        e.wheel = wheel;
        out.push_back(e);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // SDL's repeat flag is not looked at, so a held key gives a new key down for each repeat.
        Event e(in.type == SDL_KEYDOWN ? kEventKeyDown : kEventKeyUp, nullptr);
        e.key = GuiKeyCode(in.key.keysym.sym);
        SetModifiers(e, in.key.keysym.mod);
        out.push_back(e);
        // SDL types no text for Return: its carriage return follows the key,
        // as the tools window sends it, and the text boxes type that.
        if (in.type == SDL_KEYDOWN && e.key == kKeyReturn) {
            Event typed(kEventText, nullptr);
            typed.key = 13;
            SetModifiers(typed, in.key.keysym.mod);
            out.push_back(typed);
        }
        break;
    }
    case SDL_TEXTINPUT: {
        const std::wstring units = UTF8ToWide(in.text.text);
        for (wchar_t unit : units) {
            Event e(kEventText, nullptr);
            // With a 16-bit wchar_t a character above U+FFFF arrives as two events in a row, which
            // the receiver has to join.
            e.key = int32_t(unit);
            SetModifiers(e, uint16_t(SDL_GetModState()));
            out.push_back(e);
        }
        break;
    }
    default: break;
    }
}

int32_t DeliverSdlEvents(BaseContainer& root, bool* quit) {
    int32_t delivered = 0;
    SDL_Event in;
    std::vector<Event> events;
    while (SDL_PollEvent(&in)) {
        // Quitting is only flagged: the rest of the queue is still delivered. The flag is never
        // reset here, so the caller must start it at false.
        if (in.type == SDL_QUIT && quit) *quit = true;
        // TranslateSdlEvent appends, so without this the events of the previous round would be
        // delivered again.
        events.clear();
        TranslateSdlEvent(in, events);
        for (Event& e : events) {
            root.OnEvent(e);
            ++delivered;
        }
    }
    return delivered;
}
