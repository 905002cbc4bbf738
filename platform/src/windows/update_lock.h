#pragma once

// The window whose painting LockWindowUpdate holds back (update_lock.cpp).

#include "window_store.h"

namespace plat::detail {

// The window or one of its ancestors is locked: no WM_PAINT, and what is
// drawn through its contexts stays off the screen.
bool PaintingLocked(const WindowRecord& window);
// Drawn through a context while locked: the whole window is painted again
// at the unlock.
void NoteDrawnWhileLocked(HWND hwnd);
// What the display shows of the locked window, children and frame included,
// as it was when the lock began; null for every other window.
const Surface* HeldPicture(const WindowRecord& window);
// Lifts the lock without painting (between tests).
void ResetUpdateLock();

} // namespace plat::detail
