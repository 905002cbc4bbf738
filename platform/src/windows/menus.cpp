/*
 * Keeps the process's menus in one map from handle value to record and carries out the menu calls
 * on it. Items name their popups by handle, so each step down a menu tree is a new lookup and a
 * destroyed popup is just not found. Calls such as ModifyMenuA and GetMenuState first resolve an
 * item to a Place, by position or command id, and then work on the item vector there; an edit
 * redraws the window whose bar that menu is. Window and bar refer to each other, and SetMenu and
 * DestroyMenu update both sides.
 */
#include "menu_store.h"
#include "non_client.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "system/diagnostics.h"
#include "system/object_handles.h"
#include "system/outcome.h"
#include "system/template_bytes.h"
#include "window_store.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace plat {
namespace {

using detail::MenuItem;
using detail::MenuRecord;

// Never destroyed: menus may be destroyed by exit-time destructors.
std::map<uintptr_t, MenuRecord>& Menus() {
    static auto* menus = new std::map<uintptr_t, MenuRecord>;
    return *menus;
}

HMENU NewMenu(bool popup) {
    const auto menu = detail::NewObjectHandle<HMENU>();
    Menus()[detail::HandleValue(menu)].isPopup = popup;
    return detail::Succeed(menu);
}

MenuRecord* MenuOrFail(HMENU menu) {
    MenuRecord* record = detail::FindMenu(menu);
    if (record == nullptr) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
    }
    return record;
}

// An item named by position or command id; command ids are searched in the
// popups too, depth first.
struct Place {
    // Null when no item was found. It points into the map, whose entries stay put while others
    // come and go, so it is good until this menu itself is destroyed.
    MenuRecord* menu = nullptr;
    size_t index = 0;
    HMENU handle = nullptr;
};

Place FindByCommand(HMENU handle, UINT id, int depth) {
    MenuRecord* menu = detail::FindMenu(handle);
    // The depth bound ends the search even when popups contain one another.
    if (menu == nullptr || depth > 32) {
        return {};
    }
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& item = menu->items[i];
        // A popup's `id` is its handle value, so it is not compared with command ids.
        if (item.popup == nullptr && item.id == id) {
            return {menu, i, handle};
        }
        if (item.popup != nullptr) {
            if (const Place found = FindByCommand(item.popup, id, depth + 1); found.menu) {
                return found;
            }
        }
    }
    return {};
}

Place Locate(HMENU handle, UINT position, UINT flags) {
    MenuRecord* menu = MenuOrFail(handle);
    if (menu == nullptr) {
        return {};
    }
    // A position counts the items of this menu alone; a command id may be found in a popup below,
    // and the Place then names that popup.
    if ((flags & MF_BYPOSITION) != 0) {
        return position < menu->items.size() ? Place{menu, position, handle} : Place{};
    }
    return FindByCommand(handle, position, 0);
}

// Flags that only say how an item is named or what a call is to do.
constexpr UINT kCallFlags = MF_BYPOSITION | MF_HILITE;
// What items here can be: text, popups and separators.
constexpr UINT kItemFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_MENUBARBREAK |
                            MF_MENUBREAK | MF_SEPARATOR | MF_HELP;

bool MakeItem(UINT flags, UINT_PTR item, const char* text, MenuItem& out) {
    if ((flags & ~(kItemFlags | kCallFlags)) != 0) {
        detail::DiagnoseOnce("menu-item-kind", "menus show text items only");
        return detail::FailWith(ERROR_INVALID_PARAMETER, false);
    }
    // Flags that belong to the call are accepted above but not stored: MF_BYPOSITION with
    // MF_GRAYED leaves just MF_GRAYED in the item.
    out = {flags & kItemFlags, item, nullptr,
           (flags & MF_SEPARATOR) != 0 || text == nullptr ? std::string() : std::string(text)};
    if ((flags & MF_POPUP) != 0) {
        // For a popup `item` is the menu handle, which must name a live menu at this moment. `out`
        // is already filled when that fails, so its content counts only after true.
        out.popup = reinterpret_cast<HMENU>(item);
        out.id = item;
        if (detail::FindMenu(out.popup) == nullptr) {
            return detail::FailWith(ERROR_INVALID_MENU_HANDLE, false);
        }
    }
    return true;
}

// The bar of a window changed: it is drawn again when shown.
void Changed(const MenuRecord& menu) {
    if (menu.window != nullptr) {
        DrawMenuBar(menu.window);
    }
}

void DestroyTree(HMENU handle, int depth) {
    auto& menus = Menus();
    const auto found = menus.find(detail::HandleValue(handle));
    if (found == menus.end()) {
        return;
    }
    // The items are moved out and the record erased before going down, so a popup reached a second
    // time is no longer found and the walk ends there.
    const std::vector<MenuItem> items = std::move(found->second.items);
    menus.erase(found);
    for (const MenuItem& item : items) {
        if (item.popup != nullptr && depth < 32) {
            DestroyTree(item.popup, depth + 1);
        }
    }
}

} // namespace

