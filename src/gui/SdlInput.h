#pragma once
// Turns SDL's input events into GUI events: pointer moves and buttons (a
// second click arrives as a double click in place of its release), the
// wheel, keys in the toolkit's key codes and typed text, one event per
// UTF-16 unit (Return also as its carriage return, which SDL does not type).
#include <SDL2/SDL_events.h>

#include <cstdint>
#include <vector>

#include "gui/Event.h"

class BaseContainer;

// The toolkit's key code of an SDL key, 255 for keys it does not name.
int32_t GuiKeyCode(SDL_Keycode key);
// The event kind of an SDL mouse button pressed or released: left, middle
// and right have their own, every other button kind 29.
int32_t GuiButtonEventKind(uint8_t button, bool down);
// Appends the GUI events one SDL event stands for (none for the others).
void TranslateSdlEvent(const SDL_Event& in, std::vector<Event>& out);
// Polls every waiting SDL event, hands its GUI events to the root and
// returns how many GUI events went out; a quit request sets quit.
int32_t DeliverSdlEvents(BaseContainer& root, bool* quit = nullptr);
