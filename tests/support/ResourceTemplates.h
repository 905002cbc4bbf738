#pragma once

// Menu and dialog templates as a resource compiler writes them: little
// endian, texts in UTF-16 (from Latin-1 here), a dialog's items on 4-byte
// boundaries.

#include "platform/types.h"

#include <string>
#include <vector>

namespace quarnel::test {

// A menu item; one with items of its own is a popup. The template's
// MF_POPUP and MF_END come from the tree.
struct MenuEntry {
    std::string text;
    plat::WORD id = 0;
    plat::WORD options = 0; // MF_GRAYED, MF_CHECKED, MF_HELP, ...
    std::vector<MenuEntry> items;
};
// A MENUITEMTEMPLATEHEADER (version 0) and the bar's items.
std::string MenuTemplate(const std::vector<MenuEntry>& bar);

// A dialog item; the class by atom (0x80 button to 0x83 list box) unless a
// name is given, the title by text unless an ordinal is.
struct DialogItem {
    plat::DWORD style = 0;
    plat::DWORD exStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    plat::WORD id = 0;
    plat::WORD classAtom = 0;
    std::string className;
    std::string title;
    plat::WORD titleOrdinal = 0;
    std::string creationData; // behind its size word
};
inline constexpr plat::WORD kButtonAtom = 0x80;
inline constexpr plat::WORD kEditAtom = 0x81;
inline constexpr plat::WORD kStaticAtom = 0x82;
inline constexpr plat::WORD kListBoxAtom = 0x83;

struct DialogBox {
    plat::DWORD style = 0;
    plat::DWORD exStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    std::string title;
    // With DS_SETFONT in the style: the point size and face name follow.
    plat::WORD pointSize = 8;
    std::string font = "MS Shell Dlg";
    std::vector<DialogItem> items;
};
// A DLGTEMPLATE, no menu, the dialog class, then the items.
std::string DialogTemplate(const DialogBox& dialog);

// "Settings", a dialog of each kind of item: a static text, an edit, two
// check boxes, two radio buttons, a list box and OK and Cancel (ids 1 and
// 2), 147 x 118 dialog units.
inline constexpr int kNameLabel = 100;
inline constexpr int kNameEdit = 101;
inline constexpr int kSoundCheck = 102;
inline constexpr int kMusicCheck = 103;
inline constexpr int kEasyRadio = 104;
inline constexpr int kHardRadio = 105;
inline constexpr int kLevelList = 106;
DialogBox SettingsDialog();

// The UTF-16 form of a Latin-1 text, with its terminator.
std::string Utf16Text(const std::string& latin1);

} // namespace quarnel::test