namespace detail {

MenuRecord* FindMenu(HMENU menu) {
    const auto found = Menus().find(HandleValue(menu));
    return found != Menus().end() ? &found->second : nullptr;
}

void AttachMenu(HWND hwnd, HMENU menu) {
    if (MenuRecord* record = FindMenu(menu)) {
        record->window = hwnd;
    }
}

MenuRecord* MenuBarOf(HWND hwnd) {
    const WindowPtr window = FindWindowRecord(hwnd);
    return window != nullptr ? FindMenu(window->menu) : nullptr;
}

void ResetMenus() { Menus().clear(); }

char MnemonicOf(const std::string& text) {
    // In "A && &b" the first "&" is followed by another, so both are passed over, and the later
    // "&b" gives 'B'. An "&" at the very end marks nothing. Writing the test as `i + 1 < size`
    // keeps it right for empty text, where `size - 1` would wrap.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&' && text[i + 1] != '&') {
            const char c = text[i + 1];
            return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
        if (text[i] == '&') {
            ++i; // "&&" is a plain "&"
        }
    }
    return 0;
}

} // namespace detail

HMENU CreateMenu() { return NewMenu(false); }

HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL DestroyMenu(HMENU menu) {
    MenuRecord* record = MenuOrFail(menu);
    if (record == nullptr) {
        return FALSE;
    }
    if (record->window != nullptr) {
        // The window loses its bar only if it still names this menu. This has to come before
        // DestroyTree, which erases `record`.
        if (const detail::WindowPtr window = detail::FindWindowRecord(record->window);
            window != nullptr && window->menu == menu) {
            window->menu = nullptr;
        }
    }
    DestroyTree(menu, 0);
    return detail::Succeed(TRUE);
}

BOOL IsMenu(HMENU menu) { return detail::FindMenu(menu) != nullptr ? TRUE : FALSE; }

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR item, const char* text) {
    // The position becomes the largest UINT, which InsertMenuA cuts to the item count, so the item
    // goes last.
    return InsertMenuA(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, item, text);
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR item, const char* text) {
    MenuRecord* record = MenuOrFail(menu);
    MenuItem made;
    if (record == nullptr || !MakeItem(flags, item, text, made)) {
        return FALSE;
    }
    if ((flags & MF_BYPOSITION) != 0) {
        // With 3 items, position 1 inserts before the second and position 9 appends.
        const size_t at = std::min<size_t>(position, record->items.size());
        record->items.insert(record->items.begin() + static_cast<ptrdiff_t>(at), made);
        Changed(*record);
        return detail::Succeed(TRUE);
    }
    const Place place = FindByCommand(menu, position, 0);
    if (place.menu == nullptr) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    }
    // The new item goes before the one found, in the menu that holds it, which may be a popup
    // below `menu`.
    place.menu->items.insert(place.menu->items.begin() + static_cast<ptrdiff_t>(place.index), made);
    Changed(*place.menu);
    return detail::Succeed(TRUE);
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR item, const char* text) {
    const Place place = Locate(menu, position, flags);
    MenuItem made;
    if (place.menu == nullptr || !MakeItem(flags, item, text, made)) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    }
    // The whole item is replaced, so what this call does not give is lost: a check mark stays only
    // if MF_CHECKED is passed again.
    place.menu->items[place.index] = made;
    Changed(*place.menu);
    return detail::Succeed(TRUE);
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    const Place place = Locate(menu, position, flags);
    if (place.menu == nullptr) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    }
    // The item's popup, if it has one, stays a live menu under its own handle; DeleteMenu is the
    // call that destroys it.
    place.menu->items.erase(place.menu->items.begin() + static_cast<ptrdiff_t>(place.index));
    Changed(*place.menu);
    return detail::Succeed(TRUE);
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    const Place place = Locate(menu, position, flags);
    if (place.menu == nullptr) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    }
    // Read before RemoveMenu erases the item. The popup is destroyed after that, so this item is
    // gone before its handle goes dead.
    const HMENU popup = place.menu->items[place.index].popup;
    RemoveMenu(menu, position, flags);
    if (popup != nullptr) {
        DestroyMenu(popup);
    }
    return detail::Succeed(TRUE);
}

HMENU GetSubMenu(HMENU menu, int position) {
    const MenuRecord* record = detail::FindMenu(menu);
    if (record == nullptr || position < 0 ||
        static_cast<size_t>(position) >= record->items.size()) {
        return nullptr;
    }
    return record->items[static_cast<size_t>(position)].popup;
}

