/*
 * Registers an in-process window that stores a copy of what it is sent and answers with one fixed
 * reply, so a test can check the messages afterwards.
 */
#include "platform/messages.h"

#include "window_table.h"

namespace plat::test {
namespace {

CapturedMessage Capture(UINT msg, WPARAM wParam, LPARAM lParam) {
    CapturedMessage captured{msg, wParam, 0, {}};
    if (msg == WM_COPYDATA) {
        // Here lParam points to the sender's structure, so the bytes are copied to outlive the
        // call.
        const auto& data = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        captured.dwData = data.dwData;
        if (data.cbData != 0) {
            captured.bytes.assign(static_cast<const char*>(data.lpData), data.cbData);
        }
    }
    return captured;
}

} // namespace

CaptureWindow::CaptureWindow(const char* title, const char* className, LRESULT reply)
    : m_Reply(reply) {
    // The callback holds `this`, so the object must stay at its address until the destructor
    // removes the window.
    m_Handle = detail::AddWindow(detail::WindowKind::InProcess, title ? title : "",
                                 className ? className : "",
                                 [this](UINT msg, WPARAM wParam, LPARAM lParam) {
                                     m_Messages.push_back(Capture(msg, wParam, lParam));
                                     return std::optional<LRESULT>(m_Reply);
                                 });
}

CaptureWindow::~CaptureWindow() { detail::RemoveWindow(m_Handle); }

} // namespace plat::test
