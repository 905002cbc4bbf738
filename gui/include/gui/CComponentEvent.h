#pragma once

// What a GUI component is told: mouse and keyboard input routed down the
// tree, and the commands with which every component changes its own state.
// Mouse positions are in the receiver's coordinates.

#include "math3d/Point.h"

#include <cstdint>

class CComponent;

enum : int32_t {
    CE_MOUSE_ENTER = 1,
    CE_MOUSE_LEAVE = 2,
    CE_MOUSE_MOVE = 3,
    CE_MOUSE_WHEEL = 4,
    CE_LBUTTON_DOWN = 5,
    CE_LBUTTON_UP = 6,
    // Moves and buttons over a child's frame, outside its client area, in
    // the child's window coordinates.
    CE_NC_MOUSE_MOVE = 7,
    CE_RBUTTON_DOWN = 8,
    CE_RBUTTON_UP = 9,
    CE_NC_LBUTTON_DOWN = 10,
    CE_NC_LBUTTON_UP = 11,
    CE_NC_RBUTTON_DOWN = 12,
    CE_NC_RBUTTON_UP = 13,
    CE_KEY_DOWN = 32,
    CE_KEY_UP = 33,
    CE_CHAR = 34,
    CE_FOCUS_GAINED = 48,
    CE_FOCUS_LOST = 49,
    CE_SET_SIZE = 256,
    CE_SET_POSITION = 257,
    CE_DELETING = 258,
    CE_ATTACHED = 259,
    CE_DETACHED = 260,
    CE_ENABLE = 261,
    CE_SET_CLIENT_SIZE = 262,
    // value: a const std::string*, valid only during the synchronous call,
    // so caption commands are never queued.
    CE_SET_CAPTION = 263,
    CE_STYLE_CHANGED = 264,
    CE_FLAGS_CHANGED = 265,
    CE_EDGE_CHANGED = 266,
    CE_CUSTOM_SECTION = 267,
    CE_SCREEN_SIZE = 512,
    CE_BUTTON_CLICKED = 0x10000,
};

// Mouse and keyboard events, which a disabled component refuses and the
// controls' hidden or disabled guards swallow; commands always pass.
constexpr bool IsInputEvent(int32_t type) {
    return (type >= CE_MOUSE_ENTER && type <= CE_NC_RBUTTON_UP) ||
           (type >= CE_KEY_DOWN && type <= CE_CHAR);
}

struct CComponentEvent {
    explicit CComponentEvent(int32_t eventType = 0, CComponent* about = nullptr)
        : type(eventType), component(about) {}

    int32_t type = 0;
    // Bit 0 left, bit 1 right; 0 for other than mouse events.
    int32_t buttons = 0;
    Point position;
    // Wheel step, boolean argument, caption pointer, section key or the
    // second value of a key event.
    intptr_t value = 0;
    // Key or character; only the low 16 bits count.
    int32_t code = 0;
    CComponent* component = nullptr;
};
