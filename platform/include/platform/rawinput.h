#pragma once

// Raw keyboard and mouse records for the input plug-in: per window, the SDL
// events in arrival order, kept only while a consumer is attached. At most
// 4096 wait; beyond that the oldest are dropped.

#include "platform/types.h"

#include <vector>

namespace plat {

enum class RawKind : uint8_t { KeyDown, KeyUp, Text, Motion, ButtonDown, ButtonUp, Wheel };
enum class RawButton : uint8_t { None, Left, Right, Middle };

struct RawInputRecord {
    RawKind kind = RawKind::KeyDown;
    int scancode = 0; // keys: the SDL scancode (USB usage id)
    bool repeat = false;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    uint8_t character = 0; // text: one Latin-1 character
    RawButton button = RawButton::None;
    int x = 0; // motion and buttons: client coordinates
    int y = 0;
    int wheel = 0; // steps, positive away from the user
};

bool AttachInput(HWND hwnd);
void DetachInput(HWND hwnd);
// Appends the waiting records to `out` and forgets them.
bool DrainInput(HWND hwnd, std::vector<RawInputRecord>& out);

} // namespace plat
