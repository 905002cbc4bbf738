#pragma once

// A clean window layer for the window-class tests: the creation hook
// installed again, a fixed 1024 x 768 screen, a queue that never waits, a
// fake clock, no resources and a freshly seeded registry.

#include "frame/CWnd.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/test.h"
#include "platform/windowtest.h"
#include "support/ViewerLines.h"

#include <gtest/gtest.h>

#include <string>

namespace quarnel::test {

inline constexpr const char* kPlainClass = "WindowLayerPlain";

class WindowLayerTest : public ::testing::Test {
protected:
    WindowLayerTest() {
        plat::test::Reset();
        Brakko::InstallCreationHook();
        plat::test::SetScreenSize(1024, 768);
        plat::test::NeverBlock(true);
        plat::test::ClearResources();
        plat::test::ResetRegistry();
        plat::WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = plat::DefWindowProcA;
        wc.lpszClassName = kPlainClass;
        plat::RegisterClassExA(&wc);
    }
    ~WindowLayerTest() override {
        plat::test::Reset();
        Brakko::InstallCreationHook();
        plat::test::ClearResources();
        plat::test::ResetRegistry();
    }

    // A window of the plain class (DefWindowProcA), not bound to any object.
    static plat::HWND Plain(plat::DWORD style, int x, int y, int width, int height,
                            plat::HWND parent = nullptr, int id = 0, const char* title = "") {
        return plat::CreateWindowExA(0, kPlainClass, title, style, x, y, width, height, parent,
                                     reinterpret_cast<plat::HMENU>(static_cast<intptr_t>(id)),
                                     nullptr, nullptr);
    }

    plat::test::FakeClock m_Clock{1'000'000'000};
    ViewerLines m_Viewer;
};

} // namespace quarnel::test
