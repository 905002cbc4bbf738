/*
 * Keeps a running total of the bytes held by window surfaces and refuses a size that would pass
 * the budget. FitSurface trades the window's old share for the new one and ReleaseSurface gives it
 * back. Both work out the share from the surface's present size.
 */
#include "surface_budget.h"

#include "geometry.h"
#include "platform/windowtest.h"
#include "system/diagnostics.h"

#include <algorithm>

namespace plat::detail {
namespace {

uint64_t& BytesInUse() {
    static uint64_t bytes = 0;
    return bytes;
}

uint64_t& Budget() {
    static uint64_t budget = kSurfaceBudgetBytes;
    return budget;
}

// Widened to 64 bits before multiplying: 7680 x 4320 gives 132,710,400 bytes. A negative side
// counts as 0.
uint64_t BytesOf(int width, int height) {
    return uint64_t{static_cast<uint32_t>(std::max(width, 0))} *
           static_cast<uint32_t>(std::max(height, 0)) * sizeof(uint32_t);
}

uint64_t BytesOf(const Surface& surface) { return BytesOf(surface.Width(), surface.Height()); }

} // namespace

bool FitSurface(WindowRecord& window, const char* caller) {
    const SIZE shown = ShownSize({0, 0, window.client.cx, window.client.cy});
    const int width = static_cast<int>(shown.cx);
    const int height = static_cast<int>(shown.cy);
    if (width == window.surface.Width() && height == window.surface.Height()) {
        return true;
    }
    const uint64_t others = BytesInUse() - BytesOf(window.surface);
    const uint64_t wanted = BytesOf(width, height);
    Surface sized;
    // The inner min keeps the subtraction from wrapping when a lowered budget is already exceeded:
    // 0 is left then, and only an empty surface fits.
    if (wanted > Budget() - std::min(others, Budget()) || !sized.Resize(width, height)) {
        Diagnose("%s: no memory for a client area of %ld x %ld", caller,
                 static_cast<long>(window.client.cx), static_cast<long>(window.client.cy));
        return false;
    }
    window.surface = std::move(sized);
    BytesInUse() = others + wanted;
    return true;
}

void ReleaseSurface(WindowRecord& window) {
    BytesInUse() -= std::min(BytesInUse(), BytesOf(window.surface));
    window.surface = Surface{};
}

} // namespace plat::detail

namespace plat::test {

void SetWindowSurfaceBudget(uint64_t bytes) {
    detail::Budget() = bytes != 0 ? bytes : detail::kSurfaceBudgetBytes;
}

} // namespace plat::test
