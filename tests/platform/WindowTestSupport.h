#pragma once

// A recording window procedure and hook for the window layer's tests, and a
// fixture that gives each test a clean layer that never waits.

#include "platform/queue.h"
#include "platform/window.h"
#include "platform/windowtest.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace plat::test {

// What the procedure or the hook saw; hook calls are logged with
// kHookMessage + their code.
struct Seen {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    void* createParam; // WM_NCCREATE and WM_CREATE: lpCreateParams
};
inline constexpr UINT kHookMessage = 0x10000;

// The recording procedure's memory and its answers; DefWindowProcA answers
// messages without an entry.
struct Recording {
    std::vector<Seen> seen;
    std::map<UINT, LRESULT> answers;
    std::map<int, LRESULT> hookAnswers;
    std::vector<UINT> Messages() const;
    void Clear() { seen.clear(); }
};
Recording& TheRecording();

LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT RecordingHook(int code, WPARAM wParam, LPARAM lParam);

inline constexpr const char* kTestClass = "TestWindowClass";
// Registers kTestClass with the recording procedure.
ATOM RegisterRecordingClass(HBRUSH background = nullptr);

// A class of that name and procedure, with the background brush given.
ATOM RegisterProcClass(const char* name, WNDPROC proc, HBRUSH background = nullptr);

// A window of kTestClass with the given client size, made through
// AdjustWindowRectEx.
HWND MakeWindow(DWORD style, int clientWidth = 64, int clientHeight = 48, HWND parent = nullptr,
                void* param = nullptr, const char* title = "Test");

// Fetches and dispatches everything waiting, stopping at the first
// WM_PAINT (which would come again and again), and returns what came.
std::vector<MSG> DrainQueue();

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// The same, with no resources registered before and after.
class WindowResourceTest : public WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    HMODULE m_Self = GetModuleHandleA(nullptr);
};

} // namespace plat::test
