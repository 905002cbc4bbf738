// The program's entry: the one application object and the entry function
// that opens its window and runs the main loop.

#include "ProgramIcon.h"
#include "game/CQuarnel.h"

#include "platform/system.h"
#include "platform/window.h"

namespace {

// Visible, with a system menu and a sizing frame; the frame adds the caption.
constexpr plat::DWORD kWindowStyle = 0x100C0000;
// The icon group of the program, which the window class carries.
constexpr int kIconId = 106;

CQuarnel theApp;

} // namespace

// The frame reads the command line itself, so the arguments go unused.
int WinMain(plat::HINSTANCE /*instance*/, plat::HINSTANCE /*previous*/, char* /*commandLine*/,
            int /*showCommand*/) {
    theApp.Create(kWindowStyle, 640, 480, "Quarnel", 0, kIconId, 0);
    return theApp.Run();
}

// The resources a program of the original platform carries in its file are
// registered before the entry function runs.
int main(int argc, char** argv) {
    plat::SetCommandLine(argc, argv);
    quarnel::RegisterProgramIcon(kIconId);
    return WinMain(plat::GetModuleHandleA(nullptr), nullptr, nullptr, 0);
}
