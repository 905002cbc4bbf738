// What the windows hold comes back when they go, on a real X display. The
// X-window test of tests/e2e runs this program on its private server;
// without a display the test is skipped.

#include "platform/windowtest.h"
#include "support/WindowMemoryCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace plat::test {
namespace {

// A program that opens and closes windows all day stays the size it was,
// on X as on the offscreen driver.
TEST(DisplayMemory, WindowsShownAndClosedOneAfterAnotherLeaveNothingBehind) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver == nullptr || std::string(driver) != "x11") {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=x11 and an X display";
    }
    Reset();
    quarnel::test::ExpectWindowsGiveBackWhatTheyHeld();
    Reset();
}

} // namespace
} // namespace plat::test
