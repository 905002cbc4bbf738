/*
 * Runs a plain windowed program: it registers a window class, opens a centred window and pumps
 * messages until quitting. Create comes before Run, which skips the loop if there is no window.
 * Destroying the window posts the quit message that ends the loop.
 */
#include "frame/CApp.h"

#include "platform/cursor.h"
#include "platform/system.h"

namespace Brakko {

CApp::~CApp() = default;

bool CApp::InitInstance() { return true; }

void CApp::ExitInstance() {}

int CApp::Run() {
    // A refused start returns at once, without calling ExitInstance.
    if (!InitInstance()) {
        return m_ExitCode;
    }
    if (m_hWnd != nullptr) {
        // A failing fetch (-1) ends the loop too, or it would spin for ever.
        int got = 0;
        do {
            got = PumpMessage();
        } while (got != 0 && got != -1);
    }
    ExitInstance();
    return m_ExitCode;
}

bool CApp::Create(plat::DWORD style, int width, int height, const char* title, plat::UINT menuId) {
    if (m_hWnd != nullptr) {
        return false;
    }
    m_hInstance = plat::GetModuleHandleA(nullptr);
    plat::WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = plat::CS_HREDRAW | plat::CS_VREDRAW;
    wc.lpfnWndProc = plat::DefWindowProcA;
    wc.hInstance = m_hInstance;
    wc.hCursor = plat::LoadCursorA(nullptr, plat::IDC_ARROW);
    wc.hbrBackground = static_cast<plat::HBRUSH>(plat::GetStockObject(plat::WHITE_BRUSH));
    wc.lpszMenuName =
        menuId != 0
            ? static_cast<const char*>(plat::MAKEINTRESOURCEA(static_cast<plat::WORD>(menuId)))
            : nullptr;
    wc.lpszClassName = "AppClass";
    // Registration fails if the class name is already taken in this process, and no window is made
    // then.
    if (plat::RegisterClassExA(&wc) == 0) {
        return false;
    }
    // A width of 800 on a screen of 1920 gives left = 560 and right = 1360.
    const int left = (plat::GetSystemMetrics(plat::SM_CXSCREEN) - width) / 2;
    const int top = (plat::GetSystemMetrics(plat::SM_CYSCREEN) - height) / 2;
    return CWnd::Create("AppClass", title, style, {left, top, left + width, top + height});
}

bool CApp::Close(int exitCode) {
    // Stored before the window goes, because Run returns this member and not the code in the quit
    // message.
    m_ExitCode = exitCode;
    return Destroy();
}

plat::LRESULT CApp::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
    switch (msg) {
    case plat::WM_DESTROY:
        plat::PostQuitMessage(0);
        return 0;
    case plat::WM_CLOSE:
        Destroy();
        return 0;
    default:
        return CResizeWndImpl<CWnd>::WindowProc(msg, wParam, lParam);
    }
}

plat::HICON LoadAppIcon(plat::UINT id) {
    return plat::LoadIconA(plat::GetModuleHandleA(nullptr),
                           plat::MAKEINTRESOURCEA(static_cast<plat::WORD>(id)));
}

} // namespace Brakko
