#pragma once

// What the input plug-in answers and the events it sends, worked out from
// the platform's raw records. It knows no device: the real plug-in feeds it
// what the window delivered, the scripted test input what its script says.

#include "foundation/InputEvent.h"
#include "input/ScanCodes.h"
#include "math3d/Point.h"
#include "platform/rawinput.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Brakko {

// Event types of tInputEvent.
enum InputEventType : int32_t {
    kMouseEvent = 1,
    kCharacterEvent = 2,
    kWheelBackEvent = 3,
    kWheelForwardEvent = 4,
    kKeyDownEvent = 7,
    kKeyUpEvent = 8,
};

// Button mask bits, as MouseButtons and the mouse events report them.
inline constexpr uint32_t kLeftButton = 0x1;
inline constexpr uint32_t kRightButton = 0x2;

// A press stays latched until one KeyPressed asks for it. Callers ask in
// fixed steps that do not run every pass, so a latch outlives the update
// that made it; one nobody wants expires 0.1 s after its key was released,
// or 1 s after the press while the key is still held, so that it cannot act
// long after the fact.
inline constexpr float kReleasedLatchSeconds = 0.1f;
inline constexpr float kHeldLatchSeconds = 1.0f;

class CInputState {
public:
    // Keys up, no latches, no buttons, the mouse at `mouse`.
    void Clear(Point mouse = Point());

    // One update: the latches age by `seconds`, the records are taken in
    // order (their events appended to `events`), then spent latches go.
    void Update(float seconds, const std::vector<plat::RawInputRecord>& records,
                std::vector<tInputEvent>& events);

    bool KeyDown(int code) const;
    // True once per press; the answer clears the latch.
    bool KeyPressed(int code);
    // Either Shift.
    bool ModifierDown() const;
    Point Mouse() const { return m_Mouse; }
    uint32_t Buttons() const { return m_Buttons; }

private:
    struct Key {
        bool held = false;
        bool latched = false;
        float age = 0.0f;
    };

    void Take(const plat::RawInputRecord& record, std::vector<tInputEvent>& events);
    void TakeKey(const plat::RawInputRecord& record, std::vector<tInputEvent>& events);
    void TakeButton(const plat::RawInputRecord& record, std::vector<tInputEvent>& events);
    void TakeWheel(int steps, std::vector<tInputEvent>& events) const;
    void Press(Key& key);
    void ExpireLatches();
    int32_t PackedMouse() const;
    int32_t KeyModifiers(const plat::RawInputRecord& record) const;

    std::array<Key, kScanCodeLimit> m_Keys{};
    Point m_Mouse;
    uint32_t m_Buttons = 0;
};

} // namespace Brakko
