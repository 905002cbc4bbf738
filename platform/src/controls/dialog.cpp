// Dialogs: made from a template, modeless or modal, with the dialog class's
// default handling behind the program's dialog procedure.

#include "platform/dialog.h"
#include "control_support.h"
#include "platform/focus.h"
#include "platform/font8x13.h"
#include "platform/gdi.h"
#include "platform/system.h"
#include "platform/windowstate.h"
#include "platform/windowtree.h"
#include "system/diagnostics.h"
#include "system/outcome.h"
#include "system/template_bytes.h"
#include "windows/input_owners.h"
#include "windows/menu_store.h"
#include "windows/window_class.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace plat {
namespace {

// One live dialog's record. EndDialog only fills in `ended` and `result`; the modal loop reads
// them and then destroys the window.
struct DialogInfo {
    DLGPROC proc = nullptr;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    WORD defaultId = 0; // 0: the BS_DEFPUSHBUTTON item's
};

// The dialogs by window; the pending procedure serves the messages of a
// dialog whose creation is under way.
struct Dialogs {
    std::map<HWND, DialogInfo> info;
    DLGPROC pending = nullptr;
};

Dialogs& TheDialogs() {
    // Never deleted, so windows that go while the process is ending still find the table.
    static auto* dialogs = new Dialogs;
    return *dialogs;
}

// Null for a window that is no dialog or is already being destroyed. The pointer survives the
// adding of other dialogs, as map entries do not move, but not the erasing of its own.
DialogInfo* InfoOf(HWND hwnd) {
    const auto found = TheDialogs().info.find(hwnd);
    return found != TheDialogs().info.end() ? &found->second : nullptr;
}

// The class atoms of dialog templates.
const char* ClassOfAtom(WORD atom) {
    switch (atom) {
    case 0x80:
        return kButtonClass;
    case 0x81:
        return kEditClass;
    case 0x82:
        return kStaticClass;
    case 0x83:
        return kListBoxClass;
    case 0x84:
        return "ScrollBar";
    case 0x85:
        return "ComboBox";
    default:
        return nullptr;
    }
}

// An ordinal without a known class becomes "#" and its decimal number: 0x86 gives "#134". The
// longest, "#65535", fits the buffer, and the result is a string of its own, not a pointer into
// it.
std::string ClassName(const ResourceName& name) {
    if (!name.isOrdinal) {
        return name.text;
    }
    const char* known = ClassOfAtom(name.ordinal);
    char atom[16];
    std::snprintf(atom, sizeof atom, "#%u", name.ordinal);
    return known != nullptr ? known : atom;
}

// Dialog units to pixels, for the one font there is.
LONG UnitsAcross(int units) { return units * kFontCellWidth / 4; }
// Eight units down make one cell height, as four across make one cell width. Multiplying first
// keeps part cells: 12 units are a cell and a half, rounded toward zero.
LONG UnitsDown(int units) { return units * kFontCellHeight / 8; }

// An id given by DM_SETDEFID wins; otherwise it is the first child that reports itself as the
// default push button. 0 when there is neither.
WORD DefaultId(HWND dialog) {
    const DialogInfo* info = InfoOf(dialog);
    if (info != nullptr && info->defaultId != 0) {
        return info->defaultId;
    }
    for (HWND at = GetWindow(dialog, GW_CHILD); at != nullptr; at = GetWindow(at, GW_HWNDNEXT)) {
        if ((SendMessageA(at, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0) {
            return static_cast<WORD>(GetDlgCtrlID(at));
        }
    }
    return 0;
}

// Looks like a click on the item. The window in lParam is null when no item has that id, so
// closing sends IDCANCEL even to a dialog without a Cancel button.
void Command(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The focus moves to an item; an edit's text is selected, as Tab does.
void FocusItem(HWND item) {
    if (item == nullptr) {
        return;
    }
    SetFocus(item);
    if ((SendMessageA(item, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) {
        // From 0 to -1 selects the whole text.
        SendMessageA(item, EM_SETSEL, 0, -1);
    }
}

// Gets the messages the program's dialog procedure answered with 0.
LRESULT DefaultDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CLOSE:
        // Closing does not destroy the dialog; the program decides what IDCANCEL does.
        Command(hwnd, IDCANCEL);
        return 0;
    case DM_GETDEFID: {
        const WORD id = DefaultId(hwnd);
        return id != 0 ? static_cast<LRESULT>(MAKELPARAM(id, DC_HASDEFID)) : 0;
    }
    case DM_SETDEFID:
        if (DialogInfo* info = InfoOf(hwnd)) {
            info->defaultId = static_cast<WORD>(wParam);
        }
        return TRUE;
    case WM_SETFOCUS: {
        // Activated again, the dialog gives the focus back to the item that
        // had it when the dialog lost it: the layer noted that item as the
        // focus moved, whenever WM_ACTIVATE comes.
        const HWND last = detail::FocusLeftIn(hwnd);
        // Without a remembered item, as when the dialog is first activated, the first tab stop
        // takes the focus.
        FocusItem(last != nullptr && last != hwnd ? last : GetNextDlgTabItem(hwnd, nullptr, FALSE));
        return 0;
    }
    case WM_NEXTDLGCTL:
        // With lParam set, wParam is the window to go to; otherwise wParam only gives the
        // direction, nonzero meaning backwards from the focus.
        FocusItem(lParam != 0 ? reinterpret_cast<HWND>(wParam)
                              : GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0));
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// `outer` is the size with the frame, in pixels. A child's position is taken as it stands, in its
// parent's client coordinates; other dialogs get screen coordinates.
POINT Placement(const DialogTemplateParts& parts, HWND parent, SIZE outer) {
    if ((parts.style & WS_CHILD) != 0) {
        return {UnitsAcross(parts.x), UnitsDown(parts.y)};
    }
    if ((parts.style & DS_CENTER) != 0) {
        RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (parent != nullptr) {
            GetWindowRect(parent, &around);
        }
        // An owner from 100 to 500 and a dialog 200 wide give 100 + (400 - 200) / 2 = 200 for the
        // left edge. Without an owner the screen is used.
        return {around.left + (around.right - around.left - outer.cx) / 2,
                around.top + (around.bottom - around.top - outer.cy) / 2};
    }
    POINT at{UnitsAcross(parts.x), UnitsDown(parts.y)};
    if (parent != nullptr) {
        ClientToScreen(parent, &at); // a popup dialog is placed from its owner
    }
    return at;
}

HMENU TemplateMenu(HINSTANCE instance, const DialogTemplateParts& parts) {
    if (parts.menu.isOrdinal) {
        return LoadMenuA(instance, MAKEINTRESOURCEA(parts.menu.ordinal));
    }
    // No menu name in the template means no menu, and null is returned.
    return parts.menu.text.empty() ? nullptr : LoadMenuA(instance, parts.menu.text.c_str());
}

// Every item's class is there before a window is made.
bool ClassesKnown(const DialogTemplateParts& parts) {
    for (const DialogTemplateItem& item : parts.items) {
        const std::string name = ClassName(item.windowClass);
        // Checked before anything is created, so an unknown class needs no half-made dialog to be
        // taken down.
        if (!detail::FindClass(name.c_str())) {
            detail::DiagnoseOnce(("dialog-class " + name).c_str(),
                                 "CreateDialogIndirectParamA: no window class \"%s\" for item %u; "
                                 "the dialog is refused",
                                 name.c_str(), item.id);
            return false;
        }
    }
    return true;
}

// On failure the items made so far are left; the caller destroys the dialog and they go with it.
bool CreateItems(HWND dialog, HINSTANCE instance, const DialogTemplateParts& parts) {
    const auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
    for (const DialogTemplateItem& item : parts.items) {
        const std::string name = ClassName(item.windowClass);
        const std::string title = item.title.isOrdinal ? std::string() : item.title.text;
        // Every item must be a child of the dialog, whatever its template says, because the menu
        // argument below is its control id only then.
        const DWORD style = (item.style & ~WS_POPUP) | WS_CHILD;
        const HWND made = CreateWindowExA(
            item.exStyle, name.c_str(), title.c_str(), style, UnitsAcross(item.x),
            UnitsDown(item.y), UnitsAcross(item.cx), UnitsDown(item.cy), dialog,
            reinterpret_cast<HMENU>(static_cast<uintptr_t>(item.id)), instance, nullptr);
        if (made == nullptr) {
            return false;
        }
        SendMessageA(made, WM_SETFONT, font, FALSE);
    }
    return true;
}

// Common to modal and modeless dialogs: reads and checks the template, creates the window hidden,
// then its items, sends WM_INITDIALOG, and only then sets the focus and shows it. Null on failure,
// or when the program destroyed the dialog meanwhile.
HWND MakeDialog(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND parent, DLGPROC proc,
                LPARAM param, bool modal) {
    DialogTemplateParts parts;
    if (dialogTemplate == nullptr ||
        !ReadDialogTemplate(dialogTemplate, detail::TemplateExtent(dialogTemplate), parts)) {
        return detail::FailWith(ERROR_INVALID_DATA, HWND{nullptr});
    }
    if (!ClassesKnown(parts)) {
        return detail::FailWith(ERROR_CANNOT_FIND_WND_CLASS, HWND{nullptr});
    }
    const std::string className = parts.windowClass.isOrdinal || parts.windowClass.text.empty()
                                      ? kDialogClass
                                      : parts.windowClass.text;
    // For a child window the menu argument is the control id, so a child dialog gets no menu.
    const HMENU menu = (parts.style & WS_CHILD) != 0 ? nullptr : TemplateMenu(instance, parts);
    // The template gives the client size. The adjustment moves the left and top edges below zero,
    // so the outer size is the difference of the edges.
    RECT rect{0, 0, UnitsAcross(parts.cx), UnitsDown(parts.cy)};
    AdjustWindowRectEx(&rect, parts.style, menu != nullptr, parts.exStyle);
    const SIZE outer{rect.right - rect.left, rect.bottom - rect.top};
    const POINT at = Placement(parts, parent, outer);
    Dialogs& dialogs = TheDialogs();
    // The window sends messages while it is being created, before its handle is known here;
    // DialogClassProc takes the procedure for them from `pending`.
    dialogs.pending = proc;
    const HWND hwnd = CreateWindowExA(parts.exStyle, className.c_str(), parts.title.c_str(),
                                      parts.style & ~WS_VISIBLE, at.x, at.y, outer.cx, outer.cy,
                                      parent, menu, instance, reinterpret_cast<void*>(param));
    dialogs.pending = nullptr;
    if (hwnd == nullptr) {
        // A menu goes with its window, but here there is no window to take it.
        if (menu != nullptr) {
            DestroyMenu(menu);
        }
        return nullptr;
    }
    // Also makes the record when the template names a class whose procedure does not lead to
    // DialogClassProc.
    dialogs.info[hwnd].proc = proc;
    dialogs.info[hwnd].modal = modal;
    if ((parts.style & DS_SETFONT) != 0) {
        SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                     FALSE);
    }
    if (!CreateItems(hwnd, instance, parts)) {
        // An item that did not fit the memory says so for the dialog.
        const DWORD why =
            GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? ERROR_NOT_ENOUGH_MEMORY : ERROR_GEN_FAILURE;
        // The error was read before this, since destroying windows may change it.
        DestroyWindow(hwnd);
        return detail::FailWith(why, HWND{nullptr});
    }
    const HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE);
    // A nonzero answer asks for the default focus; 0 means the program has placed it. The
    // procedure may also have destroyed the dialog, hence the IsWindow checks here and below.
    if (SendMessageA(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) != 0 &&
        IsWindow(hwnd)) {
        FocusItem(first);
    }
    // A modal dialog is shown even without WS_VISIBLE, as its owner is disabled and the user could
    // not go on.
    if (IsWindow(hwnd) && (modal || (parts.style & WS_VISIBLE) != 0)) {
        ShowWindow(hwnd, SW_SHOW);
    }
    return IsWindow(hwnd) ? detail::Succeed(hwnd) : nullptr;
}

// The window a modal dialog disables: its owner's top-level window.
HWND TopLevelOf(HWND hwnd) {
    // A dialog can be given a control or another child as its parent; the walk climbs to the first
    // window without WS_CHILD. Null stays null.
    while (hwnd != nullptr && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) != 0) {
        hwnd = GetParent(hwnd);
    }
    return hwnd;
}

} // namespace

namespace detail {

LRESULT DialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Dialogs& dialogs = TheDialogs();
    auto found = dialogs.info.find(hwnd);
    // First message of a dialog still being created: it is entered with the pending procedure, so
    // later messages find it.
    if (found == dialogs.info.end() && dialogs.pending != nullptr) {
        found = dialogs.info.emplace(hwnd, DialogInfo{dialogs.pending}).first;
    }
    // Copied out of the record, because the call below may end with the dialog destroyed and its
    // record erased.
    const DLGPROC proc = found != dialogs.info.end() ? found->second.proc : nullptr;
    if (msg == WM_NCDESTROY) {
        // Erased before the procedure is called, which still gets this last message through the
        // copy.
        dialogs.info.erase(hwnd);
    }
    const LRESULT answer = proc != nullptr ? proc(hwnd, msg, wParam, lParam) : 0;
    // A nonzero answer is final: a procedure that answers WM_CLOSE with 1 keeps IDCANCEL from
    // being sent.
    return answer != 0 ? answer : DefaultDialogProc(hwnd, msg, wParam, lParam);
}

void ResetDialogs() { TheDialogs() = {}; }

} // namespace detail

