/*
 * Tells whether a real desktop stands behind the video driver, from SDL once video runs and from
 * the environment before that.
 */
#include "desktop.h"

#include "video.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string_view>

namespace plat::detail {
namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as not set.
    return value != nullptr && value[0] != '\0';
}

// The driver in use, or the first SDL would try.
std::string_view DriverName() {
    if (VideoRunning()) {
        const char* current = SDL_GetCurrentVideoDriver();
        return current != nullptr ? current : "";
    }
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const std::string_view list = asked != nullptr ? asked : "";
    // The variable may list several drivers: "wayland,x11" gives "wayland". Without a comma the
    // whole text is taken.
    return list.substr(0, list.find(','));
}

} // namespace

bool DesktopNamed() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }

bool DesktopDisplay() {
    const std::string_view driver = DriverName();
    if (driver == "offscreen" || driver == "dummy") {
        return false;
    }
    return DesktopNamed();
}

} // namespace plat::detail