int GetMenuItemCount(HMENU menu) {
    const MenuRecord* record = MenuOrFail(menu);
    return record != nullptr ? detail::Succeed(static_cast<int>(record->items.size())) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    const MenuRecord* record = detail::FindMenu(menu);
    if (record == nullptr || position < 0 ||
        static_cast<size_t>(position) >= record->items.size()) {
        return static_cast<UINT>(-1);
    }
    const MenuItem& item = record->items[static_cast<size_t>(position)];
    // A popup has no command id, as its stored `id` is the handle. For other items the id is cut
    // to the width of a UINT.
    return item.popup != nullptr ? static_cast<UINT>(-1) : static_cast<UINT>(item.id);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    const Place place = Locate(menu, item, flags);
    if (place.menu == nullptr) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, static_cast<UINT>(-1));
    }
    const MenuItem& found = place.menu->items[place.index];
    UINT state = found.flags;
    if (const MenuRecord* popup = detail::FindMenu(found.popup)) {
        // For a live popup the second byte becomes its item count, at most 255, and flags above
        // the low byte are dropped: low flags 0x11 with 3 items give 0x0311.
        state = (state & 0xFF) | static_cast<UINT>(std::min<size_t>(popup->items.size(), 0xFF))
                                     << 8;
    }
    return detail::Succeed(state);
}

int GetMenuStringA(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
    const Place place = Locate(menu, item, flags);
    if (place.menu == nullptr) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, 0);
    }
    const std::string& text = place.menu->items[place.index].text;
    if (buffer == nullptr || size <= 0) {
        return detail::Succeed(static_cast<int>(text.size()));
    }
    // One byte is kept for the terminator: "Open" with `size` 3 is stored as "Op" and returns 2.
    const size_t copied = std::min<size_t>(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return detail::Succeed(static_cast<int>(copied));
}

namespace {

// Sets the bits of `mask` in the item to `value`; the earlier bits, or -1.
int SetItemBits(HMENU menu, UINT item, UINT flags, UINT mask, UINT value) {
    const Place place = Locate(menu, item, flags);
    if (place.menu == nullptr) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, -1);
    }
    UINT& bits = place.menu->items[place.index].flags;
    const UINT old = bits & mask;
    // `value` is masked because callers pass their whole flags argument, which may hold
    // MF_BYPOSITION too; bits outside `mask` stay as they were.
    bits = (bits & ~mask) | (value & mask);
    if (old != (value & mask)) {
        Changed(*place.menu);
    }
    return detail::Succeed(static_cast<int>(old));
}

} // namespace

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    // `enable` both says how the item is named and gives the new state; with neither bit of the
    // mask set the item becomes enabled.
    return SetItemBits(menu, item, enable, MF_GRAYED | MF_DISABLED, enable);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    return static_cast<DWORD>(SetItemBits(menu, item, check, MF_CHECKED, check));
}

HMENU GetMenu(HWND hwnd) {
    const detail::WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr || window->IsChild()) {
        return nullptr;
    }
    return detail::Succeed(window->menu);
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    const detail::WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr) {
        return FALSE;
    }
    if (window->IsChild() || (menu != nullptr && MenuOrFail(menu) == nullptr)) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    }
    const HMENU previous = window->menu;
    if (!detail::ChangeFrame(
            window, [&] { window->menu = menu; }, "SetMenu")) {
        return detail::FailWith(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }
    // The old bar is released before the new one is attached, so setting the same menu again
    // leaves it attached. The `window` test spares a bar that has since been set on another
    // window.
    if (MenuRecord* old = detail::FindMenu(previous); old != nullptr && old->window == hwnd) {
        old->window = nullptr;
    }
    detail::AttachMenu(hwnd, menu);
    return detail::Succeed(TRUE);
}

BOOL DrawMenuBar(HWND hwnd) {
    const detail::WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr || window->IsChild()) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    }
    detail::RedrawFrame(*window);
    return detail::Succeed(TRUE);
}

HMENU LoadMenuIndirectA(const void* menuTemplate) {
    if (menuTemplate == nullptr) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, HMENU{nullptr});
    }
    // A bare pointer carries no size, so TemplateExtent gives the bound for reading; LoadMenuA has
    // the resource's size instead.
    const HMENU menu = detail::ReadMenuTemplate(menuTemplate, detail::TemplateExtent(menuTemplate));
    return menu != nullptr ? detail::Succeed(menu)
                           : detail::FailWith(ERROR_INVALID_DATA, HMENU{nullptr});
}

HMENU LoadMenuA(HINSTANCE instance, const char* name) {
    const HRSRC resource = FindResourceA(instance, name, RT_MENU);
    if (resource == nullptr) {
        return nullptr;
    }
    const void* bytes = LockResource(LoadResource(instance, resource));
    const HMENU menu = detail::ReadMenuTemplate(bytes, SizeofResource(instance, resource));
    return menu != nullptr ? detail::Succeed(menu)
                           : detail::FailWith(ERROR_INVALID_DATA, HMENU{nullptr});
}

} // namespace plat
