// An input plug-in that reports what the test scripted for each Update
// instead of reading devices.

#include "TestPluginControl.h"
#include "frame/BInput.h"

#include <algorithm>
#include <string>

namespace {

using quarnel::test::InputControl;
using quarnel::test::InputFrame;

InputControl& Control() {
    // Created on first use and shared with ScriptedInputControl(), so what a test sets before Init
    // is what Init reads.
    static InputControl control;
    return control;
}

class ScriptedInput : public VQ::Service::ServiceImpl<Brakko::BInput> {
public:
    bool Init(VQ::IEnvironment* environment, plat::HWND window) override {
        Control().Log().push_back(std::string("Input.Init(") +
                                  (environment != nullptr ? "env" : "null") + ", " +
                                  (window != nullptr ? "window" : "null") + ")");
        return !Control().failInit;
    }
    void Release() override {
        Control().Log().push_back("Input.Release");
        // Drops the frame only; the control block keeps its script and update count, so a later
        // Update goes on counting.
        m_Frame = InputFrame();
    }
    bool KeyDown(int code) const override { return m_Frame.held.count(code) != 0; }
    bool KeyPressed(int code) override {
        const auto found = std::find(m_Frame.pressed.begin(), m_Frame.pressed.end(), code);
        if (found == m_Frame.pressed.end()) {
            return false;
        }
        // Takes out one entry, so a code listed twice in pressed answers true twice and then
        // false.
        m_Frame.pressed.erase(found);
        return true;
    }
    bool ModifierDown() const override { return KeyDown(42) || KeyDown(54); }
    int MouseX() const override { return m_Frame.mouse.x; }
    int MouseY() const override { return m_Frame.mouse.y; }
    Point& MousePosition(Point& position) const override {
        position = m_Frame.mouse;
        return position;
    }
    uint32_t MouseButtons() const override { return m_Frame.buttons; }
    // The count goes up first, so the first call looks up script entry 1. An entry replaces the
    // whole frame, unread presses included. Without one only the presses go: if frame 1 has code
    // 30 pressed and held and there is no entry 2, then after the second call KeyPressed(30) is
    // false while KeyDown(30) is still true.
    void Update(float /*seconds*/) override {
        InputControl& control = Control();
        const int update = ++control.updates;
        control.Log().push_back("Input.Update");
        const auto scripted = control.script.find(update);
        if (scripted != control.script.end()) {
            m_Frame = scripted->second;
        } else {
            m_Frame.pressed.clear();
        }
        if (control.onUpdate) {
            // Runs with the new frame already in place; script entries it adds count from the next
            // Update.
            control.onUpdate(update);
        }
    }
    VQ::IEventProducer<Brakko::tInputEvent>* Events() override { return &m_Events; }

private:
    InputFrame m_Frame;
    VQ::EventProducer<Brakko::tInputEvent> m_Events;
};

} // namespace

extern "C" Brakko::BInput* GetInterface() {
    static ScriptedInput input;
    return &input;
}

extern "C" InputControl* ScriptedInputControl() { return &Control(); }
