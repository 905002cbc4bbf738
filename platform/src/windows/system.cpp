#include "platform/system.h"

#include "geometry.h"
#include "system_state.h"
#include "video.h"

#include <SDL2/SDL.h>

#include <iterator>

namespace plat {
namespace {

// The classic scheme; index 25 has no name but a value.
constexpr DWORD kSystemColors[] = {
    0xC8D0D4, 0xA56E3A, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4,
    0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000,
    0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0xC56A31, 0xD8E9EC,
};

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
    if (forced.width > 0 && forced.height > 0) {
        return forced;
    }
    SDL_DisplayMode mode{};
    if (!detail::EnsureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        return {};
    }
    return {mode.w, mode.h};
}

} // namespace

namespace detail {

void SetScreenOverride(int width, int height) { ScreenOverride() = {width, height}; }

} // namespace detail

DWORD GetSysColor(int index) {
    constexpr int count = static_cast<int>(std::size(kSystemColors));
    return index >= 0 && index < count ? kSystemColors[index] : 0;
}

int GetSystemMetrics(int index) {
    if (index == SM_CXSCREEN || index == SM_CYSCREEN) {
        const Screen screen = DesktopSize();
        return index == SM_CXSCREEN ? screen.width : screen.height;
    }
    return detail::FrameMetric(index);
}

UINT GetDoubleClickTime() { return 500; }

} // namespace plat
