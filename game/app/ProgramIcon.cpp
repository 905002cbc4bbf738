/*
 * Copies the icon images and their group directory into the resource table of the program's own
 * module, where they are found by number.
 */
#include "ProgramIcon.h"

#include "platform/resources.h"
#include "platform/window.h"

#include <string>

namespace quarnel {

void RegisterProgramIcon(int id) {
    const plat::HMODULE self = plat::GetModuleHandleA(nullptr);
    // The size is passed along because icon data may hold zero bytes, which would end a plain C
    // string early.
    const auto bytes = [](const ResourceBytes& resource) {
        return std::string(reinterpret_cast<const char*>(resource.bytes), resource.size);
    };
    // Array index 0 becomes RT_ICON 1, the numbering the group directory refers to.
    for (std::size_t i = 0; i < kProgramIconImageCount; ++i) {
        plat::RegisterResource(self, plat::RT_ICON,
                               plat::MAKEINTRESOURCEA(static_cast<plat::WORD>(i + 1)), 0,
                               bytes(kProgramIconImages[i]));
    }
    plat::RegisterResource(self, plat::RT_GROUP_ICON,
                           plat::MAKEINTRESOURCEA(static_cast<plat::WORD>(id)), 0,
                           bytes(kProgramIconGroup));
}

} // namespace quarnel
