#include "window_memory.h"

#include "geometry.h"
#include "platform/system.h"
#include "platform/windowtest.h"
#include "system/diagnostics.h"

#include <algorithm>

#include <cstdio>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace plat::detail {
namespace {

struct Ledger {
    uint64_t inUse = 0;
    uint64_t held = 0; // the held picture's share of inUse
    uint64_t seamBound = 0;
    uint64_t residentAfterGiveBack = 0;
};

// The driver's buffers of each window and the layer's pictures of it are
// large blocks of the heap among many small ones. As windows come and go
// on X the heap's free space is cut up so that much of it is not used
// again, and the process grows by about a window's worth each time, all of
// it free. Once the process has grown by this much since the heap last
// gave its free pages back, it gives them back again; each time costs a
// walk over the free space, so not at every window.
constexpr uint64_t kGrowthBeforeGiveBack = uint64_t{8} << 20;

// The process's resident size, 0 where it cannot be read.
uint64_t ResidentBytes() {
    const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    char text[128] = {};
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    unsigned long long size = 0;
    unsigned long long resident = 0;
    if (got <= 0 || std::sscanf(text, "%llu %llu", &size, &resident) != 2) {
        return 0;
    }
    return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

Ledger& TheLedger() {
    static Ledger ledger;
    return ledger;
}

uint64_t BytesOf(SIZE size, int planes = 1) {
    return uint64_t{static_cast<uint32_t>(std::max<LONG>(size.cx, 0))} *
           static_cast<uint32_t>(std::max<LONG>(size.cy, 0)) * sizeof(uint32_t) *
           static_cast<uint32_t>(planes);
}

// The surface of the client area, and for a top-level window what showing
// its drawn area takes (an SDL window is at least one pixel each way).
uint64_t CostOf(const WindowRecord& window) {
    const uint64_t surface = BytesOf(ShownSize({0, 0, window.client.cx, window.client.cy}));
    if (window.IsChild()) {
        return surface;
    }
    const SIZE shown = ShownSize(DrawnRect(window));
    return surface +
           BytesOf({std::max<LONG>(shown.cx, 1), std::max<LONG>(shown.cy, 1)}, kDisplayPlanes);
}

// Whether `wanted` fits beside what the others hold, `own` being what the
// asker holds already.
bool Fits(uint64_t wanted, uint64_t own) {
    const uint64_t bound = WindowMemoryBound();
    const uint64_t others = TheLedger().inUse - std::min(TheLedger().inUse, own);
    return wanted <= bound - std::min(others, bound);
}

} // namespace

uint64_t WindowMemoryBound() {
    if (TheLedger().seamBound != 0) {
        return TheLedger().seamBound;
    }
    const SIZE desktop{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return std::max(kWindowMemoryBytes,
                    BytesOf(desktop, 1 + kDisplayPlanes) + kRoomBesideFullScreen);
}

bool FitWindow(WindowRecord& window, const char* caller) {
    const SIZE shown = ShownSize({0, 0, window.client.cx, window.client.cy});
    const int width = static_cast<int>(shown.cx);
    const int height = static_cast<int>(shown.cy);
    const uint64_t wanted = CostOf(window);
    const bool sized = width == window.surface.Width() && height == window.surface.Height();
    if (sized && wanted == window.memory) {
        return true;
    }
    Surface resized;
    if (!Fits(wanted, window.memory) || (!sized && !resized.Resize(width, height))) {
        if (window.refusalTold.cx != window.client.cx ||
            window.refusalTold.cy != window.client.cy) {
            window.refusalTold = window.client;
            Diagnose("%s: no memory for a client area of %ld x %ld", caller,
                     static_cast<long>(window.client.cx), static_cast<long>(window.client.cy));
        }
        return false;
    }
    if (!sized) {
        window.surface = std::move(resized);
    }
    Ledger& ledger = TheLedger();
    ledger.inUse = ledger.inUse - std::min(ledger.inUse, window.memory) + wanted;
    window.memory = wanted;
    return true;
}

void ReleaseWindowMemory(WindowRecord& window) {
    Ledger& ledger = TheLedger();
    ledger.inUse -= std::min(ledger.inUse, window.memory);
    window.memory = 0;
    window.surface = Surface{};
}

void GiveBackFreedPages() {
    Ledger& ledger = TheLedger();
    const uint64_t resident = ResidentBytes();
    if (resident > ledger.residentAfterGiveBack + kGrowthBeforeGiveBack) {
        malloc_trim(0);
        ledger.residentAfterGiveBack = ResidentBytes();
    } else {
        ledger.residentAfterGiveBack = std::min(ledger.residentAfterGiveBack, resident);
    }
}

bool HoldPicture(SIZE size, const char* caller) {
    Ledger& ledger = TheLedger();
    const uint64_t wanted = BytesOf(size);
    if (!Fits(wanted, ledger.held)) {
        Diagnose("%s: no memory for a picture of %ld x %ld", caller, static_cast<long>(size.cx),
                 static_cast<long>(size.cy));
        return false;
    }
    ledger.inUse = ledger.inUse - std::min(ledger.inUse, ledger.held) + wanted;
    ledger.held = wanted;
    return true;
}

void DropHeldPicture() {
    Ledger& ledger = TheLedger();
    ledger.inUse -= std::min(ledger.inUse, ledger.held);
    ledger.held = 0;
}

bool TakeDisplayMemory(uint64_t bytes) {
    if (!Fits(bytes, 0)) {
        return false;
    }
    TheLedger().inUse += bytes;
    return true;
}

void GiveBackDisplayMemory(uint64_t bytes) {
    Ledger& ledger = TheLedger();
    ledger.inUse -= std::min(ledger.inUse, bytes);
}

} // namespace plat::detail

namespace plat::test {

void SetWindowMemoryBound(uint64_t bytes) { detail::TheLedger().seamBound = bytes; }

uint64_t WindowMemoryInUse() { return detail::TheLedger().inUse; }

} // namespace plat::test
