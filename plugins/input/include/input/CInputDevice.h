#pragma once

// The input plug-in's BInput over some source of raw records. The real
// plug-in reads the window's raw input; the scripted test input plays a
// script. Everything the program sees is worked out here, once.

#include "foundation/EventProducer.h"
#include "frame/BInput.h"
#include "input/CInputState.h"

#include <vector>

namespace Brakko {

class CInputDevice : public VQ::Service::ServiceImpl<BInput> {
public:
    using VQ::Service::ServiceImpl<BInput>::Init;
    // Also after Release, on the same object.
    bool Init(VQ::IEnvironment* environment, plat::HWND window) override;
    // Keys up, no latches, no buttons and no events until the next Init;
    // the listeners stay.
    void Release() override;
    bool KeyDown(int code) const override;
    bool KeyPressed(int code) override;
    bool ModifierDown() const override;
    int MouseX() const override;
    int MouseY() const override;
    Point& MousePosition(Point& position) const override;
    uint32_t MouseButtons() const override;
    // Takes the records in order and delivers this update's events before
    // it returns.
    void Update(float seconds) override;
    VQ::IEventProducer<tInputEvent>* Events() override { return &m_Events; }

protected:
    // Starts delivering records for `window`; `mouse` receives the pointer's
    // position in client pixels. False refuses the Init.
    virtual bool OpenDevices(VQ::IEnvironment* environment, plat::HWND window, Point& mouse) = 0;
    virtual void CloseDevices() = 0;
    // Appends the records that arrived since the last call.
    virtual void ReadDevices(std::vector<plat::RawInputRecord>& records) = 0;

private:
    CInputState m_State;
    VQ::EventProducer<tInputEvent> m_Events;
    std::vector<plat::RawInputRecord> m_Records;
    std::vector<tInputEvent> m_Pending;
    bool m_Open = false;
};

} // namespace Brakko
