/*
 * Plays scripted input through the record path that real devices use. The script is either the
 * frames in m_Control, which give held and pressed keys, text and mouse, or the steps
 * LoadInputScript makes from an environment variable's value, which hold raw records and optional
 * clock times. Update numbers the update, then the base class calls back into ReadDevices, which
 * plays the entry of that number. m_Last and m_Mouse carry state between entries, so that a frame
 * yields only its changes.
 */
#include "doubles/ScriptedInput.h"

#include "foundation/DebugLog.h"
#include "platform/clock.h"
#include "platform/test.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace quarnel::test {
namespace {

using plat::RawInputRecord;

constexpr double kNanosecondsPerSecond = 1e9;
constexpr double kUpdateSeconds = 1.0 / 60.0;

bool Held(const InputFrame& frame, int code) { return frame.held.count(code) != 0; }

bool Pressed(const InputFrame& frame, int code) {
    return std::find(frame.pressed.begin(), frame.pressed.end(), code) != frame.pressed.end();
}

RawInputRecord ButtonRecord(plat::RawButton button, bool down, Point mouse) {
    RawInputRecord record;
    record.kind = down ? plat::RawKind::ButtonDown : plat::RawKind::ButtonUp;
    record.button = button;
    record.x = mouse.x;
    record.y = mouse.y;
    return record;
}

// SdlScancodeFor gives 0 for a code no key produces; such a code leaves a log line and no record,
// and the rest of the frame still plays.
void Key(int code, bool down, std::vector<RawInputRecord>& records) {
    const int scancode = Brakko::SdlScancodeFor(code);
    if (scancode == 0) {
        LogToViewer("ScriptedInput: no key gives code %d", code);
        return;
    }
    RawInputRecord record;
    record.kind = down ? plat::RawKind::KeyDown : plat::RawKind::KeyUp;
    record.scancode = scancode;
    records.push_back(record);
}

// The fake clock goes on where the clock stands, so that nothing that was
// timed before the Init sees time run backwards.
void StartFakeClock() {
    plat::LARGE_INTEGER now{};
    plat::QueryPerformanceCounter(&now);
    plat::test::UseFakeClock(static_cast<uint64_t>(now.QuadPart));
}

} // namespace

void ScriptedInput::Update(float seconds) {
    // The count rises even while the device is closed, so entries for those updates are passed
    // over. Starting from 0, the first update plays entry 1.
    m_Update = ++m_Control.updates;
    m_Control.Log().push_back("Input.Update");
    if (m_FromFile) {
        // The clock moves before the base update, so that listeners and onUpdate already read this
        // update's time.
        AdvanceClock();
    }
    CInputDevice::Update(seconds);
    if (m_Control.onUpdate) {
        m_Control.onUpdate(m_Update);
    }
}

void ScriptedInput::Release() {
    m_Control.Log().push_back("Input.Release");
    CInputDevice::Release();
}

bool ScriptedInput::OpenDevices(VQ::IEnvironment* environment, plat::HWND window, Point& mouse) {
    m_Control.Log().push_back(std::string("Input.Init(") +
                              (environment != nullptr ? "env" : "null") + ", " +
                              (window != nullptr ? "window" : "null") + ")");
    if (m_Control.failInit) {
        return false;
    }
    const char* script = std::getenv(kInputScriptVariable);
    m_FromFile = script != nullptr;
    if (m_FromFile) {
        m_Script = LoadInputScript(script);
        StartFakeClock();
    }
    // A fresh control block starts a new run; an Init after Release in the
    // same run finds the mouse where it was.
    if (m_Control.updates == 0) {
        m_Mouse = Point();
    }
    // Init lifts all keys and buttons in the device state, so the comparison must start empty too;
    // otherwise a key held across the Init would get no new down record.
    m_Last = InputFrame();
    mouse = m_Mouse;
    return true;
}

