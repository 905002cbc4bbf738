/*
 * Builds raw input records for the tests, one helper for each kind of input. Each helper sets the
 * kind and the fields that belong to it and leaves the others as a new record has them, so a test
 * spells out just what matters to its case.
 */
#pragma once

// Raw records as the platform layer delivers them. Key positions are USB
// usage ids (the SDL scancodes): A 4, Escape 41, Left 80, left Shift 225.

#include "platform/rawinput.h"

#include <cstdint>

namespace quarnel::test {

namespace usb {
inline constexpr int A = 4;
inline constexpr int N = 17;
inline constexpr int Escape = 41;
inline constexpr int F3 = 60;
inline constexpr int F13 = 104;
inline constexpr int Left = 80;
inline constexpr int LeftCtrl = 224;
inline constexpr int LeftShift = 225;
inline constexpr int RightShift = 229;
} // namespace usb

// Named fields let a test write {.repeat = true}. The flags are independent of the keys held, so a
// modifier can come from the record or from an earlier key press.
struct KeyFlags {
    bool repeat = false;
    bool shift = false;
    bool ctrl = false;
};

inline plat::RawInputRecord KeyRecord(int scancode, bool down, KeyFlags flags = {}) {
    plat::RawInputRecord record;
    record.kind = down ? plat::RawKind::KeyDown : plat::RawKind::KeyUp;
    record.scancode = scancode;
    record.repeat = flags.repeat;
    record.shift = flags.shift;
    record.ctrl = flags.ctrl;
    return record;
}

inline plat::RawInputRecord TextRecord(uint8_t character) {
    plat::RawInputRecord record;
    record.kind = plat::RawKind::Text;
    record.character = character;
    return record;
}

inline plat::RawInputRecord MotionRecord(int x, int y) {
    plat::RawInputRecord record;
    record.kind = plat::RawKind::Motion;
    record.x = x;
    record.y = y;
    return record;
}

inline plat::RawInputRecord ButtonRecord(plat::RawButton button, bool down, int x, int y) {
    // Starts as a motion record to take over the position; the kind must be set after that.
    plat::RawInputRecord record = MotionRecord(x, y);
    record.kind = down ? plat::RawKind::ButtonDown : plat::RawKind::ButtonUp;
    record.button = button;
    return record;
}

// Positive steps are forward, negative ones back. No position is set here.
inline plat::RawInputRecord WheelRecord(int steps) {
    plat::RawInputRecord record;
    record.kind = plat::RawKind::Wheel;
    record.wheel = steps;
    return record;
}

} // namespace quarnel::test
