#include "support/ResourceTemplates.h"

namespace quarnel::test {
namespace {

constexpr plat::WORD kPopup = 0x0010;
constexpr plat::WORD kEnd = 0x0080;
constexpr plat::DWORD kSetFont = 0x0040;

void Word(std::string& out, plat::WORD value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void Dword(std::string& out, plat::DWORD value) {
    Word(out, static_cast<plat::WORD>(value & 0xFFFF));
    Word(out, static_cast<plat::WORD>(value >> 16));
}

void Align4(std::string& out) {
    while (out.size() % 4 != 0) {
        out += '\0';
    }
}

void Level(std::string& out, const std::vector<MenuEntry>& entries) {
    for (size_t i = 0; i < entries.size(); ++i) {
        const MenuEntry& entry = entries[i];
        const bool popup = !entry.items.empty();
        plat::WORD options = entry.options;
        options |= popup ? kPopup : 0;
        options |= i + 1 == entries.size() ? kEnd : 0;
        Word(out, options);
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
        Word(out, static_cast<plat::WORD>(value));
    }
    Word(out, 0); // no menu
    Word(out, 0); // the dialog class
    out += Utf16Text(dialog.title);
    if ((dialog.style & kSetFont) != 0) {
        Word(out, dialog.pointSize);
        out += Utf16Text(dialog.font);
    }
    for (const DialogItem& item : dialog.items) {
        Align4(out);
        Dword(out, item.style);
        Dword(out, item.exStyle);
        for (const short value : {item.x, item.y, item.cx, item.cy}) {
            Word(out, static_cast<plat::WORD>(value));
        }
        Word(out, item.id);
        if (item.className.empty()) {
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
        Word(out,
             static_cast<plat::WORD>(item.creationData.empty() ? 0 : item.creationData.size() + 2));
        out += item.creationData;
    }
    return out;
}

} // namespace quarnel::test
