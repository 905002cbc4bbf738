/*
 * Answers system metrics: the screen's size from the override, else from SDL's first display,
 * other indexes from FrameMetric. Asking for the screen may start SDL video.
 */
#include "platform/system.h"

#include "geometry.h"
#include "system_state.h"
#include "video.h"

#include <SDL2/SDL.h>

namespace plat {
namespace {

struct Screen {
    int width = 0;
    int height = 0;
};

Screen& ScreenOverride() {
    static Screen screen;
    return screen;
}

Screen DesktopSize() {
    const Screen& forced = ScreenOverride();
    // Both sides must be positive, so an override of 800 x 0 still asks the display.
    if (forced.width > 0 && forced.height > 0) {
        return forced;
    }
    SDL_DisplayMode mode{};
    if (!detail::EnsureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        // A 0 x 0 screen: both metrics then read 0.
        return {};
    }
    return {mode.w, mode.h};
}

} // namespace

namespace detail {

void SetScreenOverride(int width, int height) { ScreenOverride() = {width, height}; }

} // namespace detail

int GetSystemMetrics(int index) {
    if (index == SM_CXSCREEN || index == SM_CYSCREEN) {
        const Screen screen = DesktopSize();
        return index == SM_CXSCREEN ? screen.width : screen.height;
    }
    return detail::FrameMetric(index);
}

UINT GetDoubleClickTime() { return 500; }

} // namespace plat
