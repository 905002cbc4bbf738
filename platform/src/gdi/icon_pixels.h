#pragma once

// An icon as the display takes it (gdi.cpp).

#include "platform/windowtypes.h"

#include <cstdint>
#include <vector>

namespace plat::detail {

struct IconPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB, row by row from the top
};

// The icon's colours with the alpha of a 32-bit image that has one, else
// opaque where the mask is clear; false for a handle that is no icon.
bool IconPictureOf(HICON icon, IconPicture& out);

} // namespace plat::detail
