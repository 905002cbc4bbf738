#pragma once

// Dialogs made from a template: a window of the dialog class with its items
// as child windows of the control classes (platform/controls.h), modeless
// or modal, and the keyboard dialogs answer to.

#include "platform/controls.h"
#include "platform/messagebox.h" // IDOK, IDCANCEL and the other answers
#include "platform/queue.h"
#include "platform/resources.h"
#include "platform/window.h"

#include <string>
#include <vector>

namespace plat {

// Dialog templates, in dialog units: a unit is a quarter of 8 pixels across
// and an eighth of 13 pixels down. Behind the header: the menu, the class
// and the title (each 0, 0xFFFF and a number, or a UTF-16 text), the font
// with DS_SETFONT, then `cdit` items, each on a 4-byte boundary.
#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
};
#pragma pack(pop)

// Dialog styles.
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
// Centred over the owner, or on the screen.
inline constexpr DWORD DS_CENTER = 0x0800;

// The default push button's id (high word DC_HASDEFID), and setting it.
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr WORD DC_HASDEFID = 0x534B;

// The class of dialog windows.
inline constexpr const char* kDialogClass = "#32770";

// A dialog procedure answers TRUE for a message it handled; the dialog then
// does nothing more with it. For WM_INITDIALOG, TRUE puts the focus on the
// control in wParam.
using DLGPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// Reads the template (within the registered resource it lies in), creates
// the dialog through CreateWindowExA, so the creation hooks see it, then
// its items in template order, each of them followed by WM_SETFONT, then
// sends WM_INITDIALOG with `param` and shows a WS_VISIBLE dialog. Null when
// the template is damaged or an item's class is not registered (one
// diagnostic), or a window refuses to be made.
HWND CreateDialogIndirectParamA(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND parent,
                                DLGPROC proc, LPARAM param);
// The same dialog, modal: the owner is disabled and the dialog's messages
// are run until EndDialog; then the dialog is destroyed, the owner enabled
// again, and the result returned (-1 when no dialog could be made, or when
// the message queue fails or quits, which is passed on).
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND parent,
                                DLGPROC proc, LPARAM param);
// Ends a modal dialog with `result`; a modeless one is only hidden.
BOOL EndDialog(HWND dialog, INT_PTR result);
// Dialog units of `dialog` to pixels.
BOOL MapDialogRect(HWND dialog, RECT* rect);

// The keyboard of dialogs, for a message taken from the queue: Tab and
// Shift+Tab move the focus over the WS_TABSTOP items, the arrows within a
// WS_GROUP, Enter presses the default push button (IDOK when there is
// none), Escape IDCANCEL, Alt and a mnemonic the item it names. True when
// the message was the dialog's and has been handled. (Declared in
// platform/queue.h.)

// Items by id.
UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size);
// The number in the item's text; `translated` says whether it was one.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and clears the other buttons from `first` to `last`.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
// The item after (before) `control` in its group, wrapping round within it.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

struct DialogTemplateItem {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    WORD id = 0;
    ResourceName windowClass; // an atom: 0x80 button, 0x81 edit, 0x82 static, 0x83 list box
    ResourceName title;
    size_t creationBytes = 0; // skipped
};
struct DialogTemplateParts {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    ResourceName menu;
    ResourceName windowClass;
    std::string title;
    WORD pointSize = 0;
    std::string font;
    std::vector<DialogTemplateItem> items;
};
// What CreateDialogIndirectParamA reads of a template `size` bytes long.
// False, with one diagnostic, for a template that is cut, holds too many
// items or contradicts itself; nothing outside the bytes is read.
bool ReadDialogTemplate(const void* bytes, size_t size, DialogTemplateParts& parts);

} // namespace plat
