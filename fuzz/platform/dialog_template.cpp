// Any bytes as a dialog template resource, locked and made into a dialog
// as a program does with a template it holds: CreateDialogIndirectParamA
// knows the resource only by the pointer. What the reader gives must have
// come from within the bytes: every text, and every item's skipped creation
// data, fits in them; and a dialog is made only from bytes that hold a whole
// template. A dialog that is made is shown and its messages handled until
// its picture is presented through OpenGL, as on a screen, so that a
// present that grows with the items shows as a slow input. Sizes a template
// asks for are the layer's to bound.

#include "Harness.h"
#include "platform/dialog.h"
#include "platform/folders.h"
#include "platform/queue.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "platform/windowtest.h"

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

// Each window's picture is cut to what the display shows (the larger of
// the desktop's sides and the largest display mode, 4,096 pixels, each
// way) and all that the windows hold, a dialog's display side too, stays
// within the layer's bound; the fuzzer lowers that bound so an input that
// fills it costs milliseconds, while the replays keep the real one.
void SmallWindowMemory() { plat::test::SetWindowMemoryBound(uint64_t{4} << 20); }
const quarnel::fuzz::FuzzerOnlySetup kSmallWindowMemory(SmallWindowMemory);

// Built-in controls validate what they paint, so the queue runs dry; the
// cap only keeps a fault there from hanging the run.
void ShowAndPresent(plat::HWND dialog) {
    plat::ShowWindow(dialog, plat::SW_SHOW);
    plat::MSG msg{};
    for (int handled = 0;
         handled < 100000 && plat::PeekMessageA(&msg, nullptr, 0, 0, plat::PM_REMOVE); ++handled) {
        if (!plat::IsDialogMessageA(dialog, &msg)) {
            plat::DispatchMessageA(&msg);
        }
    }
}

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
    // A screen of the offscreen driver: an OpenGL context for each window
    // shown, pictures that go nowhere.
    static const bool offscreen = plat::SetEnvironmentVariableA("SDL_VIDEODRIVER", "offscreen") &&
                                  plat::SetEnvironmentVariableA("LIBGL_ALWAYS_SOFTWARE", "1");
    (void)offscreen;
    const void* locked = Locked(data, size);
    plat::DialogTemplateParts parts;
    const bool whole = plat::ReadDialogTemplate(locked, size, parts);
    if (whole && !PartsFit(parts, size)) {
        std::abort();
    }
    const plat::HWND dialog = plat::CreateDialogIndirectParamA(
        nullptr, static_cast<const plat::DLGTEMPLATE*>(locked), nullptr, nullptr, 0);
    if (dialog != nullptr) {
        if (!whole) {
            std::abort();
        }
        ShowAndPresent(dialog);
        plat::DestroyWindow(dialog);
    }
    return 0;
}
