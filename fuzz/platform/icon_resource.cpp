// Any bytes as an icon resource: the first byte is the length of the group
// directory that follows, the rest is image 1. The parts of an icon that
// loads are read back; no read may leave the resources' bytes.

#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void ReadParts(plat::HICON icon) {
    plat::ICONINFO info{};
    if (!plat::GetIconInfo(icon, &info)) {
        return; // an allocation the harness failed
    }
    for (const plat::HBITMAP part : {info.hbmColor, info.hbmMask}) {
        plat::BITMAP size{};
        plat::GetObjectA(part, sizeof size, &size);
        std::vector<uint32_t> pixels(static_cast<size_t>(size.bmWidth) * size.bmHeight);
        plat::BITMAPINFO header{};
        header.bmiHeader = {40, size.bmWidth, size.bmHeight, 1, 32, plat::BI_RGB, 0, 0, 0, 0, 0};
        plat::GetDIBits(nullptr, part, 0, static_cast<plat::UINT>(size.bmHeight), pixels.data(),
                        &header, plat::DIB_RGB_COLORS);
        plat::DeleteObject(part);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 20)) {
        return 0;
    }
    const size_t directory = std::min<size_t>(data[0], size - 1);
    const auto* bytes = reinterpret_cast<const char*>(data + 1);
    const plat::HMODULE self = plat::GetModuleHandleA(nullptr);
    plat::RegisterResource(self, plat::RT_GROUP_ICON, plat::MAKEINTRESOURCEA(1), 0,
                           std::string(bytes, directory));
    plat::RegisterResource(self, plat::RT_ICON, plat::MAKEINTRESOURCEA(1), 0,
                           std::string(bytes + directory, size - 1 - directory));
    if (const plat::HICON icon = plat::LoadIconA(self, plat::MAKEINTRESOURCEA(1))) {
        ReadParts(icon);
        plat::DestroyIcon(icon);
    }
    return 0;
}
