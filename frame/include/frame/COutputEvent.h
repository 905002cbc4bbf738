#pragma once

// What a GUI component reports to the program: clicks, text changes, focus
// changes. The state stack listens to these, so the record lives below the
// GUI; the GUI adds its event codes beside it.

#include <cstdint>

class CComponent;

// Event codes. Mouse events carry (x, y, buttons, value); key events the
// code's low 16 bits in param1. OE_FOCUS_*, OE_CAPTURE_LOST carry a
// CComponent*, OE_CUSTOM_DRAW the CGUIComponentDisplayer* and the
// BRenderer*: receivers cast back to exactly that type.
enum : int32_t {
    OE_MOUSE_ENTER = 0x1000,
    OE_MOUSE_LEAVE = 0x1001,
    OE_LBUTTON_UP = 0x1002,
    OE_LBUTTON_DOWN = 0x1003,
    // The mouse moved over the component.
    OE_MOUSE_MOVE = 0x1004,
    OE_RBUTTON_UP = 0x1005,
    OE_RBUTTON_DOWN = 0x1006,
    OE_KEY_DOWN = 0x1100,
    OE_KEY_UP = 0x1101,
    OE_CHAR = 0x1102,
    OE_LIST_HOT_CHANGED = 0x1200,
    OE_CUSTOM_DRAW = 0x1300,
    OE_FOCUS_LOST = 0x2000,
    OE_FOCUS_GAINED = 0x2001,
    OE_CAPTURE_GAINED = 0x2010,
    OE_CAPTURE_LOST = 0x2011,
    OE_ATTACHED = 0x2020,
    OE_DETACHED = 0x2021,
    OE_ACTIVATED = 0x3000,
    OE_PRESSED = 0x3001,
    OE_RELEASED = 0x3002,
    OE_SLIDER_RELEASED = 0x4001,
    OE_SLIDER_CHANGED = 0x4002,
    OE_TEXT_CHANGED = 0x5000,
    OE_TEXT_RETURN = 0x5001,
    OE_SCROLLED = 0x6000,
    OE_LIST_SELECTED = 0x7000,
    OE_LIST_ACTIVATED = 0x7001,
    OE_MOVED = 0x9000,
    OE_DESTROYED = 0x9100,
    OE_CLOSED = 0x9101,
    OE_COMBO_SELECTED = 0xA000,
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
