#pragma once

// Message boxes, shown by the display (SDL's box) with the buttons and
// icon the type asks for. Where no display can show one (the offscreen or
// dummy video driver, or neither DISPLAY nor WAYLAND_DISPLAY), SDL is not
// asked at all, since it would look for desktop programs and could block:
// the box becomes one "platform:" line on stderr and its default button is
// the answer.

#include "platform/windowtypes.h"

namespace plat {

// Buttons (MB_TYPEMASK).
inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
// Icons (MB_ICONMASK); a question shows as information.
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0x000000F0;
// The button Return presses (MB_DEFMASK); one past the last is the first.
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_DEFBUTTON4 = 0x00000300;
inline constexpr UINT MB_DEFMASK = 0x00000F00;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDTRYAGAIN = 10;
inline constexpr int IDCONTINUE = 11;

// Waits for the answer: the id of the button pressed. Escape presses the
// cancelling button (Cancel, or the OK of a lone OK); a box closed without
// a button gives IDCANCEL, or IDOK for a lone OK. Texts are Latin-1. An
// owner's window is the box's parent on the display.
int MessageBoxA(HWND hwnd, const char* text, const char* caption, UINT type);

} // namespace plat
