#pragma once

// Two window classes for small dialog-like programs: CResizeWndImpl moves
// and sizes registered child windows when its window changes size, and
// CApp is a centred main window of class "AppClass" with a message loop
// and an exit code.

#include "frame/CWnd.h"

#include <cstdint>
#include <vector>

namespace Brakko {

// Anchor flags of a child window; the others have no effect.
enum ResizeFlags : plat::DWORD {
    MoveX = 0x04,  // moves with the right edge
    MoveY = 0x08,  // moves with the bottom edge
    ScaleX = 0x10, // left and width grow in proportion
    ScaleY = 0x20,
    SizeX = 0x40, // the right edge keeps its distance from the window's
    SizeY = 0x80,
};

struct ResizeChild {
    plat::HWND hwnd;
    plat::DWORD flags;
    plat::RECT rect; // in the parent's client coordinates when registered
};

template <class TBase = CWnd> class CResizeWndImpl : public TBase {
public:
    // Records the child with its flags and its rectangle as it is now.
    void AddResizeChild(plat::HWND child, plat::DWORD flags) {
        m_Children.push_back({child, flags, ChildRect(child)});
    }
    const std::vector<ResizeChild>& ResizeChildren() const { return m_Children; }

    plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override {
        if (msg == plat::WM_CREATE) {
            plat::GetClientRect(this->m_hWnd, &m_Current);
            m_Initial = m_Current;
        } else if (msg == plat::WM_SIZE) {
            Layout(plat::LOWORD(static_cast<uintptr_t>(lParam)),
                   plat::HIWORD(static_cast<uintptr_t>(lParam)));
        }
        return TBase::WindowProc(msg, wParam, lParam);
    }

protected:
    plat::RECT ChildRect(plat::HWND child) const {
        plat::RECT rect{};
        plat::GetWindowRect(child, &rect);
        auto* corners = reinterpret_cast<plat::POINT*>(&rect);
        plat::ScreenToClient(this->m_hWnd, &corners[0]);
        plat::ScreenToClient(this->m_hWnd, &corners[1]);
        return rect;
    }

    // One axis of a child: its edges now, the registered ones, the initial,
    // previous and new client extent.
    static void Place(plat::LONG& low, plat::LONG& high, plat::LONG registeredLow,
                      plat::LONG registeredHigh, int64_t initial, int64_t previous, int64_t extent,
                      plat::DWORD flags, plat::DWORD scale, plat::DWORD size, plat::DWORD move) {
        if ((flags & scale) != 0 && initial != 0) {
            low = static_cast<plat::LONG>(extent * registeredLow / initial);
            high =
                low + static_cast<plat::LONG>(extent * (registeredHigh - registeredLow) / initial);
        }
        if ((flags & size) != 0) {
            high = static_cast<plat::LONG>(extent + registeredHigh - initial);
        }
        if ((flags & move) != 0) {
            const auto shift = static_cast<plat::LONG>(extent - previous);
            low += shift;
            high += shift;
        }
    }

    void Layout(int width, int height) {
        const plat::LONG previousWidth = m_Current.right - m_Current.left;
        const plat::LONG previousHeight = m_Current.bottom - m_Current.top;
        plat::HDWP batch = plat::BeginDeferWindowPos(8);
        for (const ResizeChild& child : m_Children) {
            plat::RECT rect = ChildRect(child.hwnd);
            Place(rect.left, rect.right, child.rect.left, child.rect.right, m_Initial.right,
                  previousWidth, width, child.flags, ScaleX, SizeX, MoveX);
            Place(rect.top, rect.bottom, child.rect.top, child.rect.bottom, m_Initial.bottom,
                  previousHeight, height, child.flags, ScaleY, SizeY, MoveY);
            batch = plat::DeferWindowPos(batch, child.hwnd, nullptr, rect.left, rect.top,
                                         rect.right - rect.left, rect.bottom - rect.top,
                                         plat::SWP_NOACTIVATE | plat::SWP_NOZORDER);
        }
        plat::EndDeferWindowPos(batch);
        m_Current = {0, 0, width, height};
    }

    std::vector<ResizeChild> m_Children;
    plat::RECT m_Current{};
    plat::RECT m_Initial{};
};

class CApp : public CResizeWndImpl<CWnd> {
public:
    CApp() = default;
    ~CApp() override;

    virtual bool InitInstance();
    virtual void ExitInstance();
    // Pumps messages until the window is gone; the exit code Close stored.
    virtual int Run();

    // False when the object has a window already or "AppClass" cannot be
    // registered (so a second CApp in one process fails).
    bool Create(plat::DWORD style, int width, int height, const char* title, plat::UINT menuId = 0);
    bool Close(int exitCode);
    int ExitCode() const { return m_ExitCode; }

    plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

private:
    using CWnd::Create;

    plat::HINSTANCE m_hInstance = nullptr;
    int m_ExitCode = 0;
};

// The icon of that resource id from the program's module.
plat::HICON LoadAppIcon(plat::UINT id);

} // namespace Brakko
