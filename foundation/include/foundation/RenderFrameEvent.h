#pragma once

#include "foundation/EventProducer.h"
#include "math3d/Point.h"
#include "platform/types.h"

#include <cstddef>
#include <cstdint>

namespace VQ {

// Sent by the frame when the render size changes: type 1 carries the
// renderer's width and height in pos, type 3 follows the frame's own
// window-resized event with pos (0, 0). The value is 0 in every event the
// frame sends.
struct tRenderFrameEvent {
    tRenderFrameEvent() = default;
    tRenderFrameEvent(int32_t type, int32_t value, const Point& pos)
        : type(type), pos(pos), value(value) {}

    int32_t type = 0;
    Point pos;
    int32_t value = 0;
};

static_assert(sizeof(tRenderFrameEvent) == 16);
static_assert(offsetof(tRenderFrameEvent, pos) == 4);
static_assert(offsetof(tRenderFrameEvent, value) == 12);

// The producer of render-frame events, with the window it renders into: the
// frame's window procedure stores the main window there when it is made, and
// the frame hands it to the input plug-in.
class IRenderFrame : public EventProducer<tRenderFrameEvent> {
public:
    plat::HWND m_hWnd = nullptr;
};

} // namespace VQ
