// An input plug-in that plays what the test scripted for each Update
// through the real plug-in's state code instead of reading devices: the
// control block's frames in-process, or a script file in whole-program runs.

#include "doubles/InputScript.h"
#include "doubles/TestPluginControl.h"
#include "foundation/DebugLog.h"
#include "input/CInputDevice.h"
#include "platform/clock.h"
#include "platform/test.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using plat::RawInputRecord;
using quarnel::test::InputControl;
using quarnel::test::InputFrame;

InputControl& Control() {
    static InputControl control;
    return control;
}

constexpr uint64_t kNanosecondsPerSecond = 1000000000;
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

class ScriptedInput : public Brakko::CInputDevice {
public:
    void Update(float seconds) override {
        InputControl& control = Control();
        m_Update = ++control.updates;
        control.Log().push_back("Input.Update");
        if (m_FromFile) {
            AdvanceClock();
        }
        CInputDevice::Update(seconds);
        if (control.onUpdate) {
            control.onUpdate(m_Update);
        }
    }
    void Release() override {
        Control().Log().push_back("Input.Release");
        CInputDevice::Release();
    }

protected:
    bool OpenDevices(VQ::IEnvironment* environment, plat::HWND window, Point& mouse) override {
        Control().Log().push_back(std::string("Input.Init(") +
                                  (environment != nullptr ? "env" : "null") + ", " +
                                  (window != nullptr ? "window" : "null") + ")");
        if (Control().failInit) {
            return false;
        }
        const char* script = std::getenv(quarnel::test::kInputScriptVariable);
        m_FromFile = script != nullptr;
        if (m_FromFile) {
            m_Script = quarnel::test::LoadInputScript(script);
            StartFakeClock();
        }
        // A fresh control block starts a new run; an Init after Release
        // in the same run finds the mouse where it was.
        if (Control().updates == 0) {
            m_Mouse = Point();
        }
        m_Last = InputFrame();
        mouse = m_Mouse;
        return true;
    }

    void CloseDevices() override {}

    void ReadDevices(std::vector<RawInputRecord>& records) override {
        if (m_FromFile) {
            PlayStep(records);
            return;
        }
        const auto scripted = Control().script.find(m_Update);
        if (scripted != Control().script.end()) {
            PlayFrame(scripted->second, records);
        }
    }

private:
    // The fake clock goes on where the clock stands, so that nothing that
    // was timed before the Init sees time run backwards.
    static void StartFakeClock() {
        plat::LARGE_INTEGER now{};
        plat::QueryPerformanceCounter(&now);
        plat::test::UseFakeClock(static_cast<uint64_t>(now.QuadPart));
    }

    void AdvanceClock() const {
        const auto step = m_Script.find(m_Update);
        const bool timed = step != m_Script.end() && step->second.clockSeconds.has_value();
        const double seconds = timed ? *step->second.clockSeconds : kUpdateSeconds;
        plat::test::AdvanceFakeClock(static_cast<uint64_t>(seconds * kNanosecondsPerSecond));
    }

    void PlayStep(std::vector<RawInputRecord>& records) {
        const auto step = m_Script.find(m_Update);
        if (step == m_Script.end()) {
            return;
        }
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

    // The changes from the frame before: releases, taps (a pressed key that
    // was held goes up first; one that ends up not held goes up again),
    // new holds, then the mouse.
    void PlayFrame(const InputFrame& frame, std::vector<RawInputRecord>& records) {
        for (const int code : m_Last.held) {
            if (!Held(frame, code) && !Pressed(frame, code)) {
                Key(code, false, records);
            }
        }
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
        PlayMouse(frame, records);
        m_Last = frame;
    }

    void PlayMouse(const InputFrame& frame, std::vector<RawInputRecord>& records) {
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

    static void Key(int code, bool down, std::vector<RawInputRecord>& records) {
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

    int m_Update = 0;
    bool m_FromFile = false;
    quarnel::test::InputScript m_Script;
    InputFrame m_Last;
    Point m_Mouse;
};

} // namespace

extern "C" Brakko::BInput* GetInterface() {
    static ScriptedInput input;
    return &input;
}

extern "C" InputControl* ScriptedInputControl() { return &Control(); }
