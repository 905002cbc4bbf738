/*
 * Creates, shows, hides and destroys windows, and reads and writes their long values. Each window
 * is a shared record found by its handle; a top-level one also has an SDL window. CreateWindowExA
 * fills the record, fits its memory, opens the display window, registers the record and only then
 * sends the creation messages. Hooks and window procedures run inside these calls and may destroy
 * the window being worked on, so the code holds a WindowPtr and looks at `dead` before it goes on
 * to show or activate.
 */
#include "platform/window.h"

#include "geometry.h"
#include "hooks.h"
#include "input_owners.h"
#include "menu_store.h"
#include "system/diagnostics.h"
#include "system/text_codec.h"
#include "system/window_table.h"
#include "video.h"
#include "window_class.h"
#include "window_icon.h"
#include "window_memory.h"
#include "window_store.h"
#include "window_sync.h"
#include "x_display.h"

#include <algorithm>
#include <string>

namespace plat {
namespace {

using detail::WindowPtr;

// The caller's arguments, borrowed for one call: NewRecord takes over what the window keeps, and
// CreateStructFor passes them to the procedure as given.
struct CreationArgs {
    DWORD exStyle;
    const char* windowName;
    DWORD style;
    int x;
    int y;
    int width;
    int height;
    HWND parent;
    HMENU menu;
    HINSTANCE instance;
};

// SendMessageA from anywhere in the process reaches the procedure.
detail::Deliverer DelivererFor(const WindowPtr& window) {
    // Weak, so that the window table does not keep a destroyed window's record alive. Locking it
    // holds the record for the length of one send.
    std::weak_ptr<detail::WindowRecord> weak = window;
    return [weak](UINT msg, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        const WindowPtr target = weak.lock();
        if (target == nullptr || target->dead) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return std::nullopt;
        }
        return detail::SendToWindow(target, msg, wParam, lParam);
    };
}

WindowPtr NewRecord(const detail::ClassRecord& cls, const CreationArgs& args) {
    auto window = std::make_shared<detail::WindowRecord>();
    window->className = cls.name;
    window->proc = cls.proc;
    window->background = cls.background;
    window->cursor = cls.cursor;
    window->title = args.windowName != nullptr ? args.windowName : "";
    // Left off until ShowNow sets the bit together with `visible`. The caller's wish survives in
    // the create struct, where RunCreation reads it.
    window->style = args.style & ~WS_VISIBLE;
    window->exStyle = args.exStyle;
    window->parent = args.parent;
    window->instance = args.instance;
    // SetTimer refuses callers on any other thread.
    window->thread = GetCurrentThreadId();
    // A child's menu argument is its id; a top-level window's is its bar,
    // else the class's menu.
    window->id = window->IsChild() ? reinterpret_cast<LONG_PTR>(args.menu) : 0;
    // A menu loaded from the class is made for this window alone, so a creation that fails has to
    // destroy it, while a menu the caller passed stays the caller's.
    if (window->IsTopLevel()) {
        window->menu = args.menu != nullptr ? args.menu : detail::LoadClassMenu(cls);
    }
    detail::PlaceFromOuter(*window, args.x, args.y, args.width, args.height);
    return window;
}

SDL_Window* OpenSdlWindow(const detail::WindowRecord& window, Uint32 flags) {
    const RECT drawn = detail::DrawnRect(window);
    const SIZE shown = detail::ShownSize(drawn);
    // SDL takes titles as UTF-8. An empty area is raised to 1 x 1 so that it still gets a window.
    return SDL_CreateWindow(detail::Utf8FromLatin1(window.title).c_str(), drawn.left, drawn.top,
                            std::max<LONG>(shown.cx, 1), std::max<LONG>(shown.cy, 1), flags);
}

bool OpenDisplayWindow(detail::WindowRecord& window) {
    if (!detail::EnsureVideo()) {
        return false;
    }
    // Hidden at first: the procedure may yet refuse the window, and ShowNow brings it to the
    // display.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if ((window.style & WS_THICKFRAME) != 0) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. Both must be set for a title bar, so a
    // window with just WS_BORDER is borderless to SDL.
    if ((window.style & WS_CAPTION) != WS_CAPTION) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    if ((window.exStyle & WS_EX_NOACTIVATE) != 0) {
        flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
    }
    // OpenGL is tried first. When that fails the window is opened without it and glCapable stays
    // false, which keeps ShowNow from preparing a context for it.
    window.sdl = OpenSdlWindow(window, flags | SDL_WINDOW_OPENGL);
    window.glCapable = window.sdl != nullptr;
    if (window.sdl == nullptr) {
        detail::DiagnoseOnce("window-gl", "windows without OpenGL: %s", SDL_GetError());
        window.sdl = OpenSdlWindow(window, flags);
    }
    if (window.sdl == nullptr) {
        detail::DiagnoseOnce("window-sdl", "CreateWindowExA: no SDL window: %s", SDL_GetError());
        return false;
    }
    // SDL's events name their window by this id.
    window.sdlId = SDL_GetWindowID(window.sdl);
    return true;
}

// A window whose creation was refused leaves without further messages.
HWND Abandon(const WindowPtr& window, HMENU given) {
    if (window->menu != nullptr && window->menu != given) {
        DestroyMenu(window->menu); // the class's, loaded for this window
    }
    detail::ReleaseDisplay(*window);
    detail::RemoveWindowRecord(window->handle);
    // Set last, so that the cleanup above cannot change the error the caller sees.
    SetLastError(ERROR_GEN_FAILURE);
    return nullptr;
}

// A window that never becomes active (a popup menu) never takes the
// keyboard either. SDL gives the keyboard to every window it shows on an X
// display without a window manager, and answers it leaving its windows by
// letting go of every key held (and pressing the held modifiers again when
// it comes back): Alt held on a menu just opened would seem let go and
// pressed again. So such a window is mapped on X without SDL.
void SetShownOnDisplay(const detail::WindowRecord& window, bool shown) {
    // A child has no SDL window and needs nothing here. When SetMappedOnX reports that it did not
    // do the job, SDL shows or hides the window after all.
    if (window.sdl == nullptr ||
        ((window.exStyle & WS_EX_NOACTIVATE) != 0 && detail::SetMappedOnX(window.sdl, shown))) {
        return;
    }
    if (shown) {
        SDL_ShowWindow(window.sdl);
    } else {
        SDL_HideWindow(window.sdl);
    }
}

void ShowNow(const WindowPtr& window) {
    // Making a context may take long (a software driver's start): made
    // before the window reaches the display, the window does not stand
    // there empty meanwhile. A renderer's window makes its own.
    if (window->sdl != nullptr && window->glCapable && !window->claimed) {
        detail::PreparePresenting(*window);
    }
    // Flag and style bit change before the first message, so a procedure that asks IsWindowVisible
    // during WM_SHOWWINDOW already gets TRUE.
    window->visible = true;
    window->style |= WS_VISIBLE;
    detail::NotePaintState(*window);
    SetShownOnDisplay(*window, true);
    detail::MarkInvalid(*window, nullptr, true);
    detail::SendToWindow(window, WM_SHOWWINDOW, TRUE, 0);
    // WM_SHOWWINDOW and the activation both run the procedure, which may destroy the window, hence
    // a test of `dead` after each. Children and WS_EX_NOACTIVATE windows leave the active window
    // as it was.
    if (window->IsTopLevel() && !window->dead && (window->exStyle & WS_EX_NOACTIVATE) == 0) {
        detail::Activate(window->handle, detail::Delivery::Send);
    }
    if (!window->dead) {
        // The endpoint lasts while the window is shown; HideNow drops it.
        detail::OpenEndpoint(window);
    }
}

void HideNow(const WindowPtr& window) {
    // Comes before `visible` is cleared: the parent hears of the uncovered area while the record
    // still describes a shown window.
    detail::UncoverInParent(*window, detail::DrawnRect(*window));
    window->visible = false;
    window->style &= ~WS_VISIBLE;
    detail::NotePaintState(*window);
    window->endpoint.reset();
    SetShownOnDisplay(*window, false);
    detail::SendToWindow(window, WM_SHOWWINDOW, FALSE, 0);
    // Looked up only after WM_SHOWWINDOW, because the procedure may have activated another window
    // there, and that choice must stand.
    if (detail::GetActive() == window->handle) {
        detail::Activate(nullptr, detail::Delivery::Send);
    }
    detail::MoveInputAway(*window, false);
}

// The messages of a successful creation, in the original platform's order;
// any step may refuse, and the procedure may destroy the window meanwhile.
HWND RunCreation(const WindowPtr& window, CREATESTRUCTA& create) {
    const HWND hwnd = window->handle;
    const auto createParam = reinterpret_cast<LPARAM>(&create);
    // The hook sees the same create struct as the messages after it, so its changes reach
    // WM_NCCREATE and WM_CREATE. The record was placed before and does not follow them, though a
    // changed WS_VISIBLE decides whether the window is shown.
    CBT_CREATEWNDA cbt{&create, nullptr};
    if (detail::RunCbtHooks(HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd),
                            reinterpret_cast<LPARAM>(&cbt)) != 0) {
        return Abandon(window, create.hMenu);
    }
    // WM_NCCREATE refuses with 0, WM_CREATE with -1. The farewell matches how far creation got:
    // WM_NCDESTROY alone after the first, WM_DESTROY and then WM_NCDESTROY after the second.
    if (detail::SendToWindow(window, WM_NCCREATE, 0, createParam) == 0) {
        detail::SendToWindow(window, WM_NCDESTROY, 0, 0);
        return Abandon(window, create.hMenu);
    }
    if (detail::SendToWindow(window, WM_CREATE, 0, createParam) == -1) {
        detail::SendToWindow(window, WM_DESTROY, 0, 0);
        detail::SendToWindow(window, WM_NCDESTROY, 0, 0);
        return Abandon(window, create.hMenu);
    }
    // The client size, not the outer one, with 16 bits for each side: 640 x 480 is sent as
    // 0x01E00280.
    detail::SendToWindow(window, WM_SIZE, SIZE_RESTORED,
                         MAKELPARAM(window->client.cx, window->client.cy));
    detail::SendToWindow(window, WM_MOVE, 0, MAKELPARAM(window->origin.x, window->origin.y));
    if ((create.style & static_cast<LONG>(WS_VISIBLE)) != 0 && !window->dead) {
        ShowNow(window);
    }
    // A procedure may accept the creation and still have destroyed its window; the caller must not
    // get that handle.
    return window->dead ? nullptr : hwnd;
}

