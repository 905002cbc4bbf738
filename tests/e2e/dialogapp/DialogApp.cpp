// A small program on the window layer's application class: a menu bar from
// a menu template, and File > Settings... opening the settings dialog
// (support/ResourceTemplates.h), modal, from its template. It says on its standard output what
// happens, one line each (the menus opening and closing, the characters its
// window is typed, the dialog's values), for the tests that drive it as a
// user would.

#include "frame/CApp.h"
#include "platform/dialog.h"
#include "platform/resources.h"
#include "platform/system.h"
#include "platform/window.h"
#include "platform/windowstate.h"
#include "support/ResourceTemplates.h"

#include <cstdio>
#include <string>

namespace {

using quarnel::test::DialogTemplate;
using quarnel::test::MenuTemplate;

constexpr plat::WORD kMenuId = 1;
constexpr int kSettings = 10;
constexpr int kExit = 11;
constexpr int kName = quarnel::test::kNameEdit;
constexpr int kSound = quarnel::test::kSoundCheck;
constexpr int kMusic = quarnel::test::kMusicCheck;
constexpr int kHard = quarnel::test::kHardRadio;
constexpr int kLevel = quarnel::test::kLevelList;

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Says what the items hold when a button ends the dialog.
plat::LRESULT SettingsProc(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM) {
    if (msg == plat::WM_INITDIALOG) {
        for (const char* level : {"Meadow", "Cave", "Tower"}) {
            plat::SendDlgItemMessageA(hwnd, kLevel, plat::LB_ADDSTRING, 0,
                                      reinterpret_cast<plat::LPARAM>(level));
        }
        Say("dialog");
        return plat::TRUE;
    }
    const int id = plat::LOWORD(wParam);
    if (msg != plat::WM_COMMAND || (id != plat::IDOK && id != plat::IDCANCEL)) {
        return plat::FALSE;
    }
    char name[64] = {};
    plat::GetDlgItemTextA(hwnd, kName, name, sizeof name);
    Say(std::string("name=") + name);
    Say("sound=" + std::to_string(plat::IsDlgButtonChecked(hwnd, kSound)));
    Say("music=" + std::to_string(plat::IsDlgButtonChecked(hwnd, kMusic)));
    Say("hard=" + std::to_string(plat::IsDlgButtonChecked(hwnd, kHard)));
    Say("level=" +
        std::to_string(plat::SendDlgItemMessageA(hwnd, kLevel, plat::LB_GETCURSEL, 0, 0)));
    plat::EndDialog(hwnd, id);
    return plat::TRUE;
}

class SettingsApp : public Brakko::CApp {
public:
    plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override {
        if (msg == plat::WM_INITMENUPOPUP) {
            Say("popup");
        } else if (msg == plat::WM_EXITMENULOOP) {
            Say("menus closed");
        } else if (msg == plat::WM_CHAR) {
            Say("char=" + std::string(1, static_cast<char>(wParam)));
        } else if (msg == plat::WM_COMMAND && plat::LOWORD(wParam) == kSettings) {
            const std::string bytes = DialogTemplate(quarnel::test::SettingsDialog());
            const plat::INT_PTR result = plat::DialogBoxIndirectParamA(
                nullptr, reinterpret_cast<const plat::DLGTEMPLATE*>(bytes.data()), m_hWnd,
                SettingsProc, 0);
            Say("result=" + std::to_string(result));
            Close(0);
            return 0;
        } else if (msg == plat::WM_COMMAND && plat::LOWORD(wParam) == kExit) {
            Close(0);
            return 0;
        }
        return CApp::WindowProc(msg, wParam, lParam);
    }
};

} // namespace

int main() {
    plat::RegisterResource(
        plat::GetModuleHandleA(nullptr), plat::RT_MENU, plat::MAKEINTRESOURCEA(kMenuId), 0,
        MenuTemplate(
            {{"&File",
              0,
              0,
              {{"&Settings...", kSettings, 0, {}}, {"", 0, 0, {}}, {"E&xit", kExit, 0, {}}}}}));
    SettingsApp app;
    if (!app.Create(plat::WS_CAPTION | plat::WS_SYSMENU | plat::WS_VISIBLE, 320, 200, "Dialog App",
                    kMenuId)) {
        Say("no window");
        return 1;
    }
    Say("ready");
    return app.Run();
}
