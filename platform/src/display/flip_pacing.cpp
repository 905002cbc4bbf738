#include "flip_pacing.h"

#include "display_modes.h"
#include "platform/clock.h"
#include "platform/gl.h"
#include "surface_display.h"
#include "system/clock_state.h"
#include "windows/desktop.h"

#include <SDL2/SDL.h>

#include <optional>

namespace plat::detail {
namespace {

constexpr uint64_t kNsPerSecond = 1'000'000'000;
constexpr uint64_t kNsPerMs = 1'000'000;

// When the last paced flip was due.
std::optional<uint64_t>& LastFlip() {
    static std::optional<uint64_t> last;
    return last;
}

// The offscreen and dummy drivers have no vertical blank; elsewhere the
// window's context waits for it when it can.
bool WaitsForVerticalBlank(WindowRecord& window, bool immediate) {
    if (!window.glCapable || window.claimed || !DesktopDisplay() || !GLContext(window.handle)) {
        return false;
    }
    return SDL_GL_SetSwapInterval(immediate ? 0 : 1) == 0;
}

// Sleeps until one refresh after the last flip; a late flip starts the beat
// anew, so a slow page is not hurried afterwards.
void Pace(int refreshHz) {
    const uint64_t period = kNsPerSecond / static_cast<uint64_t>(refreshHz);
    const uint64_t now = ClockNowNs();
    std::optional<uint64_t>& last = LastFlip();
    if (!last || now >= *last + period) {
        last = now;
        return;
    }
    const uint64_t due = *last + period;
    Sleep(static_cast<DWORD>((due - now + kNsPerMs - 1) / kNsPerMs));
    last = due;
}

} // namespace

void PresentFlip(WindowRecord* window, bool immediate) {
    if (window != nullptr && WaitsForVerticalBlank(*window, immediate)) {
        ShowSurface(*window);
        return;
    }
    if (!immediate) {
        Pace(RefreshRate(window != nullptr ? window->handle : nullptr));
    }
    if (window != nullptr) {
        ShowSurface(*window);
    }
}

void ResetFlipPacing() { LastFlip().reset(); }

} // namespace plat::detail
