// What the windows hold comes back when they go, on the offscreen driver:
// tests/display checks the same on an X display.

#include "WindowTestSupport.h"

#include "support/WindowMemoryCheck.h"

namespace plat::test {
namespace {

using WindowMemory = WindowTest;

// A program that opens and closes windows all day stays the size it was:
// before the driver's buffers of a closed window went with it, each window
// of 400 x 300 shown and closed left about a megabyte behind.
TEST_F(WindowMemory, WindowsShownAndClosedOneAfterAnotherLeaveNothingBehind) {
    quarnel::test::ExpectWindowsGiveBackWhatTheyHeld();
}

} // namespace
} // namespace plat::test
