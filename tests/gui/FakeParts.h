#pragma once

// Stand-ins for the parts of composite controls, so that a control's own
// behaviour is tested apart from its parts'.

#include "gui/CGUIComponent.h"

#include <algorithm>
#include <cstdint>

namespace quarnel::test {

// A bar that keeps its range and reports every change of its position.
class RecordingBar : public CGUIComponent {
public:
    RecordingBar(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t /*style*/, int32_t id)
        : CGUIComponent(x, y, w, h, id) {}
    void SetRange(int32_t minimum, int32_t maximum, int32_t visible) {
        m_Min = minimum;
        m_Max = maximum;
        m_Visible = visible;
        SetPos(m_Pos);
    }
    void SetPos(int32_t position) {
        const int32_t clamped = std::clamp(position, m_Min, m_Max);
        if (clamped != m_Pos) {
            m_Pos = clamped;
            RaiseOutput(OE_SCROLLED, m_Pos, 0, 0, 0);
        }
    }
    int32_t GetPos() const { return m_Pos; }
    int32_t m_Min = 0;
    int32_t m_Max = 100;
    int32_t m_Visible = 0;
    int32_t m_Pos = 0;
};

// An edit that keeps its style and caption.
class FakeEdit : public CGUIComponent {
public:
    FakeEdit(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t style, int32_t id)
        : CGUIComponent(x, y, w, h, id) {
        m_Style = style;
    }
};

// A button that reports OE_ACTIVATED when pressed.
class FakeButton : public CGUIComponent {
public:
    FakeButton(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, uint32_t style)
        : CGUIComponent(x, y, w, h, id) {
        m_Style = style;
    }
    using CGUIComponent::ProcessEvent;
    bool ProcessEvent(const CComponentEvent& event) override {
        const bool handled = CGUIComponent::ProcessEvent(event);
        if (event.type == CE_LBUTTON_DOWN && IsEnabled()) {
            RaiseOutput(OE_ACTIVATED, 0, 0, 0, 0);
        }
        return handled;
    }
};

} // namespace quarnel::test
