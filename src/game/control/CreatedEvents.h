#pragma once
// Input events that scripts create (Lua's createEvent, the compiled
// language's Qul.CreateEvent): they join SDL's queue and reach the game as
// a player's own input would.
#include <cstdint>
#include <functional>

#include "base/Geometry.h"

// The game controller's stick emulation: stick 0 the right stick (cursor),
// 1 the left stick (character).
using TControllerStickHandler =
    std::function<void(int32_t stick, TPoint position, int32_t deadZone, int32_t acceleration)>;
void SetControllerStickHandler(TControllerStickHandler handler);
// Pushes the SDL event of a created-event kind 0..14 (see the kinds in
// CreatedEvents.cpp) or drives a stick (8, 9). False for an unknown kind or
// when SDL refuses the event (warned).
bool PushCreatedEvent(int32_t kind, TPoint position, int32_t a, int32_t b);
