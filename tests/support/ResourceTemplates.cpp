/*
 * Builds menu and dialog templates in a std::string by appending each value at the end, so the
 * order of the calls is the layout of the result. Word is the base that the other writers come
 * down to. MenuTemplate hands its tree to the recursive Level, DialogTemplate writes a header and
 * then walks a flat list of items, and SettingsDialog fills in a DialogBox ready to be passed to
 * it.
 */
#include "support/ResourceTemplates.h"

#include "platform/dialog.h"
#include "platform/windowstate.h"

namespace quarnel::test {
namespace {

constexpr plat::WORD kPopup = 0x0010;
constexpr plat::WORD kEnd = 0x0080;
constexpr plat::DWORD kSetFont = 0x0040;

void Word(std::string& out, plat::WORD value) {
    // Shifting and masking give the low byte first whatever the host's byte order: 0x1234 becomes
    // 34 12.
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void Dword(std::string& out, plat::DWORD value) {
    Word(out, static_cast<plat::WORD>(value & 0xFFFF));
    Word(out, static_cast<plat::WORD>(value >> 16));
}

// The padding counts from the start of the string, so `out` must hold the template from its first
// byte and nothing before it. A size of 30 gets two zeros, 32 gets none.
void Align4(std::string& out) {
    while (out.size() % 4 != 0) {
        out += '\0';
    }
}

// Goes depth first: a popup's children follow its text at once, with no count or length, so the
// end flag on the last entry is what closes a level. A last entry that is also a popup gets both
// flags, 0x0090, on top of its own options. An empty list writes nothing.
void Level(std::string& out, const std::vector<MenuEntry>& entries) {
    for (size_t i = 0; i < entries.size(); ++i) {
        const MenuEntry& entry = entries[i];
        const bool popup = !entry.items.empty();
        plat::WORD options = entry.options;
        options |= popup ? kPopup : 0;
        options |= i + 1 == entries.size() ? kEnd : 0;
        Word(out, options);
        // A popup has no id word in the template, so an id set on such an entry is dropped.
        if (!popup) {
            Word(out, entry.id);
        }
        out += Utf16Text(entry.text);
        if (popup) {
            Level(out, entry.items);
        }
    }
}

} // namespace

std::string Utf16Text(const std::string& latin1) {
    std::string out;
    for (const char c : latin1) {
        // Latin-1 codes are the UTF-16 units of the same characters. The cast keeps a signed char
        // from being sign-extended: 0xE9 must give 0x00E9, not 0xFFE9.
        Word(out, static_cast<unsigned char>(c));
    }
    Word(out, 0);
    return out;
}

std::string MenuTemplate(const std::vector<MenuEntry>& bar) {
    std::string out;
    Word(out, 0); // version
    Word(out, 0); // offset of the items
    Level(out, bar);
    return out;
}

std::string DialogTemplate(const DialogBox& dialog) {
    std::string out;
    Dword(out, dialog.style);
    Dword(out, dialog.exStyle);
    Word(out, static_cast<plat::WORD>(dialog.items.size()));
    for (const short value : {dialog.x, dialog.y, dialog.cx, dialog.cy}) {
        // Negative values keep their two's complement bits: -1 is written as 0xFFFF.
        Word(out, static_cast<plat::WORD>(value));
    }
    Word(out, 0); // no menu
    Word(out, 0); // the dialog class
    out += Utf16Text(dialog.title);
    // The font fields exist only under this flag. Written without it, they would be read as the
    // start of the first item.
    if ((dialog.style & kSetFont) != 0) {
        Word(out, dialog.pointSize);
        out += Utf16Text(dialog.font);
    }
    for (const DialogItem& item : dialog.items) {
        // Done before each item, not after, because texts and creation data can end at any offset;
        // the last item gets no padding behind it.
        Align4(out);
        Dword(out, item.style);
        Dword(out, item.exStyle);
        for (const short value : {item.x, item.y, item.cx, item.cy}) {
            Word(out, static_cast<plat::WORD>(value));
        }
        Word(out, item.id);
        if (item.className.empty()) {
            // 0xFFFF in place of a first character says that the next word is a number, not text:
            // a button is FF FF 80 00.
            Word(out, 0xFFFF);
            Word(out, item.classAtom);
        } else {
            out += Utf16Text(item.className);
        }
        if (item.titleOrdinal != 0) {
            Word(out, 0xFFFF);
            Word(out, item.titleOrdinal);
        } else {
            out += Utf16Text(item.title);
        }
        // The size word counts itself, so three bytes of data give 5, but no data gives 0 and not
        // 2.
        Word(out,
             static_cast<plat::WORD>(item.creationData.empty() ? 0 : item.creationData.size() + 2));
        out += item.creationData;
    }
    return out;
}

DialogBox SettingsDialog() {
    using namespace plat;
    constexpr DWORD kItem = WS_CHILD | WS_VISIBLE;
    DialogBox dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    dialog.x = 20;
    dialog.y = 20;
    dialog.cx = 147;
    dialog.cy = 118;
    dialog.title = "Settings";
    // The order is also the tab order. WS_GROUP on "Easy" starts the radio group and the one on
    // the list box ends it, so the two radio buttons exclude only each other.
    dialog.items = {
        {kItem | SS_LEFT, 0, 7, 9, 30, 8, kNameLabel, kStaticAtom, "", "&Name:", 0, ""},
        {kItem | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 40, 7, 100, 12, kNameEdit,
         kEditAtom, "", "", 0, ""},
        {kItem | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 7, 24, 60, 10, kSoundCheck, kButtonAtom, "",
         "&Sound", 0, ""},
        {kItem | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 7, 36, 60, 10, kMusicCheck, kButtonAtom, "",
         "&Music", 0, ""},
        {kItem | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 80, 24, 60, 10, kEasyRadio,
         kButtonAtom, "", "&Easy", 0, ""},
        {kItem | BS_AUTORADIOBUTTON, 0, 80, 36, 60, 10, kHardRadio, kButtonAtom, "", "&Hard", 0,
         ""},
        {kItem | WS_TABSTOP | WS_GROUP | WS_VSCROLL | LBS_NOTIFY, WS_EX_CLIENTEDGE, 7, 50, 133, 40,
         kLevelList, kListBoxAtom, "", "", 0, ""},
        {kItem | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 36, 98, 50, 14, IDOK, kButtonAtom, "",
         "OK", 0, ""},
        {kItem | WS_TABSTOP | BS_PUSHBUTTON, 0, 90, 98, 50, 14, IDCANCEL, kButtonAtom, "", "Cancel",
         0, ""},
    };
    return dialog;
}

} // namespace quarnel::test
