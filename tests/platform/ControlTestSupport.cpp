/*
 * Plays a user's keys and clicks into windows, reads back the pictures they show, and builds a
 * filled sample dialog. Injected input may wait in the message queue, so a test calls Pump before
 * it looks at the result. Messages to the dialog pass through RecordingDialogProc into the shared
 * recording, from which CommandsSeen picks the WM_COMMAND ones.
 */
#include "ControlTestSupport.h"

#include "platform/gdi.h"
#include "platform/windowstate.h"
#include "platform/windowtree.h"

namespace plat::test {

using quarnel::test::Picture;

void Press(HWND hwnd, int scancode, Modifiers mods) {
    InjectKey(hwnd, scancode, true, false, mods);
    InjectKey(hwnd, scancode, false, false, mods);
}

void PressAlt(HWND hwnd) {
    Modifiers alt;
    alt.alt = true;
    InjectKey(hwnd, kScanLeftAlt, true, false, alt);
    // Alt itself is going up, so this event carries no modifiers.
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
        // IsDialogMessageA dispatches what it accepts, so dispatching such a message here again
        // would deliver it twice.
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
    // Right and bottom are exclusive, and pixels go in row by row: a rect from (2, 1) to (5, 3)
    // gives 3 by 2, six pixels.
    for (LONG y = rect.top; y < rect.bottom; ++y) {
        for (LONG x = rect.left; x < rect.right; ++x) {
            part.pixels.push_back(picture.At(x, y));
        }
    }
    return part;
}

std::string SampleDialogBytes() { return quarnel::test::DialogTemplate(SampleDialog()); }

HWND FilledDialog(const std::string& bytes) {
    const HWND dialog =
        CreateDialogIndirectParamA(nullptr, AsTemplate(bytes), nullptr, RecordingDialogProc, 0);
    SetDlgItemTextA(dialog, kNameEdit, "Ada");
    CheckDlgButton(dialog, kSoundCheck, BST_CHECKED);
    CheckRadioButton(dialog, kEasyRadio, kHardRadio, kHardRadio);
    for (const char* level : {"Meadow", "Cave", "Tower", "Bridge", "Harbour", "Summit"}) {
        SendDlgItemMessageA(dialog, kLevelList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(level));
    }
    // List indexes count from zero, so 1 selects the second row.
    SendDlgItemMessageA(dialog, kLevelList, LB_SETCURSEL, 1, 0);
    ShowWindow(dialog, SW_SHOW);
    Pump(dialog);
    return dialog;
}

POINT CentreOf(HWND dialog, int id) {
    RECT rect{};
    const HWND item = GetDlgItem(dialog, id);
    GetWindowRect(item, &rect);
    // Window rects are in screen coordinates, hence the conversion below; halves are cut, so edges
    // 10 and 21 give 15.
    POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ScreenToClient(dialog, &centre);
    return centre;
}

std::vector<Command> CommandsSeen() {
    std::vector<Command> commands;
    for (const Seen& seen : TheRecording().seen) {
        if (seen.msg == WM_COMMAND) {
            // The low word holds the control's id and the high word its notification code:
            // 0x00010064 becomes id 100, code 1.
            commands.push_back({LOWORD(seen.wParam), HIWORD(seen.wParam)});
        }
    }
    return commands;
}

LRESULT RecordingDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TheRecording().seen.push_back({hwnd, msg, wParam, lParam, nullptr});
    // FALSE leaves a message to the dialog's default handling; TRUE for WM_INITDIALOG lets the
    // system set the first focus.
    return msg == WM_INITDIALOG ? TRUE : FALSE;
}

} // namespace plat::test
