// Menu templates of the normal form: a MENUITEMTEMPLATEHEADER {version 0,
// offset of the items behind it}, then the bar's items. An item is its
// option word, the command id unless it opens a popup, and its UTF-16 text;
// a popup's items follow it directly, and the last item of each level
// carries MF_END.

#include "menu_store.h"
#include "system/diagnostics.h"
#include "system/template_bytes.h"

namespace plat::detail {
namespace {

// Deeper nesting than any program's menus, and few enough that the reading
// never runs out of stack.
constexpr int kDeepestPopup = 16;
// More items than any program's menu bar holds.
constexpr size_t kMostItems = 4096;

constexpr WORD kKnownOptions = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_MENUBARBREAK |
                               MF_MENUBREAK | MF_END | MF_SEPARATOR | MF_HELP;

struct Reading {
    TemplateBytes bytes;
    size_t items = 0;
};

bool Refuse(const char* cause, const char* why, size_t offset) {
    DiagnoseOnce(cause, "LoadMenuIndirectA: %s at byte %zu; the menu is refused", why, offset);
    return false;
}

bool ReadLevel(Reading& reading, HMENU menu, int depth);

bool ReadItem(Reading& reading, HMENU menu, int depth, bool& last) {
    TemplateBytes& bytes = reading.bytes;
    const size_t start = bytes.Offset();
    const WORD option = bytes.Word();
    const bool popup = (option & MF_POPUP) != 0;
    const WORD id = popup ? 0 : bytes.Word();
    const std::string text = bytes.Text();
    if (!bytes.Ok()) {
        return Refuse("menu-template-cut", "the template is cut", start);
    }
    if ((option & ~kKnownOptions) != 0) {
        return Refuse("menu-template-options", "an item has options a template cannot carry",
                      start);
    }
    if (++reading.items > kMostItems) {
        return Refuse("menu-template-size", "the template holds too many items", start);
    }
    last = (option & MF_END) != 0;
    const UINT flags = option & ~(MF_END | MF_POPUP);
    if (!popup) {
        const bool separator = (option & MF_SEPARATOR) != 0 || (id == 0 && text.empty());
        return AppendMenuA(menu, separator ? MF_SEPARATOR : flags, id, text.c_str()) != FALSE;
    }
    if (depth == kDeepestPopup) {
        return Refuse("menu-template-depth", "popups are nested too deep", start);
    }
    const HMENU sub = CreatePopupMenu();
    if (!ReadLevel(reading, sub, depth + 1)) {
        DestroyMenu(sub);
        return false;
    }
    return AppendMenuA(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text.c_str()) !=
           FALSE;
}

bool ReadLevel(Reading& reading, HMENU menu, int depth) {
    bool last = false;
    while (!last) {
        if (!ReadItem(reading, menu, depth, last)) {
            return false;
        }
    }
    return true;
}

} // namespace

HMENU ReadMenuTemplate(const void* bytes, size_t size) {
    if (size == 0) {
        Refuse("menu-template-empty", "the template is empty", 0);
        return nullptr;
    }
    Reading reading{TemplateBytes(bytes, size)};
    const WORD version = reading.bytes.Word();
    const WORD offset = reading.bytes.Word();
    reading.bytes.Skip(offset);
    if (!reading.bytes.Ok()) {
        Refuse("menu-template-cut", "the template is cut", 0);
        return nullptr;
    }
    if (version != 0) {
        Refuse("menu-template-version", "only the normal form (version 0) is read", 0);
        return nullptr;
    }
    const HMENU bar = CreateMenu();
    if (!ReadLevel(reading, bar, 0)) {
        DestroyMenu(bar);
        return nullptr;
    }
    return bar;
}

} // namespace plat::detail
