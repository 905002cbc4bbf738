// Any bytes as a dialog template. What the reader gives must have come from
// within the bytes: every text, and every item's skipped creation data, fits
// in them.

#include "platform/dialog.h"

#include <cstdint>
#include <cstdlib>

namespace {

// A UTF-16 text of n characters took 2 n + 2 bytes.
bool Fits(const plat::ResourceName& name, size_t size) { return name.text.size() * 2 < size; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    plat::DialogTemplateParts parts;
    if (!plat::ReadDialogTemplate(data, size, parts)) {
        return 0;
    }
    if (parts.title.size() * 2 >= size || parts.font.size() * 2 >= size ||
        !Fits(parts.menu, size) || !Fits(parts.windowClass, size)) {
        std::abort();
    }
    for (const plat::DialogTemplateItem& item : parts.items) {
        if (!Fits(item.windowClass, size) || !Fits(item.title, size) ||
            item.creationBytes >= size || item.cx < 0 || item.cy < 0) {
            std::abort();
        }
    }
    return 0;
}
