#pragma once

// The OpenGL context of a window, for the renderer. The platform owns the
// context; the window's software surface is shown through it only while no
// renderer has claimed the window.

#include "platform/windowtypes.h"

namespace plat {

// Creates (once) and makes current an OpenGL 2.1 compatibility context,
// double-buffered with a 24-bit depth buffer.
bool GLContext(HWND hwnd);
// From now on the renderer alone draws into the window.
bool ClaimForRenderer(HWND hwnd);
// The window shows its software surface again.
bool ReleaseRendererClaim(HWND hwnd);
// An OpenGL entry point of the current context, or null.
void* GLGetProc(const char* name);
bool SwapBuffers(HWND hwnd);
// Equal to the client size; (0, 0) for a window without a context.
SIZE DrawableSize(HWND hwnd);
bool IsMinimized(HWND hwnd);
// Desktop full screen on or off; WM_SIZE follows when the size changes.
bool SetFullscreen(HWND hwnd, bool on);
bool IsFullscreen(HWND hwnd);

} // namespace plat
