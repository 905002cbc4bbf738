/*
 * Finds windows by class and name and sends messages to them, hiding where a window lives. A
 * search goes through the window table first and then to remote windows. A send looks up the
 * deliverer for the handle, checks copy-data arguments, and passes the message on. The thread's
 * error code separates an answer of 0 from a failure, since both return 0.
 */
#include "platform/messages.h"

#include "diagnostics.h"
#include "platform/error.h"
#include "remote_window.h"
#include "window_table.h"

namespace plat {
namespace {

// A WM_COPYDATA whose structure can be read: present, with bytes behind a
// non-zero count, and no larger than any target accepts.
bool IsReadableCopyData(LPARAM lParam) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (data == nullptr || (data->cbData != 0 && data->lpData == nullptr)) {
        detail::DiagnoseOnce("copydata-null", "SendMessageA: WM_COPYDATA without its data");
        return false;
    }
    if (data->cbData > kMaxCopyDataBytes) {
        detail::DiagnoseOnce("copydata-size", "SendMessageA: WM_COPYDATA of %lu bytes refused",
                             static_cast<unsigned long>(data->cbData));
        return false;
    }
    return true;
}

} // namespace

HWND FindWindowA(const char* className, const char* windowName) {
    // The order decides which window wins when several match: real ones, then in-process ones, and
    // a remote one only when the table has neither.
    for (const detail::WindowKind kind :
         {detail::WindowKind::Real, detail::WindowKind::InProcess}) {
        if (HWND found = detail::FindTableWindow(kind, className, windowName)) {
            SetLastError(ERROR_SUCCESS);
            return found;
        }
    }
    HWND remote = detail::FindRemoteWindow(className, windowName);
    SetLastError(remote ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    return remote;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const detail::Deliverer deliver = detail::DelivererOf(hwnd);
    if (!deliver) {
        detail::DiagnoseOnce("bad-hwnd", "SendMessageA: no such window");
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Checked here, ahead of the deliverer, so that no deliverer is handed a null structure or a
    // count without bytes.
    if (msg == WM_COPYDATA && !IsReadableCopyData(lParam)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::optional<LRESULT> answer = deliver(msg, wParam, lParam);
    if (!answer) {
        // A cause already set is kept; otherwise a general one is filled in, because code 0 would
        // make the returned 0 look like a real answer.
        if (GetLastError() == ERROR_SUCCESS) {
            SetLastError(ERROR_GEN_FAILURE);
        }
        return 0;
    }
    SetLastError(ERROR_SUCCESS);
    return *answer;
}

} // namespace plat
