#pragma once

// A window wrapped in an object whose virtual WindowProc receives the
// window's messages. Windows are bound to objects by the creation hook
// (Create, CreateEx, CreateDialogIndirect), by Attach, or not at all; one
// process-wide map from handle to object lets the common window procedure
// find the object. The frame library installs the hook while it is loaded.

#include "platform/clipboard.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "platform/windowstate.h"
#include "platform/windowtree.h"

#include <list>
#include <string>
#include <utility>

namespace Brakko {

class CWnd;

// Window handle -> object and the loaded resource libraries, in the order
// they were added; new keys go to the tail, lookups start at the head.
class CWindowMap {
public:
    CWnd* Lookup(plat::HWND hwnd) const;
    // A known handle gets the new object in its place.
    void Set(plat::HWND hwnd, CWnd* wnd);
    void Remove(plat::HWND hwnd);

    void AddLibrary(plat::HMODULE module);
    void RemoveLibrary(plat::HMODULE module);
    const std::list<std::pair<plat::HMODULE, plat::HMODULE>>& Libraries() const {
        return m_Libraries;
    }

private:
    std::list<std::pair<plat::HWND, CWnd*>> m_Windows;
    std::list<std::pair<plat::HMODULE, plat::HMODULE>> m_Libraries;
};

// The process's map; never null.
CWindowMap* GetWindowMap();
// The slot of the object whose window is being created.
CWnd** CreatingWindow();
// Installs CWndHookProc for this thread, replacing an earlier installation.
void InstallCreationHook();
void RemoveCreationHook();

plat::LRESULT CWndHookProc(int code, plat::WPARAM wParam, plat::LPARAM lParam);
plat::LRESULT CWndWindowProc(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wParam,
                             plat::LPARAM lParam);
plat::LRESULT CWndDialogProc(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wParam,
                             plat::LPARAM lParam);

// One message from the queue, pre-translated, else translated and
// dispatched: 0 on WM_QUIT, -1 when GetMessageA fails.
int PumpMessage();
// Offers the message to the objects of its window and of each parent in
// turn; true at the first that consumes it.
bool PreTranslate(plat::MSG* msg);
CWnd* FromHandle(plat::HWND hwnd);

plat::HMODULE LoadResourceLibrary(const char* fileName);
plat::BOOL FreeResourceLibrary(plat::HMODULE module);
// The first resource library, in loading order, that has the resource;
// else the program's module when it has it; else null.
plat::HMODULE FindResourceModule(const char* name, const char* type);

class CWnd {
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    virtual plat::DWORD GetStyle() const;
    virtual plat::DWORD GetExStyle() const;
    virtual bool ModifyStyle(plat::DWORD remove, plat::DWORD add, plat::UINT flags = 0);
    virtual bool ModifyStyleEx(plat::DWORD remove, plat::DWORD add, plat::UINT flags = 0);
    virtual plat::HWND GetParent() const;
    virtual void SetParentHandle(plat::HWND parent);
    virtual int PreTranslateMessage(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wParam,
                                    plat::LPARAM lParam, plat::LRESULT* result);
    virtual bool Attach(plat::HWND hwnd);
    virtual void OnAttach();
    virtual plat::HWND Detach();
    virtual bool Create(const char* className, const char* title, plat::DWORD style,
                        const plat::RECT& rect, plat::HWND parent = nullptr,
                        plat::HMENU menu = nullptr, void* param = nullptr);
    virtual bool Destroy();
    virtual plat::LRESULT SendMessage(plat::UINT msg, plat::WPARAM wParam = 0,
                                      plat::LPARAM lParam = 0);
    virtual plat::BOOL SetWindowPos(plat::HWND insertAfter, int x, int y, int width, int height,
                                    plat::UINT flags);
    virtual void EndModal(int result);
    virtual plat::LRESULT OnInitDialog();
    virtual plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    virtual ~CWnd();

    plat::HWND Handle() const { return m_hWnd; }
    bool IsAttached() const { return m_bAttached; }
    bool IsDialog() const { return m_bDialog; }
    plat::WNDPROC PreviousProc() const { return m_PrevProc; }
    const plat::MSG& CurrentMessage() const { return m_CurrentMsg; }

    // Placement.
    plat::BOOL CenterOn(plat::HWND reference);
    plat::BOOL CenterOnScreen();
    plat::BOOL MoveTo(int x, int y, bool repaint = true);
    plat::BOOL MoveWindow(int x, int y, int width, int height, bool repaint = true);
    plat::BOOL MoveWindow(const plat::RECT& rect, bool repaint = true);

    bool CreateEx(plat::DWORD exStyle, const char* className, const char* title, plat::DWORD style,
                  int x, int y, int width, int height, plat::HWND parent = nullptr,
                  plat::HMENU menu = nullptr, void* param = nullptr);
    bool CreateEx(plat::DWORD exStyle, const char* className, const char* title, plat::DWORD style,
                  const plat::RECT& rect, plat::HWND parent = nullptr, plat::HMENU menu = nullptr,
                  void* param = nullptr);
    bool CreateDialogIndirect(const plat::DLGTEMPLATE* dialogTemplate, plat::HWND parent,
                              plat::HINSTANCE module);
    // The current message to the previous procedure, then the clean-up.
    plat::LRESULT DefaultProc();

