#pragma once

// The one table between the platform's key positions (SDL scancodes, the
// USB usage ids) and the DirectInput scan codes the program asks for.

namespace Brakko {

// Held while the left mouse button is: the editor's select control.
inline constexpr int kSelectCode = 216;
// Scan codes are below this.
inline constexpr int kScanCodeLimit = 256;

// The DirectInput code of a key position; 0 for keys that are not reported.
int ScanCodeFor(int sdlScancode);
// The key position of a DirectInput code; 0 for codes no key produces.
int SdlScancodeFor(int scanCode);

} // namespace Brakko
