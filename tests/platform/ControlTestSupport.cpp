#include "ControlTestSupport.h"

#include "platform/gdi.h"
#include "platform/windowstate.h"
#include "platform/windowtree.h"

namespace plat::test {

using quarnel::test::DialogBox;
using quarnel::test::DialogItem;
using quarnel::test::Picture;

void Press(HWND hwnd, int scancode, Modifiers mods) {
    InjectKey(hwnd, scancode, true, false, mods);
    InjectKey(hwnd, scancode, false, false, mods);
}

void PressAlt(HWND hwnd) {
    Modifiers alt;
    alt.alt = true;
    InjectKey(hwnd, kScanLeftAlt, true, false, alt);
    InjectKey(hwnd, kScanLeftAlt, false);
}

void PressWithAlt(HWND hwnd, int scancode) {
    Modifiers alt;
    alt.alt = true;
    InjectKey(hwnd, kScanLeftAlt, true, false, alt);
    Press(hwnd, scancode, alt);
    InjectKey(hwnd, kScanLeftAlt, false);
}

void Click(HWND hwnd, int x, int y) {
    InjectMotion(hwnd, x, y);
    InjectButton(hwnd, MouseButton::Left, true, x, y);
    InjectButton(hwnd, MouseButton::Left, false, x, y);
}

void Pump(HWND dialog) {
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (dialog == nullptr || !IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

Picture PictureOf(HWND hwnd) {
    const SurfacePixels image = WindowImage(hwnd);
    return {image.width, image.height, image.pixels};
}

Picture Part(const Picture& picture, RECT rect) {
    Picture part;
    part.width = rect.right - rect.left;
    part.height = rect.bottom - rect.top;
    for (LONG y = rect.top; y < rect.bottom; ++y) {
        for (LONG x = rect.left; x < rect.right; ++x) {
            part.pixels.push_back(picture.At(x, y));
        }
    }
    return part;
}

DialogBox SampleDialog() {
    using quarnel::test::kButtonAtom;
    using quarnel::test::kEditAtom;
    using quarnel::test::kListBoxAtom;
    using quarnel::test::kStaticAtom;
    constexpr DWORD kItem = WS_CHILD | WS_VISIBLE;
    DialogBox dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    dialog.x = 20;
    dialog.y = 20;
    dialog.cx = 147;
    dialog.cy = 118;
    dialog.title = "Settings";
    dialog.items = {
        {kItem | SS_LEFT, 0, 7, 9, 30, 8, kNameLabel, kStaticAtom, "", "&Name:", 0, ""},
        {kItem | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 40, 7, 100, 12, kNameEdit,
         kEditAtom, "", "", 0, ""},
        {kItem | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 7, 24, 60, 10, kSoundCheck, kButtonAtom, "",
         "&Sound", 0, ""},
        {kItem | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 7, 36, 60, 10, kMusicCheck, kButtonAtom, "",
         "&Music", 0, ""},
        {kItem | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 80, 24, 60, 10, kEasyRadio,
         kButtonAtom, "", "&Easy", 0, ""},
        {kItem | BS_AUTORADIOBUTTON, 0, 80, 36, 60, 10, kHardRadio, kButtonAtom, "", "&Hard", 0,
         ""},
        {kItem | WS_TABSTOP | WS_GROUP | WS_VSCROLL | LBS_NOTIFY, WS_EX_CLIENTEDGE, 7, 50, 133, 40,
         kLevelList, kListBoxAtom, "", "", 0, ""},
        {kItem | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 36, 98, 50, 14, IDOK, kButtonAtom, "",
         "OK", 0, ""},
        {kItem | WS_TABSTOP | BS_PUSHBUTTON, 0, 90, 98, 50, 14, IDCANCEL, kButtonAtom, "", "Cancel",
         0, ""},
    };
    return dialog;
}

std::string SampleDialogBytes() { return quarnel::test::DialogTemplate(SampleDialog()); }

POINT CentreOf(HWND dialog, int id) {
    RECT rect{};
    const HWND item = GetDlgItem(dialog, id);
    GetWindowRect(item, &rect);
    POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ScreenToClient(dialog, &centre);
    return centre;
}

std::vector<Command> CommandsSeen() {
    std::vector<Command> commands;
    for (const Seen& seen : TheRecording().seen) {
        if (seen.msg == WM_COMMAND) {
            commands.push_back({LOWORD(seen.wParam), HIWORD(seen.wParam)});
        }
    }
    return commands;
}

LRESULT RecordingDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TheRecording().seen.push_back({hwnd, msg, wParam, lParam, nullptr});
    return msg == WM_INITDIALOG ? TRUE : FALSE;
}

} // namespace plat::test
