#include "WindowTestSupport.h"

#include "platform/gdi.h"
#include "platform/test.h"
#include "platform/windowstate.h"
#include "support/GdiTestObjects.h"

#include <string>

namespace plat::test {
namespace {

using WindowShape = WindowTest;

// The offscreen display cannot shape windows (an X display can: the X
// display test reads the shape back).
TEST_F(WindowShape, WithoutAShapingDisplayTheRegionIsKeptAndThatIsSaidOnce) {
    const HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 40, 30);
    const HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, top);
    ForgetDiagnostics();
    ::testing::internal::CaptureStderr();
    ASSERT_NE(SetWindowRgn(child, CreateRectRgn(0, 0, 5, 5), TRUE), 0);
    const std::string childSaid = ::testing::internal::GetCapturedStderr();
    ::testing::internal::CaptureStderr();
    ASSERT_NE(SetWindowRgn(top, CreateRectRgn(2, 3, 20, 10), TRUE), 0);
    ASSERT_NE(SetWindowRgn(top, nullptr, TRUE), 0);
    ASSERT_NE(SetWindowRgn(top, CreateRectRgn(2, 3, 20, 10), TRUE), 0);
    const std::string said = ::testing::internal::GetCapturedStderr();

    // Child windows have no display window to shape.
    EXPECT_EQ(childSaid, "");
    const std::string line =
        "platform: SetWindowRgn: the display cannot shape windows; the region is only kept\n";
    EXPECT_EQ(said, line);
    const HRGN kept = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(top, kept), SIMPLEREGION);
    EXPECT_EQ(quarnel::test::RectsOf(kept).at(0).right, 20);
    DeleteObject(kept);
}

} // namespace
} // namespace plat::test
