#pragma once

#include "platform/messages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace plat {

// Every test looks for windows in a private runtime folder, so a viewer
// the developer runs cannot change the results.
class PrivateRuntime : public ::testing::Test {
protected:
    std::string EndpointFolder() const { return m_Runtime.File("quarnel"); }

    quarnel::test::TempDir m_Runtime;
    quarnel::test::ScopedEnv m_Xdg{"XDG_RUNTIME_DIR", m_Runtime.Path().c_str()};
};

inline LRESULT SendCopyData(HWND hwnd, WPARAM wParam, ULONG_PTR dwData, const void* bytes,
                            DWORD count) {
    COPYDATASTRUCT data{dwData, count, const_cast<void*>(bytes)};
    return SendMessageA(hwnd, WM_COPYDATA, wParam, reinterpret_cast<LPARAM>(&data));
}

inline LRESULT SendCopyData(HWND hwnd, WPARAM wParam, ULONG_PTR dwData, const std::string& bytes) {
    return SendCopyData(hwnd, wParam, dwData, bytes.data(), static_cast<DWORD>(bytes.size()));
}

} // namespace plat
