/*
 * Keeps the state of keys, buttons and mouse, and derives events from raw records. Update ages the
 * latches, takes the records in order and then expires old latches, and that sequence decides how
 * long a press can be asked for. Each key has two separate answers: held follows the latest
 * record, while latched remembers a press until KeyPressed takes it or it expires.
 */
#include "input/CInputState.h"

#include <algorithm>
#include <cstdlib>

namespace Brakko {
namespace {

constexpr int kLeftCtrl = 29;
constexpr int kRightCtrl = 157;
constexpr int kLeftShift = 42;
constexpr int kRightShift = 54;
constexpr uint8_t kFirstPrintable = 32;

int32_t Signed16(int32_t value) { return std::clamp<int32_t>(value, -32768, 32767); }

// 0 is left out because ScanCodeFor uses it for keys that are not reported.
bool ValidCode(int code) { return code > 0 && code < kScanCodeLimit; }

uint32_t ButtonBit(plat::RawButton button) {
    switch (button) {
    case plat::RawButton::Left:
        return kLeftButton;
    case plat::RawButton::Right:
        return kRightButton;
    default:
        return 0;
    }
}

} // namespace

void CInputState::Clear(Point mouse) {
    m_Keys.fill(Key());
    m_Buttons = 0;
    m_Mouse = mouse;
}

void CInputState::Update(float seconds, const std::vector<plat::RawInputRecord>& records,
                         std::vector<tInputEvent>& events) {
    // Ageing comes before the records, so a press taken in this update ends it at age 0 and
    // outlasts even a long step.
    for (Key& key : m_Keys) {
        if (key.latched) {
            key.age += seconds;
        }
    }
    for (const plat::RawInputRecord& record : records) {
        Take(record, events);
    }
    ExpireLatches();
}

bool CInputState::KeyDown(int code) const { return ValidCode(code) && m_Keys[code].held; }

bool CInputState::KeyPressed(int code) {
    if (!ValidCode(code) || !m_Keys[code].latched) {
        return false;
    }
    // Only the latch goes; held stays, so KeyDown still answers true for a key that is down.
    m_Keys[code].latched = false;
    return true;
}

bool CInputState::ModifierDown() const { return KeyDown(kLeftShift) || KeyDown(kRightShift); }

void CInputState::Take(const plat::RawInputRecord& record, std::vector<tInputEvent>& events) {
    switch (record.kind) {
    case plat::RawKind::KeyDown:
    case plat::RawKind::KeyUp:
        TakeKey(record, events);
        break;
    case plat::RawKind::Text:
        if (record.character >= kFirstPrintable) {
            events.emplace_back(kCharacterEvent, 0, record.character);
        }
        break;
    case plat::RawKind::Motion:
        m_Mouse = Point(record.x, record.y);
        events.emplace_back(kMouseEvent, PackedMouse(), static_cast<int32_t>(m_Buttons));
        break;
    case plat::RawKind::ButtonDown:
    case plat::RawKind::ButtonUp:
        TakeButton(record, events);
        break;
    case plat::RawKind::Wheel:
        TakeWheel(record.wheel, events);
        break;
    }
}

void CInputState::TakeKey(const plat::RawInputRecord& record, std::vector<tInputEvent>& events) {
    const int code = ScanCodeFor(record.scancode);
    if (code == 0) {
        return;
    }
    Key& key = m_Keys[code];
    const bool down = record.kind == plat::RawKind::KeyDown;
    // A repeat does not latch again, so holding a key gives one KeyPressed, but its key-down event
    // is still sent.
    if (down && !record.repeat) {
        Press(key);
    }
    // Set before KeyModifiers reads it, so the down event of code 42 already carries the Shift
    // bit.
    key.held = down;
    events.emplace_back(down ? kKeyDownEvent : kKeyUpEvent, code, KeyModifiers(record));
}

void CInputState::TakeButton(const plat::RawInputRecord& record, std::vector<tInputEvent>& events) {
    m_Mouse = Point(record.x, record.y);
    const uint32_t bit = ButtonBit(record.button);
    const bool down = record.kind == plat::RawKind::ButtonDown;
    const uint32_t buttons = down ? m_Buttons | bit : m_Buttons & ~bit;
    // A second down, or a button whose bit is 0, changes nothing in the mask and sends no event,
    // though the mouse position above is still taken.
    if (buttons == m_Buttons) {
        return;
    }
    m_Buttons = buttons;
    // The left button also acts as key kSelectCode for KeyDown and KeyPressed, without a key event
    // of its own.
    if (bit == kLeftButton) {
        Key& select = m_Keys[kSelectCode];
        if (down) {
            Press(select);
        }
        select.held = down;
    }
    events.emplace_back(kMouseEvent, PackedMouse(), static_cast<int32_t>(m_Buttons));
}

void CInputState::TakeWheel(int steps, std::vector<tInputEvent>& events) const {
    const int32_t type = steps > 0 ? kWheelForwardEvent : kWheelBackEvent;
    // One event per step: -3 gives three kWheelBackEvent, and 0 gives none.
    for (int step = 0; step < std::abs(steps); ++step) {
        events.emplace_back(type, PackedMouse(), 0);
    }
}

// A new press while latched starts the latch's age again.
void CInputState::Press(Key& key) {
    key.latched = true;
    key.age = 0.0f;
}

void CInputState::ExpireLatches() {
    for (Key& key : m_Keys) {
        // With the records already taken, held is this update's final state. The age runs from the
        // press under both limits: at 0.5 s a latch stays while the key is held and goes once it
        // is up.
        const float limit = key.held ? kHeldLatchSeconds : kReleasedLatchSeconds;
        if (key.latched && key.age >= limit) {
            key.latched = false;
        }
    }
}

// x in the high half, y in the low half, each as a signed 16-bit number:
// y = -1 is 0xFFFF without a borrow from x.
int32_t CInputState::PackedMouse() const {
    // Clamping keeps 40000 at 32767 instead of wrapping to -25536. The uint16_t cast drops the
    // sign bits that would overwrite x: (2, -1) packs to 0x0002FFFF.
    const uint32_t x = static_cast<uint16_t>(Signed16(m_Mouse.x));
    const uint32_t y = static_cast<uint16_t>(Signed16(m_Mouse.y));
    return static_cast<int32_t>(x << 16 | y);
}

// Bit 0 either Ctrl, bit 1 either Shift.
int32_t CInputState::KeyModifiers(const plat::RawInputRecord& record) const {
    // Either source is enough, the record's own flag or a tracked key; Ctrl and Shift together
    // give 3.
    const bool ctrl = record.ctrl || KeyDown(kLeftCtrl) || KeyDown(kRightCtrl);
    const bool shift = record.shift || ModifierDown();
    return (ctrl ? 1 : 0) | (shift ? 2 : 0);
}

} // namespace Brakko
