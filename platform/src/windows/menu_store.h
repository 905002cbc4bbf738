#pragma once

// The menus of the process and what the bar, the popups and the template
// reader need of them.

#include "platform/menu.h"

#include <string>
#include <vector>

namespace plat::detail {

struct MenuItem {
    UINT flags = 0; // MF_ flags, MF_POPUP when `popup` is set
    UINT_PTR id = 0;
    HMENU popup = nullptr;
    std::string text; // "&" before a mnemonic, "\t" before the shortcut text

    bool IsSeparator() const { return (flags & MF_SEPARATOR) != 0; }
    bool IsInactive() const { return (flags & (MF_GRAYED | MF_DISABLED)) != 0; }
    // Chosen, or opened when it is a popup.
    bool IsSelectable() const { return !IsSeparator() && !IsInactive(); }
};

struct MenuRecord {
    bool isPopup = false;
    std::vector<MenuItem> items;
    HWND window = nullptr; // the window whose bar it is
};

// Null for a handle that is no live menu.
MenuRecord* FindMenu(HMENU menu);

// A window's bar from now on (null: none); the menu it had is left alone.
void AttachMenu(HWND hwnd, HMENU menu);
// The window's bar, or null (also for a bar destroyed meanwhile).
MenuRecord* MenuBarOf(HWND hwnd);
// Forgets every menu (between tests).
void ResetMenus();

// The template's menu, or null with one diagnostic; `size` bounds every
// read (menu_template.cpp).
HMENU ReadMenuTemplate(const void* bytes, size_t size);

// The item's letter after "&", in upper case; 0 when it has none.
char MnemonicOf(const std::string& text);

} // namespace plat::detail
