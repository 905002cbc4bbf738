#pragma once

// Builds MD3 model files (identifier IDP3, version 15) in the published
// order: header, frames, tags, then the surfaces, each with its header,
// shaders, triangles, texture coordinates and vertices. Frames, tags and
// shaders are written as zeros. The identifier, the version and the counts
// can be set to anything, and with the offsets of math3d/MD3Format.h a test
// can damage any field after writing.

#include "math3d/MD3Format.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quarnel::meshfiles {

struct MD3Surface {
    std::string name = "surface";
    int32_t frames = 1;
    int32_t shaders = 0;
    // One (s, t) per vertex: their number is the surface's vertex count.
    std::vector<std::array<float, 2>> st;
    // frames x vertices positions in 1/64 units, frame by frame.
    std::vector<std::array<int16_t, 3>> xyz;
    // Zero-based vertex indices within the surface.
    std::vector<std::array<int32_t, 3>> triangles;
};

struct MD3Model {
    std::string ident = "IDP3";
    int32_t version = 15;
    int32_t frames = 1;
    int32_t tags = 0;
    std::vector<MD3Surface> surfaces;
};

struct MD3File {
    std::string bytes;
    // Where each surface's header starts.
    std::vector<size_t> surfaceStarts;
};

MD3File WriteMD3(const MD3Model& model);

} // namespace quarnel::meshfiles
