/*
 * Records each message and hook call that reaches it in one process-wide Recording, and replies
 * from planted answers, so that a test can see what a window was sent and steer what follows.
 * WindowTest clears that state around each test and registers the class that MakeWindow uses.
 */
#include "WindowTestSupport.h"

#include "platform/resources.h"

namespace plat::test {

std::vector<UINT> Recording::Messages() const {
    std::vector<UINT> messages;
    for (const Seen& s : seen) {
        messages.push_back(s.msg);
    }
    return messages;
}

Recording& TheRecording() {
    // Shared by the whole process, because a window procedure or hook is a plain function and has
    // no test object to keep it in.
    static Recording recording;
    return recording;
}

LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Recording& recording = TheRecording();
    // Only these two messages carry a CREATESTRUCTA in lParam; for others the cast would read
    // through something else.
    void* createParam = msg == WM_NCCREATE || msg == WM_CREATE
                            ? reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams
                            : nullptr;
    // Logged before it is answered, so messages that DefWindowProcA sends in turn come later in
    // the list.
    recording.seen.push_back({hwnd, msg, wParam, lParam, createParam});
    const auto answer = recording.answers.find(msg);
    return answer != recording.answers.end() ? answer->second
                                             : DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT RecordingHook(int code, WPARAM wParam, LPARAM lParam) {
    Recording& recording = TheRecording();
    // The log has no window for hook calls; where a code passes a handle, it is in wParam.
    recording.seen.push_back(
        {nullptr, kHookMessage + static_cast<UINT>(code), wParam, lParam, nullptr});
    // Without a planted answer, 0 lets the action go ahead. CallNextHookEx is not called, so the
    // chain ends here.
    const auto answer = recording.hookAnswers.find(code);
    return answer != recording.hookAnswers.end() ? answer->second : 0;
}

ATOM RegisterProcClass(const char* name, WNDPROC proc, HBRUSH background) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    return RegisterClassExA(&wc);
}

ATOM RegisterRecordingClass(HBRUSH background) {
    return RegisterProcClass(kTestClass, RecordingProc, background);
}

HWND MakeWindow(DWORD style, int clientWidth, int clientHeight, HWND parent, void* param,
                const char* title) {
    // AdjustWindowRectEx may move the left and top edges below 0, so the outer size is the
    // difference of the edges and not just right and bottom.
    RECT outer{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    return CreateWindowExA(0, kTestClass, title, style, 0, 0, outer.right - outer.left,
                           outer.bottom - outer.top, parent, nullptr, GetModuleHandleA(nullptr),
                           param);
}

std::vector<MSG> DrainQueue() {
    std::vector<MSG> fetched;
    MSG msg{};
    // The WM_PAINT that ends the loop has been fetched but is neither dispatched nor returned.
    // Messages posted during a dispatch are still picked up.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_PAINT) {
        fetched.push_back(msg);
        DispatchMessageA(&msg);
    }
    return fetched;
}

void WindowTest::SetUp() {
    Reset();
    NeverBlock(true);
    TheRecording() = {};
    ASSERT_NE(RegisterRecordingClass(), 0);
}

void WindowTest::TearDown() {
    Reset();
    // Emptied last, so that anything logged during the reset goes as well.
    TheRecording() = {};
}

void WindowResourceTest::SetUp() {
    WindowTest::SetUp();
    ClearResources();
}

void WindowResourceTest::TearDown() {
    ClearResources();
    WindowTest::TearDown();
}

} // namespace plat::test