CREATESTRUCTA CreateStructFor(const detail::WindowRecord& window, const CreationArgs& args,
                              void* param) {
    // In the order of CREATESTRUCTA's own fields: height before width, y before x. Title and class
    // name point into the record, so they hold only while its strings stay unchanged.
    return {param,
            args.instance,
            args.menu,
            args.parent,
            args.height,
            args.width,
            args.y,
            args.x,
            static_cast<LONG>(args.style),
            window.title.c_str(),
            window.className.c_str(),
            args.exStyle};
}

} // namespace

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* param) {
    // Asked here for children too, since only top-level windows reach EnsureVideo further down.
    if (detail::VideoShutDown()) {
        SetLastError(ERROR_GEN_FAILURE);
        return nullptr;
    }
    const std::optional<detail::ClassRecord> cls = detail::FindClass(className);
    if (!cls) {
        const std::string name = className != nullptr ? className : "(null)";
        // The class name is part of the key, so each missing class is reported once rather than
        // just the first.
        detail::DiagnoseOnce(("no-class " + name).c_str(), "CreateWindowExA: no window class %s",
                             name.c_str());
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    const CreationArgs args{exStyle, windowName, style,  x,    y,
                            width,   height,     parent, menu, instance};
    // A child passes with any value, as it is no menu handle.
    if (!(style & WS_CHILD) && menu != nullptr && !IsMenu(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return nullptr;
    }
    const WindowPtr window = NewRecord(*cls, args);
    // The tests stop at the first failure: a child without a live parent is not fitted, and no SDL
    // window is opened for a size that was refused.
    const DWORD refusal = window->IsChild() && detail::FindWindowRecord(parent) == nullptr
                              ? ERROR_INVALID_WINDOW_HANDLE
                          : !detail::FitWindow(*window, "CreateWindowExA") ? ERROR_NOT_ENOUGH_MEMORY
                          : window->IsTopLevel() && !OpenDisplayWindow(*window) ? ERROR_GEN_FAILURE
                                                                                : ERROR_SUCCESS;
    if (refusal != ERROR_SUCCESS) {
        if (menu == nullptr && window->menu != nullptr) {
            DestroyMenu(window->menu); // the class's, loaded for nothing
        }
        // Both releases run whichever test failed, so they must cope with a window that has no
        // display or memory yet. There is no handle or stored record to take back at this point.
        detail::ReleaseDisplay(*window);
        detail::ReleaseWindowMemory(*window);
        SetLastError(refusal);
        return nullptr;
    }
    // The table hands out the handle, so the record can be stored only afterwards. Both must be in
    // place before RunCreation, whose messages let the procedure call back with the handle.
    window->handle = detail::AddWindow(detail::WindowKind::Real, window->title, window->className,
                                       DelivererFor(window));
    detail::AddWindowRecord(window);
    detail::ShowWindowIcon(*window);
    detail::AttachMenu(window->handle, window->menu);
    // Lives in this call's frame: the pointer that hooks and messages get is good only until
    // RunCreation returns.
    CREATESTRUCTA create = CreateStructFor(*window, args, param);
    return RunCreation(window, create);
}

BOOL DestroyWindow(HWND hwnd) {
    const WindowPtr window = detail::FindWindowOrFail(hwnd);
    // `destroying` ends recursion: a procedure that calls DestroyWindow on its own window from
    // WM_DESTROY gets FALSE.
    if (window == nullptr || window->destroying) {
        return FALSE;
    }
    // The hook may veto, so it is asked before anything has changed.
    if (detail::RunCbtHooks(HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hwnd), 0) != 0) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    window->destroying = true;
    detail::UncoverInParent(*window, detail::DrawnRect(*window));
    if (detail::GetActive() == hwnd) {
        detail::Activate(nullptr, detail::Delivery::Send);
    }
    detail::MoveInputAway(*window, true);
    // Sent before the dependents are destroyed, so the procedure can still use its children here.
    // WM_NCDESTROY follows after their turn, when the display is released too.
    detail::SendToWindow(window, WM_DESTROY, 0, 0);
    // A copy: each destroy takes its window out of the list.
    const std::vector<WindowPtr> dependents = detail::Listed(detail::DependentsOf(hwnd));
    // The copied pointers keep the records alive through the loop. If one dependent's procedure
    // has already destroyed another, that handle is no longer found and the call merely returns
    // FALSE.
    for (const WindowPtr& other : dependents) {
        DestroyWindow(other->handle);
    }
    detail::ReleaseDisplay(*window);
    detail::SendToWindow(window, WM_NCDESTROY, 0, 0);
    // Whether it came from the class or from the caller, the menu bar ends with the window once
    // creation has succeeded.
    if (window->menu != nullptr) {
        DestroyMenu(window->menu);
    }
    // Comes after both messages, so the procedure can use its handle in each of them.
    detail::RemoveWindowRecord(hwnd);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// A window being destroyed still counts until DestroyWindow removes its record.
BOOL IsWindow(HWND hwnd) { return detail::FindWindowRecord(hwnd) != nullptr; }

BOOL IsWindowVisible(HWND hwnd) {
    const WindowPtr window = detail::FindWindowRecord(hwnd);
    return window != nullptr && window->visible;
}

BOOL ShowWindow(HWND hwnd, int command) {
    const WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr) {
        return FALSE;
    }
    // The result is the visibility before the call, not success: FALSE means hidden until now, or
    // an unknown handle.
    const bool wasVisible = window->visible;
    // Every command except SW_HIDE just shows the window.
    const bool show = command != SW_HIDE;
    if (show && !wasVisible) {
        ShowNow(window);
    } else if (!show && wasVisible) {
        HideNow(window);
    }
    return wasVisible ? TRUE : FALSE;
}

HWND GetParent(HWND hwnd) {
    const WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr) {
        return nullptr;
    }
    // A top-level window without WS_POPUP gives null even when its record names a parent.
    return window->IsChild() || (window->style & WS_POPUP) != 0 ? window->parent : nullptr;
}

