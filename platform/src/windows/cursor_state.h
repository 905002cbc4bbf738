#pragma once

#include "platform/windowtypes.h"

namespace plat::detail {

// Shows or hides the SDL pointer as SetCursor last asked.
void ApplyCursorVisibility();
// Before SDL quits.
void ReleaseSdlCursors();
// The window the pointer was last seen over, for GetCursorPos.
void NotePointer(HWND hwnd);
// The arrow, visible, free to move (between tests).
void ResetCursorState();

} // namespace plat::detail
