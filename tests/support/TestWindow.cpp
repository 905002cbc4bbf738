/*
 * Gives a test one window on a freshly reset platform layer and drains the message queue. The
 * layer's state is shared, and both constructor and destructor reset it, so two TestWindow objects
 * must not overlap in lifetime.
 */
#include "support/TestWindow.h"

#include "platform/queue.h"
#include "platform/window.h"
#include "platform/windowtest.h"

namespace quarnel::test {
namespace {

constexpr const char* kClassName = "QuarnelTestWindow";

} // namespace

TestWindow::TestWindow(int width, int height) {
    plat::test::Reset();
    // Has to follow the reset, which undoes test settings.
    plat::test::NeverBlock(true);
    plat::WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = plat::DefWindowProcA;
    windowClass.hInstance = plat::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kClassName;
    plat::RegisterClassExA(&windowClass);
    m_Window = plat::CreateWindowExA(0, kClassName, "Test", plat::WS_POPUP, 0, 0, width, height,
                                     nullptr, nullptr, windowClass.hInstance, nullptr);
}

TestWindow::~TestWindow() { plat::test::Reset(); }

void PumpMessages() {
    plat::MSG msg{};
    // The message is removed before its kind is checked, so the WM_PAINT that ends the loop is
    // taken but not dispatched.
    while (plat::PeekMessageA(&msg, nullptr, 0, 0, plat::PM_REMOVE) &&
           msg.message != plat::WM_PAINT) {
        plat::DispatchMessageA(&msg);
    }
}

} // namespace quarnel::test