HWND GetActiveWindow() { return detail::GetActive(); }

namespace {

// One window value by index; false for an index that does not exist.
bool Slot(detail::WindowRecord& window, int index, LONG_PTR*& value, DWORD*& style) {
    // On true exactly one of the two pointers is set: `value` for the pointer-wide slots, `style`
    // for the DWORD ones, which differ in type and so need their own.
    value = nullptr;
    style = nullptr;
    switch (index) {
    case GWLP_ID:
        value = &window.id;
        return true;
    case GWLP_USERDATA:
        value = &window.userData;
        return true;
    case GWL_STYLE:
        style = &window.style;
        return true;
    case GWL_EXSTYLE:
        style = &window.exStyle;
        return true;
    default:
        return false;
    }
}

LONG_PTR ReadLong(HWND hwnd, int index, bool pointerSized) {
    const WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr) {
        return 0;
    }
    // Cleared because 0 can be a stored value: the caller tells it from a failure by the last
    // error.
    SetLastError(ERROR_SUCCESS);
    // Addresses are given only to the pointer-wide calls, as a LONG could cut them; through
    // GetWindowLongA these indexes end in ERROR_INVALID_INDEX.
    if (pointerSized && index == GWLP_WNDPROC) {
        return reinterpret_cast<LONG_PTR>(window->proc);
    }
    if (pointerSized && index == GWLP_HINSTANCE) {
        return reinterpret_cast<LONG_PTR>(window->instance);
    }
    LONG_PTR* value = nullptr;
    DWORD* style = nullptr;
    if (!Slot(*window, index, value, style)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    // The style is widened without a sign: WS_POPUP, 0x80000000, stays positive in a 64-bit
    // LONG_PTR, while GetWindowLongA casts the same bits to a negative LONG.
    return value != nullptr ? *value : static_cast<LONG_PTR>(*style);
}

// Visibility and the child flag stay as they are: they change only through
// ShowWindow and creation.
constexpr DWORD kFixedStyleBits = WS_VISIBLE | WS_CHILD;

LONG_PTR WriteLong(HWND hwnd, int index, LONG_PTR newValue, bool pointerSized) {
    const WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr) {
        return 0;
    }
    SetLastError(ERROR_SUCCESS);
    if (pointerSized && index == GWLP_WNDPROC) {
        // A caller that replaces the procedure needs the old one to pass messages on to it.
        const WNDPROC old = window->proc;
        window->proc = reinterpret_cast<WNDPROC>(newValue);
        return reinterpret_cast<LONG_PTR>(old);
    }
    LONG_PTR* value = nullptr;
    DWORD* style = nullptr;
    if (!Slot(*window, index, value, style)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    if (value != nullptr) {
        const LONG_PTR old = *value;
        *value = newValue;
        return old;
    }
    const DWORD old = *style;
    // Only GWL_STYLE has protected bits. With WS_CHILD and WS_VISIBLE set (0x50000000), writing
    // 0x00800000 stores 0x50800000; the result is the old style.
    const DWORD fixed = index == GWL_STYLE ? kFixedStyleBits : 0;
    *style = (static_cast<DWORD>(newValue) & ~fixed) | (old & fixed);
    return static_cast<LONG_PTR>(old);
}

} // namespace

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    return WriteLong(hwnd, index, value, true);
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) { return ReadLong(hwnd, index, true); }

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    // The LONG is widened with its sign, so user data of -1 reads back as -1 through either width.
    return static_cast<LONG>(WriteLong(hwnd, index, value, false));
}

LONG GetWindowLongA(HWND hwnd, int index) {
    // Keeps the low 32 bits: user data of 0x100000002 reads as 2.
    return static_cast<LONG>(ReadLong(hwnd, index, false));
}

} // namespace plat
