// Dialog templates: the DLGTEMPLATE header, the menu, class and title, the
// font with DS_SETFONT, then the items, each on a 4-byte boundary: its
// DLGITEMTEMPLATE, class, title and creation data (a size word that counts
// itself, and the bytes after it).

#include "platform/dialog.h"
#include "system/diagnostics.h"
#include "system/template_bytes.h"

namespace plat {
namespace {

// More items than any dialog holds.
constexpr WORD kMostItems = 1024;

// The result is false in every case, so a failed check can report and return in one statement.
bool Refuse(const char* cause, const char* why, size_t offset) {
    detail::DiagnoseOnce(cause, "CreateDialogIndirectParamA: %s at byte %zu; the dialog is refused",
                         why, offset);
    return false;
}

bool SaneSize(short cx, short cy) { return cx >= 0 && cy >= 0; }

bool ReadItem(detail::TemplateBytes& bytes, DialogTemplateItem& item) {
    bytes.Align(4);
    // Taken after the alignment, so a refusal names the byte where the item itself begins.
    const size_t start = bytes.Offset();
    item.style = bytes.Dword();
    item.exStyle = bytes.Dword();
    item.x = bytes.Short();
    item.y = bytes.Short();
    item.cx = bytes.Short();
    item.cy = bytes.Short();
    item.id = bytes.Word();
    item.windowClass = bytes.Name();
    item.title = bytes.Name();
    const WORD creation = bytes.Word();
    // The size word counts its own two bytes, so 1 is impossible and would wrap in the subtraction
    // below. A size of 6 means 4 bytes of data; 0 and 2 both mean none.
    if (creation == 1) {
        return Refuse("dialog-template-data", "an item's data is shorter than its size", start);
    }
    item.creationBytes = creation == 0 ? 0 : creation - 2u;
    bytes.Skip(item.creationBytes);
    // One check covers the reads above, and comes before the size and class checks so that a cut
    // template is reported as cut.
    if (!bytes.Ok()) {
        return Refuse("dialog-template-cut", "the template is cut", start);
    }
    if (!SaneSize(item.cx, item.cy)) {
        return Refuse("dialog-template-size", "an item has a negative size", start);
    }
    if (!item.windowClass.isOrdinal && item.windowClass.text.empty()) {
        return Refuse("dialog-template-class", "an item has no class", start);
    }
    return true;
}

} // namespace

// `parts` may be used only when this returns true. The fields are read strictly in file order,
// because names and titles vary in length and each read starts where the last one ended.
bool ReadDialogTemplate(const void* data, size_t size, DialogTemplateParts& parts) {
    parts = {};
    if (data == nullptr) {
        return Refuse("dialog-template-cut", "the template is cut", 0);
    }
    if (size == 0) {
        return Refuse("dialog-template-empty", "the template is empty", 0);
    }
    detail::TemplateBytes bytes(data, size);
    parts.style = bytes.Dword();
    parts.exStyle = bytes.Dword();
    const WORD count = bytes.Word();
    parts.x = bytes.Short();
    parts.y = bytes.Short();
    parts.cx = bytes.Short();
    parts.cy = bytes.Short();
    parts.menu = bytes.Name();
    parts.windowClass = bytes.Name();
    parts.title = bytes.Text();
    // Size and font name are present only with DS_SETFONT. Reading them without it would take
    // bytes that belong to the first item.
    if ((parts.style & DS_SETFONT) != 0) {
        parts.pointSize = bytes.Word();
        parts.font = bytes.Text();
    }
    if (!bytes.Ok()) {
        return Refuse("dialog-template-cut", "the template is cut", 0);
    }
    // The extended form starts with a version word and then 0xFFFF, which lands in the high half
    // of what is read here as the style.
    if ((parts.style >> 16) == 0xFFFF) {
        return Refuse("dialog-template-extended",
                      "only DLGTEMPLATE (not the extended form) is read", 0);
    }
    if (count > kMostItems) {
        // Byte 8 is where the count lies, after the two 4-byte styles. The size checked next
        // starts at 14, after the count, x and y.
        return Refuse("dialog-template-items", "the template holds too many items", 8);
    }
    if (!SaneSize(parts.cx, parts.cy)) {
        return Refuse("dialog-template-size", "the dialog has a negative size", 14);
    }
    // The count is already capped, so a bad one cannot ask for a huge allocation.
    parts.items.resize(count);
    for (DialogTemplateItem& item : parts.items) {
        if (!ReadItem(bytes, item)) {
            // Drops the items read so far, so a failed item leaves no half-filled dialog.
            parts = {};
            return false;
        }
    }
    return true;
}

} // namespace plat
