#pragma once

// Input scripts for the controls' tests: each step is what the input
// plug-in gives the manager (a mouse position with its button mask, or a
// key), with the control events the step must raise at the root.

#include "GuiFixture.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace quarnel::test {

struct InputStep {
    Brakko::tInputEvent input;
    // Output events of the kinds the test looks at, in order.
    std::vector<COutputEvent> raised;
};

// As the recording renderer writes colours.
inline std::string Hex(uint32_t value) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", value);
    return hex;
}

// A mouse event of the input plug-in: x in the high half, y in the low one.
inline Brakko::tInputEvent Mouse(int32_t x, int32_t y, int32_t buttons) {
    return Brakko::tInputEvent(1, (x << 16) | (y & 0xFFFF), buttons);
}

inline Brakko::tInputEvent KeyDown(int32_t code) { return Brakko::tInputEvent(7, code, 0); }

inline Brakko::tInputEvent KeyUp(int32_t code) { return Brakko::tInputEvent(8, code, 0); }

// An expected event: the type and param1.
inline COutputEvent Expect(int32_t type, intptr_t param1 = 0) {
    return COutputEvent(type, 0, nullptr, param1, 0, 0, 0);
}

inline std::string EventName(int32_t type) {
    switch (type) {
    case OE_PRESSED:
        return "OE_PRESSED";
    case OE_RELEASED:
        return "OE_RELEASED";
    case OE_ACTIVATED:
        return "OE_ACTIVATED";
    default:
        return std::to_string(type);
    }
}

// The button events a control reports.
inline constexpr std::initializer_list<int32_t> kControlEvents = {OE_PRESSED, OE_RELEASED,
                                                                  OE_ACTIVATED};

// "name(param1)" for each event of the given types, so that a failed step
// prints readably.
inline std::vector<std::string> Described(const std::vector<COutputEvent>& events,
                                          std::initializer_list<int32_t> types = kControlEvents) {
    std::vector<std::string> described;
    for (const COutputEvent& event : events) {
        if (std::find(types.begin(), types.end(), event.type) != types.end()) {
            described.push_back(EventName(event.type) + "(" + std::to_string(event.param1) + ")");
        }
    }
    return described;
}

// Plays the steps through the manager; after each one the root must have
// heard exactly the expected events of the given types.
inline void Play(OutputRecorder& output, const std::vector<InputStep>& steps,
                 std::initializer_list<int32_t> types = kControlEvents) {
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        output.events.clear();
        CGUIComponentDisplayer::Instance().ProcessEvent(steps[i].input);
        EXPECT_EQ(Described(output.events, types), Described(steps[i].raised, types));
    }
}

} // namespace quarnel::test
