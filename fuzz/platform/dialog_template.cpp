// Any bytes as a dialog template resource, locked and made into a dialog
// as a program does with a template it holds: CreateDialogIndirectParamA
// knows the resource only by the pointer. What the reader gives must have
// come from within the bytes: every text, and every item's skipped creation
// data, fits in them; and a dialog is made only from bytes that hold a whole
// template.

#include "platform/dialog.h"
#include "platform/folders.h"
#include "platform/resources.h"
#include "platform/window.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// A UTF-16 text of n characters took 2 n + 2 bytes.
bool Fits(const plat::ResourceName& name, size_t size) { return name.text.size() * 2 < size; }

bool PartsFit(const plat::DialogTemplateParts& parts, size_t size) {
    if (parts.title.size() * 2 >= size || parts.font.size() * 2 >= size ||
        !Fits(parts.menu, size) || !Fits(parts.windowClass, size)) {
        return false;
    }
    for (const plat::DialogTemplateItem& item : parts.items) {
        if (!Fits(item.windowClass, size) || !Fits(item.title, size) ||
            item.creationBytes >= size || item.cx < 0 || item.cy < 0) {
            return false;
        }
    }
    return true;
}

// The pixels of the surfaces a dialog of these parts would hold: dialog
// units are 2 pixels across and 13 / 8 down.
uint64_t SurfacePixels(const plat::DialogTemplateParts& parts) {
    const auto area = [](short cx, short cy) {
        return static_cast<uint64_t>(cx) * 2 * (static_cast<uint64_t>(cy) * 13 / 8 + 1);
    };
    uint64_t pixels = area(parts.cx, parts.cy);
    for (const plat::DialogTemplateItem& item : parts.items) {
        pixels += area(item.cx, item.cy);
    }
    return pixels;
}

// A whole template may ask for windows of up to 65534 x 53247 pixels each,
// whose surfaces no fuzzer's memory holds: such a dialog is not made.
constexpr uint64_t kMostSurfacePixels = uint64_t{1} << 22;

const void* Locked(const uint8_t* data, size_t size) {
    const plat::HMODULE self = plat::GetModuleHandleA(nullptr);
    const char* const id = plat::MAKEINTRESOURCEA(1);
    plat::RegisterResource(self, plat::RT_DIALOG, id, 0,
                           std::string(reinterpret_cast<const char*>(data), size));
    return plat::LockResource(
        plat::LoadResource(self, plat::FindResourceA(self, id, plat::RT_DIALOG)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    // Windows without a display of their own: the dialog is made and
    // destroyed, never shown on a screen.
    static const bool noScreen = plat::SetEnvironmentVariableA("SDL_VIDEODRIVER", "dummy");
    (void)noScreen;
    const void* locked = Locked(data, size);
    plat::DialogTemplateParts parts;
    const bool whole = plat::ReadDialogTemplate(locked, size, parts);
    if (whole && !PartsFit(parts, size)) {
        std::abort();
    }
    if (whole && SurfacePixels(parts) > kMostSurfacePixels) {
        return 0;
    }
    const plat::HWND dialog = plat::CreateDialogIndirectParamA(
        nullptr, static_cast<const plat::DLGTEMPLATE*>(locked), nullptr, nullptr, 0);
    if (dialog != nullptr) {
        if (!whole) {
            std::abort();
        }
        plat::DestroyWindow(dialog);
    }
    return 0;
}
