#pragma once

// A window's picture as the X server holds it, read with XGetImage: what
// the display was given, not what the program says it drew.

#include "Golden.h"

#include <string>

namespace quarnel::test {

// The window of that id (as xdotool prints it) on the display of $DISPLAY,
// 0x00RRGGBB per pixel; empty when the server has no such window.
Picture WindowOnServer(const std::string& window);

} // namespace quarnel::test
