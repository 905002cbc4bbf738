#pragma once

// What the tests of menus, dialogs and controls share: the keys and clicks
// of a user, the pictures windows show, the sample dialog, and a record of
// the notifications a parent hears.

#include "WindowTestSupport.h"

#include "Golden.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "support/ResourceTemplates.h"

#include <string>
#include <vector>

namespace plat::test {

// SDL scancodes.
inline constexpr int kScanReturn = 40;
inline constexpr int kScanEscape = 41;
inline constexpr int kScanBackspace = 42;
inline constexpr int kScanTab = 43;
inline constexpr int kScanSpace = 44;
inline constexpr int kScanF10 = 67;
inline constexpr int kScanHome = 74;
inline constexpr int kScanDelete = 76;
inline constexpr int kScanEnd = 77;
inline constexpr int kScanRight = 79;
inline constexpr int kScanLeft = 80;
inline constexpr int kScanDown = 81;
inline constexpr int kScanUp = 82;
inline constexpr int kScanLeftAlt = 226;
// The scancode of a letter.
constexpr int ScanOf(char letter) { return 4 + (letter | 0x20) - 'a'; }

// A key down and up again, with the modifiers held.
void Press(HWND hwnd, int scancode, Modifiers mods = {});
// Alt down and up alone.
void PressAlt(HWND hwnd);
// A key pressed while Alt is held.
void PressWithAlt(HWND hwnd, int scancode);
// Down and up at a point of `hwnd`'s client area.
void Click(HWND hwnd, int x, int y);
// Dispatches everything waiting, the paints too, through
// IsDialogMessageA for `dialog` when one is given.
void Pump(HWND dialog = nullptr);

// The picture the display shows of the window `hwnd` belongs to.
quarnel::test::Picture PictureOf(HWND hwnd);
// A part of a picture.
quarnel::test::Picture Part(const quarnel::test::Picture& picture, RECT rect);

// The sample dialog (support/ResourceTemplates.h).
using quarnel::test::kEasyRadio;
using quarnel::test::kHardRadio;
using quarnel::test::kLevelList;
using quarnel::test::kMusicCheck;
using quarnel::test::kNameEdit;
using quarnel::test::kNameLabel;
using quarnel::test::kSoundCheck;
inline quarnel::test::DialogBox SampleDialog() { return quarnel::test::SettingsDialog(); }
std::string SampleDialogBytes();
inline const DLGTEMPLATE* AsTemplate(const std::string& bytes) {
    return reinterpret_cast<const DLGTEMPLATE*>(bytes.data());
}
// The sample dialog with the recording procedure, shown, filled in
// ("Ada", Sound ticked, Hard chosen, six levels, the second selected) and
// painted.
HWND FilledDialog(const std::string& bytes);
// The centre of an item, in the dialog's client coordinates.
POINT CentreOf(HWND dialog, int id);

// WM_COMMAND as a parent hears it.
struct Command {
    int id;
    int code;
    bool operator==(const Command&) const = default;
};
// The commands the recording procedure saw, in order.
std::vector<Command> CommandsSeen();
// A dialog procedure that records its messages like RecordingProc and
// answers WM_INITDIALOG with TRUE.
LRESULT RecordingDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

} // namespace plat::test
