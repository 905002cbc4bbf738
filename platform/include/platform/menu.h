#pragma once

// Menus: menu bars and popup menus built by calls or read from a menu
// template (a registered RT_MENU resource), the bar a top-level window
// shows above its client area, and the popups it opens. A menu is the
// program's until it is given to a window (SetMenu, or the menu of
// CreateWindowExA and of the window class); a window destroys its menu with
// itself.

#include "platform/windowtypes.h"

namespace plat {

inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_MENUSELECT = 0x011F;
inline constexpr UINT WM_ENTERMENULOOP = 0x0211;
inline constexpr UINT WM_EXITMENULOOP = 0x0212;

// WM_SYSCOMMAND wParam: a menu opened by keyboard (lParam the letter, or 0
// for Alt and F10) and by the mouse.
inline constexpr WPARAM SC_KEYMENU = 0xF100;
inline constexpr WPARAM SC_MOUSEMENU = 0xF090;
// A scroll bar pressed (lParam the point on screen), and closing.
inline constexpr WPARAM SC_VSCROLL = 0xF070;
inline constexpr WPARAM SC_HSCROLL = 0xF080;
inline constexpr WPARAM SC_CLOSE = 0xF060;

// Item flags.
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_MENUBARBREAK = 0x0020;
inline constexpr UINT MF_MENUBREAK = 0x0040;
inline constexpr UINT MF_HILITE = 0x0080;
// In templates only: the last item of its level.
inline constexpr UINT MF_END = 0x0080;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
// A bar item placed at the bar's right end, with the ones after it.
inline constexpr UINT MF_HELP = 0x4000;

// TrackPopupMenu flags.
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

// The window class of an open popup menu.
inline constexpr const char* kPopupMenuClass = "#32768";

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu's popups with it.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// `item` is the command id, or the popup's HMENU with MF_POPUP. A separator
// is MF_SEPARATOR, or an item with id 0 and no text as resource compilers
// write it.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR item, const char* text);
// Before the item at `position` (MF_BYPOSITION; -1 or past the end
// appends) or before the item with that command id, searched in the popups
// too.
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR item, const char* text);
// Replaces the item; its popup, when it had one, stays alive.
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR item, const char* text);
// Takes the item out; RemoveMenu leaves its popup alive, DeleteMenu
// destroys it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);

HMENU GetSubMenu(HMENU menu, int position);
// -1 for a handle that is no menu.
int GetMenuItemCount(HMENU menu);
// The command id; -1 for a popup or an item that is not there.
UINT GetMenuItemID(HMENU menu, int position);
// The item's MF_ flags (for a popup, its item count in the high byte);
// -1 when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// The text's length, copied (cut and terminated) when a buffer is given.
int GetMenuStringA(HMENU menu, UINT item, char* buffer, int size, UINT flags);
// MF_ENABLED, MF_GRAYED or MF_DISABLED; the earlier state, or -1 when there
// is no such item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
// MF_CHECKED or MF_UNCHECKED; the earlier state, or -1.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);

// A top-level window's bar; the earlier menu is not destroyed. The client
// area shrinks or grows by the bar (WM_SIZE), the window keeps its size.
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
// Draws the bar again after its items changed.
BOOL DrawMenuBar(HWND hwnd);

// Opens the popup at (x, y) on screen and tracks it until an item is
// chosen or the menu is closed. The choice goes to `owner` as WM_COMMAND,
// or is returned with TPM_RETURNCMD (0 when nothing was chosen).
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* reserved2);

// A menu template of the normal form (MENUITEMTEMPLATEHEADER version 0).
// A template that is cut, oversized or contradicts itself gives null, with
// one diagnostic, and nothing is read outside it.
HMENU LoadMenuA(HINSTANCE instance, const char* name);
// Within the registered resource it lies in; any other template is read
// as far as its own contents say.
HMENU LoadMenuIndirectA(const void* menuTemplate);

} // namespace plat
