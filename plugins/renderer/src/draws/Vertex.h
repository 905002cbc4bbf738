#pragma once

// One vertex as the renderer hands it to GL: position, texture coordinate
// and colour bytes in GL's order.

#include "math3d/vector3.h"

#include <cstddef>
#include <cstdint>

namespace Brakko {

struct Vertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    uint8_t rgba[4] = {};
};
// The search reads a vertex's x, y, z and u as four floats side by side.
static_assert(offsetof(Vertex, u) == offsetof(Vertex, x) + 3 * sizeof(float));

inline Vertex MakeVertex(float x, float y, float z, float u, float v, uint32_t argb) {
    return Vertex{x,
                  y,
                  z,
                  u,
                  v,
                  {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                   static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)}};
}

inline Vertex MakeVertex(const vector3& p, float u, float v, uint32_t argb) {
    return MakeVertex(p.x, p.y, p.z, u, v, argb);
}

} // namespace Brakko
