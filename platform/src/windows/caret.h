#pragma once

// The thread's one caret, drawn inverted over its window's client area in
// the picture the display shows.

#include "gdi/surface.h"
#include "window_store.h"

namespace plat::detail {

// Inverts the caret's pixels when it belongs to `window` and is showing;
// `client` is where the window's client area lies in `target`.
void DrawCaret(const WindowRecord& window, Surface& target, POINT client, const RECT& clip);

// BeginPaint and EndPaint hide the caret of the window they paint.
void HideCaretForPaint(HWND hwnd);
void ShowCaretAfterPaint(HWND hwnd);

// Forgets the caret (between tests).
void ResetCaret();

} // namespace plat::detail
