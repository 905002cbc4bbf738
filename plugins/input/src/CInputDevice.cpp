/*
 * Turns the raw records of a derived class into input state and events. Init opens the source and
 * clears the state; Update then reads the records, runs them through m_State and sends the
 * resulting events. While m_Open is false, Update does nothing.
 */
#include "input/CInputDevice.h"

namespace Brakko {

bool CInputDevice::Init(VQ::IEnvironment* environment, plat::HWND window) {
    if (m_Open) {
        CloseDevices();
        // Reset before OpenDevices, so that a refusal leaves the device closed and Release does
        // not close it a second time.
        m_Open = false;
    }
    Point mouse;
    if (!OpenDevices(environment, window, mouse)) {
        return false;
    }
    m_State.Clear(mouse);
    m_Open = true;
    return true;
}

void CInputDevice::Release() {
    if (m_Open) {
        CloseDevices();
    }
    m_Open = false;
    m_State.Clear(m_State.Mouse());
}

bool CInputDevice::KeyDown(int code) const { return m_State.KeyDown(code); }

bool CInputDevice::KeyPressed(int code) { return m_State.KeyPressed(code); }

bool CInputDevice::ModifierDown() const { return m_State.ModifierDown(); }

int CInputDevice::MouseX() const { return m_State.Mouse().x; }

int CInputDevice::MouseY() const { return m_State.Mouse().y; }

Point& CInputDevice::MousePosition(Point& position) const {
    position = m_State.Mouse();
    return position;
}

uint32_t CInputDevice::MouseButtons() const { return m_State.Buttons(); }

void CInputDevice::Update(float seconds) {
    if (!m_Open) {
        return;
    }
    m_Records.clear();
    m_Pending.clear();
    ReadDevices(m_Records);
    // The whole batch is taken before any event goes out: after a down and up in one update, the
    // down event's listener already finds KeyDown false.
    m_State.Update(seconds, m_Records, m_Pending);
    // A listener may update the input again or release it, which ends the
    // delivery; walk a copy of this update's events.
    const std::vector<tInputEvent> events = m_Pending;
    for (const tInputEvent& event : events) {
        if (!m_Open) {
            break;
        }
        m_Events.SendEvent(event);
    }
}

} // namespace Brakko
