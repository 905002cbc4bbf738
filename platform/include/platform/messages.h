#pragma once

// Window messages between windows of this process and of other processes of
// the same user. For now the targets are in-process capture windows (tests)
// and message endpoints (a viewer such as loghaven, another program's main
// window); real windows join the same handle table later.

#include "platform/types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

inline constexpr UINT WM_COPYDATA = 0x004A;

// The most bytes one WM_COPYDATA may carry, to any window.
inline constexpr DWORD kMaxCopyDataBytes = DWORD{1} << 20;

struct COPYDATASTRUCT {
    ULONG_PTR dwData;
    DWORD cbData;
    void* lpData;
};

// The top-level window with that title and class; null matches any. Real
// windows come first, then in-process ones, then endpoints of other
// processes (a stale endpoint is found, and sending to it fails).
HWND FindWindowA(const char* className, const char* windowName);

// Delivers a message and waits for the answer. Any failure gives 0 with a
// non-zero GetLastError(); after an answer the code is 0.
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The window (title, class) for other processes of this user; it takes
// WM_COPYDATA only. A sender in this same process reaches the handler at
// once, without Pump, since the one thread would otherwise wait on itself.
class MessageEndpoint {
public:
    // Called once per message; `data` is valid only for the call.
    using Handler = std::function<LRESULT(UINT msg, WPARAM wParam, const COPYDATASTRUCT& data)>;

    // Null (with a diagnostic) when the endpoint folder is unsafe or a live
    // endpoint of that name exists already; a stale socket is replaced.
    static std::unique_ptr<MessageEndpoint> Open(const char* title, const char* className,
                                                 Handler handler);
    ~MessageEndpoint();
    MessageEndpoint(const MessageEndpoint&) = delete;
    MessageEndpoint& operator=(const MessageEndpoint&) = delete;

    // For a message loop's poll.
    int fd() const;
    // Waits up to timeoutMs (-1: without limit) for one message and handles
    // at most one; returns early on a signal. A faulty or silent peer costs
    // at most a few seconds and a diagnostic.
    void Pump(int timeoutMs);

    struct Impl;

private:
    explicit MessageEndpoint(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_Impl;
};

} // namespace plat

namespace plat::test {

// An in-process window that records what it is sent and answers `reply`.
struct CapturedMessage {
    UINT msg;
    WPARAM wParam;
    ULONG_PTR dwData;
    std::string bytes; // exactly cbData bytes
};

class CaptureWindow {
public:
    explicit CaptureWindow(const char* title, const char* className = nullptr, LRESULT reply = 1);
    ~CaptureWindow();
    CaptureWindow(const CaptureWindow&) = delete;
    CaptureWindow& operator=(const CaptureWindow&) = delete;

    HWND Handle() const { return m_Handle; }
    const std::vector<CapturedMessage>& Messages() const { return m_Messages; }
    void Clear() { m_Messages.clear(); }

private:
    HWND m_Handle = nullptr;
    LRESULT m_Reply;
    std::vector<CapturedMessage> m_Messages;
};

// Leaves the socket file of an endpoint whose process is gone (bound, then
// closed), as a crash would; false when it could not be made.
bool LeaveStaleEndpoint(const char* title, const char* className = nullptr);

} // namespace plat::test
