// Any bytes as a menu template resource. A menu that loads is walked to its
// last item and destroyed; no read may leave the resource's bytes.

#include "platform/menu.h"
#include "platform/resources.h"
#include "platform/window.h"

#include <cstdint>
#include <string>

namespace {

void Walk(plat::HMENU menu, int depth) {
    const int count = plat::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char text[64];
        plat::GetMenuStringA(menu, static_cast<plat::UINT>(i), text, sizeof text,
                             plat::MF_BYPOSITION);
        plat::GetMenuState(menu, static_cast<plat::UINT>(i), plat::MF_BYPOSITION);
        plat::GetMenuItemID(menu, i);
        if (const plat::HMENU popup = plat::GetSubMenu(menu, i); popup != nullptr && depth < 64) {
            Walk(popup, depth + 1);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    const plat::HMODULE self = plat::GetModuleHandleA(nullptr);
    plat::RegisterResource(self, plat::RT_MENU, plat::MAKEINTRESOURCEA(1), 0,
                           std::string(reinterpret_cast<const char*>(data), size));
    if (const plat::HMENU menu = plat::LoadMenuA(self, plat::MAKEINTRESOURCEA(1))) {
        Walk(menu, 0);
        plat::DestroyMenu(menu);
    }
    return 0;
}
