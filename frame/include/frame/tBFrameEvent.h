#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace VQ::Gamebase {

// The frame's own events, sent at once to its listeners: 1 renderer set,
// 2 sound set, 3 input set, 4 window size changed, 6 console line (text),
// 8 shutting down, 9 music set, 10 before and 11 after a display-mode switch.
struct tBFrameEvent {
    enum Type : int32_t {
        kRendererSet = 1,
        kSoundSet = 2,
        kInputSet = 3,
        kSizeChanged = 4,
        kConsoleLine = 6,
        kShuttingDown = 8,
        kMusicSet = 9,
        kBeforeModeSwitch = 10,
        kAfterModeSwitch = 11,
    };

    tBFrameEvent() = default;
    explicit tBFrameEvent(int32_t eventType, std::string line = std::string())
        : type(eventType), text(std::move(line)) {}

    int32_t type = 0;
    int32_t p1 = 0;
    int32_t p2 = 0;
    std::string text;
};

} // namespace VQ::Gamebase