HWND CreateDialogIndirectParamA(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND parent,
                                DLGPROC proc, LPARAM param) {
    return MakeDialog(instance, dialogTemplate, parent, proc, param, false);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND parent,
                                DLGPROC proc, LPARAM param) {
    // EnableWindow tells whether the window was disabled before. An owner that already was, say by
    // an outer modal dialog, is therefore not enabled again at the end.
    const HWND owner = TopLevelOf(parent);
    // The owner takes no input from before the dialog's WM_INITDIALOG on.
    const bool disabled = owner != nullptr && EnableWindow(owner, FALSE) == FALSE;
    const HWND dialog = MakeDialog(instance, dialogTemplate, owner, proc, param, true);
    if (dialog == nullptr) {
        // No dialog was made, so the owner must get its input back here.
        if (disabled) {
            EnableWindow(owner, TRUE);
        }
        return -1;
    }
    // Stays -1 when the queue fails or WM_QUIT arrives before the dialog has ended.
    INT_PTR result = -1;
    for (;;) {
        // Looked up again each round, since a dispatched message may have destroyed the dialog.
        // Checked before fetching, so an EndDialog during WM_INITDIALOG ends the loop without
        // waiting for input.
        const DialogInfo* info = InfoOf(dialog);
        if (info == nullptr || info->ended) {
            result = info != nullptr ? info->result : -1;
            break;
        }
        MSG msg{};
        if (!detail::NextMessage(msg)) {
            break;
        }
        // Dialog keys such as Tab are taken here; what is left is dispatched as usual, also for
        // other windows.
        if (!IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // The owner is enabled first, so it becomes active when the dialog goes.
    if (disabled) {
        EnableWindow(owner, TRUE);
    }
    DestroyWindow(dialog);
    return result;
}

// Does not destroy the window, so it can be called from within the dialog's own procedure. A modal
// dialog is destroyed by DialogBoxIndirectParamA once its loop sees `ended`; a modeless one is
// only hidden.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogInfo* info = InfoOf(dialog);
    if (info == nullptr) {
        return detail::FailWith(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    }
    info->ended = true;
    info->result = result;
    if (!info->modal) {
        ShowWindow(dialog, SW_HIDE);
    }
    PostMessageA(dialog, WM_NULL, 0, 0); // wakes the modal loop
    return detail::Succeed(TRUE);
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    // The rectangle is converted in place from dialog units to pixels, but only for a live window,
    // though the one font makes the result the same for every dialog.
    if (!IsWindow(dialog) || rect == nullptr) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    }
    *rect = {UnitsAcross(rect->left), UnitsDown(rect->top), UnitsAcross(rect->right),
             UnitsDown(rect->bottom)};
    return detail::Succeed(TRUE);
}

} // namespace plat
