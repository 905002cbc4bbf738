#pragma once

// Test seams of the window layer: SDL-level input as the display would
// deliver it, the screen size, a queue that never waits, the pixels of a
// window's surface and a clean slate between tests.

#include "platform/windowtypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::test {

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// Events go to the display window that shows `hwnd` (for a child window,
// its top-level window's); points are in `hwnd`'s client coordinates, so a
// point above a top-level window's client area lies on its menu bar.
// Keys by SDL scancode (the USB usage id: A 4, Return 40, Escape 41, F11 68).
bool InjectKey(HWND hwnd, int scancode, bool down, bool repeat = false, Modifiers mods = {});
// UTF-8 text as the text input delivers it (at most 31 bytes).
bool InjectText(HWND hwnd, const char* utf8);
bool InjectMotion(HWND hwnd, int x, int y);
enum class MouseButton { Left, Middle, Right };
bool InjectButton(HWND hwnd, MouseButton button, bool down, int x, int y);
bool InjectWheel(HWND hwnd, int steps);
enum class WindowEvent { FocusGained, FocusLost, Minimized, Maximized, Restored, Exposed, Close };
bool InjectWindowEvent(HWND hwnd, WindowEvent event);
// The user dragged the frame to a new client size: the display window
// takes the size, then tells of it.
bool InjectResize(HWND hwnd, int width, int height);
// Files dropped on the window, as the display reports a drop (UTF-8 names).
bool InjectDrop(HWND hwnd, const std::vector<const char*>& files);
// The application was asked to quit (SDL_QUIT).
bool InjectQuit();

// Overrides the desktop size; (0, 0) goes back to the display's.
void SetScreenSize(int width, int height);
// The memory the windows may hold together: their surfaces, and what
// showing a top-level window takes (each picture is cut to the larger of
// the desktop's sides and 4096 pixels each way); 0 goes back to the layer's
// own bound (512 MiB, more on a desktop larger than 5K). A test or a fuzzer
// that must reach the bound lowers it.
void SetWindowMemoryBound(uint64_t bytes);
// What that bound holds now: every window's share, the picture
// LockWindowUpdate holds and DirectDraw's surfaces.
uint64_t WindowMemoryInUse();
// A GetMessageA that would wait returns -1 with a diagnostic instead.
void NeverBlock(bool on);
// Whether SDL video has been started in this process.
bool VideoStarted();
// The next `times` openings of the X display that DISPLAY names, which
// starting video makes before SDL opens it, fail as a busy server drops
// them; how many of them are left; how many openings the process has made.
void RefuseDisplayOpening(int times);
int DisplayRefusalsLeft();
int DisplayOpenings();

// A copy of a window's surface, 0xAARRGGBB per pixel, row by row.
struct SurfacePixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
SurfacePixels Surface(HWND hwnd);
// The picture last put on a window's display window as its icon.
SurfacePixels WindowIcon(HWND hwnd);
// What the display shows of the top-level window `hwnd` belongs to: the
// part of the frame the layer draws (menu bar, scroll bars), the client
// area with the caret, and the children on top.
SurfacePixels WindowImage(HWND hwnd);
// Called with each top-level window whose picture is put on the display,
// after it was drawn into the OpenGL context and before the swap, with that
// context current: what the display is given can be read back there. Null
// stops it.
using PresentObserver = void (*)(HWND);
void ObservePresents(PresentObserver observer);
// How many windows the layer's walks over windows have looked at so far:
// composing a picture, the search for the next paint, what a fetch serves
// and presents, destroying, and every copy of a list of windows. The
// layer's lists of windows count each window a walk over them reaches, so
// no walk goes uncounted. A test of what an operation costs compares the
// counts at two sizes.
uint64_t WindowsVisited();
// How many OpenGL contexts the layer has made in the process: one presents
// every window without a context of its own, GLContext makes a window's own.
int GlContextsMade();

// Destroys every window without messages, unregisters the classes, removes
// the hooks, empties the queue, forgets the timers, the focus, the capture,
// the update lock and the windows' icons, and undoes the settings above
// (the present observer and the refusals too), the DirectDraw seams and the
// message box record.
void Reset();

} // namespace plat::test
