// The window layer's costs that must follow what one window holds, not what
// the process holds: composing a window's picture, showing a window of
// check boxes until its picture is presented, and a message fetch that
// finds nothing, among a window's children or among hidden top-level
// windows. The pictures go through OpenGL on the offscreen driver.

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/folders.h"
#include "platform/queue.h"
#include "platform/system.h"
#include "platform/window.h"
#include "platform/windowstate.h"
#include "platform/windowtest.h"
#include "support/ResourceTemplates.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace plat;

const bool kOffscreen = SetEnvironmentVariableA("SDL_VIDEODRIVER", "offscreen") &&
                        SetEnvironmentVariableA("LIBGL_ALWAYS_SOFTWARE", "1");

constexpr int kColumns = 30;

struct BoxSize {
    int width;
    int height;
};
// Check boxes as a dialog has them.
constexpr BoxSize kDialogBox{60, 14};
// Small enough that the picture of 3,000 stays within the caches: the
// composing rows then measure the walk over the children, not memory.
constexpr BoxSize kTinyBox{16, 8};

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

const char* PanelClass() {
    static const bool registered = [] {
        WNDCLASSEXA cls{};
        cls.cbSize = sizeof cls;
        cls.lpfnWndProc = PlainProc;
        cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        cls.lpszClassName = "BenchPanel";
        return RegisterClassExA(&cls) != 0;
    }();
    return registered ? "BenchPanel" : nullptr;
}

// A hidden top-level window holding `count` check boxes in rows of 30.
HWND PanelOfCheckBoxes(int count, BoxSize box) {
    const int rows = (count + kColumns - 1) / kColumns;
    const HWND panel =
        CreateWindowExA(0, PanelClass(), "Panel", WS_POPUP, 0, 0, kColumns * box.width,
                        rows * box.height, nullptr, nullptr, nullptr, nullptr);
    for (int i = 0; i < count && panel != nullptr; ++i) {
        CreateWindowExA(0, "Button", std::to_string(i).c_str(),
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                        i % kColumns * box.width, i / kColumns * box.height, box.width, box.height,
                        panel, reinterpret_cast<HMENU>(static_cast<uintptr_t>(100 + i)), nullptr,
                        nullptr);
    }
    return panel;
}

void HandleEverything(HWND dialog = nullptr) {
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (dialog == nullptr || !IsDialogMessageA(dialog, &msg)) {
            DispatchMessageA(&msg);
        }
    }
}

bool Ready(benchmark::State& state, HWND window) {
    if (!kOffscreen || window == nullptr) {
        state.SkipWithError("no window on the offscreen driver");
        return false;
    }
    return true;
}

// A panel of tiny check boxes, shown and presented; null when there is none.
HWND ShownPanel(benchmark::State& state) {
    const HWND panel = PanelOfCheckBoxes(static_cast<int>(state.range(0)), kTinyBox);
    if (!Ready(state, panel)) {
        return nullptr;
    }
    ShowWindow(panel, SW_SHOW);
    HandleEverything();
    return panel;
}

void ComposeWindow(benchmark::State& state) {
    const HWND panel = ShownPanel(state);
    if (panel == nullptr) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(test::WindowImage(panel).pixels.data());
    }
    DestroyWindow(panel);
}
BENCHMARK(ComposeWindow)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

// From ShowWindow until the last paint is done and the picture presented,
// of a new hidden window that `make` gives each pass.
template <class Make> void TimeShowing(benchmark::State& state, Make make, bool dialog) {
    for (auto _ : state) {
        state.PauseTiming();
        const HWND window = make();
        if (!Ready(state, window)) {
            return;
        }
        state.ResumeTiming();
        ShowWindow(window, SW_SHOW);
        HandleEverything(dialog ? window : nullptr);
        state.PauseTiming();
        DestroyWindow(window);
        state.ResumeTiming();
    }
}

void ShowWindowOfCheckBoxes(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TimeShowing(
        state, [count] { return PanelOfCheckBoxes(count, kDialogBox); }, false);
}
BENCHMARK(ShowWindowOfCheckBoxes)->Arg(60)->Arg(600)->Unit(benchmark::kMillisecond);

void EmptyMessageFetch(benchmark::State& state) {
    const HWND panel = ShownPanel(state);
    if (panel == nullptr) {
        return;
    }
    MSG msg{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    }
    DestroyWindow(panel);
}
BENCHMARK(EmptyMessageFetch)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

// Hidden top-level windows, as a program keeps dialogs and tool windows
// made ahead: a fetch that finds nothing has nothing to do with them.
void EmptyFetchAmongTopLevels(benchmark::State& state) {
    std::vector<HWND> windows;
    for (int64_t i = 0; i < state.range(0); ++i) {
        windows.push_back(CreateWindowExA(0, PanelClass(), "Hidden", WS_POPUP, 0, 0, 16, 16,
                                          nullptr, nullptr, nullptr, nullptr));
        if (windows.back() == nullptr) {
            break;
        }
    }
    MSG msg{};
    if (Ready(state, windows.back())) {
        for (auto _ : state) {
            benchmark::DoNotOptimize(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        }
    }
    for (const HWND window : windows) {
        DestroyWindow(window);
    }
}
BENCHMARK(EmptyFetchAmongTopLevels)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

// The tests' settings dialog: nine items of every kind.
void ShowSettingsDialog(benchmark::State& state) {
    const std::string bytes = quarnel::test::DialogTemplate(quarnel::test::SettingsDialog());
    const auto* dialogTemplate = reinterpret_cast<const DLGTEMPLATE*>(bytes.data());
    TimeShowing(
        state,
        [dialogTemplate] {
            return CreateDialogIndirectParamA(nullptr, dialogTemplate, nullptr, nullptr, 0);
        },
        true);
}
BENCHMARK(ShowSettingsDialog)->Unit(benchmark::kMillisecond);

} // namespace
