#pragma once

// What a GUI component reports to the program: clicks, text changes, focus
// changes. The state stack listens to these, so the record lives below the
// GUI; the GUI adds its event codes beside it.

#include <cstdint>

class CComponent;

// Event codes.
enum : int32_t {
    // The mouse moved over the component.
    OE_MOUSE_MOVE = 0x1004,
};

struct COutputEvent {
    COutputEvent() = default;
    COutputEvent(int32_t eventType, int32_t id, CComponent* source, intptr_t p1 = 0,
                 intptr_t p2 = 0, intptr_t p3 = 0, intptr_t p4 = 0)
        : type(eventType), componentId(id), param1(p1), param2(p2), param3(p3), param4(p4),
          component(source) {}

    int32_t type = 0;
    // The ID of the reporting component.
    int32_t componentId = 0;
    // Payload by code; pointer-sized because some codes carry a text.
    intptr_t param1 = 0;
    intptr_t param2 = 0;
    intptr_t param3 = 0;
    intptr_t param4 = 0;
    CComponent* component = nullptr;
};