    // Texts.
    std::string GetWindowText() const;
    plat::BOOL SetWindowText(const std::string& text);
    plat::BOOL SetDlgItemText(int id, const std::string& text);
    // The string resource `id` (the control id when 0) in the user's language.
    plat::BOOL SetTextFromResource(plat::UINT id = 0);
    // Each child with a control id other than -1 gets that string resource.
    void LoadChildTexts();

    void SetFont(plat::HFONT font, plat::BOOL redraw = plat::TRUE);
    plat::HFONT GetFont();
    plat::HICON SetIcon(plat::HICON icon, plat::BOOL big);
    plat::BOOL UnlockWindowUpdate();
    plat::BOOL ClientToScreen(plat::RECT* rect) const;
    plat::BOOL ScreenToClient(plat::RECT* rect) const;
    plat::BOOL ClientToScreen(plat::POINT* point) const;
    plat::BOOL ScreenToClient(plat::POINT* point) const;
    bool IsWindow() const;
    bool IsIconic() const;
    bool IsZoomed() const;
    // Minimises the window; false without one.
    plat::BOOL CloseWindow();
    // The control after (or before) this one in the dialog's tab order.
    plat::HWND GetNextDlgTabItem(plat::HWND dialog, plat::BOOL previous = plat::FALSE) const;

    // Forwards on the handle.
    plat::BOOL GetClientRect(plat::RECT* rect) const;
    plat::BOOL GetWindowRect(plat::RECT* rect) const;
    plat::BOOL PostMessage(plat::UINT msg, plat::WPARAM wParam = 0, plat::LPARAM lParam = 0);
    plat::BOOL InvalidateRect(const plat::RECT* rect = nullptr, plat::BOOL erase = plat::TRUE);
    plat::BOOL ValidateRect(const plat::RECT* rect = nullptr);
    plat::BOOL UpdateWindow();
    plat::BOOL ShowWindow(int command);
    plat::BOOL IsWindowVisible() const;
    plat::HWND SetFocus();
    plat::HWND SetCapture();
    plat::BOOL LockWindowUpdate();
    plat::BOOL SetWindowTextA(const char* text);
    int GetWindowTextA(char* buffer, int size) const;
    int GetWindowTextLengthA() const;
    int GetDlgCtrlID() const;
    plat::HWND GetDlgItem(int id) const;
    plat::BOOL SetDlgItemTextA(int id, const char* text);
    plat::HWND GetWindow(plat::UINT relation) const;
    int MessageBoxA(const char* text, const char* caption, plat::UINT type);
    std::uintptr_t SetTimer(std::uintptr_t id, plat::UINT ms);
    plat::BOOL KillTimer(std::uintptr_t id);
    plat::HDC GetDC();
    int ReleaseDC(plat::HDC hdc);
    plat::LONG SetWindowLongA(int index, plat::LONG value);
    plat::LONG GetWindowLongA(int index) const;
    plat::LRESULT SendDlgItemMessageA(int id, plat::UINT msg, plat::WPARAM wParam = 0,
                                      plat::LPARAM lParam = 0);
    plat::BOOL GetScrollRange(int bar, int* minimum, int* maximum) const;
    int SetScrollPos(int bar, int position, plat::BOOL redraw = plat::TRUE);
    plat::BOOL SetScrollRange(int bar, int minimum, int maximum, plat::BOOL redraw = plat::TRUE);
    plat::BOOL EnableScrollBar(plat::UINT bar, plat::UINT arrows = plat::ESB_ENABLE_BOTH);
    plat::BOOL ShowScrollBar(int bar, plat::BOOL show = plat::TRUE);
    plat::BOOL EnableWindow(plat::BOOL enable = plat::TRUE);
    plat::BOOL IsWindowEnabled() const;
    plat::BOOL GetUpdateRect(plat::RECT* rect, plat::BOOL erase = plat::FALSE);
    plat::HWND SetActiveWindow();
    plat::BOOL SetForegroundWindow();
    plat::BOOL BringWindowToTop();
    plat::HWND SetParent(plat::HWND parent);
    void DragAcceptFiles(plat::BOOL accept = plat::TRUE);
    int SetWindowRgn(plat::HRGN region, plat::BOOL redraw = plat::TRUE);
    int GetWindowRgn(plat::HRGN region) const;
    plat::BOOL CreateCaret(int width, int height);
    plat::BOOL HideCaret();
    plat::BOOL ShowCaret();
    plat::BOOL OpenClipboard();
    plat::HMENU GetMenu() const;
    static plat::HWND GetActiveWindow();
    static plat::HWND GetForegroundWindow();
    static plat::HWND GetFocus();
    static plat::HWND GetCapture();
    static plat::BOOL SetCaretPos(int x, int y);

protected:
    plat::HWND m_hWnd = nullptr;
    plat::HWND m_hParent = nullptr;
    bool m_bAttached = false;
    bool m_bModal = false;
    bool m_bDialog = false;
    plat::MSG m_CurrentMsg{};
    plat::LONG m_ModalResult = 0;
    plat::WNDPROC m_PrevProc = nullptr;

private:
    friend plat::LRESULT CWndHookProc(int, plat::WPARAM, plat::LPARAM);
    friend plat::LRESULT CWndWindowProc(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM);

    // After a message of this window: WM_NCDESTROY unbinds it.
    void AfterMessage(plat::UINT msg);
    // Clears the creation slot if it still names this object.
    void LeaveSlot();
};

} // namespace Brakko
