#pragma once

// The output rectangle and depth range of a rendering pass, as the renderer
// plug-in reads and writes it.

#include <cstdint>

struct Viewport {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    float minDepth = 0.0f;
    float maxDepth = 1.0f;
};
