#pragma once

// The parts of the published MD3 layout the engine reads (identifier IDP3,
// version 15, little-endian): the file header, then frames, tags and the
// surfaces, each surface a header followed by its shaders, triangles,
// texture coordinates and frames x vertices positions.

#include <cstddef>

namespace MD3 {

inline constexpr int kVersion = 15;

// Offsets in the file header.
namespace header {
inline constexpr size_t kVersion = 4;
inline constexpr size_t kFrames = 76;
inline constexpr size_t kTags = 80;
inline constexpr size_t kSurfaces = 84;
// Not used by the reader: surfaces are taken to follow the tags.
inline constexpr size_t kSurfaceOffset = 100;
inline constexpr size_t kSize = 108;
} // namespace header

// Offsets in a surface header, from the surface's start.
namespace surface {
inline constexpr size_t kFrames = 72;
inline constexpr size_t kShaders = 76;
inline constexpr size_t kVertices = 80;
inline constexpr size_t kTriangles = 84;
inline constexpr size_t kTrianglesOffset = 88;
inline constexpr size_t kShadersOffset = 92;
inline constexpr size_t kStOffset = 96;
inline constexpr size_t kVerticesOffset = 100;
inline constexpr size_t kEndOffset = 104;
inline constexpr size_t kSize = 108;
} // namespace surface

// Record sizes.
inline constexpr size_t kFrameSize = 56;
inline constexpr size_t kTagSize = 112;
inline constexpr size_t kShaderSize = 68;
// Three i32 vertex indices.
inline constexpr size_t kTriangleSize = 12;
// f32 s, t.
inline constexpr size_t kStSize = 8;
// i16 x, y, z in 1/64 units and a packed normal.
inline constexpr size_t kVertexSize = 8;

} // namespace MD3
