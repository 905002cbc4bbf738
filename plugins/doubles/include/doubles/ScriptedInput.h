#pragma once

// An input plug-in that plays what the test scripted for each Update
// through the real plug-in's state, latch and event code instead of reading
// devices: the control block's frames in-process, or the script file the
// environment names in whole-program runs. The module "scripted_input.dll"
// exports one of these over its control block.

#include "doubles/InputScript.h"
#include "doubles/TestPluginControl.h"
#include "input/CInputDevice.h"

#include <string>
#include <vector>

namespace quarnel::test {

class ScriptedInput : public Brakko::CInputDevice {
public:
    explicit ScriptedInput(InputControl& control) : m_Control(control) {}

    void Update(float seconds) override;
    void Release() override;

protected:
    bool OpenDevices(VQ::IEnvironment* environment, plat::HWND window, Point& mouse) override;
    void CloseDevices() override {}
    void ReadDevices(std::vector<plat::RawInputRecord>& records) override;

private:
    void AdvanceClock() const;
    void PlayStep(std::vector<plat::RawInputRecord>& records);
    void PlayFrame(const InputFrame& frame, std::vector<plat::RawInputRecord>& records);
    void PlayText(const std::string& text, std::vector<plat::RawInputRecord>& records);
    void PlayMouse(const InputFrame& frame, std::vector<plat::RawInputRecord>& records);

    InputControl& m_Control;
    int m_Update = 0;
    bool m_FromFile = false;
    InputScript m_Script;
    InputFrame m_Last;
    Point m_Mouse;
};

} // namespace quarnel::test
