#include "support/WindowMemoryCheck.h"

#include "support/ProcessProbes.h"

#include "platform/gdi.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "platform/windowtest.h"

#include <gtest/gtest.h>

namespace quarnel::test {
namespace {

constexpr const char* kClass = "MemoryCheck";
constexpr uint64_t kMiB = uint64_t{1} << 20;

struct Kind {
    const char* name;
    int count;
    int side;
};

#ifdef QUARNEL_SANITIZERS
constexpr Kind kKinds[] = {
    {"400 x 300", 100, 0}, {"1,024 x 1,024", 6, 1024}, {"4,096 x 4,096", 2, 4096}};
#else
constexpr Kind kKinds[] = {
    {"400 x 300", 1000, 0}, {"1,024 x 1,024", 60, 1024}, {"4,096 x 4,096", 6, 4096}};
#endif

int& Presents() {
    static int presents = 0;
    return presents;
}

void CountPresent(plat::HWND) { ++Presents(); }

// Handles what comes, paints too, until nothing is left: what was shown
// has been presented.
void HandleEverything() {
    plat::MSG msg{};
    for (int handled = 0; handled < 100 && plat::PeekMessageA(&msg, nullptr, 0, 0, plat::PM_REMOVE);
         ++handled) {
        plat::DispatchMessageA(&msg);
    }
}

// A shown window of that client size (400 x 300 for side 0), presented.
plat::HWND Shown(int side) {
    const int width = side != 0 ? side : 400;
    const int height = side != 0 ? side : 300;
    const plat::HWND hwnd =
        plat::CreateWindowExA(0, kClass, "", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, width, height,
                              nullptr, nullptr, nullptr, nullptr);
    HandleEverything();
    return hwnd;
}

void ShowAndDestroy(int count, int side) {
    for (int i = 0; i < count; ++i) {
        const plat::HWND hwnd = Shown(side);
        ASSERT_NE(hwnd, nullptr);
        plat::DestroyWindow(hwnd);
    }
}

[[maybe_unused]] long MiB(uint64_t bytes) { return static_cast<long>(bytes / kMiB); }

// One of the largest windows shown and presented twice: at its peak the
// process takes no more than the bound counts for it.
void ExpectTheLargestWithinWhatIsCounted(uint64_t heldBefore) {
    ForgetResidentPeak();
    [[maybe_unused]] const uint64_t before = ResidentBytes();
    const plat::HWND hwnd = Shown(4096);
    ASSERT_NE(hwnd, nullptr);
    plat::InvalidateRect(hwnd, nullptr, plat::TRUE);
    HandleEverything();
    [[maybe_unused]] const uint64_t counted = plat::test::WindowMemoryInUse() - heldBefore;
    plat::DestroyWindow(hwnd);
#ifndef QUARNEL_SANITIZERS
    EXPECT_LE(PeakResidentBytes(), before + counted + kResidentSlack)
        << "peak " << MiB(PeakResidentBytes() - before) << " MiB above " << MiB(before)
        << " MiB; counted " << MiB(counted) << " MiB";
#endif
}

} // namespace

void ExpectWindowsGiveBackWhatTheyHeld() {
    plat::WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = plat::DefWindowProcA;
    wc.lpszClassName = kClass;
    ASSERT_NE(plat::RegisterClassExA(&wc), 0);
    // What the driver and the layer make once. One of each kind would hide
    // what the driver keeps of the last pictures drawn, which is bounded.
    ShowAndDestroy(1, kKinds[0].side);
    plat::test::ObservePresents(CountPresent);
    const uint64_t heldBefore = plat::test::WindowMemoryInUse();
    [[maybe_unused]] const uint64_t before = ResidentBytes();
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Presents() = 0;
        ShowAndDestroy(kind.count, kind.side);
        EXPECT_GE(Presents(), kind.count);
        EXPECT_EQ(plat::test::WindowMemoryInUse(), heldBefore);
#ifndef QUARNEL_SANITIZERS
        EXPECT_LE(ResidentBytes(), before + kResidentSlack)
            << MiB(ResidentBytes()) << " MiB, " << MiB(before) << " MiB before";
#endif
    }
    ExpectTheLargestWithinWhatIsCounted(heldBefore);
    plat::test::ObservePresents(nullptr);
    plat::UnregisterClassA(kClass, nullptr);
}

} // namespace quarnel::test
