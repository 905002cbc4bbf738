#pragma once

// A device-independent bitmap (header, colour table, rows padded to 4
// bytes) as a bitmap resource holds it, decoded onto a 32-bit surface.

#include "surface.h"

#include <cstddef>

namespace plat::detail {

// False for anything but a 12- or 40-byte header of one plane, 1, 4, 8, 24
// or 32 bits, no compression, a positive width, a height other than 0, and
// a table and rows within `size`.
// `end`, when given, receives the offset just past the rows.
bool DecodeDib(const unsigned char* bytes, size_t size, Surface& out, size_t* end = nullptr);

} // namespace plat::detail
