#pragma once

// The renderer plug-in's texture record. The program reads only the pixel
// format and the allocated pixel size; the other bytes belong to the plug-in.

#include <cstdint>

struct BTexture {
    uint32_t pluginTag;
    // An ImageData pixel-format code.
    uint32_t format;
    uintptr_t pluginData[2];
    // The size the plug-in allocated, which may exceed the image's.
    int32_t width;
    int32_t height;
};
