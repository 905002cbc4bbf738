// Any bytes as a menu template resource, locked and loaded as a program
// loads a template it holds: LoadMenuIndirectA on the locked bytes, which
// knows the resource only by the pointer. It must give what LoadMenuA,
// bounded by the resource's size, gives; a menu that loads is walked to its
// last item and destroyed; no read may leave the resource's bytes.

#include "platform/menu.h"
#include "platform/resources.h"
#include "platform/window.h"

#include <cstdint>
#include <cstdlib>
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
    const char* const id = plat::MAKEINTRESOURCEA(1);
    plat::RegisterResource(self, plat::RT_MENU, id, 0,
                           std::string(reinterpret_cast<const char*>(data), size));
    const void* locked =
        plat::LockResource(plat::LoadResource(self, plat::FindResourceA(self, id, plat::RT_MENU)));
    const plat::HMENU menu = plat::LoadMenuIndirectA(locked);
    const plat::HMENU bounded = plat::LoadMenuA(self, id);
    if ((menu == nullptr) != (bounded == nullptr) ||
        (menu != nullptr && plat::GetMenuItemCount(menu) != plat::GetMenuItemCount(bounded))) {
        std::abort();
    }
    if (menu != nullptr) {
        Walk(menu, 0);
        plat::DestroyMenu(menu);
        plat::DestroyMenu(bounded);
    }
    return 0;
}
