#pragma once

// What GetKeyState answers: the keys as the display's key events left them.

#include "platform/types.h"

namespace plat::detail {

// A key went down or up, with these modifiers held.
void NoteKey(WPARAM key, bool down, bool shift, bool ctrl, bool alt);
// Every key up (between tests).
void ResetKeyState();

} // namespace plat::detail
