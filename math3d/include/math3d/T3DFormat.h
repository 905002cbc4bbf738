#pragma once

// The T3D mesh file: a header (u16 magic, a u32 that is not used, u32
// version), then chunks [u16 id][u32 length][body], little-endian, up to and
// including the end chunk. Face numbers in the file are one-based.

#include <cstdint>

namespace T3D {

inline constexpr uint16_t kMagic = 0xABCD;
inline constexpr uint32_t kVersion = 2;

enum ChunkId : uint16_t {
    kInvalid = 0x0000,
    kObject = 0xA000,
    // u32 n; n x (f32 x, y, z).
    kVertexList = 0xA200,
    // u32 n; n x (u32 a, b, c; i32 value).
    kFaceList = 0xA300,
    // u32, u32, string: not used.
    kFrame = 0xA600,
    // u32 face; u0, v0, u1, v1, u2, v2 as f32; string.
    kNamedTexture = 0xF001,
    // u32 face; 3 x (u8 red, green, blue).
    kDiffuse = 0xF002,
    // u32 face.
    kFaceCheck = 0xF003,
    // u32 face; 3 x (f32 x, y, z).
    kNormals = 0xF004,
    // As kNamedTexture without the string.
    kTexture = 0xF006,
    kEnd = 0xFFFF,
};

} // namespace T3D
