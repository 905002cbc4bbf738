#pragma once

// Whether a desktop can show what the layer asks of it beyond windows: a
// message box (through SDL, which otherwise looks for desktop programs and
// may block) or a window shape.

namespace plat::detail {

// False under the offscreen and dummy video drivers (the one running, or
// the one SDL_VIDEODRIVER names before video starts), and when neither
// DISPLAY nor WAYLAND_DISPLAY is set.
bool DesktopDisplay();
// DISPLAY or WAYLAND_DISPLAY is set: the environment names a desktop.
bool DesktopNamed();

} // namespace plat::detail
