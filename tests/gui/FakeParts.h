#pragma once

// Stand-ins for the parts of composite controls, so that a control's own
// behaviour is tested apart from its parts'.

#include "gui/CGUIComponent.h"

#include <cstdint>

namespace quarnel::test {

// An edit that keeps its style and caption.
class FakeEdit : public CGUIComponent {
public:
    FakeEdit(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t style, int32_t id)
        : CGUIComponent(x, y, w, h, id) {
        m_Style = style;
    }
};

} // namespace quarnel::test
