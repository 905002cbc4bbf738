#pragma once

// SDL events become queued window messages and raw input records.

#include "platform/windowtypes.h"

#include <SDL2/SDL.h>

namespace plat::detail {

void TranslateEvent(const SDL_Event& event);
// Waits at most `ms` for the display to deliver something, and translates
// what SDL hands over meanwhile.
void WaitForDisplayEvent(int ms);
// The virtual key of an SDL scancode; 0 for keys without one.
WPARAM VirtualKeyFor(int scancode);
// Forgets the mouse buttons held (between tests).
void ResetInputState();
// The wake-up event arrived (message_queue.cpp).
void WakeEventSeen();

} // namespace plat::detail