void ScriptedInput::ReadDevices(std::vector<RawInputRecord>& records) {
    if (m_FromFile) {
        PlayStep(records);
        return;
    }
    const auto scripted = m_Control.script.find(m_Update);
    // Without an entry no records are added, and keys and buttons stay as the last played frame
    // left them.
    if (scripted != m_Control.script.end()) {
        PlayFrame(scripted->second, records);
    }
}

void ScriptedInput::AdvanceClock() const {
    const auto step = m_Script.find(m_Update);
    // A step without a time counts as 1/60 s, which the cast below cuts to 16666666 ns; a given 0
    // is kept as 0.
    const bool timed = step != m_Script.end() && step->second.clockSeconds.has_value();
    const double seconds = timed ? *step->second.clockSeconds : kUpdateSeconds;
    plat::test::AdvanceFakeClock(static_cast<uint64_t>(seconds * kNanosecondsPerSecond));
}

void ScriptedInput::PlayStep(std::vector<RawInputRecord>& records) {
    const auto step = m_Script.find(m_Update);
    if (step == m_Script.end()) {
        return;
    }
    // Each record is copied, because a button record takes its position from the last motion, even
    // one earlier in this step, while m_Script stays unchanged.
    for (RawInputRecord record : step->second.records) {
        if (record.kind == plat::RawKind::Motion) {
            m_Mouse = Point(record.x, record.y);
        } else if (record.kind == plat::RawKind::ButtonDown ||
                   record.kind == plat::RawKind::ButtonUp) {
            record.x = m_Mouse.x;
            record.y = m_Mouse.y;
        }
        records.push_back(record);
    }
}

// The changes from the frame before: releases, taps (a pressed key that was
// held goes up first; one that ends up not held goes up again), new holds,
// the typed characters, then the mouse.
void ScriptedInput::PlayFrame(const InputFrame& frame, std::vector<RawInputRecord>& records) {
    for (const int code : m_Last.held) {
        if (!Held(frame, code) && !Pressed(frame, code)) {
            Key(code, false, records);
        }
    }
    // Code 30 pressed but not held, after a frame without it, gives down then up: KeyDown is false
    // afterwards, yet the latch lets KeyPressed answer true once.
    for (const int code : frame.pressed) {
        if (Held(m_Last, code)) {
            Key(code, false, records);
        }
        Key(code, true, records);
        if (!Held(frame, code)) {
            Key(code, false, records);
        }
    }
    for (const int code : frame.held) {
        if (!Held(m_Last, code) && !Pressed(frame, code)) {
            Key(code, true, records);
        }
    }
    PlayText(frame.text, records);
    PlayMouse(frame, records);
    // This comes last because PlayMouse still compares the buttons with the frame before.
    m_Last = frame;
}

void ScriptedInput::PlayText(const std::string& text, std::vector<RawInputRecord>& records) {
    for (const char c : text) {
        RawInputRecord record;
        record.kind = plat::RawKind::Text;
        // Through uint8_t, byte 0xE9 is 233 even where char is signed, not -23.
        record.character = static_cast<uint8_t>(c);
        records.push_back(record);
    }
}

void ScriptedInput::PlayMouse(const InputFrame& frame, std::vector<RawInputRecord>& records) {
    // Motion goes first, so that the button records below carry the new position.
    if (frame.mouse.x != m_Mouse.x || frame.mouse.y != m_Mouse.y) {
        RawInputRecord motion;
        motion.kind = plat::RawKind::Motion;
        motion.x = frame.mouse.x;
        motion.y = frame.mouse.y;
        records.push_back(motion);
        m_Mouse = frame.mouse;
    }
    const struct {
        uint32_t bit;
        plat::RawButton button;
    } buttons[] = {{Brakko::kLeftButton, plat::RawButton::Left},
                   {Brakko::kRightButton, plat::RawButton::Right}};
    for (const auto& b : buttons) {
        if ((frame.buttons & b.bit) != (m_Last.buttons & b.bit)) {
            records.push_back(ButtonRecord(b.button, (frame.buttons & b.bit) != 0, m_Mouse));
        }
    }
}

} // namespace quarnel::test
